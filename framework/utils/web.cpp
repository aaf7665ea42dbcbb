/*
 * Opens addresses in the browser, downloads them to files, and finds the address of the product's
 * web service. ReadReply is the core: it waits in a local event loop while timers and the reply's
 * signals drive a few lambdas sharing its local state, and passes the body on in chunks.
 * DownloadURLToFile puts a file behind it and judges the outcome. The time limits and the size
 * override are plain variables of the whole process, read afresh when a download starts.
 */
#include "web.h"
#include "../settings/installation.h"

#include "framework/db/dberror.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/ui/opener.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
int timeoutMsecs = 30000;
int deadlineMsecs = 10 * 60 * 1000;
// Zero or less means no override, so maxAnswerBytes() goes on to the installation setting.
qint64 answerLimitOverride = 0;
constexpr qint64 kDefaultAnswerMegabytes = 64;
// What the transfer may hold before we have read it: the peer waits beyond that.
constexpr qint64 kReadBufferBytes = 1 << 20;
const QString kWebServiceName = u"VornWebService1URL"_s;
} // namespace

bool OpenURLInBrowser(const QString& url)
{
    // fromUserInput fills in what people leave out when typing, such as the scheme.
    const QUrl target = QUrl::fromUserInput(url);
    return target.isValid() && opener().openUrl(target);
}

int downloadTimeout()
{
    return timeoutMsecs;
}

void setDownloadTimeout(int msecs)
{
    timeoutMsecs = msecs;
}

int downloadDeadline()
{
    return deadlineMsecs;
}

void setDownloadDeadline(int msecs)
{
    deadlineMsecs = msecs;
}

qint64 maxAnswerBytes()
{
    if (answerLimitOverride > 0)
        return answerLimitOverride;
    bool ok = false;
    const qint64 megabytes = Installation::value(QString::fromLatin1(kMaxAnswerSetting)).toLongLong(&ok);
    // A missing, unreadable or non-positive setting falls back on the default. The shift turns
    // megabytes into bytes: 64 becomes 67,108,864.
    return (ok && megabytes > 0 ? megabytes : kDefaultAnswerMegabytes) << 20;
}

void setMaxAnswerBytes(qint64 bytes)
{
    answerLimitOverride = bytes;
}

QString megabytesText(qint64 bytes)
{
    return QString::number(double(bytes) / (1 << 20), 'g', 4);
}

// Finished means just that no limit was passed and `take` refused nothing; a network error also
// ends that way, so callers must still look at reply.error(). The reply stays the caller's to
// delete.
ReplyEnd ReadReply(QNetworkReply& reply, const ReplyLimits& limits,
                   const std::function<bool(const QByteArray&)>& take)
{
    ReplyEnd end = ReplyEnd::Finished;
    qint64 limit = limits.maxBytes;
    qint64 received = 0;
    reply.setReadBufferSize(kReadBufferBytes);
    const auto stop = [&](ReplyEnd why) {
        // The first reason wins. It is recorded before abort(), because aborting emits finished at
        // once and may bring control back into these lambdas.
        if (end == ReplyEnd::Finished) {
            end = why;
            reply.abort();
        }
    };
    const auto read = [&] {
        if (end != ReplyEnd::Finished || !reply.isOpen())
            return;
        const QByteArray chunk = reply.readAll();
        received += chunk.size();
        // Checked before `take` sees the chunk: with a limit of 100, chunks of 60 and 50 make 110,
        // and the second is never handed on.
        if (received > limit)
            stop(ReplyEnd::TooLarge);
        else if (take && !chunk.isEmpty() && !take(chunk))
            stop(ReplyEnd::NotTaken);
    };
    const auto checkLength = [&] {
        const QVariant promised = reply.header(QNetworkRequest::ContentLengthHeader);
        if (!promised.isValid())
            return;
        // Here the announced length replaces maxBytes, whether smaller or larger; otherwise an
        // announcement above the limit ends the reply early.
        if (limits.promisedLengthIsLimit)
            limit = promised.toLongLong();
        else if (promised.toLongLong() > limit)
            stop(ReplyEnd::TooLarge);
    };

    QEventLoop loop;
    QTimer deadline, idle;
    deadline.setSingleShot(true);
    idle.setSingleShot(true);
    // The loop is the context object of every connection here, so they end with it and a later
    // signal from the reply cannot reach lambdas whose locals are gone.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stop(ReplyEnd::TimedOut); });
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { stop(ReplyEnd::TimedOut); });
    // Restarts the idle timer alone; the deadline runs on, so a peer sending a trickle is still
    // cut off.
    const auto arrived = [&] {
        if (limits.idleMsecs > 0)
            idle.start(limits.idleMsecs);
    };
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &loop, checkLength);
    QObject::connect(&reply, &QNetworkReply::readyRead, &loop, [&] {
        arrived();
        read();
    });
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &loop, arrived);
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(limits.deadlineMsecs);
    arrived();
    // A reply that has already finished will not emit finished again, and nothing would then quit
    // the loop normally.
    if (!reply.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Picks up headers and data that came before the signals were connected or were still buffered
    // at the end.
    checkLength();
    read();
    return end;
}

bool DownloadURLToFile(const QString& url, const QString& fileName)
{
    const QUrl target(url);
    if (!target.isValid() || target.isRelative() || !QCoreApplication::instance())
        return false;
    // Written beside the target and renamed over it only once complete.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    // Undecoded, so the bytes received can be held against the promised length.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager.get(request);
    qint64 received = 0;
    const ReplyEnd end = ReadReply(*reply, {deadlineMsecs, timeoutMsecs, maxAnswerBytes(), true},
                                   [&](const QByteArray& chunk) {
                                       received += chunk.size();
                                       // A short write, as on a full disk, refuses the chunk,
                                       // which aborts the transfer as NotTaken.
                                       return file.write(chunk) == chunk.size();
                                   });
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Schemes other than http (file:) have no status; their errors still count.
    const bool httpOk = !status.isValid() || (status.toInt() >= 200 && status.toInt() < 300);
    // A peer that closes early is not always reported as an error; a short body never counts.
    const QVariant promised = reply->header(QNetworkRequest::ContentLengthHeader);
    // With 1000 bytes promised and 900 received the download fails, even if no error was reported.
    const bool whole = !promised.isValid() || promised.toLongLong() == received;
    const bool ok = end == ReplyEnd::Finished && reply->error() == QNetworkReply::NoError && httpOk && whole;
    // Status, headers and error have all been read by now; the reply must not be used after this.
    delete reply;
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString GetVornWebServiceURL()
{
    QString url = RegReadString(RegRoot::CurrentUser, kVornKey, kWebServiceName);
    if (url.isEmpty()) {
        // The installation's product web server, its page of the web service.
        QString host = Installation::value(QString::fromLatin1(Installation::kProductWebServer));
        if (!host.isEmpty()) {
            if (!host.contains(u"://"_s))
                host = u"http://"_s + host;
            // Trailing slashes go, so that the page is joined with exactly one.
            while (host.endsWith(u'/'))
                host.chop(1);
            url = host + u"/VornWebService1.asmx"_s;
        }
    }
    if (url.isEmpty())
        throw TDbError(u"The address of the web service is not set up"_s);
    return url;
}
