// The prices-per-product screen shown modally, answered by the test.
#pragma once

#include "staff_finance/invoices/invoiceasist1frm.h"
#include "support/testseams.h"

#include <QDialog>
#include <gtest/gtest.h>

// The modal showing answered: `act` on the screen, then the result its buttons gave.
inline void answerPrices(ScriptedQuestions& questions, std::function<void(TInvoiceAsist1Frm&)> act)
{
    questions.dialogHandler = [act = std::move(act)](QDialog& dialog) {
        EXPECT_TRUE(InvoiceAsist1Frm && dialog.isAncestorOf(InvoiceAsist1Frm));
        if (!InvoiceAsist1Frm)
            return int(mrCancel);
        act(*InvoiceAsist1Frm);
        return dialog.result();
    };
}
