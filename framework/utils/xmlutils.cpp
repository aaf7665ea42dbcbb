#include "xmlutils.h"

#include "framework/db/dataset.h"
#include "framework/db/dberror.h"

#include <QDomDocument>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {
// Qt's DOM takes time growing with the square of the nesting depth, so an answer nested
// thousands deep would hold the program for minutes; real answers nest a few levels.
constexpr int kMaxDepth = 1000;

// The line where the text first nests deeper than kMaxDepth, or 0.
qint64 tooDeepAt(const QString& xmlText)
{
    QXmlStreamReader reader(xmlText);
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth)
            return reader.lineNumber();
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return 0;
}

bool readNumber(const QString& text, int from, int count, int& value)
{
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// A text is its characters; an empty element has no text of its own.
bool leafText(const QDomNode& node, QString& text)
{
    switch (node.nodeType()) {
    case QDomNode::TextNode:
    case QDomNode::CDATASectionNode:
        text = node.nodeValue();
        return true;
    case QDomNode::ElementNode:
        text.clear();
        return true;
    default:   // comments and processing instructions carry no data
        return false;
    }
}

void loadLeaf(TDataSet& dataSet, const QDomNode& node)
{
    QString text;
    if (!leafText(node, text))
        return;
    TField* field = dataSet.FindField(node.parentNode().nodeName());
    if (!field)
        return;
    try {
        if (dataSet.State() == dsBrowse)
            dataSet.Append();
        // Converted first, so a value that does not fit leaves the records as they are.
        const QVariant value = isDateType(field->dataType()) ? QVariant(XmlStringToDateTime(text))
                                                              : QVariant(text);
        if (!field->isNull()) {
            dataSet.Post();
            dataSet.Append();
        }
        field->setValue(value);
    } catch (const std::exception&) {
        // One bad node must not lose the rest of the answer.
    }
}
} // namespace

QString DateTimeToXmlString(const QDateTime& dateTime)
{
    return dateTime.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s);
}

QDateTime XmlStringToDateTime(const QString& text)
{
    int year, month, day, hour, minute, second;
    if (text.size() >= 19 && readNumber(text, 0, 4, year) && readNumber(text, 5, 2, month)
        && readNumber(text, 8, 2, day) && readNumber(text, 11, 2, hour)
        && readNumber(text, 14, 2, minute) && readNumber(text, 17, 2, second)) {
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw TDbError(u"'%1' is not a valid date and time"_s.arg(text));
}

void LoadXMLIntoDataSet(TDataSet& dataSet, const QString& xmlText)
{
    LoadXMLIntoDataSet(dataSet, ReadXMLText(xmlText));
}

QDomDocument ReadXMLText(const QString& xmlText)
{
    if (const qint64 line = tooDeepAt(xmlText))
        throw TDbError(u"The XML text nests deeper than %1 elements (line %2)"_s.arg(kMaxDepth).arg(line));
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(xmlText, &message, &line, &column))
        throw TDbError(u"The XML text cannot be read: %1 (line %2, column %3)"_s
                           .arg(message)
                           .arg(line)
                           .arg(column));
    return document;
}

void LoadXMLIntoDataSet(TDataSet& dataSet, const QDomDocument& document)
{
    struct TagGuard {
        TDataSet& dataSet;
        int saved;
        ~TagGuard() { dataSet.Tag = saved; }
    } guard{dataSet, dataSet.Tag};
    dataSet.Tag = -1;

    ForEachXMLLeaf(document, [&](const QDomNode& leaf) { loadLeaf(dataSet, leaf); });
}

void ForEachXMLLeaf(const QDomDocument& document, const std::function<void(const QDomNode& leaf)>& leaf)
{
    const QDomElement root = document.documentElement();
    QDomNode node = root;
    while (!node.isNull()) {
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        leaf(node);
        while (node != root && node.nextSibling().isNull())
            node = node.parentNode();
        if (node == root)
            break;
        node = node.nextSibling();
    }
}
