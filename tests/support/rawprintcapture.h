// Raw print jobs captured to files instead of printed: installs itself for its lifetime.
#pragma once

#include "framework/printing/rawprinter.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

class RawPrintCapture final : public RawPrinterSeam {
public:
    RawPrintCapture() { setRawPrinter(this); }
    ~RawPrintCapture() override { setRawPrinter(nullptr); }

    QStringList printers;       // what the system has installed
    QString refusal;            // non-empty: every job is refused with this reason
    QList<TRawPrintJob> jobs;   // the accepted jobs, in order
    QStringList files;          // each accepted job's bytes, one file per job

    QStringList printerNames() override { return printers; }
    QString submit(const TRawPrintJob& job) override
    {
        if (!refusal.isEmpty())
            return refusal;
        const QString path = m_dir.filePath(QString::number(jobs.size() + 1) + QStringLiteral(".prn"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(job.data) != job.data.size())
            return QStringLiteral("the capture file could not be written");
        jobs << job;
        files << path;
        return {};
    }
    QByteArray bytes(int job) const
    {
        QFile file(files.value(job));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
