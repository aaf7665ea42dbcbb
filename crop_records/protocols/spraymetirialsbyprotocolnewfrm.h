// The grower keeps the materials of his own protocols per pest: the doses, the water, the
// waiting days, the validity dates and the crop and weed stages each is allowed at; he adds
// materials to a protocol for a pest, copies them between protocols and edits the protocols.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class TLookupCombo;

class TSprayMetirialsByProtocolNewFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TSprayMetirialsByProtocolNewFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayMetirialsByProtocolNewFrm() override;

    // Components, by the names tests use.
    TTvADODataSet& SprayMetirialsByProtocolQry() { return m_materials; }
    TLookupCombo* cmbProtocol() const { return m_cmbProtocol; }
    TLookupCombo* cmbGroup() const { return m_cmbGroup; }
    TLookupCombo* cmbPest() const { return m_cmbPest; }
    QPushButton* btnAdd() const { return m_btnAdd; }
    QPushButton* btnNewProtocol() const { return m_btnNewProtocol; }
    QLabel* sLabel5() const { return m_sLabel5; }
    QPushButton* btnCopyFromOld() const { return m_btnCopyFromOld; }

    // Published handlers.
    void cmbProtocolChange();
    void cmbGroupChange();
    void cmbPestChange();
    void btnAddClick();
    void btnNewProtocolClick();
    void sLabel5Click();
    void btnCopyFromOldClick();
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;

    // The writes of the current row.
    void UpdateProtocolMaterial();
    void DeleteProtocolMaterial();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void buildPanel();
    void translate();
    int chosenPest() const;
    void openCopyDialog(bool fromOlder);

    TData& m_data;
    TTvADODataSet m_materials;
    TLookupCombo* m_cmbProtocol = nullptr;
    TLookupCombo* m_cmbGroup = nullptr;
    TLookupCombo* m_cmbPest = nullptr;
    QLabel* m_lblProtocol = nullptr;
    QLabel* m_lblGroup = nullptr;
    QLabel* m_lblPest = nullptr;
    QLabel* m_lblHint = nullptr;
    QLabel* m_sLabel5 = nullptr;
    QLabel* m_lblRemarks = nullptr;
    QLineEdit* m_edtRemarks = nullptr;
    QLineEdit* m_edtEngRemarks = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnNewProtocol = nullptr;
    QPushButton* m_btnCopyFromOld = nullptr;
};

extern TSprayMetirialsByProtocolNewFrm* SprayMetirialsByProtocolNewFrm;
