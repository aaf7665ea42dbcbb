// The pack trees screen, the wizard and a note line's packing items on the demo grower's real
// local database: its packing inputs (pallet 18, boxes 16, 17 and 20, punnet 19, hat 24, corners
// 25, strap 26) and a pack tree for each of its four marketed products, each named by its product.
#pragma once

#include "produce/inputs/productsfrm.h"
#include "produce/packing/packtreefrm.h"
#include "produce/packing/packtreesfrm.h"
#include "produce/packing/wzdaddpacktreefrm.h"
#include "produce/register.h"
#include "support/growertest.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

class PackingTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        registerProduceScreens(ScreenRegistry::instance());
    }

    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{wzdAddPackTreeFrm, PackTreesFrm, PackTreeFrm, ProductsFrm})
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
    }

    // The screen as the marketed products open it, on a tree.
    TPackTreesFrm& trees(int tree = 1)
    {
        auto* frm = qobject_cast<TPackTreesFrm*>(ScreenRegistry::instance().single(u"TPackTreesFrm"_s, *data().Conn1));
        if (!frm)
            throw std::runtime_error("the pack trees screen is not registered");
        frm->show();
        EXPECT_TRUE(frm->HQry().Locate(u"UserSerial"_s, tree));
        return *frm;
    }

    // The wizard of the current tree, worked by `steps` while it is shown; gives its result.
    int runWizard(TPackTreesFrm& frm, const std::function<void(TwzdAddPackTreeFrm&)>& steps)
    {
        int result = mrNone;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            auto* wizard = dialog.findChild<TwzdAddPackTreeFrm*>();
            if (!wizard)
                return int(QDialog::Rejected);
            steps(*wizard);
            result = dialog.result();
            return result;
        };
        frm.btnWzardClick();
        m_questions.dialogHandler = nullptr;
        return result;
    }

    static QComboBox& list(TwzdAddPackTreeFrm& w, int n)
    {
        return *w.findChild<QComboBox*>(u"ComboBox%1"_s.arg(n));
    }
    static QLineEdit& edit(TwzdAddPackTreeFrm& w, const char* name)
    {
        return *w.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static int page(TwzdAddPackTreeFrm& w) { return w.Pages()->currentIndex(); }
    // Next pressed as a user does; gives whether the page changed.
    static bool next(TwzdAddPackTreeFrm& w)
    {
        const int before = page(w);
        w.BtnNext()->click();
        return page(w) != before;
    }
    // On to the finish page and Finish.
    static void finish(TwzdAddPackTreeFrm& w)
    {
        while (page(w) < 6 && next(w)) {
        }
        ASSERT_EQ(page(w), 6);
        ASSERT_FALSE(w.BtnEnd()->isHidden());
        w.BtnEnd()->click();
    }
    static void choose(QComboBox& combo, const QString& name)
    {
        const int at = combo.findText(name);
        ASSERT_GE(at, 0) << qPrintable(name);
        combo.setCurrentIndex(at);
    }
    static void chooseNew(QComboBox& combo) { combo.setCurrentIndex(combo.count() - 1); }
    static void chooseNone(QComboBox& combo) { combo.setCurrentIndex(combo.count() - 2); }

    // A delivery note to the demo's client 1 with one line, the line's key.
    int addNoteLine()
    {
        sql(u"INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType) "
            "VALUES (5, 1, 101, 1, '2026-05-01 00:00:00', 1)"_s);
        sql(u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight) "
            "VALUES (5, 7, 1, 1, 1, 96, 480)"_s);
        return 7;
    }

    // The writes since the calls were cleared, by procedure.
    QStringList writes() const
    {
        QStringList names;
        for (const DbCallRecord& call : m_calls)
            if (call.procedure.contains(u"PackTree"_s, Qt::CaseInsensitive) && !call.procedure.startsWith(u"SP53s"_s))
                names << call.procedure;
            else if (call.procedure.startsWith(u"SP27i"_s) || call.procedure.startsWith(u"SP27u"_s))
                names << call.procedure;
        return names;
    }
    // A tree's rows as the database holds them: item and quantities, in order.
    QString rowsOf(int tree)
    {
        return scalar(u"SELECT group_concat(BoxCode || ':' || AmountPerBox || '/' || AmountPerPallet, ' ') FROM "
                      "(SELECT * FROM PackTree WHERE UserCode = 5 AND TreeSource = 1 AND MasterSerial = %1 "
                      "ORDER BY UserSerial)"_s.arg(tree)).toString();
    }

    ScriptedQuestions m_questions;
};
