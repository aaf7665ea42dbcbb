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
const QString kWebServiceName = u"VornWebService1URL"_s;
} // namespace

bool OpenURLInBrowser(const QString& url)
{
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

bool WaitForReply(QNetworkReply& reply, int timeoutMsecs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply.abort();
    });
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMsecs);
    if (!reply.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return timedOut;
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
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    bool timedOut = false;
    bool writeFailed = false;
    QObject::connect(&silence, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        silence.start(timeoutMsecs);
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &silence,
                     [&] { silence.start(timeoutMsecs); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start(timeoutMsecs);
    // The user cannot start anything else while the download holds the call.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    silence.stop();

    if (reply->isOpen()) {
        const QByteArray rest = reply->readAll();
        received += rest.size();
        if (!rest.isEmpty() && file.write(rest) != rest.size())
            writeFailed = true;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Schemes other than http (file:) have no status; their errors still count.
    const bool httpOk = !status.isValid() || (status.toInt() >= 200 && status.toInt() < 300);
    // A peer that closes early is not always reported as an error; a short body never counts.
    const QVariant promised = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool whole = !promised.isValid() || promised.toLongLong() == received;
    const bool ok = !timedOut && !writeFailed && reply->error() == QNetworkReply::NoError && httpOk
                    && whole;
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
            while (host.endsWith(u'/'))
                host.chop(1);
            url = host + u"/VornWebService1.asmx"_s;
        }
    }
    if (url.isEmpty())
        throw TDbError(u"The address of the web service is not set up"_s);
    return url;
}
