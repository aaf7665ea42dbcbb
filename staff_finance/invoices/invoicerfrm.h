// The printed produce invoice the user checks against the client's own: the invoice and its
// client, its lines with quantities, weights, prices and discounts, and their sums, marked as no
// accounting document; in Hebrew in every language.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

class TData;

class TInvoiceRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // The names of the client, the currency and the products are the data module's lists'.
    explicit TInvoiceRFrm(TData& data, QWidget* parent = nullptr);
    ~TInvoiceRFrm() override;

    // "SPR18_InvoiceR;1" (@PUser, @PMaster): a row for each line, with the invoice's values.
    TTvADODataSet Qry1;

private:
    void defineBands();
    QString text(const QString& fieldName) const;
};

extern TInvoiceRFrm* InvoiceRFrm;
