/*
 * Runs the online service calls against an HTTP server on the loopback and checks what they send,
 * how they read answers and how they fail. One table of calls pairs each client function with a
 * good answer and its exact request body; one test replays it for the bytes sent, another under
 * four kinds of bad answer. Tests that call the service build the fixture first, since
 * registration, the host setting and the short timeout must be in place before a request goes out.
 * The remaining tests inspect proxies, registered metadata and written request text, and send
 * nothing.
 */
#include "framework/settings/installation.h"
#include "services/onlineservices/onlineservicecalls.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/quorvane/quorvane.h"
#include "services/registrations.h"
#include "services/soap/serviceerror.h"
#include "services/soap/soapenvelope.h"
#include "services/soap/soapregistry.h"
#include "services/weather/wservice.h"
#include "support/loopbackhttpserver.h"
#include "support/tempsettings.h"

#include <QProcess>
#include <QUrl>
#include <functional>
#include "support/soaptest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
using namespace SoapTest;

// A date value assigned whole: local midnight with the machine's offset.
QByteArray wholeDate(const QDate& d)
{
    // The offset is taken at midnight of that very day, not now, so a daylight saving change
    // between the two dates does not shift the expected text.
    const int offset = QDateTime(d, QTime(0, 0)).offsetFromUtc();
    const QByteArray base = d.toString(u"yyyy-MM-dd"_s).toLatin1() + "T00:00:00.000";
    if (offset == 0)
        return base + 'Z';
    // The sign is dropped here and written separately below, because dividing a negative offset
    // would put a minus into both fields. An offset of -12600 seconds gives m = 210 and so
    // "-03:30"; 7200 gives 120 and "+02:00".
    const int m = std::abs(offset) / 60;
    return base + (offset < 0 ? '-' : '+') + QString::asprintf("%02d:%02d", m / 60, m % 60).toLatin1();
}

// The value is also spelled out in the expected request bodies of calls(), so the two have to
// change together. The same holds for the day below.
const QString kWebPassword = u"web-pass-9"_s;
const QString kAccessCode = u"A1B2C3D4-E5F6G7H8I9J0K-L1M2N3O4P5-Q6R7S8T9"_s;
const QDate kDay(2024, 3, 5);

// The online services on the loopback: the host setting points at it.
struct Fixture {
    // Both members are constructed before this body runs, so the settings are already the
    // temporary ones when the host is written, and the server already has a URL to give.
    Fixture()
    {
        RegisterWebServiceClients();
        QUrl host(server.url());
        // Only scheme, host and port may remain: the client appends the service path itself, and
        // the first test expects exactly that path in the request.
        host.setPath({});
        Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), host.toString());
        // Kept far below the 2000 ms delay of the slow answer, so that case ends as a timeout
        // instead of waiting for the body.
        TSoapClient::setDefaultTimeout(400);
    }
    // The default timeout is static state of the client class and would otherwise carry over into
    // later tests of the same process.
    ~Fixture() { TSoapClient::setDefaultTimeout(0); }
    TempSettings settings;
    LoopbackHttpServer server;
};

// One row of the shared table. The children go inside the canned response element, while the
// expected inner text goes inside the request envelope. The secret is whichever credential the
// call passes, so that the fault test can echo it back; it is the web password unless a row names
// another.
struct Call {
    const char* operation;
    std::function<TOnlineAnswer()> run;   // what the caller makes of the answer
    QByteArray okChildren;
    QByteArray expectedInner;
    QString secret = kWebPassword;
};

// Builds a fresh list on each call, in the order in which the rows are replayed. Every row must
// succeed with its own good answer, since the tests that use the table rely on the bad answer
// alone to make a call fail.
QList<Call> calls()
{
    // The three leading elements that most of the expected bodies share. The inventory request
    // does not use them: it sends PID, Lang and MarketerCode instead.
    const QByteArray relay = "<PID>web-pass-9</PID><CompanyCode>102</CompanyCode><SystemCode>7</SystemCode>";
    return {
        {"VornGrowers_GetUserWebPassFromUserCode",
         [] {
             // The function returns the bare pass, so an empty string stands for failure. The
             // arguments are access code then user code, but the request carries UserCode before
             // PID.
             const QString pass = GetGrowerPortalPass(kAccessCode, 4512);
             return TOnlineAnswer{!pass.isEmpty(), pass};
         },
         "<VornGrowers_GetUserWebPassFromUserCodeResult>portal-77</VornGrowers_GetUserWebPassFromUserCodeResult>",
         "<VornGrowers_GetUserWebPassFromUserCode><UserCode>4512</UserCode><PID>" + kAccessCode.toUtf8()
             + "</PID></VornGrowers_GetUserWebPassFromUserCode>",
         kAccessCode},
        {"Quorvane_GetPoForUser", [] { return RequestQuorvanePurchaseOrders(kWebPassword, 102, kDay); },
         "<Quorvane_GetPoForUserResult>true</Quorvane_GetPoForUserResult><PMsg/>",
         "<Quorvane_GetPoForUser>" + relay + "<PODATE>2024-03-05T00:00:00.000Z</PODATE></Quorvane_GetPoForUser>"},
        {"Quorvane_CheckPOStat", [] { return CheckQuorvanePoDay(kWebPassword, 102, kDay); },
         "<Quorvane_CheckPOStatResult>true</Quorvane_CheckPOStatResult><STAT>N</STAT><PMsg/>",
         "<Quorvane_CheckPOStat>" + relay + "<Date>" + wholeDate(kDay) + "</Date></Quorvane_CheckPOStat>"},
        {"Quorvane_AddPO",
         [] {
             // The remark starts with a Hebrew letter, expected as the two UTF-8 bytes D7 90, and
             // 2.5 pallets must appear with a point and no trailing zeros. The date is expected
             // with a fixed Z here, unlike the requests that use wholeDate and carry the local
             // offset.
             return AddQuorvanePurchaseOrder(kWebPassword, 102, kDay,
                                             {.itemCode = u"TOM-1"_s, .remarks = u"\u05D0 early"_s, .supplier = u"88"_s,
                                              .pallets = 2.5f});
         },
         "<Quorvane_AddPOResult>true</Quorvane_AddPOResult><PMsg/>",
         "<Quorvane_AddPO>" + relay + "<PODATE>2024-03-05T00:00:00.000Z</PODATE><PARTNAME>TOM-1</PARTNAME>"
             "<PALLETQUANT>2.5</PALLETQUANT><REMARKS>\xD7\x90 early</REMARKS><RECORDTYPE>12</RECORDTYPE>"
             "<SUPNAME>88</SUPNAME></Quorvane_AddPO>"},
        {"Quorvane_GetDailyPallets", [] { return RefreshQuorvaneDailyPallets(kWebPassword, 102, kDay); },
         "<Quorvane_GetDailyPalletsResult>true</Quorvane_GetDailyPalletsResult><PMsg/>",
         "<Quorvane_GetDailyPallets>" + relay + "<Date>" + wholeDate(kDay) + "</Date></Quorvane_GetDailyPallets>"},
        {"Quorvane_GetDailyPallets_A",
         [] {
             // This call returns only a message, and an empty one counts as success. The canned
             // result is false without a PMsg, which shows that the result flag by itself is not
             // reported.
             const QString msg = ImportQuorvaneDailyPallets(kWebPassword, 102, kDay);
             return TOnlineAnswer{msg.isEmpty(), msg};
         },
         "<Quorvane_GetDailyPallets_AResult>false</Quorvane_GetDailyPallets_AResult>",   // no PMsg: nothing to show
         "<Quorvane_GetDailyPallets_A>" + relay + "<Date>" + wholeDate(kDay) + "</Date></Quorvane_GetDailyPallets_A>"},
        {"Quorvane_UpdateField",
         [] {
             // There is no answer to judge here, so reaching the return is the success; a refusal
             // arrives as an exception.
             UpdateQuorvanePalletPlot(kWebPassword, 102, 31, 9001, u"88"_s);
             return TOnlineAnswer{true, {}};
         },
         "<Quorvane_UpdateFieldResult>true</Quorvane_UpdateFieldResult><PMsg/>",
         "<Quorvane_UpdateField>" + relay + "<PLAT>31</PLAT><SERIAL>9001</SERIAL><SUPNAME>88</SUPNAME></Quorvane_UpdateField>"},
        {"Quorvane_GetInventory", [] { return RequestQuorvaneInventory(kWebPassword, 1, 102, -3); },
         "<Quorvane_GetInventoryResult>true</Quorvane_GetInventoryResult><PMsg/>",
         "<Quorvane_GetInventory><PID>web-pass-9</PID><Lang>1</Lang><MarketerCode>102</MarketerCode><WARHS>-3</WARHS>"
         "</Quorvane_GetInventory>"},
    };
}
} // namespace

// Compares whole bodies, so element order, empty elements and number formats are all fixed, not
// just the values.
TEST(VornServicesVS, SendsEachCalledOperationExactly)
{
    Fixture fx;
    for (const Call& c : calls()) {
        // The server outlives the loop turn, so old requests must go before the count and the
        // index 0 below can refer to this call alone.
        fx.server.requests.clear();
        fx.server.setAnswer({.body = answer(c.operation, c.okChildren)});
        const TOnlineAnswer a = c.run();
        EXPECT_TRUE(a.ok) << c.operation;
        // Has to be a fatal check, because the next line indexes the list and would read past its
        // end if nothing was sent.
        ASSERT_EQ(fx.server.requests.size(), 1) << c.operation;
        const RecordedRequest& r = fx.server.requests[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/VornServicesVS/Service.asmx");
        // The action is the namespace followed directly by the operation name, and the double
        // quotes are part of the header value.
        EXPECT_EQ(r.header("SOAPAction"), '"' + kNs + c.operation + '"') << c.operation;
        EXPECT_EQ(r.body.toStdString(), envelope(c.expectedInner).toStdString()) << c.operation;
        EXPECT_TRUE(wellFormed(r.body)) << c.operation;
    }
}

// Covers answers that arrive intact but say no. Depending on the call, a refusal is returned with
// its message or raised as a business error, and each row states which one is expected.
TEST(VornServicesVS, ReadsTheBusinessAnswers)
{
    Fixture fx;
    struct Case {
        const char* what;
        std::function<TOnlineAnswer()> run;
        QByteArray op, children;
        bool ok;
        QString message;
        // When this is set, the call must throw and the ok and message fields of the row are not
        // looked at.
        QString error = {};   // a business error raised instead
    };
    const QString closed = QString::fromUtf8(kQuorvaneDayClosed);
    // Shared by three rows that differ only in the answer. A STAT of Y raises the closed day error
    // when the result is true, an empty STAT passes, and with a false result the Y is ignored and
    // the PMsg is returned.
    auto check = [] { return CheckQuorvanePoDay(kWebPassword, 102, kDay); };
    const QList<Case> cases{
        {"no portal pass", [] { return TOnlineAnswer{!GetGrowerPortalPass(kAccessCode, 1).isEmpty(), {}}; },
         "VornGrowers_GetUserWebPassFromUserCode",
         "<VornGrowers_GetUserWebPassFromUserCodeResult></VornGrowers_GetUserWebPassFromUserCodeResult>", false, {}},
        {"orders false", [] { return RequestQuorvanePurchaseOrders(kWebPassword, 102, kDay); }, "Quorvane_GetPoForUser",
         "<Quorvane_GetPoForUserResult>false</Quorvane_GetPoForUserResult><PMsg>No orders</PMsg>", false, u"No orders"_s},
        {"day closed", check, "Quorvane_CheckPOStat",
         "<Quorvane_CheckPOStatResult>true</Quorvane_CheckPOStatResult><STAT>Y</STAT><PMsg/>", false, {}, closed},
        {"empty STAT", check, "Quorvane_CheckPOStat",
         "<Quorvane_CheckPOStatResult>true</Quorvane_CheckPOStatResult><STAT></STAT>", true, {}},
        {"check false, Y ignored", check, "Quorvane_CheckPOStat",
         "<Quorvane_CheckPOStatResult>false</Quorvane_CheckPOStatResult><STAT>Y</STAT><PMsg>Busy</PMsg>", false, u"Busy"_s},
        {"add false",
         [] { return AddQuorvanePurchaseOrder(kWebPassword, 102, kDay, {}); }, "Quorvane_AddPO",
         "<Quorvane_AddPOResult>false</Quorvane_AddPOResult><PMsg>No item</PMsg>", false, u"No item"_s},
        {"pallets false", [] { return RefreshQuorvaneDailyPallets(kWebPassword, 102, kDay); }, "Quorvane_GetDailyPallets",
         "<Quorvane_GetDailyPalletsResult>false</Quorvane_GetDailyPalletsResult><PMsg>Late</PMsg>", false, u"Late"_s},
        {"import message on true",
         [] { return TOnlineAnswer{false, ImportQuorvaneDailyPallets(kWebPassword, 102, kDay)}; },
         "Quorvane_GetDailyPallets_A",
         "<Quorvane_GetDailyPallets_AResult>true</Quorvane_GetDailyPallets_AResult><PMsg>Partial</PMsg>", false, u"Partial"_s},
        {"plot refused",
         [] {
             // The same call as in the table, now answered with false: the PMsg has to come out as
             // the error text, since the caller gets no answer object.
             UpdateQuorvanePalletPlot(kWebPassword, 102, 31, 9001, u"88"_s);
             return TOnlineAnswer{true, {}};
         },
         "Quorvane_UpdateField", "<Quorvane_UpdateFieldResult>false</Quorvane_UpdateFieldResult><PMsg>Bad plot</PMsg>",
         false, {}, u"Bad plot"_s},
        {"stock false", [] { return RequestQuorvaneInventory(kWebPassword, 1, 102, 4); }, "Quorvane_GetInventory",
         "<Quorvane_GetInventoryResult>false</Quorvane_GetInventoryResult><PMsg>No stock</PMsg>", false, u"No stock"_s},
    };
    for (const Case& c : cases) {
        fx.server.setAnswer({.body = answer(c.op, c.children)});
        if (!c.error.isEmpty()) {
            try {
                c.run();
                // Reached only if nothing was thrown. It records a failure without leaving the
                // test, so the remaining rows still run.
                ADD_FAILURE() << c.what;
            } catch (const TServiceError& e) {
                EXPECT_EQ(e.kind(), TServiceError::Business) << c.what;
                EXPECT_EQ(e.text(), c.error) << c.what;
                EXPECT_EQ(e.operation().toStdString(), c.op.toStdString()) << c.what;
            }
            continue;
        }
        const TOnlineAnswer a = c.run();
        EXPECT_EQ(a.ok, c.ok) << c.what;
        EXPECT_EQ(a.message, c.message) << c.what;
    }
}

// Crosses four reactions with the eight calls, 32 combinations in all, to show that no wrapper
// turns a failed call into an ordinary answer.
TEST(VornServicesVS, RaisesEveryFailedCall)
{
    Fixture fx;
    struct Reaction {
        const char* what;
        // A function of the call and not a fixed answer, because the fault echoes that call's own
        // secret and the slow answer must be a valid one for its operation.
        std::function<CannedAnswer(const Call&)> answerFor;
        TServiceError::Kind kind;
    };
    // Two rows share status 500 and differ in the body: a SOAP fault must be reported as a fault,
    // an HTML page as a transport error. The slow row sends a good answer, so only the delay can
    // make it fail.
    const QList<Reaction> reactions{
        {"fault echoing the secret",
         [](const Call& c) { return CannedAnswer{.status = 500, .body = fault("Denied: " + c.secret.toUtf8())}; },
         TServiceError::Fault},
        {"malformed", [](const Call&) { return CannedAnswer{.body = "<soap:Envelope"}; }, TServiceError::Unreadable},
        {"HTTP 500", [](const Call&) { return CannedAnswer{.status = 500, .body = "Server Error", .contentType = "text/html"}; },
         TServiceError::Transport},
        {"slow", [](const Call& c) { return CannedAnswer{.body = answer(c.operation, c.okChildren), .delayMs = 2000}; },
         TServiceError::Timeout},
    };
    for (const Reaction& reaction : reactions) {
        for (const Call& c : calls()) {
            fx.server.setAnswer(reaction.answerFor(c));
            const std::string label = std::string(reaction.what) + " / " + c.operation;
            try {
                c.run();
                ADD_FAILURE() << label;
            } catch (const TServiceError& e) {
                EXPECT_EQ(e.kind(), reaction.kind) << label << ": " << e.what();
                EXPECT_EQ(e.operation().toStdString(), c.operation) << label;
                if (reaction.kind == TServiceError::Fault) {
                    // The secret within the fault string is replaced by three asterisks while the
                    // words around it stay.
                    EXPECT_EQ(e.text(), u"Denied: ***"_s) << label;
                }
                // Both credentials are searched for after every kind of failure, in the details as
                // well as in what(), whichever of them the call passed.
                for (const QString& secret : {kWebPassword, kAccessCode})
                    EXPECT_FALSE(e.details().contains(secret) || QString::fromUtf8(e.what()).contains(secret)) << label;
            }
        }
    }
}

TEST(VornServicesVS, EmptyPasswordStillSendsPid)
{
    Fixture fx;
    fx.server.setAnswer({.body = answer("Quorvane_GetDailyPallets", "<Quorvane_GetDailyPalletsResult>true</Quorvane_GetDailyPalletsResult>")});
    // A null string must still produce an empty PID element with separate start and end tags.
    // Leaving it out would change the element sequence that the request is expected to have.
    EXPECT_TRUE(RefreshQuorvaneDailyPallets(QString(), 5, kDay).ok);
    ASSERT_EQ(fx.server.requests.size(), 1);
    EXPECT_TRUE(fx.server.requests[0].body.contains("<Quorvane_GetDailyPallets><PID></PID><CompanyCode>5</CompanyCode>"));
}

// Shows the order of precedence: an explicit address is used unchanged, otherwise the host setting
// supplies the host, and the built-in address is used when both are empty.
TEST(VornServicesVS, FactoryTakesTheBuiltInEndpoint)
{
    TempSettings settings;
    RegisterWebServiceClients();
    struct Case {
        bool useWsdl;
        QString addr, host;
        QString url, wsdl;
    };
    const QString builtIn = u"http://services.tavrenil.example/VornServicesVS/Service.asmx"_s;
    // In the WSDL row the plain URL is empty and only the WSDL location is filled. The host row
    // ends in a slash, yet the expected URL has a single slash before the path.
    const QList<Case> cases{
        {false, {}, {}, builtIn, {}},
        {true, {}, {}, {}, builtIn + u"?wsdl"_s},
        {false, {}, u"http://127.0.0.1:2/"_s, u"http://127.0.0.1:2/VornServicesVS/Service.asmx"_s, {}},
        {false, u"http://127.0.0.1:1/a.asmx"_s, {}, u"http://127.0.0.1:1/a.asmx"_s, {}},
    };
    for (const Case& c : cases) {
        // Written for every row, even when empty, so that the host of one row does not reach the
        // next.
        Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), c.host);
        auto service = GetServiceSoap(c.useWsdl, c.addr);
        EXPECT_EQ(service->proxy().url(), c.url);
        EXPECT_EQ(service->proxy().wsdlLocation(), c.wsdl);
        if (c.useWsdl) {
            EXPECT_EQ(service->proxy().service(), u"Service"_s);
            EXPECT_EQ(service->proxy().port(), u"ServiceSoap"_s);
            // The endpoint is known in WSDL mode too, although url() is empty there.
            EXPECT_EQ(service->proxy().endpoint(), builtIn);
        }
    }
}

TEST(WebServiceClients, RegisterInTheStartUpOrder)
{
    TempSettings settings;
    RegisterWebServiceClients();
    RegisterWebServiceClients();   // a second run changes nothing
    const TSoapRegistry& registry = TSoapRegistry::instance();
    const QStringList names = registry.interfaceNames();
    const QStringList order{u"VornWebService1.TVornWebService1Soap"_s, u"VornServicesVS.ServiceSoap"_s,
                            u"WService.ServiceSoap"_s, u"Quorvane.ServiceSoap"_s};
    // Starts below the first valid index so that position 0 passes. A missing name yields index -1
    // and fails the same comparison.
    qsizetype last = -1;
    for (const QString& name : order) {
        EXPECT_EQ(names.count(name), 1) << name.toStdString();
        EXPECT_GT(names.indexOf(name), last) << name.toStdString();
        last = names.indexOf(name);
    }
    struct Module {
        QString name;
        QString nameSpace;
        // The literal count is two for each operation, a request and a response: 62 gives 124, 7
        // gives 14 and 53 gives 106. The types beyond that, 33 in the first module and 39 in the
        // third, are not literal parameters.
        qsizetype operations, types, literal;
        QString first, last;
    };
    const QList<Module> modules{
        {u"VornServicesVS"_s, QString::fromLatin1(kNs), 62, 157, 124, u"VornGrowers_AutenticateUser"_s, u"Quorvane_GetInventory"_s},
        {u"WService"_s, QString::fromLatin1(kWServiceNamespace), 7, 14, 14, u"Stations_Select"_s, u"Data_GetLastEntryTimeForStation"_s},
        {u"Quorvane"_s, QString::fromLatin1(kQuorvaneNamespace), 53, 145, 106, u"GetProducts"_s, u"UpdateMarketerShipmentReference"_s},
    };
    for (const Module& m : modules) {
        // Interfaces are looked up by module and port name together, while the types further down
        // are listed by module name alone.
        const TInterfaceInfo* info = registry.findInterface(m.name + u".ServiceSoap"_s);
        ASSERT_NE(info, nullptr) << m.name.toStdString();
        EXPECT_EQ(info->nameSpace, m.nameSpace);
        EXPECT_EQ(info->encoding, u"utf-8"_s);
        EXPECT_EQ(info->options, TInvokeOption::DocumentLiteral);
        EXPECT_EQ(info->shape, TMessageShape::Objects);
        EXPECT_EQ(info->externalNames.value(u"parameters1"_s), u"parameters"_s);
        EXPECT_EQ(info->soapActionFor(m.first), m.nameSpace + m.first);
        // Fatal, because first() and last() below must not be called on an empty list.
        ASSERT_EQ(info->operations.size(), m.operations) << m.name.toStdString();
        EXPECT_EQ(info->operations.first().name, m.first);
        EXPECT_EQ(info->operations.last().name, m.last);
        const QList<TTypeRegistration> types = registry.types(m.name);
        EXPECT_EQ(types.size(), m.types) << m.name.toStdString();
        EXPECT_EQ(std::count_if(types.begin(), types.end(), [](const TTypeRegistration& t) { return t.literalParameter; }),
                  m.literal) << m.name.toStdString();
        // The first operation's request, then its response.
        ASSERT_GE(types.size(), 2);
        EXPECT_EQ(types[0].type->name, m.first);
        EXPECT_EQ(types[1].type->name, m.first + u"Response"_s);
    }
}

// Fills requests through the registered metadata and writes them without a server, to cover field
// kinds that the calls above do not reach.
TEST(WebServiceClients, WritesTheDeclaredRequests)
{
    RegisterWebServiceClients();
    const TSoapRegistry& registry = TSoapRegistry::instance();
    struct Case {
        QString interface, operation;
        std::function<void(TRemotable&)> fill;
        QString inner;
    };
    // The rows cover an operation without content, plain strings, bytes as base64 ("hi" becomes
    // aGk=), an explicit nil and a nested object whose field is written as an attribute. Integers
    // left unset still appear as 0, as WHS and Marketer show.
    const QList<Case> cases{
        {u"Quorvane.ServiceSoap"_s, u"GetProducts"_s, [](TRemotable&) {}, u"<GetProducts/>"_s},
        {u"Quorvane.ServiceSoap"_s, u"GetFile"_s,
         [](TRemotable& r) { r.set(u"filename"_s, u"a.txt"_s); r.set(u"UserName"_s, u"u"_s); },
         u"<GetFile><filename>a.txt</filename><UserName>u</UserName></GetFile>"_s},
        {u"Quorvane.ServiceSoap"_s, u"PutFile"_s, [](TRemotable& r) { r.set(u"buffer"_s, QByteArray("hi")); },
         u"<PutFile><buffer>aGk=</buffer></PutFile>"_s},
        {u"Quorvane.ServiceSoap"_s, u"AddPalletEnd"_s, [](TRemotable& r) { r.setNil(u"CurrentDate"_s); },
         u"<AddPalletEnd><CurrentDate xsi:nil=\"true\"/><WHS>0</WHS></AddPalletEnd>"_s},
        {u"VornServicesVS.ServiceSoap"_s, u"Vorn_AddSizes"_s,
         [](TRemotable& r) { r.object(u"DT"_s).set(u"tableTypeName"_s, u"T"_s); },
         u"<Vorn_AddSizes><Marketer>0</Marketer><DT tableTypeName=\"T\"/></Vorn_AddSizes>"_s},
    };
    for (const Case& c : cases) {
        const TInterfaceInfo* info = registry.findInterface(c.interface);
        ASSERT_NE(info, nullptr);
        const TOperationInfo* op = info->operation(c.operation);
        ASSERT_NE(op, nullptr) << c.operation.toStdString();
        TRemotable request(op->request);
        c.fill(request);
        const QString body = QString::fromUtf8(WriteSoapRequest(*op, request));
        // Looks for the operation element inside the text, so this test does not fix the envelope
        // around it.
        EXPECT_TRUE(body.contains(c.inner)) << body.toStdString();
        EXPECT_TRUE(wellFormed(body.toUtf8())) << c.operation.toStdString();
    }
}
