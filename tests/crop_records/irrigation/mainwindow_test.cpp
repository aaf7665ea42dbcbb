// The irrigation screens reached as a grower reaches them: the real main window on the local
// database, connected; the diary and plan commands, each opening a new window of its status; the
// daily diary's hidden command; and the daily water consumption chart through its criteria.
#include "../mainwindowfixture.h"

#include "crop_records/irrigation/diarywaterdailyfrm.h"
#include "crop_records/irrigation/diarywaterfrm.h"
#include "crop_records/irrigation/waterplanr1frm.h"
#include "framework/texts/langstrings.h"
#include "shell/commands/commands.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

// Runs irrigation commands on a live main window and checks what they leave behind: windows on
// screen, calls sent to the database, points of the chart. A command is found by its component
// name, or run through the command table when hidden, and the outcome is read from the global form
// pointers. The chart tests install a dialog handler before triggering; it fills in the criteria
// and copies the preview's contents into a ChartRun. Form deletions are posted, so they are
// flushed before a test checks that a form is gone.
class IrrigationFromTheMainWindow : public MainWindowTest {};

TEST_F(IrrigationFromTheMainWindow, EachCommandOpensANewWindowOfItsStatusAndADisconnectClosesThem)
{
    // Counts visible windows only, so a diary that is closed but not yet destroyed no longer shows
    // up.
    const auto shown = [] {
        QList<TDiaryWaterFrm*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* diary = qobject_cast<TDiaryWaterFrm*>(w); diary && diary->isVisible())
                windows << diary;
        return windows;
    };
    // The pointers turn null when the disconnect destroys a window, so the guard deletes just the
    // survivors, for instance after an assertion has ended the test early.
    QList<QPointer<TDiaryWaterFrm>> opened;
    auto cleanUp = qScopeGuard([&] {
        for (QPointer<TDiaryWaterFrm>& w : opened)
            delete w.data();
    });
    // Status 2 comes twice so that the last pass starts with two windows open, one of them already
    // of that status; three less those two must leave one new window.
    const std::pair<const char16_t*, int> commands[] = {{u"N13", 1}, {u"MnuDiaryWater", 2}, {u"MnuDiaryWater", 2}};
    for (const auto& [item, status] : commands) {
        SCOPED_TRACE(QString::fromUtf16(item).toStdString());
        QAction* command = frm().component(QString::fromUtf16(item));
        ASSERT_TRUE(command->isEnabled()) << qPrintable(command->toolTip());
        const QList<TDiaryWaterFrm*> before = shown();
        command->trigger();
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        QList<TDiaryWaterFrm*> made = shown();
        for (TDiaryWaterFrm* old : before)
            made.removeAll(old);
        ASSERT_EQ(made.size(), 1);   // a new window, also for a status already open
        opened << made[0];
        EXPECT_EQ(made[0]->Status, status);
        EXPECT_EQ(made[0]->windowTitle(), LangText(status == 1 ? 137 : 160));
        // The demo's first plot: its plan, or its diary with the plan beneath.
        EXPECT_EQ(made[0]->Qry1().RecordCount(), status == 1 ? 3 : 2);
    }

    connectButton()->click();
    EXPECT_FALSE(Data->Conn1->Connected());
    QApplication::processEvents();
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(IrrigationFromTheMainWindow, TheDailyDiaryStaysOutOfTheMenusAndItsCommandOpensTheOneDailyWindow)
{
    EXPECT_FALSE(frm().component(u"N147"_s)->isVisible());
    frm().commandTable().execute(u"DiaryWaterDailyActExecute"_s);
    QPointer<TDiaryWaterDailyFrm> daily = DiaryWaterDailyFrm;
    ASSERT_TRUE(daily);
    EXPECT_TRUE(daily->isVisible());
    EXPECT_EQ(daily->day(), QDate::currentDate());
    frm().commandTable().execute(u"DiaryWaterDailyActExecute"_s);
    EXPECT_EQ(DiaryWaterDailyFrm, daily.data());
    daily->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out; both pointers
    // are checked after this flush.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(daily);
    EXPECT_EQ(DiaryWaterDailyFrm, nullptr);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

namespace {
// The grower's chart as the command makes it: the plots and season chosen in the criteria
// dialog, and what the preview showed.
struct ChartRun {
    int season = 2026;
    QString plots;             // codes; empty for every plot
    QString plotNumbers;
    // The handler fills in this and the two below when the preview opens, so they keep their
    // defaults when the chart stops before that.
    bool previewed = false;
    QList<QPointF> points;
    QString header;
};

// One handler answers both dialogs: a print preview is recorded and dismissed, and anything else
// is taken for the criteria dialog. It holds the run by reference, so the run must outlive every
// dialog it answers.
std::function<int(QDialog&)> answerChart(ChartRun& run)
{
    return [&run](QDialog& dialog) {
        if (qobject_cast<QPrintPreviewDialog*>(&dialog)) {
            run.previewed = true;
            run.points = WaterPlanR1Frm->chartPoints();
            run.header = WaterPlanR1Frm->property("RangeHeader").toString();
            return 0;
        }
        QComboBox* seasons = RangeFrm->cmbYear();
        const int index = seasons->findData(run.season);
        seasons->setCurrentIndex(index);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted
        // here to let the dialog react to the season.
        Q_EMIT seasons->activated(index);
        RangeFrm->FieldsCodes = run.plots;
        RangeFrm->edtFields()->setText(run.plotNumbers);
        return int(mrOk);
    };
}
} // namespace

class WaterChartFromTheMainWindow : public IrrigationFromTheMainWindow {
protected:
    void SetUp() override
    {
        IrrigationFromTheMainWindow::SetUp();
        Data->Conn1->addObserver([this](const DbCallRecord& call) { m_calls << call; });
    }
    void TearDown() override
    {
        delete WaterPlanR1Frm;
        IrrigationFromTheMainWindow::TearDown();
    }
    static void sql(const QString& text)
    {
        // A connection of its own keeps these statements out of m_calls, since the observer
        // listens on Data->Conn1.
        TTvADOConnection c;
        c.ConnectionString = kLocal;
        QList<DbParam> none;
        c.execute({cmdText, text, 30}, none, nullptr);
    }
    void runChart(ChartRun& run)
    {
        m_calls.clear();
        m_questions.dialogHandler = answerChart(run);
        QAction* command = frm().component(u"WaterPlanRptAct1"_s);
        ASSERT_TRUE(command->isEnabled()) << qPrintable(command->toolTip());
        command->trigger();
        // Destroys the report form now, so that a test can check its pointer and the next run
        // starts without it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList procedures() const
    {
        QStringList names;
        for (const DbCallRecord& call : m_calls)
            if (call.procedure.startsWith(u"SPR3"_s))
                names << call.procedure;
        return names;
    }
    QList<DbCallRecord> m_calls;
};

TEST_F(WaterChartFromTheMainWindow, TheChosenPlotsOfTheDialogsSeasonAreStagedFirstThenTheirDaysArePreviewed)
{
    // Plot 1 of the demo's season before, watered on three days of May.
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams, Active) VALUES (5, 2025, '1', 2, 1)"_s);
    // The select supplies the plot's code, which the test does not know. Water of 3 on 2 dunams
    // gives the 6 a day expected below, on 1, 2 and 3 May.
    sql(u"INSERT INTO DiaryWater (UserCode, UserSerial, AYear, FieldCode, StatusCode, FieldStageCode, FromDate, ToDate, "
        "WaterPerDunamPerDay) SELECT 5, 900, 2025, Code, 2, 3, '2025-05-01 00:00:00', '2025-05-03 00:00:00', 3 "
        "FROM Fields WHERE UserCode = 5 AND AYear = 2025"_s);
    ChartRun run;
    run.season = 2025;
    runChart(run);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(procedures(), (QStringList{u"SPR3_WaterPlan;1"_s, u"SPR3_WaterPlanRpt;1"_s}));
    QVariantMap staged;
    for (const DbCallRecord& call : m_calls)
        if (call.procedure == u"SPR3_WaterPlan;1"_s)
            for (const DbParam& p : call.params)
                staged.insert(p.name, p.value);
    EXPECT_EQ(staged.value(u"@PYear"_s).toInt(), 2025);
    EXPECT_EQ(staged.value(u"@PWhere"_s).toString(), QString());
    ASSERT_TRUE(run.previewed);
    ASSERT_EQ(run.points.size(), 3);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(run.points[d].x(), double(QDate(2025, 5, d + 1).startOfDay().toMSecsSinceEpoch()));
        EXPECT_DOUBLE_EQ(run.points[d].y(), 6);
    }
    EXPECT_EQ(run.header, LoadLangString(10536) + u" עונת 2025"_s);
    // Closing the preview freed the report; the next command makes it anew.
    EXPECT_EQ(WaterPlanR1Frm, nullptr);

    ChartRun chosen;
    chosen.plots = Data->FieldsQry->Lookup(u"FieldNo"_s, u"1"_s, u"Code"_s).toString();
    chosen.plotNumbers = u"1"_s;
    runChart(chosen);
    ASSERT_TRUE(chosen.previewed);
    EXPECT_FALSE(chosen.points.isEmpty());   // the demo's plot 1 was watered this season
    EXPECT_EQ(chosen.header, LoadLangString(10553) + u" 1 "_s + LoadLangString(10537) + u" עונת 2026"_s);
}

TEST_F(WaterChartFromTheMainWindow, ChosenPlotsWithoutWaterShowText521AndNoPreview)
{
    ChartRun run;
    run.plots = Data->FieldsQry->Lookup(u"FieldNo"_s, u"6"_s, u"Code"_s).toString();
    run.plotNumbers = u"6"_s;
    runChart(run);
    EXPECT_FALSE(run.previewed);
    // Calling last() needs a non-empty list, so the test has to stop here when nothing was asked.
    ASSERT_FALSE(m_questions.asked.isEmpty());
    EXPECT_EQ(m_questions.asked.last().text, LangText(521));
    EXPECT_EQ(WaterPlanR1Frm, nullptr);
}

TEST_F(WaterChartFromTheMainWindow, AChoiceOfPlotsLongerThanTheConditionIsRefusedNotCut)
{
    QStringList many;
    // Codes of six digits joined by commas take 7n - 1 characters: 71 give 496, so a 72nd is added
    // and the loop stops at 503.
    for (int code = 100000; many.join(u',').size() <= 500; ++code)
        many << QString::number(code);
    ChartRun run;
    run.plots = many.join(u',');
    runChart(run);
    EXPECT_EQ(m_questions.errors, QStringList{LangText(1984)});
    // The refusal comes before any staging. Cut to 500 characters, the list would end in 100, a
    // different plot code.
    EXPECT_TRUE(procedures().isEmpty());
    EXPECT_FALSE(run.previewed);
}
