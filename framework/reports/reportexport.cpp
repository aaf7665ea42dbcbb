// The page report's exports besides PDF: an HTML page of each sheet and a spreadsheet of its
// texts, and the preview's tool bar buttons that write them.
#include "pagereport.h"

#include "../db/dberror.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <map>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {
// Pictures of the HTML pages: sharp enough on screen and on paper, small enough to embed.
constexpr double kPictureDotsPerMm = 150 / 25.4;

// Two decimals with a point whatever the user's locale, as CSS requires.
QString mm(double value)
{
    return QString::number(value, 'f', 2) + u"mm"_s;
}

// The family names take single quotes because the result goes into a double-quoted style
// attribute. The generic family at the end serves readers without the named fonts.
QString cssFont(const QFont& font)
{
    QStringList families;
    for (const QString& family : font.families())
        families << u"'%1'"_s.arg(family);
    families << u"sans-serif"_s;
    return u"font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4"_s.arg(
        families.join(u','), QString::number(font.pointSizeF()), font.bold() ? u"bold"_s : u"normal"_s,
        font.italic() ? u"italic"_s : u"normal"_s);
}

// A shape, a picture or free painting drawn as it prints, as a PNG; empty when it draws nothing.
QByteArray pictureOf(const TReportPlacedItem& item, const TPageReport& report, int page, int pages)
{
    // Rounded up so no edge is lost, and at least one pixel, so a line with no height still has an
    // image to be drawn on: 50 mm gives 296 pixels.
    QImage image(std::max(1, int(std::ceil(item.rect.width() * kPictureDotsPerMm))),
                 std::max(1, int(std::ceil(item.rect.height() * kPictureDotsPerMm))),
                 QImage::Format_ARGB32_Premultiplied);
    // The resolution must match the pixel size: shapes turn their pen width from millimetres into
    // dots by the device's dpi, so without it lines would come out too thin or too thick.
    image.setDotsPerMeterX(qRound(kPictureDotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(kPictureDotsPerMm * 1000));
    image.fill(Qt::transparent);
    // Kept for the comparison below. It is taken after the fill, so both images start from the
    // same transparent pixels.
    QImage blank = image;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The painter lives in its own block, so painting has ended before the image is compared
        // and saved.
        item.paint({painter, report, page, pages}, QRectF(QPointF(0, 0), image.size()));
    }
    // White paint on the transparent ground still counts as a picture; only an untouched image is
    // dropped.
    if (image == blank)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure just as a failed open does, and both carry the system's
    // error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw TDbError(u"Cannot write file \"%1\". %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
}

// A number as a spreadsheet takes it: "1,234.5", "-3", "0.25"; not a code with leading zeros.
bool asNumber(const QString& text, double& value)
{
    // Commas must stand at every third digit: "1,234" passes, "12,34" does not. "007", "+5" and
    // "12 %" fail as well and stay text.
    static const QRegularExpression number(u"^-?(0|[1-9]\\d{0,2}(,\\d{3})*|[1-9]\\d*)(\\.\\d+)?$"_s);
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    value = QString(text).remove(u',').toDouble(&ok);
    return ok;
}
} // namespace

// Builds the whole page in memory and writes it last, so an error while an item is being painted
// leaves an existing file as it was. Returns false, with nothing written, when prepare() yields
// zero.
bool TPageReport::exportHtml(const QString& path)
{
    if (prepare() == 0)
        return false;
    const QSizeF paper = paperLayout().fullRect(QPageLayout::Millimeter).size();
    const QString pageDirection = direction == Qt::RightToLeft  ? u"rtl"_s
                                  : direction == Qt::LeftToRight ? u"ltr"_s
                                                                 : u"auto"_s;
    QString html;
    html += u"<!DOCTYPE html>\n<html dir=\"%1\"><head><meta charset=\"utf-8\"><title>%2</title>\n"_s.arg(
        pageDirection, title.toHtmlEscaped());
    // Items are placed by absolute position inside their sheet. The flex column lets
    // justify-content set a text's vertical place while text-align sets the horizontal one, and
    // white-space:pre keeps unwrapped texts on their own lines.
    html += u"<style>body{margin:0;background:#808080}"
            ".page{position:relative;overflow:hidden;margin:8mm auto;background:#fff;width:%1;height:%2}"
            ".page div{position:absolute;display:flex;flex-direction:column;overflow:hidden;white-space:pre}"
            ".page div.wrap{white-space:pre-wrap}.page img{position:absolute}</style></head><body>\n"_s.arg(
                mm(paper.width()), mm(paper.height()));
    const int pages = pageCount();
    for (int p = 0; p < pages; ++p) {
        html += u"<section class=\"page\">\n"_s;
        // The order of the items is kept: absolutely positioned boxes lie over earlier ones, so a
        // filled shape placed before a text stays behind it.
        for (const TReportPlacedItem& item : m_pages[size_t(p)].items) {
            const QRectF& r = item.rect;
            const QString place = u"left:%1;top:%2;width:%3;height:%4"_s.arg(mm(r.left()), mm(r.top()),
                                                                             mm(r.width()), mm(r.height()));
            // An item without text is known only by its paint function, so it is painted into an
            // image and embedded in the page.
            if (!item.text) {
                const QByteArray png = pictureOf(item, *this, p + 1, pages);
                if (!png.isEmpty())
                    html += u"<img style=\"%1\" alt=\"\" src=\"data:image/png;base64,%2\">\n"_s.arg(
                        place, QString::fromLatin1(png.toBase64()));
                continue;
            }
            const TReportPlacedText& t = *item.text;
            const QString text = t.pattern ? TReportSysData::fill(t.text, *this, p + 1, pages) : t.text;
            if (text.isEmpty())
                continue;
            // A report of no direction of its own writes each text in the direction of its first letter.
            const Qt::LayoutDirection textDirection = direction != Qt::LayoutDirectionAuto ? direction
                                                      : text.isRightToLeft()              ? Qt::RightToLeft
                                                                                          : Qt::LeftToRight;
            // Turns leading and trailing into a real left or right, which is what the CSS below
            // names.
            const Qt::Alignment a = QStyle::visualAlignment(textDirection, t.alignment);
            const QString across = a & Qt::AlignHCenter ? u"center"_s : a & Qt::AlignRight ? u"right"_s : u"left"_s;
            const QString down = a & Qt::AlignTop ? u"flex-start"_s : a & Qt::AlignBottom ? u"flex-end"_s : u"center"_s;
            // All values go through one arg() call, which does not look for markers in what it
            // inserts. A text that contains "%1" therefore comes out unchanged.
            html += u"<div%1 style=\"%2;text-align:%3;justify-content:%4;%5\">%6</div>\n"_s.arg(
                t.wordWrap ? u" class=\"wrap\""_s : QString(), place, across, down, cssFont(t.font),
                text.toHtmlEscaped());
        }
        html += u"</section>\n"_s;
    }
    html += u"</body></html>\n"_s;
    writeFile(path, html.toUtf8());
    return true;
}

// Rebuilds a table from positions on paper: collects the texts, sorts them down the pages, derives
// columns from their leading edges and rows from their tops, then writes the cells. Items without
// text are left out, and a report with none gives an empty sheet and still returns true.
bool TPageReport::exportXlsx(const QString& path)
{
    if (prepare() == 0)
        return false;
    struct Cell {
        int page;
        double top;
        double edge;   // the leading edge, from the leading side of the page
        QString text;
    };
    const double width = paperLayout().fullRect(QPageLayout::Millimeter).width();
    const bool rightToLeft = direction == Qt::RightToLeft;
    std::vector<Cell> cells;
    const int pages = pageCount();
    for (int p = 0; p < pages; ++p) {
        for (const TReportPlacedItem& item : m_pages[size_t(p)].items) {
            if (!item.text)
                continue;
            const QString text = item.text->pattern ? TReportSysData::fill(item.text->text, *this, p + 1, pages)
                                                    : item.text->text;
            if (text.trimmed().isEmpty())
                continue;
            // Measured from the side where reading starts, so the first column is the rightmost
            // one in a right-to-left report: on a page 210 wide, a text ending at 200 has edge 10.
            const double edge = rightToLeft ? width - item.rect.right() : item.rect.left();
            cells.push_back({p, item.rect.top(), edge, text.trimmed()});
        }
    }
    // Texts within a millimetre of each other's top share a row, those within one and a half of
    // each other's edge a column.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        // The page comes first because tops start again on every sheet. The stable sort keeps
        // texts of equal top in their placed order, which decides how they join when they share a
        // cell.
        return a.page != b.page ? a.page < b.page : a.top < b.top;
    });
    std::vector<double> edges;
    for (const Cell& c : cells)
        edges.push_back(c.edge);
    std::sort(edges.begin(), edges.end());
    std::vector<double> columnEdges;
    // Each edge is compared with the first edge of the current column, not with its neighbour, so
    // a column cannot creep sideways: 10, 11 and 12 give columns at 10 and 12.
    for (double e : edges)
        if (columnEdges.empty() || e - columnEdges.back() > 1.5)
            columnEdges.push_back(e);
    const auto columnOf = [&](double edge) {
        // Finds the last column that starts at or before the edge: with columns at 10 and 12, an
        // edge of 11 goes to the first. The max keeps the index from falling below zero.
        const auto at = std::upper_bound(columnEdges.begin(), columnEdges.end(), edge);
        return lxw_col_t(std::max<std::ptrdiff_t>(0, at - columnEdges.begin() - 1));
    };

    // Ordered by row, then column, so the cells are written from top to bottom.
    std::map<std::pair<lxw_row_t, lxw_col_t>, QString> grid;
    lxw_row_t row = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Here each top is compared with the one just before it, so small steps add up: 10, 10.8
        // and 11.6 all share one row. A new sheet starts a new row whatever its top.
        if (i > 0 && (cells[i].page != cells[i - 1].page || cells[i].top - cells[i - 1].top > 1.0))
            ++row;
        QString& text = grid[{row, columnOf(cells[i].edge)}];
        // Texts that fall into the same cell are joined with a space instead of replacing each
        // other.
        text = text.isEmpty() ? cells[i].text : text + u' ' + cells[i].text;
    }

    // The library takes a C string, so the path is converted to the encoding the system uses for
    // file names, and held here while it is needed.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw TDbError(u"Cannot create file \"%1\""_s.arg(QDir::toNativeSeparators(path)));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet 1");
    if (rightToLeft)
        worksheet_right_to_left(sheet);
    std::map<lxw_col_t, int> widths;
    for (const auto& [at, text] : grid) {
        double number = 0;
        // Numbers are stored as numbers so the spreadsheet can calculate with them; whatever
        // asNumber refuses, such as a code with leading zeros, is written as text.
        if (asNumber(text, number))
            worksheet_write_number(sheet, at.first, at.second, number, nullptr);
        else
            worksheet_write_string(sheet, at.first, at.second, text.toUtf8().constData(), nullptr);
        // A column first met here starts from zero, and ends with the length of its longest text.
        widths[at.second] = std::max(widths[at.second], int(text.size()));
    }
    // Two characters of margin, within limits: a column of 3 characters gets width 6, one of 100
    // gets 60.
    for (const auto& [column, characters] : widths)
        worksheet_set_column(sheet, column, column, std::clamp(characters + 2, 6, 60), nullptr);
    // Closing is what writes the file and releases the workbook, so a full disk or a locked file
    // shows up here and not at creation.
    if (const lxw_error error = workbook_close(book); error != LXW_NO_ERROR)
        throw TDbError(u"Cannot write file \"%1\". %2"_s.arg(QDir::toNativeSeparators(path),
                                                            QString::fromUtf8(lxw_strerror(error))));
    return true;
}

// Adds its actions to the preview's tool bar, and does nothing when there is none. The connections
// end with the preview, but they hold this report by pointer, so it must outlive the preview.
void TPageReport::addExports(QWidget& preview)
{
    auto* bar = preview.findChild<QToolBar*>();
    if (!bar)
        return;
    struct Export {
        const char16_t* name;
        QStyle::StandardPixmap icon;   // none (0): the caption shows
        const char16_t* caption;
        int text;
        const char16_t* suffix;
        const char16_t* filter;
        bool (TPageReport::*write)(const QString&);
    };
    // Static because the handlers below keep references to these entries and run long after this
    // function has returned.
    static const Export exports[] = {
        {u"SavePdfAct", QStyle::SP_DialogSaveButton, u"PDF", 841, u"pdf", u"PDF (*.pdf)", &TPageReport::exportPdf},
        {u"ExportHtmlAct", QStyle::StandardPixmap(0), u"HTML", 4102, u"html", u"HTML (*.html *.htm)",
         &TPageReport::exportHtml},
        {u"ExportXlsAct", QStyle::StandardPixmap(0), u"XLS", 4103, u"xlsx", u"Excel (*.xlsx)", &TPageReport::exportXlsx},
    };
    for (const Export& e : exports) {
        QAction* action = bar->addAction(QString::fromUtf16(e.caption));
        if (e.icon)
            action->setIcon(preview.style()->standardIcon(e.icon));
        action->setObjectName(QString::fromUtf16(e.name));
        action->setToolTip(MessageText(e.text));
        QObject::connect(action, &QAction::triggered, &preview, [this, &e, &preview] {
            // The report is kept as it is shown.
            QFileDialog files(&preview, MessageText(e.text));
            files.setObjectName(u"ExportDialog"_s);
            files.setAcceptMode(QFileDialog::AcceptSave);
            files.setOption(QFileDialog::DontUseNativeDialog);   // answerable through the seam
            files.setDefaultSuffix(QString::fromUtf16(e.suffix));
            files.setNameFilter(QString::fromUtf16(e.filter));
            static const QRegularExpression unsafe(u"[\\\\/:*?\"<>|]"_s);
            // Works on a copy, so the report keeps its title: "Sales 1/2" suggests the file name
            // "Sales 1-2", and a blank title falls back to "report".
            const QString name = QString(title).replace(unsafe, u"-"_s).trimmed();
            files.selectFile((name.isEmpty() ? u"report"_s : name) + u'.' + QString::fromUtf16(e.suffix));
            if (questions().execDialog(files) != QDialog::Accepted || files.selectedFiles().isEmpty())
                return;
            const QString path = files.selectedFiles().constFirst();
            runGuarded([&] {
                // The HTML and spreadsheet writers return false when there are no pages. That
                // becomes an error here, inside runGuarded like those the writers throw.
                if (!(this->*e.write)(path))
                    throw TDbError(MessageText(e.text) + u": "_s + path);
            });
        });
    }
}
