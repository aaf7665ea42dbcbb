// The user keeps the payments of one invoice: its lines of the bank diary, each with its account,
// amount, reference, payment date, remarks and whether it was paid.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QPointer>

class TData;

class TBankDiaryFromInvoiceFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TBankDiaryFromInvoiceFrm(TData& data, QWidget* parent = nullptr);
    ~TBankDiaryFromInvoiceFrm() override;

    // Whose invoice: 1 a supplier's, 2 a client's produce invoice. Set by the opener first.
    int Source = 2;
    // The invoice's header, whose values a new line takes; set by the opener.
    QPointer<TDataSet> InvoiceHeader;

    using TTvBasicGridFrm::Qry1;
    // The opener's: the invoice's lines read anew.
    void LoadInvoice(int invoiceSerial);

    // Published handlers.
    void dbGrid1EditButtonClick() override;

    // The writes of the current line.
    void InsertBankDiary();
    void UpdateBankDiary();
    void DeleteBankDiary();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareLines();
    void Qry1NewRecord(TDataSet& line);
    void writeLine(const QString& procedure);

    TData& m_data;
};

extern TBankDiaryFromInvoiceFrm* BankDiaryFromInvoiceFrm;
