// The XML side of the web services: their date-time text, and answers read into datasets.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QDomDocument;
class QDomNode;
class TDataSet;

// "yyyy-MM-ddTHH:mm:ss"; empty for an invalid date-time.
QString DateTimeToXmlString(const QDateTime& dateTime);
// Reads the digits at the fixed places of "yyyy-MM-ddTHH:mm:ss" (what stands between them is
// not checked, and anything after them is ignored); milliseconds are 0. Throws TDbError
// "'<text>' is not a valid date and time" when the text is short, a place holds a non-digit
// or the date or time does not exist.
QDateTime XmlStringToDateTime(const QString& text);
// Every node without children gives a value to the field named after its parent element,
// in document order; a field that already has one in the current record posts it and starts
// a new record. The last record is left unposted. A node whose value does not fit is skipped.
// Throws TDbError, touching nothing, when the text is not well-formed XML or nests deeper
// than 1000 elements.
void LoadXMLIntoDataSet(TDataSet& dataSet, const QString& xmlText);
// The two steps of the above, for a caller that empties its dataset only once the text has
// been read: the document (throwing as above), then its records.
QDomDocument ReadXMLText(const QString& xmlText);
void LoadXMLIntoDataSet(TDataSet& dataSet, const QDomDocument& document);
// Hands every node without children to `leaf`, depth first in document order from the document
// element, without recursion: answers may nest deeply.
void ForEachXMLLeaf(const QDomDocument& document, const std::function<void(const QDomNode& leaf)>& leaf);
