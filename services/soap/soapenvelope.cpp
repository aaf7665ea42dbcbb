/*
 * Turns a request object into a SOAP envelope and an answer back into an object, both by walking
 * the member table of the object's type. Single values pass through XsText on the way out and
 * XsValue on the way in. Bad values surface there as std::invalid_argument, and the code that
 * knows the operation turns them into a TServiceError. On the way in, a fault is looked for before
 * the expected answer element.
 */
#include "services/soap/soapenvelope.h"

#include "framework/utils/xmlutils.h"
#include "services/soap/decimaltext.h"
#include "services/soap/serviceerror.h"

#include <QDomDocument>
#include <QLocale>
#include <QXmlStreamWriter>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString kEnvelopeNs = u"http://schemas.xmlsoap.org/soap/envelope/"_s;
const QString kXsiNs = u"http://www.w3.org/2001/XMLSchema-instance"_s;
const QString kXsdNs = u"http://www.w3.org/2001/XMLSchema"_s;

// Spells the special values as XML Schema does; QString::number would give "nan" and "inf".
QString floatText(double d, int precision)
{
    if (std::isnan(d))
        return u"NaN"_s;
    if (std::isinf(d))
        return d > 0 ? u"INF"_s : u"-INF"_s;
    // QString::number ignores the locale, so the separator is always ".".
    return QString::number(d, 'g', precision);
}

// Declared ahead because writeMember and writeObject call each other for nested objects.
void writeObject(QXmlStreamWriter& w, const QString& elementName, const TRemotable& object, const QString& operation);

// `why` continues the sentence and starts with its verb, as in "PlaceOrder cannot be sent: Amount
// of Order is no decimal number". The value itself is left out, so a secret cannot slip into the
// text.
[[noreturn]] void unsendable(const TRemotable& object, const TMemberInfo& m, const QString& operation,
                             const QString& why)
{
    throw TServiceError(TServiceError::Request,
                        u"%1 cannot be sent: %2 of %3 %4"_s.arg(operation, m.xmlName, object.type().xmlName, why),
                        operation);
}

// A text that XML cannot carry (a lone surrogate, a control character) puts the writer in
// error: the call stops at the member that holds it, before a broken envelope is sent.
void checkWritten(const QXmlStreamWriter& w, const TRemotable& object, const TMemberInfo& m, const QString& operation)
{
    // The writer's error flag stays set once raised. The check must directly follow the text it is
    // about, or a later member would be blamed.
    if (w.hasError())
        unsendable(object, m, operation, u"holds a character that XML cannot carry"_s);
}

void writeMember(QXmlStreamWriter& w, const TRemotable& object, const TMemberInfo& m, const QString& operation)
{
    const QString& ns = object.type().nameSpace;
    // Nil is settled before the type is looked at, so it holds for objects, arrays and date-times
    // as well. It is sent as an empty element marked nil, not left out.
    if (m.nillable && object.isNil(m.name)) {
        w.writeStartElement(ns, m.xmlName);
        w.writeAttribute(kXsiNs, u"nil"_s, u"true"_s);
        w.writeEndElement();
        return;
    }
    if (m.type == XsType::Object) {
        // An object that was never set produces no element at all.
        if (const TRemotable* nested = object.objectOrNull(m.name))
            writeObject(w, m.xmlName, *nested, operation);
        return;
    }
    // The member's element wraps one "string" element per item; an empty list still writes the
    // empty wrapper.
    if (m.type == XsType::StringArray) {
        w.writeStartElement(ns, m.xmlName);
        for (const QString& s : object.strings(m.name)) {
            w.writeTextElement(ns, u"string"_s, s);
            checkWritten(w, object, m, operation);
        }
        w.writeEndElement();
        return;
    }
    // A date-time has no flag but is written only when the caller put one in.
    if (m.type == XsType::DateTime && !object.isStored(m.name))
        return;
    QString text;
    try {
        text = XsText(m.type, object.value(m.name));
    } catch (const std::invalid_argument& e) {
        unsendable(object, m, operation, QString::fromUtf8(e.what()));
    }
    w.writeTextElement(ns, m.xmlName, text);
    checkWritten(w, object, m, operation);
}

void writeObject(QXmlStreamWriter& w, const QString& elementName, const TRemotable& object, const QString& operation)
{
    const TTypeInfo& type = object.type();
    // The name comes from the caller, either the operation or the parent's member, but the
    // namespace comes from the object's own type.
    w.writeStartElement(type.nameSpace, elementName);
    // Attributes need a pass of their own: the stream writer accepts them only right after the
    // start of the element, before any child is written.
    for (const TMemberInfo& m : type.members) {
        if (m.attribute && object.isStored(m.name)) {
            w.writeAttribute(m.xmlName, object.string(m.name));
            checkWritten(w, object, m, operation);
        }
    }
    for (const TMemberInfo& m : type.members) {
        // Only optional members are skipped here for not being stored. Any other one goes to
        // writeMember even when nobody set it, and there just a null object or an unset date-time
        // is dropped.
        if (m.attribute || (m.optional && !object.isStored(m.name)))
            continue;
        writeMember(w, object, m, operation);
    }
    w.writeEndElement();
}

// Finds the first direct child with the local name; an empty `ns` accepts every namespace. A null
// parent gives a null result, so lookups can be chained without a test in between.
QDomElement child(const QDomElement& parent, const QString& ns, const QString& localName)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == localName && (ns.isEmpty() || e.namespaceURI() == ns))
            return e;
    return {};
}

// Null unless the root is a SOAP 1.1 envelope with a body; an envelope in the SOAP 1.2 namespace
// is not accepted.
QDomElement soapBody(const QDomDocument& doc)
{
    const QDomElement envelope = doc.documentElement();
    if (envelope.localName() != u"Envelope"_s || envelope.namespaceURI() != kEnvelopeNs)
        return {};
    return child(envelope, kEnvelopeNs, u"Body"_s);
}

bool parse(QDomDocument& doc, const QByteArray& body, QString* error)
{
    QString message;
    int line = 0, column = 0;
    // The `true` turns namespace processing on. Without it localName() would be empty and none of
    // the lookups by local name would match.
    if (doc.setContent(body, true, &message, &line, &column))
        return true;
    if (error)
        *error = u"%1 at line %2, column %3"_s.arg(message).arg(line).arg(column);
    return false;
}

// Goes by the member table, not by the answer: the order of elements does not matter, unknown
// elements are ignored, and of repeated ones the first counts. A member missing from the answer is
// left as it was.
void readObject(const QDomElement& element, TRemotable& object)
{
    const TTypeInfo& type = object.type();
    for (const TMemberInfo& m : type.members) {
        if (m.attribute) {
            if (element.hasAttribute(m.xmlName))
                object.set(m.name, element.attribute(m.xmlName));
            continue;
        }
        const QDomElement e = child(element, {}, m.xmlName);
        if (e.isNull())
            continue;
        // Must come before the conversion: a nil number usually has no text, and XsValue rejects
        // an empty text as a number.
        if (e.attributeNS(kXsiNs, u"nil"_s) == u"true"_s) {
            object.setNil(m.name);
        } else if (m.type == XsType::Object) {
            if (m.nested)
                readObject(e, object.object(m.name));
        } else if (m.type == XsType::StringArray) {
            // The child elements are taken whatever their name, although the writer always calls
            // them "string". An element without children gives an empty list.
            QStringList items;
            for (QDomElement s = e.firstChildElement(); !s.isNull(); s = s.nextSiblingElement())
                items << s.text();
            object.set(m.name, items);
        } else {
            try {
                object.set(m.name, XsValue(m.type, e.text()));
            } catch (const std::invalid_argument&) {
                // Replaces XsValue's bare message by one that names the member and quotes at most
                // 40 characters, such as "'abc' is not a valid value of Count". It travels as
                // UTF-8 and ReadSoapResponse decodes it the same way.
                throw std::invalid_argument(
                    (u"'%1' is not a valid value of %2"_s.arg(e.text().left(40), m.xmlName)).toStdString());
            }
        }
    }
}
} // namespace

QString XsText(XsType type, const QVariant& value)
{
    switch (type) {
    case XsType::Int: return QString::number(value.toInt());
    case XsType::Long: return QString::number(value.toLongLong());
    // Nine significant digits are enough to read the same float back: 0.1 held as a float goes out
    // as "0.100000001". A double uses the shortest text that reads back equal, so 0.1 stays "0.1".
    case XsType::Float: return floatText(value.toFloat(), 9);
    case XsType::Double: return floatText(value.toDouble(), QLocale::FloatingPointShortest);
    case XsType::Boolean: return value.toBool() ? u"true"_s : u"false"_s;
    case XsType::Decimal: {
        // Held as text; a number given instead is written as decimal text, never with an
        // exponent, which xs:decimal does not allow.
        const int id = value.typeId();
        if (id == QMetaType::Double || id == QMetaType::Float) {
            // Infinity and NaN have no decimal form, so they are refused before DecimalText sees
            // them.
            if (!std::isfinite(value.toDouble()))
                throw std::invalid_argument("is no decimal number");
            return DecimalText(value.toDouble());
        }
        QString text = value.toString().trimmed();
        // A comma is turned into the separator only when the text has no dot: "12,5" becomes
        // "12.5". An empty text goes out as "0".
        if (!text.contains(u'.'))
            text.replace(u',', u'.');
        return text.isEmpty() ? u"0"_s : text;
    }
    case XsType::DateTime: {
        // An invalid date-time gives an empty text, not an error.
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return {};
        // A local time travels without an offset, a UTC or offset time with it.
        if (dt.timeSpec() == Qt::LocalTime) {
            const QString base = DateTimeToXmlString(dt);
            // The milliseconds are added only when there are any, padded to three digits: 7 ms
            // becomes ".007". Without the padding it would read as seven tenths of a second.
            return dt.time().msec() ? base + u".%1"_s.arg(dt.time().msec(), 3, 10, QChar(u'0')) : base;
        }
        return dt.toString(Qt::ISODateWithMs);
    }
    case XsType::Base64: return QString::fromLatin1(value.toByteArray().toBase64());
    default: return value.toString();
    }
}

QVariant XsValue(XsType type, const QString& text)
{
    // Blanks around a value are dropped for the types handled below. The default case returns the
    // untrimmed `text`, so strings keep theirs.
    const QString t = text.trimmed();
    bool ok = true;
    QVariant result;
    switch (type) {
    // A number outside the type's range fails as well: "3000000000" is refused as an Int but read
    // as a Long.
    case XsType::Int: result = t.toInt(&ok); break;
    case XsType::Long: result = t.toLongLong(&ok); break;
    case XsType::Float:
    case XsType::Double:
        if (t == u"INF"_s)
            result = INFINITY;
        else if (t == u"-INF"_s)
            result = -INFINITY;
        else if (t == u"NaN"_s)
            result = NAN;
        else
            result = t.toDouble(&ok);   // C locale: "." only
        break;
    case XsType::Boolean:
        // These four spellings are accepted exactly; "True" or an empty text is refused.
        if (t == u"true"_s || t == u"1"_s)
            result = true;
        else if (t == u"false"_s || t == u"0"_s)
            result = false;
        else
            ok = false;
        break;
    case XsType::Decimal:
        // The conversion only checks that the text is a number. The text itself is kept, so "0.10"
        // stays "0.10" and no digits are lost to binary rounding.
        t.toDouble(&ok);
        result = t;
        break;
    case XsType::DateTime: {
        // Text that Qt cannot read as ISO gets a second try in XmlStringToDateTime. Its TDbError
        // is caught here so that callers see the same std::invalid_argument as for the other
        // types.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            try {
                dt = XmlStringToDateTime(t);
            } catch (const TDbError&) {
                ok = false;
            }
        }
        result = dt;
        break;
    }
    case XsType::Base64: {
        // With this option a stray character makes the decoding fail; by default Qt would skip it
        // and return altered data.
        auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        result = *decoded;
        break;
    }
    default: result = text;
    }
    if (!ok)
        throw std::invalid_argument("bad value");
    return result;
}

QByteArray WriteSoapRequest(const TOperationInfo& operation, const TRemotable& request)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Namespaces declared before the first element land on the envelope, under these prefixes.
    // Without them the writer would make up prefixes of its own where they are first used.
    w.writeNamespace(kEnvelopeNs, u"soap"_s);
    w.writeNamespace(kXsiNs, u"xsi"_s);
    w.writeNamespace(kXsdNs, u"xsd"_s);
    // The service's namespace as the default one, as .NET services write it.
    w.writeDefaultNamespace(request.type().nameSpace);
    w.writeStartElement(kEnvelopeNs, u"Envelope"_s);
    w.writeStartElement(kEnvelopeNs, u"Body"_s);
    // The operation's name serves twice: as the name of the message element and as the operation
    // named in errors.
    writeObject(w, operation.name, request, operation.name);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

std::optional<QString> ReadSoapFault(const QByteArray& body)
{
    QDomDocument doc;
    // A body that is not XML is no error here. For an HTML page sent with status 502, the empty
    // result lets invoke go on to its status check.
    if (!parse(doc, body, nullptr))
        return std::nullopt;
    const QDomElement fault = child(soapBody(doc), kEnvelopeNs, u"Fault"_s);
    if (fault.isNull())
        return std::nullopt;
    // SOAP 1.1 leaves faultstring unqualified.
    const QString text = child(fault, {}, u"faultstring"_s).text().trimmed();
    // The fault code stands in for a missing fault string. With neither, the result is an empty
    // text that still counts as a fault.
    return text.isEmpty() ? child(fault, {}, u"faultcode"_s).text().trimmed() : text;
}

TRemotable ReadSoapResponse(const TOperationInfo& operation, const QByteArray& body)
{
    auto unreadable = [&](const QString& why) {
        return TServiceError(TServiceError::Unreadable,
                             u"The answer of the web service to %1 could not be read: %2"_s.arg(operation.name, why),
                             operation.name);
    };
    QDomDocument doc;
    QString parseError;
    if (!parse(doc, body, &parseError))
        throw unreadable(parseError);
    const QDomElement soapBodyElement = soapBody(doc);
    if (soapBodyElement.isNull())
        throw unreadable(u"no SOAP envelope"_s);
    // Looked for before the answer element, since a body with a fault lacks that element and would
    // be reported as unreadable. invoke has already checked for faults; this serves callers that
    // come here directly.
    if (const auto fault = ReadSoapFault(body))
        throw TServiceError(TServiceError::Fault, *fault, operation.name);
    const QDomElement answer = child(soapBodyElement, {}, operation.response.xmlName);
    if (answer.isNull())
        throw unreadable(u"no element %1"_s.arg(operation.response.xmlName));
    TRemotable response(operation.response);
    try {
        readObject(answer, response);
    } catch (const std::invalid_argument& e) {
        throw unreadable(QString::fromUtf8(e.what()));
    }
    return response;
}
