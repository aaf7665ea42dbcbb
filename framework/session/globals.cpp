#include "globals.h"
#include "../settings/registry.h"
#include "../texts/langstrings.h"
#include "settingskeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

int Lang = 0;
bool IsRightToLeft = true;
bool ReadOnlyUser = false;
bool SuperUserMode = false;
bool SuperUserListLoading = false;
bool AsyncExecute = false;
QStringList StatusTexts;
QString XmlFolder;
QString TmpFolder;
QPointer<QWidget> DesktopAlert;
TMainFrmBase* MainFrm = nullptr;

QString StatusText(int number)
{
    if (number < kFirstStatusText || number > kLastStatusText)
        return {};
    // Until start-up loads the user's language the texts are the Hebrew ones.
    if (StatusTexts.isEmpty())
        return LoadLangString(10000 + number);
    return StatusTexts.value(number - kFirstStatusText);
}

void InitLanguage()
{
    const QString stored = RegReadString(RegRoot::CurrentUser, kVornKey, u"Lang"_s).trimmed();
    Lang = stored == u"2"_s ? 2 : stored == u"3"_s ? 3 : 1;
    IsRightToLeft = LoadLangString(Lang * 10000 + kDirectionText) == u"RTL"_s;
    StatusTexts.clear();
    for (int n = kFirstStatusText; n <= kLastStatusText; ++n)
        StatusTexts << LoadLangString(Lang * 10000 + n);
    // Qt's own words (the buttons of its dialogs, an edit's menu) in the user's language too.
    static QPointer<QTranslator> qtTexts;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;   // no windows, no words of theirs
    // The direction is the language's own (text 9999), set by the main window: Qt would take
    // the translation's.
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    delete qtTexts.data();
    if (Lang != 2) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(Lang == 3 ? u"qtbase_ar"_s : u"qtbase_he"_s,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            qtTexts = translator;
        } else {
            delete translator;
        }
    }
    QGuiApplication::setLayoutDirection(direction);
}

QString InstallPath()
{
    return RegReadString(RegRoot::LocalMachine, kVornKey, u"Path"_s);
}
