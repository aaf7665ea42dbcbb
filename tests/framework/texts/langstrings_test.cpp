/*
 * Checks the interface texts from both ends: through the loader and the language setting, and by
 * reading the source and string files directly. A text's id is its language times 10000 plus its
 * number, so 20581 is text 581 of language 2. The loader's results cannot show that a text was cut
 * or that two files hold one number, so the last two tests go through the raw lines with a shared
 * helper.
 */
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/texts/langstrings.h"
#include "support/tempsettings.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

TEST(LangStrings, ReservedNumbersCutsAndMissingTexts)
{
    EXPECT_EQ(LoadLangString(19999), u"RTL"_s);
    EXPECT_EQ(LoadLangString(29999), u"LTR"_s);
    EXPECT_EQ(LoadLangString(39999), u"RTL"_s);
    EXPECT_EQ(LoadLangString(20000), u"English"_s);
    // Number 9998 sits just below the reserved 9999 and must still give a text of its own, not a
    // direction.
    EXPECT_FALSE(LoadLangString(19998).isEmpty());
    EXPECT_EQ(LoadLangString(0), QString());
    EXPECT_EQ(LoadLangString(30581), QString());   // the third language holds only three texts
    EXPECT_EQ(LoadLangString(20581), u"Permissions are not defined , use system - options menu"_s);
    for (int id = 10001; id < 30000; ++id)
        ASSERT_LE(LoadLangString(id).size(), 255) << id;
}

TEST(LangStrings, LanguageSettingChoosesTextsAndDirection)
{
    struct Case { const char* stored; int lang; bool rtl; QString connected; };
    // An absent setting and the unknown value 7 both fall back to language 1. Language 3 is
    // accepted and reads right to left, but it has no text 583, so its status text is empty.
    const Case cases[] = {{nullptr, 1, true, u"מחובר"_s}, {"2", 2, false, u"Connected"_s},
                          {"3", 3, true, QString()}, {"7", 1, true, u"מחובר"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        // Each case gets fresh settings, so the absent case really finds nothing stored.
        TempSettings settings;
        if (c.stored)
            RegWriteString(RegRoot::CurrentUser, kVornKey, u"Lang"_s, QString::fromLatin1(c.stored));
        InitLanguage();
        EXPECT_EQ(Lang, c.lang);
        EXPECT_EQ(IsRightToLeft, c.rtl);
        EXPECT_EQ(StatusText(583), c.connected);
    }
    // InitLanguage sets program-wide state, so it runs once more over empty settings to leave the
    // default language for the tests that follow.
    TempSettings settings;
    InitLanguage();
}

// Every text number the code asks for exists in Hebrew and in English.
TEST(LangStrings, EveryNumberUsedInCodeExists)
{
    // Only a plain number as the sole argument matches: LangText(583) is checked, while a call
    // with a variable or a second argument is passed over.
    const QRegularExpression use(uR"((?:LangText|StatusText|setTag|textNumber)\((\d+)\))"_s);
    QStringList missing;
    int found = 0;
    for (const char* folder : {"framework", "services", "shell", "crop_records", "produce", "staff_finance"}) {
        QDirIterator it(QStringLiteral(VORN_SOURCE_DIR "/") + QString::fromLatin1(folder),
                        {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = use.globalMatch(text); m.hasNext();) {
                const int number = m.next().captured(1).toInt();
                if (number == 0)
                    continue;
                ++found;
                // Number 583 is looked up as 10583 and 20583. Language 3 is left out because it
                // holds only a few texts.
                for (int lang : {1, 2})
                    if (LoadLangString(lang * 10000 + number).isEmpty())
                        missing << u"%1 (language %2) in %3"_s.arg(number).arg(lang).arg(file.fileName());
            }
        }
    }
    // Without this, a wrong source path would find no files and the test would pass with nothing
    // checked.
    EXPECT_GT(found, 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

namespace {
// Every numbered line of the string files: its language, file, number and text as written.
void forEachTableLine(const std::function<void(int, const QString&, int, QStringView)>& visit)
{
    for (const auto& [language, name] : StringTableFiles()) {
        QFile file(name);
        // A failed assertion leaves only this helper, which must return void for it; the calling
        // test goes on with the lines visited so far.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& line : lines) {
            // A line counts only when a whole number stands before its first tab. Lines without a
            // tab, with a tab at the start or with other words before it are skipped.
            const qsizetype tab = line.indexOf(u'\t');
            bool ok = false;
            const int number = tab > 0 ? line.left(tab).toInt(&ok) : 0;
            // The text is a view into the current line, so a visitor that keeps it beyond the call
            // must copy it.
            if (ok)
                visit(language, name, number, QStringView(line).mid(tab + 1));
        }
    }
}
} // namespace

// A number held by two files of one language would make the text depend on file order.
TEST(LangStrings, NoNumberInTwoFilesOfOneLanguage)
{
    QHash<int, QString> seen;   // language * 10000 + number -> file
    QStringList twice;
    forEachTableLine([&](int language, const QString& name, int number, QStringView) {
        const int id = language * 10000 + number;
        if (seen.contains(id))
            twice << u"%1 in %2 and %3"_s.arg(number).arg(seen.value(id), name);
        // The latest file replaces the earlier one, so a third holder is reported against the
        // second. A number repeated inside one file is reported too, with that file named twice.
        seen.insert(id, name);
    });
    EXPECT_GT(seen.size(), 1000);
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u'\n').toStdString();
}

// The loader keeps 255 characters of a text: a longer one would lose its end on the screen.
TEST(LangStrings, NoTextIsLongerThanTheLoaderKeeps)
{
    QStringList tooLong;
    forEachTableLine([&](int language, const QString& name, int number, QStringView text) {
        // A text written as a\nb has four characters and one backslash, which gives the length of
        // three it has once loaded.
        const qsizetype length = text.size() - text.count(u'\\');   // "\n" is one character
        if (length > 255)
            tooLong << u"%1 (language %2, %3 characters) in %4"_s.arg(number).arg(language).arg(length).arg(name);
    });
    EXPECT_TRUE(tooLong.isEmpty()) << tooLong.join(u'\n').toStdString();
}
