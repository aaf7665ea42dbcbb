// The salary hub's reports of a month on the real local database, read back from their PDFs and
// the spreadsheet: detailed statements with and without days and advances, the summary, the
// totals list's groups by paying holding, the setting that hides the grower's details, the
// spreadsheet's captions, an empty month and a choice of workers too long to send.
#include "payrollfixture.h"

#include "staff_finance/payroll/salaryreports.h"
#include "staff_finance/payroll/workersseleryrfrm.h"
#include "staff_finance/payroll/workersseleryshortrfrm.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "support/pdftext.h"
#include "support/sheetread.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSet>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Prints the salary hub's reports for March 2025 and checks the text of the resulting PDF or the
// cells of the spreadsheet. SetUp adds three salary rows with different details behind them, and
// print() drives the hub through its dialogs, exports the preview and returns the pages. An empty
// list from print() means no preview was exported, which is what the empty month and the refused
// choice expect. The recorded procedure calls show which data a report read. The totals list is
// also built directly in one test, to control the order of its rows.
class SalaryReportsTest : public PayrollTest {
protected:
    // The totals agree with the parts of each row. Worker 2: 180 x 30 + 10 x 37.5 + 2 x 45 + 200 +
    // 50 = 6115; worker 10: 8 x 32 + 250 = 506; worker 5: 7 x 35 = 245. Change a price or an hour
    // here and the printed values expected below must follow.
    void SetUp() override
    {
        PayrollTest::SetUp();
        // Worker 2 worked two days and took an advance, worker 10 worked a day, worker 5 has only
        // his salary row.
        sql(u"INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo, RegularHours, "
            "RegularHoursForCalc, ExtraHours, ExtraHours2, PricePerRegularHour, PricePerExtraHours, PricePerExtraHours2, "
            "Bonuses, ExtraBonus, TotalPayment, InAdvancePayments, DaysOff, SicknessDays, OtherDays) VALUES "
            "(5, 2, 2025, 3, 1, 1, 180, 180, 10, 2, 30, 37.5, 45, 200, 50, 6115, 1000, 2, 0, 0), "
            "(5, 10, 2025, 3, 1, 1, 8, 8, 0, 0, 32, 40, 48, 250, 0, 506, 0, 0, 1, 0), "
            "(5, 5, 2025, 3, 1, 2, 7, 7, 0, 0, 35, 43.75, 52.5, 0, 0, 245, 0, 0, 0, 0)"_s);
        // Worked hours are fractions of a day here, while the salary rows above hold plain hours.
        // Worker 5 gets no row, so his statement has no days to print.
        sql(u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, "
            "s1, e1, TotRegular, TotExtra) VALUES "
            "(5, 2, 2025, 3, 2, '2025-03-02 00:00:00', 1, 1, '2025-03-02 06:00:00', '2025-03-02 15:00:00', 8 / 24.0, 1 / 24.0), "
            "(5, 2, 2025, 3, 3, '2025-03-03 00:00:00', 1, 1, '2025-03-03 06:00:00', '2025-03-03 14:00:00', 8 / 24.0, 0), "
            "(5, 10, 2025, 3, 4, '2025-03-04 00:00:00', 1, 1, '2025-03-04 07:00:00', '2025-03-04 15:00:00', 8 / 24.0, 0)"_s);
        // The same 1000 stands in worker 2's salary row as InAdvancePayments: this row feeds the
        // list of advances, that one the balance.
        sql(u"INSERT INTO WorkersPayments (UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney, Remarks) "
            "VALUES (5, 901, 2, 2025, 3, '2025-03-14 00:00:00', 1000, 'מקדמה לחג')"_s);
    }

    // The hub's report of its month as the user prints it: the dialog's workers, the preview's
    // pages read back.
    QStringList print(int year, int month, TSalaryReportType type, const QString& workers = {})
    {
        delete WorkersSeleryFrm;   // a hub of the month asked, with the reports it keeps
        TWorkersSeleryFrm& frm = hub(year, month);
        frm.cmbReportType()->setCurrentIndex(int(type));
        const QString path = m_folder.filePath(u"report.pdf"_s);
        QFile::remove(path);
        bool previewed = false;
        // Printing opens more than one dialog, and this handler answers each. A dialog that is not
        // the preview is taken for the choice of workers, which is filled in and accepted; the
        // preview is exported to a file instead of being shown.
        questions.dialogHandler = [&](QDialog& dialog) {
            if (!qobject_cast<QPrintPreviewDialog*>(&dialog)) {
                RangeFrm->WorkersCodes = workers;
                return int(mrOk);
            }
            // Two forms can stand behind the preview, and the one that exists tells which report
            // is printed. The first is preferred when both exist, so a form left from an earlier
            // print would be exported in place of the new one.
            TPageReport& report = WorkersSeleryRFrm ? WorkersSeleryRFrm->QR1 : WorkersSeleryShortRFrm->QR1;
            previewed = report.exportPdf(path);
            return int(QDialog::Accepted);
        };
        frm.BitBtn3()->click();
        // The handler holds references to this function's locals, so it must not outlive the call.
        questions.dialogHandler = nullptr;
        // Forms released with deleteLater are destroyed now, since the test has no running event
        // loop to do it before the next print.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return previewed ? pdfPages(path, {}) : QStringList();
    }
    // Returns the first page holding the marker, already compacted, so markers and expected values
    // are written without spaces. An empty string means that no page matched.
    static QString pageOf(const QStringList& pages, const QString& marker)
    {
        for (const QString& page : pages)
            if (compact(page).contains(marker))
                return compact(page);
        return {};
    }
    QTemporaryDir m_folder;
};

TEST_F(SalaryReportsTest, DetailedStatementPrintsTheDaysAndAdvancesAWorkerHasEachOnAPageOfItsOwn)
{
    const QStringList pages = print(2025, 3, TSalaryReportType::Detailed);
    // One page for each of the three salary rows, including worker 5, who has neither days nor
    // advances.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(paramValue(lastCall(u"SP24sB_WorkersFromWorkersSelerys;1"_s), u"@PWorkers"_s), QVariant(u""_s));
    // Each worker's days are read on the worker's row (at each layout of the report).
    QSet<int> sheets;
    for (const DbCallRecord& call : callsOf(u"SP22s_WorkersTimeSheet;1"_s))
        sheets.insert(paramValue(call, u"@PWorker"_s).toInt());
    EXPECT_EQ(sheets, (QSet<int>{2, 5, 10}));
    // The advances are read with a single call, unlike the days, which are read worker by worker.
    EXPECT_EQ(callsOf(u"SP23sA_workersPayments;1"_s).size(), 1);
    struct Case {
        const char* name;
        QString worker;
        bool days, advances;
        QStringList values;
    };
    // The three workers cover the combinations that change the layout. For worker 2 the balance is
    // also checked: 6,115 less the advance of 1,000 leaves 5,115.
    const Case cases[] = {
        {"days and advances", u"Name:AhmadAli"_s, true, true,
         {u"02/03/2025"_s, u"06:00"_s, u"15:00"_s, u"14/03/2025"_s, u"מקדמהלחג"_s, u"6,115"_s, u"5,115"_s}},
        {"days only", u"Name:MichalAvraham"_s, true, false, {u"04/03/2025"_s, u"Totaldays"_s}},
        {"neither", u"Name:MosheCohen"_s, false, false, {u"245"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = pageOf(pages, c.worker);
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(page.contains(u"Monthlyworkertimesheet"_s));
        EXPECT_TRUE(page.contains(u"3/2025"_s));
        EXPECT_EQ(page.contains(u"Pays..."_s), c.days);
        EXPECT_EQ(page.contains(u"RegularHoursforpayment"_s), true);   // the worker's totals, always
        EXPECT_EQ(page.contains(u"Sum"_s), c.advances);
        // The advances' total closes a worker's hours: the days' total is left out then.
        EXPECT_EQ(page.contains(u"Totaldays"_s), c.days && !c.advances);
        EXPECT_TRUE(page.contains(u"Lefttopay"_s));
        EXPECT_TRUE(page.contains(u"טברניל"_s) && page.contains(u"הוורן"_s));
        for (const QString& v : c.values)
            EXPECT_TRUE(page.contains(v)) << qPrintable(v);
    }

    // The summary: the chosen workers one after another, without days or advances.
    m_calls.clear();
    // The calls recorded by the detailed print were cleared first, otherwise the checks below for
    // unread days and advances would find them.
    const QStringList summary = print(2025, 3, TSalaryReportType::Summary, u"2,5"_s);
    ASSERT_EQ(summary.size(), 1);
    const QString page = compact(summary[0]);
    EXPECT_TRUE(page.contains(u"Name:AhmadAli"_s));
    EXPECT_TRUE(page.contains(u"Name:MosheCohen"_s));
    EXPECT_FALSE(page.contains(u"Name:MichalAvraham"_s));
    EXPECT_FALSE(page.contains(u"Pays..."_s));
    EXPECT_FALSE(page.contains(u"Sum"_s));
    EXPECT_TRUE(callsOf(u"SP22s_WorkersTimeSheet;1"_s).isEmpty());
    EXPECT_TRUE(callsOf(u"SP23sA_workersPayments;1"_s).isEmpty());
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(SalaryReportsTest, TotalsListStartsAGroupWheneverThePayingHoldingChanges)
{
    // The rows from SetUp would add to the sums, so the month starts empty.
    sql(u"DELETE FROM WorkersSelerys WHERE UserCode = 5"_s);
    sql(u"INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo, RegularHours, "
        "TotalPayment, InAdvancePayments) VALUES (5, 2, 2025, 3, 1, 1, 10, 110, 0), (5, 3, 2025, 3, 1, 1, 20, 220, 0), "
        "(5, 5, 2025, 3, 1, 2, 40, 440, 0), (5, 8, 2025, 3, 1, 1, 80, 880, 100)"_s);
    // Built directly instead of through the hub, because the test has to reorder the rows between
    // opening the month and exporting it.
    TWorkersSeleryShortRFrm* report = new TWorkersSeleryShortRFrm(EnsureRangeFrm());
    ASSERT_TRUE(report->OpenMonth(*data().Conn1, 5, {2025, 3}));
    // Another server may give the rows in any order: here paying holdings 1, 1, 2, 1.
    report->Qry1.setSort(u"WorkerCode"_s);
    const QString path = m_folder.filePath(u"totals.pdf"_s);
    ASSERT_TRUE(report->QR1.exportPdf(path));
    delete report;
    const QStringList pages = pdfPages(path, {});
    ASSERT_EQ(pages.size(), 1);
    const QString text = compact(pages[0]);
    // Three headings and three group totals for only two holdings: 1, then 2, then 1 again.
    // Grouping by distinct holding would give two.
    EXPECT_EQ(text.count(u"משקמשלם"_s), 3);
    EXPECT_EQ(text.count(u"סה\"כלמשק"_s), 3);
    EXPECT_EQ(text.count(u"סה\"כלדו\"ח"_s), 1);
    EXPECT_TRUE(text.contains(u"סיכוםשעותעבודהלחודש"_s));
    EXPECT_TRUE(text.contains(u"3/2025"_s));
    // The first group's sum, and the report's: hours, totals and the balance.
    for (const QString& sum : {u"330"_s, u"1,650"_s, u"1,550"_s, u"150"_s, u"780"_s})
        EXPECT_TRUE(text.contains(sum)) << qPrintable(sum);
}

TEST_F(SalaryReportsTest, SettingHidesTheGrowersNameAddressAndVatNumberOnBothForms)
{
    // The grower needs an address and a VAT number to print, or their absence would say nothing
    // about the setting.
    sql(u"UPDATE Users SET VatNo = '514433221', Address = 'מושב גדעונה' WHERE UserCode = 5"_s);
    // The shown case runs first and proves that these texts can be found on the page, which gives
    // meaning to their absence under "1".
    for (const QString& setting : {u"0"_s, u"1"_s}) {
        RegWriteString(RegRoot::CurrentUser, userKey(5), u"DoNotPrintUserDetailsInWorkerSalaryR"_s, setting);
        // One type for each of the two report forms, as both have to obey the setting.
        for (const TSalaryReportType type : {TSalaryReportType::Detailed, TSalaryReportType::TotalsOnly}) {
            SCOPED_TRACE(qPrintable(setting + u" type "_s + QString::number(int(type))));
            const QStringList pages = print(2025, 3, type);
            ASSERT_FALSE(pages.isEmpty());
            const QString page = compact(pages[0]);
            const bool shown = setting != u"1"_s;
            EXPECT_EQ(page.contains(u"משקגדעון"_s), shown);
            EXPECT_EQ(page.contains(u"מושבגדעונה"_s), shown);
            EXPECT_EQ(page.contains(u"514433221"_s), shown);
            EXPECT_EQ(page.contains(u"עוסקמורשה"_s), shown);
            // The page number stays in both cases, so a page without the details is still a
            // printed page.
            EXPECT_TRUE(page.contains(u"דףמספר"_s));
        }
    }
}

TEST_F(SalaryReportsTest, SpreadsheetHoldsTheTwentyOneCaptionsOverTheRowsAndAnEmptyMonthWritesNothing)
{
    QTemporaryDir home;
    // Qt finds the documents folder on Linux through user-dirs.dirs in XDG_CONFIG_HOME. Pointing
    // both at a temporary folder keeps the export out of the real documents of whoever runs the
    // test.
    const QString documents = home.path() + u"/Documents"_s;
    QDir().mkpath(documents);
    QFile dirs(home.path() + u"/user-dirs.dirs"_s);
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    // Closed before the path is asked for, so that the line is on disk when Qt reads it.
    dirs.close();
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // Runs on each way out, including a failed ASSERT. A null value means the variable was not set
    // before, and then it is removed again instead of being left empty.
    auto restore = qScopeGuard([&] {
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
    });
    const QString file = documents + u"/Work.xlsx"_s;
    // Checked before anything is exported: if the redirection did not work, the test stops here
    // without writing to another folder.
    ASSERT_EQ(SalaryExportFileName(), file);

    RecordingOpener opener;
    // An empty month: the message, no file, no preview.
    for (const TSalaryReportType type : {TSalaryReportType::TotalsToSheet, TSalaryReportType::TotalsOnly,
                                         TSalaryReportType::Detailed}) {
        SCOPED_TRACE(int(type));
        // Cleared for each type, so that the count of one below belongs to this print alone.
        questions.asked.clear();
        EXPECT_TRUE(print(2025, 4, type).isEmpty());
        ASSERT_EQ(questions.asked.size(), 1);
        EXPECT_EQ(questions.asked[0].text, u"אין נתונים לדו\"ח במאפיינים שנבחרו"_s);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(opener.opened.isEmpty());
    }

    // The result is ignored because the spreadsheet has no preview to read back; the file and the
    // recorded opening are checked instead.
    print(2025, 3, TSalaryReportType::TotalsToSheet);
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(file));
    const QMap<QString, SheetCell> cells = readSheetCells(file);
    const QStringList captions = {
        u"משק אב"_s, u"משק משלם"_s, u"שם עובד"_s, u"שם אנגלי"_s, u"מס דרכון"_s, u"שעות ביום עבודה"_s,
        u"שעות רגילות"_s, u"שעות רגילות לתשלום"_s, u"שעות נוספות"_s, u"שעות נוספות ב"_s, u"מחיר שעה רגילה"_s,
        u"מחיר שעה נוספת "_s, u"מחיר שעה נוספת ב"_s, u"סה\"כ לתשלום"_s, u"בונוס"_s, u"בונוס נוסף"_s, u"מקדמות"_s,
        u"הערות"_s, u"ימי חופש"_s, u"ימי מחלה"_s, u"ימי חופש אחרים"_s};
    // The column letter is counted from A, which works up to Z; the 21 captions end at U, and V1
    // must be empty.
    for (int i = 0; i < captions.size(); ++i) {
        const QString ref = QChar(u'A' + i) + u"1"_s;
        EXPECT_EQ(cells.value(ref).value, captions[i]) << qPrintable(ref);
    }
    EXPECT_FALSE(cells.contains(u"V1"_s));
    // The rows by paying holding: worker 5's row paid by holding 2 is the last.
    EXPECT_EQ(cells.value(u"C4"_s).value, u"משה כהן"_s);
    // Row 1 holds the captions and rows 2 to 4 the three workers, so A5 must not exist. Sorting by
    // worker alone would put worker 5 in row 3.
    EXPECT_EQ(cells.value(u"B4"_s).value, u"2"_s);
    // The total to pay must be stored as a number, not as text, so that the sheet can add it up.
    EXPECT_TRUE(cells.value(u"N2"_s).number);
    EXPECT_FALSE(cells.contains(u"A5"_s));
}

TEST_F(SalaryReportsTest, ChoiceOfWorkersLongerThanTheParameterIsRefusedNotCut)
{
    QStringList codes;
    // Each code takes four characters and a comma, so 200 codes give 999 characters and the loop
    // goes on to 201, which give 1004: just past the limit.
    for (int code = 1000; codes.join(u',').size() <= 1000; ++code)
        codes << QString::number(code);
    EXPECT_TRUE(print(2025, 3, TSalaryReportType::Detailed, codes.join(u',')).isEmpty());
    ASSERT_EQ(questions.errors.size(), 1);
    // The message names the limit, and the salary procedure is not called at all. A list cut at
    // 1000 characters would have printed a statement with workers missing.
    EXPECT_TRUE(questions.errors[0].contains(u"1000"_s)) << qPrintable(questions.errors[0]);
    EXPECT_TRUE(callsOf(u"SP24sB_WorkersFromWorkersSelerys;1"_s).isEmpty());
}
