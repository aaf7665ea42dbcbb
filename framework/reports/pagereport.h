// A page report: bands of elements laid out over the records of a dataset (or a number of
// items) onto pages, then painted on a printer, a PDF file or a print preview. The layout is
// done once per output and measured at a fixed resolution, so the preview, the print and the
// PDF page alike and the page count is known before the first page is painted.
//
// Each page: the page header (on the first page only with firstPageHeader), the title on the
// first page, the column header; then, per record, the group headers whose field changed, the
// detail band, the sub-details, and the group footers of the groups that end there; after the
// last record the summary. The page footer sits at the foot of every page (of the last only
// with lastPageFooter). A band that does not fit on the page starts the next one.
#pragma once

#include "reportelements.h"

#include <QDateTime>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;
class TDataSet;
class TPageReport;

enum class TReportBandKind {
    Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, Summary, PageFooter,
};

class TReportBand {
public:
    TReportBand(TPageReport& report, TReportBandKind kind, double height);
    TReportBand(const TReportBand&) = delete;
    TReportBand& operator=(const TReportBand&) = delete;

    TReportBandKind kind() const { return m_kind; }
    TPageReport& report() const { return *m_report; }

    QString name;
    double height;               // millimetres; the least height when elements stretch
    bool enabled = true;         // a disabled band never prints (a sub-detail: nor its header and footer)
    bool forceNewPage = false;   // starts a new page unless the page holds only its headers
    // Runs before the band is laid out, each time it would print; false skips it this time.
    std::function<bool(TReportBand&)> BeforePrint;

    // A group header: the field of the report's dataset whose change between records starts a
    // new group; empty for one group around all the records.
    QString groupField;
    // A sub-detail: the dataset it runs through once per record of the report, and whether its
    // header and footer print when that dataset has no rows.
    TDataSet* dataSet = nullptr;
    bool printIfEmpty = false;

    // A group header's footer, a sub-detail's header and footer.
    TReportBand* header() const { return m_header; }
    TReportBand* footer() const { return m_footer; }
    TReportBand& addHeader(double height);   // sub-details
    TReportBand& addFooter(double height);   // group headers and sub-details

    TReportLabel& addLabel(const QRectF& rect, const QString& caption);
    TReportDBText& addDBText(const QRectF& rect, TDataSet& dataSet, const QString& fieldName,
                             const QString& mask = {});
    TReportExpr& addExpr(const QRectF& rect, std::function<QString()> expression);
    TReportSum& addSum(const QRectF& rect, TDataSet& dataSet, const QString& fieldName,
                       const QString& mask = {});
    TReportSum& addSum(const QRectF& rect, std::function<double()> value, const QString& mask = {});
    TReportSysData& addSysData(const QRectF& rect, const QString& pattern);
    TReportShape& addShape(const QRectF& rect, TReportShape::Shape shape);
    TReportImage& addImage(const QRectF& rect, const QImage& image = {});
    TReportPaint& addPaint(const QRectF& rect, TReportPaint::Painter paint);
    // An element of a kind of the caller's own (a barcode).
    template <class T> T& addElement(std::unique_ptr<T> element)
    {
        T& result = *element;
        m_elements.push_back(std::move(element));
        return result;
    }

    const std::vector<std::unique_ptr<TReportElement>>& elements() const { return m_elements; }

private:
    friend class TPageReport;
    template <class T> T& adopt(std::unique_ptr<T> element);

    TPageReport* m_report;
    TReportBandKind m_kind;
    TReportBand* m_owner = nullptr;   // the group header or sub-detail this band belongs to
    TReportBand* m_header = nullptr;
    TReportBand* m_footer = nullptr;
    std::vector<std::unique_ptr<TReportElement>> m_elements;
};

class TPageReport {
public:
    TPageReport();
    ~TPageReport();
    TPageReport(const TPageReport&) = delete;
    TPageReport& operator=(const TPageReport&) = delete;

    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};   // millimetres
    Qt::LayoutDirection direction = Qt::RightToLeft;   // Auto: each text in its own
    QFont font;                          // David CLM 10 pt, DejaVu Sans where it lacks; set before adding elements
    QString title;                       // [REPORTTITLE], the PDF's title and the print job's name
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    bool printIfEmpty = true;            // without records still one page of headers, summary and footer
    bool previewFitsPage = false;        // the preview shows whole pages, not the page's width

    // The records: the rows of `dataSet` when set, else `itemCount` items (recordNumber() tells
    // an expression which one).
    TDataSet* dataSet = nullptr;
    int itemCount = 1;

    // Before the layout, to set the report up; after a preview closed.
    std::function<void(TPageReport&)> BeforePrint;
    std::function<void(TPageReport&)> AfterPreview;

    TReportBand& addBand(TReportBandKind kind, double height);
    TReportBand& addGroupHeader(const QString& groupField, double height);
    TReportBand& addSubDetail(TDataSet& dataSet, double height);
    const std::vector<std::unique_ptr<TReportBand>>& bands() const { return m_bands; }
    // The element of that component name in any band; null when there is none.
    TReportElement* findElement(const QString& name) const;

    // The page size less the margins, in millimetres.
    double printableWidth() const;
    // Screen-pixel sizes of designed layouts (96 to the inch) in millimetres.
    static double pixelsToMm(double pixels) { return pixels * 25.4 / 96.0; }

    // Lays the report out; gives the page count (0 when empty and not printIfEmpty).
    int prepare();
    int pageCount() const { return int(m_pages.size()); }
    // While laying out: the page and the record (from 1) being laid out.
    int pageNumber() const { return int(m_pages.size()); }
    int recordNumber() const { return m_recordNumber; }
    QDateTime printDateTime() const { return m_printDateTime; }

    // Each lays the report out again and gives false when there was nothing to print.
    bool print(QPrinter& printer);
    bool exportPdf(const QString& path);
    // The pages' texts where they stand, the rest as pictures. Throws TDbError when the file
    // cannot be written.
    bool exportHtml(const QString& path);
    // The pages' texts in cells, a row for each line of texts and a column for each edge they
    // keep to (the leading one, so right in a right-to-left report); numbers as numbers.
    // Throws TDbError when the file cannot be written.
    bool exportXlsx(const QString& path);
    // Straight to the printer of that name (the default one for an empty name), `copies` times,
    // through the page-printer seam, without a dialog. Throws TDbError with the printer's
    // reason when the job was not accepted.
    bool printTo(const QString& printerName, int copies = 1);
    // Asks the printer (and copies and pages) through the dialog seam, then prints; false when
    // the user cancelled or there was nothing to print.
    bool printChoosingPrinter(QWidget* parent = nullptr);
    // The print preview, maximised at page width (whole pages with previewFitsPage), through the
    // dialog seam; then AfterPreview.
    // Its tool bar also saves the report as a PDF file, an HTML page or a spreadsheet.
    int preview(QWidget* parent = nullptr);

private:
    struct Page {
        std::vector<TReportPlacedItem> items;
    };
    struct PlacedBand {
        std::vector<TReportPlacedItem> items;
        double height = 0;
    };

    void layOut();
    void startPage();
    void finishPage(bool last);
    bool printBand(TReportBand& band, bool body = true);
    PlacedBand placeBand(const TReportBand& band) const;
    void putBand(const PlacedBand& placed);
    void printBandsOf(TReportBandKind kind);
    void runSubDetail(TReportBand& subDetail);
    void addToSums(const TReportBand* master);
    void resetSums(const TReportBand& band);
    double pageFooterHeight() const;
    double pageHeight() const;
    void setUp(QPrinter& printer) const;
    QPageLayout paperLayout() const;
    void paint(QPagedPaintDevice& device) const;
    void addExports(QWidget& preview);

    std::vector<std::unique_ptr<TReportBand>> m_bands;
    std::vector<Page> m_pages;
    std::vector<TReportSum*> m_sums;
    double m_y = 0;               // where the next band goes on the page, millimetres from its top
    bool m_pageHasBody = false;   // the page holds more than its headers
    int m_recordNumber = 0;
    QDateTime m_printDateTime;
};
