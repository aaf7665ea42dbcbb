/*
 * Turns a sticker's instruction rows into the lines of a printer program, in one of three command
 * languages, with field values taken from the record the label data stand on. ReadStickerRows
 * copies the rows into plain values, and each program writer then walks that list once per kind.
 * The output is therefore grouped by kind and keeps the procedure's order only inside a group. The
 * writers send nothing; they hand the lines back. A sticker without rows, or a row naming an
 * absent field, ends in a TDbError instead of a partial program.
 */
#include "stickerprograms.h"

#include "framework/db/adodataset.h"
#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;

namespace {
QString valueOf(const TDataSet& data, int stickerCode, const TStickerRow& row)
{
    return StickerField(data, stickerCode, row.Text).asString();
}

// Only X is shifted, since Y is text and goes out unchanged: X 40, deviation 5 and Y "120" give
// "45,120".
QString at(const TStickerRow& row, int deviation)
{
    return QString::number(row.X + deviation) + u',' + row.Y;
}

// The rows of one kind, in the order they came.
template <typename Each>
void eachOf(const QList<TStickerRow>& rows, int instType, Each each)
{
    for (const TStickerRow& row : rows)
        if (row.InstType == instType)
            each(row);
}
} // namespace

QList<TStickerRow> ReadStickerRows(TTvADOConnection& connection, int stickerCode, std::optional<int> userCode,
                                   std::optional<int> marketerCode)
{
    TTvADODataSet rows;
    rows.CommandText = u"SP92s_StickersData;1"_s;
    rows.setLockType(ltReadOnly);
    rows.addParam(u"@PStickerCode"_s, ftInteger, pdInput, stickerCode);
    // An empty optional leaves its parameter out of the call altogether, which is not the same as
    // sending null or zero.
    if (userCode)
        rows.addParam(u"@PUserCode"_s, ftInteger, pdInput, *userCode);
    if (marketerCode)
        rows.addParam(u"@PMarketerCode"_s, ftInteger, pdInput, *marketerCode);
    rows.setConnection(&connection);
    rows.Open();
    QList<TStickerRow> list;
    // The fields are looked up once and read again at each record as the cursor moves.
    const TField& type = rows.FieldByName(u"InstType"_s);
    const TField& x = rows.FieldByName(u"X"_s);
    const TField& y = rows.FieldByName(u"Y"_s);
    const TField& left = rows.FieldByName(u"InstLeft"_s);
    const TField& right = rows.FieldByName(u"InstRight"_s);
    const TField& text = rows.FieldByName(u"Text"_s);
    for (rows.First(); !rows.Eof(); rows.Next())
        list.append({type.asInteger(), x.asInteger(), y.asString(), left.asString(), right.asString(), text.asString()});
    if (list.isEmpty())
        throw TDbError(LangText(1910).arg(stickerCode));
    return list;
}

const TField& StickerField(const TDataSet& data, int stickerCode, const QString& fieldName)
{
    const TField* field = data.FindField(fieldName);
    if (!field)
        throw TDbError(LangText(1908).arg(stickerCode).arg(fieldName));
    return *field;
}

QStringList StickerLineProgram(int stickerCode, const QList<TStickerRow>& rows, int quantity, const TDataSet& data)
{
    QStringList lines;
    eachOf(rows, itHeader, [&](const TStickerRow& r) { lines << r.Text; });
    eachOf(rows, itText, [&](const TStickerRow& r) { lines << r.InstLeft + r.Text + r.InstRight; });
    eachOf(rows, itField, [&](const TStickerRow& r) { lines << r.InstLeft + valueOf(data, stickerCode, r) + r.InstRight; });
    eachOf(rows, itTrailer, [&](const TStickerRow& r) { lines << r.Text; });
    lines << u"Q"_s + QString::number(quantity) << u"E"_s;
    return lines;
}

QStringList StickerZplProgram(int stickerCode, const QList<TStickerRow>& rows, int deviation,
                              const QString& quantityLine, const TDataSet& data)
{
    QStringList lines;
    eachOf(rows, itHeader, [&](const TStickerRow& r) { lines << r.Text; });
    // This test has to follow the header pass directly: once another kind has added a line, a
    // missing header could no longer be told.
    if (lines.isEmpty())
        lines << u"^XA"_s << u"^LH0,0"_s;
    eachOf(rows, itText, [&](const TStickerRow& r) {
        lines << u"^FO"_s + at(r, deviation) + r.InstLeft + u"^FD"_s + r.Text + u"^FS"_s;
    });
    eachOf(rows, itField, [&](const TStickerRow& r) {
        // Here "^AD" is written by the code, so InstLeft holds only what follows it; a text row's
        // InstLeft must bring the whole font command.
        lines << u"^FO"_s + at(r, deviation) + u"^AD"_s + r.InstLeft + u"^FD"_s + valueOf(data, stickerCode, r) + u"^FS"_s;
    });
    eachOf(rows, itFieldThenText, [&](const TStickerRow& r) {
        lines << u"^FO"_s + at(r, deviation) + r.InstLeft + u"^FD"_s + valueOf(data, stickerCode, r) + u"^FS"_s
                     + r.InstRight;
    });
    eachOf(rows, itBox, [&](const TStickerRow& r) {
        lines << u"^FO"_s + at(r, deviation) + u"^GB"_s + r.InstLeft + u"^FS"_s;
    });
    eachOf(rows, itBarcode, [&](const TStickerRow& r) {
        lines << u"^FO"_s + at(r, deviation) + r.InstLeft + u"^FD"_s + valueOf(data, stickerCode, r) + u"^FS"_s;
    });
    eachOf(rows, itTrailer, [&](const TStickerRow& r) { lines << r.Text; });
    // "^XZ" ends the ZPL label format, so the trailer rows and the quantity must come before it.
    lines << quantityLine << u"^XZ"_s;
    return lines;
}

QStringList StickerEplProgram(int stickerCode, const QList<TStickerRow>& rows, int deviation, bool q609, int amount,
                              const TDataSet& data)
{
    const QString lfcr = u"\n\r"_s;
    QStringList lines{lfcr, u"D8"_s, u"J110"_s};
    if (q609)
        lines << u"q609"_s;
    // In EPL "N" clears the image buffer, so it has to precede the first drawing command.
    lines << u"N"_s;
    // A line or box row is a black line: its length across and down follow the position.
    eachOf(rows, itBox, [&](const TStickerRow& r) { lines << u"LO"_s + at(r, deviation) + u',' + r.InstLeft; });
    // X 10, deviation 2, Y "30", InstLeft "0,3,1,1,N" and value "Plum" give
    // A12,30,0,3,1,1,N,"Plum".
    const auto text = [&](const TStickerRow& r, const QString& value) {
        return u"A"_s + at(r, deviation) + u',' + r.InstLeft + u",\""_s + value + u'"';
    };
    eachOf(rows, itText, [&](const TStickerRow& r) { lines << text(r, r.Text); });
    eachOf(rows, itField, [&](const TStickerRow& r) { lines << text(r, valueOf(data, stickerCode, r)); });
    eachOf(rows, itBarcode, [&](const TStickerRow& r) {
        lines << u"B"_s + at(r, deviation) + u',' + r.InstLeft + u",\""_s + valueOf(data, stickerCode, r) + u'"';
    });
    lines << lfcr;
    // The list goes as one text and a line end of its own, then the print commands.
    lines << QString() << u"P"_s + QString::number(amount) << u"N"_s << u"P"_s;
    return lines;
}
