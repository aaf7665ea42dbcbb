// Arbitrary text (UTF-16, so lone surrogates come too) as the values of a web-report request:
// the request stays one well-formed XML document whose elements carry, in order, exactly the
// values given, less the characters XML cannot hold. Anything else is a finding.
#include "shell/webreports/webreportrequest.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {
// What a value reads as from the posted request: without what XML does not carry (controls,
// U+FFFE, U+FFFF, half a surrogate pair), and with line ends as an XML reader gives them.
QString asRead(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            out += value.sliced(i++, 2);
            continue;
        }
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF
            || value[i].isSurrogate())
            continue;
        out += value[i];
    }
    return out.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const QStringList values = text.split(QChar(0));
    TReportRequest request(u"{4B1E8C1A-0000-4000-8000-000000000001}"_s);
    QStringList names{u"guid"_s}, expected{request.guid()};
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString& v = values[i];
        if (i % 3 == 2) {   // a description over lines, as the criteria are told in words
            request.addLines(u"Desc"_s, v.split(u'\n'));
            expected << asRead(v.split(u'\n').join(u"\r\n"_s));
        } else {
            request.add(i % 3 ? u"Fields"_s : u"Desc"_s, v);
            expected << asRead(v);
        }
        names << (i % 3 == 1 ? u"Fields"_s : u"Desc"_s);
    }

    QXmlStreamReader xml(request.text().toUtf8());
    if (!xml.readNextStartElement() || xml.name() != u"Report"_s)
        __builtin_trap();
    qsizetype n = 0;
    while (xml.readNextStartElement()) {
        if (n >= names.size() || xml.name() != names[n])
            __builtin_trap();
        if (xml.readElementText() != expected[n])
            __builtin_trap();
        ++n;
    }
    xml.readNext();
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError() || n != names.size())
        __builtin_trap();
    return 0;
}
