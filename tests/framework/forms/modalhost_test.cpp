// A screen shown modally, closed each way a user closes it: the dialog's close box, Esc, the
// screen's Cancel and OK buttons and its own close button. The real modal loop runs; no way
// leaves an empty window behind, and a screen freed on close is freed once it is out.
#include "framework/forms/modalhost.h"
#include "framework/forms/tvbasicfrm.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A card as the plot card is: its own close button, OK and Cancel, freed on close.
class TCardFrm final : public TTVBasicFrm {
public:
    explicit TCardFrm(TTvADOConnection& conn) : TTVBasicFrm(conn, u"CardFrm"_s)
    {
        DestroyOnClose = true;
        auto* layout = new QVBoxLayout(this);
        for (auto [name, result] : {std::pair{u"BtnClose"_s, 0}, {u"btnOk"_s, int(mrOk)}, {u"btnCancel"_s, int(mrCancel)}}) {
            auto* button = new QPushButton(name, this);
            button->setObjectName(name);
            layout->addWidget(button);
            if (result == 0)
                connect(button, &QPushButton::clicked, this, &QWidget::close);
            else
                connect(button, &QPushButton::clicked, this, [this, result = result] { setModalResult(result); });
        }
    }
    int closes = 0;
    bool refuse = false;   // the close handler keeps the card open, as a failed post does

protected:
    void FormClose(TCloseAction& action) override
    {
        ++closes;
        TTVBasicFrm::FormClose(action);
        action = refuse ? caNone : caFree;
        refuse = false;
    }
};

int visibleWindows()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            ++count;
    return count;
}

class ModalHostTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_frm.UserCode = 7;
        conn().Open();
        // The real loop: the way of closing is taken once the dialog shows.
        m_questions.dialogHandler = [this](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [this, &dialog] {
                m_shownAt = dialog.pos();
                m_way(dialog);
            });
            return dialog.exec();
        };
    }
    TestMainFrm m_frm;
    ScriptedQuestions m_questions;
    std::function<void(QDialog&)> m_way;
    QPoint m_shownAt;
};
} // namespace

TEST_F(ModalHostTest, EveryWayOfClosingEndsTheShowingAndFreesTheCard)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> close;
        int result;
    };
    const auto press = [](const char16_t* name) {
        return [name](QDialog& dialog) { dialog.findChild<QPushButton*>(QString::fromUtf16(name))->click(); };
    };
    const Case cases[] = {
        {"the dialog's close box", [](QDialog& dialog) { dialog.close(); }, mrCancel},
        {"Esc", [](QDialog& dialog) { QTest::keyClick(dialog.findChild<QPushButton*>(u"btnOk"_s), Qt::Key_Escape); },
         mrCancel},
        {"Cancel", press(u"btnCancel"), mrCancel},
        {"OK", press(u"btnOk"), mrOk},
        {"the card's own close button", press(u"BtnClose"), mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"DELETE FROM Screens"_s);
        const int before = visibleWindows();
        QPointer<TCardFrm> card = new TCardFrm(conn());
        m_way = c.close;
        EXPECT_EQ(card->ShowModal(), c.result);
        ASSERT_FALSE(card.isNull());   // still there for the caller to read
        EXPECT_EQ(card->closes, 1);
        EXPECT_EQ(visibleWindows(), before);   // no empty dialog stays behind
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
        // The place stored is the dialog's, not the card's corner inside it.
        EXPECT_EQ(db().scalar(u"SELECT ScrLeft || ',' || ScrTop FROM Screens WHERE ScreenName = 'CardFrm'"_s).toString(),
                  u"%1,%2"_s.arg(m_shownAt.x()).arg(m_shownAt.y()));
    }
}

TEST_F(ModalHostTest, ACloseTheCardRefusesKeepsTheDialogOpenUntilTheNextClose)
{
    QPointer<TCardFrm> card = new TCardFrm(conn());
    card->refuse = true;
    bool openAfterRefusal = false;
    m_way = [&](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"BtnClose"_s)->click();
        openAfterRefusal = dialog.isVisible() && dialog.findChild<TCardFrm*>() != nullptr;
        dialog.findChild<QPushButton*>(u"btnOk"_s)->click();
    };
    EXPECT_EQ(card->ShowModal(), mrOk);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card->closes, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
}
