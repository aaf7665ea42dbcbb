// The grower copies the materials of one protocol and pest to another protocol and pest: between
// his own protocols, or from an older protocol to one of his own.
#pragma once

#include "framework/forms/tvbasicfrm.h"

class QLabel;
class QPushButton;
class TData;
class TDataSet;
class TLookupCombo;

class TCopySprayProtocolNewFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TCopySprayProtocolNewFrm(TData& data, QWidget* parent = nullptr);
    ~TCopySprayProtocolNewFrm() override;

    // True when the source protocol is an older one.
    bool CopyFromOld = false;

    TLookupCombo* cmbSourceProtocol() const { return m_cmbSourceProtocol; }
    TLookupCombo* cmbSourcePest() const { return m_cmbSourcePest; }
    TLookupCombo* cmbDestProtocol() const { return m_cmbDestProtocol; }
    TLookupCombo* cmbDestPest() const { return m_cmbDestPest; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnCancel() const { return m_btnCancel; }

    // The older-protocol mode: the source picker lists the older protocols and has no pest.
    void SetOlderSource();
    // With the older protocols as the source, they are read again for the current user.
    void UpdateProtocolsList();
    void btnCommitClick();

protected:
    void FormClose(TCloseAction& action) override;
    void createScreen() override;

private:

    TData& m_data;
    TDataSet* m_sourceList;
    QLabel* m_lblSource;
    QLabel* m_lblDest;
    TLookupCombo* m_cmbSourceProtocol;
    TLookupCombo* m_cmbSourcePest;
    TLookupCombo* m_cmbDestProtocol;
    TLookupCombo* m_cmbDestPest;
    QPushButton* m_btnCommit;
    QPushButton* m_btnCancel;
};

extern TCopySprayProtocolNewFrm* CopySprayProtocolNewFrm;
