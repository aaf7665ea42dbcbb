#include "langstrings.h"
#include "../session/globals.h"

#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {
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
        if (ok && number >= 0 && number < 10000)
            texts.insert(language * 10000 + number, unescape(line.mid(tab + 1)));
    }
    return texts;
}

const QHash<int, QString>& table()
{
    static const QHash<int, QString> all = [] {
        QHash<int, QString> t;
        const std::pair<int, QString> files[] = {{1, u":/strings/hebrew.txt"_s},
                                                 {2, u":/strings/english.txt"_s},
                                                 {3, u":/strings/third.txt"_s}};
        for (const auto& [language, file] : files)
            t.insert(loadLanguage(language, file));
        return t;
    }();
    return all;
}
} // namespace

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
