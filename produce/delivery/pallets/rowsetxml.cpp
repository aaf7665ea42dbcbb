/*
 * Turns the data fields of a dataset into one rowset XML text and can write that text to a file.
 * The list of fields is gathered once and used twice: first each field gets a schema entry with
 * its type, then each row gets one attribute per value that is not null. The type a column
 * declares and the text its values take are chosen by two separate switches on the field type, so
 * a change to one usually needs the matching change in the other. The whole text is built in
 * memory before the file is opened.
 */
#include "rowsetxml.h"

#include "framework/db/dataset.h"
#include "framework/db/dberror.h"
#include "services/soap/decimaltext.h"

#include <QDateTime>
#include <QSaveFile>

#include <vector>

using namespace Qt::StringLiterals;

namespace {
// A column's type as the schema names it: the data type, then what the schema says beside it.
QString datatype(const TField& field)
{
    // A size of 0 or less counts as no declared limit, so the column gets the largest length and
    // is marked long. An ftString of size 20 gives dt:maxLength='20' without that mark.
    const int size = field.size();
    switch (field.dataType()) {
    case ftString:
        return size > 0 ? u"dt:type='string' rs:dbtype='str' dt:maxLength='%1'"_s.arg(size)
                        : u"dt:type='string' rs:dbtype='str' dt:maxLength='2147483647' rs:long='true'"_s;
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
        return size > 0 ? u"dt:type='string' dt:maxLength='%1'"_s.arg(size)
                        : u"dt:type='string' dt:maxLength='1073741823' rs:long='true'"_s;
    case ftGuid:
        return u"dt:type='uuid' dt:maxLength='16' rs:fixedlength='true'"_s;
    case ftSmallint:
        return u"dt:type='i2' dt:maxLength='2' rs:precision='5' rs:fixedlength='true'"_s;
    case ftWord:
        return u"dt:type='ui2' dt:maxLength='2' rs:precision='5' rs:fixedlength='true'"_s;
    case ftInteger:
    case ftAutoInc:
        return u"dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'"_s;
    case ftLargeint:
        return u"dt:type='i8' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'"_s;
    case ftBoolean:
        return u"dt:type='boolean' dt:maxLength='2' rs:fixedlength='true'"_s;
    case ftCurrency:
        return u"dt:type='i8' rs:dbtype='currency' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'"_s;
    case ftBCD:
        return u"dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='4' rs:precision='19' "
               u"rs:fixedlength='true'"_s;
    case ftDate:
        return u"dt:type='date' dt:maxLength='6' rs:fixedlength='true'"_s;
    case ftTime:
        return u"dt:type='time' dt:maxLength='6' rs:fixedlength='true'"_s;
    case ftDateTime:
        return u"dt:type='dateTime' rs:dbtype='timestamp' dt:maxLength='16' rs:scale='3' rs:precision='23' "
               u"rs:fixedlength='true'"_s;
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
        return u"dt:type='bin.hex' dt:maxLength='2147483647' rs:long='true'"_s;
    case ftFloat:
    case ftUnknown:
        break;
    }
    return u"dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'"_s;
}

QString escaped(const QString& text)
{
    // Attributes here are quoted with apostrophes, so an apostrophe must be escaped while a double
    // quote may stay. Tab and line ends go out as character references, because an XML reader
    // turns literal ones inside an attribute into spaces.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += u"&amp;"_s; break;
        case '\'': out += u"&apos;"_s; break;
        case '<': out += u"&lt;"_s; break;
        case '>': out += u"&gt;"_s; break;
        case '\t': out += u"&#x09;"_s; break;
        case '\n': out += u"&#x0A;"_s; break;
        case '\r': out += u"&#x0D;"_s; break;
        default: out += c;
        }
    }
    return out;
}

// A value as the rowset writes it: numbers with ".", dates as "yyyy-mm-ddThh:mm:ss".
QString valueText(const TField& field)
{
    // Callers leave out null fields first. Only the default branch needs escaping: numbers, dates
    // and hex digits hold no character that XML treats specially.
    switch (field.dataType()) {
    case ftBoolean:
        return field.asBoolean() ? u"True"_s : u"False"_s;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return DecimalText(field.asFloat());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return QString::number(field.asLargeInt());
    case ftDate:
        return field.asDateTime().date().toString(u"yyyy-MM-dd"_s);
    case ftTime:
        return field.asDateTime().time().toString(u"HH:mm:ss"_s);
    case ftDateTime: {
        const QDateTime at = field.asDateTime();
        // Milliseconds are written only when there are some: half past ten gives "T10:30:00", a
        // quarter of a second later "T10:30:00.250".
        return at.toString(at.time().msec() ? u"yyyy-MM-ddTHH:mm:ss.zzz"_s : u"yyyy-MM-ddTHH:mm:ss"_s);
    }
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
        // Two hex digits a byte, to match the declared bin.hex: the bytes 10 and 255 become
        // "0aff".
        return QString::fromLatin1(field.value().toByteArray().toHex());
    default:
        return escaped(field.asString());
    }
}
} // namespace

QByteArray RowsetXml(TDataSet& rows)
{
    std::vector<const TField*> columns;
    for (int i = 0; i < rows.fieldCount(); ++i)
        if (rows.field(i).fieldKind() == fkData)
            columns.push_back(&rows.field(i));

    QString xml = u"<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\r\n"
                  u"\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
                  u"\txmlns:rs='urn:schemas-microsoft-com:rowset'\r\n"
                  u"\txmlns:z='#RowsetSchema'>\r\n"
                  u"<s:Schema id='RowsetSchema'>\r\n"
                  u"\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\r\n"_s;
    // Counts the kept columns from 1, so a skipped field leaves no gap in the numbers.
    int number = 0;
    for (const TField* field : columns) {
        xml += u"\t\t<s:AttributeType name='%1' rs:number='%2' rs:nullable='true' rs:writeunknown='true'>\r\n"
               u"\t\t\t<s:datatype %3/>\r\n"
               u"\t\t</s:AttributeType>\r\n"_s.arg(escaped(field->fieldName())).arg(++number).arg(datatype(*field));
    }
    xml += u"\t\t<s:extends type='rs:rowbase'/>\r\n\t</s:ElementType>\r\n</s:Schema>\r\n<rs:data>\r\n"_s;

    // A clone of the rows walks them, so the caller's cursor does not move.
    TDataSet all;
    all.Clone(rows, ltReadOnly);
    // The pointers in `columns` belong to the caller's dataset, whose cursor stays put, so the
    // values must be read through the clone's own fields, found again by name and kept in the same
    // order.
    std::vector<const TField*> values;
    for (const TField* field : columns)
        values.push_back(&all.FieldByName(field->fieldName()));
    for (all.First(); !all.Eof(); all.Next()) {
        xml += u"\t<z:row"_s;
        for (const TField* field : values) {
            // Name and value are filled in by one arg call, so a value that itself contains "%1"
            // or "%2" is left as it is.
            if (!field->isNull())   // a null is the attribute left out
                xml += u" %1='%2'"_s.arg(escaped(field->fieldName()), valueText(*field));
        }
        xml += u"/>\r\n"_s;
    }
    xml += u"</rs:data>\r\n</xml>"_s;
    return xml.toUtf8();
}

void SaveRowsetXml(TDataSet& rows, const QString& path)
{
    const QByteArray xml = RowsetXml(rows);
    QSaveFile file(path);
    // QSaveFile writes beside the target and replaces it only at commit, so a failed open, a short
    // write or a failed commit leaves an earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw TDbError(u"The file %1 could not be written: %2"_s.arg(path, file.errorString()));
}
