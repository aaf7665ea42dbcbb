/*
 * Checks an invoice's payment terms, loads its bank-diary lines into the payments screen and,
 * after a question, builds the lines that are planned but not there yet. The caller's plan
 * supplies the header, the controls to focus on a refusal and the function that fills each line.
 * The screen does the writing itself: each Post here goes through its own insert.
 */
#include "invoicepayments.h"
#include "bankdiaryfrominvoicefrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/dateparts.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// Empty, 0, or day zero of the date-time scale.
bool missing(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return true;
    // Dates need their own test, since QVariant's toInt() gives 0 for a date and every date would
    // then count as missing.
    if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate)
        return value.toDate() <= kDayZero;
    return value.toInt() == 0;
}

// Moves the focus before throwing, so the user is already on the control to fill in. It never
// returns, so the checks that call it need no else.
[[noreturn]] void refuse(QWidget* control, int text)
{
    if (control)
        control->setFocus();
    throw TDbError(MessageText(text));
}
} // namespace

TBankDiaryFromInvoiceFrm* EnterInvoicePayments(TData& data, const TInvoicePaymentsPlan& plan, QWidget* parent)
{
    // With no invoice to pay there is nothing to refuse either: the call ends with null before the
    // terms are checked.
    if (!plan.header || !plan.header->Active() || plan.header->IsEmpty())
        return nullptr;
    const TDataSet& h = *plan.header;
    if (missing(h.FieldByName(u"PaymentMethodCode"_s).value()))
        refuse(plan.paymentMethodControl, 5880);
    if (missing(h.FieldByName(u"ValueDate"_s).value()))
        refuse(plan.valueDateControl, 5881);
    const int paymentsNo = h.FieldByName(u"PaymentsNo"_s).asInteger();

    // A new screen enters itself in BankDiaryFromInvoiceFrm, so the next call finds and reuses it.
    TBankDiaryFromInvoiceFrm& screen =
        BankDiaryFromInvoiceFrm ? *BankDiaryFromInvoiceFrm : *new TBankDiaryFromInvoiceFrm(data, parent);
    // Source and header come before LoadInvoice, which sends Source to the server, and before the
    // first Append, which takes its defaults from both.
    screen.Source = plan.source;
    screen.InvoiceHeader = plan.header;
    const int invoice = plan.header->FieldByName(u"UserSerial"_s).asInteger();
    screen.LoadInvoice(invoice);

    TTvADODataSet& lines = screen.Qry1();
    // Built once, by a user who may write: the lines there are, or a read-only user's, are shown.
    if (lines.IsEmpty() && paymentsNo > 0 && !ReadOnlyUser) {
        if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbCancel, MessageText(5882)) != mrYes)
            return nullptr;
        screen.show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on the normal way out and when an exception leaves the block.
        const auto normal = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // One invoice's payments are written whole or not at all: a failed line leaves none, and
        // the list shows what the bank diary holds.
        try {
            TTvTransaction transaction(*data.Conn1);
            for (int number = 1; number <= paymentsNo; ++number) {
                // Append fills the line from the header, fillLine then puts this payment's own
                // values over that, and Post writes it. With PaymentsNo 3 this runs for payments
                // 1, 2 and 3.
                lines.Append();
                if (plan.fillLine)
                    plan.fillLine(lines, number);
                lines.Post();
            }
            transaction.commit();
        } catch (...) {
            // The failed line may still be open and has to be dropped first, or the reload would
            // meet it as a pending edit.
            if (lines.isEditing())
                lines.Cancel();
            // The transaction object was destroyed before this handler began, so the reload reads
            // what is left after it and replaces the lines posted only to the local copy.
            screen.LoadInvoice(invoice);
            throw;
        }
    }
    screen.show();
    screen.raise();
    return &screen;
}
