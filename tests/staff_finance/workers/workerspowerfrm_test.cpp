// The output screen driven as the grower drives it: a cut chosen in the criteria dialog and what
// it sends, the total of crates, the dialog's cut list kept or filled again, the chart of crates
// per worker and its print, the late link and the refresh before any cut.
#include "workerspowerfixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/utils/dateparts.h"
#include "support/pdftext.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Recorded calls are looked up and compared by the whole procedure name, so the ";1" belongs to
// it, just as in the fixture's own cut().
const QString kSelect = u"SP_WorkersPower_Select;1"_s;
const QString kLateLink = u"SP_WorkersPower_UpdateWorkerCode_Later;1"_s;
} // namespace

// The tests script the criteria dialog first and then click the screen's real buttons. What was
// sent is read from the recorded calls, and what came back from the labels, the rows and the
// chart.
class WorkersPowerFrmTest : public WorkersPowerTest {
protected:
    // The test does not own the screen it gets here: the fixture's TearDown deletes
    // WorkersPowerFrm and RangeFrm, so a test must not delete them itself.
    TWorkersPowerFrm& open()
    {
        auto* screen = qobject_cast<TWorkersPowerFrm*>(ScreenRegistry::instance().single(u"TWorkersPowerFrm"_s, *data().Conn1));
        EXPECT_NE(screen, nullptr);
        screen->show();
        return *screen;
    }
    // The criteria dialog answers OK with the cut (1 to 6), the dates and the workers.
    void answerCut(int type, QDate from, QDate to, const QString& workers = {})
    {
        // The handler runs later, while the dialog is up, when answerCut has already returned;
        // that is why the arguments are captured by copy. It notes the list and the chosen row
        // before touching them, so shownCuts and shownIndex hold what the screen itself had put
        // there.
        questions.dialogHandler = [=, this](QDialog&) {
            shownCuts = itemsOf(*RangeFrm->CMBOpType());
            shownIndex = RangeFrm->CMBOpType()->currentIndex();
            // Cuts count from 1 and the list's rows from 0: cut 3 is row 2.
            RangeFrm->CMBOpType()->setCurrentIndex(type - 1);
            RangeFrm->FromDate()->setDate(from);
            RangeFrm->ToDate()->setDate(to);
            RangeFrm->WorkersCodes = workers;
            return int(mrOk);
        };
    }
    // The answer has to be in place before the click, because the dialog opens inside it. When
    // this returns the cut has been sent, and tests look at the calls and labels straight away.
    void chooseCut(TWorkersPowerFrm& frm, int type, QDate from, QDate to, const QString& workers = {})
    {
        answerCut(type, from, to, workers);
        frm.JvXPButton2()->click();
    }
    static QStringList itemsOf(const QComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }
    // Gives the name on the first row of the card and leaves the dataset standing there. "(none)"
    // means that the card has no row at all, which an empty name would not tell.
    static QString nameOfRows(TTvADODataSet& rows, const QString& card)
    {
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldByName(u"WorkerCardNo"_s).asString() == card)
                return rows.FieldByName(u"Name"_s).asString();
        return u"(none)"_s;
    }
    TTvADODataSet& rowsOf(TWorkersPowerFrm& frm) { return *frm.DS1(); }

    ScriptedQuestions questions;
    QStringList shownCuts;
    // -1 until a dialog has been answered through answerCut, so it cannot be mistaken for the
    // first row.
    int shownIndex = -1;
};

TEST_F(WorkersPowerFrmTest, ACutSendsItsTypeWorkersAndDatesAndNothingIsReadBefore)
{
    TWorkersPowerFrm& frm = open();
    EXPECT_TRUE(callsOf(kSelect).isEmpty());
    EXPECT_FALSE(rowsOf(frm).Active());
    EXPECT_EQ(frm.PagesTab()->currentIndex(), 0);
    EXPECT_EQ(frm.PagesTab()->tabText(0), u"נתונים"_s);
    EXPECT_EQ(frm.PagesTab()->tabText(1), u"גרף"_s);

    chooseCut(frm, 3, march(1), march(31), u"4,9"_s);
    ASSERT_EQ(callsOf(kSelect).size(), 1);
    const DbCallRecord call = lastCall(kSelect);
    // Lists are compared in order, so this pins the order of the parameters as well as their
    // names.
    EXPECT_EQ(paramNames(call), (QStringList{u"@PUser"_s, u"@PQryType"_s, u"@PFromDate"_s, u"@PToDate"_s, u"@PWorkers"_s}));
    EXPECT_EQ(paramValue(call, u"@PUser"_s).toInt(), kUser);
    EXPECT_EQ(paramValue(call, u"@PQryType"_s).toInt(), 3);
    EXPECT_EQ(paramValue(call, u"@PFromDate"_s).toDateTime(), QDateTime(march(1), QTime(0, 0)));
    EXPECT_EQ(paramValue(call, u"@PToDate"_s).toDateTime(), QDateTime(march(31), QTime(0, 0)));
    EXPECT_EQ(paramValue(call, u"@PWorkers"_s).toString(), u"4,9"_s);
    EXPECT_EQ(frm.lblDesc()->text(), u"מתאריך 01/03/2025 עד תאריך 31/03/2025 סיכום לפי עובד - הכל"_s);

    // A cancelled dialog changes nothing.
    questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    frm.JvXPButton2()->click();
    // Still the one call from before: after a cancel the screen neither reads again nor rewrites
    // its description.
    EXPECT_EQ(callsOf(kSelect).size(), 1);
    EXPECT_EQ(frm.lblDesc()->text(), u"מתאריך 01/03/2025 עד תאריך 31/03/2025 סיכום לפי עובד - הכל"_s);
}

TEST_F(WorkersPowerFrmTest, TotalIsTheSumOfTheCratesOfTheCut)
{
    add({u"105"_s, 5, march(10), u"08:00:00"_s, 5});
    add({u"105"_s, 5, march(10), u"09:00:00"_s, 7});
    TWorkersPowerFrm& frm = open();
    EXPECT_EQ(frm.Label1()->text(), QString());
    chooseCut(frm, 1, march(1), march(31));
    EXPECT_EQ(frm.Label1()->text(), u"סה\"כ ארגזים 12"_s);
    // Cut 1 lists single readings, so two readings of one worker on one day stay two rows, while
    // the label adds them up: 5 + 7 = 12.
    EXPECT_EQ(rowsOf(frm).RecordCount(), 2);
    // April has no readings. An empty cut writes a total of 0, unlike the blank label before any
    // cut was read.
    chooseCut(frm, 1, QDate(2025, 4, 1), QDate(2025, 4, 30));
    EXPECT_EQ(frm.Label1()->text(), u"סה\"כ ארגזים 0"_s);
    EXPECT_TRUE(rowsOf(frm).IsEmpty());
}

TEST_F(WorkersPowerFrmTest, DialogsCutListIsFilledAgainUnlessThisScreenFilledItLast)
{
    TWorkersPowerFrm& frm = open();
    const QStringList six = TWorkersPowerFrm::cutTexts();
    ASSERT_EQ(six.size(), 6);
    EXPECT_EQ(six.first(), u"מפורט - הכל"_s);
    EXPECT_EQ(six.last(), u"סיכום לפי עובד - רק עובדים"_s);
    const struct {
        const char* name;
        bool anotherScreenFirst;
        int shownIndex;
    } steps[] = {
        {"first use: the six cuts, the first chosen", false, 0},
        {"this screen's own use: the last cut stays", false, 4},
        {"after another screen: filled again", true, 0},
    };
    // The steps build on each other and must run in this order. The first leaves cut 5 chosen,
    // which the second finds as row 4; the third puts a foreign list in between and expects row 0
    // again.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.anotherScreenFirst) {
            // Stands in for another screen that used the shared dialog: its own two rows, the
            // second one chosen, and its name in LastCaller. If the screen kept this list,
            // shownCuts would hold two texts instead of six.
            RangeFrm->CMBOpType()->clear();
            RangeFrm->CMBOpType()->addItems({u"א"_s, u"ב"_s});
            RangeFrm->CMBOpType()->setCurrentIndex(1);
            RangeFrm->LastCaller = u"OtherFrm"_s;
        }
        chooseCut(frm, 5, march(1), march(31));
        EXPECT_EQ(shownCuts, six);
        EXPECT_EQ(shownIndex, step.shownIndex);
        EXPECT_EQ(RangeFrm->LastCaller, u"WorkersPowerFrm"_s);
        EXPECT_EQ(paramValue(lastCall(kSelect), u"@PQryType"_s).toInt(), 5);
    }
}

TEST_F(WorkersPowerFrmTest, ChartShowsCratesPerWorkerByNameUnderTheCutsTitle)
{
    // Cut 1 reads these as four rows, but the chart adds them up per worker: 5 + 7 = 12 for worker
    // 5, 3 for worker 2 and 4 for the card without a worker.
    add({u"105"_s, 5, march(10), u"08:00:00"_s, 5});
    add({u"105"_s, 5, march(11), u"08:00:00"_s, 7});
    add({u"102"_s, 2, march(10), u"09:00:00"_s, 3});
    add({u"777"_s, 0, march(10), u"10:00:00"_s, 4});
    // As the Hebrew program runs: right to left.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The direction belongs to the whole application. The guard puts it back even when an ASSERT
    // leaves the test early, so later tests do not run right to left.
    auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    TWorkersPowerFrm& frm = open();
    chooseCut(frm, 1, march(1), march(31));
    frm.PagesTab()->setCurrentIndex(1);

    // Held by reference through both cuts, so the second half also checks that the same chart is
    // brought up to date.
    QChart& chart = *frm.cxGrid1()->chart();
    EXPECT_EQ(chart.title(), u"תפוקת עובדים "_s + frm.lblDesc()->text());
    ASSERT_EQ(chart.series().size(), 1);
    auto* series = qobject_cast<QBarSeries*>(chart.series().first());
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 1);
    QBarSet& crates = *series->barSets().first();
    EXPECT_EQ(crates.label(), u"מספר ארגזים"_s);
    EXPECT_EQ(crates.color(), QColor(0, 255, 0));
    EXPECT_TRUE(series->isLabelsVisible());
    // value(0) gives null when there is no such axis, so the ASSERT below reports it instead of an
    // index out of range.
    auto* workers = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
    ASSERT_NE(workers, nullptr);
    EXPECT_EQ(workers->titleText(), u"עובדים"_s);
    // Names ascending from the right, where a Hebrew reader starts; the card that no worker holds
    // under its number.
    EXPECT_EQ(workers->categories(), (QStringList{u"משה כהן"_s, u"מס' כרטיס 777"_s, u"אחמד עלי"_s}));
    // Bars stand in the order of the categories above: 12 for worker 5, 4 for card 777, 3 for
    // worker 2.
    EXPECT_EQ((QList<double>{crates.at(0), crates.at(1), crates.at(2)}), (QList<double>{12, 4, 3}));
    ASSERT_EQ(chart.axes(Qt::Vertical).size(), 1);
    EXPECT_EQ(chart.axes(Qt::Vertical).first()->alignment(), Qt::AlignRight);

    // Another cut chosen on the chart's tab: the chart and its title follow.
    chooseCut(frm, 6, march(11), march(31));
    EXPECT_EQ(chart.title(), u"תפוקת עובדים "_s + frm.lblDesc()->text());
    // Fetched again, since the axis found before may have been replaced when the chart was filled
    // for the new cut.
    workers = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
    ASSERT_NE(workers, nullptr);
    EXPECT_EQ(workers->categories(), QStringList{u"משה כהן"_s});
}

TEST_F(WorkersPowerFrmTest, OnlyTheChartPrintsToAPreviewOfLetterPaper)
{
    add({u"105"_s, 5, march(10), u"08:00:00"_s, 5});
    TWorkersPowerFrm& frm = open();
    chooseCut(frm, 2, march(1), march(31));

    int dialogs = 0;
    // On the data tab no dialog may open. The counter would catch a preview, while the message to
    // the user is recorded apart, in questions.asked.
    questions.dialogHandler = [&](QDialog&) { ++dialogs; return int(QDialog::Rejected); };
    frm.PrintBtn()->click();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked.first().text, u"אפשרות זו זמינה להדפסת גרף בלבד"_s);

    frm.PagesTab()->setCurrentIndex(1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"chart.pdf"_s);
    QPageSize paper;
    questions.dialogHandler = [&](QDialog& dialog) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
        EXPECT_NE(preview, nullptr);
        // An ASSERT cannot be used here, because it returns without a value and this handler must
        // return a number; hence the EXPECT and a return of its own.
        if (!preview)
            return int(QDialog::Rejected);
        QPrinter& printer = *preview->printer();
        // The preview's printer is turned to a PDF file first, and then paintRequested is emitted
        // by hand, the signal with which a preview asks for its pages. What the screen draws can
        // then be read back as text.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        Q_EMIT preview->paintRequested(&printer);
        // Read while the dialog still exists and kept outside the handler, since the printer
        // belongs to the preview.
        paper = printer.pageLayout().pageSize();
        return int(QDialog::Accepted);
    };
    frm.PrintBtn()->click();
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(paper.isEquivalentTo(QPageSize(QPageSize::Letter)));
    // The parts looked for are written without blanks, to match the compacted page text.
    const QString page = compact(pdfPages(pdf).value(0));
    for (const QString& part : {u"תפוקתעובדים"_s, u"01/03/2025"_s, u"31/03/2025"_s, u"סיכוםלפייום/עובד-הכל"_s, u"משהכהן"_s})
        EXPECT_TRUE(page.contains(part)) << qPrintable(part) << "\n" << qPrintable(page);
}

TEST_F(WorkersPowerFrmTest, LateLinkRunsTheUpdateThenTheSameCutShowsTheCardsWorker)
{
    // The demo's card 109 reached worker 9 after its readings came in.
    const QDate today = QDate::currentDate();
    TWorkersPowerFrm& frm = open();
    chooseCut(frm, 4, today.addDays(-27), today);
    EXPECT_EQ(nameOfRows(rowsOf(frm), u"109"_s), u"(none)"_s);   // only readings bound to a worker
    // Copied before the list of calls is cleared, to be compared with the reading that follows the
    // late link.
    const DbCallRecord chosen = lastCall(kSelect);

    m_calls.clear();
    frm.JvXPButton1()->click();
    // Exactly two calls in this order: the link must be written before the rows are read, or the
    // card would still come without its worker.
    ASSERT_EQ(m_calls.size(), 2);
    EXPECT_EQ(m_calls[0].procedure, kLateLink);
    EXPECT_EQ(paramValue(m_calls[0], u"@PUser"_s).toInt(), kUser);
    EXPECT_EQ(m_calls[1].procedure, kSelect);
    for (const DbParam& p : chosen.params)
        EXPECT_EQ(paramValue(m_calls[1], p.name), p.value) << qPrintable(p.name);
    EXPECT_EQ(nameOfRows(rowsOf(frm), u"109"_s), u"אנונג"_s);
}

TEST_F(WorkersPowerFrmTest, BeforeAnyCutRefreshAndLateLinkReadTheMonthOfEveryWorker)
{
    TWorkersPowerFrm& frm = open();
    const QDate today = QDate::currentDate();
    const auto expectMonth = [&](const DbCallRecord& call) {
        EXPECT_EQ(paramValue(call, u"@PQryType"_s).toInt(), 1);
        EXPECT_EQ(paramValue(call, u"@PFromDate"_s).toDateTime(), QDateTime(FirstDayOfMonth(today), QTime(0, 0)));
        EXPECT_EQ(paramValue(call, u"@PToDate"_s).toDateTime(), QDateTime(LastDayOfMonth(today), QTime(0, 0)));
        EXPECT_EQ(paramValue(call, u"@PWorkers"_s).toString(), QString());
    };
    // Found by its object name among the screen's children, because the screen is given no
    // accessor for it here.
    auto* retry = frm.findChild<QToolButton*>(u"btnRetry"_s);
    retry->click();
    ASSERT_EQ(callsOf(kSelect).size(), 1);   // the base's refresh is the one reading
    expectMonth(lastCall(kSelect));
    EXPECT_TRUE(frm.lblDesc()->text().endsWith(u"מפורט - הכל"_s));
    EXPECT_TRUE(frm.Label1()->text().startsWith(u"סה\"כ ארגזים "_s));
    frm.JvXPButton1()->click();
    expectMonth(lastCall(kSelect));

    // Once a cut is chosen, the refresh reads that one.
    chooseCut(frm, 5, march(1), march(31), u"5"_s);
    const DbCallRecord chosen = lastCall(kSelect);
    retry->click();
    // The refresh and the late link before any cut, the chosen cut, and this refresh: four
    // readings.
    ASSERT_EQ(callsOf(kSelect).size(), 4);
    for (const DbParam& p : chosen.params)
        EXPECT_EQ(paramValue(lastCall(kSelect), p.name), p.value) << qPrintable(p.name);
}

TEST_F(WorkersPowerFrmTest, ScreenIsRegisteredAndItsListIsOnlyRead)
{
    EXPECT_TRUE(ScreenRegistry::instance().has(u"TWorkersPowerFrm"_s));
    add({u"105"_s, 5, march(10), u"08:00:00"_s, 5});
    TWorkersPowerFrm& frm = open();
    EXPECT_EQ(frm.windowTitle(), u"תפוקת עובדים"_s);
    chooseCut(frm, 1, march(1), march(31));
    // Flags are asked of the first row, so the list needs the one reading added above. Being
    // alone, it also holds the whole share, 5 of 5, shown as 100.00.
    for (int column = 0; column < frm.gridModel()->columnCount(); ++column)
        EXPECT_FALSE(frm.gridModel()->flags(frm.gridModel()->index(0, column)) & Qt::ItemIsEditable) << column;
    EXPECT_EQ(frm.gridModel()->index(0, frm.gridModel()->columnOf(u"APercent"_s)).data().toString(), u"100.00"_s);
}

TEST_F(WorkersPowerFrmTest, ASelectThatFailsIsShownAndEmptiesTheTotalAndTheChart)
{
    add({u"105"_s, 5, march(10), u"08:00:00"_s, 5});
    TWorkersPowerFrm& frm = open();
    chooseCut(frm, 1, march(1), march(31));
    frm.PagesTab()->setCurrentIndex(1);
    ASSERT_EQ(frm.Label1()->text(), u"סה\"כ ארגזים 5"_s);
    // Dropped only after a good reading, so that the total and the chart hold something the failed
    // one has to clear.
    sql(u"DROP TABLE WorkersPower"_s);

    chooseCut(frm, 3, march(1), march(31));
    ASSERT_EQ(questions.errors.size(), 1);
    EXPECT_TRUE(questions.errors.first().contains(u"WorkersPower"_s)) << qPrintable(questions.errors.first());
    EXPECT_FALSE(rowsOf(frm).Active());
    // Blank, not a total of 0: a failed reading must not look like a cut without crates.
    EXPECT_EQ(frm.Label1()->text(), QString());
    auto* series = qobject_cast<QBarSeries*>(frm.cxGrid1()->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    // The series and its bar set stay on the chart; it is their values that go.
    EXPECT_EQ(series->barSets().first()->count(), 0);
}
