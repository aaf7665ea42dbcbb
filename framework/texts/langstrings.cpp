/*
 * Merges the tab-separated text files under :/strings into one table in memory and looks texts up
 * in it by number. The first lookup of a text other than 0 parses the files; later ones only read
 * the table. The language is part of the key, so a change of Lang takes effect at the next lookup
 * and needs no reload.
 */
#include "langstrings.h"
#include "../session/globals.h"

#include <QDir>
#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {
// Turns backslash-n into a line break and drops the backslash before any other character, so a
// doubled one gives one. A single backslash at the very end of the text stays.
QString unescape(QStringView text)
{
    if (!text.contains(u'\\'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' ? QChar(u'\n') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

QHash<int, QString> loadLanguage(int language, const QString& file)
{
    QHash<int, QString> texts;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return texts;
    const QString content = QString::fromUtf8(f.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        const int number = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        // A line with no tab, or with nothing before it, leaves ok false and is skipped. The limit
        // of 10000 keeps one language's numbers out of the next one's range: number 706 in
        // language 2 is stored as 20706.
        if (ok && number >= 0 && number < 10000)
            texts.insert(language * 10000 + number, unescape(line.mid(tab + 1)));
    }
    return texts;
}

const QHash<int, QString>& table()
{
    static const QHash<int, QString> all = [] {
        QHash<int, QString> t;
        for (const auto& [language, file] : StringTableFiles())
            t.insert(loadLanguage(language, file));
        return t;
    }();
    return all;
}
} // namespace

std::vector<std::pair<int, QString>> StringTableFiles()
{
    // Each area of the program may keep its texts in a file of its own ("hebrew-sprays.txt"),
    // so areas built side by side never edit the same file.
    std::vector<std::pair<int, QString>> files;
    const std::pair<int, QString> languages[] = {{1, u"hebrew"_s}, {2, u"english"_s}, {3, u"third"_s}};
    // Sorted by name, so that where two files of a language hold the same number it is fixed which
    // text stays: the later file's.
    const QStringList names = QDir(u":/strings"_s).entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
    for (const auto& [language, stem] : languages)
        for (const QString& name : names)
            if (name == stem + u".txt"_s || name.startsWith(stem + u'-'))
                files.emplace_back(language, u":/strings/"_s + name);
    return files;
}

QString LoadLangString(int id)
{
    if (id == 0)
        return {};
    return table().value(id).left(255);
}

QString LangText(int messageNumber)
{
    return LoadLangString(Lang * 10000 + messageNumber);
}

QString MessageText(int messageNumber)
{
    return LoadLangString((Lang == 2 ? 2 : 1) * 10000 + messageNumber);
}
