/*
 * Hands label drawing the seam that points a QPrinter at its queue: the installed one while set,
 * otherwise a system default built on first use.
 */
#include "labelprinter.h"

#include <QPrinter>

namespace {
class SystemLabelPrinter final : public LabelPrinterSeam {
public:
    void direct(QPrinter& printer, const QString& printerName) override
    {
        if (!printerName.isEmpty())
            printer.setPrinterName(printerName);
    }
};

LabelPrinterSeam* g_seam = nullptr;
} // namespace

LabelPrinterSeam& labelPrinter()
{
    static SystemLabelPrinter system;
    return g_seam ? *g_seam : system;
}

void setLabelPrinter(LabelPrinterSeam* seam)
{
    g_seam = seam;
}
