/*
 * Prints a label in one of two ways: drawn as a page through Qt, or sent to the printer as lines
 * of its own language. For a page, the label's rows are first turned into a list of drawing steps,
 * with the parameters checked, the field values formatted and the barcodes rendered. Only then is
 * the printer opened and the list replayed for each page. The steps share a CanvasState, through
 * which font and colour pass from one to the next, so their order matters. The raw way builds its
 * program from the rows and hands it over whole.
 */
#include "stickerprinting.h"
#include "labelprinter.h"
#include "stickerbarcode.h"
#include "stickerparams.h"
#include "stickerprograms.h"

#include "framework/db/dataset.h"
#include "framework/db/dberror.h"
#include "framework/printing/rawprinter.h"
#include "framework/texts/langstrings.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Label printers print 8 dots to the millimetre; the rows' positions are in those dots.
constexpr int kLabelDpi = 203;

// What carries over from row to row while a label is drawn.
struct CanvasState {
    // In force until a row changes it: a text row without FontSize, Style or FontColor is drawn
    // with what earlier steps left here.
    QFont font{u"DejaVu Sans"_s, 10};
    QColor color = Qt::black;
};
using CanvasStep = std::function<void(QPainter&, CanvasState&)>;

// A row's parameters, each checked as it is read.
class RowParams {
public:
    // Keeps a reference to the row, so it must not outlive the row list. The steps copy the values
    // they need and never hold a RowParams.
    RowParams(int stickerCode, int rowNo, const TStickerRow& row) : m_code(stickerCode), m_rowNo(rowNo), m_row(row) {}

    QString text(const QString& name) const { return GetInstParam(m_row.InstLeft, name); }
    // The error names the label, the row counted from 1, the parameter and the value, so the
    // faulty row can be found in the label data.
    [[noreturn]] void invalid(const QString& name, const QString& value) const
    {
        throw TDbError(LangText(1907).arg(m_code).arg(m_rowNo).arg(name, value));
    }
    // For required parameters: an absent one reads as an empty text, which is no number, and is
    // refused.
    int number(const QString& name) const
    {
        const QString value = text(name);
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok)
            invalid(name, value);
        return n;
    }
    // Only absence is accepted; a value that is there but is not a number is still refused.
    std::optional<int> optionalNumber(const QString& name) const
    {
        if (text(name).isEmpty())
            return std::nullopt;
        return number(name);
    }
    // Takes True and False in any case, or a number, where anything but 0 is true. An absent
    // parameter is refused.
    bool boolean(const QString& name) const
    {
        const QString value = text(name).trimmed();
        if (value.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (value.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok)
            invalid(name, value);
        return n != 0;
    }
    // Absent: the colour stays as it was.
    std::optional<QColor> color() const
    {
        // A name other than these three, or one in different case, gives black. That differs from
        // no FontColor at all, which leaves the current colour alone.
        const QString value = text(u"FontColor"_s);
        if (value.isEmpty())
            return std::nullopt;
        if (value == u"Blue"_s)
            return QColor(0, 0, 255);
        if (value == u"Red"_s)
            return QColor(255, 0, 0);
        if (value == u"Green"_s)
            return QColor(0, 128, 0);
        return QColor(Qt::black);
    }

private:
    int m_code;
    int m_rowNo;
    const TStickerRow& m_row;
};

// A null field or a row without a Format gives the field's plain text, and so does a field that is
// neither number nor date, whatever its Format says. A format that does not suit the value is
// reported as that row's Format parameter.
QString formattedValue(const TField& field, const RowParams& params)
{
    const QString format = params.text(u"Format"_s);
    if (format.isEmpty() || field.isNull())
        return field.asString();
    try {
        if (isIntegerType(field.dataType()))
            return FormatStickerNumber(format, field.asLargeInt());
        if (isFloatType(field.dataType()))
            return FormatStickerNumber(format, field.asFloat());
        if (isDateType(field.dataType()))
            return FormatStickerDateTime(format, field.asDateTime());
    } catch (const TStickerFormatError&) {
        params.invalid(u"Format"_s, format);
    }
    return field.asString();
}

// Reads all parameters now, so a bad one stops the label before the printer is opened; the
// returned step works on copies.
CanvasStep boxStep(const RowParams& params)
{
    const std::optional<QColor> color = params.color();
    const int fromX = params.number(u"FromX"_s);
    const int toX = params.number(u"ToX"_s);
    const int fromY = params.number(u"FromY"_s);
    const int toY = params.number(u"ToY"_s);
    const int lineWidth = params.number(u"LineWidth"_s);
    return [=](QPainter& painter, CanvasState& state) {
        if (color)
            state.color = *color;   // the font's colour: the pen stays black
        painter.setPen(QPen(Qt::black, lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(fromX, fromY, toX - fromX, toY - fromY));
        painter.setPen(QPen(Qt::black, 1));
    };
}

CanvasStep textStep(const TStickerRow& row, const RowParams& params, const QString& text)
{
    const std::optional<int> fontSize = params.optionalNumber(u"FontSize"_s);
    const std::optional<QColor> color = params.color();
    const QString style = params.text(u"Style"_s);
    // In tenths of a degree, anticlockwise: 900 stands the text upright, reading from bottom to
    // top.
    const int orientation = params.optionalNumber(u"Orientation"_s).value_or(0);
    const bool alignRight = params.text(u"Align"_s) == u"Right"_s;
    const int x = row.X;
    const int y = row.Y.toInt();
    return [=](QPainter& painter, CanvasState& state) {
        if (fontSize && *fontSize > 0)
            state.font.setPointSize(*fontSize);
        if (color)
            state.color = *color;
        // A Style sets both properties, so "bold" alone also ends an underline carried over from
        // an earlier row. Without a Style both stay as they were.
        if (!style.isEmpty()) {
            state.font.setUnderline(style.contains(u"underline"_s));
            state.font.setBold(style.contains(u"bold"_s));
        }
        painter.setFont(state.font);
        painter.setPen(state.color);
        const QFontMetricsF metrics(state.font, painter.device());
        // The position is the text's top corner, as the printer canvas places text.
        const double shift = alignRight ? -metrics.horizontalAdvance(text) : 0;
        painter.save();
        // Moving first and turning second makes the row's position the pivot. With Align=Right the
        // text starts its own length before that point and ends on it.
        painter.translate(x, y);
        painter.rotate(-orientation / 10.0);
        // drawText places the baseline, so the text is lowered by the ascent to bring its top to
        // the position.
        painter.drawText(QPointF(shift, metrics.ascent()), text);
        painter.restore();
    };
}

CanvasStep barcodeStep(int stickerCode, const TStickerRow& row, const RowParams& params, const TDataSet& data)
{
    const int width = params.number(u"Width"_s);
    const int height = params.number(u"Height"_s);
    const int type = params.number(u"BarCodeType"_s);
    const bool showLabels = params.boolean(u"ShowLabels"_s);
    const int angle = params.number(u"Angle"_s);
    // Rendered while the steps are being built, so a value the symbology cannot carry throws
    // before any page is begun, and further pages reuse the image.
    const TStickerSymbol symbol =
        RenderStickerBarcode(stickerCode, type, StickerField(data, stickerCode, row.Text).asString());
    const QRectF rect(row.X, row.Y.toInt(), width, height);
    return [=](QPainter& painter, CanvasState&) { DrawStickerBarcode(painter, rect, symbol, showLabels, angle); };
}

// Boxes first, then texts, then barcodes, each kind in the rows' order.
std::vector<CanvasStep> canvasSteps(int stickerCode, const QList<TStickerRow>& rows, const TDataSet& data)
{
    std::vector<CanvasStep> steps;
    // Goes through the whole list once for each kind, numbering rows by their place in the full
    // list so that errors point at the right one. As the boxes are drawn first, the last FontColor
    // among them is the colour the texts start with, even if that box comes after them in the
    // list.
    const auto pass = [&](auto wanted, auto make) {
        for (int i = 0; i < rows.size(); ++i)
            if (wanted(rows[i].InstType))
                steps.push_back(make(rows[i], RowParams(stickerCode, i + 1, rows[i])));
    };
    pass([](int t) { return t == itBox; }, [](const TStickerRow&, const RowParams& p) { return boxStep(p); });
    pass([](int t) { return t == itText || t == itField; }, [&](const TStickerRow& r, const RowParams& p) {
        // A text row carries its words in Text; a field row carries the name of the data field
        // there.
        const QString text = r.InstType == itText ? r.Text : formattedValue(StickerField(data, stickerCode, r.Text), p);
        return textStep(r, p, text);
    });
    pass([](int t) { return t == itBarcode; },
         [&](const TStickerRow& r, const RowParams& p) { return barcodeStep(stickerCode, r, p, data); });
    return steps;
}

// The exact name, else the first installed printer whose name holds it, else the default one.
QString pagePrinterFor(const QString& name)
{
    const QString found = FindRawPrinter(name);
    // A name that is not among the installed printers becomes empty, so the caller can tell that
    // no printer was matched.
    return rawPrinter().printerNames().contains(found) ? found : QString();
}
} // namespace

// False means only that the label code or the number of copies was out of range and nothing was
// printed; later failures throw.
bool PrintStickerOnCanvas(TTvADOConnection& connection, int MarketerCode, int UserCode, int StickerCode, int Copies,
                          const QString& PrinterName, TDataSet& DataSet)
{
    if (StickerCode <= 0 || Copies < 1)
        return false;
    const QList<TStickerRow> rows = ReadStickerRows(connection, StickerCode, UserCode, MarketerCode);
    const std::vector<CanvasStep> steps = canvasSteps(StickerCode, rows, DataSet);

    QPrinter printer(QPrinter::HighResolution);
    // One painter unit is then one printer dot, so the rows' positions are used without scaling.
    printer.setResolution(kLabelDpi);
    printer.setCopyCount(Copies);
    const QString chosen = pagePrinterFor(PrinterName);
    labelPrinter().direct(printer, chosen);
    printer.setDocName(LangText(1882).trimmed() + u' ' + QString::number(StickerCode));
    // A printer that makes its own copies gets one page and the copy count; otherwise the page is
    // drawn again for each copy. For 3 copies that is 1 page or 3.
    const int pages = printer.supportsMultipleCopies() ? 1 : Copies;
    QPainter painter;
    if (!painter.begin(&printer))
        throw TDbError(LangText(1915).arg(chosen.isEmpty() ? printer.printerName() : chosen));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.newPage();
        // Starts afresh on each page; otherwise the font and colour of the last row would carry
        // over into the next copy.
        CanvasState state;
        for (const CanvasStep& step : steps) {
            QCoreApplication::processEvents();   // the window stays responsive while a label draws
            // The steps hold their own values and do not read DataSet, so events handled between
            // them cannot change what is drawn.
            step(painter, state);
        }
    }
    if (!painter.end())
        throw TDbError(LangText(1915).arg(chosen.isEmpty() ? printer.printerName() : chosen));
    return true;
}

// The quantity is not checked here but passed into the program. The program is complete before
// anything is sent, so an exception while building it leaves the printer untouched. The rows are
// read by label code alone, without user or marketer.
bool PrintStickerLines(TTvADOConnection& connection, int StickerCode, int Quantity, const QString& PrinterName,
                       TDataSet& DataSet)
{
    if (StickerCode <= 0)
        return false;
    const QList<TStickerRow> rows = ReadStickerRows(connection, StickerCode);
    return PrintRawLines(PrinterName, StickerLineProgram(StickerCode, rows, Quantity, DataSet));
}
