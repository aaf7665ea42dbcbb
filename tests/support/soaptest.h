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
