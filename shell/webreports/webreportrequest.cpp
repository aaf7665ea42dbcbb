/*
 * Builds the XML request for one report, posts it to the report server and opens the finished page
 * in the browser. A request is born with its GUID, gathers ready-made lines and gets its closing
 * tag when its text is taken. The same GUID then goes into the page address, tying the page to the
 * posted data. The post has to come first: its failures are thrown as TDbError, so no page opens
 * after one.
 */
#include "webreportrequest.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/utils/web.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
// Milliseconds, shared by the transfer timeout and the wait for the answer; a change affects later
// posts.
int postTimeoutMsecs = 30000;
constexpr int kAnswerTooLargeText = 2661;
} // namespace

QString NewReportGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Quotes pass through unescaped, so the result suits element content, not attribute values. For
// example, a<b becomes a&lt;b.
QString XmlText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const char16_t u = c.unicode();
        if (u == u'&')
            out += u"&amp;"_s;
        else if (u == u'<')
            out += u"&lt;"_s;
        else if (u == u'>')
            out += u"&gt;"_s;
        else if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            continue;   // not allowed in an XML document at all
        else if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            out += value.sliced(i++, 2);
        else if (c.isSurrogate())
            continue;   // half a pair is no character, and dropping another could make it one
        else
            out += c;
    }
    return out;
}

TReportRequest::TReportRequest(QString guid) : m_guid(std::move(guid))
{
    m_lines << u"<Report>"_s;
    // Reads the member because the parameter has already been moved from.
    add(u"guid"_s, m_guid);
}

// Only the value is escaped; the element name must already be valid XML.
void TReportRequest::add(const QString& element, const QString& value)
{
    m_lines << u'<' + element + u'>' + XmlText(value) + u"</"_s + element + u'>';
}

// Spreads one element over several request lines: a and b in element x become <x>a and b</x>. An
// empty list still yields an empty element, since value(0) then returns an empty string.
void TReportRequest::addLines(const QString& element, const QStringList& lines)
{
    if (lines.size() <= 1) {
        add(element, lines.value(0));
        return;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = XmlText(lines[i]);
        if (i == 0)
            line.prepend(u'<' + element + u'>');
        if (i == lines.size() - 1)
            line += u"</"_s + element + u'>';
        m_lines << line;
    }
}

// The line goes in unescaped, so the caller must supply well-formed markup.
void TReportRequest::addFixed(const QString& line)
{
    m_lines << line;
}

// Closes a copy of the list, so the request can be extended or read again afterwards.
QString TReportRequest::text() const
{
    return (QStringList(m_lines) << u"</Report>"_s).join(u"\r\n"_s) + u"\r\n"_s;
}

QNetworkAccessManager& reportHttp()
{
    if (MainFrm && MainFrm->XmlHttp)
        return *MainFrm->XmlHttp;
    // The application object owns the manager; QPointer turns null when it is deleted, so a later
    // call creates another instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> spare;
    if (!spare)
        spare = new QNetworkAccessManager(QCoreApplication::instance());
    if (MainFrm)
        MainFrm->XmlHttp = spare;
    return *spare;
}

int reportPostTimeout()
{
    return postTimeoutMsecs;
}

void setReportPostTimeout(int msecs)
{
    postTimeoutMsecs = msecs;
}

namespace {
// The report server's failures name the host, and the installation setting that names it, so
// that whoever set up the computer knows what to change.
QString hostOf(const QUrl& url)
{
    // port() is -1 when the address names none, and then the host stands alone.
    return url.port() > 0 ? u"%1:%2"_s.arg(url.host()).arg(url.port()) : url.host();
}
} // namespace

void PostReportRequest(QNetworkAccessManager& http, const QString& url, const QByteArray& body)
{
    const QUrl target(url);
    const QString setting = ReportRequestSetting.isEmpty() ? QString::fromLatin1(Installation::kLocalWebServer)
                                                           : ReportRequestSetting;
    // An address without a scheme counts as relative and is refused before anything is sent.
    if (url.isEmpty() || !target.isValid() || target.isRelative())
        throw TDbError(MessageText(8605).arg(setting));

    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"text/xml; charset=utf-8"_s);
    request.setTransferTimeout(postTimeoutMsecs);
    QNetworkReply* reply = http.post(request, body);
    // The post holds the window, as the user expects of a report button. The answer itself
    // means nothing to the client: it is dropped as it arrives, and only up to the limit.
    const qint64 limit = maxAnswerBytes();
    const ReplyEnd end = ReadReply(*reply, {postTimeoutMsecs, 0, limit, false});
    const bool timedOut = end == ReplyEnd::TimedOut;
    // Without an HTTP response the attribute is empty and this gives 0, which the status check
    // below lets through to the network error check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();

    const QString host = hostOf(target);
    // The address is shown without user name, password or query.
    if (end == ReplyEnd::TooLarge)
        throw TDbError(MessageText(kAnswerTooLargeText)
                           .arg(target.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toDisplayString(),
                                megabytesText(limit)));
    // A transfer timeout makes Qt cancel the reply, so that error is reported as a timeout too.
    // The message gives seconds: 1500 becomes 1.5.
    if (timedOut || error == QNetworkReply::OperationCanceledError)
        throw TDbError(MessageText(8606).arg(host, setting).arg(postTimeoutMsecs / 1000.0, 0, 'g', 3));
    // The page reads what the request page stored: after a refusal it would show nothing.
    if (status != 0 && (status < 200 || status >= 300))
        throw TDbError(MessageText(8604).arg(host, u"HTTP %1 %2"_s.arg(status).arg(reason).trimmed()));
    // Reached by failures without a refusing status, such as an unreachable host, hence the
    // setting's name in the message.
    if (error != QNetworkReply::NoError)
        throw TDbError(MessageText(8603).arg(host, setting));
}

// Nothing is inserted between folder and page, so the folder must end with its separator:
// reports/, sales and {A1} give reports/sales.asp?id={A1}.
QString ReportPageAddress(const QString& folder, const QString& page, const QString& guid)
{
    return folder + page + u".asp?id="_s + guid;
}

void SendReportRequest(const TReportRequest& request, const QString& folder, const QString& page,
                       QNetworkAccessManager* http)
{
    // A null http falls back to the shared manager; UTF-8 matches the charset declared in the
    // header.
    PostReportRequest(http ? *http : reportHttp(), ReportRequestURL, request.text().toUtf8());
    opener().openUrl(QUrl(ReportPageAddress(folder, page, request.guid())));
}
