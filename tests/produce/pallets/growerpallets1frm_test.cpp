// The daily pallets of a Quorvane packhouse: the day's three readings in order, a plot given to
// many selected pallets one update each, a refusal that stops there, a cancelled list.
#include "../forecast/forecastfixture.h"

#include "produce/forecast/daypanel.h"

#include "produce/pallets/growerpallets1frm.h"

#include "support/listpick.h"
#include "framework/texts/langstrings.h"

#include <QTest>
#include <QToolButton>

namespace {
constexpr int kPlot = 880102;

class GrowerPallets1FrmTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        sql(u"INSERT INTO QuorvaneFieldsBuffer (UserCode, COMPANY, PLAT, Name) VALUES "
            "(5, 104, 880101, 'חלקה 2 - אבוקדו'), (5, 104, 880102, 'חלקה 5 - חממה'), (6, 104, 990101, 'של אחר')"_s);
        // Ten pallets of today, the first tied to a plot already; one of another account.
        QStringList rows;
        for (int i = 0; i < 10; ++i)
            rows << u"(5, 104, '%1 00:00:00', 'K-1', '31270', '10%2', '44100%2', 80, 800, 1, %3, 7002, '7002', 'אבוקדו')"_s
                        .arg(day(0)).arg(i).arg(i == 0 ? u"880101"_s : u"NULL"_s);
        rows << u"(6, 104, '%1 00:00:00', 'K-9', '999', '9999', '9999', 1, 1, 1, NULL, 1, '1', 'אחר')"_s.arg(day(0));
        sql(u"INSERT INTO QuorvanePalletsBuffer (UserCode, COMPANY, CURDATE, DOCNO, SUPNAME, ACTNAME, SERIAL, QUANT,"
            " TQUANT, GRADE, PLAT, PART, PARTNAME, PARTDES) VALUES "_s + rows.join(u", "_s));
    }

    TGrowerPallets1Frm& open()
    {
        m_table->execute(u"N86Click"_s);
        auto* frm = qobject_cast<TGrowerPallets1Frm*>(m_registry.existing(u"TGrowerPallets1Frm"_s));
        if (!frm)
            throw std::runtime_error("no pallets window");
        return *frm;
    }
    // Enter on the grid with its rows selected; the list of plots answers with `plot`, or is
    // cancelled with 0.
    void pickPlot(TGrowerPallets1Frm& frm, int plot)
    {
        QString title;
        answerList(m_questions, u"PLAT"_s, plot, nullptr, &title);   // no such plot: cancelled
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
        EXPECT_EQ(title, LangText(4719));
    }
    QByteArrayList sentSerials() const
    {
        QByteArrayList serials;
        for (const QByteArray& body : requestsOf("Quorvane_UpdateField"))
            serials << member(body, "SERIAL");
        return serials;
    }
    QStringList readings() const
    {
        QStringList seen;
        for (const QString& step : m_timeline)
            if (step == u"soap Quorvane_GetDailyPallets"_s || step.startsWith(u"ZEMBRA_"_s)
                || step.startsWith(u"QuorvanePalletsBuffer"_s))
                seen << step;
        return seen;
    }
};
} // namespace

TEST_F(GrowerPallets1FrmTest, EachDayRefreshesTheBuffersThenReadsThePlotsThenThePallets)
{
    TGrowerPallets1Frm& frm = open();
    const QStringList oneDay{u"soap Quorvane_GetDailyPallets"_s, u"ZEMBRA_FieldsBuffer_Select;1"_s,
                             u"QuorvanePalletsBuffer_SELECT_SP;1"_s};
    EXPECT_EQ(readings(), oneDay);
    EXPECT_EQ(frm.windowTitle(), LangText(4710));
    EXPECT_EQ(frm.dayPanel().shownDay(), QDate::currentDate());
    EXPECT_EQ(frm.Qry1().RecordCount(), 10);
    EXPECT_EQ(frm.Qry1().FieldByName(u"LuPlat"_s).asString(), u"חלקה 2 - אבוקדו"_s);
    EXPECT_EQ(frm.Qry1().FieldByName(u"RecCount"_s).asInteger(), 1);
    const QByteArray request = requestsOf("Quorvane_GetDailyPallets").value(0);
    EXPECT_TRUE(member(request, "Date").startsWith(day(0).toLatin1()));
    EXPECT_EQ(member(request, "CompanyCode"), "104");

    // A refresh the service refuses is told; the buffers are read as they stand.
    m_timeline.clear();
    answer("Quorvane_GetDailyPallets", false, "אין משטחים ליום זה");
    frm.dayPanel().SpeedButton1()->click();
    EXPECT_EQ(readings(), oneDay);
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked.first().text, u"אין משטחים ליום זה"_s);
    EXPECT_EQ(frm.dayPanel().shownDay(), QDate::currentDate().addDays(1));
    EXPECT_EQ(frm.Qry1().RecordCount(), 0);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.join(u'\n').toStdString();

    // Each command opens a window of its own; the newest is the one kept.
    TGrowerPallets1Frm& second = open();
    EXPECT_NE(&second, &frm);
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(GrowerPallets1Frm, &second);
}

TEST_F(GrowerPallets1FrmTest, APlotChosenForSelectedPalletsIsSentOncePerPalletUntilARefusal)
{
    const QByteArrayList all{"441000", "441001", "441002", "441003", "441004",
                             "441005", "441006", "441007", "441008", "441009"};
    const struct {
        const char* name;
        std::function<void()> before;
        QByteArrayList sent;
        QString error;
        QString refused = {};   // the pallet left in edit
    } cases[] = {
        {"every pallet", [] {}, all, {}},
        {"a refusal at the third ends it", [this] {
             answer("Quorvane_UpdateField", true);
             answer("Quorvane_UpdateField", true);
             answer("Quorvane_UpdateField", false, "המשטח נעול לעדכון");
         }, all.mid(0, 3), u"המשטח נעול לעדכון"_s, u"102"_s},
        {"a serial that is no whole number is refused before it is sent",
         [this] { sql(u"UPDATE QuorvanePalletsBuffer SET SERIAL = 'A-17' WHERE ACTNAME = '102'"_s); },
         all.mid(0, 2), MessageText(4720).arg(u"A-17"_s), u"102"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"UPDATE QuorvanePalletsBuffer SET SERIAL = '44100' || substr(ACTNAME, 3) WHERE UserCode = 5"_s);
        c.before();
        TGrowerPallets1Frm& frm = open();
        m_peer.requests.clear();
        m_questions.errors.clear();
        frm.dbGrid1()->setFocus();
        frm.Qry1().fetchAll();   // every row in before the user selects them all
        frm.dbGrid1()->selectAll();
        pickPlot(frm, kPlot);
        EXPECT_EQ(sentSerials(), c.sent);
        EXPECT_EQ(m_questions.errors, c.error.isEmpty() ? QList<QString>() : QList<QString>{c.error});
        const QList<QByteArray> updates = requestsOf("Quorvane_UpdateField");
        for (const QByteArray& body : updates) {
            EXPECT_EQ(member(body, "PLAT"), QByteArray::number(kPlot));
            EXPECT_EQ(member(body, "SUPNAME"), "31270");
        }
        // The refused pallet stays in edit with the plot chosen; those before it are done.
        TTvADODataSet& rows = frm.Qry1();
        EXPECT_EQ(rows.State(), c.refused.isEmpty() ? dsBrowse : dsEdit);
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(rows.FieldByName(u"ACTNAME"_s).asString(), c.refused);
        }
        EXPECT_EQ(rows.FieldByName(u"PLAT"_s).asInteger(), kPlot);
        rows.Cancel();
        delete &frm;
    }
}

TEST_F(GrowerPallets1FrmTest, ACancelledListOfPlotsSendsNothingAndChangesNoPallet)
{
    TGrowerPallets1Frm& frm = open();
    m_peer.requests.clear();
    frm.dbGrid1()->setFocus();
    frm.Qry1().fetchAll();   // every row in before the user selects them all
    frm.dbGrid1()->selectAll();
    pickPlot(frm, 0);
    EXPECT_TRUE(requestsOf("Quorvane_UpdateField").isEmpty());
    TTvADODataSet& rows = frm.Qry1();
    EXPECT_EQ(rows.State(), dsBrowse);
    QStringList plots;
    for (int i = 0; i < rows.RecordCount(); ++i)
        plots << rows.FieldByName(u"PLAT"_s).valueAtRow(rows.storeRowAt(i)).toString();
    EXPECT_EQ(plots.join(u','), u"880101,,,,,,,,,"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.join(u'\n').toStdString();
}
