// The four layouts printed to PDF and read back: each under the grower's name and address with
// its title and its chart drawn (legend entries, the values or shares marked in their formats;
// the slanted labels are not read back whole), the grape-size report's licensed-dealer line only
// when the grower has a number.
#include "graphsfixture.h"

#include "produce/reports/grapesizerfrm.h"
#include "produce/reports/graph001marketingresultsfrm.h"
#include "produce/reports/graph002marketingresultsfrm.h"
#include "produce/reports/graph003weightperproductpierfrm.h"
#include "support/pdftext.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class GraphLayoutsTest : public GraphsTest {
protected:
    void SetUp() override
    {
        GraphsTest::SetUp();
        addDeliveries();
        addGrapePallets();
    }
    // The grower's details as the login reads them.
    void growerDetails(const QString& vatNo)
    {
        sql(u"UPDATE Users SET Address = 'מושב עין יהב', VatNo = '%1' WHERE UserCode = 5"_s.arg(vatNo));
        TTvADODataSet& user = *data().UserInfoQry;
        user.setConnection(data().Conn1);
        user.Close();
        user.Open();
        user.setConnection(nullptr);
    }
    // Opens the rows as the command does, on the form's procedure or on the one given.
    void open(TTvADODataSet& rows, const QList<std::pair<QString, QVariant>>& params, const QString& procedure = {})
    {
        if (!procedure.isEmpty())
            rows.CommandText = procedure;
        rows.clearParams();
        for (const auto& [name, value] : params)
            rows.addParam(name, value.typeId() == QMetaType::QDateTime ? ftDateTime
                                : value.typeId() == QMetaType::QString ? ftString
                                                                        : ftInteger,
                          pdInput, value, 4000);
        rows.setConnection(data().Conn1);
        rows.Open();
        rows.setConnection(nullptr);
    }
    QList<std::pair<QString, QVariant>> graphParams(int qryType)
    {
        return {{u"@PQryType"_s, qryType}, {u"@PUser"_s, kUser}, {u"@PYear"_s, kSeason},
                {u"@PTypes"_s, QString()}, {u"@PFields"_s, QString()}};
    }
    QString printed(TTvBasicRptFrm& form)
    {
        const QString path = m_pdfs.filePath(form.objectName() + u".pdf"_s);
        EXPECT_TRUE(form.QR1.exportPdf(path));
        EXPECT_EQ(form.QR1.pageCount(), 1);
        return compact(pdfPages(path, {}).join(QString()));
    }
    QTemporaryDir m_pdfs;
};

TEST_F(GraphLayoutsTest, EachGraphPrintsTheGrowerTheTitleAndItsChart)
{
    growerDetails(u"512345678"_s);
    const QString grower[] = {u"משקגדעון"_s, u"מושבעיןיהב"_s};

    auto* plots = new TGraph001MarketingResultsFrm;
    open(plots->Qry1, graphParams(2));
    QString text = printed(*plots);
    for (const QString& expected : {grower[0], grower[1], u"סיכוםשווקלשנתעבודה"_s, u"ממוצעיםלפיחלקה"_s,
                                    u"יבולבטוןלדונם"_s, u"0.15"_s, u"0.10"_s}) {
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << " in " << qPrintable(text);
    }
    EXPECT_FALSE(text.contains(u"הכנסהבש"_s));   // the revenue series shows only when the command shows it
    delete plots;

    auto* varieties = new TGraph002MarketingResultsFrm;
    open(varieties->Qry1, graphParams(2));
    text = printed(*varieties);
    // Shekels per dunam as "###,##0", tons and prices as "#,##0.00".
    for (const QString& expected : {grower[0], u"ממוצעיםלפיזן"_s, u"הכנסהבש\"חלדונם"_s, u"760"_s,
                                    u"1,000"_s, u"0.14"_s, u"5.43"_s}) {
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << " in " << qPrintable(text);
    }
    delete varieties;

    auto* products = new TGraph003WeightPerProductPieRFrm;
    open(products->Qry1, graphParams(1));
    text = printed(*products);
    // 1400, 360 and 180 of 1940 kilograms.
    for (const QString& expected : {grower[1], u"סיכוםשווקלפימוצרים"_s, u"72%"_s, u"19%"_s, u"9%"_s}) {
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << " in " << qPrintable(text);
    }
    delete products;
}

TEST_F(GraphLayoutsTest, TheGrapeSizeReportPrintsTheDealerLineOnlyWithANumber)
{
    for (const QString& vatNo : {QString(), u"512345678"_s}) {
        SCOPED_TRACE(vatNo.toStdString());
        growerDetails(vatNo);
        auto* report = new TGrapeSizeRFrm;
        const QList<std::pair<QString, QVariant>> days = {
            {u"@PType"_s, varietyOf(u"7"_s)}, {u"@PFromDate"_s, QDate(2026, 6, 1).startOfDay()},
            {u"@PToDate"_s, QDate(2026, 6, 4).startOfDay()}};
        open(report->Qry1, QList<std::pair<QString, QVariant>>{{u"@PGrower"_s, 3127}} + days, u"SPR5_ZjGrapeSize;1"_s);
        open(report->Qry2, days, u"SPR4_ZjGrapeSizeAllGrowers;1"_s);
        const QString text = printed(*report);
        // The grower's 1000 and 500 kilograms of grades 1 and 2 marked as their shares.
        for (const QString& expected : {u"משקגדעון"_s, u"מושבעיןיהב"_s, u"מגדלמולכלהמגדלים"_s, u"תאריך"_s,
                                        u"דףמספר"_s, u"סווג"_s, u"כלהמגדלים"_s, u"67%"_s, u"33%"_s, u"1.0"_s}) {
            EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << " in " << qPrintable(text);
        }
        EXPECT_EQ(text.contains(u"עוסקמורשה"_s), !vatNo.isEmpty());
        if (!vatNo.isEmpty()) {
            EXPECT_TRUE(text.contains(vatNo));
        }
        delete report;
    }
}
