/*
 * Runs one web-service call from request object to response object, blocking until it ends. invoke
 * looks up the operation, gathers the request's secret values, posts the envelope, reads the
 * answer up to a size limit and then sorts the outcome by a fixed order of checks. The failures it
 * words itself after that gathering go through one masking helper. The address comes from
 * endpoint(), so a proxy needs a URL or a description location before its first call.
 */
#include "services/soap/soapclient.h"

#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/web.h"
#include "services/soap/serviceerror.h"
#include "services/soap/soapenvelope.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// In milliseconds; zero or less means no override. The constructor copies the resulting time-out,
// so a change reaches only proxies made afterwards.
int g_timeoutOverride = 0;
constexpr int kAnswerTooLargeText = 2660;
constexpr int kDefaultTimeoutMs = 30000;

// Every value of a secret member, to be masked in any text the call raises.
void collectSecrets(const TRemotable& object, QStringList& secrets)
{
    // Nested objects are searched whether or not their own member is marked secret. Empty values
    // are left out because replacing an empty string would put the mask between all characters of
    // a text.
    for (const TMemberInfo& m : object.type().members) {
        if (m.type == XsType::Object) {
            if (const TRemotable* nested = object.objectOrNull(m.name))
                collectSecrets(*nested, secrets);
        } else if (m.secret && object.isStored(m.name) && !object.string(m.name).isEmpty()) {
            secrets << object.string(m.name);
        }
    }
}

QString masked(QString text, const QStringList& secrets)
{
    // A peer may echo a secret in another letter case ("BAD PASSWORD S3CRET").
    for (const QString& s : secrets)
        text.replace(s, u"***"_s, Qt::CaseInsensitive);
    return text;
}
} // namespace

TSoapClient::TSoapClient() : m_timeoutMs(defaultTimeout()) {}

int TSoapClient::defaultTimeout()
{
    if (g_timeoutOverride > 0)
        return g_timeoutOverride;
    bool ok = false;
    // Only a positive whole number counts: " 45 " gives 45000 ms, while an empty value, "abc",
    // "2.5" or "0" falls back to 30000 ms.
    const int seconds = Installation::value(QString::fromLatin1(kSoapTimeoutSetting)).trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds * 1000 : kDefaultTimeoutMs;
}

void TSoapClient::setDefaultTimeout(int msecs)
{
    g_timeoutOverride = msecs;
}

QString TSoapClient::endpoint() const
{
    // An explicit URL wins over the description's location. With neither set the result is empty,
    // which invoke reports as a Setup error.
    if (!m_url.isEmpty() || m_wsdlLocation.isEmpty())
        return m_url;
    QUrl url(m_wsdlLocation);
    // A null string removes the query together with its question mark, so "/orders.asmx?wsdl"
    // becomes "/orders.asmx"; an empty but non-null string would leave the mark behind.
    url.setQuery(QString());
    return url.toString();
}

// The proxy itself is not changed. The reference leads to the registry's own entry, which stays in
// place when more interfaces are registered.
const TInterfaceInfo& TSoapClient::bind(const QString& qualifiedName) const
{
    if (const TInterfaceInfo* info = TSoapRegistry::instance().findInterface(qualifiedName))
        return *info;
    throw TServiceError(TServiceError::Setup, u"The interface %1 is not registered"_s.arg(qualifiedName), QString());
}

TRemotable TSoapClient::invoke(const TInterfaceInfo& service, const QString& operation,
                               const TRemotable& request) const
{
    const TOperationInfo* op = service.operation(operation);
    if (!op)
        throw TServiceError(TServiceError::Setup,
                            u"%1 has no operation %2"_s.arg(service.qualifiedName(), operation), operation);
    const QUrl url(endpoint());
    QStringList secrets;
    collectSecrets(request, secrets);
    // A password inside the address is masked too, since a network error text may quote the
    // address.
    if (!url.password().isEmpty())
        secrets << url.password();
    auto fail = [&](TServiceError::Kind kind, const QString& text) {
        return TServiceError(kind, masked(text, secrets), operation);
    };
    // The scheme is tested separately because a relative address such as "server/orders.asmx" is a
    // valid QUrl.
    if (!url.isValid() || url.scheme().isEmpty())
        throw fail(TServiceError::Setup, u"The address of the web service for %1 is not valid"_s.arg(operation));

    QNetworkRequest http(url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, u"text/xml; charset=utf-8"_s);
    http.setRawHeader("SOAPAction", '"' + service.soapActionFor(operation).toUtf8() + '"');
    http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    http.setTransferTimeout(m_timeoutMs);

    // A manager per call: nothing (cookies, connections) is kept between calls.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(http, WriteSoapRequest(*op, request));
    // Read as it arrives and only up to the limit: a peer must not fill the desktop's memory.
    QByteArray body;
    const qint64 limit = maxAnswerBytes();
    const ReplyEnd end = ReadReply(*reply, {m_timeoutMs, 0, limit, false}, [&](const QByteArray& chunk) {
        body += chunk;
        return true;
    });
    const bool timedOut = end == ReplyEnd::TimedOut;
    // What the checks below need is copied out before the reply is released. The status is 0 when
    // no HTTP answer arrived.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    // This comes before the time-out check: a reply that is aborted early can carry
    // OperationCanceledError and would be reported as a time-out. The address is shown without
    // user name, password and query.
    if (end == ReplyEnd::TooLarge)
        throw fail(TServiceError::Transport,
                   MessageText(kAnswerTooLargeText)
                       .arg(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toDisplayString(), operation,
                            megabytesText(limit)));
    // A slow call can end in two ways: ReadReply reports it, or the request's own transfer
    // time-out aborts the reply, which Qt signals as OperationCanceledError. 1500 ms reads as
    // "1.5" seconds in the message.
    if (timedOut || error == QNetworkReply::OperationCanceledError)
        throw fail(TServiceError::Timeout, u"The web service did not answer %1 within %2 seconds"_s
                                               .arg(operation, QString::number(m_timeoutMs / 1000.0, 'g', 3)));
    // A fault comes with status 500; it is the fault's text that the caller sees.
    if (const auto fault = ReadSoapFault(body))
        throw fail(TServiceError::Fault, *fault);
    // Status 0 passes on to the network error below. Qt also sets an error for statuses such as
    // 404, so testing the status first gives the message with the number and reason.
    if (status != 0 && status != 200)
        throw fail(TServiceError::Transport, u"The web service answered %1 with HTTP status %2 %3"_s.arg(
                                                 operation, QString::number(status), reason));
    if (error != QNetworkReply::NoError)
        throw fail(TServiceError::Transport, u"Calling %1 failed: %2"_s.arg(operation, errorText));
    // The reader quotes parts of the answer in its errors, and these may echo a secret. Its error
    // is therefore raised again with the same kind and a masked text.
    try {
        return ReadSoapResponse(*op, body);
    } catch (const TServiceError& e) {
        throw fail(e.kind(), e.text());
    }
}
