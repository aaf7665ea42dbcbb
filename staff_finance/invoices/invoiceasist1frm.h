// The user prices a document per product rather than line by line: the weights of an invoice
// (per product, or per delivery note and product) or of a delivery note, a price per kilogram or
// a sum typed for each, all sent at once and spread on the document's lines.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class TInvoiceAsist1Frm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // Source: 1 a produce invoice, 2 a delivery note; QryType: 1 per product, 2 per delivery note
    // and product; Serial: the document's key.
    static TInvoiceAsist1Frm* CreateForDocument(QWidget* owner, int source, int qryType, int serial);
    ~TInvoiceAsist1Frm() override;

    const int Source;
    const int QryType;
    const int Serial;
    // Keeps the Price and Total rules from setting each other off.
    bool Calculating = false;

    using TTvBasicGridFrm::Qry1;

    // Published handlers.
    void btnRetryClick() override;
    void btnCommitClick();
    void btnRollBackClick();

    // Sends the priced groups' text (seven values a group) in one call.
    void SavePrices(const QString& data);
    // The text of every group changed and not saved yet.
    QString PendingPrices();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void createScreen() override;

private:
    TInvoiceAsist1Frm(QWidget* owner, int source, int qryType, int serial);
    void declareRows();
    void load();
    void updateButtons();
    // Whether prices not saved yet may go: none pending, or the user says so.
    bool pendingMayGo();

    bool m_cancelChosen = false;   // Cancel pressed: the prices go without a question
};

extern TInvoiceAsist1Frm* InvoiceAsist1Frm;
