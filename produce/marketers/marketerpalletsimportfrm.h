// The user starts bringing a marketer's entry notes in: the wizard finds how many new notes the
// server holds for a year, and makes sure a client of the grower stands for the marketer.
#pragma once

#include "framework/forms/tvbasicwizardfrm.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class TLookupCombo;
class TTvADODataSet;

class TMarketerPalletsImportFrm final : public TTvBasicWizardFrm {
    Q_OBJECT
    Q_PROPERTY(int MarketerCode MEMBER MarketerCode)
public:
    explicit TMarketerPalletsImportFrm(TData& data, QWidget* parent = nullptr);
    ~TMarketerPalletsImportFrm() override;

    int MarketerCode = 0;

    QLabel* lblMarketer() const { return m_lblMarketer; }
    QLineEdit* edtYear() const { return m_edtYear; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }
    QLabel* lblMsg1() const { return m_lblMsg1; }
    QDateEdit* FromDate() const { return m_fromDate; }
    QDateEdit* ToDate() const { return m_toDate; }
    QLabel* lblMsgClient() const { return m_lblMsgClient; }
    TLookupCombo* CmbClients() const { return m_cmbClients; }
    // The clients that stand for the marketer, read anew at every entry into their page.
    TTvADODataSet* ClientsQry() const { return m_clientsQry.get(); }

    // Published handlers.
    void FormShow();
    void Page2Enter();
    void BitBtn1Click();
    void Page3Enter();

protected:
    void showEvent(QShowEvent* event) override;
    void FormClose(TCloseAction& action) override;

private:
    QWidget* page(const QString& name, int captionText);
    void buildIntroduction();
    void buildSearch();
    void buildClients();
    void buildProducts();
    void setSearchResultShown(bool shown);
    void openClients();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_clientsQry;
    QLabel* m_lblMarketer = nullptr;
    QLineEdit* m_edtYear = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    QLabel* m_lblMsg1 = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    QDateEdit* m_fromDate = nullptr;
    QDateEdit* m_toDate = nullptr;
    QLabel* m_lblMsgClient = nullptr;
    TLookupCombo* m_cmbClients = nullptr;
};

extern TMarketerPalletsImportFrm* MarketerPalletsImportFrm;
