// Texts typed in one language shown in a screen of the other: each runs in its own direction,
// in a caption around it, in a grid cell and in a memo.
#include "framework/db/datasetmodel.h"
#include "framework/ui/textdirection.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
constexpr Qt::Alignment kSides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;

// Where a character of `text` stands when the text is laid out in a left-to-right line.
qreal xOf(const QString& text, qsizetype index)
{
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return (line.cursorToX(int(index)) + line.cursorToX(int(index + 1))) / 2;
}

struct ProbeDelegate final : TDataItemDelegate {
    using TDataItemDelegate::TDataItemDelegate;
    QStyleOptionViewItem optionFor(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        option.direction = Qt::LeftToRight;
        option.displayAlignment = Qt::AlignLeading | Qt::AlignVCenter;
        initStyleOption(&option, index);
        return option;
    }
};
} // namespace

TEST(TextDirection, AHebrewNameInAnEnglishCaptionRunsRightToLeft)
{
    // Typed "2026, season" in Hebrew: read from the right, the year comes first.
    const QString name = u"2026 עונת"_s;
    const QString caption = u"Season:  "_s + Isolated(name);
    const qsizetype year = caption.indexOf(u'2');
    const qsizetype word = caption.indexOf(u'ע');
    EXPECT_GT(xOf(caption, year), xOf(caption, word));
    // Without it the year would run with the English words, to the word's left.
    const QString plain = u"Season:  "_s + name;
    EXPECT_LT(xOf(plain, plain.indexOf(u'2')), xOf(plain, plain.indexOf(u'ע')));
}

TEST(TextDirection, FirstLetterDecides)
{
    struct Case { const char* name; QString text; std::optional<Qt::LayoutDirection> direction; };
    const Case cases[] = {
        {"Hebrew after digits", u"2026 עונת"_s, Qt::RightToLeft},
        {"English after signs", u"(5) Cherry"_s, Qt::LeftToRight},
        {"digits only", u"12.5"_s, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextDirection(c.text), c.direction);
    }
}

TEST(TextDirection, AGridCellRunsInItsTextsDirectionAndTheColumnKeepsItsSide)
{
    TDataSet rows;
    rows.addField(u"Name"_s, ftWideString, 50);
    rows.CreateDataSet();
    for (const QString& name : {u"חממה צפונית"_s, u"Cherry tomato"_s, u"15"_s}) {
        rows.Append();
        rows.FieldByName(u"Name"_s).setValue(name);
        rows.Post();
    }
    TDataSetModel model(&rows);
    ProbeDelegate delegate;
    struct Case { int row; Qt::LayoutDirection direction; };
    for (const Case c : {Case{0, Qt::RightToLeft}, Case{1, Qt::LeftToRight}, Case{2, Qt::LeftToRight}}) {
        SCOPED_TRACE(c.row);
        const QStyleOptionViewItem option = delegate.optionFor(model.index(c.row, 0));
        EXPECT_EQ(option.direction, c.direction);
        // The English screen's column stays left aligned, also for the Hebrew name.
        EXPECT_EQ(QStyle::visualAlignment(option.direction, option.displayAlignment) & kSides,
                  Qt::AlignLeft);
    }
}

TEST(TextDirection, AMemoStandsAtTheSideOfWhatIsTyped)
{
    QPlainTextEdit memo;
    memo.setLayoutDirection(Qt::LeftToRight);
    FollowTextDirection(memo);
    memo.setPlainText(u"מי באר: מוליכות 1.1"_s);
    EXPECT_EQ(memo.document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    EXPECT_EQ(memo.document()->defaultTextOption().alignment() & kSides, Qt::AlignRight);
    memo.setPlainText(u"Well water"_s);
    EXPECT_EQ(memo.document()->defaultTextOption().alignment() & kSides, Qt::AlignLeft);
}

TEST(TextDirection, ANumberInAHebrewEditStandsAtItsRightAsTheOtherValues)
{
    QLineEdit edit;
    edit.setLayoutDirection(Qt::RightToLeft);
    FollowTextDirection(edit);
    edit.setText(u"10"_s);
    EXPECT_EQ(QStyle::visualAlignment(Qt::LeftToRight, edit.alignment()) & kSides, Qt::AlignRight);
    edit.setText(u"Cherry tomato"_s);   // a text with letters runs, and stands, by them
    EXPECT_EQ(edit.alignment() & kSides, Qt::AlignLeft);
    EXPECT_FALSE(edit.alignment() & Qt::AlignAbsolute);
}
