// The main window on the real local database: start-up from the settings, the language, the
// connect button and the password, the greeting, the season, closing screens, the keep-alive
// timer, the super user's accounts and the event loop's error boundary.
#include "shell/application.h"
#include "framework/ui/textdirection.h"
#include "shell/desktopalert.h"
#include "shell/commands/commands.h"
#include "shell/mainfrm.h"
#include "shell/skins.h"

#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/yearselectfrm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/installation.h"
#include "framework/forms/tvbasicfrm.h"
#include "framework/texts/langstrings.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
// Drives the main window through its buttons, menus and handlers, then checks what it shows, what
// it stores in the settings and which calls reach the database. The fixture keeps a temp database
// with account 3, a TData behind the global Data, scripted answers instead of dialogs, and
// m_calls, the log of calls on Conn1. frm() builds the window on first use, so a test stores its
// settings before calling it and resets m_frm to start again. The admin helpers use connections of
// their own, so their calls stay out of m_calls.
const QString kLocal = u"Data Source=(local);Initial Catalog=Vorn"_s;

// The SQLite handle of the connection opened last: the test breaks it as a dropped server would.
sqlite3* g_lastOpened = nullptr;

// Integers go as ftInteger and every other value as a string, so a date cannot be passed in its
// own type here; addSeason builds its call itself for that reason.
void adminCall(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
{
    TTvADOConnection admin;
    admin.ConnectionString = kLocal;
    TTvADOStoredProc proc(admin, procedure);
    for (const auto& [name, value] : params)
        proc.addParam(name, value.typeId() == QMetaType::Int ? ftInteger : ftString, pdInput, value, 100);
    proc.ExecProc();
}

// The text may hold several statements, as in the super user's test, which sends an UPDATE and an
// INSERT together.
void adminSql(const QString& sql)
{
    TTvADOConnection admin;
    admin.ConnectionString = kLocal;
    QList<DbParam> none;
    admin.execute({cmdText, sql, 30}, none, nullptr);
}

void createAccount(int user, const QString& id, const QString& password)
{
    adminCall(u"VornLocal_CreateAccount;1"_s,
              {{u"@PUser"_s, user}, {u"@PId"_s, id}, {u"@PPass"_s, password}, {u"@PName"_s, u"משק הדר"_s}});
}

// The season starts on 1 January and is named after its year. The tests also use the year as its
// code: addSeason(3, 2026) goes with a stored AYear of 2026.
void addSeason(int user, int year)
{
    TTvADOConnection admin;
    admin.ConnectionString = kLocal;
    TTvADOStoredProc season(admin, u"SP1000i_Seasons;1"_s);
    season.addParam(u"@PUser"_s, ftInteger, pdInput, user);
    season.addParam(u"@PName"_s, ftString, pdInput, QString::number(year), 50);
    season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, QDateTime(QDate(year, 1, 1), QTime(0, 0)));
    season.ExecProc();
}

// The season picker's answers: a season code to pick, or 0 to cancel.
int answerPicker(QDialog& dialog, int code, int& shown)
{
    // Other dialogs are turned down without being counted, so shown counts season pickers only.
    auto* picker = dialog.findChild<TYearSelectFrm*>();
    if (!picker)
        return QDialog::Rejected;
    ++shown;
    if (code == 0)
        return mrCancel;
    picker->cmbYear()->setCurrentIndex(picker->cmbYear()->findData(code));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the signal
    // is sent by hand to run the picker's handler.
    picker->cmbYear()->activated(picker->cmbYear()->currentIndex());
    picker->btnOk()->click();
    return mrOk;
}

class MainFrmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static local is initialized once per process, so the hook is registered once however
        // many tests run. It stores the handle at each open, which leaves g_lastOpened on the
        // newest connection.
        static const bool registered = [] {
            LocalProvider::registerFunctions([](sqlite3* db) { g_lastOpened = db; });
            return true;
        }();
        (void)registered;
        // The folder must be set before createAccount(), which already opens the database in it.
        LocalProvider::setDataFolder(m_data.path());
        createAccount(3, u"farm"_s, u"pass-3"_s);
        store({{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, u"3"_s}, {u"UserId"_s, u"farm"_s}});
        m_module = std::make_unique<TData>();
        Data = m_module.get();
        // Logs the procedure name or the command text of each reported call; count() and the
        // keep-alive checks read this list.
        m_observer = Data->Conn1->addObserver([this](const DbCallRecord& r) { m_calls << r.procedure; });
    }
    void TearDown() override
    {
        // The connection closes while the window and Data still exist, because a disconnect also
        // updates the window.
        if (m_frm && Data->Conn1->Connected())
            Data->Conn1->Close();
        m_frm.reset();
        Data = nullptr;
        m_module.reset();
        LocalProvider::setDataFolder({});
        // These are process-wide, as are the language, the layout direction and the skin below, so
        // a value left behind would reach the next test.
        SuperUserMode = ReadOnlyUser = false;
        RegDeleteValue(RegRoot::CurrentUser, kVornKey, u"Lang"_s);
        InitLanguage();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        ApplySkin(kNoSkin);   // the window's start applied the stored (or default) skin
    }
    void store(const QList<std::pair<QString, QString>>& values)
    {
        for (const auto& [name, value] : values)
            RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    }
    // Settings stored after the first call come too late for the start-up. The password fits
    // account 3; a test that logs in as someone else must replace it before connecting.
    TMainFrm& frm()
    {
        if (!m_frm) {
            m_frm = std::make_unique<TMainFrm>();
            m_frm->UserPassword = u"pass-3"_s;
        }
        return *m_frm;
    }
    QToolButton* connectButton() { return frm().findChild<QToolButton*>(u"btnConnect"_s); }
    // A failed ASSERT leaves only this helper, not the test that called it. The message lists the
    // errors shown to the user, which usually name the cause.
    void connectNow()
    {
        connectButton()->click();
        ASSERT_TRUE(Data->Conn1->Connected()) << m_questions.errors.join(u'\n').toStdString();
    }
    // Counts from the start of the test, so later steps compare with a number taken beforehand.
    int count(const QString& procedure) const { return int(m_calls.count(procedure)); }
    // component() throws for an unknown name, so a misspelt one fails the test instead of passing
    // as hidden.
    bool visible(const char* name) { return frm().component(QString::fromLatin1(name))->isVisible(); }

    // Members are constructed in this order, so the temporary settings are in place before
    // anything can write to them.
    TempSettings m_settings;
    QTemporaryDir m_data;
    ScriptedQuestions m_questions;
    std::unique_ptr<TData> m_module;
    std::unique_ptr<TMainFrm> m_frm;
    QStringList m_calls;
    int m_observer = 0;
};
} // namespace

TEST_F(MainFrmTest, StartUpReadsTheStoredProfile)
{
    struct Case { const char* name; const char* user; const char* season; int userCode; int ayear; int guidance; int questions; };
    const Case cases[] = {
        {"stored profile", "17", "3", 17, 3, 584, 0},
        {"no user", "", nullptr, -1, -1, 584, 1},
        {"values that are no numbers", "x17", "two", -1, -1, 584, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null season is stored as an empty text. Both that and a text such as "two" must read
        // as -1, just like a bad user code.
        store({{u"UserCode"_s, QString::fromLatin1(c.user)}, {u"AYear"_s, QString::fromLatin1(c.season ? c.season : "")}});
        m_questions.asked.clear();
        // Dropping the window makes the next frm() go through the start-up again with the values
        // just stored.
        m_frm.reset();
        EXPECT_EQ(frm().UserCode, c.userCode);
        EXPECT_EQ(frm().AYear, c.ayear);
        EXPECT_EQ(frm().statusText(0), StatusText(582));
        EXPECT_EQ(frm().statusText(2), StatusText(c.guidance));
        EXPECT_EQ(m_questions.asked.size(), c.questions);
        EXPECT_EQ(frm().windowTitle(), LangText(500) + u" 5.1.5"_s);
    }
}

TEST_F(MainFrmTest, FirstRunAsksForTheLoginSetupAndStoresTheSkin)
{
    // The options form's side: its login page and the user-code box, closed with OK.
    ScreenRegistry::instance().registerScreen(u"TOptionsFrm"_s, [](TTvADOConnection&, QWidget* parent) {
        // The window finds the page and the box by these object names. The login page is added
        // second, so it is not the current one by itself; seeing TabSheet1 later proves that the
        // window switched to it.
        auto* form = new QDialog(parent);
        form->setObjectName(u"OptionsFrm"_s);
        auto* pages = new QTabWidget(form);
        pages->addTab(new QWidget, u"other"_s);
        auto* login = new QWidget;
        login->setObjectName(u"TabSheet1"_s);
        (new QLineEdit(login))->setObjectName(u"edtUserCode"_s);
        pages->addTab(login, u"login"_s);
        (new QVBoxLayout(form))->addWidget(pages);
        return form;
    });
    QString pageShown;
    // Notes which page is in front when the dialog would run. If no dialog opens, pageShown stays
    // empty, which is what the mrNo cases expect.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        pageShown = dialog.findChild<QTabWidget*>()->currentWidget()->objectName();
        return int(QDialog::Accepted);
    };
    struct Case { const char* name; const char* storedSkin; int answer; int guidance; QString skin; };
    // With no stored skin, the answer decides the guidance: 581 after No, 584 after Yes. A stored
    // skin of None gives 584 even after No, and it is kept rather than replaced by the default.
    const Case cases[] = {
        {"first run", nullptr, mrNo, 581, kDefaultSkin},
        {"first run, set up now", nullptr, mrYes, 584, kDefaultSkin},
        {"no skin, no user yet", "None", mrNo, 584, kNoSkin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frm.reset();
        // Removes the whole settings file, including the user and the RemoteDB value that SetUp
        // stored, so the window finds no user code.
        QFile::remove(settingsFile(RegRoot::CurrentUser));
        if (c.storedSkin)
            RegWriteString(RegRoot::CurrentUser, kVornKey, u"Skin"_s, QString::fromLatin1(c.storedSkin));
        m_questions.asked.clear();
        m_questions.answer(c.answer);
        pageShown.clear();
        frm();
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(518));
        EXPECT_EQ(frm().statusText(2), StatusText(c.guidance));
        EXPECT_EQ(pageShown, c.answer == mrYes ? u"TabSheet1"_s : QString());
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"Skin"_s), c.skin);
        EXPECT_EQ(CurrentSkin(), c.skin);
        // The status bar is aqua where no skin paints it, also after a switch to no skin.
        const auto aquaShare = [&] {
            // Counts the pixels that are exactly (0, 255, 255) and returns their share of the bar.
            // The limit of one half leaves room for the texts and borders drawn over the
            // background.
            const QImage bar = frm().statusBar()->grab().toImage();
            int aqua = 0;
            for (int y = 0; y < bar.height(); ++y)
                for (int x = 0; x < bar.width(); ++x)
                    aqua += bar.pixelColor(x, y) == QColor(0, 255, 255);
            return double(aqua) / (bar.width() * bar.height());
        };
        // Compares two truth values, so a skinned bar that is mostly aqua fails as well as an
        // unskinned one that is not.
        EXPECT_EQ(aquaShare() > 0.5, c.skin == kNoSkin);
        ApplySkin(kNoSkin);
        EXPECT_GT(aquaShare(), 0.5);
    }
    ApplySkin(kNoSkin);
}

TEST_F(MainFrmTest, MenusAndHintsFollowTheLanguage)
{
    struct Case { const char* name; const char* lang; QString system; QString options; bool guide; Qt::LayoutDirection dir; };
    // A language that is no number falls back to Hebrew, exactly as an empty one does.
    const Case cases[] = {
        {"Hebrew by default", "", u"&מערכת"_s, u"אפשרויות"_s, true, Qt::RightToLeft},
        {"English", "2", u"System"_s, u"Options"_s, false, Qt::LeftToRight},
        {"not a number", "two", u"&מערכת"_s, u"אפשרויות"_s, true, Qt::RightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store({{u"Lang"_s, QString::fromLatin1(c.lang)}});
        m_frm.reset();
        EXPECT_EQ(frm().component(u"MnuSystem"_s)->text(), c.system);
        EXPECT_EQ(frm().component(u"MnuOptions"_s)->text(), c.options);
        EXPECT_EQ(visible("MnuHelpOnLine"), c.guide);   // Tag 0: Hebrew only
        EXPECT_EQ(QApplication::layoutDirection(), c.dir);
        EXPECT_EQ(frm().findChild<QToolButton*>(u"btnExit"_s)->toolTip(), LangText(589));
        EXPECT_EQ(frm().windowTitle(), LangText(500) + u" 5.1.5"_s);
        // The panel mirrors with the language: connect at its leading edge, exit at the other.
        frm().show();
        // The layout must have run before the buttons' positions mean anything.
        QCoreApplication::processEvents();
        const auto left = [&](const char* name) {
            return frm().findChild<QToolButton*>(QString::fromLatin1(name))->mapTo(&frm(), QPoint()).x();
        };
        // Positions are in window coordinates, so from right to left the connect button has the
        // larger x.
        EXPECT_EQ(left("btnConnect") > left("btnExit"), c.dir == Qt::RightToLeft);
        // Logged out: the system and help menus only.
        EXPECT_TRUE(visible("MnuSystem"));
        EXPECT_TRUE(visible("MnuHelp"));
        EXPECT_FALSE(visible("MnuBasics"));
        EXPECT_FALSE(visible("N22"));
    }
    // In English a menu without a text number stays hidden after the login too.
    store({{u"Lang"_s, u"2"_s}});
    m_frm.reset();
    QAction* tagless = frm().component(u"MnuInvoiceSubjects"_s);
    connectNow();
    EXPECT_TRUE(visible("MnuBasics"));
    EXPECT_FALSE(visible("MnuDunvar"));
    EXPECT_FALSE(tagless->isVisible());
}

TEST_F(MainFrmTest, ComponentsAreTheCommandTablesAndAnUnknownNameIsAnError)
{
    // The web reports that screens run by name are actions of the list, and run.
    for (const char* name : {"FieldsRAct", "WorkersListRAct", "PackHouseEnterExternalRAct", "SelerysTotalsAct"}) {
        SCOPED_TRACE(name);
        QAction* action = frm().component(QString::fromLatin1(name));
        EXPECT_TRUE(frm().findChild<QActionGroup*>(u"ActionList1"_s)->actions().contains(action));
    }
    // Every name the login's menu rules use was checked when the window started.
    for (const QString& name : TData::MenuComponentNames())
        EXPECT_NO_THROW(frm().component(name)) << qPrintable(name);
    EXPECT_THROW(frm().component(u"NoSuchAct"_s), TDbError);   // never made up
}

TEST_F(MainFrmTest, PasswordIsAskedWhenNotStoredAndCancellingConnectsNothing)
{
    // With this setting the window asks for the password at connect, even though frm() has already
    // filled in UserPassword.
    store({{u"DoNotSavePassword"_s, u"1"_s}});
    addSeason(3, 2026);
    store({{u"AYear"_s, u"2026"_s}});
    // Both rounds use the same window and the same call log. Cancelling comes first, so the login
    // count goes from 0 to 1.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "cancelled");
        m_questions.dialogHandler = [&](QDialog& dialog) {
            auto* box = qobject_cast<QInputDialog*>(&dialog);
            if (!box || !typed)
                return int(QDialog::Rejected);
            // The typed password must not be readable on the screen.
            EXPECT_EQ(box->textEchoMode(), QLineEdit::Password);
            box->setTextValue(u"pass-3"_s);
            return int(QDialog::Accepted);
        };
        connectButton()->click();
        EXPECT_EQ(Data->Conn1->Connected(), typed);
        EXPECT_EQ(connectButton()->isChecked(), typed);
        EXPECT_TRUE(connectButton()->isEnabled());
        EXPECT_EQ(count(u"SP3A_Sec;1"_s), typed ? 1 : 0);
        EXPECT_TRUE(m_questions.errors.isEmpty());
    }
    // The welcome greets with the season; the button disconnects again.
    auto* alert = qobject_cast<TDesktopAlert*>(DesktopAlert.data());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), LangText(508) + u"     "_s + LangText(501) + u' ' + Isolated(u"2026"_s));
    EXPECT_EQ(alert->durationMs(), 1400);
    EXPECT_EQ(connectButton()->toolTip(), LangText(502));
    connectButton()->click();
    EXPECT_FALSE(Data->Conn1->Connected());
    EXPECT_EQ(connectButton()->toolTip(), LangText(509));
    EXPECT_EQ(frm().statusText(0), StatusText(582));
}

TEST_F(MainFrmTest, NewMessagesAreAnnouncedAndOpened)
{
    addSeason(3, 2026);
    store({{u"AYear"_s, u"2026"_s}});
    // The count ends up in the alert's text: text 506, then 3, then text 507.
    adminSql(u"UPDATE Users SET MessageCount = 3 WHERE UserCode = 3"_s);
    // An empty widget is enough here, since the test counts how often the action fires and not
    // what the screen shows.
    ScreenRegistry::instance().registerScreen(u"TMarketerMessagesFrm"_s, [](TTvADOConnection&, QWidget* parent) {
        return new QWidget(parent);
    });
    int opened = 0;
    // The login fires the action once by itself, which gives 1; the click on the alert fires it
    // again and gives 2.
    QObject::connect(frm().component(u"MessagesAct"_s), &QAction::triggered, [&] { ++opened; });
    connectNow();
    auto* alert = qobject_cast<TDesktopAlert*>(DesktopAlert.data());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->header(), LangText(504));
    EXPECT_EQ(alert->message(), LangText(506) + u" 3"_s + LangText(507));
    EXPECT_EQ(opened, 1);
    Q_EMIT alert->messageClicked();
    EXPECT_EQ(opened, 2);
}

TEST_F(MainFrmTest, NewAccountGetsItsFirstSeasonAndConnectsAgain)
{
    // Account 3 has no season and no stored AYear. The window logs in, creates a season for the
    // current year and logs in again to use it, hence one season call and two logins.
    connectNow();
    const int year = QDate::currentDate().year();
    EXPECT_EQ(count(u"SP1000i_Seasons;1"_s), 1);
    EXPECT_EQ(count(u"SP3A_Sec;1"_s), 2);
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(2300));
    EXPECT_EQ(frm().AYear, year);
    EXPECT_EQ(frm().AYearName, QString::number(year));
    // The new season is stored as well as set in the window, so the next start-up finds it.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"AYear"_s), QString::number(year));
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"AYearName"_s), QString::number(year));
    EXPECT_TRUE(connectButton()->isChecked());
    EXPECT_TRUE(visible("N22"));
}

TEST_F(MainFrmTest, ChangeSeasonReconnectsOnlyForAnotherSeason)
{
    addSeason(3, 2025);
    addSeason(3, 2026);
    store({{u"AYear"_s, u"2025"_s}});
    connectNow();
    struct Case { const char* name; int pick; int logins; int season; };
    // The cases build on one another: the second moves the window to 2026, so the cancelled third
    // must still find 2026.
    const Case cases[] = {{"same season", 2025, 0, 2025}, {"another season", 2026, 1, 2026}, {"cancelled", 0, 0, 2026}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        m_questions.dialogHandler = [&](QDialog& d) { return answerPicker(d, c.pick, shown); };
        // Taken per case, because the log already holds the first login and those of earlier
        // cases.
        const int before = count(u"SP3A_Sec;1"_s);
        frm().N22Click();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(count(u"SP3A_Sec;1"_s) - before, c.logins);
        EXPECT_EQ(frm().AYear, c.season);
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"AYear"_s), QString::number(c.season));
    }
}

TEST_F(MainFrmTest, MissingSeasonOpensThePickerTwiceThenStaysConnected)
{
    // The account has a season, but no AYear is stored, so none is created and the user has to
    // choose. Cancelling both pickers leaves AYear at -1 without ending the connection.
    addSeason(3, 2026);
    int shown = 0;
    m_questions.dialogHandler = [&](QDialog& d) { return answerPicker(d, 0, shown); };
    connectNow();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(frm().AYear, -1);
    EXPECT_TRUE(connectButton()->isChecked());
}

TEST_F(MainFrmTest, DisconnectClosesEveryScreenButTheMainWindow)
{
    addSeason(3, 2026);
    store({{u"AYear"_s, u"2026"_s}});
    connectNow();
    // A QPointer turns null when its object is deleted, so the checks below prove that the screens
    // are destroyed and not merely hidden. The widgets have no parent, so nothing else would
    // delete them.
    QPointer<QWidget> shown = new QWidget;
    shown->setObjectName(u"FieldsFrm"_s);
    shown->show();
    QPointer<QWidget> hidden = new QWidget;   // kept hidden, as a screen that hides on close
    QPointer<QDialog> dialog = new QDialog;
    dialog->show();
    EXPECT_TRUE(visible("btnDiaryAdd"));
    connectButton()->click();
    EXPECT_FALSE(Data->Conn1->Connected());
    EXPECT_FALSE(shown);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(dialog);
    // The main window is a top-level widget too, and closing the others must pass it over.
    EXPECT_TRUE(frm().isWindow());
    EXPECT_FALSE(visible("btnDiaryAdd"));
    EXPECT_FALSE(visible("lblYear"));
    EXPECT_FALSE(visible("MnuBasics"));
    EXPECT_EQ(count(u"SP32u_UserActivity;1"_s), 1);
}

TEST_F(MainFrmTest, KeepAliveFailureReconnectsWithoutALogin)
{
    addSeason(3, 2026);
    store({{u"AYear"_s, u"2026"_s}});
    connectNow();
    QPointer<QWidget> screen = new QWidget;
    screen->show();
    // Called directly, so the test need not wait for the timer's interval.
    frm().Timer1Timer();   // a sound connection: the query only
    EXPECT_EQ(m_calls.last(), u"Select 'Testing Connection...'"_s);
    const int logins = count(u"SP3A_Sec;1"_s);
    // The handle breaks under the connection: the query fails.
    sqlite3_limit(g_lastOpened, SQLITE_LIMIT_SQL_LENGTH, 8);
    frm().Timer1Timer();
    EXPECT_TRUE(Data->Conn1->Connected());
    EXPECT_FALSE(Data->Reconnecting);
    // The reopening must not go through the login again, and the screens the user has open must
    // survive it.
    EXPECT_EQ(count(u"SP3A_Sec;1"_s), logins);
    EXPECT_TRUE(screen);
    EXPECT_TRUE(m_questions.errors.isEmpty());
    EXPECT_TRUE(connectButton()->isChecked());
    // The query succeeds on the new handle, which does not carry the limit of 8.
    frm().Timer1Timer();
    EXPECT_EQ(m_calls.last(), u"Select 'Testing Connection...'"_s);
    // The reconnect leaves the screen alone, so the test has to delete it.
    delete screen;
}

TEST_F(MainFrmTest, FailedReopenLogsOutCleanly)
{
    addSeason(3, 2026);
    store({{u"AYear"_s, u"2026"_s}});
    connectNow();
    QPointer<QWidget> screen = new QWidget;
    screen->show();
    sqlite3_limit(g_lastOpened, SQLITE_LIMIT_SQL_LENGTH, 8);
    // And the database can no longer be reached: its folder is gone.
    QFile blocker(m_data.filePath(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // blocker is a plain file, so no folder can exist or be created beneath it, and the reopening
    // must fail as well.
    LocalProvider::setDataFolder(m_data.filePath(u"blocker/data"_s));
    frm().Timer1Timer();
    EXPECT_FALSE(Data->Conn1->Connected());
    EXPECT_FALSE(Data->Reconnecting);
    // One failure gives one message, although both the query and the reopening went wrong.
    EXPECT_EQ(m_questions.errors.size(), 1) << m_questions.errors.join(u'\n').toStdString();
    // Unlike a successful reconnect, this ends like a normal disconnect: the screens are destroyed
    // and the menus hidden.
    EXPECT_FALSE(screen);
    EXPECT_FALSE(connectButton()->isChecked());
    EXPECT_EQ(connectButton()->toolTip(), LangText(509));
    EXPECT_EQ(frm().statusText(0), StatusText(582));
    EXPECT_EQ(frm().statusText(2), StatusText(584));
    EXPECT_FALSE(visible("MnuBasics"));
    EXPECT_FALSE(visible("btnDiaryAdd"));
    // A timer left running would repeat the failure at each tick.
    EXPECT_FALSE(frm().findChild<QTimer*>(u"Timer1"_s)->isActive());
}

TEST_F(MainFrmTest, SuperUserSwitchesAccountsAgainAndAgain)
{
    createAccount(20, u"super"_s, u"super-pass"_s);
    // The row in SuperUserGrowers ties account 3 to super user 20, so the combo box lists two
    // accounts, 20 and 3.
    adminSql(u"UPDATE Users SET SuperUser = 1 WHERE UserCode = 20; INSERT INTO SuperUserGrowers VALUES (20, 3);"_s);
    addSeason(3, 2026);
    addSeason(20, 2026);
    store({{u"UserCode"_s, u"20"_s}, {u"UserId"_s, u"super"_s}, {u"AYear"_s, u"2026"_s}});
    // Replaces the password that frm() sets for account 3.
    frm().UserPassword = u"super-pass"_s;
    connectNow();
    auto* combo = frm().findChild<QComboBox*>(u"UsersComboA"_s);
    ASSERT_TRUE(visible("UsersComboA"));
    ASSERT_EQ(combo->count(), 2);
    // Chooses as a user would: the index is set first, then activated is emitted, because the
    // change of index alone does not send it.
    const auto pick = [&](int user) {
        combo->setCurrentIndex(combo->findData(user));
        combo->activated(combo->currentIndex());
    };
    // Each pick logs in with a password that works once; the list is renewed after each.
    for (const int user : {3, 20, 3}) {
        SCOPED_TRACE(user);
        pick(user);
        EXPECT_TRUE(Data->Conn1->Connected()) << m_questions.errors.join(u'\n').toStdString();
        EXPECT_EQ(frm().UserCode, user);
        EXPECT_TRUE(visible("UsersComboA"));
        EXPECT_EQ(combo->currentData().toInt(), user);
    }
    const int logins = count(u"SP3A_Sec;1"_s);
    pick(3);   // the account already in use
    EXPECT_EQ(count(u"SP3A_Sec;1"_s), logins);
}

TEST_F(MainFrmTest, ProfileItemsWaitForTheirHostedServerThenStoreTheProfile)
{
    struct Case { const char* item; const char* value; QStringList settings; };
    // The first item needs two settings and the second only one; the tooltip must name the first
    // of them while it is missing.
    const Case cases[] = {
        {"UseOLEDBprovider1", "746", {QString::fromLatin1(Installation::kServer746), QString::fromLatin1(Installation::kSqlLogin)}},
        {"UseSQLNativeclient1", "747", {QString::fromLatin1(Installation::kConnectionString747)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = frm().component(QString::fromLatin1(c.item));
        // This computer has no hosted server: one click must not lock the user out of the
        // local database.
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->toolTip().contains(c.settings.first())) << item->toolTip().toStdString();
        // QAction ignores trigger() while disabled, so the stored profile must still be 0.
        item->trigger();
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s), u"0"_s);
        for (const QString& name : c.settings)
            Installation::setValue(name, u"db.example.org"_s);
        // The signal is emitted by hand because the test does not open the menu; until then the
        // item keeps its old state.
        frm().commandTable().popupMenu()->aboutToShow();   // the menu looks again as it opens
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s), QString::fromLatin1(c.value));
        // Choosing a profile only stores it; it must not open a connection.
        EXPECT_FALSE(Data->Conn1->Connected());
        // Puts the local profile back, since the next case expects to start from 0.
        store({{u"RemoteDB"_s, u"0"_s}});
    }
}

TEST_F(MainFrmTest, TheMainWindowsTitleBarIsOnTheScreenAndScreensOpenBelowIt)
{
    frm().show();
    QCoreApplication::processEvents();
    const QRect desk = frm().screen()->availableGeometry();
    // frameGeometry() includes the title bar, which geometry() leaves out, so this proves that the
    // bar itself is on the screen.
    EXPECT_EQ(frm().frameGeometry().topLeft(), desk.topLeft());
    EXPECT_LE(frm().frameGeometry().width(), desk.width());
    // The window's caption is its own, with no application name added.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // The position is checked without showing the screen, so it has to be set by the constructor.
    TTVBasicFrm screen(*Data->Conn1, u"SomeFrm"_s);
    EXPECT_GT(screen.pos().y(), frm().frameGeometry().bottom());
}

TEST(EventBoundary, ShowsErrorsAndStaysSilentOnAbort)
{
    // Throws from inside event(), where an error in a real handler would surface.
    struct Throwing final : QObject {
        std::function<void()> fail;
        bool event(QEvent*) override { fail(); return true; }
    };
    struct Case { const char* name; std::function<void()> fail; QStringList shown; };
    // The three kinds part ways here: a TDbError and a standard exception each show their text,
    // while Abort() ends the action without a message.
    const Case cases[] = {
        {"database error", [] { throw TDbError(u"The server went away"_s); }, {u"The server went away"_s}},
        {"silent abort", [] { Abort(); }, {}},
        {"other error", [] { throw std::runtime_error("broken"); }, {u"broken"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQuestions questions;
        Throwing target;
        target.fail = c.fail;
        QEvent event(QEvent::User);
        // sendEvent() delivers at once on the same call stack, so the exception reaches
        // DeliverGuarded, which must catch it and return false instead of the handler's true.
        EXPECT_FALSE(DeliverGuarded([&] { return QCoreApplication::sendEvent(&target, &event); }));
        EXPECT_EQ(questions.errors, c.shown);
    }
}
