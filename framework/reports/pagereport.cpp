/*
 * Lays a banded report out into pages of items placed in millimetres, then paints those pages onto
 * a printer, a PDF or a preview. layOut() walks the main dataset, or counts to itemCount, and
 * sends bands through printBand(), which measures with placeBand(), calls startPage() when the
 * band does not fit and stores the result with putBand(). These steps share m_pages, the write
 * position m_y, m_pageHasBody and the running sums, so their order matters. paint() only replays
 * m_pages, so the output methods call prepare() before it.
 */
#include "pagereport.h"

#include "../db/dataset.h"
#include "../db/dberror.h"
#include "../printing/pageprinter.h"
#include "../ui/questions.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace {
// Text is measured at the resolution of the PDF writer, whatever the output.
constexpr int LayoutDpi = 1200;

// The single pixel is never drawn on; the image exists to carry a resolution for measuring. 1200
// dots per inch come to 1200 / 0.0254, rounded to 47244 dots per metre.
QImage layoutMetrics()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setDotsPerMeterX(qRound(LayoutDpi / 0.0254));
    image.setDotsPerMeterY(qRound(LayoutDpi / 0.0254));
    return image;
}

// Keeps the caller's record, and spares the grids over the dataset a repaint per row.
class CursorKeeper {
public:
    explicit CursorKeeper(TDataSet* dataSet)
        : m_dataSet(dataSet && dataSet->Active() ? dataSet : nullptr)
    {
        if (m_dataSet) {
            m_bookmark = m_dataSet->GetBookmark();
            m_dataSet->DisableControls();
        }
    }
    ~CursorKeeper()
    {
        if (!m_dataSet)
            return;
        // The record is restored while controls are still disabled, so bound grids do not see the
        // cursor jump. Controls are enabled again even when the bookmark no longer holds.
        if (m_dataSet->BookmarkValid(m_bookmark))
            m_dataSet->GotoBookmark(m_bookmark);
        m_dataSet->EnableControls();
    }
    // A copy would enable the controls a second time for a single DisableControls().
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    TDataSet* m_dataSet;
    TBookmark m_bookmark = -1;
};

// The group keys of the current record (offset 0) or of the next one (offset 1).
std::vector<QVariant> groupKeys(const std::vector<TReportBand*>& groups, TDataSet* dataSet, int offset)
{
    std::vector<QVariant> keys;
    for (const TReportBand* group : groups) {
        // A group without a field, or a report that counts items, gets an invalid QVariant. Two of
        // these compare equal, so such a group does not break between records: its header prints
        // at the first record and its footer after the last.
        if (!dataSet || group->groupField.isEmpty()) {
            keys.emplace_back();
            continue;
        }
        // The next record is read through its store row, without moving the cursor. With offset 1
        // the caller must know that a next record exists.
        const TField& field = dataSet->FieldByName(group->groupField);
        keys.push_back(offset == 0 ? field.value()
                                   : field.valueAtRow(dataSet->storeRowAt(dataSet->currentIndex() + offset)));
    }
    return keys;
}

// Gives the index of the outermost group whose key changed, or a.size() when none did; b must be
// at least as long as a. Keys {North, 1} and {North, 2} give 1, so group 0 stays open.
size_t firstDifference(const std::vector<QVariant>& a, const std::vector<QVariant>& b)
{
    size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    return i;
}
} // namespace

// --- bands

TReportBand::TReportBand(TPageReport& report, TReportBandKind kind, double height)
    : height(height), m_report(&report), m_kind(kind)
{
}

template <class T> T& TReportBand::adopt(std::unique_ptr<T> element)
{
    // The reference outlives the move because the element sits on the heap: when m_elements grows,
    // only the pointers move.
    T& result = *element;
    m_elements.push_back(std::move(element));
    return result;
}

TReportBand& TReportBand::addHeader(double height)
{
    Q_ASSERT(m_kind == TReportBandKind::SubDetail && !m_header);
    m_header = &m_report->addBand(TReportBandKind::GroupHeader, height);
    // Having an owner keeps this header out of layOut()'s group list and out of printBandsOf(), so
    // only runSubDetail() prints it.
    m_header->m_owner = this;
    return *m_header;
}

TReportBand& TReportBand::addFooter(double height)
{
    Q_ASSERT((m_kind == TReportBandKind::SubDetail || m_kind == TReportBandKind::GroupHeader) && !m_footer);
    m_footer = &m_report->addBand(TReportBandKind::GroupFooter, height);
    m_footer->m_owner = this;
    return *m_footer;
}

TReportLabel& TReportBand::addLabel(const QRectF& rect, const QString& caption)
{
    return adopt(std::make_unique<TReportLabel>(rect, m_report->font, caption));
}

TReportDBText& TReportBand::addDBText(const QRectF& rect, TDataSet& dataSet, const QString& fieldName,
                                      const QString& mask)
{
    return adopt(std::make_unique<TReportDBText>(rect, m_report->font, dataSet, fieldName, mask));
}

TReportExpr& TReportBand::addExpr(const QRectF& rect, std::function<QString()> expression)
{
    return adopt(std::make_unique<TReportExpr>(rect, m_report->font, std::move(expression)));
}

TReportSum& TReportBand::addSum(const QRectF& rect, TDataSet& dataSet, const QString& fieldName,
                                const QString& mask)
{
    // The field is looked up at each reading, so the sum follows the dataset's current record. The
    // dataset is captured by reference and must outlive the report's last layout.
    return addSum(rect, [&dataSet, fieldName] { return dataSet.FieldByName(fieldName).asFloat(); }, mask);
}

TReportSum& TReportBand::addSum(const QRectF& rect, std::function<double()> value, const QString& mask)
{
    return adopt(std::make_unique<TReportSum>(rect, m_report->font, std::move(value), mask));
}

TReportSysData& TReportBand::addSysData(const QRectF& rect, const QString& pattern)
{
    return adopt(std::make_unique<TReportSysData>(rect, m_report->font, pattern));
}

TReportShape& TReportBand::addShape(const QRectF& rect, TReportShape::Shape shape)
{
    return adopt(std::make_unique<TReportShape>(rect, shape));
}

TReportImage& TReportBand::addImage(const QRectF& rect, const QImage& image)
{
    return adopt(std::make_unique<TReportImage>(rect, image));
}

TReportPaint& TReportBand::addPaint(const QRectF& rect, TReportPaint::Painter paint)
{
    return adopt(std::make_unique<TReportPaint>(rect, std::move(paint)));
}

// --- the report

TPageReport::TPageReport()
{
    font.setFamilies({u"David CLM"_s, u"DejaVu Sans"_s});
    font.setPointSizeF(10);
}

TPageReport::~TPageReport() = default;

TReportElement* TPageReport::findElement(const QString& name) const
{
    // Names are not checked for uniqueness; the first match in the order bands and elements were
    // added wins.
    for (const auto& band : m_bands)
        for (const auto& element : band->elements())
            if (element->name == name)
                return element.get();
    return nullptr;
}

TReportBand& TPageReport::addBand(TReportBandKind kind, double height)
{
    m_bands.push_back(std::make_unique<TReportBand>(*this, kind, height));
    return *m_bands.back();
}

TReportBand& TPageReport::addGroupHeader(const QString& groupField, double height)
{
    TReportBand& band = addBand(TReportBandKind::GroupHeader, height);
    band.groupField = groupField;
    return band;
}

TReportBand& TPageReport::addSubDetail(TDataSet& subDataSet, double height)
{
    TReportBand& band = addBand(TReportBandKind::SubDetail, height);
    band.dataSet = &subDataSet;
    return band;
}

double TPageReport::printableWidth() const
{
    return QPageLayout(pageSize, orientation, {}).fullRect(QPageLayout::Millimeter).width() - margins.left()
           - margins.right();
}

double TPageReport::pageHeight() const
{
    return QPageLayout(pageSize, orientation, {}).fullRect(QPageLayout::Millimeter).height();
}

int TPageReport::prepare()
{
    layOut();
    return pageCount();
}

void TPageReport::layOut()
{
    m_pages.clear();
    m_recordNumber = 0;
    m_printDateTime = QDateTime::currentDateTime();
    if (BeforePrint)
        BeforePrint(*this);
    // Collected after the BeforePrint hook, so sums in bands that the hook adds are counted too.
    // The reset keeps totals from an earlier layout, such as a preview followed by a print, out of
    // this one.
    m_sums.clear();
    for (const auto& band : m_bands)
        for (const auto& element : band->m_elements)
            if (auto* sum = dynamic_cast<TReportSum*>(element.get()))
                m_sums.push_back(sum);
    for (TReportSum* sum : m_sums)
        sum->reset();

    // With a dataset set, itemCount plays no part. Returning below leaves m_pages empty, so
    // prepare() gives 0 and the print methods report false. With printIfEmpty the report still
    // gets its page headings and summary, but no group or detail bands.
    const bool hasRecords = dataSet ? dataSet->Active() && !dataSet->IsEmpty() : itemCount > 0;
    if (!hasRecords && !printIfEmpty)
        return;

    CursorKeeper keeper(dataSet);
    startPage();
    std::vector<TReportBand*> groups;
    for (const auto& band : m_bands)
        if (band->m_kind == TReportBandKind::GroupHeader && !band->m_owner)
            groups.push_back(band.get());

    if (hasRecords) {
        if (dataSet)
            dataSet->First();
        std::vector<QVariant> keys;
        for (int n = 1; dataSet ? !dataSet->Eof() : n <= itemCount; ++n) {
            m_recordNumber = n;
            const std::vector<QVariant> current = groupKeys(groups, dataSet, 0);
            // The first record opens all groups. Later ones reopen the outermost changed group and
            // those nested in it, even where an inner key happens to be the same.
            for (size_t g = n == 1 ? 0 : firstDifference(keys, current); g < groups.size(); ++g)
                printBand(*groups[g]);
            // Runs after the group headers and before the detail, so a sum in a detail band
            // already includes its own record while one in a group header does not.
            addToSums(nullptr);
            printBandsOf(TReportBandKind::Detail);
            for (const auto& band : m_bands)
                if (band->m_kind == TReportBandKind::SubDetail)
                    runSubDetail(*band);
            // A group's footer prints while its last record is still the current one.
            const bool more = dataSet ? dataSet->currentIndex() + 1 < dataSet->RecordCount() : n < itemCount;
            // Without a next record closing is 0, which closes all groups. Otherwise, with three
            // groups and a change in the second, closing is 1 and the loop below prints the
            // footers of groups 2 and 1, innermost first, leaving group 0 open.
            const size_t closing = more ? firstDifference(current, groupKeys(groups, dataSet, 1)) : 0;
            for (size_t g = groups.size(); g-- > closing;)
                if (groups[g]->m_footer)
                    printBand(*groups[g]->m_footer);
            keys = current;
            if (dataSet)
                dataSet->Next();
        }
    }
    printBandsOf(TReportBandKind::Summary);
    finishPage(true);
}

void TPageReport::runSubDetail(TReportBand& subDetail)
{
    TDataSet* rows = subDetail.dataSet;
    const bool hasRows = rows && rows->Active() && !rows->IsEmpty();
    // A disabled sub-detail prints neither its header nor its footer. An enabled one with no rows
    // prints both only when printIfEmpty is set.
    if (!subDetail.enabled || (!hasRows && !subDetail.printIfEmpty))
        return;
    if (subDetail.m_header)
        printBand(*subDetail.m_header);
    if (hasRows) {
        // Moves the sub-detail's own cursor and leaves it at the end; unlike the main dataset's
        // position, this one is not restored.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            addToSums(&subDetail);
            printBand(subDetail);
        }
    }
    if (subDetail.m_footer)
        printBand(*subDetail.m_footer);
}

void TPageReport::startPage()
{
    // The page being left gets its footer first, because putBand() writes to the last page in
    // m_pages.
    if (!m_pages.empty())
        finishPage(false);
    m_pages.emplace_back();
    m_y = margins.top();
    m_pageHasBody = false;
    if (m_pages.size() > 1 || firstPageHeader)
        printBandsOf(TReportBandKind::PageHeader);
    if (m_pages.size() == 1)
        printBandsOf(TReportBandKind::Title);
    printBandsOf(TReportBandKind::ColumnHeader);
}

void TPageReport::finishPage(bool last)
{
    if (last && !lastPageFooter)
        return;
    // Footers hang from the bottom margin whatever the body filled. A footer that its BeforePrint
    // refuses still has its height reserved, as pageFooterHeight() looks only at enabled.
    m_y = pageHeight() - margins.bottom() - pageFooterHeight();
    for (const auto& band : m_bands) {
        if (band->m_kind != TReportBandKind::PageFooter || !band->enabled)
            continue;
        if (band->BeforePrint && !band->BeforePrint(*band))
            continue;
        putBand(placeBand(*band));
    }
}

double TPageReport::pageFooterHeight() const
{
    double height = 0;
    for (const auto& band : m_bands)
        if (band->m_kind == TReportBandKind::PageFooter && band->enabled)
            height += band->height;
    return height;
}

void TPageReport::printBandsOf(TReportBandKind kind)
{
    // Page headers, titles and column headers are not body: startPage() prints them itself, so
    // they must neither trigger a page break nor count as content.
    const bool body = kind != TReportBandKind::PageHeader && kind != TReportBandKind::Title
                      && kind != TReportBandKind::ColumnHeader;
    for (const auto& band : m_bands)
        if (band->m_kind == kind && (kind != TReportBandKind::GroupHeader || !band->m_owner))
            printBand(*band, body);
}

bool TPageReport::printBand(TReportBand& band, bool body)
{
    if (!band.enabled)
        return false;
    if (band.BeforePrint && !band.BeforePrint(band))
        return false;
    PlacedBand placed = placeBand(band);
    // The first body band on a page is placed whatever its height and even with forceNewPage. This
    // avoids a blank page, and a band taller than the page runs past the limit instead of breaking
    // again.
    if (body && m_pageHasBody) {
        const double limit = pageHeight() - margins.bottom() - pageFooterHeight();
        // On a 297 mm page with a 10 mm bottom margin and an 8 mm footer the limit is 279: a 6 mm
        // band at 275 would end at 281 and moves on. The tiny allowance keeps rounding from
        // pushing out a band that fits exactly.
        if (band.forceNewPage || m_y + placed.height > limit + 1e-9) {
            startPage();
            placed = placeBand(band);   // again, for what depends on the page
        }
    }
    putBand(placed);
    if (body)
        m_pageHasBody = true;
    // Must follow placeBand(), or the band would show the sum already cleared.
    resetSums(band);
    return true;
}

// Changes neither the pages nor m_y, which is what lets printBand() call it twice for one band.
TPageReport::PlacedBand TPageReport::placeBand(const TReportBand& band) const
{
    static const QImage metrics = layoutMetrics();
    const TReportLayoutContext context{*this, metrics};
    PlacedBand placed;
    placed.height = band.height;
    for (const auto& element : band.m_elements) {
        if (!element->enabled)
            continue;
        TReportPlacedItem item = element->place(context);
        // A band grows to its lowest element but never shrinks: a 6 mm band whose text reaches
        // down to 11 mm becomes 11 mm high.
        placed.height = std::max(placed.height, item.rect.bottom());
        placed.items.push_back(std::move(item));
    }
    return placed;
}

void TPageReport::putBand(const PlacedBand& placed)
{
    // Item positions are relative to the band until here, where the left margin and the current
    // m_y turn them into positions on the paper.
    for (const TReportPlacedItem& item : placed.items)
        m_pages.back().items.push_back({item.rect.translated(margins.left(), m_y), item.paint, item.text});
    m_y += placed.height;
}

void TPageReport::addToSums(const TReportBand* master)
{
    // A null master stands for the main records, so a sum is fed either by these or by the rows of
    // one sub-detail.
    for (TReportSum* sum : m_sums)
        if (sum->master == master)
            sum->add();
}

void TPageReport::resetSums(const TReportBand& band)
{
    for (const auto& element : band.m_elements)
        if (auto* sum = dynamic_cast<TReportSum*>(element.get()); sum && sum->resetAfterPrint)
            sum->reset();
}

// --- output

void TPageReport::paint(QPagedPaintDevice& device) const
{
    QPainter painter(&device);
    // Converts millimetres to device units: at 1200 dpi that is about 47.24 per millimetre, so 10
    // mm become about 472.
    const double dpmX = device.logicalDpiX() / 25.4;
    const double dpmY = device.logicalDpiY() / 25.4;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // The device already starts on its first page, so a new one is asked for only from the
        // second on.
        if (i > 0)
            device.newPage();
        const TReportPaintContext context{painter, *this, int(i) + 1, pageCount()};
        for (const TReportPlacedItem& item : m_pages[i].items) {
            const QRectF r(item.rect.x() * dpmX, item.rect.y() * dpmY, item.rect.width() * dpmX,
                           item.rect.height() * dpmY);
            item.paint(context, r);
        }
    }
}

void TPageReport::setUp(QPrinter& printer) const
{
    // The report keeps its own margins: painting starts at the paper's corner.
    printer.setFullPage(true);
    printer.setPageSize(pageSize);
    printer.setPageOrientation(orientation);
    printer.setDocName(title);
}

bool TPageReport::print(QPrinter& printer)
{
    if (prepare() == 0)
        return false;
    // Applied again after a print dialog, so the report's own paper size and orientation win over
    // those chosen there. The printer and the number of copies are left as chosen.
    setUp(printer);
    paint(printer);
    return true;
}

QPageLayout TPageReport::paperLayout() const
{
    return QPageLayout(pageSize, orientation, QMarginsF(), QPageLayout::Millimeter);
}

bool TPageReport::exportPdf(const QString& path)
{
    if (prepare() == 0)
        return false;
    QPdfWriter writer(path);
    // The same resolution as layoutMetrics(), so text is painted at the scale it was measured at.
    writer.setResolution(LayoutDpi);
    writer.setTitle(title);
    writer.setPageLayout(paperLayout());
    paint(writer);
    return true;
}

bool TPageReport::printTo(const QString& printerName, int copies)
{
    if (prepare() == 0)
        return false;
    const QString refusal = pagePrinter().submit({printerName, title, copies, paperLayout()},
                                                 [this](QPagedPaintDevice& device) { paint(device); });
    // False means there was nothing to print, so a refusal by the printer is raised as an
    // exception to keep the two apart.
    if (!refusal.isEmpty())
        throw TDbError(refusal);
    return true;
}

bool TPageReport::printChoosingPrinter(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so it starts from the report's paper. The layout itself waits
    // until the user accepts, in print().
    setUp(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (questions().execDialog(dialog) != QDialog::Accepted)
        return false;
    return print(printer);
}

int TPageReport::preview(QWidget* parent)
{
    prepare();
    QPrintPreviewDialog dialog(parent);
    setUp(*dialog.printer());
    // The preview can ask for painting repeatedly. Each time the pages laid out above are
    // replayed, without reading the dataset again, and setUp() puts the report's paper back first.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* printer) {
        setUp(*printer);
        paint(*printer);
    });
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->setZoomMode(previewFitsPage ? QPrintPreviewWidget::FitInView : QPrintPreviewWidget::FitToWidth);
    addExports(dialog);
    dialog.setWindowState(Qt::WindowMaximized);
    const int result = questions().execDialog(dialog);
    if (AfterPreview)
        AfterPreview(*this);
    return result;
}
