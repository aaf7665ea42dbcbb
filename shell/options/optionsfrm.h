// The user sets up the login (and a second profile), the skin, the grower's details, the notice
// board, the attendance clock, printers, the logo and the print options here.
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TTvADODataSet;

// Shown modally (ShowModal gives mrOk or mrCancel); hidden, not freed, when it closes.
class TOptionsFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TOptionsFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TOptionsFrm() override;

    bool Loading = false;        // set while creation fills the login boxes
    bool LoginChanged = false;   // a login box changed while connected

    void btnCommitClick();
    void btnRollbackClick();
    void btnChangeUserClick();
    void Button1Click();
    // The export tab: the run, its printed confirmation, its summary by document type.
    void JvXPButton1Click();
    void JvXPButton2Click();
    void btnITConfirmDataClick();
    void ShowClockLocation(int ClockType);
    // The season box, as a season change shows it.
    void setSeasonName(const QString& name);
    // False when no keyring answers: no password is stored and it is asked at every connect.
    bool passwordsStorable() const { return m_keyringAnswers; }

    QTabWidget* PageControl1() const { return m_pages; }

protected:
    void FormClose(TCloseAction& action) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLoginPage();
    void buildUserDataPage();
    void buildNoticesPage();
    void buildSystemDataPage();
    void buildPropertiesPage();
    void buildExportPage();
    void enableExportButtons();
    void FormCreate();
    void FormShow();
    void FormActivate();
    void translate();
    void setLeftToRightLayout();
    void fillPrinters();
    void fillLogo();
    void fillPerUserChecks();
    void connectHandlers();
    void fillUserBoxes();
    void loginBoxChanged();
    void showKeyringState();
    void storeLogin();
    void updateUserInfo();
    void finish(int modalResult);
    TTvADODataSet* profile() const;   // the data module's UserInfoQry when it is open
    void editProfile(const QString& fieldName, const QVariant& value);
    QString perUserKey() const;
    int activeProfile() const;        // 0 the second profile, 1 the main one

    // Login.
    QTabWidget* m_pages;
    QWidget* m_tabSheet1;
    QLineEdit* m_edtUserCode;
    QLineEdit* m_edtUserName;
    QLineEdit* m_edtPass;
    QLineEdit* m_edtAyear;
    QPushButton* m_btnChangeUser;
    QCheckBox* m_cbDoNotSavePassword;
    QLabel* m_lblNoKeyring;
    QComboBox* m_skinsCombo;
    QPushButton* m_button1;
    // User details.
    QWidget* m_tabUserData;
    QLineEdit* m_edtName;
    QLineEdit* m_edtEngName;
    QLineEdit* m_edtAddress;
    QLineEdit* m_edtEmail;
    QLineEdit* m_edtId;
    QLineEdit* m_edtVatNo;
    QLineEdit* m_edtTel1;
    QLineEdit* m_edtEngAddress;
    QLineEdit* m_edtGrowerGGN;
    // Notices.
    QWidget* m_tabSheet3;
    QLineEdit* m_edtURL;
    QCheckBox* m_cbReadNewsOnConnect;
    QPushButton* m_bitBtn3;
    // System data.
    QWidget* m_tabSystemData;
    QLineEdit* m_edtClockType;
    QLineEdit* m_fileEdit1;
    QLineEdit* m_dirEdit1;
    QComboBox* m_printersCombo;
    QSpinBox* m_printCopies;
    QRadioButton* m_rbZPL;
    QRadioButton* m_rbDriver;
    QLineEdit* m_userLogo;
    QSpinBox* m_userLogoX;
    QSpinBox* m_userLogoY;
    QSpinBox* m_userLogoW;
    QSpinBox* m_userLogoH;
    // Properties.
    QWidget* m_tabProperties;
    QCheckBox* m_ckbCloseFields;
    QCheckBox* m_cbDoNotPrintUserDetailsInSendR;
    QCheckBox* m_cbActivateDiscountsOnSend;
    QLineEdit* m_edtFertsAmount;
    QCheckBox* m_cbUpdateOrdersPricesInProducts;
    QPlainTextEdit* m_edtGrowerGGCertified;
    QCheckBox* m_cbDoNotPrintUserDetailsInWorkerSalaryR;
    QCheckBox* m_cbHideFieldsListInSprayCmd1R;
    QCheckBox* m_cbSprays;
    QLineEdit* m_sendRType;
    QCheckBox* m_cbSkipFieldMessage;
    // Export.
    QWidget* m_tabExportData;
    QComboBox* m_selectDrive;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QPushButton* m_jvXPButton1;
    QPushButton* m_btnITConfirmData;
    QPushButton* m_jvXPButton2;
    // Panel.
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;

    bool m_keyringAnswers = true;
    bool m_clockTypeMuted = false;   // the clock-type box's Tag -1
    bool m_fillingProfile = false;
    QString m_filesDir;              // the export folder, read at creation
    QString m_vatNo;                 // the user's business number, for the export
};

extern TOptionsFrm* OptionsFrm;
