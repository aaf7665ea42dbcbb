// Label-printer programs (ZPL, EPL) sent unchanged to a printer by name as one raw job, in
// place of the spooler's raw documents. Tests install their own seam and read the jobs back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TRawPrintJob {
    QString printer;      // the queue's full name
    QString title;
    QByteArray data;      // the bytes the printer gets, as they are
    int copies = 1;
};

class RawPrinterSeam {
public:
    virtual ~RawPrinterSeam() = default;
    // The installed printers, in the system's order.
    virtual QStringList printerNames() = 0;
    // Hands the job over; the reason when it was not accepted, empty when it was.
    virtual QString submit(const TRawPrintJob& job) = 0;
};

// The seam in force: CUPS unless a test installed its own (not owned; nullptr restores CUPS).
RawPrinterSeam& rawPrinter();
void setRawPrinter(RawPrinterSeam* seam);

// The installed printer named exactly `name`, else the first whose name contains it, else
// `name` itself.
QString FindRawPrinter(const QString& name);

// One raw job of `lines`, each ended by CR LF, in code page 1255, printed `copies` times (none
// when below 1). A refused job is told in a message box; gives true once the job was accepted.
bool PrintRawLines(const QString& printerName, const QStringList& lines, int copies = 1);
// A whole program split into its lines and printed as above.
bool PrintRawProgram(const QString& printerName, const QString& program, int copies = 1);
