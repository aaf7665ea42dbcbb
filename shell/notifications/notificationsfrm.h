// The user registers the phone that receives the activity diary's reminders through the
// reminder app: first the phone number, then the code the app shows.
#pragma once

#include "framework/forms/tvbasicfrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TTvADOStoredProc;

// Installation secret: the access code that identifies this client to the reminder service.
inline const char* const kParlendoAccessCode = "Web/ParlendoAccessCode";

class TNotificationsFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TNotificationsFrm(TTvADOConnection& connection, QWidget* parent = nullptr);

    void btnPhoneClick();
    void RegisterPhone();
    void btnCodeClick();

private:
    // The four inputs both procedures start with.
    void setCommonParams(TTvADOStoredProc& sp, const QString& accessCode);
    // The server's refusal in @PMsg, shown as it is; true when there was one.
    bool refused(TTvADOStoredProc& sp);

    QLabel* m_sLabel2;
    QLabel* m_sLabel1;
    QLineEdit* m_edtPhone;
    QPushButton* m_btnPhone;
    QLabel* m_lblCode;
    QLineEdit* m_edtCode;
    QPushButton* m_btnCode;
    TTvADOStoredProc* m_registerSP;
    TTvADOStoredProc* m_verifySP;
};
