// Spreadsheets read back: the cells of an .xlsx file's first sheet, through unzip.
#pragma once

#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

// Reads a workbook's first sheet by having unzip print two of its XML parts. The shared strings
// are collected into a list first, because text cells hold just an index into it; then the sheet's
// cells are walked and stored by reference.
struct SheetCell {
    QString value;
    bool number = false;   // a number cell, not a text
};

// The cells by reference ("A1"), shared strings resolved.
inline QMap<QString, SheetCell> readSheetCells(const QString& file)
{
    const auto unzip = [&](const QString& member) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    QStringList shared;
    QXmlStreamReader strings(unzip(QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QStringLiteral("t"))
            shared << strings.readElementText();
    QMap<QString, SheetCell> cells;
    QXmlStreamReader sheet(unzip(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Both are kept from a c element's start until the v inside it is met; a cell without v gets
    // no entry in the map.
    QString ref, type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QStringLiteral("c")) {
            ref = sheet.attributes().value(QStringLiteral("r")).toString();
            type = sheet.attributes().value(QStringLiteral("t")).toString();
        } else if (sheet.name() == QStringLiteral("v")) {
            const QString v = sheet.readElementText();
            // With type s, a v of 2 picks the third shared string; an index past the end gives an
            // empty text.
            cells[ref] = type == QStringLiteral("s") ? SheetCell{shared.value(v.toInt()), false} : SheetCell{v, true};
        }
    }
    return cells;
}
