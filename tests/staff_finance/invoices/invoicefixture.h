// The invoice windows on the demo grower's real local database, opened by the main window's
// commands. The demo's invoices: last month 2041 (KVR, typed lines of notes 81 and 86) and 2042
// (the market stall, notes 84 and 88); today 2051 (KVR, charging note 101) and 2052 (the stall,
// note 102); and today the village shop's flowers, 3001 (note 106).
#pragma once

#include "staff_finance/invoices/invoicefrm.h"
#include "staff_finance/invoices/invoicerfrm.h"
#include "staff_finance/register.h"
#include "shell/commands/commands.h"
#include "support/growertest.h"
#include "support/listpick.h"

#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"

#include <QApplication>
#include <QDateEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class InvoiceTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        for (const QString& demo : {u"VornLocal_AddDemoDeliveryNotes;1"_s, u"VornLocal_AddDemoInvoices;1"_s})
            admin(demo, [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
        registerStaffFinanceScreens(m_registry);
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(data().Conn1);
    }

    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{InvoiceFrm, TpFrm, InvoiceRFrm})
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The invoice window (card type 1) or the flower window (2) as its command opens it.
    TInvoiceFrm& open(int cardType = 1)
    {
        m_table->execute(cardType == 2 ? u"TpActExecute"_s : u"InvoiceActExecute"_s);
        TInvoiceFrm* frm = cardType == 2 ? TpFrm : InvoiceFrm;
        if (!frm)
            throw std::runtime_error("no invoice window");
        // Keys go to the control with the focus only in the active window.
        frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm));
        return *frm;
    }
    // The window on the month of `day` and the invoice of that number.
    TInvoiceFrm& openOn(int invoiceNo, const QDate& day = QDate::currentDate(), int cardType = 1)
    {
        TInvoiceFrm& frm = open(cardType);
        frm.DateRange()->setDate(day);
        EXPECT_TRUE(frm.HQry().Locate(u"InvoiceNo"_s, invoiceNo)) << invoiceNo;
        return frm;
    }
    static QDate lastMonth() { return QDate::currentDate().addMonths(-1); }
    int serialOf(int invoiceNo)
    {
        return scalar(u"SELECT UserSerial FROM InvoiceH WHERE UserCode = 5 AND InvoiceNo = %1"_s.arg(invoiceNo)).toInt();
    }

    static QStringList invoiceNumbers(TTvADODataSet& headers)
    {
        QStringList numbers;
        TDataSet copy;
        copy.Clone(headers, ltReadOnly);
        for (copy.First(); !copy.Eof(); copy.Next())
            numbers << copy.FieldByName(u"InvoiceNo"_s).asString();
        return numbers;
    }
    // Posts the row; the refusal's text, empty when it was written.
    static std::string postRefusal(TDataSet& rows)
    {
        try {
            rows.Post();
        } catch (const TDbError& e) {
            return e.text().toStdString();
        }
        return {};
    }
    // The lines grid's cell of the current line.
    static QModelIndex cell(TInvoiceFrm& frm, const QString& field)
    {
        auto* model = static_cast<TDataSetModel*>(frm.DGrid()->model());
        return model->index(frm.DQry().currentIndex(), model->columnOf(field));
    }
    // Typed into the cell of the current line, as the grid's editor writes it.
    static void type(TInvoiceFrm& frm, const QString& field, const QVariant& value)
    {
        const QModelIndex at = cell(frm, field);
        ASSERT_TRUE(at.isValid()) << qPrintable(field);
        frm.DGrid()->model()->setData(at, value);
    }
    // Enter on a cell of the current line: its picker.
    static void pressEnterOn(TInvoiceFrm& frm, const QString& field)
    {
        frm.DGrid()->setFocus();
        frm.DGrid()->setCurrentIndex(cell(frm, field));
        QTest::keyClick(frm.DGrid(), Qt::Key_Return);
    }
    // The selection list answers OK on the row of `pick` in `keyField`, and tells what it offered.
    void pickFromList(const QString& keyField, int pick, QStringList* offered = nullptr, QString* title = nullptr)
    {
        answerList(m_questions, keyField, pick, offered, title);
    }

    ScriptedQuestions m_questions;
    ScreenRegistry m_registry;
    QMainWindow m_window;
    TCommandTable* m_table = nullptr;
};
