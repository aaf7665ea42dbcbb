// The fruit price lists: each marketer's command shows that marketer's lists, the newest chosen
// with its lines; choosing another list reads its lines; the open screen reads the lists again
// for another marketer's command only; a marketer without lists shows none.
#include "marketersfixture.h"

#include "framework/texts/langstrings.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
class GrowersPricesFrmTest : public MarketersTest {
protected:
    TGrowersPricesFrm& prices(int marketer)
    {
        return command<TGrowersPricesFrm>(u"MnuGrowersPrices%1Click"_s.arg(marketer), u"TGrowersPricesFrm"_s);
    }
    static QStringList lines(TGrowersPricesFrm& frm)
    {
        QStringList shown;
        TTvADODataSet& d = frm.DQry();
        if (!d.Active())
            return shown;
        for (d.First(); !d.Eof(); d.Next())
            shown << u"%1 %2 %3 %4"_s.arg(d.FieldByName(u"ProductName"_s).asString())
                         .arg(d.FieldByName(u"Price"_s).asFloat())
                         .arg(d.FieldByName(u"LuCoin"_s).asString(), d.FieldByName(u"LuUnit"_s).asString());
        return shown;
    }
};

TEST_F(GrowersPricesFrmTest, EachMarketersCommandShowsThatMarketersLists)
{
    sql(u"INSERT INTO GrowersPrices (Serial, MarketerCode, Name, BeginDate, EndDate) VALUES "
        "(11201, 112, 'מחירון ענבים', '2026-06-01 00:00:00', '2026-06-30 00:00:00')"_s);
    sql(u"INSERT INTO GrowersPricesD (Serial, MasterSerial, ProductName, Price, CoinCode, UnitsCode) VALUES "
        "(1, 11201, 'ענבים אדומים', 7.25, 2, 1)"_s);
    TGrowersPricesFrm& frm = prices(103);
    EXPECT_EQ(m_frm.CurrentMarketerCode, 103);
    EXPECT_EQ(paramValue(lastCall(u"X230s_GrowersPrices;1"_s), u"@PMarketer"_s).toInt(), 103);
    EXPECT_EQ(callsOf(u"X230s_GrowersPrices;1"_s).size(), 1);
    QComboBox& combo = *frm.RxDBLookupCombo1();
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), u"מחירון ירקות - השבוע"_s);   // the newest first
    EXPECT_EQ(frm.edtEndDate()->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(lines(frm), QStringList({u"מלפפון חממה - ארגז 7 ק\"ג 15.5 שקל חדש ארגז"_s,
                                       u"עגבניות תמר - ארגז 6 ק\"ג 4.2 שקל חדש ק\"ג"_s,
                                       u"פלפל אדום - ארגז 5 ק\"ג 23 שקל חדש ארגז"_s}));

    // Another list of the marketer: its own lines.
    Q_EMIT combo.activated(1);
    EXPECT_EQ(frm.HQry().FieldByName(u"Serial"_s).asInteger(), 10301);
    EXPECT_EQ(paramValue(lastCall(u"X231s_GrowersPricesD;1"_s), u"@PSerial"_s).toInt(), 10301);
    EXPECT_EQ(lines(frm).size(), 2);

    // The screen open, another marketer's command reads that marketer's lists; the same command
    // again reads nothing.
    EXPECT_EQ(&prices(112), &frm);
    EXPECT_EQ(frm.marketerCode(), 112);
    EXPECT_EQ(callsOf(u"X230s_GrowersPrices;1"_s).size(), 2);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), u"מחירון ענבים"_s);
    EXPECT_EQ(lines(frm), QStringList({u"ענבים אדומים 7.25 דולר אמריקאי ק\"ג"_s}));
    prices(112);
    EXPECT_EQ(callsOf(u"X230s_GrowersPrices;1"_s).size(), 2);

    // A marketer without lists: no list, no lines.
    prices(114);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(lines(frm).isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

} // namespace
