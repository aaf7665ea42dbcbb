// The reminder-app registration on the real local database: a refused phone and a wrong code
// keep their step; the right code ends the registration once.
#include "shell/notifications/notificationsfrm.h"

#include "framework/settings/keyring.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Drives the two-step registration form through its widgets and judges it by which fields are
// visible, which questions were raised and which procedures reached the database. SetUp stores a
// known access code and creates user 7, then empties the call record before a form is built. The
// phone step must be accepted before the code step appears, and the first test reads the issued
// code straight from the table.
class NotificationsFrmTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        QString error;
        // A skip in SetUp also keeps the test body from running, so a machine without a keyring
        // reports a skip and not a failure.
        if (!Keyring::write(QString::fromLatin1(kParlendoAccessCode), QString(40, u'k'), &error))
            GTEST_SKIP() << "no keyring answers on this machine: " << error.toStdString();
        Lang = 1;
        conn().Open();
        db().exec(u"INSERT INTO Users (UserCode, UserId, PasswordHash, Name) VALUES (7, 'grower', 'pbkdf2$1$00$00', 'משק')"_s);
        m_frm.UserCode = 7;
        db().clearCalls();
    }
    void type(QWidget& frm, const char* edit, const QString& text)
    {
        auto* box = frm.findChild<QLineEdit*>(QString::fromLatin1(edit));
        // Key clicks insert at the cursor, so the box is emptied first; otherwise a second attempt
        // would be appended to the refused one.
        box->clear();
        QTest::keyClicks(box, text);
    }
    void press(QWidget& frm, const char* button) { frm.findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
    // A widget counts as visible only while its parents are too, so the form must be shown before
    // this is asked.
    bool shown(QWidget& frm, const char* name) { return frm.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); }

    TempSettings m_settings;   // the access code in a keyring of the test's own
    TestMainFrm m_frm;
    ScriptedQuestions m_questions;
};
} // namespace

TEST_F(NotificationsFrmTest, RefusalsKeepTheirStepAndTheRightCodeEndsTheRegistration)
{
    QPointer<TNotificationsFrm> frm = new TNotificationsFrm(conn());
    frm->show();
    // Calls made while the form was built and shown must not count against the empty phone.
    db().clearCalls();
    press(*frm, "btnPhone");   // an empty phone does nothing
    EXPECT_TRUE(db().calls().isEmpty());

    type(*frm, "edtPhone", u"0501234567"_s);
    press(*frm, "btnPhone");
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].type, mtError);
    EXPECT_EQ(m_questions.asked[0].buttons, mbCancel);
    EXPECT_TRUE(m_questions.asked[0].text.contains(u"הקידומת הבינלאומית"_s));
    EXPECT_TRUE(shown(*frm, "edtPhone"));
    EXPECT_FALSE(shown(*frm, "edtCode"));
    const DbCallRecord& refused = db().calls().last();
    ASSERT_EQ(refused.procedure, u"VornParlendoRegisteration;1"_s);
    QStringList names;
    for (const DbParam& p : refused.params)
        names << p.name;
    EXPECT_EQ(names.join(u' '), u"@PID @LangCode @UserCode @PhoneNo @PMsg"_s);
    // The first parameter, @PID, carries the access code that SetUp put in the keyring.
    EXPECT_EQ(refused.params[0].value.toString(), QString(40, u'k'));

    type(*frm, "edtPhone", u"972501234567"_s);
    press(*frm, "btnPhone");
    EXPECT_EQ(m_questions.asked.size(), 1);
    EXPECT_FALSE(shown(*frm, "edtPhone"));
    EXPECT_TRUE(shown(*frm, "edtCode"));
    EXPECT_TRUE(shown(*frm, "lblCode"));

    const QString code = db().scalar(u"SELECT Code FROM ParlendoRegistrations WHERE UserCode = 7"_s).toString();
    ASSERT_EQ(code.size(), 6);
    // The wrong code must differ from a code not known in advance: if 111111 was issued, 222222 is
    // typed, otherwise 111111.
    type(*frm, "edtCode", code == u"111111"_s ? u"222222"_s : u"111111"_s);
    press(*frm, "btnCode");
    ASSERT_EQ(m_questions.asked.size(), 2);
    EXPECT_EQ(m_questions.asked[1].text, u"הקוד שגוי"_s);
    EXPECT_TRUE(shown(*frm, "edtCode"));

    type(*frm, "edtCode", code);
    press(*frm, "btnCode");
    ASSERT_EQ(m_questions.asked.size(), 3);
    EXPECT_EQ(m_questions.asked[2].type, mtInformation);
    EXPECT_EQ(m_questions.asked[2].text, u"ההרשמה הסתיימה בהצלחה"_s);
    EXPECT_EQ(db().scalar(u"SELECT Verified FROM ParlendoRegistrations WHERE UserCode = 7"_s).toInt(), 1);
    // No event loop runs here, so the form's deferred deletion has to be delivered by hand before
    // the pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
}

TEST_F(NotificationsFrmTest, EnterConfirmsTheStepShown)
{
    QPointer<TNotificationsFrm> frm = new TNotificationsFrm(conn());
    frm->show();
    type(*frm, "edtPhone", u"972501234567"_s);
    QTest::keyClick(frm->findChild<QLineEdit*>(u"edtPhone"_s), Qt::Key_Return);
    ASSERT_TRUE(shown(*frm, "edtCode"));
    EXPECT_EQ(db().calls().last().procedure, u"VornParlendoRegisteration;1"_s);

    // Whether this code matches doesn't matter, because the check is just that Enter reached the
    // verifying procedure.
    type(*frm, "edtCode", u"000000"_s);
    QTest::keyClick(frm->findChild<QLineEdit*>(u"edtCode"_s), Qt::Key_Return);
    EXPECT_EQ(db().calls().last().procedure, u"VornParlendoVerifyCode;1"_s);
    delete frm.data();
}
