// The user keeps the purchase orders of inputs: to which supplier, what and how much, for which
// plot and by when, and line by line what arrived and in what state; orders are searched,
// duplicated and printed.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TData;
class TOrderColumnsStrip;

class TProductsOrdersFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    explicit TProductsOrdersFrm(TData& data, QWidget* parent = nullptr);
    ~TProductsOrdersFrm() override;

    // The inputs the order's supplier offers (the selection list reopens it by this name).
    TTvADODataSet& ProductsQry() const { return *m_productsQry; }
    // Set by the inputs catalogue when it closes: the supplier's inputs are read again at the
    // next pick.
    bool ProductsChanged = false;

    QLineEdit* edtSupplier() const { return m_edtSupplier; }
    QLineEdit* edtDate() const { return m_edtDate; }
    QLineEdit* edtRemarks() const { return m_edtRemarks; }
    QCheckBox* chbClosed() const { return m_chbClosed; }
    QComboBox* cmbFilter() const { return m_cmbFilter; }
    QToolButton* PrintBtn() const { return m_printBtn; }

    // Published handlers.
    void btnRetryClick() override;
    void cmbFilterChange();
    void edtSupplierDblClick();
    void BtnSearchClick() override;
    void HQryAfterScroll() override;
    void DQryAfterDelete() override;
    void DGridEditButtonClick() override;
    void PrintBtnClick();
    void N1Click();

    // The writes of the current order and line.
    void InsertOrderHeader();
    void UpdateOrderHeader();
    void DeleteOrderHeader();
    void InsertOrderLine();
    void UpdateOrderLine();
    void DeleteOrderLine();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;

private:
    void buildHeader();
    void declareHeader();
    void declareLines();
    void HQryNewRecord(TDataSet& header);
    void HQryBeforeEdit();
    void HQrySupplierCodeChange();
    void DQryNewRecord(TDataSet& line);
    void DQryProductCodeChange();
    void DQryAfterPost();
    void openSharedLists();
    void openOrders();
    void loadLines();
    void leaveSearchMode();
    // The supplier's inputs, read again when they are closed, of another supplier, or changed.
    void loadSupplierProducts(bool always);
    void pickProduct(TTvADODataSet& lines);
    void pickDate();
    void writeHeaderRow(const QString& procedure, bool inserting);
    void writeLineRow(const QString& procedure, bool inserting);
    bool updatesCataloguePrices() const;

    TData& m_data;
    TTvADODataSet* m_productsQry;   // a child, so the selection list finds it by its name
    QVariant SupplierBeforeEdit;
    bool RevertingSupplier = false;
    bool m_reloadCataloguePrices = false;   // the line's price went to the input's catalogue price
    QVariant m_priceBeforeEdit;

    QLabel* m_lblSupplier = nullptr;
    QLineEdit* m_edtSupplier = nullptr;
    QLabel* m_lblDate = nullptr;
    QLineEdit* m_edtDate = nullptr;
    QToolButton* m_btnDate = nullptr;
    QLabel* m_lblOrderNo = nullptr;
    QLineEdit* m_edtOrderNo = nullptr;
    QCheckBox* m_chbClosed = nullptr;
    TOrderColumnsStrip* m_strip = nullptr;
    QLabel* m_lblRemarks = nullptr;
    QLineEdit* m_edtRemarks = nullptr;
    QComboBox* m_cmbFilter = nullptr;
    QToolButton* m_printBtn = nullptr;
    QAction* m_n1 = nullptr;
};

extern TProductsOrdersFrm* ProductsOrdersFrm;
