// The user keeps the products the account sells through its marketers: each tied to the
// marketer's own product code, a fruit family and a pack tree, and added in bulk from a
// marketer's catalogue.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QComboBox;
class QPushButton;
class TData;
class TDataSet;
class TLookupCombo;

class TMarketersProductsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // The marketer whose catalogue the exporter's transit service gives.
    static constexpr int kKestrum = 100;

    explicit TMarketersProductsFrm(TData& data, QWidget* parent = nullptr);
    ~TMarketersProductsFrm() override;

    using TTvBasicGridFrm::Qry1;
    QComboBox* cmbFilter() const { return m_cmbFilter; }
    TLookupCombo* cmbMarketers() const { return m_cmbMarketers; }
    QPushButton* btnPackTrees() const { return m_btnPackTrees; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }

    // Opens on one product with the cell of `fieldName` current, the product shown whatever the
    // filter; false when the account has no such product.
    bool ShowProduct(int userSerial, const QString& fieldName);

    // Published handlers.
    void btnRetryClick() override;
    void cmbFilterChange();
    void dbGrid1EditButtonClick() override;
    void btnPackTreesClick();
    void BitBtn1Click();

    // The writes of the current product.
    void InsertMarketerProduct();
    void UpdateMarketerProduct();
    void DeleteMarketerProduct();

    // The marketer's catalogue into `dataSet`: the transit service's product lists for the
    // exporter (kept for the run once filled), the database's catalogue for any other marketer.
    void LoadMarketerCatalogue(int marketerCode, TDataSet& dataSet);
    // The marketer's product codes the account has already, in row order, joined by ",".
    void ListMarketerProductCodes(int marketerCode, QString& codes);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void Qry1NewRecord(TDataSet& rows);
    void writeProduct(const QString& procedure);
    void pickMarketerProduct(TTvADODataSet& rows);
    void toggle(TTvADODataSet& rows, const QString& fieldName);
    // Appends one chosen catalogue product with the synchronisation's fixed values.
    void addSynchronised(int marketer, const QVariant& code, const QVariant& name, const QVariant& weight);

    TData& m_data;
    QComboBox* m_cmbFilter = nullptr;
    QPushButton* m_btnPackTrees = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    TLookupCombo* m_cmbMarketers = nullptr;
};

extern TMarketersProductsFrm* MarketersProductsFrm;
