/*
 * Turns day records into XML text and back, and walks the texts of other XML for the load. Both
 * readers run on readChecked, which drives the stream reader, limits the depth and refuses
 * malformed text, while each keeps its own stack of open element names. ReadWrittenWorkSheet uses
 * the size of that stack as its state: 1 inside the root, 2 inside a row, 3 inside a value.
 * Refusals leave as TDbError, so no half-read result is returned.
 */
#include "services/vornwebservice/worksheetxml.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/dateparts.h"
#include "framework/utils/xmlutils.h"
#include "services/soap/decimaltext.h"

#include <QXmlStreamReader>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Elements may nest exactly this deep: the 1000th is accepted, the 1001st refused.
constexpr int kMaxDepth = 1000;

// Text numbers with their placeholders. The other texts each become the %1 of kCannotRead, so
// their arguments must match in number and order.
enum Texts {
    kCannotRead = 5360,      // "The time sheet cannot be read: %1"
    kNotXml = 5361,          // "the text is not XML (line %1, column %2)"
    kTooDeep = 5362,         // "the text nests deeper than %1 elements"
    kUnexpected = 5363,      // "element %1 is not expected in %2"
    kBadValue = 5364,        // "'%1' in %2 cannot be read"
    kMissing = 5365,         // "a day without %1"
};

// A row lacking its day reads "The time sheet cannot be read: a day without ADay". Being noreturn,
// it lets the value readers end in a refusal without returning anything.
[[noreturn]] void refuse(const QString& why)
{
    throw TDbError(MessageText(kCannotRead).arg(why));
}

// Reads the whole text, checking it as it goes; `onToken` sees each token of a text that is
// fine so far. Refuses a text that is no XML or nests too deep.
template <typename OnToken>
void readChecked(const QString& xml, OnToken onToken)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        // Counted before `onToken` runs, so the callers' stacks do not grow past the limit either.
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth)
            refuse(MessageText(kTooDeep).arg(kMaxDepth));
        onToken(reader, token);
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Malformed text shows up only here, after `onToken` has seen the good part. Callers must
    // therefore hold their results back until readChecked returns.
    if (reader.hasError())
        refuse(MessageText(kNotXml).arg(reader.lineNumber()).arg(reader.columnNumber()) + u" "_s
               + reader.errorString());
}

// An invalid time is written as day zero, so it reads back as a valid date-time and the day no
// longer compares equal to the one written.
QString dateTimeText(const QDateTime& value)
{
    return DateTimeToXmlString(value.isValid() ? value : WorkSheetDayZero());
}

// Puts the text in unescaped. That suits the present callers, which pass numbers, dates and True
// or False; free text would have to be escaped first.
void element(QString& out, const QString& name, const QString& text)
{
    out += u'<' + name + u'>' + text + u"</"_s + name + u'>';
}

// Tests presence, not value: 0 is written as "0" and false as "False", and only an unset value
// gives an empty element.
template <typename T, typename Text>
QString optionalText(const std::optional<T>& value, Text text)
{
    return value ? text(*value) : QString();
}

// A value of a day's element, refused by its text and element when it cannot be read.
struct ValueReader {
    // References only, so a reader must not outlive the strings it was made from.
    const QString& name;
    const QString& text;

    [[noreturn]] void bad() const { refuse(MessageText(kBadValue).arg(text, name)); }
    // Surrounding blanks are allowed, so " 7 " gives 7; "7.5", an empty text and a number beyond
    // int are refused.
    int integer() const
    {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok)
            bad();
        return value;
    }
    double decimal() const
    {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            bad();
        return value;
    }
    bool boolean() const
    {
        const QString t = text.trimmed();
        if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"false"_s, Qt::CaseInsensitive) != 0)
            bad();
        return false;
    }
    // The parser's own error is replaced by one that names the element and its text.
    QDateTime dateTime() const
    {
        try {
            return XmlStringToDateTime(text.trimmed());
        } catch (const TDbError&) {
            bad();
        }
    }
};

// Puts one element's text into the day; an element of no field is passed over.
void readValue(TWorkSheetDay& day, const QString& name, const QString& text, bool& hasDay, bool& hasDate)
{
    const ValueReader value{name, text};
    // Consulted for the times and optional values only. ADay and ADate go to the parser
    // regardless, so an empty ADay is refused. A repeated element overwrites the earlier value.
    const bool empty = text.trimmed().isEmpty();
    const auto& times = WorkSheetTimeNames();
    for (size_t i = 0; i < times.size(); ++i)
        if (name == times[i]) {
            day.times[i] = empty ? WorkSheetDayZero() : value.dateTime();
            return;
        }
    if (name == u"ADay"_s) {
        day.day = value.integer();
        hasDay = true;
    } else if (name == u"ADate"_s) {
        day.date = value.dateTime();
        hasDate = true;
    } else if (name == u"Holiday"_s) {
        day.holiday = empty ? std::nullopt : std::optional(value.boolean());
    } else if (name == u"VornNo"_s) {
        day.vornNo = empty ? std::nullopt : std::optional(value.integer());
    } else if (name == u"VornPayingNo"_s) {
        day.vornPayingNo = empty ? std::nullopt : std::optional(value.integer());
    } else if (name == u"TotRegular"_s) {
        day.totRegular = empty ? std::nullopt : std::optional(value.decimal());
    } else if (name == u"TotExtra"_s) {
        day.totExtra = empty ? std::nullopt : std::optional(value.decimal());
    } else if (name == u"TotExtra2"_s) {
        day.totExtra2 = empty ? std::nullopt : std::optional(value.decimal());
    } else if (name == u"HoursInDay"_s) {
        day.hoursInDay = empty ? WorkSheetDayZero() : value.dateTime();
    }
}
} // namespace

const std::array<QString, 6>& WorkSheetTimeNames()
{
    static const std::array<QString, 6> names{u"s1"_s, u"e1"_s, u"s2"_s, u"e2"_s, u"s3"_s, u"e3"_s};
    return names;
}

QDateTime WorkSheetDayZero()
{
    return QDateTime(kDayZero, QTime(0, 0));
}

QString WriteWorkSheet(const std::vector<TWorkSheetDay>& days)
{
    const auto number = [](int v) { return QString::number(v); };
    const auto decimal = [](double v) { return DecimalText(v); };
    // No days give a root with nothing in it, which reads back as an empty list.
    QString out = u"<NewDataSet>"_s;
    for (const TWorkSheetDay& day : days) {
        out += u"<Table1>"_s;
        element(out, u"ADay"_s, QString::number(day.day));
        // Drops the time of day: 5 March 14:30 is written as 5 March 00:00.
        element(out, u"ADate"_s, dateTimeText(day.date.isValid() ? QDateTime(day.date.date(), QTime(0, 0)) : QDateTime()));
        for (size_t i = 0; i < day.times.size(); ++i)
            element(out, WorkSheetTimeNames()[i], dateTimeText(day.times[i]));
        element(out, u"Holiday"_s, optionalText(day.holiday, [](bool v) { return v ? u"True"_s : u"False"_s; }));
        element(out, u"VornNo"_s, optionalText(day.vornNo, number));
        element(out, u"VornPayingNo"_s, optionalText(day.vornPayingNo, number));
        element(out, u"TotRegular"_s, optionalText(day.totRegular, decimal));
        element(out, u"TotExtra"_s, optionalText(day.totExtra, decimal));
        element(out, u"TotExtra2"_s, optionalText(day.totExtra2, decimal));
        element(out, u"HoursInDay"_s, dateTimeText(day.hoursInDay));
        out += u"</Table1>"_s;
    }
    out += u"</NewDataSet>"_s;
    return out;
}

std::vector<TWorkSheetDay> ReadWrittenWorkSheet(const QString& xml)
{
    std::vector<TWorkSheetDay> days;
    QStringList open;   // the elements the reader stands in
    QString text;
    bool hasDay = false, hasDate = false;
    readChecked(xml, [&](QXmlStreamReader& reader, QXmlStreamReader::TokenType token) {
        switch (token) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.qualifiedName().toString();
            if (open.isEmpty() && name != u"NewDataSet"_s)
                refuse(MessageText(kUnexpected).arg(name, u"-"_s));
            // The size is taken before the push, so 1 means that this element is a row directly
            // under the root.
            if (open.size() == 1) {
                if (name != u"Table1"_s)
                    refuse(MessageText(kUnexpected).arg(name, open.last()));
                days.emplace_back();
                // Times are preset so that a missing element reads the same as an empty one. The
                // two flags restart with each row.
                days.back().times.fill(WorkSheetDayZero());
                days.back().hoursInDay = WorkSheetDayZero();
                hasDay = hasDate = false;
            }
            // A value may hold no elements. An unknown element directly in a row gets past this,
            // and readValue ignores it.
            if (open.size() >= 3)
                refuse(MessageText(kUnexpected).arg(name, open.last()));
            open << name;
            text.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            // One text can arrive in several pieces, so they are joined until the end tag.
            if (open.size() == 3)
                text += reader.text();
            else if (!reader.isWhitespace())
                refuse(MessageText(kBadValue).arg(reader.text().toString(), open.isEmpty() ? u"-"_s : open.last()));
            break;
        case QXmlStreamReader::EndElement:
            // Must run before the pop below, since the name comes from the top of the stack.
            if (open.size() == 3)
                readValue(days.back(), open.last(), text, hasDay, hasDate);
            if (open.size() == 2) {
                if (!hasDay)
                    refuse(MessageText(kMissing).arg(u"ADay"_s));
                if (!hasDate)
                    refuse(MessageText(kMissing).arg(u"ADate"_s));
            }
            open.removeLast();
            break;
        default:
            break;
        }
    });
    return days;
}

void WalkWorkSheet(const QString& xml, const std::function<void(const QString&, const QString&)>& visit)
{
    // A blank text counts as an empty sheet and gives no visits, although it is not XML.
    if (xml.trimmed().isEmpty())
        return;
    // Gathered first: a text that fails part way is visited not at all.
    std::vector<std::pair<QString, QString>> texts;
    QStringList open;
    QString run;
    // Credits the gathered text to the innermost open element, so it must run before the stack
    // changes. An element a holding x, then b with y, then z, gives a/x, b/y, a/z.
    const auto endRun = [&] {
        if (!run.isEmpty() && !open.isEmpty())
            texts.emplace_back(open.last(), run);
        run.clear();
    };
    readChecked(xml, [&](QXmlStreamReader& reader, QXmlStreamReader::TokenType token) {
        switch (token) {
        case QXmlStreamReader::StartElement:
            endRun();
            open << reader.qualifiedName().toString();
            break;
        case QXmlStreamReader::EndElement:
            endRun();
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // White space alone between elements is no text of theirs.
            if (!reader.isWhitespace() || !run.isEmpty())
                run += reader.text();
            break;
        default:
            break;
        }
    });
    for (const auto& [name, value] : texts)
        visit(name, value);
}
