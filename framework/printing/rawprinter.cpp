/*
 * Turns label programs into bytes and hands them to CUPS as raw documents. PrintRawProgram()
 * splits a program into lines for PrintRawLines(), which encodes and joins them, has
 * FindRawPrinter() settle the queue name and submits one job through the seam in force. Text
 * coming back from submit() means refusal and is shown to the user.
 */
#include "rawprinter.h"

#include "../ui/questions.h"
#include "../utils/textutils.h"

#include <QRegularExpression>
#include <cups/cups.h>

using namespace Qt::StringLiterals;

namespace {
class CupsRawPrinter final : public RawPrinterSeam {
public:
    QStringList printerNames() override
    {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        QStringList names;
        // A destination with an instance is a saved set of options for a queue, so skipping these
        // keeps a queue from being listed twice.
        for (int i = 0; i < count; ++i)
            if (!dests[i].instance)
                names << QString::fromUtf8(dests[i].name);
        cupsFreeDests(count, dests);
        return names;
    }

    QString submit(const TRawPrintJob& job) override
    {
        // Named arrays, because the constData() pointers taken from them must stay valid through
        // the CUPS calls below.
        const QByteArray printer = job.printer.toUtf8();
        const QByteArray title = job.title.toUtf8();
        const QByteArray copies = QByteArray::number(job.copies);
        cups_option_t* options = nullptr;
        int count = cupsAddOption("copies", copies.constData(), 0, &options);
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.constData(), title.constData(), count, options);
        cupsFreeOptions(count, options);
        if (id <= 0)
            return lastError();
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.constData(), id, title.constData(), CUPS_FORMAT_RAW, 1)
                != HTTP_STATUS_CONTINUE
            || cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.data.constData(), size_t(job.data.size()))
                != HTTP_STATUS_CONTINUE) {
            // Read before the cleanup, since the two calls after it can replace the last CUPS
            // error.
            const QString error = lastError();
            cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData());
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), id, 0);
            return error;
        }
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) != IPP_STATUS_OK)
            return lastError();
        return {};
    }

private:
    static QString lastError()
    {
        // The fallback text keeps a refusal from coming back as an empty string, which callers
        // read as acceptance.
        const char* text = cupsLastErrorString();
        return text && *text ? QString::fromUtf8(text) : u"the print system refused the job"_s;
    }
};

CupsRawPrinter& cups()
{
    static CupsRawPrinter printer;
    return printer;
}

RawPrinterSeam* g_seam = nullptr;
} // namespace

RawPrinterSeam& rawPrinter()
{
    return g_seam ? *g_seam : cups();
}

void setRawPrinter(RawPrinterSeam* seam)
{
    g_seam = seam;
}

QString FindRawPrinter(const QString& name)
{
    // Every string contains the empty one, so without this return an empty name would pick the
    // first printer.
    if (name.isEmpty())
        return name;
    const QStringList names = rawPrinter().printerNames();
    // The whole list is tried for an exact match first, so "Label" is not lost to an "OldLabel"
    // listed before it.
    if (names.contains(name))
        return name;
    for (const QString& printer : names)
        if (printer.contains(name))
            return printer;
    return name;
}

bool PrintRawLines(const QString& printerName, const QStringList& lines, int copies)
{
    if (copies < 1)
        return false;
    // Line ends the printer languages accept; no terminating zero bytes between lines.
    QByteArray data;
    for (const QString& line : lines)
        data += WideStringToBytes(line) + "\r\n";
    const QString error = rawPrinter().submit({FindRawPrinter(printerName), u"My Document"_s, data, copies});
    if (error.isEmpty())
        return true;
    // The texts of the platform's raw-job steps: no job at all fails at its end.
    ShowMessage((lines.isEmpty() ? u"EndRawPrintJob Failed"_s : u"PrintRawData Failed"_s) + u'\n' + error);
    return false;
}

bool PrintRawProgram(const QString& printerName, const QString& program, int copies)
{
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    // CR LF stands first in the pattern and so counts as one break: "A\r\nB\r\n" gives "A", "B"
    // and an empty last entry.
    QStringList lines = program.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();   // a program that ends with a line end has no empty last line
    return PrintRawLines(printerName, lines, copies);
}
