/*
 * Checks the SOAP envelope code without a network: WriteSoapRequest turns a filled TRemotable into
 * XML, and ReadSoapResponse turns answer bytes back into one. Both work from a single operation
 * whose request and response share the same member list, so each member kind is covered in both
 * directions. Values that XML cannot carry and answers that cannot be read must raise a
 * TServiceError naming the operation. The expected texts depend on the order of the members in
 * requestType, so a change there means changing them too.
 */
#include "services/soap/serviceerror.h"
#include "services/soap/soapenvelope.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kNs = u"urn:test"_s;

// A type with attributes only: its values are written on the element's own tag, as in <DT
// tableTypeName="T1"/>. It is static because requestType keeps a pointer to it.
const TTypeInfo& holderType()
{
    static const TTypeInfo t{u"DT2"_s, u"DT"_s, kNs, {OptionalAttribute(u"namespace"_s), OptionalAttribute(u"tableTypeName"_s)}};
    return t;
}

// One of every member kind, in a deliberate order.
const TTypeInfo& requestType()
{
    static const TTypeInfo t{u"Probe"_s, u"Probe"_s, kNs,
                             {Plain(u"Count"_s, XsType::Int), Optional(u"Name"_s, XsType::String),
                              Plain(u"Big"_s, XsType::Long), Plain(u"Ok"_s, XsType::Boolean),
                              Plain(u"Ratio"_s, XsType::Double), Plain(u"Price"_s, XsType::Decimal),
                              Plain(u"When"_s, XsType::DateTime), Optional(u"Data"_s, XsType::Base64),
                              Optional(u"Codes"_s, XsType::StringArray), Nillable(u"Serial"_s, XsType::Int),
                              Optional(u"DT"_s, XsType::Object, &holderType())}};
    return t;
}

// Kept for the whole run, as the registry keeps its operations: an answer points at its type.
const TOperationInfo& probeOperation()
{
    // The response takes over the request's members under its own name, ProbeResponse.
    static const TOperationInfo op{u"Probe"_s, requestType(),
                                   TTypeInfo{u"ProbeResponse"_s, u"ProbeResponse"_s, kNs, requestType().members}};
    return op;
}

// Cuts out what stands between <Probe> and </Probe>; 7 is the length of the opening tag. If either
// tag is missing the whole envelope is returned, so that a failed comparison shows what was
// written.
QString bodyOf(const TRemotable& r)
{
    const QString xml = QString::fromUtf8(WriteSoapRequest(probeOperation(), r));
    const qsizetype from = xml.indexOf(u"<Probe>"_s);
    const qsizetype to = xml.indexOf(u"</Probe>"_s);
    return from < 0 || to < 0 ? xml : xml.mid(from + 7, to - from - 7);
}
} // namespace

TEST(SoapEnvelope, WritesMembersByTheirRules)
{
    QLocale::setDefault(QLocale(QLocale::German));   // a comma locale must not leak into the wire
    struct Case {
        const char* what;
        std::function<void(TRemotable&)> fill;
        QString expected;
    };
    // The expected text is split here because Name, when set, stands between Count and Big.
    const QString zeros = u"<Count>0</Count>"_s;
    // When is a plain member too, yet it has no zero form and is left out until set. Serial is
    // nillable and goes out as 0 unless it is set to nil.
    const QString plainTail = u"<Big>0</Big><Ok>false</Ok><Ratio>0</Ratio><Price>0</Price><Serial>0</Serial>"_s;
    // An optional member is left out until set, and setting it to an empty string is enough to
    // write it. Decimals given as numbers must never take an exponent: 1e-07 becomes 0.0000001 and
    // 1.5e20 becomes 150000000000000000000.
    const QList<Case> cases{
        {"untouched: plain members only, with zeros", [](TRemotable&) {}, zeros + plainTail},
        {"empty string is present", [](TRemotable& r) { r.set(u"Name"_s, QString()); },
         zeros + u"<Name></Name>"_s + plainTail},
        {"numbers with a dot",
         [](TRemotable& r) {
             r.set(u"Ratio"_s, 2.5);
             // Text with a decimal comma is accepted for a decimal and goes out as 12.75.
             r.set(u"Price"_s, u"12,75"_s);
             // 9000000000 does not fit in 32 bits, so a Long cut down to an int would show here.
             r.set(u"Big"_s, qint64(9000000000));
         },
         zeros + u"<Big>9000000000</Big><Ok>false</Ok><Ratio>2.5</Ratio><Price>12.75</Price><Serial>0</Serial>"_s},
        {"a decimal given as a number, in plain notation",
         [](TRemotable& r) { r.set(u"Price"_s, 1e-07); },
         zeros + u"<Big>0</Big><Ok>false</Ok><Ratio>0</Ratio><Price>0.0000001</Price><Serial>0</Serial>"_s},
        {"a large decimal given as a number",
         [](TRemotable& r) { r.set(u"Price"_s, 1.5e20); },
         zeros + u"<Big>0</Big><Ok>false</Ok><Ratio>0</Ratio><Price>150000000000000000000</Price><Serial>0</Serial>"_s},
        {"local date-time without offset",
         [](TRemotable& r) { r.set(u"When"_s, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))); },
         zeros + u"<Big>0</Big><Ok>false</Ok><Ratio>0</Ratio><Price>0</Price><When>2024-03-05T07:08:09</When><Serial>0</Serial>"_s},
        {"offset date-time with it",
         [](TRemotable& r) {
             // The offset is given in seconds: 7200 is written as +02:00. With an offset the
             // milliseconds are written as well, unlike in the local case above.
             r.set(u"When"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0), QTimeZone(7200)));
         },
         zeros + u"<Big>0</Big><Ok>false</Ok><Ratio>0</Ratio><Price>0</Price><When>2024-03-05T00:00:00.000+02:00</When><Serial>0</Serial>"_s},
        {"bytes as base64, string array, nil, holder attributes",
         [](TRemotable& r) {
             // The bytes 01 FF split into the six-bit groups 0, 31 and 60, which are A, f and 8 in
             // base64, with one = as padding.
             r.set(u"Data"_s, QByteArray("\x01\xff", 2));
             r.set(u"Codes"_s, QStringList{u"a"_s, u"b"_s});
             r.setNil(u"Serial"_s);
             // Only one of the holder's two attributes is set, so namespace must not appear on the
             // tag.
             r.object(u"DT"_s).set(u"tableTypeName"_s, u"T1"_s);
         },
         zeros + u"<Big>0</Big><Ok>false</Ok><Ratio>0</Ratio><Price>0</Price><Data>Af8=</Data>"
                 "<Codes><string>a</string><string>b</string></Codes><Serial xsi:nil=\"true\"/>"
                 "<DT tableTypeName=\"T1\"/>"_s},
    };
    for (const Case& c : cases) {
        TRemotable r(requestType());
        c.fill(r);
        EXPECT_EQ(bodyOf(r).toStdString(), c.expected.toStdString()) << c.what;
    }
    // The default locale is process-wide and would reach later tests. A failed EXPECT does not
    // leave the test, so this line still runs after a mismatch.
    QLocale::setDefault(QLocale::c());
}

TEST(SoapEnvelope, AValueXmlCannotCarryStopsTheRequestNamingItsMember)
{
    // The high surrogate is followed by "c" instead of a low surrogate, so the text is not valid
    // UTF-16.
    const QString loneSurrogate = u"ab"_s + QChar(0xD800) + u"c"_s;
    struct Case {
        const char* what;
        std::function<void(TRemotable&)> fill;
        QString member;
    };
    // U+0001 is forbidden in XML 1.0 even as a character reference, and NaN has no decimal form.
    // For the holder the error has to name the attribute at fault, not just the DT member around
    // it.
    const QList<Case> cases{
        {"a lone surrogate in a string", [&](TRemotable& r) { r.set(u"Name"_s, loneSurrogate); }, u"Name"_s},
        {"a control character in a string", [](TRemotable& r) { r.set(u"Name"_s, u"a\u0001b"_s); }, u"Name"_s},
        {"a lone surrogate in a string array",
         [&](TRemotable& r) { r.set(u"Codes"_s, QStringList{u"a"_s, loneSurrogate}); }, u"Codes"_s},
        {"a lone surrogate in a holder's attribute",
         [&](TRemotable& r) { r.object(u"DT"_s).set(u"tableTypeName"_s, loneSurrogate); }, u"tableTypeName"_s},
        {"a decimal that is no number", [](TRemotable& r) { r.set(u"Price"_s, qQNaN()); }, u"Price"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRemotable r(requestType());
        c.fill(r);
        try {
            WriteSoapRequest(probeOperation(), r);
            ADD_FAILURE() << "written";
        } catch (const TServiceError& e) {
            EXPECT_EQ(e.kind(), TServiceError::Request);
            EXPECT_EQ(e.operation(), u"Probe"_s);
            EXPECT_TRUE(e.text().contains(c.member)) << e.text().toStdString();
        }
    }
}

TEST(SoapEnvelope, ReadsAnswersAndRefusesWhatIsNotOne)
{
    // The prefixes s and i differ from those the writer uses, so elements must be matched by
    // namespace. Big is left out, and DT holds a child row its type does not know; neither may
    // stop the reading.
    const QByteArray good =
        "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body><ProbeResponse xmlns=\"urn:test\">"
        "<Count>42</Count><Name></Name><Ok>true</Ok><Ratio>0.25</Ratio><Price>3.10</Price>"
        "<When>2024-03-05T07:08:09+02:00</When><Data>Af8=</Data><Codes><string>x</string></Codes>"
        "<Serial i:nil=\"true\"/><DT namespace=\"n\" tableTypeName=\"T\"><row>ignored</row></DT>"
        "</ProbeResponse></s:Body></s:Envelope>";
    const TRemotable r = ReadSoapResponse(probeOperation(), good);
    EXPECT_EQ(r.integer(u"Count"_s), 42);
    // An empty element counts as present, so Name is stored although it holds no text.
    EXPECT_TRUE(r.isStored(u"Name"_s));
    EXPECT_TRUE(r.boolean(u"Ok"_s));
    EXPECT_DOUBLE_EQ(r.number(u"Ratio"_s), 0.25);
    // A decimal is kept as text, so the trailing zero of 3.10 survives.
    EXPECT_EQ(r.string(u"Price"_s), u"3.10"_s);
    // 07:08:09 at +02:00 is 05:08:09 in UTC; comparing in UTC keeps the machine's time zone out of
    // the result.
    EXPECT_EQ(r.dateTime(u"When"_s).toUTC(), QDateTime(QDate(2024, 3, 5), QTime(5, 8, 9), QTimeZone::utc()));
    EXPECT_EQ(r.bytes(u"Data"_s), QByteArray("\x01\xff", 2));
    EXPECT_EQ(r.strings(u"Codes"_s), QStringList{u"x"_s});
    EXPECT_TRUE(r.isNil(u"Serial"_s));
    ASSERT_NE(r.objectOrNull(u"DT"_s), nullptr);
    EXPECT_EQ(r.objectOrNull(u"DT"_s)->string(u"tableTypeName"_s), u"T"_s);

    // Leaves Body and Envelope open, so each case that uses it must add both closing tags.
    const QByteArray env = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
    struct Case {
        const char* what;
        QByteArray body;
        TServiceError::Kind kind;
        QString text;
    };
    // XML that parses is not enough: the envelope, the expected answer element and readable values
    // are all required. A Boolean of "maybe" is refused, not read as false.
    const QList<Case> cases{
        {"fault", env + "<s:Fault><faultcode>s:Server</faultcode><faultstring>No such user</faultstring></s:Fault></s:Body></s:Envelope>",
         TServiceError::Fault, u"No such user"_s},
        {"not XML", "<html><body>oops", TServiceError::Unreadable, {}},
        {"no envelope", "<ProbeResponse/>", TServiceError::Unreadable, {}},
        {"wrong answer element", env + "<Other/></s:Body></s:Envelope>", TServiceError::Unreadable, {}},
        {"bad Boolean", env + "<ProbeResponse xmlns=\"urn:test\"><Ok>maybe</Ok></ProbeResponse></s:Body></s:Envelope>",
         TServiceError::Unreadable, {}},
    };
    for (const Case& c : cases) {
        try {
            ReadSoapResponse(probeOperation(), c.body);
            ADD_FAILURE() << c.what;
        } catch (const TServiceError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what;
            EXPECT_EQ(e.operation(), u"Probe"_s) << c.what;
            // Cases without a text check only the kind and the operation; the fault case must
            // match its faultstring exactly.
            if (!c.text.isEmpty()) {
                EXPECT_EQ(e.text(), c.text) << c.what;
            }
        }
    }
}
