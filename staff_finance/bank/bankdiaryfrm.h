// The user keeps each bank account's diary: payments to suppliers and receipts from clients from
// a value date on, with their dates, references and clearing.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>
#include <QVariant>

class QDateEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class TData;
class TLookupCombo;
class TRowWriter;

class TBankDiaryFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TBankDiaryFrm(TData& data, QWidget* parent = nullptr);
    ~TBankDiaryFrm() override;

    // Components.
    QDateEdit* cmbDate() const { return m_cmbDate; }
    TLookupCombo* cmbAccount() const { return m_cmbAccount; }
    // "הוספת": how a new line's amount is signed, a payment (the first) or a receipt.
    QGroupBox* rgAddAs() const { return m_rgAddAs; }
    QRadioButton* rbPayment() const { return m_rbPayment; }
    QRadioButton* rbReceipt() const { return m_rbReceipt; }
    QPushButton* btnAdd() const { return m_btnAdd; }
    QPushButton* btnChangeSign() const { return m_btnChangeSign; }

    // Published handlers.
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;
    void cmbAccountChange();
    void cmbDateChange();
    void btnAddClick();
    void btnChangeSignClick();

    // The writes of the current line.
    void InsertBankDiaryLine();
    void UpdateBankDiaryLine();
    void DeleteBankDiaryLine();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;
    bool dbGrid1KeyDown(QKeyEvent& event) override;

private:
    void buildPanel();
    void declareLines();
    // Reads the chosen account's lines from the date shown; the choice the rows were read by
    // comes back when it fails.
    void load();
    void chooseCurrentAccount();
    void pickPayer(TTvADODataSet& rows);
    void pickSubject(TTvADODataSet& rows);
    // The subject is typed only while no listed subject is chosen.
    void lockSubject();
    void writeLine(const QString& procedure, bool inserting);

    TData& m_data;
    QVariant m_loadedAccount;
    QDate m_loadedDate;
    QDateEdit* m_cmbDate = nullptr;
    TLookupCombo* m_cmbAccount = nullptr;
    QGroupBox* m_rgAddAs = nullptr;
    QRadioButton* m_rbPayment = nullptr;
    QRadioButton* m_rbReceipt = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnChangeSign = nullptr;
};

extern TBankDiaryFrm* BankDiaryFrm;

// A bank diary amount's colour: money going out in red, coming in in blue, none for nothing.
QColor BankAmountColour(const QVariant& amount);
// A bank-diary line's values from its account to its subject, in the order every writer of the
// bank diary's lines takes them after the key.
void BankLineValues(TRowWriter& writer);
