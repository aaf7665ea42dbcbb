// Where a label drawn on the page printer goes: the printer of that name, unless a test
// installed its own seam (which may send it to a PDF file instead).
#pragma once

#include <QString>

class QPrinter;

class LabelPrinterSeam {
public:
    virtual ~LabelPrinterSeam() = default;
    // Points `printer` at the queue `printerName` (empty: the default printer) before the
    // label is drawn on it.
    virtual void direct(QPrinter& printer, const QString& printerName) = 0;
};

// The seam in force: the system's printers unless a test installed its own (not owned; nullptr
// restores them).
LabelPrinterSeam& labelPrinter();
void setLabelPrinter(LabelPrinterSeam* seam);
