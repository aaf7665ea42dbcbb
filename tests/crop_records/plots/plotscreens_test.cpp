// The categories screen, the plot card's risk lookup and the new-plot assessment's choice of
// plots, on the real local database.
#include "plotsfixture.h"

#include "framework/texts/langstrings.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include "framework/db/datasetmodel.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

TEST_F(PlotsTest, CategoryCodeChangeSendsTheNewAndTheOldCode)
{
    auto* frm = qobject_cast<TCategoriesFrm*>(ScreenRegistry::instance().single(u"TCategoriesFrm"_s, *data().Conn1));
    ASSERT_NE(frm, nullptr);
    frm->show();
    EXPECT_EQ(frm->edtCategoryName()->text(), u"אזור"_s);
    // The category and its English name on one line, the local name under them.
    const auto top = [frm](const char* name) { return frm->findChild<QWidget*>(QString::fromLatin1(name))->y(); };
    EXPECT_EQ(top("lblCategoryEngName"), top("lblCategory"));
    EXPECT_GT(top("lblCategoryName"), top("lblCategory"));
    TTvADODataSet& values = *frm->DS1();
    ASSERT_TRUE(values.Locate(u"Code"_s, 1));
    // Counted before the change, since the same plots are expected under code 7 afterwards. The
    // assertion below keeps the comparison from passing with 0 on both sides.
    const int plotsOfValue = scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5 AND Category1Code = 1"_s).toInt();
    ASSERT_GT(plotsOfValue, 0);

    values.Edit();
    values.FieldByName(u"Code"_s).setValue(7);
    values.Post();
    const DbCallRecord update = lastCall(u"SP_Categories_Update;1"_s);
    EXPECT_EQ(paramValue(update, u"@Code"_s), QVariant(7));
    // The code is the row's key and is itself being changed, so the server needs the old value 1
    // to find the row and the new value 7 to write.
    EXPECT_EQ(paramValue(update, u"@OldCode"_s), QVariant(1));
    EXPECT_EQ(paramValue(update, u"@PUserCode"_s), QVariant(kUser));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5 AND Category1Code = 7"_s).toInt(), plotsOfValue);

    // A code another value holds is refused with the server's text; the row stays in edit.
    ScriptedQuestions questions;
    // The current row now has code 7, and 2 is held by another value of the same category.
    values.Edit();
    values.FieldByName(u"Code"_s).setValue(2);
    EXPECT_THROW(values.Post(), TDbError);
    EXPECT_EQ(values.State(), dsEdit);
    // The refused edit is dropped, so that the switch to another category below starts with
    // nothing pending.
    values.Cancel();

    // Another category, its names saved on closing.
    frm->cmbCategory()->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    Q_EMIT frm->cmbCategory()->activated(1);
    EXPECT_EQ(frm->edtCategoryName()->text(), u"יעד שיווק"_s);
    frm->edtCategoryEngName()->setText(u"Markets"_s);
    // Nothing is posted by hand: closing is what has to write the name.
    frm->close();
    EXPECT_EQ(scalar(u"SELECT EngName FROM CategoriesNames WHERE UserCode = 5 AND CategoryCode = 2"_s).toString(),
              u"Markets"_s);
}

TEST_F(PlotsTest, RiskRecordOfAPlotIsFoundByTheWholePlotNumber)
{
    TDataSet records;
    records.addField(u"Fields"_s, ftWideString, 100);
    records.CreateDataSet();
    // The lists are chosen so that a plain text search would go wrong: "1" occurs inside "12,13"
    // in record 1, but as a whole number only in "4,1", record 2.
    for (const QString& list : {u"12,13"_s, u"4,1"_s, u"20"_s}) {
        records.Append();
        records.FieldByName(u"Fields"_s).setValue(list);
        records.Post();
    }
    struct Case {
        const char* fieldNo;
        bool found;
        int recNo;
    };
    // "2" is part of both "12" and "20" but is no plot in any list, so it is not found and the
    // position is 1, where the case before left it.
    for (const Case& c : {Case{"1", true, 2}, Case{"13", true, 1}, Case{"2", false, 1}, Case{"20", true, 3}}) {
        SCOPED_TRACE(c.fieldNo);
        EXPECT_EQ(LocateRecordOfField(records, QString::fromLatin1(c.fieldNo)), c.found);
        EXPECT_EQ(records.RecNo(), c.recNo);
    }

    // From the card: plot 10 opens its record, plot 3 (in none) a new one.
    ScriptedQuestions questions;
    QStringList shown;
    questions.dialogHandler = [&](QDialog&) {
        TTvADODataSet& q = NewFieldFrm->Qry1();
        // The state is read before Cancel, which would end the insert and make a new record look
        // like an existing one.
        shown << (q.State() == dsInsert ? u"new"_s : q.FieldByName(u"Name"_s).asString());
        q.Cancel();
        return int(mrCancel);
    };
    for (const QString& fieldNo : {u"10"_s, u"3"_s}) {
        ASSERT_TRUE(plotsQry().Locate(u"FieldNo"_s, fieldNo));
        TFields1Frm card(data());
        card.BitBtn1Click();
        // Deferred deletions wait for an event loop, which the test does not run; handling them
        // here keeps one round's screens out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(shown, QStringList({u"גוש 17520 חלקה 10"_s, u"new"_s}));
}

TEST_F(PlotsTest, AllFieldsTakesEveryPlotAndATooLongChoiceIsRefused)
{
    ScriptedQuestions questions;
    auto* frm = qobject_cast<TNewFieldFrm*>(ScreenRegistry::instance().single(u"TNewFieldFrm"_s, *data().Conn1));
    ASSERT_NE(frm, nullptr);
    TTvADODataSet& q = frm->Qry1();
    ASSERT_EQ(q.RecordCount(), 1);
    // The record stays in insert while the plots are chosen, and the choice lands in its Fields
    // column.
    q.Append();
    q.FieldByName(u"Name"_s).setValue(u"גוש 9"_s);

    // "All fields" and one other tick: every plot of the season, in the list's order.
    int items = 0;
    questions.dialogHandler = [&](QDialog&) {
        TSelectFrm& picker = TSelectFrm::instance();
        items = picker.clb1()->count();
        EXPECT_EQ(picker.clb1()->item(0)->text(), LangText(579));
        EXPECT_TRUE(picker.isChecked(0));   // nothing chosen yet
        // Item 0, all fields, stays ticked beside item 3. The result must still be the full list
        // and not just the plot of item 3.
        picker.setChecked(3, true);
        return int(mrOk);
    };
    frm->ChooseFields();
    // Twelve items are the "all fields" line and eleven plots.
    EXPECT_EQ(items, 12);   // the eleven plots, the inactive one too
    EXPECT_EQ(q.FieldByName(u"Fields"_s).asString(), u"1,2,3,4,5,6,7,8,9,10,11"_s);
    q.Post();
    const DbCallRecord insert = lastCall(u"SP69i_NewFields;1"_s);
    EXPECT_EQ(paramValue(insert, u"@PFields"_s).toString(), u"1,2,3,4,5,6,7,8,9,10,11"_s);
    EXPECT_EQ(paramValue(insert, u"@PYear"_s), QVariant(kSeason));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM NewFields WHERE UserCode = 5 AND Name = 'גוש 9'"_s).toInt(), 1);

    // Ten more plots with ten-character numbers make the choice longer than 100.
    for (int i = 0; i < 10; ++i)
        sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode, Dunams, MenagmentSystemCode, FieldTypeCode, "
            "FieldDesc, FieldLocation) VALUES (5, 2026, '%1', 1, 1, 1, 1, 'x', 'y')"_s.arg(1000000000 + i));
    // The season is the same; the call is made to read the list again, so that it holds the plots
    // just inserted.
    switchSeason(kSeason);
    questions.dialogHandler = [&](QDialog&) {
        TSelectFrm::instance().setChecked(0, true);
        return int(mrOk);
    };
    // Caught by hand, not with EXPECT_THROW, because the text of the error is checked too.
    try {
        frm->ChooseFields();
        FAIL() << "a cut list was kept";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), LangText(2597));
    }
    // The refusal comes before the field is changed: the earlier choice is still there in full,
    // not a shortened new one.
    EXPECT_EQ(q.FieldByName(u"Fields"_s).asString(), u"1,2,3,4,5,6,7,8,9,10,11"_s);
}

TEST_F(PlotsTest, CardShowsTheSeasonAndTheFamilyPicture)
{
    ASSERT_TRUE(plotsQry().Locate(u"FieldNo"_s, u"2"_s));
    TFields1Frm card(data());
    EXPECT_EQ(card.DBText1()->text(), u"(2026)"_s);
    for (const char* name : {"DBDateEdit1", "DBDateEdit2", "DBDateEdit3"})
        EXPECT_EQ(card.edit(QString::fromLatin1(name))->inputMask(), u"99/99/9999"_s) << name;   // blank: space
    ASSERT_NE(card.findChild<QLabel*>(u"DBImage1"_s), nullptr);

    // A small picture is encoded to PNG in memory, because the field holds the bytes of an image
    // file and not the pixels.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    plotsQry().Edit();
    plotsQry().FieldByName(u"Pic"_s).setValue(png);
    // The card was made before the picture was set, so it has to follow changes of the field and
    // not just read it once.
    EXPECT_FALSE(card.DBImage1()->pixmap().isNull());
    plotsQry().FieldByName(u"Pic"_s).clear();
    EXPECT_TRUE(card.DBImage1()->pixmap().isNull());
    // The edit is dropped, so the test writes nothing to the plot.
    plotsQry().Cancel();

    // The plots list sits at the leading edge in either direction.
    const Qt::LayoutDirection saved = QApplication::layoutDirection();
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QApplication::setLayoutDirection(direction);
        // A new card for each direction, made after the direction is set.
        TFields1Frm sided(data());
        sided.show();
        const int list = sided.findChild<QWidget*>(u"Panel3"_s)->geometry().center().x();
        // mapTo gives the edit's position in the card's own coordinates, however deeply it is
        // nested.
        const int edit = sided.edit(u"DBEdit1"_s)->mapTo(&sided, QPoint()).x();
        EXPECT_EQ(list > edit, direction == Qt::RightToLeft) << int(direction);
    }
    QApplication::setLayoutDirection(saved);
}

TEST_F(PlotsTest, PlotsScreenTextsAndCategoryTitlesByLanguage)
{
    // English: the card link reads text 595 as it stands.
    delete FieldsFrm;
    Lang = 2;
    IsRightToLeft = false;
    auto* frm = qobject_cast<TFieldsFrm*>(ScreenRegistry::instance().single(u"TFieldsFrm"_s, *data().Conn1));
    ASSERT_NE(frm, nullptr);
    frm->show();
    EXPECT_EQ(frm->Label1()->text(), LangText(595));
    EXPECT_EQ(frm->windowTitle(), LangText(595));

    // Every language, the third too, titles a category's list with the category's name.
    ASSERT_TRUE(data().CategoriesNamesQry->Locate(u"CategoryCode"_s, 1));
    const QString name = data().CategoriesNamesQry->FieldByName(u"Name"_s).asString();
    ASSERT_FALSE(name.isEmpty());
    ScriptedQuestions questions;
    QStringList titles;
    questions.dialogHandler = [&](QDialog& dialog) {
        titles << dialog.windowTitle();
        return int(mrCancel);
    };
    const int column = frm->gridModel()->columnOf(u"LuCategory1"_s);
    for (int lang : {1, 2, 3}) {
        Lang = lang;
        // The list window is shared, so a title is planted in it. A language that sets no title
        // would then show "previous" instead of the category's name.
        TList1Frm::instance(*data().Conn1).setWindowTitle(u"previous"_s);
        frm->dbGrid1()->setCurrentIndex(frm->gridModel()->index(0, column));
        frm->dbGrid1EditButtonClick();
    }
    EXPECT_EQ(titles, QStringList({name, name, name}));
    // Ends any edit that the button may have started on the row, without writing it.
    plotsQry().Cancel();
}

TEST_F(PlotsTest, NewFieldKeysAreTheSaveAndCancelButtons)
{
    ScriptedQuestions questions;
    // Escape has to come first: both rounds use the same name, and a record written by Return
    // would make the count 1 in the Escape round too.
    for (const auto& [key, written] : {std::pair{Qt::Key_Escape, false}, {Qt::Key_Return, true}}) {
        SCOPED_TRACE(int(key));
        auto* frm = qobject_cast<TNewFieldFrm*>(ScreenRegistry::instance().single(u"TNewFieldFrm"_s, *data().Conn1));
        ASSERT_NE(frm, nullptr);
        frm->show();
        TTvADODataSet& q = frm->Qry1();
        q.Append();
        q.FieldByName(u"Name"_s).setValue(u"גוש 31"_s);
        q.FieldByName(u"Fields"_s).setValue(u"4"_s);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The key goes to an edit inside the form, where the user's focus would be, so the form
        // has to react to keys pressed in its controls.
        QApplication::sendEvent(frm->findChild<QLineEdit*>(u"DBEdit1"_s), &press);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM NewFields WHERE UserCode = 5 AND Name = 'גוש 31'"_s).toInt(),
                  written ? 1 : 0);
        EXPECT_FALSE(frm->isVisible());
        // Completes the closed form's deferred deletion, so the global pointer is null and the
        // next round gets a new form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(NewFieldFrm, nullptr);
    }
}
