// The clients, suppliers, subjects, clauses and bank screens on the demo grower's real local
// database (its clients, discounts, suppliers and bank accounts), opened through the screen registry as the main
// window's commands open them.
#pragma once

#include "staff_finance/bank/bankaccountfrm.h"
#include "staff_finance/bank/bankdiaryfrm.h"
#include "staff_finance/budget/budgetclausesperuserfrm.h"
#include "staff_finance/budget/invoicesubjectsfrm.h"
#include "staff_finance/clients/clientsfrm.h"
#include "staff_finance/register.h"
#include "staff_finance/suppliers/suppliersfrm.h"
#include "support/growertest.h"

#include <QApplication>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

class FinanceTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        registerStaffFinanceScreens(ScreenRegistry::instance());
    }

    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{ClientsFrm, SuppliersFrm, InvoiceSubjectsFrm,
                                                          BudgetClausesPerUserFrm, BankAccountFrm, BankDiaryFrm})
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The screen of a class as its command opens it.
    template <typename Screen>
    Screen& screen(const QString& className)
    {
        auto* frm = qobject_cast<Screen*>(ScreenRegistry::instance().single(className, *data().Conn1));
        if (!frm)
            throw std::runtime_error("the screen is not registered");
        frm->show();
        return *frm;
    }
};
