// The transit service against a loopback peer: certificates sent and withdrawn with the
// credentials the database gives, the product lists walked into rows, and the refusals.
#include "framework/db/adodataset.h"
#include "framework/settings/installation.h"
#include "services/quorvane/quorvane.h"
#include "services/registrations.h"
#include "services/soap/serviceerror.h"
#include "services/soap/soapregistry.h"
#include "services/transit/transitcalls.h"
#include "services/transit/transitwrapper.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {
using namespace SoapTest;
// Held as a QByteArray so that it can be joined with an operation name into the expected
// SOAPAction header.
const QByteArray kTns = kTransitWrapperNamespace;

// Fixture with a test database, a loopback server in the place of the transit service and an empty
// product data set. User 5 has two accounts with marketer 100, one for branch 0 and one for branch
// 3, and the tests tell them apart by user name and password.
class TransitTest : public DatabaseTest {
protected:
    // The base class goes first because the statements below need its connection and database. The
    // service address is stored before any test makes a call, so requests reach the loopback
    // server.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        conn().Open();   // the file and its schema
        RegisterWebServiceClients();
        // Keeps a call that gets no answer from holding up the run: it gives up after 400 ms.
        TSoapClient::setDefaultTimeout(400);
        // The current default has to be saved before the next line replaces it, as TearDown puts
        // it back. German writes 13.5 as 13,5, so a quantity formatted by locale would fail the
        // body comparison.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Installation::setValue(QString::fromLatin1(kTransitWrapperUrlSetting),
                               server.url(u"/ksmtransit/transitwrapper.asmx"_s));
        // The row for branch 0 also serves branches without a row of their own.
        db().exec(u"INSERT INTO TransitsPerUser VALUES (5, 100, 0, 'ks-user', 'ks-pass', 12, 'G-77', 1),"
                  " (5, 100, 3, 'ks-branch', 'ks-pass-3', 4, 'G-78', 0)"_s);
        // The note lines refer to the products by serial 1 and 2, while the service is sent the
        // marketer's codes 5001 and 5002.
        db().exec(u"INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, MarketerProductCode)"
                  " VALUES (5, 1, 'עגבניה', 100, 5001), (5, 2, 'מלפפון', 100, 5002)"_s);
        // The calls below identify the note by its serial, 41, and not by its number, 900.
        db().exec(u"INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate)"
                  " VALUES (5, 41, 900, 10, '2024-03-05 00:00:00')"_s);
        db().exec(u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount)"
                  " VALUES (5, 1, 41, 1, 1, 12.5), (5, 2, 41, 2, 2, 3), (5, 3, 41, 3, 1, 1)"_s);
        // The fields must exist before a load. Two differ from the element names in the service's
        // XML: ID fills Code, and ITEMCODE fills ItemCode.
        for (const char* name : {"TRANSACTION", "PRODUCT", "TRANSACTIONNAME", "PRODUCTNAME", "Code", "ItemCode"})
            products.addField(QString::fromLatin1(name), ftWideString, 100);
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        // Zero removes the override set in SetUp, so it does not carry over into tests outside
        // this fixture.
        TSoapClient::setDefaultTimeout(0);
        DatabaseTest::TearDown();
    }
    CannedAnswer reply(const QByteArray& op, const QByteArray& children)
    {
        return {.body = answer(op, children, kTns)};
    }
    // Returns an empty body when nothing was sent, because last() must not be called on an empty
    // list. A missing call then shows up as a failed comparison.
    QByteArray lastBody() const { return server.requests.isEmpty() ? QByteArray() : server.requests.last().body; }

    TempSettings settings;
    LoopbackHttpServer server;
    TDataSet products;

private:
    QLocale m_locale;
};

// A product list as the service's data-set XML, escaped into its string parameter.
QByteArray productList(const QList<QStringList>& rows)
{
    QString xml = u"<NewDataSet>"_s;
    // Each row needs six strings, in the order transaction, product, their two names, item code
    // and ID. They are filled in by one arg call, so a percent sign in a value is not taken for a
    // place marker.
    for (const QStringList& r : rows)
        xml += u"<Table><TRANSACTION>%1</TRANSACTION><PRODUCT>%2</PRODUCT><TRANSACTIONNAME>%3</TRANSACTIONNAME>"
               "<PRODUCTNAME>%4</PRODUCTNAME><ITEMCODE>%5</ITEMCODE><ID>%6</ID></Table>"_s.arg(r[0], r[1], r[2], r[3], r[4], r[5]);
    xml += u"</NewDataSet>"_s;
    // Escaping turns the inner XML into plain text, <Table> into &lt;Table&gt;, so the envelope
    // parser sees one string that has to be parsed a second time.
    return "<p_PMsg/><p_ProductDataSet>" + xml.toHtmlEscaped().toUtf8() + "</p_ProductDataSet>";
}
} // namespace

TEST_F(TransitTest, SendsTheNoteAsAGrowerCertificate)
{
    server.setAnswer(reply("AddGrowerCertWOCertNo", "<AddGrowerCertWOCertNoResult>true</AddGrowerCertWOCertNoResult>"
                                                    "<p_PMsg/><p_PCertNo>778899</p_PCertNo>"));
    // The result is the certificate number from p_PCertNo in the answer. Branch 0 selects the
    // ks-user account, whose values appear in the body below.
    EXPECT_EQ(SendGrowerCertificate(conn(), 5, 0, 41, QDate(2024, 3, 5)), 778899);
    ASSERT_EQ(server.requests.size(), 1);
    const RecordedRequest& r = server.requests[0];
    EXPECT_EQ(r.path, "/ksmtransit/transitwrapper.asmx");
    // The header value is quoted, so the quotes belong to the comparison.
    EXPECT_EQ(r.header("SOAPAction"), '"' + kTns + "AddGrowerCertWOCertNo\"");
    // Products in line order, amounts summed per product with ".", the number going out as 0.
    EXPECT_EQ(r.body.toStdString(),
              envelope("<AddGrowerCertWOCertNo><p_Username>ks-user</p_Username><p_Password>ks-pass</p_Password>"
                       "<p_SubBranch>12</p_SubBranch><p_ValueDate>2024-03-05T00:00:00</p_ValueDate>"
                       "<p_Grower>G-77</p_Grower><p_CertType>1</p_CertType>"
                       "<p_ProdArr><string>5001</string><string>5002</string></p_ProdArr>"
                       "<p_QtyArr><string>13.5</string><string>3</string></p_QtyArr>"
                       "<p_PMsg></p_PMsg><p_PCertNo>0</p_PCertNo></AddGrowerCertWOCertNo>",
                       kTns).toStdString());
    EXPECT_TRUE(wellFormed(r.body));

    server.setAnswer(reply("DeleteGrowerCert", "<DeleteGrowerCertResult>true</DeleteGrowerCertResult><p_PMsg/>"));
    // Branch 3 has an account of its own, so the user, sub-branch and grower in the body change to
    // those of ks-branch.
    DeleteGrowerCertificate(conn(), 5, 3, u"778899"_s);
    // The server keeps its earlier requests, so the withdrawal is the last one recorded and not
    // the first.
    EXPECT_EQ(lastBody().toStdString(),
              envelope("<DeleteGrowerCert><p_Username>ks-branch</p_Username><p_Password>ks-pass-3</p_Password>"
                       "<p_SubBranch>4</p_SubBranch><p_GrowerCertNo>778899</p_GrowerCertNo><p_Grower>G-78</p_Grower>"
                       "<p_PMsg></p_PMsg></DeleteGrowerCert>",
                       kTns).toStdString());
}

TEST_F(TransitTest, RefusalsStopTheCallWithTheirText)
{
    struct Case {
        const char* what;
        std::function<void()> run;
        QByteArray answerOp, children;   // empty: the service must not be called
        QString error;
    };
    // The first two cases fail on the database alone: user 6 has no account and note 42 has no
    // lines. The other two reach the service, which answers false, and its p_PMsg must become the
    // error text unchanged.
    const QList<Case> cases{
        {"no account for the user", [&] { SendGrowerCertificate(conn(), 6, 0, 41, QDate(2024, 3, 5)); }, {}, {},
         u"לא הוגדר חשבון טרנזיט עבור הסניף - No transit account is defined for the branch"_s},
        {"a note without lines", [&] { SendGrowerCertificate(conn(), 5, 0, 42, QDate(2024, 3, 5)); }, {}, {},
         QString::fromUtf8(kTransitNoRows)},
        {"certificate refused", [&] { SendGrowerCertificate(conn(), 5, 0, 41, QDate(2024, 3, 5)); },
         "AddGrowerCertWOCertNo",
         "<AddGrowerCertWOCertNoResult>false</AddGrowerCertWOCertNoResult><p_PMsg>Grower blocked</p_PMsg>"
         "<p_PCertNo>0</p_PCertNo>",
         u"Grower blocked"_s},
        {"withdrawal refused", [&] { DeleteGrowerCertificate(conn(), 5, 0, u"1"_s); }, "DeleteGrowerCert",
         "<DeleteGrowerCertResult>false</DeleteGrowerCertResult><p_PMsg>Certificate is shipped</p_PMsg>",
         u"Certificate is shipped"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests pile up across the cases, so the list is emptied to let the count below speak
        // for one case only.
        server.requests.clear();
        server.setAnswer(reply(c.answerOp, c.children));
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), c.error);
        }
        // The count tells a refusal made before the call from one made by the service, which the
        // error text alone would not show.
        EXPECT_EQ(server.requests.size(), c.answerOp.isEmpty() ? 0 : 1);
    }
    // Each branch takes its own account, any other branch the account for every branch.
    EXPECT_EQ(MarketerTransitInfo(conn(), 5, 3).userName, u"ks-branch"_s);
    // Branch 9 has no row, so the row for branch 0 is used.
    EXPECT_EQ(MarketerTransitInfo(conn(), 5, 9).userName, u"ks-user"_s);
}

TEST_F(TransitTest, LoadsTheProductsOfEveryAccountInTurn)
{
    // The answers are used up in the order of the calls: the first goes to the ks-user account and
    // the second to ks-branch. The first account succeeds, so there are already two rows to
    // discard when the second is refused.
    server.queueAnswers({reply("GetAllowedProductsForGrower",
                               "<GetAllowedProductsForGrowerResult>true</GetAllowedProductsForGrowerResult>"
                                   + productList({{u"1"_s, u"10"_s, u"יצוא"_s, u"אבוקדו"_s, u"AV-1"_s, u"501"_s},
                                                  {u"2"_s, u"11"_s, u"מקומי"_s, u"מנגו"_s, u"MG-2"_s, u"502"_s}})),
                         reply("GetProductForGrower", "<GetProductForGrowerResult>false</GetProductForGrowerResult>"
                                                      "<p_PMsg>Unknown grower</p_PMsg>")});
    try {
        LoadTransitProducts(conn(), 5, products);
        FAIL() << "no error";
    } catch (const TServiceError& e) {
        // A refusal while loading arrives as a TServiceError, whereas the certificate calls above
        // raise a TDbError.
        EXPECT_EQ(e.text(), u"Unknown grower"_s);
    }
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[0].body.contains("<p_Username>ks-user</p_Username>"));
    // The second account is asked through another operation than the first, GetProductForGrower
    // instead of GetAllowedProductsForGrower.
    EXPECT_EQ(server.requests[1].header("SOAPAction"), '"' + kTns + "GetProductForGrower\"");
    EXPECT_TRUE(server.requests[1].body.contains("<p_SubBranch>4</p_SubBranch><p_Grower>G-78</p_Grower>"));
    // A failed account leaves no half list behind: the next load asks every account again.
    EXPECT_TRUE(products.Active());
    EXPECT_EQ(products.RecordCount(), 0);
    // Both answers are queued again, because the failed load left nothing to build on and the next
    // one starts at the first account.
    server.queueAnswers({reply("GetAllowedProductsForGrower",
                               "<GetAllowedProductsForGrowerResult>true</GetAllowedProductsForGrowerResult>"
                                   + productList({{u"1"_s, u"10"_s, u"יצוא"_s, u"אבוקדו"_s, u"AV-1"_s, u"501"_s},
                                                  {u"2"_s, u"11"_s, u"מקומי"_s, u"מנגו"_s, u"MG-2"_s, u"502"_s}})),
                         reply("GetProductForGrower", "<GetProductForGrowerResult>true</GetProductForGrowerResult>"
                                                      + productList({{u"7"_s, u"12"_s, u"מקומי"_s, u"ליצ'י"_s,
                                                                      u"LC-7"_s, u"503"_s}}))});
    LoadTransitProducts(conn(), 5, products);
    // The server still holds the two requests of the failed load, so two more make four.
    EXPECT_EQ(server.requests.size(), 4);
    // Two rows from the first account and one from the second. ASSERT ends the test here on a
    // wrong count, since the checks below rely on the first and last row.
    ASSERT_EQ(products.RecordCount(), 3);
    products.First();
    EXPECT_EQ(products.FieldByName(u"TRANSACTION"_s).asString(), u"1"_s);
    EXPECT_EQ(products.FieldByName(u"PRODUCTNAME"_s).asString(), u"אבוקדו"_s);
    EXPECT_EQ(products.FieldByName(u"ItemCode"_s).asString(), u"AV-1"_s);
    // Comes from the ID element of the first row, not from its PRODUCT or ITEMCODE.
    EXPECT_EQ(products.FieldByName(u"Code"_s).asString(), u"501"_s);
    products.Last();
    EXPECT_EQ(products.FieldByName(u"TRANSACTIONNAME"_s).asString(), u"מקומי"_s);
    EXPECT_EQ(products.FieldByName(u"Code"_s).asString(), u"503"_s);
    // A list once filled is not asked for again.
    LoadTransitProducts(conn(), 5, products);
    // The count is still four, so the third load sent nothing.
    EXPECT_EQ(server.requests.size(), 4);
}

TEST(WebServiceClients, RegisterAllSixInTheStartUpOrder)
{
    TempSettings settings;
    RegisterWebServiceClients();
    const QStringList names = TSoapRegistry::instance().interfaceNames();
    // The checks further down pick interfaces by position, order[0] and order[2], so a change to
    // this list must keep those indexes right.
    const QStringList order{u"transitwrapper.TransitWrapperSoap"_s, u"VornWebService1.TVornWebService1Soap"_s,
                            u"QuorvaneExtService.ExtServiceSoap"_s, u"VornServicesVS.ServiceSoap"_s,
                            u"WService.ServiceSoap"_s, u"Quorvane.ServiceSoap"_s};
    // Starting at -1 makes a missing name fail as well: indexOf then returns -1, which is not
    // greater than last. Only the relative order counts, so other registered interfaces may stand
    // in between.
    qsizetype last = -1;
    for (const QString& name : order) {
        EXPECT_GT(names.indexOf(name), last) << name.toStdString();
        last = names.indexOf(name);
    }
    const TInterfaceInfo* transit = TSoapRegistry::instance().findInterface(order[0]);
    // A null pointer has to end the test here, as the next lines read through it.
    ASSERT_TRUE(transit);
    EXPECT_EQ(transit->options, TInvokeOption::Document);
    ASSERT_EQ(transit->operations.size(), 20);
    // Checking the last operation along with the count shows that the list is complete and ends
    // where it should.
    EXPECT_EQ(transit->operations.last().response.members.first().name, u"GetCitrusMarkResult"_s);
    const TInterfaceInfo* ext = TSoapRegistry::instance().findInterface(order[2]);
    ASSERT_TRUE(ext);
    EXPECT_EQ(ext->options, TInvokeOption::DocumentLiteral);
    EXPECT_EQ(ext->nameSpace, QString::fromLatin1(kQuorvaneNamespace));
    // 19 operations with one request and one response class each give the 38 literal types counted
    // below.
    ASSERT_EQ(ext->operations.size(), 19);
    EXPECT_EQ(ext->operations.last().name, u"Quorvane_WareHouseTransferFromTo"_s);
    // 38 request and response classes with the literal option, 7 holders and the string array.
    const QList<TTypeRegistration> types = TSoapRegistry::instance().types(u"QuorvaneExtService"_s);
    // 38 + 7 + 1 = 46. An added operation raises this total and the literal count by two.
    EXPECT_EQ(types.size(), 46);
    EXPECT_EQ(std::count_if(types.begin(), types.end(), [](const TTypeRegistration& t) { return t.literalParameter; }), 38);
}
