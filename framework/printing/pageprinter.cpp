/*
 * Runs a job's paint callback on a QPrinter opened by name. pagePrinter() gives the seam set by
 * setPagePrinter(), else one shared system printer, and submit() calls the callback before it
 * returns, so whatever the callback refers to need only live through that call.
 */
#include "pageprinter.h"

#include "../texts/langstrings.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {
class SystemPagePrinter final : public PagePrinterSeam {
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }

    QString submit(const TPagePrintJob& job, const std::function<void(QPagedPaintDevice&)>& paint) override
    {
        const QString name = job.printer.isEmpty() ? defaultPrinterName() : job.printer;
        // Checked before the QPrinter exists, so nothing is painted for a name the system does not
        // list.
        if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
            return name.isEmpty() ? MessageText(4104) : MessageText(4105).arg(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(name);
        printer.setFullPage(true);
        printer.setPageLayout(job.layout);
        printer.setCopyCount(job.copies);
        printer.setDocName(job.title);
        paint(printer);
        // Read only after painting, since a failure can arise while the pages are produced.
        if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
            return MessageText(4106).arg(name);
        return {};
    }
};

SystemPagePrinter& systemPrinter()
{
    static SystemPagePrinter printer;
    return printer;
}

PagePrinterSeam* g_seam = nullptr;
} // namespace

PagePrinterSeam& pagePrinter()
{
    return g_seam ? *g_seam : systemPrinter();
}

void setPagePrinter(PagePrinterSeam* seam)
{
    g_seam = seam;
}
