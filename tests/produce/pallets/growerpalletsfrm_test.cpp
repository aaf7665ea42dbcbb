// The grape marketer's pallet lines: nothing read before a day is chosen, the grower's own lines
// of that day, and a plot given to the selected lines, one update each.
#include "../forecast/forecastfixture.h"

#include "produce/forecast/daypanel.h"

#include "produce/pallets/growerpalletsfrm.h"

#include "support/listpick.h"

#include <QDateEdit>
#include <QTest>

namespace {
// Opens the window through its menu action, picks a day and gives one plot to all selected lines,
// checking the recorded procedure calls, the grid's text and the stored rows. SetUp makes account
// 5 the grower 3127 and adds pallet lines for today, so the day picked must be today. The list's
// answer is prepared before the Return key, because the list opens while that key is being
// handled.
class GrowerPalletsFrmTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        // The grower is set both in the running program and in the user's row, so the two agree
        // whichever is read.
        m_frm.GrowerCode = 3127;
        sql(u"UPDATE Users SET GrowerCode = 3127 WHERE UserCode = 5"_s);
        sql(u"INSERT OR IGNORE INTO Marketers (Code, Name, EngName) VALUES (1, 'ענבי פלקו', 'Pelko Grapes')"_s);
        m_tied = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '7'"_s).toInt();
        m_other = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '2'"_s).toInt();
        // Two lines of the grower today, one tied to its vineyard; a line of another grower.
        sql(u"INSERT INTO ZjPallets (Serial, PalletNo, ADate, MarketerCode, GrowerCode, TypeCode, Amount, Weight, Grade,"
            " Price, FieldCode) VALUES (71, 51201, '%1 00:00:00', 1, 3127, 1, 150, 682, 1, 7.2, %2),"
            " (72, 51202, '%1 00:00:00', 1, 3127, 1, 120, 1541, 2, 6.4, NULL),"
            " (73, 61000, '%1 00:00:00', 1, 4400, 1, 150, 680, 1, 7.2, NULL)"_s.arg(day(0)).arg(m_tied));
    }
    TGrowerPalletsFrm& open()
    {
        m_table->execute(u"GrowerPalletsActExecute"_s);
        // Throws because a reference must be returned and there is no window to refer to.
        if (!GrowerPalletsFrm)
            throw std::runtime_error("no grape pallets window");
        return *GrowerPalletsFrm;
    }
    int m_tied = 0, m_other = 0;
};
} // namespace

TEST_F(GrowerPalletsFrmTest, TheChosenDayShowsTheGrowersLinesAndAPlotGoesToEachSelectedLine)
{
    TGrowerPalletsFrm& frm = open();
    EXPECT_TRUE(callsOf(u"SPzj_1001s_ZjPallets;1"_s).isEmpty());
    EXPECT_FALSE(frm.Qry1().Active());
    EXPECT_TRUE(frm.dayPanel().dateEdit()->text().trimmed().isEmpty());

    // Setting the date is enough to start the read; no refresh is pressed.
    frm.dayPanel().dateEdit()->setDate(QDate::currentDate());
    const DbCallRecord read = lastCall(u"SPzj_1001s_ZjPallets;1"_s);
    EXPECT_EQ(paramValue(read, u"@PGrower"_s).toInt(), 3127);
    TTvADODataSet& rows = frm.Qry1();
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.FieldByName(u"LuMarketer"_s).asString(), u"ענבי פלקו"_s);
    EXPECT_EQ(rows.FieldByName(u"LuField"_s).asString(),
              data().FieldsQry->Lookup(u"Code"_s, m_tied, u"Name"_s).toString());
    // Numbered by position in the grid: the second row shows 2, although its Serial is 72.
    EXPECT_EQ(frm.dbGrid1()->model()->index(1, 0).data().toString(), u"2"_s);   // the line number
    EXPECT_EQ(cell(*frm.dbGrid1(), u"Weight"_s, 1).data().toString(), u"1,541"_s);

    answerList(m_questions, u"Code"_s, m_other);
    frm.dbGrid1()->setFocus();
    frm.Qry1().fetchAll();   // every row in before the user selects them all
    frm.dbGrid1()->selectAll();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.join(u'\n').toStdString();
    // Pairs of serial and plot in the order of the calls, so a repeated, missing or swapped update
    // would show.
    QStringList sent;
    for (const DbCallRecord& call : callsOf(u"SPzj_1001u_ZjPallets;1"_s))
        sent << paramValue(call, u"@PSerial"_s).toString() + u':' + paramValue(call, u"@PField"_s).toString();
    const QString plot = QString::number(m_other);
    EXPECT_EQ(sent, (QStringList{u"71:"_s + plot, u"72:"_s + plot}));
    EXPECT_EQ(scalar(u"SELECT group_concat(Serial || ':' || coalesce(FieldCode, '-'), ' ') FROM (SELECT * FROM ZjPallets ORDER BY Serial)"_s).toString(),
              u"71:%1 72:%1 73:-"_s.arg(plot));
}
