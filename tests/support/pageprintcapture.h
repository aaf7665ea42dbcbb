// Page reports sent to a printer captured as PDF files instead of printed: installs itself for
// its lifetime.
#pragma once

#include "framework/printing/pageprinter.h"

#include <QList>
#include <QPdfWriter>
#include <QTemporaryDir>

class PagePrintCapture final : public PagePrinterSeam {
public:
    PagePrintCapture() { setPagePrinter(this); }
    ~PagePrintCapture() override { setPagePrinter(nullptr); }

    QStringList printers;       // what the system has installed
    QString defaultPrinter;
    QString refusal;            // non-empty: every job is refused with this reason
    QList<TPagePrintJob> jobs;  // the accepted jobs, in order
    QStringList files;          // each accepted job's pages, one PDF per job

    QStringList printerNames() override { return printers; }
    QString defaultPrinterName() override { return defaultPrinter; }
    QString submit(const TPagePrintJob& job, const std::function<void(QPagedPaintDevice&)>& paint) override
    {
        if (!refusal.isEmpty())
            return refusal;
        const QString path = m_dir.filePath(QString::number(jobs.size() + 1) + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(path);
            writer.setResolution(1200);
            writer.setPageLayout(job.layout);
            paint(writer);
        }
        jobs << job;
        files << path;
        return {};
    }
    // The sheets printed: every job's copies.
    int sheets() const
    {
        int count = 0;
        for (const TPagePrintJob& job : jobs)
            count += job.copies;
        return count;
    }

private:
    QTemporaryDir m_dir;
};
