// What the graphs and the grape-size report read of the local database: each plot's and each
// variety's tons, shekels and price per dunam by invoice (only the notes an invoice charged, at
// what it charged) or by delivery note, and broken down into notes, without stock pallets,
// warehouse moves or cancelled notes, narrowed to the plots and varieties chosen; the products'
// kilograms per dunam; and a variety's grape grades over days, the grower's own against all.
#include "graphsfixture.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

class GraphProceduresTest : public GraphsTest {
protected:
    void SetUp() override
    {
        GraphsTest::SetUp();
        addDeliveries();
    }
};

TEST_F(GraphProceduresTest, EachPlotsResultsPerDunamBySourceAndBrokenDownIntoNotes)
{
    const struct {
        const char* name;
        int qryType;
        QString fields, types;
        QStringList expected;   // FieldNo ton NIS price SendNo
    } cases[] = {
        {"by invoice: the charged note at its invoice", 1, {}, {}, {u"3 0.1000 550.0000 5.5000 -"_s}},
        {"by delivery note", 2, {}, {},
         {u"3 0.1500 800.0000 5.3333 -"_s, u"5 0.1500 1000.0000 6.6667 -"_s, u"30 0.1000 600.0000 6.0000 -"_s}},
        {"breakdown by invoice", 3, {}, {}, {u"3 0.1000 550.0000 5.5000 501"_s}},
        {"breakdown by delivery note", 4, {}, {},
         {u"3 0.1000 500.0000 5.0000 501"_s, u"3 0.0500 300.0000 6.0000 502"_s, u"5 0.1000 1000.0000 10.0000 502"_s,
          u"5 0.0500 0.0000 0.0000 505"_s, u"30 0.1000 600.0000 6.0000 502"_s}},
        {"a chosen plot", 2, QString::number(plot(u"5"_s)), {}, {u"5 0.1500 1000.0000 6.6667 -"_s}},
        {"a chosen variety", 2, {}, QString::number(varietyOf(u"3"_s)),
         {u"3 0.1500 800.0000 5.3333 -"_s, u"30 0.1000 600.0000 6.0000 -"_s}},
        {"no plot codes at all", 2, u"x,1 OR 1=1"_s, {}, {}},
        {"no such source", 7, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList got = graph(u"SP78r_Graph001MarketingResult;1"_s, c.qryType, c.fields, c.types,
                                      {u"FieldCode"_s, u"LuType"_s});
        EXPECT_EQ(got.join(u" | "_s).toStdString(), c.expected.join(u" | "_s).toStdString());
    }
    // The variety by its name in the login's language.
    EXPECT_TRUE(graph(u"SP78r_Graph001MarketingResult;1"_s, 1).value(0).contains(
        scalar(u"SELECT Name FROM Types WHERE Code = %1"_s.arg(varietyOf(u"3"_s))).toString()));
}

TEST_F(GraphProceduresTest, EachVarietysResultsPerDunamOfItsDeliveringPlotsAndTheProductsShares)
{
    const QString valencia = scalar(u"SELECT Name FROM Types WHERE Code = %1"_s.arg(varietyOf(u"3"_s))).toString();
    const QString tomato = scalar(u"SELECT Name FROM Types WHERE Code = %1"_s.arg(varietyOf(u"5"_s))).toString();
    const auto variety = [](const QString& name, const QString& figures) { return name + u' ' + figures; };
    const struct {
        const char* name;
        int qryType;
        QStringList expected;   // LuType ton NIS price SendNo dunams
    } cases[] = {
        {"by invoice: only the plot the charged note delivered", 1, {variety(valencia, u"0.1000 550.0000 5.5000 - 8.0000"_s)}},
        {"by delivery note", 2,
         {variety(valencia, u"0.1400 760.0000 5.4286 - 10.0000"_s), variety(tomato, u"0.1500 1000.0000 6.6667 - 3.6000"_s)}},
        {"breakdown by delivery note: the notes add up to the average", 4,
         {variety(valencia, u"0.0800 400.0000 5.0000 501 10.0000"_s), variety(valencia, u"0.0600 360.0000 6.0000 502 10.0000"_s),
          variety(tomato, u"0.1000 1000.0000 10.0000 502 3.6000"_s), variety(tomato, u"0.0500 0.0000 0.0000 505 3.6000"_s)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTvADODataSet rows;
        rows.CommandText = u"SP79r_Graph002MarketingResult;1"_s;
        rows.addParam(u"@PQryType"_s, ftInteger, pdInput, c.qryType);
        rows.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        rows.addParam(u"@PYear"_s, ftInteger, pdInput, kSeason);
        rows.addParam(u"@PTypes"_s, ftString, pdInput, QString(), 4000);
        rows.addParam(u"@PFields"_s, ftString, pdInput, QString(), 4000);
        rows.setConnection(data().Conn1);
        rows.Open();
        EXPECT_EQ(sorted(texts(rows, {u"TypeCode"_s})).join(u" | "_s).toStdString(),
                  sorted(c.expected).join(u" | "_s).toStdString());
    }

    const QString product1 = scalar(u"SELECT Name FROM MarketersProducts WHERE UserCode = 5 AND UserSerial = 1"_s).toString();
    const QString product2 = scalar(u"SELECT Name FROM MarketersProducts WHERE UserCode = 5 AND UserSerial = 2"_s).toString();
    // 1400, 360 and 180 kilograms over the 13.6 dunams of plots 3, 5 and 30, the most first.
    EXPECT_EQ(graph(u"SP88r_Graph003MarketingResult;1"_s, 1),
              (QStringList{product1 + u" 102.9412"_s, product2 + u" 26.4706"_s, u"ענבים לבדיקה 13.2353"_s}));
    EXPECT_TRUE(graph(u"SP88r_Graph003MarketingResult;1"_s, 2).isEmpty());
}

// A later invoice's price completion of a charged note's product is shared among the note's
// lines of the product by their weight, beside what the invoice that charged them copied.
TEST_F(GraphProceduresTest, ByInvoiceTheNotesPriceCompletionsCountSharedByWeight)
{
    line(9008, 901, u"30"_s, 1, 200, 6);
    invoiced(2, 9008, 1300);
    sql(u"INSERT INTO InvoiceH (UserCode, UserSerial, ClientCode, ADate, Ayear) VALUES (5, 2, 2, '2026-07-01 00:00:00', 2026)"_s);
    sql(u"INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, ProductCode, Weight, Total, "
        "completion) VALUES (5, 3, 2, 901, 501, 1, 1000, 500, 1)"_s);
    const auto rows = [&](const char* procedure, int qryType, const QString& fields, const QStringList& skip) {
        return graph(QString::fromLatin1(procedure), qryType, fields, {}, skip).join(u" | "_s).toStdString();
    };
    const QStringList plotFields{u"FieldCode"_s, u"LuType"_s};
    // 4400 and 400 of the completion over plot 3's 8 dunams, 1300 and 100 over plot 30's 2.
    EXPECT_EQ(rows("SP78r_Graph001MarketingResult;1", 1, {}, plotFields),
              "3 0.1000 600.0000 6.0000 - | 30 0.1000 700.0000 7.0000 -");
    EXPECT_EQ(rows("SP79r_Graph002MarketingResult;1", 1, {}, {u"LuType"_s, u"TypeCode"_s}),
              "0.1000 620.0000 6.2000 - 10.0000");
    // By delivery note the notes' own prices stay.
    EXPECT_EQ(rows("SP78r_Graph001MarketingResult;1", 4, QString::number(plot(u"30"_s)), plotFields),
              "30 0.1000 600.0000 6.0000 501 | 30 0.1000 600.0000 6.0000 502");
}

TEST_F(GraphProceduresTest, AVarietysGrapeGradesOverTheDaysTheGrowersOwnAgainstAll)
{
    addGrapePallets();
    const int grapes = varietyOf(u"7"_s);
    const auto grades = [&](const QString& procedure, int grower, const QDate& to) {
        TTvADODataSet rows;
        rows.CommandText = procedure;
        if (grower)
            rows.addParam(u"@PGrower"_s, ftInteger, pdInput, grower);
        rows.addParam(u"@PType"_s, ftInteger, pdInput, grapes);
        rows.addParam(u"@PFromDate"_s, ftDateTime, pdInput, QDate(2026, 6, 1).startOfDay());
        rows.addParam(u"@PToDate"_s, ftDateTime, pdInput, to.startOfDay());
        rows.setConnection(data().Conn1);
        rows.Open();
        return texts(rows);
    };
    // TotWeight Price TotPerGrower Grade; the last day counts whole.
    EXPECT_EQ(grades(u"SPR5_ZjGrapeSize;1"_s, 3127, QDate(2026, 6, 4)),
              (QStringList{u"1000.0000 7.4000 1500.0000 1.0000"_s, u"500.0000 6.0000 1500.0000 2.0000"_s}));
    EXPECT_EQ(grades(u"SPR5_ZjGrapeSize;1"_s, 3127, QDate(2026, 6, 5)).size(), 3);
    // Another grower's pallets are not the account's to read.
    EXPECT_TRUE(grades(u"SPR5_ZjGrapeSize;1"_s, 3101, QDate(2026, 6, 4)).isEmpty());
    EXPECT_EQ(grades(u"SPR4_ZjGrapeSizeAllGrowers;1"_s, 0, QDate(2026, 6, 4)),
              (QStringList{u"1.0000 2000.0000"_s, u"2.0000 2500.0000"_s}));
}
