// Printed reports read back: pdftotext's text of a PDF, page by page.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// pdftotext's output split into pages.
inline QStringList pdfPages(const QString& path, const QStringList& options = {QStringLiteral("-layout")})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Without blanks and direction marks: pdftotext moves both around numbers in right-to-left
// lines. It also orders the words of a Hebrew line around numbers either way, so what the tests
// read in order (page numbers) is in English.
inline QString compact(const QString& text)
{
    static const QRegularExpression noise(
        QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return QString(text).remove(noise);
}
