/*
 * Drives the web service's SOAP calls against a loopback HTTP server and compares the requests
 * sent and the errors raised. One table of calls feeds two tests: the first answers each call with
 * success and checks the request, the second replays the table under five kinds of bad answer and
 * checks the error. Two further tests cover uploads refused before a request goes out, and the
 * proxy's registration and choice of address. The fixture must exist before a call runs, since it
 * registers the clients, points the address setting at the server and shortens the shared timeout.
 */
#include "framework/session/settingskeys.h"
#include "framework/settings/installation.h"
#include "framework/settings/registry.h"
#include "services/registrations.h"
#include "services/soap/serviceerror.h"
#include "services/soap/soapregistry.h"
#include "services/vornwebservice/vornwebcalls.h"
#include "services/vornwebservice/vornwebservice1.h"
#include "support/loopbackhttpserver.h"
#include "support/tempsettings.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include "support/soaptest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
using namespace SoapTest;

const QString kWebPassword = u"web-pass-9"_s;
const QString kAccessCode = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;

// The product's web service on the loopback, with the user's address setting pointing at it.
struct Fixture {
    // The members are built before this body runs, so the temporary settings are in place when the
    // address is written and the server already has a URL to give.
    Fixture()
    {
        RegisterWebServiceClients();
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"VornWebService1URL"_s, server.url(u"/VornWebService1.asmx"_s));
        // The slow answer waits 2000 ms, so a limit of 400 turns it into a timeout, while the
        // other answers are sent without a delay.
        TSoapClient::setDefaultTimeout(400);
    }
    // The timeout is a static setting of the client class, so it is set to 0 here to keep the
    // short limit from reaching later tests.
    ~Fixture() { TSoapClient::setDefaultTimeout(0); }
    TempSettings settings;
    LoopbackHttpServer server;
};

// One row per operation: run makes the call with fixed arguments and checks what it returns where
// that matters. okChildren and expectedInner leave out the envelope, which answer() and envelope()
// add.
struct Call {
    const char* operation;
    std::function<void()> run;
    QByteArray okChildren;   // a successful answer
    QByteArray expectedInner;   // the operation element sent
    QString secret = {};        // the password or access code the call carries
};

// The upload row captures the path by value, because the rows run after the temporary string
// passed in here may be gone.
QList<Call> calls(const QString& file)
{
    // XML passed as an argument is escaped inside its element, so a worksheet travels as text and
    // not as child elements. Dates differ by operation: 5 March 2024 goes out as 05/03/2024 in the
    // growers' orders, day first, and as 03/05/2024 in the upload, month first.
    return {
        {"Work_SaveWorkSheet", [] { SaveWorkSheet(12, 345, 2024, 3, u"<NewDataSet><Table1><ADay>1</ADay></Table1></NewDataSet>"_s); },
         "<Work_SaveWorkSheetResult>true</Work_SaveWorkSheetResult><PMsg/>",
         "<Work_SaveWorkSheet><PUser>12</PUser><PWorker>345</PWorker><PYear>2024</PYear><PMonth>3</PMonth>"
         "<XML>&lt;NewDataSet&gt;&lt;Table1&gt;&lt;ADay&gt;1&lt;/ADay&gt;&lt;/Table1&gt;&lt;/NewDataSet&gt;</XML>"
         "</Work_SaveWorkSheet>"},
        {"Work_GetWorkSheet", [] { EXPECT_TRUE(GetWorkSheet(12, 345, 2024, 12).ok); },
         "<Work_GetWorkSheetResult>true</Work_GetWorkSheetResult><XML>&lt;NewDataSet/&gt;</XML><PMsg/>",
         "<Work_GetWorkSheet><PUser>12</PUser><PWorker>345</PWorker><PYear>2024</PYear><PMonth>12</PMonth></Work_GetWorkSheet>"},
        {"GetZelunGrowerOrders", [] { PrepareZelunGrowerOrders(kAccessCode, QDate(2024, 3, 5), 12); },
         "<GetZelunGrowerOrdersResult>true</GetZelunGrowerOrdersResult><PMsg></PMsg>",
         "<GetZelunGrowerOrders><Password>" + kAccessCode.toUtf8() + "</Password><PDate>05/03/2024</PDate>"
         "<PUserCode>12</PUserCode></GetZelunGrowerOrders>", kAccessCode},
        {"Files_UploadUserFIle",
         [file] {
             TUserFileUpload u;
             u.webPassword = kWebPassword;
             u.userCode = 12;
             u.langCode = 2;
             // The file holds 1023 bytes, one short of 1024, and the expected PFileSize is 0. As
             // 1023 is divisible by three, its base64 form is 1364 characters with no padding.
             u.filePath = file;
             u.subject = u"Plan \u05D0\u0141"_s;   // Hebrew alef; a letter the code page lacks
             u.publish = true;
             u.today = QDate(2024, 3, 5);
             EXPECT_EQ(UploadUserFile(u).serial, 77);
         },
         "<Files_UploadUserFIleResult>true</Files_UploadUserFIleResult><PSerial>77</PSerial><PMsg/>",
         "<Files_UploadUserFIle><PPassword>web-pass-9</PPassword><PUser>12</PUser><ByteArray>"
             + QByteArray(1023, 'x').toBase64() + "</ByteArray><PSubject>UGxhbiDgPw==</PSubject><PRemarks>IA==</PRemarks>"
             "<FileName>{GUID}.pdf</FileName><PLangCode>2</PLangCode><PDateAsString>03/05/2024</PDateAsString>"
             "<Publish>1</Publish><PFileSize>0</PFileSize></Files_UploadUserFIle>", kWebPassword},
        {"Files_GetUserFiles", [] { EXPECT_EQ(GetUserFiles(kWebPassword, 12, 2), u"<Rows/>"_s); },
         "<Files_GetUserFilesResult>true</Files_GetUserFilesResult><XML>&lt;Rows/&gt;</XML><PMSG/>",
         "<Files_GetUserFiles><PPassword>web-pass-9</PPassword><PUser>12</PUser><PLangCode>2</PLangCode></Files_GetUserFiles>", kWebPassword},
        {"Files_UpdateUserFile", [] { UpdateUserFile(kWebPassword, 12, 2, 77, u"Plan"_s, QString(), false); },
         "<Files_UpdateUserFileResult>true</Files_UpdateUserFileResult><PMsg/>",
         "<Files_UpdateUserFile><PPassword>web-pass-9</PPassword><PUser>12</PUser><PSerial>77</PSerial>"
         "<PLangCode>2</PLangCode><PSubject>UGxhbg==</PSubject><PRemarks></PRemarks><PPublish>0</PPublish></Files_UpdateUserFile>", kWebPassword},
        {"Files_DeleteUserFile", [] { DeleteUserFile(kWebPassword, 12, 2, 77, u"{A}.pdf"_s); },
         "<Files_DeleteUserFileResult>true</Files_DeleteUserFileResult><PMsg/>",
         "<Files_DeleteUserFile><PPassword>web-pass-9</PPassword><PUser>12</PUser><PSerial>77</PSerial>"
         "<PLangCode>2</PLangCode><PFileName>{A}.pdf</PFileName></Files_DeleteUserFile>", kWebPassword},
    };
}

// The file disappears with the caller's directory, so dir must outlive the calls that read the
// path. Leaving the function closes f, which flushes the bytes before a call reads them.
QString makeFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(u"plan.pdf"_s);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(1023, 'x'));
    return path;
}
} // namespace

TEST(VornWebService1, SendsEachCalledOperationExactly)
{
    Fixture fx;
    QTemporaryDir dir;
    for (const Call& c : calls(makeFile(dir))) {
        // Recorded requests pile up in the server. Emptying the list first makes the size check
        // count this call alone, so a repeated send would show.
        fx.server.requests.clear();
        fx.server.setAnswer({.body = answer(c.operation, c.okChildren)});
        c.run();
        ASSERT_EQ(fx.server.requests.size(), 1) << c.operation;
        const RecordedRequest& r = fx.server.requests[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/VornWebService1.asmx");
        EXPECT_EQ(r.header("SOAPAction"), '"' + kNs + c.operation + '"') << c.operation;
        // The pattern takes upper-case hex digits in groups of 8-4-4-4-12 within braces. A name in
        // another form stays as it is and fails the comparison, and the extension lies outside the
        // pattern, so .pdf is still compared.
        QString body = QString::fromUtf8(r.body);
        // The upload's server name is a fresh GUID: a braced GUID then the extension.
        if (std::string(c.operation) == "Files_UploadUserFIle")
            body.replace(QRegularExpression(u"<FileName>\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}"_s), u"<FileName>{GUID}"_s);
        EXPECT_EQ(body.toStdString(), envelope(c.expectedInner).toStdString()) << c.operation;
        EXPECT_TRUE(wellFormed(r.body)) << c.operation;
    }
}

// Five reactions times seven calls give 35 combinations. One of them, a refused worksheet read,
// returns normally; the other 34 must throw.
TEST(VornWebService1, ReactsToEveryKindOfAnswer)
{
    Fixture fx;
    QTemporaryDir dir;
    const QList<Call> all = calls(makeFile(dir));
    struct Reaction {
        const char* what;
        std::function<CannedAnswer(const Call&)> answerFor;
        TServiceError::Kind kind;
        QString text;   // empty: any
    };
    const QList<Reaction> reactions{
        {"false with a message",
         [](const Call& c) {
             const QByteArray op = c.operation;
             // Files_GetUserFiles spells its message element in capitals, so its answer must do
             // the same.
             const QByteArray msgName = op == "Files_GetUserFiles" ? "PMSG" : "PMsg";
             return CannedAnswer{.body = answer(op, "<" + op + "Result>false</" + op + "Result><" + msgName
                                                        + ">Month is locked</" + msgName + ">")};
         },
         TServiceError::Business, u"Month is locked"_s},
        {"fault echoing the secret",
         [](const Call& c) {
             // Status 500 leads to two kinds of error: with a SOAP fault as the body it is Fault,
             // and with the HTML page further down it is Transport. The secret is put into the
             // fault's text to show that the error carries three asterisks in its place.
             return CannedAnswer{.status = 500, .body = fault("Denied: " + c.secret.toUtf8())};
         },
         TServiceError::Fault, u"Denied: ***"_s},
        {"malformed", [](const Call&) { return CannedAnswer{.body = "<soap:Envelope"}; }, TServiceError::Unreadable, {}},
        {"HTTP 500", [](const Call&) { return CannedAnswer{.status = 500, .body = "Server Error", .contentType = "text/html"}; },
         TServiceError::Transport, {}},
        {"slow", [](const Call& c) { return CannedAnswer{.body = answer(c.operation, c.okChildren), .delayMs = 2000}; },
         TServiceError::Timeout, {}},
    };
    for (const Reaction& reaction : reactions) {
        for (const Call& c : all) {
            fx.server.setAnswer(reaction.answerFor(c));
            const std::string label = std::string(reaction.what) + " / " + c.operation;
            // c.run() would not do for this pair, because it expects ok to be true. The call is
            // made directly and the refusal is read from the returned value.
            if (std::string(c.operation) == "Work_GetWorkSheet" && reaction.kind == TServiceError::Business) {
                // This one is shown by the screen, not raised.
                const TWorkSheet sheet = GetWorkSheet(12, 345, 2024, 3);
                EXPECT_FALSE(sheet.ok);
                EXPECT_EQ(sheet.message, u"Month is locked"_s);
                continue;
            }
            try {
                c.run();
                ADD_FAILURE() << label;
            } catch (const TServiceError& e) {
                EXPECT_EQ(e.kind(), reaction.kind) << label << ": " << e.what();
                EXPECT_EQ(e.operation().toStdString(), c.operation) << label;
                // For a call without a secret the fault says "Denied: " with nothing after it, and
                // the trailing space is gone from the error's text. The masked text in the table
                // applies just to calls that carry one.
                if (reaction.kind == TServiceError::Fault && c.secret.isEmpty()) {
                    EXPECT_EQ(e.text(), u"Denied:"_s) << label;
                } else if (!reaction.text.isEmpty()) {
                    EXPECT_EQ(e.text().toStdString(), reaction.text.toStdString()) << label;
                }
                for (const QString& secret : {kWebPassword, kAccessCode}) {
                    EXPECT_FALSE(e.details().contains(secret) || QString::fromUtf8(e.what()).contains(secret)) << label;
                }
            }
        }
    }
}

TEST(VornWebService1, UploadRefusesBeforeAnyCall)
{
    Fixture fx;
    QTemporaryDir dir;
    // Each upload lacks one thing: this one has an existing file but no subject, the next a
    // subject but a path where no file exists.
    TUserFileUpload noSubject{.webPassword = kWebPassword, .filePath = makeFile(dir)};
    TUserFileUpload noFile{.webPassword = kWebPassword, .filePath = dir.filePath(u"gone.pdf"_s), .subject = u"S"_s};
    EXPECT_THROW(UploadUserFile(noSubject), TDbError);
    EXPECT_THROW(UploadUserFile(noFile), TDbError);
    EXPECT_TRUE(fx.server.requests.isEmpty());
}

TEST(VornWebService1, RegistersAndBuildsItsProxy)
{
    TempSettings settings;
    RegisterWebServiceClients();
    RegisterWebServiceClients();   // a second run changes nothing
    // The registry is one shared instance, so an earlier test in the same process may have
    // registered the clients already; the count below must be 1 even then.
    const TSoapRegistry& registry = TSoapRegistry::instance();
    EXPECT_EQ(registry.interfaceNames().count(u"VornWebService1.TVornWebService1Soap"_s), 1);
    const TInterfaceInfo* info = registry.findInterface(u"VornWebService1.TVornWebService1Soap"_s);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->encoding, u"utf-8"_s);
    EXPECT_EQ(info->options, TInvokeOption::Document);
    EXPECT_EQ(info->soapActionFor(u"MailToSupport"_s), QString::fromUtf8(kNs) + u"MailToSupport"_s);
    EXPECT_EQ(info->operations.size(), 46);   // every operation the service's description names
    EXPECT_EQ(registry.types(u"VornWebService1"_s).size(), 2);

    struct Case {
        bool useWsdl;
        QString addr;
        QString setting;
        QString url, wsdl;
    };
    const QString builtIn = u"http://localhost/VornServices/VornWebService1.asmx"_s;
    // Row by row: a given address is used as it is; with neither address nor setting the built-in
    // one applies; with WSDL the built-in address gains ?WSDL and goes to wsdlLocation while url
    // stays empty; a stored setting replaces the built-in address.
    const QList<Case> cases{
        {false, u"http://127.0.0.1:1/a.asmx"_s, {}, u"http://127.0.0.1:1/a.asmx"_s, {}},
        {false, {}, {}, builtIn, {}},
        {true, {}, {}, {}, builtIn + u"?WSDL"_s},
        {false, {}, u"http://127.0.0.1:2/b.asmx"_s, u"http://127.0.0.1:2/b.asmx"_s, {}},
    };
    for (const Case& c : cases) {
        // Written on each pass, empty values included, so that one row's setting does not carry
        // over into the next.
        Installation::setValue(QString::fromLatin1(kVornWebService1DefaultUrlSetting), c.setting);
        auto service = GetTVornWebService1Soap(c.useWsdl, c.addr);
        EXPECT_EQ(service->proxy().url(), c.url);
        EXPECT_EQ(service->proxy().wsdlLocation(), c.wsdl);
        if (c.useWsdl) {
            EXPECT_EQ(service->proxy().service(), u"TVornWebService1"_s);
            EXPECT_EQ(service->proxy().port(), u"TVornWebService1Soap"_s);
            EXPECT_EQ(service->proxy().endpoint(), builtIn);
        }
    }
    // A given proxy is used, not replaced.
    TSoapClient own;
    // own is a local object and is read again on the next line, so the service must not delete a
    // proxy it was given.
    EXPECT_EQ(&GetTVornWebService1Soap(false, u"http://127.0.0.1:3/"_s, &own)->proxy(), &own);
    EXPECT_EQ(own.url(), u"http://127.0.0.1:3/"_s);
}
