// The supplier-invoices screen on the demo grower's real local database, opened by the main
// window's command. The demo's invoices of this month: 1 "31870" of the plant-protection supplier
// (2) settling order lines 1 to 3 and paid in three bank-diary payments, 2 "A-2207" of the
// fertiliser supplier (1), one payment not entered yet, and 3 "5512" of the packaging supplier (3)
// in two payments, whose open order lines 4 to 7 are not linked yet.
#pragma once

#include "staff_finance/bank/bankdiaryfrominvoicefrm.h"
#include "staff_finance/purchases/productsinvoicefrm.h"
#include "staff_finance/register.h"
#include "shell/commands/commands.h"
#include "support/growertest.h"
#include "support/listpick.h"

#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/selectfrm.h"

#include <QApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class ProductsInvoiceTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        admin(u"VornLocal_AddDemoProductsInvoices;1"_s,
              [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
        registerStaffFinanceScreens(m_registry);
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(data().Conn1);
    }

    void TearDown() override
    {
        // The payments screen may be the invoice screen's own: it goes first.
        delete BankDiaryFromInvoiceFrm;
        delete ProductsInvoiceFrm;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The screen as its command opens it, on this month.
    TProductsInvoiceFrm& open()
    {
        m_table->execute(u"ProductsInvoiceActExecute"_s);
        if (!ProductsInvoiceFrm)
            throw std::runtime_error("no supplier-invoices screen");
        ProductsInvoiceFrm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(ProductsInvoiceFrm));
        return *ProductsInvoiceFrm;
    }
    // The screen on the invoice of that number.
    TProductsInvoiceFrm& openOn(const QString& invoiceNo)
    {
        TProductsInvoiceFrm& frm = open();
        EXPECT_TRUE(frm.HQry().Locate(u"InvoiceNo"_s, invoiceNo)) << qPrintable(invoiceNo);
        return frm;
    }
    // The profile's VAT percentage, read again as a login reads it.
    void setVat(double percent)
    {
        sql(u"UPDATE Users SET VAT = %1 WHERE UserCode = 5"_s.arg(percent));
        data().UserInfoQry->Close();
        data().UserInfoQry->Open();
    }
    int serialOf(const QString& invoiceNo)
    {
        return scalar(u"SELECT UserSerial FROM ProductsInvoiceH WHERE UserCode = 5 AND InvoiceNo = '%1'"_s.arg(invoiceNo))
            .toInt();
    }
    static QStringList column(TDataSet& rows, const QString& field)
    {
        QStringList values;
        TDataSet copy;
        copy.Clone(rows, ltReadOnly);
        for (copy.First(); !copy.Eof(); copy.Next())
            values << copy.FieldByName(field).asString();
        return values;
    }
    // The check list answers OK with the items given checked, and tells what it offered.
    void tick(QList<int> items, QStringList* offered = nullptr)
    {
        m_questions.dialogHandler = [=](QDialog& dialog) {
            EXPECT_EQ(&dialog, SelectFrm);
            TSelectFrm& picker = TSelectFrm::instance();
            if (offered) {
                offered->clear();
                for (int i = 0; i < picker.clb1()->count(); ++i)
                    *offered << picker.clb1()->item(i)->text();
            }
            for (int item : items)
                picker.setChecked(item, true);
            return int(mrOk);
        };
    }
    // Posts the row; the refusal's text, empty when it was written.
    static QString postRefusal(TDataSet& rows)
    {
        try {
            rows.Post();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    QString errors() const { return m_questions.errors.join(u'\n'); }

    ScriptedQuestions m_questions;
    ScreenRegistry m_registry;
    QMainWindow m_window;
    TCommandTable* m_table = nullptr;
};
