// What the web-service tests build and check: envelopes as the peer sends them, faults, and
// the well-formedness of what the client sends.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace SoapTest {

inline const QByteArray kNs = "http://www.tavrenil.example/VornWebService1/";

// The request envelope the client writes around an operation's element.
inline QByteArray envelope(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns=\"" + kNs + "\"><soap:Body>" + inner + "</soap:Body></soap:Envelope>\n";
}

// The peer's answer to an operation.
inline QByteArray answer(const QByteArray& operation, const QByteArray& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><" + operation + "Response xmlns=\"" + kNs + "\">" + children + "</" + operation
           + "Response></soap:Body></soap:Envelope>";
}

// The operation a request envelope calls: the first element inside its body.
inline QByteArray operationOf(const QByteArray& request)
{
    const qsizetype body = request.indexOf(":Body>");
    const qsizetype start = request.indexOf('<', body) + 1;
    qsizetype end = start;
    while (end < request.size() && request[end] != '>' && request[end] != ' ' && request[end] != '/')
        ++end;
    return body < 0 || start <= 0 ? QByteArray() : request.mid(start, end - start);
}

// The peer's true answer with no message, as a relay that did its work gives it.
inline QByteArray trueAnswer(const QByteArray& operation, const QByteArray& more = {})
{
    return answer(operation, "<" + operation + "Result>true</" + operation + "Result>" + more + "<PMsg></PMsg>");
}

inline QByteArray fault(const QByteArray& text)
{
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
           "<faultcode>soap:Server</faultcode><faultstring>" + text + "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

// The same two in another service's namespace.
inline QByteArray envelope(const QByteArray& inner, const QByteArray& ns)
{
    QByteArray text = envelope(inner);
    return text.replace("xmlns=\"" + kNs + '"', "xmlns=\"" + ns + '"');
}

inline QByteArray answer(const QByteArray& operation, const QByteArray& children, const QByteArray& ns)
{
    QByteArray text = answer(operation, children);
    return text.replace("xmlns=\"" + kNs + '"', "xmlns=\"" + ns + '"');
}

inline bool wellFormed(const QByteArray& xml)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    if (!lint.waitForStarted(5000))
        return false;
    lint.write(xml);
    lint.closeWriteChannel();
    return lint.waitForFinished(10000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

} // namespace SoapTest
