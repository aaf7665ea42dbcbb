#include "shell/webreports/webreportcommands.h"
#include "shell/webreports/webreportrequest.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "webreportfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <functional>

namespace {
class WebReportCommandsTest : public WebReportTest {
protected:
    void SetUp() override
    {
        WebReportTest::SetUp();
        db().exec(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams) VALUES (5, 2026, '12', 3.5), (5, 2026, '14', 4.25)"_s);
        RangeFrm = new TRangeFrm(conn(), kUser, kSeason, frm.GrowerCode, frm.MarketerCode, 0);
        RangeFrm->FromDate()->setDate(QDate(2026, 3, 1));
        RangeFrm->ToDate()->setDate(QDate(2026, 3, 31));
        // The dialog is answered OK with the item the case chooses.
        questions.dialogHandler = [this](QDialog&) {
            shownKinds = RangeFrm->Kinds;
            if (chooseItem >= 0)
                RangeFrm->CMBOpType()->setCurrentIndex(chooseItem);
            if (onShow)
                onShow();
            return int(dialogResult);
        };
    }
    void TearDown() override
    {
        delete RangeFrm;
        RangeFrm = nullptr;
        WebReportTest::TearDown();
    }
    void choosePlots(const QString& codes, const QString& numbers)
    {
        RangeFrm->FieldsCodes = codes;
        RangeFrm->edtFields()->setText(numbers);
    }
    // The request as the server received it, and the page opened, both with the GUID.
    struct Sent {
        std::string body;
        std::string page;
        QString guid;
    };
    Sent last()
    {
        Sent sent;
        if (server.requests.isEmpty())
            return sent;
        sent.guid = guidOf(server.requests.last().body);
        sent.body = text(server.requests.last().body);
        if (!opener.opened.isEmpty())
            sent.page = address(opener.opened.last());
        return sent;
    }
    static std::string request(const QString& guid, const QStringList& lines)
    {
        return (QStringList{u"<Report>"_s, u"<guid>"_s + guid + u"</guid>"_s} + lines + QStringList{u"</Report>"_s})
                   .join(u"\r\n"_s).toStdString()
               + "\r\n";
    }
    std::string page(const QString& folderAndPage, const QString& guid) const
    {
        return (server.url(u"/pages/"_s) + folderAndPage + u".asp?id="_s + guid).toStdString();
    }

    int chooseItem = -1;
    int dialogResult = mrOk;
    std::function<void()> onShow;
    TRangeKinds shownKinds;
};

TEST_F(WebReportCommandsTest, EachCommandPostsItsElementsAndOpensItsPageUnderTheSameGuid)
{
    struct Case {
        const char* name;
        int item;
        std::function<void()> criteria;
        QStringList lines;
        QString page;
    };
    const QString dates = u"מתאריך 01/03/2026 עד תאריך 31/03/2026"_s;
    const Case cases[] = {
        {"ExpensesRptAct", 1, [&] { choosePlots(u"1,2"_s, u"12,14"_s); RangeFrm->ChbDateRange()->setChecked(true); },
         {u"<Year>2026</Year>"_s, u"<User>5</User>"_s, u"<FromDate>01/03/2026</FromDate>"_s, u"<ToDate>31/03/2026</ToDate>"_s,
          u"<Fields>1,2</Fields>"_s, u"<Families></Families>"_s, u"<Types></Types>"_s, u"<BudgetClauses></BudgetClauses>"_s,
          u"<ExpenseType></ExpenseType>"_s, u"<Desc>"_s + dates + u" עונה: עונה 2026</Desc>"_s,
          u"<ActiveFields>-1</ActiveFields>"_s, u"<DateRange>1</DateRange>"_s, u"<Lang>1</Lang>"_s,
          u"<Marketer>-1</Marketer>"_s},
         u"eurepgapml/europ16"_s},
        {"Tam2RptAct", 2, [&] { choosePlots({}, {}); RangeFrm->ChbDateRange()->setChecked(false); },
         {u"<User>5</User>"_s, u"<FromDate></FromDate>"_s, u"<ToDate></ToDate>"_s, u"<OpType>3</OpType>"_s,
          u"<Fields></Fields>"_s, u"<Desc>כל החלקות בעונה עונה 2026</Desc>"_s, u"<Year>2026</Year>"_s},
         u"reports/Tam5"_s},
        {"VatRAct", 0, [] {},
         {u"<User>5</User>"_s, u"<FromDate>01/03/2026</FromDate>"_s, u"<ToDate>31/03/2026</ToDate>"_s,
          u"<Suppliers></Suppliers>"_s, u"<Subjects></Subjects>"_s, u"<Desc>מתאריך 01/03/2026 עד 31/03/2026"_s,
          u"</Desc>"_s, u"<Account>-1</Account>"_s},
         u"reports/vat2"_s},
        {"europ1Act", 1, [&] { choosePlots(u"2"_s, u"14"_s); RangeFrm->ChbDateRange()->setChecked(true); },
         {u"<User>5</User>"_s, u"<TofesNo>9</TofesNo>"_s, u"<ReportName>europ1AN</ReportName>"_s, u"<Desc>"_s,
          u"חלקות 14 : 4.25 עונה עונה 2026"_s, dates, u"</Desc>"_s, u"<Fields>2</Fields>"_s, u"<Year>2026</Year>"_s,
          u"<Lang>1</Lang>"_s, u"<FromDate>01/03/2026</FromDate>"_s, u"<ToDate>31/03/2026</ToDate>"_s,
          u"<DateRange>1</DateRange>"_s, u"<OpType>1</OpType>"_s},
         u"eurepgapml/europ1AN"_s},
        {"europ1Act", 0, [&] { choosePlots({}, {}); RangeFrm->ChbDateRange()->setChecked(false); },
         {u"<User>5</User>"_s, u"<TofesNo>9</TofesNo>"_s, u"<ReportName>europ1AN</ReportName>"_s, u"<Desc>"_s,
          u"כל החלקות בעונה עונה 2026 : 7.75"_s, u"</Desc>"_s, u"<Fields></Fields>"_s, u"<Year>2026</Year>"_s,
          u"<Lang>1</Lang>"_s, u"<FromDate>01/03/2026</FromDate>"_s, u"<ToDate>31/03/2026</ToDate>"_s,
          u"<DateRange>0</DateRange>"_s, u"<OpType>0</OpType>"_s},
         u"eurepgapml/europ1AN"_s},
        {"GrowerTotalRptAct", 0, [&] { choosePlots({}, {}); },
         {u"<User>5</User>"_s, u"<FromDate>01/03/2026</FromDate>"_s, u"<ToDate>31/03/2026</ToDate>"_s,
          u"<Grower>77</Grower>"_s, u"<Fields></Fields>"_s, u"<Types></Types>"_s, u"<Desc>"_s + dates,
          u"כל החלקות בעונה עונה 2026</Desc>"_s, u"<Year>2026</Year>"_s, u"<GroupFields>0</GroupFields>"_s},
         u"ZjReports/ZjPalletsTotalByField"_s},
        {"KestrumTofes20Act", -1, [] {}, {u"<User>5</User>"_s, u"<ADate>01/03/2026</ADate>"_s}, u"kestrum/Tofes20"_s},
        {"KestrumTofes2Act", -1, [&] { choosePlots(u"1,2"_s, u"12,14"_s); },
         {u"<Lang>1</Lang>"_s, u"<User>5</User>"_s, u"<FromDate>01/03/2026</FromDate>"_s,
          u"<ToDate>31/03/2026</ToDate>"_s, u"<Desc>"_s + dates + u"</Desc>"_s, u"<Fields>12,14</Fields>"_s,
          u"<Marketer>-1</Marketer>"_s},
         u"kestrum/Tofes2"_s},
        {"WorkersListRAct", -1, [] {}, {u"<User>5</User>"_s, u"<Lang>1</Lang>"_s, u"<Desc>כל העובדים הפעילים</Desc>"_s},
         u"reports/workers"_s},
    };
    QSet<QString> guids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseItem = c.item;
        c.criteria();
        const qsizetype before = server.requests.size();
        ASSERT_TRUE(runWebReportCommand(QString::fromLatin1(c.name)));
        ASSERT_EQ(server.requests.size(), before + 1) << questions.errors.join(u'\n').toStdString();
        EXPECT_EQ(server.requests.last().path, "/pages/GetInst.asp");
        const Sent sent = last();
        ASSERT_EQ(sent.guid.size(), 38);
        EXPECT_EQ(sent.body, request(sent.guid, c.lines));
        EXPECT_EQ(sent.page, page(c.page, sent.guid));
        guids << sent.guid;
    }
    EXPECT_EQ(guids.size(), qsizetype(std::size(cases)));
    EXPECT_TRUE(questions.errors.isEmpty());
}

TEST_F(WebReportCommandsTest, TheScreensEntryPointsSendWhatTheyAreGiven)
{
    OpenGrowersSidurWebReport(12, QDate(2026, 3, 5));
    Sent sent = last();
    EXPECT_EQ(sent.body, request(sent.guid, {u"<User>5</User>"_s, u"<Lang>1</Lang>"_s, u"<Date>05/03/2026</Date>"_s,
                                             u"<Marketer>12</Marketer>"_s,
                                             u"<Desc>דו״ח הזמנות ממשווק לתאריך 05/03/2026 </Desc>"_s}));
    EXPECT_EQ(sent.page, page(u"reports/GrowersSidur"_s, sent.guid));

    // A name the user typed, with what XML reserves, arrives as text.
    OpenProductsWebReport(3, u"דשנים <א> & ב"_s);
    sent = last();
    EXPECT_EQ(sent.body, request(sent.guid, {u"<User>5</User>"_s, u"<Department>3</Department>"_s,
                                             u"<Desc>דשנים &lt;א&gt; &amp; ב</Desc>"_s}));
    EXPECT_EQ(sent.page, page(u"reports/Products1"_s, sent.guid));
}

TEST_F(WebReportCommandsTest, FreeTextArrivesEscaped)
{
    onShow = [] { RangeFrm->edtShonot()->setText(u"<100 & more"_s); };
    runWebReportCommand(u"tazrimRAct"_s);
    const Sent sent = last();
    EXPECT_NE(sent.body.find("<OpenSum>&lt;100 &amp; more</OpenSum>\r\n"), std::string::npos) << sent.body;
    EXPECT_EQ(sent.page, page(u"reports/tazrim2"_s, sent.guid));
}

TEST_F(WebReportCommandsTest, AFailedOrCancelledRequestOpensNoPage)
{
    struct Case { const char* name; int status; int delayMs; bool reachable; int result; int posts; int errors; };
    const Case cases[] = {
        {"error status", 500, 0, true, mrOk, 1, 1},
        {"not found", 404, 0, true, mrOk, 1, 1},
        {"no answer in time", 200, 3000, true, mrOk, 1, 1},
        {"nobody listening", 200, 0, false, mrOk, 0, 1},
        {"dialog cancelled", 200, 0, true, mrCancel, 0, 0},
    };
    const int timeout = reportPostTimeout();
    setReportPostTimeout(300);
    const QString request = ReportRequestURL;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        questions.errors.clear();
        server.setAnswer({.status = c.status, .body = "no", .delayMs = c.delayMs});
        ReportRequestURL = c.reachable ? request : u"http://127.0.0.1:1/pages/GetInst.asp"_s;
        dialogResult = c.result;
        runWebReportCommand(u"KestrumTofes24Act"_s);
        EXPECT_EQ(server.requests.size(), c.posts);
        EXPECT_EQ(questions.errors.size(), c.errors);
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    setReportPostTimeout(timeout);
}

TEST_F(WebReportCommandsTest, AnUnreachableReportServerIsNamedWithItsSettingInTheUsersLanguage)
{
    const int timeout = reportPostTimeout();
    setReportPostTimeout(300);
    struct Case { const char* name; int lang; QString url; int text; QString host; };
    const Case cases[] = {
        {"nobody listening, Hebrew", 1, u"http://127.0.0.1:1/pages/GetInst.asp"_s, 8603, u"127.0.0.1:1"_s},
        {"nobody listening, English", 2, u"http://127.0.0.1:1/pages/GetInst.asp"_s, 8603, u"127.0.0.1:1"_s},
        {"no address, English", 2, QString(), 8605, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lang = c.lang;
        questions.errors.clear();
        ReportRequestURL = c.url;
        dialogResult = mrOk;
        runWebReportCommand(u"KestrumTofes24Act"_s);
        ASSERT_EQ(questions.errors.size(), 1);
        const QString setting = QString::fromLatin1(Installation::kLocalWebServer);
        const QString expected = c.host.isEmpty() ? LangText(c.text).arg(setting) : LangText(c.text).arg(c.host, setting);
        EXPECT_EQ(questions.errors[0], expected);
        EXPECT_FALSE(expected.contains(u"refused"_s, Qt::CaseInsensitive));
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    setReportPostTimeout(timeout);
}

TEST_F(WebReportCommandsTest, OwnItemsAreRefilledOnlyWhenAnotherCommandFilledThemLast)
{
    int shownIndex = -1;
    QStringList shownItems;
    onShow = [&] {
        shownIndex = RangeFrm->CMBOpType()->currentIndex();
        shownItems.clear();
        for (int i = 0; i < RangeFrm->CMBOpType()->count(); ++i)
            shownItems << RangeFrm->CMBOpType()->itemText(i);
    };
    auto run = [&](const char* name, int item) {   // chooses the item and posts
        chooseItem = item;
        dialogResult = mrOk;
        runWebReportCommand(QString::fromLatin1(name));
    };
    auto peek = [&](const char* name) {   // what the dialog shows, then cancel
        chooseItem = -1;
        dialogResult = mrCancel;
        runWebReportCommand(QString::fromLatin1(name));
    };

    run("VatRAct", 1);
    peek("VatRAct");
    EXPECT_EQ(shownIndex, 1);   // the same command again: the user's last choice stays
    EXPECT_EQ(shownItems, (QStringList{u"כל חשבונות הבנק"_s, u"חשבון בודד"_s}));
    EXPECT_EQ(RangeFrm->LastCaller, u"vat2"_s);

    run("tazrimRAct", 2);
    peek("VatRAct");
    EXPECT_EQ(shownIndex, 0);   // another command filled them: refilled, first item
    EXPECT_EQ(shownItems.size(), 2);

    run("ExpensesRptAct", 1);
    peek("ExpensesRptAct");
    EXPECT_EQ(shownIndex, 0);   // this one starts at its first item every time
    EXPECT_EQ(RangeFrm->LastCaller, u"Expenses"_s);

    peek("ZjGrowerdPackRefAct");
    EXPECT_EQ(RangeFrm->LastCaller, QString());
}

TEST_F(WebReportCommandsTest, WorkerActivityExportWritesTheChosenWorkersDiaryAndPostsNothing)
{
    const QString plot12 = db().scalar(u"SELECT Code FROM Fields WHERE FieldNo = '12'"_s).toString();
    db().exec(uR"(INSERT INTO Workers (UserCode, Code, Name) VALUES (5, 1, 'דני'), (5, 2, 'רוני');
        INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES
            (5, 1, 1, 0, '2026-03-10 00:00:00'), (5, 2, 1, 0, '2026-04-02 00:00:00');
        INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) VALUES
            (5, 1, 1, 1, %1, '1899-12-30 07:00:00', '1899-12-30 11:30:00'),
            (5, 2, 2, 1, %1, '1899-12-30 07:00:00', '1899-12-30 08:00:00');
        INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode) VALUES (5, 1, 1), (5, 1, 2), (5, 2, 1);)"_s
                  .arg(plot12));
    // The documents folder of a home of the test's own.
    QTemporaryDir home;
    const QString documents = home.path() + u"/Documents"_s;
    QDir().mkpath(documents);
    QFile dirs(home.path() + u"/user-dirs.dirs"_s);
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    RangeFrm->WorkersCodes = u"1"_s;
    chooseItem = 1;   // "Export to Excel"
    runWebReportCommand(u"WorkerActivityRAct"_s);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");

    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.value(0));
    EXPECT_TRUE(server.requests.isEmpty());
    const QString file = documents + u"/Fields activity diary.xlsx"_s;
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(2), QByteArray("PK"));
    // The chosen worker's day in March only: 07:00 to 11:30 on plot 12.
    TTvADODataSet& rows = RangeFrm->ExcelQry;
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName(u"עובד"_s).asString(), u"דני"_s);
    EXPECT_EQ(rows.FieldByName(u"חלקה"_s).asString(), u"12"_s);
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"שעות"_s).asFloat(), 4.5);
}

TEST_F(WebReportCommandsTest, TheReportLanguageChoiceGivesEnglishRequestsAndTexts)
{
    struct Case { const char* name; int lang; int choice; bool asksLanguage; const char* desc; };
    const Case cases[] = {
        {"Hebrew user, English chosen", 1, 1, true, "<Desc>from 01/03/2026 until 31/03/2026</Desc>"},
        {"Hebrew user, Hebrew kept", 1, 0, true, "<Desc>מ- 01/03/2026 עד 31/03/2026</Desc>"},
        {"English user", 2, 0, false, "<Desc>from 01/03/2026 until 31/03/2026</Desc>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lang = c.lang;
        RangeFrm->cmbLang()->setCurrentIndex(c.choice);
        runWebReportCommand(u"europ14N"_s);
        EXPECT_EQ(shownKinds.contains(TRangeKind::ReportLang), c.asksLanguage);
        const Sent sent = last();
        EXPECT_NE(sent.body.find(std::string(c.desc) + "\r\n<Lang>" + (c.choice == 1 || c.lang == 2 ? "2" : "1")
                                 + "</Lang>\r\n</Report>"),
                  std::string::npos)
            << sent.body;
    }

    // In English the notice of all employees posts at once, without the dialog.
    shownKinds = {};
    RangeFrm->Kinds = {};
    const qsizetype before = server.requests.size();
    runWebReportCommand(u"europ7Act"_s);
    EXPECT_TRUE(shownKinds.empty());
    ASSERT_EQ(server.requests.size(), before + 1);
    const Sent sent = last();
    EXPECT_EQ(sent.body, request(sent.guid, {u"<User>5</User>"_s, u"<Desc>All active employees</Desc>"_s,
                                             u"<Lang>2</Lang>"_s}));
    EXPECT_EQ(sent.page, page(u"eurepgapml/europ7"_s, sent.guid));
}
} // namespace

namespace {
TEST_F(WebReportCommandsTest, PesticideStockPageOpensOnlyForTheFirstDepartment)
{
    struct Case { const char* name; int department; int opened; };
    const Case cases[] = {{"department 1", 1, 1}, {"department 2", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opener.opened.clear();
        onShow = [&] {
            QComboBox* combo = RangeFrm->cmbDepartment();
            EXPECT_GE(combo->findData(c.department), 0);
            combo->setCurrentIndex(combo->findData(c.department));
        };
        const qsizetype before = server.requests.size();
        runWebReportCommand(u"europ2Act"_s);
        ASSERT_EQ(server.requests.size(), before + 1);   // posted in every case
        const Sent sent = last();
        const std::string validOn = "נכון לתאריך " + QDate::currentDate().toString(u"dd/MM/yy"_s).toStdString();
        EXPECT_NE(sent.body.find("<Desc>" + validOn + "</Desc>\r\n<Lang>1</Lang>"), std::string::npos) << sent.body;
        ASSERT_EQ(opener.opened.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(address(opener.opened[0]), page(u"eurepgapml/europ2"_s, sent.guid));
        }
    }
}
} // namespace

namespace {
TEST_F(WebReportCommandsTest, EveryMenuCommandPostsOnceAndOpensItsPage)
{
    const QStringList names = webReportCommandNames();
    EXPECT_EQ(names.size(), 59);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        server.requests.clear();
        opener.opened.clear();
        ASSERT_TRUE(runWebReportCommand(name));
        ASSERT_EQ(server.requests.size(), 1) << questions.errors.join(u'\n').toStdString();
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_TRUE(address(opener.opened[0]).ends_with(".asp?id=" + guidOf(server.requests[0].body).toStdString()));
    }
    EXPECT_FALSE(runWebReportCommand(u"NoSuchAct"_s));
    EXPECT_FALSE(runWebReportCommand(u"OpenProductsWebReport"_s));   // needs its screen's values
}
} // namespace
