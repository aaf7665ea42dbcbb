// The grower keeps the materials of his older protocols: doses, water, waiting days and what
// each is used against, and adds materials to a protocol.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QLabel;
class QPushButton;
class TData;
class TLookupCombo;

class TSprayMetirialsByProtocolFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TSprayMetirialsByProtocolFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayMetirialsByProtocolFrm() override;

    TLookupCombo* cmbProtocol() const { return m_cmbProtocol; }
    QPushButton* btnAdd() const { return m_btnAdd; }

    // Published handlers.
    void cmbProtocolChange();
    void btnAddClick();
    void btnRetryClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    TData& m_data;
    QLabel* m_lblProtocol;
    TLookupCombo* m_cmbProtocol;
    QPushButton* m_btnAdd;
};

extern TSprayMetirialsByProtocolFrm* SprayMetirialsByProtocolFrm;
