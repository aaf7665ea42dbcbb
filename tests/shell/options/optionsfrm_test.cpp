// The settings form on the real local database and a temp settings store: what OK stores, in
// which profile, what it sends to the server and in what order, and that no password is ever
// left in clear.
#include "shell/options/optionsfrm.h"

#include "crop_records/register.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/storedpassword.h"
#include "shell/mainfrm.h"
#include "shell/skins.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QPointer>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Exercises the settings form through its widgets and compares the settings store, the main
// window's login fields and the calls recorded on the shared connection. The fixture builds
// account 55 with season 2026 in a temporary data folder, then creates the data module and starts
// recording. The form is made on first use, so a test can seed the store or set a mode before the
// form reads it. Tests of the connected form open the connection first and clear the record just
// before the step they judge.
QString read(const QString& key, const char* name)
{
    return RegReadString(RegRoot::CurrentUser, key, QString::fromLatin1(name));
}

class OptionsFrmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lang = 1;
        IsRightToLeft = true;
        // The data folder must be set before the first connection is used, so that the account and
        // season below land in the temporary database.
        LocalProvider::setDataFolder(m_data.path());
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"0"_s);
        // Setup goes through a connection of its own. The observer is attached to Conn1 alone, so
        // these calls never appear in m_calls.
        TTvADOConnection admin;
        admin.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        TTvADOStoredProc create(admin, u"VornLocal_CreateAccount;1"_s);
        create.addParam(u"@PUser"_s, ftInteger, pdInput, 55);
        create.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
        create.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
        create.addParam(u"@PName"_s, ftString, pdInput, u"משק גדעון"_s, 100);
        create.ExecProc();
        TTvADOStoredProc season(admin, u"SP1000i_Seasons;1"_s);
        season.addParam(u"@PUser"_s, ftInteger, pdInput, 55);
        season.addParam(u"@PName"_s, ftString, pdInput, u"2026"_s, 50);
        season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        season.ExecProc();
        // These match the account and season just created, which lets a later Conn1->Open() log in
        // as user 55.
        m_frm.UserCode = 55;
        m_frm.UserId = u"grower"_s;
        m_frm.UserPassword = u"s3cret"_s;
        m_frm.AYear = 2026;
        m_frm.buttonDown = true;   // the connects below are the user's
        m_module = std::make_unique<TData>();
        Data = m_module.get();
        // The observer writes into this fixture, so the module it belongs to has to go before
        // m_calls does.
        m_observer = Data->Conn1->addObserver([this](const DbCallRecord& r) { m_calls << r; });
    }
    void TearDown() override
    {
        // The form holds a reference to the module's connection and so goes first. The module is
        // freed here, not by member destruction, which would destroy m_calls before it; a call
        // reported while closing still has a list to go to.
        m_options.reset();
        Data = nullptr;
        m_module.reset();
        LocalProvider::setDataFolder({});
        // These flags are globals and would otherwise carry over into the next test.
        SuperUserMode = ReadOnlyUser = false;
    }
    // Builds the form on the first call and returns the same one until m_options is reset. Data
    // must be set, and anything the form reads while being built must already be in place.
    TOptionsFrm& options()
    {
        if (!m_options)
            m_options = std::make_unique<TOptionsFrm>(*Data->Conn1);
        return *m_options;
    }
    template <typename W = QLineEdit>
    W& box(const char* name)
    {
        W* w = options().findChild<W*>(QString::fromLatin1(name));
        // A missing name throws with that name as the message, so the test fails readably and not
        // on a null pointer.
        if (!w)
            throw std::runtime_error(name);
        return *w;
    }
    // Selecting everything makes the first key replace the old text. An empty text sends no keys
    // and leaves the box as it was, so this can't be used to clear one.
    void type(const char* name, const QString& text)
    {
        QLineEdit& e = box(name);
        e.selectAll();
        QTest::keyClicks(&e, text);
    }
    void typeLogin(const QString& code, const QString& id, const QString& password)
    {
        type("edtUserCode", code);
        type("edtUserName", id);
        type("edtPass", password);
    }
    void ok() { box<QPushButton>("btnCommit").click(); }
    // Lists the recorded procedure names in call order, so an index in the list can be compared to
    // tell which call came first.
    QStringList procedures() const
    {
        QStringList names;
        for (const DbCallRecord& r : m_calls)
            names << r.procedure;
        return names;
    }

    TempSettings m_settings;
    // Declared before the module so that the folder outlives the database files opened in it.
    QTemporaryDir m_data;
    TestMainFrm m_frm;
    ScriptedQuestions m_questions;
    std::unique_ptr<TData> m_module;
    std::unique_ptr<TOptionsFrm> m_options;
    QList<DbCallRecord> m_calls;
    int m_observer = 0;
};
} // namespace

TEST_F(OptionsFrmTest, NotConnectedShowsTheLoginAndStoresItWithoutCallingAnything)
{
    options().show();
    const QTabWidget& pages = *options().PageControl1();
    for (const char* page : {"TabUserData", "TabSystemData", "TabProperties", "TabExportData"})
        EXPECT_FALSE(pages.isTabVisible(pages.indexOf(pages.findChild<QWidget*>(QString::fromLatin1(page))))) << page;
    EXPECT_TRUE(pages.isTabVisible(pages.indexOf(pages.findChild<QWidget*>(u"TabSheet3"_s))));
    typeLogin(u"56"_s, u"second"_s, u"pw-56"_s);
    // The text has five characters, p, w, -, 5 and 6, so five stars are expected.
    EXPECT_EQ(box("edtPass").displayText(), u"*****"_s);
    ok();
    // OK stores the login but doesn't connect: neither a procedure call nor an open connection may
    // result from it.
    EXPECT_TRUE(m_calls.isEmpty()) << procedures().join(u' ').toStdString();
    EXPECT_FALSE(Data->Conn1->Connected());
    EXPECT_EQ(read(kVornKey, "UserCode"), u"56"_s);
    EXPECT_EQ(read(kVornKey, "UserId"), u"second"_s);
    // The running main window takes over the new login as well, so the next connect doesn't depend
    // on a restart.
    EXPECT_EQ(m_frm.UserCode, 56);
    EXPECT_EQ(m_frm.UserPassword, u"pw-56"_s);
    EXPECT_FALSE(options().isVisible());
}

TEST_F(OptionsFrmTest, SkinsAreTheMainWindowsAndTheChoiceIsStoredAndApplied)
{
    // Stored before the combo is first asked for, because that request builds the form and selects
    // the stored skin.
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"Skin"_s, kDefaultSkin);
    auto& combo = box<QComboBox>("SkinsCombo");
    QStringList listed;
    for (int i = 0; i < combo.count(); ++i)
        listed << combo.itemText(i);
    // The no-skin entry comes first, followed by the skins in the order SkinNames() gives them.
    EXPECT_EQ(listed, QStringList{kNoSkin} + SkinNames());
    EXPECT_EQ(combo.currentText(), kDefaultSkin);   // the stored skin is the one shown
    // Ending with the no-skin entry also leaves the application unskinned for the tests that
    // follow.
    for (const QString& skin : {SkinNames().last(), kNoSkin}) {
        SCOPED_TRACE(skin.toStdString());
        combo.setCurrentIndex(combo.findText(skin));
        // Setting the index from code doesn't emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        Q_EMIT combo.activated(combo.currentIndex());
        EXPECT_EQ(read(kVornKey, "Skin"), skin);
        EXPECT_EQ(CurrentSkin(), skin);
    }
}

TEST_F(OptionsFrmTest, ThePasswordShowsStarsUnderEverySkinAndTheSkinIsFoundByItsExactName)
{
    // Skins apply to the whole application. The guard removes the last one even when an ASSERT
    // leaves the test early.
    const auto restore = qScopeGuard([] { ApplySkin(kNoSkin); });
    // Two skins whose names differ only by case, each selected as stored.
    for (const QString& skin : {u"notes leather (internal)"_s, u"Notes Leather (internal)"_s}) {
        SCOPED_TRACE(skin.toStdString());
        ASSERT_TRUE(SkinNames().contains(skin));
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"Skin"_s, skin);
        ApplySkin(skin);   // the form is made under the skin, as the main window leaves it
        // Drops the form of the previous round, so the next options() builds one that reads the
        // skin just stored.
        m_options.reset();
        options().show();
        // A search that ignored case would stop at the same entry for both names and fail one of
        // the two rounds.
        EXPECT_EQ(box<QComboBox>("SkinsCombo").currentText(), skin);
        type("edtPass", u"pw-56"_s);
        // A style can supply its own password character, so the displayed text is checked under
        // each skin and not just the echo mode.
        EXPECT_EQ(box("edtPass").displayText(), u"*****"_s);
    }
    // The form from the last round is still open with pw-56 in the box, so five stars must survive
    // the switch.
    for (const QString& skin : {SkinNames().first(), kNoSkin}) {
        SCOPED_TRACE(skin.toStdString());
        ApplySkin(skin);   // and after a switch while it is open
        EXPECT_EQ(box("edtPass").displayText(), u"*****"_s);
    }
}

TEST_F(OptionsFrmTest, NoPasswordIsLeftInClearInAnySettingsFile)
{
    // An older version left the password in clear; the next store protects it (or, with no
    // keyring, drops it and asks at connect).
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserPassword"_s, u"legacy-plain"_s);
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s, u"55"_s);
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserId"_s, u"grower"_s);
    type("edtPass", u"typed-secret"_s);
    ok();
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserPassword"_s, u"second-legacy"_s);
    // Moves to the other profile, so that storing a password is exercised for both of them.
    box<QPushButton>("btnChangeUser").click();
    typeLogin(u"57"_s, u"other"_s, u"other-secret"_s);
    ok();
    // The files are searched as raw bytes in both folders, so a secret is found whatever key or
    // file it was written to.
    for (const QString& folder : {m_settings.userFolder(), m_settings.machineFolder()}) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            for (const char* secret : {"legacy-plain", "typed-secret", "other-secret"})
                EXPECT_FALSE(text.contains(secret)) << file.fileName().toStdString() << ": " << secret;
        }
    }
    // Without a usable keyring the password can't be kept, so the form must record that choice and
    // tell the user.
    if (!options().passwordsStorable()) {
        EXPECT_EQ(read(kVornKey, "DoNotSavePassword"), u"1"_s);
        // This form was never shown, so isVisible() would be false in any case. isVisibleTo() asks
        // whether the label would appear once the form does.
        EXPECT_TRUE(box<QLabel>("lblNoKeyring").isVisibleTo(&options()));
    }
}

TEST_F(OptionsFrmTest, TheSecondProfileWritesOnlyUnder2ndUser)
{
    for (const auto& [name, value] : {std::pair{u"UserCode"_s, u"55"_s}, {u"UserId"_s, u"grower"_s},
                                      {u"AYearName"_s, u"2026"_s}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    // The second profile gets a season but no user code, which is why the code box is expected to
    // be empty after the switch.
    RegWriteString(RegRoot::CurrentUser, kSecondUserKey, u"AYear"_s, u"2019"_s);
    RegWriteString(RegRoot::CurrentUser, kSecondUserKey, u"AYearName"_s, u"עונת 2019"_s);
    box<QPushButton>("btnChangeUser").click();
    EXPECT_EQ(m_frm.LoginProfile, 0);
    // The main window held 2026 from SetUp; switching profiles replaces it with the stored text
    // 2019, converted to a number.
    EXPECT_EQ(m_frm.AYear, 2019);
    EXPECT_EQ(box("edtAyear").text(), u"עונת 2019"_s);
    EXPECT_TRUE(box("edtUserCode").text().isEmpty());
    typeLogin(u"77"_s, u"partner"_s, u"pw-77"_s);
    ok();
    EXPECT_EQ(read(kSecondUserKey, "UserCode"), u"77"_s);
    EXPECT_EQ(read(kSecondUserKey, "UserId"), u"partner"_s);
    // The first profile must keep the values seeded above, its season name included, although
    // another login was stored meanwhile.
    EXPECT_EQ(read(kVornKey, "UserCode"), u"55"_s);
    EXPECT_EQ(read(kVornKey, "UserId"), u"grower"_s);
    EXPECT_EQ(read(kVornKey, "AYearName"), u"2026"_s);
    EXPECT_EQ(m_frm.UserCode, 77);
}

TEST_F(OptionsFrmTest, SuperUserModeNeverChangesTheStoredProfile)
{
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s, u"55"_s);
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserId"_s, u"grower"_s);
    // Set before typeLogin, whose first box request builds the form, so the form is in this mode
    // from the start.
    SuperUserMode = true;
    typeLogin(u"90"_s, u"switched"_s, u"token"_s);
    ok();
    EXPECT_EQ(read(kVornKey, "UserCode"), u"55"_s);
    EXPECT_EQ(read(kVornKey, "UserId"), u"grower"_s);
    // The login must not be diverted to the second profile either, and the main window stays on
    // account 55.
    EXPECT_FALSE(RegKeyExists(RegRoot::CurrentUser, kSecondUserKey));
    EXPECT_EQ(m_frm.UserCode, 55);
}

TEST_F(OptionsFrmTest, TheFirstOpeningForAnAccountStoresItsPrintDefaults)
{
    // Building the form is enough to write the defaults; neither showing it nor pressing OK is
    // needed.
    options();
    const QString key = userKey(55);
    struct Case { const char* name; const char* value; };
    const Case cases[] = {{"UserLogoX", "185"}, {"UserLogoY", "6"}, {"UserLogoW", "394"}, {"UserLogoH", "97"},
                          {"DoNotPrintUserDetailsInSendR", "0"}, {"HideFieldsListInSprayCmd1R", "0"},
                          {"DivideAmountToSprays", "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(read(key, c.name), QString::fromLatin1(c.value)) << c.name;
    // These defaults sit under the common key, while the logo and print choices above belong to
    // the account's own key.
    EXPECT_EQ(read(kVornKey, "PalletPrinterCopies"), u"1"_s);
    EXPECT_EQ(read(kVornKey, "PalletPrinterPrintType"), u"ZPL"_s);
    EXPECT_EQ(read(kVornKey, "Skin"), u"None"_s);
    // Just the presence of this value is checked; its content is left open.
    EXPECT_TRUE(RegValueExists(RegRoot::CurrentUser, kVornKey, u"BarCodePrinter2"_s));
    // Account 56 was never opened, so no key may appear for it.
    EXPECT_FALSE(RegKeyExists(RegRoot::CurrentUser, userKey(56)));
    // A value the user changed stays his.
    box<QSpinBox>("UserLogoX").setValue(200);
    // The spin box stores its value as soon as it changes, with no OK: 185 becomes 200.
    EXPECT_EQ(read(key, "UserLogoX"), u"200"_s);
}

TEST_F(OptionsFrmTest, OkWhileConnectedSendsTheUserDetailsInOrder)
{
    Data->Conn1->Open();
    ASSERT_TRUE(Data->Conn1->Connected());
    options().show();
    // Opening the connection and showing the form may record calls; clearing them makes the first
    // entry below the one OK sends.
    m_calls.clear();
    type("edtEmail", u"farm@example.org"_s);
    // Type 12 switches the clock location from a file to a folder. It has to be typed before the
    // folder, since a disabled box ignores keys.
    type("edtClockType", u"12"_s);
    EXPECT_TRUE(box("DirEdit1").isEnabled());
    EXPECT_FALSE(box("FileEdit1").isEnabled());
    type("DirEdit1", u"/srv/clock"_s);
    type("edtFertsAmount", u"2"_s);
    ok();
    ASSERT_FALSE(m_calls.isEmpty());
    // This refers to an entry inside m_calls. Another recorded call could move the list's storage,
    // so nothing that calls the database may run while it is in use.
    const DbCallRecord& update = m_calls.first();
    ASSERT_EQ(update.procedure, u"SP12u_UserInfo;1"_s) << update.error.toStdString();
    EXPECT_TRUE(update.succeeded) << update.error.toStdString();
    QStringList names;
    for (const DbParam& p : update.params) {
        names << p.name;
        EXPECT_EQ(p.direction, pdInput) << p.name.toStdString();
    }
    // The order matters as well as the names, because the checks below pick parameters by
    // position: 2 is @Email, 7 @PClockFileLocation, 8 @PClockType.
    EXPECT_EQ(names.join(u' '),
              u"@User @EngName @Email @Address @EngAddress @VAT @PTel1 @PClockFileLocation @PClockType "
              "@PWorkersAmount @Pid @PFertsAmount @PCloseSprayActivity @PUpdateOrdersPricesInProducts "
              "@GrowerGGCertified @GrowerGGN"_s);
    EXPECT_EQ(update.params[0].value.toInt(), 55);
    EXPECT_EQ(update.params[2].value.toString(), u"farm@example.org"_s);
    EXPECT_EQ(update.params[7].value.toString(), u"/srv/clock"_s);   // clock type 12: the folder
    EXPECT_EQ(update.params[8].value.toInt(), 12);
    // Positions 9 and 12, @PWorkersAmount and @PCloseSprayActivity, are read as booleans. The test
    // leaves both options untouched, so these are the values the form starts with.
    EXPECT_EQ(update.params[9].value.toBool(), false);
    EXPECT_EQ(update.params[12].value.toBool(), true);
    // The login was not edited, so OK has no reason to drop the connection.
    EXPECT_TRUE(Data->Conn1->Connected());
    ASSERT_TRUE(Data->UserInfoQry->Active());   // opened again, with the server's values
    EXPECT_EQ(Data->UserInfoQry->FieldByName(u"Email"_s).asString(), u"farm@example.org"_s);
    EXPECT_EQ(Data->UserInfoQry->FieldByName(u"ClockFileLocation"_s).asString(), u"/srv/clock"_s);
    EXPECT_EQ(Data->UserInfoQry->FieldByName(u"FertsAmount"_s).asInteger(), 2);
}

TEST_F(OptionsFrmTest, LoginAndDetailsChangedWhileConnectedSendTheDetailsBeforeTheDisconnect)
{
    Data->Conn1->Open();
    ASSERT_TRUE(Data->Conn1->Connected());
    options().show();
    m_calls.clear();
    type("edtTel1", u"972-4-5550000"_s);
    // The login is the account's own, so the later Open() still succeeds, yet typing it is enough
    // to mark the login as changed.
    typeLogin(u"55"_s, u"grower"_s, u"s3cret"_s);
    EXPECT_TRUE(options().LoginChanged);
    // Starts as true so that the check also fails if the disconnect call is never seen.
    bool shownAtDisconnect = true;
    const int watch = Data->Conn1->addObserver([&](const DbCallRecord& r) {
        if (r.procedure == u"SP32u_UserActivity;1"_s)
            shownAtDisconnect = options().isVisible();
    });
    ok();
    // The observer captures a local by reference and must be removed before the test returns;
    // doing it ahead of the ASSERTs covers their early exits too.
    Data->Conn1->removeObserver(watch);
    EXPECT_FALSE(shownAtDisconnect);   // the form is out of sight before the disconnect
    const QStringList calls = procedures();
    const auto update = calls.indexOf(u"SP12u_UserInfo;1"_s);
    const auto disconnect = calls.indexOf(u"SP32u_UserActivity;1"_s);
    // indexOf gives -1 for a missing call, so the update must be shown to exist before the two
    // positions are compared.
    ASSERT_GE(update, 0) << calls.join(u' ').toStdString();
    ASSERT_GT(disconnect, update);
    // OK has two things to do here, details and login, but the details may be sent just once.
    EXPECT_EQ(calls.count(u"SP12u_UserInfo;1"_s), 1);
    EXPECT_FALSE(Data->Conn1->Connected());
    m_frm.buttonDown = true;
    Data->Conn1->Open();
    // Reading the phone back over a new connection shows that it was saved and wasn't merely left
    // in the old dataset.
    EXPECT_EQ(Data->UserInfoQry->FieldByName(u"Tel1"_s).asString(), u"972-4-5550000"_s);
}

// Esc is the Cancel button: the profile's pending edit is dropped, nothing is sent.
TEST_F(OptionsFrmTest, EscCancelsAsTheCancelButtonDoes)
{
    Data->Conn1->Open();
    ASSERT_TRUE(Data->Conn1->Connected());
    const QString stored = Data->UserInfoQry->FieldByName(u"Email"_s).asString();
    // The handler plays the user's part while ShowModal() runs: it shows the dialog, types,
    // presses Esc and hands back the result the dialog ended with.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        dialog.show();
        type("edtEmail", u"typed@example.org"_s);
        // Typing alone puts the dataset in edit state, so there really is a pending change for Esc
        // to drop.
        EXPECT_EQ(Data->UserInfoQry->State(), dsEdit);
        QTest::keyClick(&box("edtEmail"), Qt::Key_Escape);
        return dialog.result();
    };
    m_calls.clear();
    EXPECT_EQ(options().ShowModal(), mrCancel);
    EXPECT_EQ(Data->UserInfoQry->State(), dsBrowse);
    EXPECT_EQ(Data->UserInfoQry->FieldByName(u"Email"_s).asString(), stored);
    EXPECT_FALSE(procedures().contains(u"SP12u_UserInfo;1"_s));
}

// The main window's disconnect closes every screen but itself and the settings form.
TEST_F(OptionsFrmTest, ADisconnectWithTheFormOpenLeavesOnlyTheMainWindowAndTheForm)
{
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s, u"55"_s);
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserId"_s, u"grower"_s);
    TMainFrm main;
    MainFrm = &main;
    main.UserPassword = u"s3cret"_s;
    main.AYear = 2026;
    main.show();
    main.setConnectButtonDown(true);
    Data->Conn1->Open();
    ASSERT_TRUE(Data->Conn1->Connected());
    // The disconnect frees the screens it closes.
    QPointer<QWidget> other = new QWidget;
    other->setObjectName(u"PlotsFrm"_s);
    other->show();
    QStringList left;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        dialog.show();
        // The connection is closed inside the handler, while the settings form is still open as a
        // modal dialog.
        Data->Conn1->Close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                left << w->objectName();
        return int(mrCancel);
    };
    EXPECT_EQ(options().ShowModal(), mrCancel);
    // Qt promises no order for top-level widgets, so the names are sorted before they are
    // compared.
    left.sort();
    EXPECT_EQ(left, (QStringList{u"MainFrm"_s, u"OptionsFrm"_s}));
    EXPECT_TRUE(other.isNull());
    // After a successful run this deletes null, which does nothing; if the screen was not freed,
    // it is cleaned up here.
    delete other.data();
    // The local main window is destroyed when the test returns, so the global must stop pointing
    // at it before then.
    MainFrm = &m_frm;
}
