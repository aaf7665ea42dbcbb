/*
 * Registers the user's phone for task reminders in two steps inside one dialog. The constructor
 * builds both steps but leaves the code step hidden. A press on the phone button runs one stored
 * procedure, and when it raises no message the dialog swaps to the code step, whose button runs
 * the second procedure and closes the dialog. Both calls share the same leading parameters and
 * report a refusal through @PMsg, which keeps the user on the current step.
 */
#include "notificationsfrm.h"

#include "framework/db/adodataset.h"
#include "framework/forms/formhelpers.h"
#include "framework/settings/installation.h"
#include "framework/ui/questions.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// Read again for each procedure call and passed as @PID, so the dialog keeps no copy in a member.
QString accessCode()
{
    return Installation::secret(QString::fromLatin1(kParlendoAccessCode), u"the reminder app's access code"_s);
}
} // namespace

// The widgets and both procedures get the dialog as parent, so Qt deletes them with it and no
// destructor work is needed here.
TNotificationsFrm::TNotificationsFrm(TTvADOConnection& connection, QWidget* parent)
    : TTVBasicFrm(connection, u"NotificationsFrm"_s, QSize(560, 420), parent),
      m_sLabel2(new QLabel(this)), m_sLabel1(new QLabel(this)), m_edtPhone(new QLineEdit(this)),
      m_btnPhone(new QPushButton(u"אישור"_s, this)), m_lblCode(new QLabel(this)), m_edtCode(new QLineEdit(this)),
      m_btnCode(new QPushButton(u"אישור"_s, this)),
      m_registerSP(new TTvADOStoredProc(connection, u"VornParlendoRegisteration;1"_s, this)),
      m_verifySP(new TTvADOStoredProc(connection, u"VornParlendoVerifyCode;1"_s, this))
{
    // Every opening is a new dialog at the phone step; a closed one is freed.
    DestroyOnClose = true;
    setWindowTitle(u"משלוח תזכורות"_s);
    m_registerSP->setObjectName(u"RegisterSP"_s);
    m_verifySP->setObjectName(u"VerifySP"_s);
    m_sLabel2->setObjectName(u"sLabel2"_s);
    m_sLabel2->setWordWrap(true);
    m_sLabel2->setText(u"ניתן לקבל תזכורות למשימות באמצעות האפליקציה Parlendo. יש להירשם באפליקציה ולהגדיר בה "
                       "את מספר הטלפון שאליו יישלחו התזכורות. את האפליקציה ניתן להוריד מחנות Google או Apple "
                       "על ידי סריקת הברקוד בטלפון."_s);
    m_sLabel1->setObjectName(u"sLabel1"_s);
    m_sLabel1->setWordWrap(true);
    m_sLabel1->setText(u"לאחר התקנת האפליקציה יש לרשום את מספר הטלפון שאליו יישלחו התזכורות וללחוץ אישור. "
                       "המספר נרשם עם הקידומת הבינלאומית וללא ה-0 של קידומת האזור (לדוגמה 972501234567)."_s);
    m_edtPhone->setObjectName(u"edtPhone"_s);
    // Digits are typed left to right even though the form's text is Hebrew.
    m_edtPhone->setLayoutDirection(Qt::LeftToRight);
    m_btnPhone->setObjectName(u"btnPhone"_s);
    m_lblCode->setObjectName(u"lblCode"_s);
    m_lblCode->setWordWrap(true);
    m_lblCode->setText(u"הודעה עם קוד נשלחה ל Parlendo, פתח את האפליקציה ורשום את הקוד שקיבלת"_s);
    m_edtCode->setObjectName(u"edtCode"_s);
    m_edtCode->setLayoutDirection(Qt::LeftToRight);
    m_btnCode->setObjectName(u"btnCode"_s);

    auto* pictures = new QGridLayout;
    for (int i = 1; i <= 4; ++i) {
        // The app's pictures and store barcodes sit here when the installation supplies them.
        auto* image = new QLabel(this);
        image->setObjectName(u"Image%1"_s.arg(i));
        image->setScaledContents(true);
        // Names count from 1 and grid columns from 0: Image1 lands in column 0, Image4 in column
        // 3.
        pictures->addWidget(image, 0, i - 1);
    }
    auto* phone = new QHBoxLayout;
    phone->addWidget(m_edtPhone, 1);
    phone->addWidget(m_btnPhone);
    auto* code = new QHBoxLayout;
    code->addWidget(m_edtCode, 1);
    code->addWidget(m_btnCode);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sLabel2);
    layout->addLayout(pictures);
    layout->addWidget(m_sLabel1);
    layout->addLayout(phone);
    layout->addWidget(m_lblCode);
    layout->addLayout(code);
    layout->addStretch();
    // The list's type is spelled out because the three pointers have different classes and no
    // common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblCode, m_edtCode, m_btnCode})
        w->hide();
    setDefaultButton(m_btnPhone);   // Enter confirms the step on show

    connect(m_btnPhone, &QPushButton::clicked, this, [this] { runGuarded([this] { btnPhoneClick(); }); });
    connect(m_btnCode, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCodeClick(); }); });
}

// An empty number is ignored without a message; other text goes to the procedure as typed.
void TNotificationsFrm::btnPhoneClick()
{
    if (!m_edtPhone->text().isEmpty())
        RegisterPhone();
}

// Starts the parameter list afresh, so a retry after a refusal doesn't add the same names twice.
// Callers add their own parameters afterwards; adding them earlier would lose them to
// clearParams().
void TNotificationsFrm::setCommonParams(TTvADOStoredProc& sp, const QString& code)
{
    sp.clearParams();
    sp.addParam(u"@PID"_s, ftWideString, pdInput, code, 40);
    sp.addParam(u"@LangCode"_s, ftInteger, pdInput, language());
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    // Also read in the code step: the phone box is hidden by then but keeps its text, so both
    // calls carry the same number.
    sp.addParam(u"@PhoneNo"_s, ftWideString, pdInput, m_edtPhone->text(), 20);
}

// Call only after ExecProc(), with @PMsg among the parameters. A non-empty message is shown and
// gives true, telling the caller to stop.
bool TNotificationsFrm::refused(TTvADOStoredProc& sp)
{
    const QString message = sp.ParamByName(u"@PMsg"_s).asString();
    if (message.isEmpty())
        return false;
    tell(mtError, message, mbCancel);
    return true;
}

void TNotificationsFrm::RegisterPhone()
{
    setCommonParams(*m_registerSP, accessCode());
    m_registerSP->addParam(u"@PMsg"_s, ftWideString, pdInputOutput, u""_s, 500);
    m_registerSP->ExecProc();
    if (refused(*m_registerSP))
        return;
    // The service sends the code to the app; the user types it here.
    for (QWidget* w : std::initializer_list<QWidget*>{m_edtPhone, m_btnPhone})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblCode, m_edtCode, m_btnCode})
        w->show();
    // Enter must follow the visible step; the phone button, default until now, has just been
    // hidden.
    setDefaultButton(m_btnCode);
    m_edtCode->setFocus();
}

// A refused code leaves the box and its text in place, so the user can correct it and press again.
void TNotificationsFrm::btnCodeClick()
{
    setCommonParams(*m_verifySP, accessCode());
    m_verifySP->addParam(u"@Code"_s, ftWideString, pdInput, m_edtCode->text(), 20);
    m_verifySP->addParam(u"@PMsg"_s, ftWideString, pdInputOutput, u""_s, 500);
    m_verifySP->ExecProc();
    if (refused(*m_verifySP))
        return;
    tell(mtInformation, u"ההרשמה הסתיימה בהצלחה"_s);
    // Kept last, since closing also gives up the dialog and its members.
    close();
}
