// Page reports printed straight to a printer by name with a number of copies, in place of the
// platform's printer object. Tests install their own seam and keep the pages it was given.
#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;

struct TPagePrintJob {
    QString printer;       // as the printers list names it; empty: the default printer
    QString title;         // the job's name in the queue
    int copies = 1;
    QPageLayout layout;    // paper and orientation; the pages are painted from the paper's corner
};

class PagePrinterSeam {
public:
    virtual ~PagePrinterSeam() = default;
    // The installed printers and the default one, as the print dialogs offer them.
    virtual QStringList printerNames() = 0;
    virtual QString defaultPrinterName() = 0;
    // Paints the job's pages with `paint` onto the printer; the reason when the job was not
    // accepted, empty when it was.
    virtual QString submit(const TPagePrintJob& job, const std::function<void(QPagedPaintDevice&)>& paint) = 0;
};

// The seam in force: the system's printers unless a test installed its own (not owned; nullptr
// restores the system's).
PagePrinterSeam& pagePrinter();
void setPagePrinter(PagePrinterSeam* seam);
