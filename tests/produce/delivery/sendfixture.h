// Delivery-note windows on the demo grower's real local database, with the demo's week of notes,
// opened as the main window's commands open them.
#pragma once

#include "produce/delivery/sendfrm.h"
#include "produce/register.h"
#include "shell/commands/commands.h"
#include "support/growertest.h"
#include "support/typetext.h"

#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// The error a post raised, empty when it went through.
inline QString postError(TDataSet& rows)
{
    try {
        rows.Post();
        return {};
    } catch (const TDbError& e) {
        return e.text();
    }
}

class SendTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        admin(u"VornLocal_AddDemoDeliveryNotes;1"_s,
              [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
        registerProduceScreens(m_registry);
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(data().Conn1);
    }

    void TearDown() override
    {
        QList<QPointer<TSendFrm>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* frm = qobject_cast<TSendFrm*>(w))
                windows << frm;
        for (const QPointer<TSendFrm>& frm : windows)
            delete frm.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // A window as the menus open it: by day (today when none is given) or by pick date.
    TSendFrm& open(int cardType, int marketer = 0, const QDate& day = {}, bool byPickDate = false)
    {
        QWidget* w = m_table->OpenSend(cardType, marketer, day, byPickDate);
        auto* frm = qobject_cast<TSendFrm*>(w);
        if (!frm)
            throw std::runtime_error("no delivery-note window");
        frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm));
        return *frm;
    }

    // A window on the day of a demo note, on that note.
    TSendFrm& note(int cardType, int serial, int marketer = 0)
    {
        const QDate day = scalar(u"SELECT date(ADate) FROM SendH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial))
                              .toDate();
        TSendFrm& frm = open(cardType, marketer, day);
        EXPECT_TRUE(frm.HQry().Locate(u"UserSerial"_s, serial));
        return frm;
    }

    static QDate today() { return QDate::currentDate(); }
    // The demo note of that number (its SendNo is 100 more).
    static int demoNote(int k) { return 100 + k; }

    QTableView& grid(TSendFrm& frm) { return *frm.findChild<QTableView*>(u"DGrid"_s); }
    // Puts the lines grid's cursor on a column of the current line.
    void selectColumn(TSendFrm& frm, const QString& field)
    {
        QTableView& g = grid(frm);
        auto* model = static_cast<TDataSetModel*>(g.model());
        g.setFocus();
        g.setCurrentIndex(model->index(frm.DQry().currentIndex(), model->columnOf(field)));
    }
    QString text(TSendFrm& frm, const char* name)
    {
        return frm.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    ScriptedQuestions m_questions;
    ScreenRegistry m_registry;
    QMainWindow m_window;
    TCommandTable* m_table = nullptr;
};
