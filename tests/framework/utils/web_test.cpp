/*
 * Checks opening addresses, downloading to a file and finding the address of the web service.
 * Downloads run against servers on the loopback address inside the test itself, so a cut, silent,
 * slow or endless answer can be made at will. The timeout, deadline and size limit are set through
 * free functions and outlast a test, so each test that shortens them sets them again at its end.
 * The address test works on temporary settings.
 */
#include "framework/db/dberror.h"
#include "framework/session/settingskeys.h"
#include "framework/utils/web.h"
#include "framework/settings/installation.h"
#include "support/loopbackhttpserver.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Answers by path: /ok the body whole, /missing 404, /cut half the promised body and then
// closes, /silent never.
class LoopbackServer : public QObject {
public:
    // The server lives in the test's own thread, so it can answer only while the download it
    // serves lets events run.
    explicit LoopbackServer(QByteArray body) : m_body(std::move(body))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        // No port is given, so the system picks a free one and url() asks for it.
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }

private:
    void answer(QTcpSocket* socket)
    {
        // A request may arrive in pieces; they are gathered per socket until the blank line that
        // ends the headers.
        QByteArray& request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The request line reads like "GET /ok HTTP/1.1", so the second word is the path.
        const QByteArray path = request.split(' ').value(1);
        if (path == "/ok") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: "
                          + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        } else if (path == "/cut") {
            // Promises the whole length, 200000 in the test below, but sends 100000 bytes and
            // closes.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size())
                          + "\r\nConnection: close\r\n\r\n" + m_body.left(m_body.size() / 2));
        } else if (path == "/missing") {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        } else {
            // The connection stays open with no answer, so only the client's timeout can end the
            // wait.
            return;   // silent
        }
        // Closes only after the written bytes have gone out, so the answer is not cut short here.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_body;
    QHash<QTcpSocket*, QByteArray> m_requests;
};

// The marker tells a file that cannot be opened from an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}
} // namespace

TEST(Web, OpensAddressesThroughTheOpener)
{
    // Has to exist before the calls: it takes the addresses in place of a browser.
    RecordingOpener opener;
    EXPECT_TRUE(OpenURLInBrowser(u"https://example.org/report?id=5&lang=1"_s));
    EXPECT_TRUE(OpenURLInBrowser(u"www.example.org"_s));
    EXPECT_FALSE(OpenURLInBrowser(QString()));
    EXPECT_EQ(opener.opened, QList<QUrl>({QUrl(u"https://example.org/report?id=5&lang=1"_s),
                                          QUrl(u"http://www.example.org"_s)}));
}

TEST(Web, DownloadsOnlyWholeSuccessfulAnswers)
{
    QByteArray body;
    for (int i = 0; i < 200000; ++i)   // several reads' worth, zero bytes included
        body.append(char(i * 7));
    LoopbackServer server(body);
    QTemporaryDir dir;
    // Keeps the wait for /silent short.
    setDownloadTimeout(500);

    struct Case { QString path; bool ok; };
    const Case cases[] = {
        {u"/ok"_s, true},
        {u"/missing"_s, false},
        {u"/cut"_s, false},
        {u"/silent"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString target = dir.filePath(u"report"_s + QString(c.path).replace(u'/', u'-'));
        // Each target already holds a file: a failed download must leave it untouched, a good one
        // must replace it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
        old.close();
        EXPECT_EQ(DownloadURLToFile(server.url(c.path), target), c.ok);
        EXPECT_EQ(readAll(target), c.ok ? body : QByteArray("earlier"));
    }
    EXPECT_FALSE(DownloadURLToFile(server.url(u"/ok"_s), dir.filePath(u"no/such/folder/x"_s)));
    EXPECT_FALSE(DownloadURLToFile(u"not a url"_s, dir.filePath(u"x"_s)));
    // No temp files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), qsizetype(std::size(cases)));
    setDownloadTimeout(30000);
}

// A peer that keeps sending, slowly or without end, is cut off: by the whole download's deadline
// however steadily the bytes come, and past the limit when it promises no length.
TEST(Web, DownloadsEndAtTheirDeadlineAndTheirLimit)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"map.kmz"_s);
    constexpr qint64 kLimit = 1 << 20;
    setMaxAnswerBytes(kLimit);
    setDownloadTimeout(500);
    // A byte every 50 ms never leaves a gap of 500 ms, and 1000 of them would take 50 seconds, so
    // only this deadline ends the first case.
    setDownloadDeadline(1500);
    struct Case { const char* what; CannedAnswer answer; bool ok; };
    const Case cases[] = {
        {"a byte every 50 ms", {.body = "PK", .streamBytes = 1000, .trickleMs = 50}, false},
        {"without end or length", {.body = "PK", .streamBytes = -1}, false},
        {"promised, above the limit", {.body = "PK", .streamBytes = 3 * kLimit}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.setAnswer(c.answer);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(DownloadURLToFile(server.url(u"/map.kmz"_s), target), c.ok);
        EXPECT_LT(clock.elapsed(), 5000);
        // The server may run some way past the 1 MiB limit while data sits in buffers, but it must
        // not go on sending.
        EXPECT_LT(server.streamedBytes, 16 * kLimit);
        // The target is not removed between cases, so the one download that succeeds has to come
        // last.
        EXPECT_EQ(QFileInfo::exists(target), c.ok);
        if (c.ok) {
            // The two bytes of "PK" come before the streamed ones: 2 + 3 * 1048576 = 3145730.
            EXPECT_EQ(QFileInfo(target).size(), 2 + 3 * kLimit);
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList(u"map.kmz"_s));
    setDownloadDeadline(10 * 60 * 1000);
    setDownloadTimeout(30000);
    setMaxAnswerBytes(0);
}

TEST(Web, WebServiceAddressFromUserThenInstallation)
{
    struct Case { QString user, installation, expected; };
    const Case cases[] = {
        {u"https://user.example/VornWebService1.asmx"_s, u"https://inst.example/VornWebService1.asmx"_s,
         u"https://user.example/VornWebService1.asmx"_s},
        {QString(), u"https://inst.example/"_s, u"https://inst.example/VornWebService1.asmx"_s},
        {QString(), u"inst.example"_s, u"http://inst.example/VornWebService1.asmx"_s},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " / " + c.installation.toStdString());
        // Made anew for each case, so an address written by one case is not found by the next.
        TempSettings settings;
        if (!c.user.isEmpty())
            RegWriteString(RegRoot::CurrentUser, kVornKey, u"VornWebService1URL"_s, c.user);
        if (!c.installation.isEmpty())
            Installation::setValue(QString::fromLatin1(Installation::kProductWebServer), c.installation);
        if (c.expected.isEmpty()) {
            try {
                GetVornWebServiceURL();
                ADD_FAILURE() << "no error";
            } catch (const TDbError& e) {
                EXPECT_EQ(e.text(), u"The address of the web service is not set up"_s);
            }
        } else {
            EXPECT_EQ(GetVornWebServiceURL(), c.expected);
        }
    }
}
