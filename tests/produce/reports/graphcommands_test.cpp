// The graphs and the grape-size report from the main window, as a grower runs them: the demo
// account logged in on the real window with a week of delivery notes, invoices and grape
// pallets; the criteria answered in the dialog, the preview seen as it opens. The data source
// chosen decides the query type, the season's line, the series and legend shown and the title;
// the grape-size report takes one marketed variety and opens only when there is data.
#include "crop_records/mainwindowfixture.h"

#include "framework/texts/langstrings.h"
#include "produce/register.h"
#include "produce/reports/grapesizerfrm.h"
#include "produce/reports/graph001marketingresultsfrm.h"
#include "produce/reports/graph002marketingresultsfrm.h"
#include "produce/reports/graph003weightperproductpierfrm.h"
#include "produce/packing/packtreesfrm.h"
#include "shell/pagereports/pagereportcommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrintPreviewDialog>

using namespace Qt::StringLiterals;

namespace {
// What the criteria dialog is given, and what the preview showed.
struct GraphRun {
    // This and the four strings below are the answers given to the dialog; the other members are
    // written by the handler in `runGraph`. Their defaults remain if no preview opens, so
    // `previewed` is checked before them.
    int index = 0;
    // Each choice comes as a pair: the codes that go to the procedure, and the text the user sees,
    // which ends up in the chart's line.
    QString fields, fieldNumbers, types, typeNames;
    bool previewed = false;
    int items = 0;   // in the data-source combo
    QString line, title;
    bool revenueShown = false, legend = false;
    int rows = 0;
};
} // namespace

// Triggers the main window's report commands and answers the dialogs they open from a handler, so
// a command runs to its end inside `trigger()`. An observer on the connection collects the
// database calls in `m_calls`, and `sent()` looks up in them what a procedure was given. What a
// preview shows has to be copied while it is open, as the form is gone once the command returns.
class GraphCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        registerProduceScreens(ScreenRegistry::instance());
        MainWindowTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so without this
        // check the demo calls would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        adminCall(u"VornLocal_AddDemoDeliveryNotes;1"_s, {{u"@PUser"_s, 5}});
        adminCall(u"VornLocal_AddDemoInvoices;1"_s, {{u"@PUser"_s, 5}});
        adminCall(u"VornLocal_AddDemoForecast;1"_s, {{u"@PUser"_s, 5}, {u"@PYear"_s, 2026}});
        adminCall(u"VornLocal_AddDemoGrapeGrades;1"_s, {{u"@PUser"_s, 5}});
        frm().GrowerCode = 3127;   // as the login gives it once the forecast's demo set it
        // Added after the demo calls, so those are not recorded.
        Data->Conn1->addObserver([this](const DbCallRecord& call) { m_calls << call; });
    }
    void TearDown() override
    {
        // A form may be left over when a test stops early; deleting a null pointer does nothing.
        // They go before the base tears down what they were opened on.
        delete Graph001MarketingResultsFrm;
        delete Graph002MarketingResultsFrm;
        delete Graph003WeightPerProductPieRFrm;
        delete GrapeSizeRFrm;
        MainWindowTest::TearDown();
    }

    void trigger(const QString& item)
    {
        // Drops the calls of the previous command, so `sent()` answers for this one alone.
        m_calls.clear();
        QAction* command = frm().component(item);
        // Triggering a disabled action does nothing, which would later look like a missing
        // preview; the tooltip is printed with the failure.
        ASSERT_TRUE(command->isEnabled()) << qPrintable(command->toolTip());
        command->trigger();
        // Objects released with `deleteLater` wait for an event loop that does not turn here.
        // Delivering the deletions now is what lets callers check that the form's pointer is null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs a graph's command with the dialog answered as `run` says.
    template <class Form> void runGraph(const QString& item, Form*& form, GraphRun& run)
    {
        // The same handler serves both dialogs of a command: the criteria first, then the preview.
        // `form` is a reference to the global pointer, so the handler sees the form the command
        // made in the meantime; a copy taken here would miss it.
        m_questions.dialogHandler = [&](QDialog& dialog) {
            if (qobject_cast<QPrintPreviewDialog*>(&dialog)) {
                run.previewed = true;
                run.line = form->lbl1->caption;
                run.title = form->QRChart1.title;
                run.legend = form->QRChart1.legendVisible;
                // The pie form is left out at compile time, so it need not have these series.
                if constexpr (!std::is_same_v<Form, TGraph003WeightPerProductPieRFrm>)
                    run.revenueShown = form->Series2->active && form->Series3->active;
                run.rows = form->Qry1.RecordCount();
                return 0;
            }
            run.items = RangeFrm->CMBOpType()->count();
            RangeFrm->CMBOpType()->setCurrentIndex(run.index);
            RangeFrm->FieldsCodes = run.fields;
            RangeFrm->edtFields()->setText(run.fieldNumbers);
            RangeFrm->TypesCodes = run.types;
            RangeFrm->edtTypes()->setText(run.typeNames);
            return int(mrOk);
        };
        trigger(item);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        EXPECT_EQ(form, nullptr);   // closing the preview freed it
    }
    QVariant sent(const QString& procedure, const QString& param) const
    {
        // The first recorded call that carries the parameter wins. With no such call the result is
        // an invalid QVariant, which reads as 0 through `toInt()` and as null in the grape-size
        // test.
        for (const DbCallRecord& call : m_calls)
            if (call.procedure == procedure)
                for (const DbParam& p : call.params)
                    if (p.name == param)
                        return p.value;
        return {};
    }
    QList<DbCallRecord> m_calls;
};

TEST_F(GraphCommandsTest, TheDataSourceDecidesTheQueryTheLineTheSeriesShownAndTheTitle)
{
    const QString season = u" עונת 2026"_s;
    const struct {
        int index;
        int line;
        bool revenue;
        // LangText numbers of the two graphs' titles. The sources without revenue, 1 and 3, use
        // one title for both graphs; sources 0 and 2 have a title for each.
        int titleByPlots, titleByVarieties;
    } table[] = {{0, 558, true, 559, 565}, {1, 560, false, 561, 561}, {2, 558, true, 562, 566}, {3, 560, false, 563, 563}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.index);
        GraphRun byPlots;
        byPlots.index = row.index;
        runGraph(u"Graph001Act1"_s, Graph001MarketingResultsFrm, byPlots);
        // Fatal, because without a preview the members compared below would still hold their
        // defaults.
        ASSERT_TRUE(byPlots.previewed);
        EXPECT_EQ(byPlots.items, 4);
        // The combo counts from 0 and the procedure's query types from 1, so index 2 must arrive
        // as type 3.
        EXPECT_EQ(sent(u"SP78r_Graph001MarketingResult;1"_s, u"@PQryType"_s).toInt(), row.index + 1);
        EXPECT_EQ(sent(u"SP78r_Graph001MarketingResult;1"_s, u"@PYear"_s).toInt(), 2026);
        EXPECT_EQ(byPlots.line, LangText(row.line) + season);
        EXPECT_EQ(byPlots.revenueShown, row.revenue);
        EXPECT_EQ(byPlots.legend, row.revenue);
        EXPECT_EQ(byPlots.title, LangText(row.titleByPlots));
        EXPECT_GT(byPlots.rows, 0);   // the demo's week of notes, some of them invoiced

        GraphRun byVarieties;
        byVarieties.index = row.index;
        runGraph(u"Graph002Act1"_s, Graph002MarketingResultsFrm, byVarieties);
        ASSERT_TRUE(byVarieties.previewed);
        EXPECT_EQ(sent(u"SP79r_Graph002MarketingResult;1"_s, u"@PQryType"_s).toInt(), row.index + 1);
        EXPECT_EQ(byVarieties.line, LangText(row.line) + season);
        EXPECT_EQ(byVarieties.revenueShown, row.revenue);
        EXPECT_EQ(byVarieties.title, LangText(row.titleByVarieties));
    }

    // The plots and varieties chosen follow the season in the line, and go to the procedure.
    GraphRun chosen;
    // The user knows the plot as number 5, but the procedure takes its Code, so that is looked up
    // here and expected in `@PFields`.
    chosen.fields = Data->FieldsQry->Lookup(u"FieldNo"_s, u"5"_s, u"Code"_s).toString();
    chosen.fieldNumbers = u"5"_s;
    chosen.types = scalar(u"SELECT TypeCode FROM Fields WHERE UserCode = 5 AND FieldNo = '5'"_s).toString();
    chosen.typeNames = u"עגבניה"_s;
    runGraph(u"N109"_s, Graph003WeightPerProductPieRFrm, chosen);
    ASSERT_TRUE(chosen.previewed);
    // This command offers a single source, so index 0 is the sole choice and gives query type 1.
    EXPECT_EQ(chosen.items, 1);
    EXPECT_EQ(sent(u"SP88r_Graph003MarketingResult;1"_s, u"@PQryType"_s).toInt(), 1);
    EXPECT_EQ(sent(u"SP88r_Graph003MarketingResult;1"_s, u"@PFields"_s).toString(), chosen.fields);
    EXPECT_EQ(sent(u"SP88r_Graph003MarketingResult;1"_s, u"@PTypes"_s).toString(), chosen.types);
    EXPECT_EQ(chosen.line, LangText(577) + season + u' ' + LangText(553) + u" 5 "_s + LangText(564) + u" עגבניה"_s);
    EXPECT_EQ(chosen.title, LangText(578));
    EXPECT_GT(chosen.rows, 0);
}

TEST_F(GraphCommandsTest, TheGrapeSizeReportTakesOneMarketedVarietyAndOpensOnlyWithData)
{
    const QString grapes = scalar(u"SELECT TypeCode FROM Fields WHERE UserCode = 5 AND FieldNo = '7'"_s).toString();
    const QString citrus = scalar(u"SELECT TypeCode FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toString();
    const struct {
        const char* name;
        QString varieties;
        // Text numbers, 0 meaning that nothing is expected in that place. Errors land in
        // `m_questions.errors`, messages in `m_questions.asked`.
        int error;      // raised into the error box
        int message;    // shown
        bool previewed;
    } cases[] = {
        {"no variety", {}, 522, 0, false},
        {"two varieties", grapes + u',' + citrus, 0, 523, false},
        {"not a number", u"ענבים"_s, 0, 523, false},
        {"a variety without pallets in the days", citrus, 0, 521, false},
        {"the grapes of the last days", grapes, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists outlive a case, and the checks below would otherwise read the texts of the
        // case before.
        m_questions.asked.clear();
        m_questions.errors.clear();
        bool previewed = false;
        // A starting value no caption has, so the empty header expected later proves that the
        // preview was really read.
        QString header = u"unset"_s;
        int grower = 0, all = 0;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            if (qobject_cast<QPrintPreviewDialog*>(&dialog)) {
                previewed = true;
                header = GrapeSizeRFrm->RangeHeader->caption;
                grower = GrapeSizeRFrm->Qry1.RecordCount();
                all = GrapeSizeRFrm->Qry2.RecordCount();
                return 0;
            }
            RangeFrm->TypesMarketCodes = c.varieties;
            // Today and the three days before it; the range follows the clock.
            RangeFrm->FromDate()->setDate(QDate::currentDate().addDays(-3));
            RangeFrm->ToDate()->setDate(QDate::currentDate());
            return int(mrOk);
        };
        trigger(u"N20"_s);
        // `value(0)` of an empty list is an empty string, so cases without an error compare equal
        // too.
        EXPECT_EQ(m_questions.errors.value(0), c.error ? LangText(c.error) : QString());
        EXPECT_EQ(m_questions.asked.isEmpty() ? QString() : m_questions.asked.last().text,
                  c.message ? LangText(c.message) : QString());
        EXPECT_EQ(previewed, c.previewed);
        EXPECT_EQ(GrapeSizeRFrm, nullptr);
        const bool queried = !sent(u"SPR5_ZjGrapeSize;1"_s, u"@PType"_s).isNull();
        // Input refused with 522 or 523 must never reach the database. Message 521 is different:
        // the query runs, finds no rows and then no preview opens, so `queried` is true there.
        EXPECT_EQ(queried, c.error == 0 && c.message != 523);
        if (c.previewed) {
            EXPECT_EQ(sent(u"SPR5_ZjGrapeSize;1"_s, u"@PGrower"_s).toInt(), 3127);
            EXPECT_EQ(header, QString());
            EXPECT_EQ(grower, 2);   // the demo's grades 1 and 2
            EXPECT_EQ(all, 4);      // and the other growers' 3 and 4
        }
    }
}

TEST_F(GraphCommandsTest, AReportFormWithoutWhatItsCommandFillsIsRefusedInTheUsersLanguage)
{
    // A screen that is no page report stands for a report form that lacks its parts.
    m_questions.dialogHandler = [](QDialog&) { return int(mrOk); };
    // Both languages run through the same refusal, which shows that its text is looked up when it
    // is raised.
    for (const int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        Lang = lang;
        QString refusal;
        try {
            runPageReportCommand(u"WaterPlanRptActExecute"_s, u"TPackTreesFrm"_s);
        } catch (const TDbError& e) {
            // If nothing is thrown, `refusal` stays empty and the checks below fail.
            refusal = e.text();
        }
        EXPECT_EQ(refusal, MessageText(9103));
        // Needed beside the comparison above, which would also hold if both texts were empty.
        EXPECT_FALSE(refusal.isEmpty());
        EXPECT_EQ(refusal.contains(u"דוח"_s), lang == 1);
    }
    // `Lang` is global, so it is put back to 1 for the tests that follow.
    Lang = 1;
    // `TearDown` does not cover this form, so it is deleted here.
    delete PackTreesFrm;
}
