/*
 * Sends calls from TSoapClient to a loopback HTTP server and checks the request that arrives, the
 * answer that comes back and the TServiceError raised for each kind of failure. The server's
 * canned answer is set before invoke, which returns the result or throws within the same call. One
 * echo interface with a secret password parameter serves the tests, so they can also check that
 * the password stays out of error texts. The default time-out and the answer limit are
 * process-wide, and the tests that change them set them to 0 afterwards.
 */
#include "services/soap/serviceerror.h"
#include "services/soap/soapclient.h"
#include "support/heapwatch.h"
#include "support/loopbackhttpserver.h"
#include "support/tempsettings.h"

#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/web.h"

#include <QElapsedTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The static reference is initialised on the first call only, so the interface is registered once
// however many tests ask for it. Later calls return the same registered object.
const TInterfaceInfo& echoService()
{
    static const TInterfaceInfo& info = [] () -> const TInterfaceInfo& {
        TInterfaceInfo i;
        i.module = u"ClientTest"_s;
        i.name = u"EchoSoap"_s;
        i.nameSpace = u"urn:echo/"_s;
        // The placeholder is replaced by the name of the operation called: for Echo the header
        // becomes urn:echo/Echo, as the first test expects.
        i.soapAction = u"urn:echo/%operationName%"_s;
        // Secret marks the value to be masked: a fault text that repeats it must show *** in its
        // place.
        i.operations = {ParameterOperation(u"urn:echo/"_s, u"Echo"_s, {Secret(Plain(u"Password"_s, XsType::String))},
                                           {Plain(u"EchoResult"_s, XsType::Boolean)})};
        return TSoapRegistry::instance().registerInterface(std::move(i));
    }();
    return info;
}

const QByteArray kOk = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                       "<EchoResponse xmlns=\"urn:echo/\"><EchoResult>true</EchoResult></EchoResponse>"
                       "</soap:Body></soap:Envelope>";
// The fault text repeats the exact password the failure cases send. If the two strings drift
// apart, the masking checks no longer prove anything.
const QByteArray kFaultEchoingSecret =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
    "<faultcode>soap:Server</faultcode><faultstring>Bad password s3cr3t-code</faultstring>"
    "</soap:Fault></soap:Body></soap:Envelope>";
} // namespace

TEST(SoapClient, PostsOneEnvelopeWithTheSoapAction)
{
    LoopbackHttpServer server;
    server.setAnswer({.body = kOk});
    TSoapClient client;
    client.setUrl(server.url(u"/echo.asmx"_s));
    TRemotable in(echoService().operations[0].request);
    in.set(u"Password"_s, u"s3cr3t-code"_s);
    const TRemotable out = client.invoke(echoService(), u"Echo"_s, in);
    EXPECT_TRUE(out.boolean(u"EchoResult"_s));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path, "/echo.asmx");
    // The quotes are part of the header value, as SOAP 1.1 asks for a quoted URI.
    EXPECT_EQ(server.requests[0].header("SOAPAction"), "\"urn:echo/Echo\"");
    EXPECT_EQ(server.requests[0].header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_FALSE(server.requests[0].headers.contains("cookie"));
}

TEST(SoapClient, ARequestThatCannotBeWrittenIsNotSent)
{
    LoopbackHttpServer server;
    server.setAnswer({.body = kOk});
    TSoapClient client;
    client.setUrl(server.url(u"/echo.asmx"_s));
    TRemotable in(echoService().operations[0].request);
    // A low surrogate without a high one before it is not valid UTF-16 and has no form in XML, so
    // writing the envelope fails. The error must name the member but not show the readable part of
    // its value.
    in.set(u"Password"_s, u"s3cr3t"_s + QChar(0xDC00));
    try {
        client.invoke(echoService(), u"Echo"_s, in);
        ADD_FAILURE() << "sent";
    } catch (const TServiceError& e) {
        EXPECT_EQ(e.kind(), TServiceError::Request);
        EXPECT_TRUE(e.text().contains(u"Password"_s));
        EXPECT_FALSE(e.text().contains(u"s3cr3t"_s));
    }
    // The envelope is written before anything is sent, so the server has recorded no request.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(SoapClient, RaisesEveryFailureWithoutTheSecret)
{
    struct Case {
        const char* what;
        CannedAnswer answer;
        TServiceError::Kind kind;
        QString textPart;
    };
    // A fault counts as a Fault whether the status is 500 or 200; a 500 becomes a Transport error
    // only when its body holds no fault. The capitals case sends the password in lower case and
    // gets it back in mixed case, so masking has to ignore case.
    const QList<Case> cases{
        {"fault in a 500", {.status = 500, .body = kFaultEchoingSecret}, TServiceError::Fault, u"Bad password ***"_s},
        {"fault in a 200", {.body = kFaultEchoingSecret}, TServiceError::Fault, u"Bad password"_s},
        {"fault echoing it in capitals", {.status = 500, .body = QByteArray(kFaultEchoingSecret).replace("s3cr3t-code", "S3CR3T-Code")},
         TServiceError::Fault, u"Bad password ***"_s},
        {"500 without a fault", {.status = 500, .body = "boom s3cr3t-code", .contentType = "text/plain"},
         TServiceError::Transport, u"HTTP status 500"_s},
        {"malformed", {.body = "<soap:Envelope><unclosed>"}, TServiceError::Unreadable, u"could not be read"_s},
        {"empty 200", {.body = ""}, TServiceError::Unreadable, u"could not be read"_s},
        {"slow", {.body = kOk, .delayMs = 3000}, TServiceError::Timeout, u"did not answer Echo"_s},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.setAnswer(c.answer);
        TSoapClient client;
        client.setUrl(server.url(u"/echo.asmx"_s));
        // The slow case answers after 3000 ms, ten times this time-out. The 2500 ms bound below
        // lies under that delay, so it fails if the client waits for the answer instead of giving
        // up.
        client.setTimeout(300);
        TRemotable in(echoService().operations[0].request);
        in.set(u"Password"_s, u"s3cr3t-code"_s);
        QElapsedTimer clock;
        clock.start();
        try {
            client.invoke(echoService(), u"Echo"_s, in);
            ADD_FAILURE() << c.what;
        } catch (const TServiceError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.what();
            EXPECT_TRUE(e.text().contains(c.textPart)) << c.what << ": " << e.what();
            // Only the first part of the password is searched for, so a value masked in part would
            // be noticed too.
            EXPECT_FALSE(e.details().contains(u"s3cr3t"_s, Qt::CaseInsensitive)) << c.what;
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(u"s3cr3t"_s, Qt::CaseInsensitive)) << c.what;
            EXPECT_EQ(e.operation(), u"Echo"_s);
        }
        EXPECT_LT(clock.elapsed(), 2500) << c.what;
    }
}

TEST(SoapClient, RefusedConnectionIsATransportError)
{
    // The port comes from a server that is destroyed at the end of the inner block, so the
    // connection goes to a port that server no longer listens on.
    quint16 port = 0;
    {
        LoopbackHttpServer gone;
        port = QUrl(gone.url()).port();
    }
    TSoapClient client;
    client.setUrl(u"http://127.0.0.1:%1/x"_s.arg(port));
    TRemotable in(echoService().operations[0].request);
    try {
        client.invoke(echoService(), u"Echo"_s, in);
        ADD_FAILURE();
    } catch (const TServiceError& e) {
        EXPECT_EQ(e.kind(), TServiceError::Transport) << e.what();
    }
}

TEST(SoapClient, TimeOutComesFromTheSettingUnlessSet)
{
    TempSettings settings;
    EXPECT_EQ(TSoapClient::defaultTimeout(), 30000);
    // The setting is in seconds and the time-out in milliseconds: "7" gives 7000.
    Installation::setValue(QString::fromLatin1(kSoapTimeoutSetting), u"7"_s);
    EXPECT_EQ(TSoapClient::defaultTimeout(), 7000);
    EXPECT_EQ(TSoapClient().timeout(), 7000);
    TSoapClient::setDefaultTimeout(250);
    EXPECT_EQ(TSoapClient().timeout(), 250);
    // Zero removes the override of 250, so the setting is read again; text that is no number then
    // falls back to 30000.
    TSoapClient::setDefaultTimeout(0);
    Installation::setValue(QString::fromLatin1(kSoapTimeoutSetting), u"nonsense"_s);
    EXPECT_EQ(TSoapClient::defaultTimeout(), 30000);
}

// A 400 MB answer once took 3.4 GB and an endless one 2.5 GB before the time-out.
TEST(SoapClient, AnAnswerPastTheLimitIsRefusedWithoutBeingHeld)
{
    // 4 << 20 is 4194304 bytes, the "4" megabytes named in the expected message.
    constexpr qint64 kLimit = 4 << 20;
    setMaxAnswerBytes(kLimit);
    struct Case { const char* what; CannedAnswer answer; };
    const Case cases[] = {
        {"announced larger", {.body = "<soap:Envelope>", .streamBytes = 256 << 20}},
        {"larger, no length", {.body = "<soap:Envelope>", .streamBytes = 256 << 20, .announceLength = false}},
        {"without end", {.body = "<soap:Envelope>", .streamBytes = -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.setAnswer(c.answer);
        TSoapClient client;
        client.setUrl(server.url(u"/echo.asmx"_s));
        // Twice the 10000 ms allowed below, so the limit has to end the call and not the time-out.
        client.setTimeout(20000);
        TRemotable in(echoService().operations[0].request);
        QElapsedTimer clock;
        clock.start();
        HeapWatch heap;
        try {
            client.invoke(echoService(), u"Echo"_s, in);
            ADD_FAILURE() << "no error";
        } catch (const TServiceError& e) {
            EXPECT_EQ(e.text(), MessageText(2660).arg(server.url(u"/echo.asmx"_s), u"Echo"_s, u"4"_s));
        }
        // 24 MB of heap and 64 MB streamed are both far below the 256 MB offered, so reading the
        // whole answer before refusing it would break these bounds.
        EXPECT_LT(heap.growth(), size_t(6 * kLimit));
        EXPECT_LT(server.streamedBytes, 16 * kLimit);
        EXPECT_LT(clock.elapsed(), 10000);
    }
    setMaxAnswerBytes(0);
}
