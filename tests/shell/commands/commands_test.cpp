// The command table on a plain main window with small screens registered by the test: what each
// command opens and sets, disabled commands whose screen is missing, the marketer menus, the
// grower portal, and the menu tree's texts in Hebrew and English.
#include "framework/data/dm.h"
#include "framework/forms/screenregistry.h"
#include "framework/session/globals.h"
#include "framework/settings/installation.h"
#include "framework/settings/keyring.h"
#include "framework/texts/langstrings.h"
#include "services/onlineservices/onlineservicecalls.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/registrations.h"
#include "services/soap/soapclient.h"
#include "shell/commands/commands.h"
#include "shell/commands/links.h"
#include "shell/webreports/webreportcommands.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// A lookup combo as the screens have one: its key value by property.
class TKeyCombo final : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int keyValue MEMBER keyValue)
public:
    using QComboBox::QComboBox;
    // The checks read this directly and commands set it through the property, so 0 means that no
    // command has touched it.
    int keyValue = 0;
};

// A screen that records what it was made with and what was set on it.
class TProbeFrm final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MarketerCode MEMBER MarketerCode)
    Q_PROPERTY(bool UseQuorvane MEMBER UseQuorvane)
    Q_PROPERTY(int CardType MEMBER CardType)
public:
    // The children carry the object names of the screen parts that commands change, and child()
    // finds them by those names. Their starting values are picked so that a change shows.
    TProbeFrm(const QString& className, const QVariantMap& args) : className(className), args(args)
    {
        // Closing deletes the window later, through the event queue; its QPointer in m_made then
        // becomes null.
        setAttribute(Qt::WA_DeleteOnClose);
        for (const QString& name : {u"cmbMaintGroups"_s, u"cmbMarketer"_s})
            (new TKeyCombo(this))->setObjectName(name);
        for (const QString& name : {u"DateRange"_s, u"ADate"_s}) {
            auto* date = new QDateEdit(this);
            date->setObjectName(name);
            // A date far from today, so that a command that sets the current date can be told from
            // one that does nothing.
            date->setDate(QDate(2000, 1, 1));
        }
        for (const QString& name : {u"lblChangeCardType"_s, u"PickDate"_s, u"Label12"_s, u"AddPickActivitylbl"_s}) {
            auto* label = new QLabel(this);
            label->setObjectName(name);
            // Hidden explicitly, so isVisibleTo() is true for a label only after a command shows
            // it. Panel1 below is not hidden, and for it the test looks for the opposite change.
            label->setVisible(false);
        }
        (new QWidget(this))->setObjectName(u"Panel1"_s);
    }
    // These methods add their names to calls in the order they run, so a test can check that a
    // setup ran and whether it ran again when the window was reused.
    Q_INVOKABLE void SetupFlowersColumns() { calls << u"SetupFlowersColumns"_s; }
    Q_INVOKABLE void SetupSortingColumns() { calls << u"SetupSortingColumns"_s; }
    Q_INVOKABLE void SetupMarketerColumns() { calls << u"SetupMarketerColumns"_s; }
    Q_INVOKABLE void SetupMarketingColumns() { calls << u"SetupMarketingColumns"_s; }
    Q_INVOKABLE void ReloadMessages() { calls << u"ReloadMessages"_s; }
    Q_INVOKABLE void OpenByPickDate(QDate date) { calls << u"OpenByPickDate "_s + date.toString(Qt::ISODate); }

    // Gives null when no child has both this name and the type T, so T must match what the
    // constructor made, or a base of it.
    template <typename T> T* child(const char* name) { return findChild<T*>(QString::fromLatin1(name)); }

    QString className;
    QVariantMap args;
    QStringList calls;
    // -1 is none of the codes the tests use, so a value left unset stands out.
    int MarketerCode = -1;
    bool UseQuorvane = false;
    int CardType = 0;
};

class CommandsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base goes first because conn() below is its connection. buildCommandTable() returns
        // a reference to an object that TearDown() deletes.
        DatabaseTest::SetUp();
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(&conn());
    }
    void TearDown() override
    {
        // Windows go before the table and the table before the database, so that nothing is
        // destroyed while something that uses it remains. A window already closed is a null
        // pointer here, and deleting null does nothing.
        for (const QPointer<TProbeFrm>& w : m_made)
            delete w.data();
        delete m_table;
        DatabaseTest::TearDown();
    }
    void registerProbe(const QString& className)
    {
        // The factory keeps its own copy of the class name because it runs after this call has
        // returned. It appends to m_made in order of creation, which is why last() in the tests
        // gives the newest window.
        m_registry.registerScreenWithArgs(className, [this, className](TTvADOConnection&, const QVariantMap& args, QWidget*) {
            auto* w = new TProbeFrm(className, args);
            m_made << w;
            return w;
        });
    }
    // Closed windows stay in m_made as null entries and are skipped.
    QList<TProbeFrm*> open(const QString& className) const
    {
        QList<TProbeFrm*> list;
        for (const QPointer<TProbeFrm>& w : m_made)
            if (w && w->className == className)
                list << w.data();
        return list;
    }
    QAction* item(const char* name) { return m_frm.component(QString::fromLatin1(name)); }

    TempSettings m_settings;
    TestMainFrm m_frm;
    QMainWindow m_window;
    ScreenRegistry m_registry;
    TCommandTable* m_table = nullptr;
    // QPointer and not a plain pointer, because the windows delete themselves when closed.
    QList<QPointer<TProbeFrm>> m_made;
};

TEST_F(CommandsTest, EveryWebReportIsAnActionOfTheListThatRunsIt)
{
    QStringList ran;
    // This runner just notes the action's name, so triggering a report runs nothing else.
    m_table->setWebReportRunner([&](const QString& action) { ran << action; });
    const QStringList names = webReportCommandNames();
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QAction* action = m_frm.component(name);
        ASSERT_TRUE(m_table->actionList()->actions().contains(action));
        ran.clear();
        action->trigger();
        EXPECT_EQ(ran, QStringList{name});
    }
}

TEST_F(CommandsTest, EachCommandOpensItsScreenAsItsPatternSays)
{
    for (const QString& name : {u"TFieldsFrm"_s, u"TDiaryWaterFrm"_s, u"TDiaryMaintFrm"_s, u"TGrowerOrders1Frm"_s,
                                u"TGrowersSidurFrm"_s, u"TInvoiceFrm"_s, u"TGrowerPallets1Frm"_s, u"TMarketerMessagesFrm"_s,
                                u"TFieldsSyncFrm"_s, u"TImportDataFrm"_s})
        registerProbe(name);

    struct Case {
        const char* what;
        QStringList handlers;   // run in turn
        QString screen;
        // Counts the windows of that class still open, including those of earlier cases, since the
        // cases share one fixture. The co-operative case depends on this: it reuses the
        // TGrowersSidurFrm left by the case before it and moves its combo from 103 to 110.
        int windows;            // open afterwards
        // Left empty when the window count says enough; the loop tests it before calling.
        std::function<void(TProbeFrm& newest)> check = {};
    };
    const QList<Case> cases{
        {"single window reused", {u"FieldsActExecute"_s, u"FieldsActExecute"_s}, u"TFieldsFrm"_s, 1},
        {"new window each time", {u"WaterPlanActExecute"_s, u"WaterPlanActExecute"_s}, u"TDiaryWaterFrm"_s, 2,
         [](TProbeFrm& w) { EXPECT_EQ(w.args.value(u"Status"_s).toInt(), 1); }},
        {"shared maintenance window keeps group 8", {u"DiaryMaintPHactExecute"_s, u"DiaryMaintActExecute"_s},
         u"TDiaryMaintFrm"_s, 1, [](TProbeFrm& w) { EXPECT_EQ(w.child<TKeyCombo>("cmbMaintGroups")->keyValue, 8); }},
        {"forecast of a second marketer works for that marketer",
         {u"GrowersOrdersKVRActExecute"_s, u"N162Click"_s}, u"TGrowerOrders1Frm"_s, 1,
         [this](TProbeFrm& w) {
             // The first command makes the window with argument 104; the second reuses it and sets
             // the property to 112. The argument keeps its old value, so the property and
             // CurrentMarketerCode are what tell the current marketer.
             EXPECT_EQ(w.args.value(u"MarketerCode"_s).toInt(), 104);   // made by the first
             EXPECT_EQ(w.MarketerCode, 112);
             EXPECT_FALSE(w.UseQuorvane);
             EXPECT_EQ(m_frm.CurrentMarketerCode, 112);
         }},
        {"orders for the menu's marketer", {u"N69Click"_s}, u"TGrowersSidurFrm"_s, 1,
         [this](TProbeFrm& w) {
             EXPECT_EQ(w.child<TKeyCombo>("cmbMarketer")->keyValue, 103);
             EXPECT_FALSE(w.child<TKeyCombo>("cmbMarketer")->isEnabled());
             EXPECT_EQ(m_frm.CurrentMarketerCode, 103);
         }},
        {"co-operative orders set their marketer first, as every orders command does",
         {u"CoOpGrowersOrdersExecute"_s}, u"TGrowersSidurFrm"_s, 1,
         [this](TProbeFrm& w) {
             EXPECT_EQ(w.child<TKeyCombo>("cmbMarketer")->keyValue, 110);
             EXPECT_EQ(m_frm.CurrentMarketerCode, 110);
         }},
        {"invoices and flower input are two windows", {u"InvoiceActExecute"_s, u"TpActExecute"_s, u"TpActExecute"_s},
         u"TInvoiceFrm"_s, 2,
         [](TProbeFrm& w) {
             // Three commands give two windows, as the second TpActExecute reuses the window of
             // the first. The columns are set up again on that reuse, hence the name twice in
             // calls, and the date has moved from 2000 to today.
             EXPECT_EQ(w.objectName(), u"TpFrm"_s);
             EXPECT_EQ(w.CardType, 2);
             EXPECT_EQ(w.calls, (QStringList{u"SetupFlowersColumns"_s, u"SetupFlowersColumns"_s}));
             EXPECT_EQ(w.child<QDateEdit>("DateRange")->date(), QDate::currentDate());
         }},
        {"messages reloaded before each show", {u"MessagesActExecute"_s, u"MessagesActExecute"_s},
         u"TMarketerMessagesFrm"_s, 1,
         [](TProbeFrm& w) { EXPECT_EQ(w.calls, (QStringList{u"ReloadMessages"_s, u"ReloadMessages"_s})); }},
        {"pallets: a new window, the newest kept", {u"N86Click"_s, u"N95Click"_s}, u"TGrowerPallets1Frm"_s, 2,
         [this](TProbeFrm& w) {
             EXPECT_EQ(w.args.value(u"MarketerCode"_s).toInt(), 103);
             // Both windows stay open, but the registry hands out the later one as the existing
             // screen.
             EXPECT_EQ(m_registry.existing(u"TGrowerPallets1Frm"_s), &w);
         }},
        {"mapping for the company", {u"N96Click"_s}, u"TFieldsSyncFrm"_s, 1,
         [](TProbeFrm& w) { EXPECT_EQ(w.args.value(u"CompanyCode"_s).toInt(), 104); }},
        {"import for the marketer", {u"N155Click"_s, u"N183Click"_s}, u"TImportDataFrm"_s, 2,
         [](TProbeFrm& w) { EXPECT_EQ(w.args.value(u"MarketerCode"_s).toInt(), 429); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& handler : c.handlers) {
            // An empty reason means that the command can run. Checking it first tells a disabled
            // command from one that ran and opened nothing.
            EXPECT_EQ(m_table->unavailableReason(handler), QString()) << handler.toStdString();
            m_table->execute(handler);
        }
        const QList<TProbeFrm*> windows = open(c.screen);
        ASSERT_EQ(windows.size(), c.windows);
        EXPECT_TRUE(windows.last()->isVisible());
        if (c.check)
            c.check(*windows.last());
    }

    // Closing a single window frees it; the next command makes a fresh one.
    open(u"TFieldsFrm"_s).first()->close();
    // Deletion on close waits for the event loop, which does not run here, so the pending deletes
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open(u"TFieldsFrm"_s).isEmpty());
    // m_made also counts closed windows, so one more entry proves that a new window was made.
    const qsizetype made = m_made.size();
    m_table->execute(u"FieldsActExecute"_s);
    ASSERT_EQ(open(u"TFieldsFrm"_s).size(), 1);
    EXPECT_EQ(m_made.size(), made + 1);
}

TEST_F(CommandsTest, DeliveryNotesByCardType)
{
    registerProbe(u"TSendFrm"_s);
    struct Case { int cardType; bool byPickDate; int captionText; QString columns; QStringList shown; };
    const QList<Case> cases{
        {10, false, 2440, u"SetupMarketerColumns"_s, {u"lblChangeCardType"_s}},
        {11, false, 2441, u"SetupMarketerColumns"_s, {u"lblChangeCardType"_s}},
        {3, false, 2023, u"SetupMarketerColumns"_s, {u"lblChangeCardType"_s}},
        {4, true, 2024, u"SetupSortingColumns"_s, {u"PickDate"_s, u"Label12"_s, u"AddPickActivitylbl"_s}},
    };
    const QDate pickDay(2026, 3, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType);
        // The cast holds because TSendFrm is registered as a probe in this test. Without a pick
        // date an invalid QDate is passed, and the screen's own date must then be today.
        auto* send = static_cast<TProbeFrm*>(m_table->OpenSend(c.cardType, 114, c.byPickDate ? pickDay : QDate(), c.byPickDate));
        EXPECT_EQ(m_frm.ScreenNameSuffix, QString::number(c.cardType));
        EXPECT_EQ(send->args.value(u"CardType"_s).toInt(), c.cardType);
        EXPECT_EQ(send->windowTitle(), LangText(c.captionText));
        // The column setup comes first and, for a pick date, OpenByPickDate comes last, so the
        // columns are ready before the day is opened.
        EXPECT_EQ(send->calls.first(), c.columns);
        for (const QString& name : c.shown)
            EXPECT_TRUE(send->findChild<QWidget*>(name)->isVisibleTo(send)) << name.toStdString();
        // Panel1 gives way to the pick labels: it is visible for card types 10, 11 and 3 and
        // hidden for 4.
        EXPECT_EQ(send->child<QWidget>("Panel1")->isVisibleTo(send), !c.byPickDate);
        if (c.byPickDate)
            EXPECT_EQ(send->calls.last(), u"OpenByPickDate 2026-03-05"_s);
        else
            EXPECT_EQ(send->child<QDateEdit>("ADate")->date(), QDate::currentDate());
    }
    // The menu's delivery notes are new windows each time, for the menu's marketer.
    m_table->execute(u"QuellSendClick"_s);
    m_table->execute(u"QuellSendClick"_s);
    const QList<TProbeFrm*> notes = open(u"TSendFrm"_s);
    // Four windows from the cases and two from the menu, as none of these calls reuses one.
    ASSERT_EQ(notes.size(), 6);
    EXPECT_EQ(notes.last()->args.value(u"MarketerCode"_s).toInt(), 50);
}

TEST_F(CommandsTest, CommandWithoutItsScreenIsDisabledUntilTheScreenRegisters)
{
    QAction* fields = item("MnuFields");
    QAction* action = item("FieldsAct");
    EXPECT_FALSE(fields->isEnabled());
    // The hint says why in the user's words, naming no class.
    EXPECT_EQ(fields->toolTip(), LoadLangString(10000 + 8601));
    fields->setEnabled(true);   // as the login's menu rules do
    EXPECT_FALSE(fields->isEnabled());
    m_table->execute(u"FieldsActExecute"_s);   // nothing pretends to open
    EXPECT_TRUE(open(u"TFieldsFrm"_s).isEmpty());

    // Registering the screen is enough: the item and its action become enabled without a call to
    // refreshAvailability().
    registerProbe(u"TFieldsFrm"_s);
    EXPECT_TRUE(fields->isEnabled());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_NE(fields->toolTip(), LoadLangString(10000 + 8601));
    action->trigger();
    EXPECT_EQ(open(u"TFieldsFrm"_s).size(), 1);

    // Web reports wait for their runner; the item linked to an action follows it.
    EXPECT_FALSE(item("N118")->isEnabled());
    QStringList reports;
    // A runner does for web reports what a registered screen does for the other commands. N118 and
    // N53 are menu items, and what gets recorded is the name of the action behind each.
    m_table->setWebReportRunner([&](const QString& name) { reports << name; });
    EXPECT_TRUE(item("N118")->isEnabled());
    item("N118")->trigger();
    item("N53")->trigger();
    EXPECT_EQ(reports, (QStringList{u"InvoicesTaxRActExecute"_s, u"europ5Act"_s}));
    // Visibility is passed on as well as the enabled state: hiding the action hides N118.
    item("InvoicesTaxRActExecute")->setVisible(false);
    EXPECT_FALSE(item("N118")->isVisible());
    EXPECT_FALSE(item("MnuPalletsIvren")->isEnabled());
}

TEST_F(CommandsTest, MarketerMenusFollowTheMarketersList)
{
    registerProbe(u"TGrowerOrders1Frm"_s);
    m_frm.buttonDown = true;
    conn().Open();
    TData data;
    m_frm.menus = m_table->topLevelMenus();
    data.UserInfoQry->CommandType = cmdText;
    // The profile's row as the login reads it, for a user of the marketers 1 and 104.
    db().exec(u"INSERT INTO Users (UserCode, UserId, PasswordHash, MarketersList) VALUES (5, 'g', 'pbkdf2$x', '1,104')"_s);
    data.UserInfoQry->CommandText = u"SELECT *, UserId AS id, NULL AS WebPassword FROM Users WHERE UserCode = 5"_s;
    data.Reconnecting = true;   // no login: the profile is the test's
    data.Conn1->ConnectionString = db().connectionString();
    data.Conn1->Open();
    // The query needs an open connection before it opens, and SetMenusAfterLogin() needs the
    // profile row, which fixes the order of these steps.
    data.UserInfoQry->setConnection(data.Conn1);
    data.UserInfoQry->Open();
    data.SetMenusAfterLogin();

    // Of the twelve menus listed, two must be visible for a user of two marketers.
    QStringList shown;
    for (const char* menu : {"MnuKestrum", "MnuKVR", "MnuDunvar", "MnuSoltem", "MnuBrivane", "MnuPelko", "MnuTarpol",
                             "MnuVinsk", "MnuZantori", "MnuQuell", "MnuNoxley", "MnuIvoleno"})
        if (item(menu)->isVisible())
            shown << QString::fromLatin1(menu);
    EXPECT_EQ(shown, (QStringList{u"MnuKVR"_s, u"MnuPelko"_s}));

    for (const auto& [handler, code] : {std::pair{"N40Click", 1}, std::pair{"GrowersOrdersKVRActExecute", 104}}) {
        m_table->execute(QString::fromLatin1(handler));
        EXPECT_EQ(m_frm.CurrentMarketerCode, code);
    }
    // Two marketers, one window: the second command reuses what the first opened.
    EXPECT_EQ(open(u"TGrowerOrders1Frm"_s).size(), 1);
}

TEST_F(CommandsTest, GrowerPortalOpensOnlyWithAPass)
{
    const QString accessCode = u"A1B2C3D4-E5F6G7H8I9J0K-L1M2N3O4P5-Q6R7S8T9"_s;
    if (!Keyring::write(QString::fromLatin1(kGrowerPortalAccessCode), accessCode))
        GTEST_SKIP() << "no keyring answers here";
    RegisterWebServiceClients();
    LoopbackHttpServer server;
    QUrl host(server.url());
    // The setting takes a host alone, so the path is removed from the server's URL.
    host.setPath({});
    Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), host.toString());
    Installation::setValue(QString::fromLatin1(Links::kGrowersPortalHost), u"https://portal.example"_s);
    TSoapClient::setDefaultTimeout(2000);
    // These two record links and questions so that the test can check them. The reply to a
    // question comes from answer(), which is queued before the call that asks.
    RecordingOpener opened;
    ScriptedQuestions asked;
    Lang = 2;   // the portal's language is 1 whatever the interface's

    // The value is put into the XML as it stands, so a special character must come already
    // escaped.
    const auto pass = [](const QByteArray& value) {
        return CannedAnswer{.body = SoapTest::answer("VornGrowers_GetUserWebPassFromUserCode",
                                                     "<VornGrowers_GetUserWebPassFromUserCodeResult>" + value
                                                         + "</VornGrowers_GetUserWebPassFromUserCodeResult>")};
    };
    server.setAnswer(pass(""));
    asked.answer(mrOk);
    m_table->ShowGrowersSite(4512);
    EXPECT_TRUE(opened.opened.isEmpty());
    ASSERT_EQ(asked.asked.size(), 1);
    EXPECT_EQ(asked.asked[0].text, QString::fromUtf8(kGrowerPortalPassMissing));

    // The escaped ampersand is read from the answer as p&77 and goes into the link as p%2677. Left
    // unencoded, it would end the value of V after the p.
    server.setAnswer(pass("p&amp;77"));
    m_table->ShowGrowersSite(4512);
    ASSERT_EQ(opened.opened.size(), 1);
    EXPECT_EQ(opened.opened[0].toString(QUrl::FullyEncoded),
              u"https://portal.example/login/SelectSystem.aspx?V=p%2677&Lang=1&Company=1"_s);
    EXPECT_TRUE(server.requests.last().body.contains("<UserCode>4512</UserCode>"));
    // Lang and the timeout are shared by the whole process, so they are set again for the tests
    // that follow.
    Lang = 1;
    TSoapClient::setDefaultTimeout(0);
}

TEST_F(CommandsTest, OutsideLinksHelpAndMail)
{
    RecordingOpener opened;
    ScriptedQuestions asked;
    Installation::setValue(QString::fromLatin1(Links::kCentralBank), u"https://bank.example"_s);
    Installation::setValue(QString::fromLatin1(Links::kSupportMailbox), u"support@vorn.example"_s);
    Installation::setValue(QString::fromLatin1(Links::kNoxleySite), u"https://noxley.example"_s);
    // The addresses are stored after SetUp() built the table, so availability has to be worked out
    // again.
    m_table->refreshAvailability();
    m_frm.UserCode = 77;

    EXPECT_FALSE(item("N166")->isEnabled());   // its address is not set up here
    EXPECT_EQ(item("mnuNoxleyLogo")->toolTip(), u"https://noxley.example"_s);   // its hint is its address
    item("N64")->trigger();
    item("MnuEmailTavrenil")->trigger();
    m_table->OpenHelpDocument(true, u"https://help.example/v5/"_s);
    m_table->OpenHelpDocument(true, u"javascript:alert(1)//"_s);   // a server value that is no address
    asked.answer(mrOk);
    m_table->OpenHelpDocument(true, {});
    EXPECT_THROW(m_table->OpenHelpDocument(false, u"https://help.example/"_s), TDbError);

    // The three are the bank page, the mail and the first help address. The script value and the
    // missing address open nothing, and one question is asked in all.
    ASSERT_EQ(opened.opened.size(), 3);
    EXPECT_EQ(opened.opened[0].toString(), u"https://bank.example/he/Markets/ExchangeRates/Pages/Default.aspx"_s);
    EXPECT_EQ(opened.opened[1].scheme(), u"mailto"_s);
    // Decoded before the comparison, so the expected text can be written plainly, with the user's
    // code 77 at its end.
    EXPECT_EQ(QUrl::fromPercentEncoding(opened.opened[1].toEncoded()),
              u"mailto:support@vorn.example?SUBJECT="_s + LangText(519) + u" 5.1.5 "_s + LangText(520) + u"77"_s);
    // Help.pdf is appended to the given address, which here ends in a slash.
    EXPECT_EQ(opened.opened[2].toString(), u"https://help.example/v5/Help.pdf"_s);
    ASSERT_EQ(asked.asked.size(), 1);
    EXPECT_EQ(asked.asked[0].text, LangText(525));
}

TEST_F(CommandsTest, TheSeasonsMapOpensItsFileOnTheFilesHostAsOnePathSegment)
{
    Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), u"https://files.example/"_s);
    conn().Open();
    db().exec(u"INSERT INTO Users (UserCode, UserId, PasswordHash) VALUES (7, 'grower', 'pbkdf2$1$00$00');"
              "INSERT INTO Seasons (UserCode, Code, Name) VALUES (7, 2025, 'א'), (7, 2026, 'ב')"_s);
    m_frm.UserCode = 7;
    RecordingOpener opened;
    struct Case {
        const char* name;
        int season;
        QString file;
        QString address;   // empty: nothing opens
    };
    // In the second name the ampersand becomes %26, the hash %23 and each space %20, so the name
    // stays one part of the path. Season 2031 has no row; its case stores the file name for 2026,
    // and that name must not be used.
    const Case cases[] = {
        {"a plain name", 2026, u"map2024.kmz"_s, u"https://files.example/UsersFiles/map2024.kmz"_s},
        {"\"&\", \"#\" and spaces", 2026, u"מפה 1 & #2.kmz"_s,
         u"https://files.example/UsersFiles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(u"מפה 1 & #2.kmz"_s))},
        {"a season without a map", 2026, u""_s, {}},
        {"a season of none", 2031, u"map2024.kmz"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"UPDATE Seasons SET LocationFile = '%1' WHERE Code = 2026"_s.arg(c.file));
        m_frm.AYear = c.season;
        opened.opened.clear();
        m_table->execute(u"KMZshowActExecute"_s);
        ASSERT_EQ(opened.opened.size(), c.address.isEmpty() ? 0 : 1);
        if (c.address.isEmpty())
            continue;
        const QUrl& url = opened.opened.first();
        EXPECT_EQ(url.toEncoded().toStdString(), c.address.toStdString());
        // fileName() decodes the last part of the path, so equality shows that the name came
        // through unchanged. An unencoded hash would have started a fragment and cut the name
        // short.
        EXPECT_EQ(url.fileName(), c.file);   // the whole name, as one segment
        EXPECT_TRUE(url.query().isEmpty() && url.fragment().isEmpty());
    }
}

// Every item of the menu tree has its text, in Hebrew and, by its text number, in English;
// with VORN_SHOT_DIR set the open menus are saved as pictures there.
TEST_F(CommandsTest, EveryMenuItemHasItsText)
{
    const QString shots = qEnvironmentVariable("VORN_SHOT_DIR");
    m_window.resize(1280, 800);
    m_window.show();
    // Language 1 must come first: the pass for 2 overwrites texts and hides items, and nothing
    // puts them back.
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        QStringList missing;
        QStringList captionedSeparators;
        // A std::function, because the lambda calls itself for submenus. path gathers the object
        // names on the way down, so a failure tells where in the tree the item is.
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
            for (QAction* a : menu->actions()) {
                const int tag = a->property("Tag").toInt();
                if (language == 2) {
                    // What the window does for other languages: texts by tag, untagged hidden.
                    if (tag != 0 && !a->isSeparator())
                        a->setText(LoadLangString(20000 + tag));
                    else
                        a->setVisible(false);
                }
                // Hidden items are passed over for language 2 alone; for language 1 they need a
                // text too.
                if (!a->isVisible() && language == 2)
                    continue;
                if (a->isSeparator()) {
                    // A line, with no "-" that a menu would draw as a heading.
                    if (!a->text().isEmpty())
                        captionedSeparators << path + u"/"_s + a->objectName();
                    continue;
                }
                // An icon may take the place of a text, and the two items named here may have
                // neither.
                if (a->text().isEmpty() && a->icon().isNull() && a->objectName() != u"ExpensesAct1"_s
                    && a->objectName() != u"ExpensesAct3"_s)
                    missing << path + u"/"_s + a->objectName();
                if (QMenu* sub = a->menu())
                    walk(sub, path + u"/"_s + a->objectName());
            }
        };
        for (QAction* top : m_table->topLevelMenus()) {
            // A menu may be hidden at this point, and the pictures below leave hidden ones out.
            top->setVisible(true);
            if (language == 2)
                top->setText(LoadLangString(20000 + top->property("Tag").toInt()));
            // An untagged top menu has no text for language 2, so it is hidden; its items are
            // still walked.
            if (language == 2 && top->property("Tag").toInt() == 0)
                top->setVisible(false);
            walk(top->menu(), top->objectName());
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
        EXPECT_TRUE(captionedSeparators.isEmpty()) << captionedSeparators.join(u", "_s).toStdString();
        if (shots.isEmpty())
            continue;
        QDir().mkpath(shots);
        m_window.setLayoutDirection(language == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        m_window.grab().save(shots + u"/menubar-%1.png"_s.arg(language));
        for (QAction* top : m_table->topLevelMenus()) {
            if (!top->isVisible())
                continue;
            QMenu* menu = top->menu();
            menu->setLayoutDirection(language == 1 ? Qt::RightToLeft : Qt::LeftToRight);
            // The direction is set on the submenus directly, one level down, which is as deep as
            // the pictures go.
            for (QAction* a : menu->actions())
                if (QMenu* sub = a->menu())
                    sub->setLayoutDirection(menu->layoutDirection());
            // popup() returns at once, where exec() would wait for the user. The menu is hidden
            // again after its own picture and those of its submenus.
            menu->popup(QPoint(0, 0));
            menu->grab().save(shots + u"/%1-%2.png"_s.arg(language).arg(top->objectName()));
            for (QAction* a : menu->actions())
                if (QMenu* sub = a->menu(); sub && a->isVisible()) {
                    sub->popup(QPoint(0, 0));
                    sub->grab().save(shots + u"/%1-%2.png"_s.arg(language).arg(a->objectName()));
                    sub->hide();
                }
            menu->hide();
        }
    }
}
} // namespace

#include "commands_test.moc"
