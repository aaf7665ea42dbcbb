// An invoice's payments turned into bank-diary lines, as the produce invoices and the supplier
// invoices both build them: the checks, the question, the lines, and the payments screen shown.
#pragma once

#include <functional>

class QWidget;
class TData;
class TDataSet;
class TBankDiaryFromInvoiceFrm;

struct TInvoicePaymentsPlan {
    int source = 2;               // 1 a supplier invoice, 2 a produce invoice of a client
    // The invoice's header, on the invoice to pay; its terms are its PaymentsNo,
    // PaymentMethodCode and ValueDate.
    TDataSet* header = nullptr;
    // Focused when its value is missing.
    QWidget* paymentMethodControl = nullptr;
    QWidget* valueDateControl = nullptr;
    // The values of payment `number` (from 1) on the line appended for it.
    std::function<void(TDataSet& line, int number)> fillLine;
};

// Shows the payments screen of the invoice (made when there is none) on its bank-diary lines.
// An invoice without lines that plans payments is offered to have them built: on Yes they are
// written all in one transaction, so an error leaves none and the link can build them again.
// A missing payment method or value date refuses; a declined offer ends quietly. Gives the
// screen, or null when nothing was shown.
TBankDiaryFromInvoiceFrm* EnterInvoicePayments(TData& data, const TInvoicePaymentsPlan& plan, QWidget* parent);
