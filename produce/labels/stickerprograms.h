// A sticker's instruction rows and the printer programs written from them over one record of
// label data: the DataMax line program, the ZPL and the EPL programs of the label dialog.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TDataSet;
class TField;
class TTvADOConnection;

enum TStickerInstType {
    itText = 1,          // the row's literal text
    itField = 2,         // the value of the label-data field the row names
    itBox = 3,           // a line or a box
    itBarcode = 4,       // a barcode of a field's value
    itHeader = 5,        // a program line before the rest
    itFieldThenText = 6, // a field's value, then the row's right-hand text
    itTrailer = 7,       // a program line after the rest
};

struct TStickerRow {
    int InstType = 0;
    int X = 0;
    QString Y;          // written as it stands
    QString InstLeft;
    QString InstRight;
    QString Text;
};

// The rows of "SP92s_StickersData;1" in the order the procedure gives them; the user and the
// marketer are sent only by the callers that send them. Throws TDbError, and text 1910 for a
// sticker that has no rows: printing it would feed blank labels.
QList<TStickerRow> ReadStickerRows(TTvADOConnection& connection, int stickerCode,
                                   std::optional<int> userCode = std::nullopt,
                                   std::optional<int> marketerCode = std::nullopt);

// The label-data field a row names; text 1908 when the data have none of that name.
const TField& StickerField(const TDataSet& data, int stickerCode, const QString& fieldName);

// Header rows; each text and field row as InstLeft, the text or value, InstRight; trailer
// rows; "Q" and the quantity; "E".
QStringList StickerLineProgram(int stickerCode, const QList<TStickerRow>& rows, int quantity, const TDataSet& data);
// Header rows (or "^XA" and "^LH0,0" when there are none), then the texts, fields, fields with
// right-hand text, boxes and barcodes as "^FO" fields shifted `deviation` dots, the trailer
// rows, `quantityLine` and "^XZ".
QStringList StickerZplProgram(int stickerCode, const QList<TStickerRow>& rows, int deviation,
                              const QString& quantityLine, const TDataSet& data);
// LF CR, "D8", "J110", "q609" when asked, "N"; the lines ("LO"), texts and fields ("A") and
// barcodes ("B") shifted `deviation` dots; LF CR, an empty line, "P" and the amount, "N", "P".
QStringList StickerEplProgram(int stickerCode, const QList<TStickerRow>& rows, int deviation, bool q609,
                              int amount, const TDataSet& data);
