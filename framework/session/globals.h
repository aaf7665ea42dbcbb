// The run-wide objects every unit reads by name: the language, the direction, the user's
// modes, the status texts and the folders. One user-interface thread: none is locked.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class TMainFrmBase;

extern int Lang;                     // 1 Hebrew, 2 English, 3 the third language; 0 before start-up
extern bool IsRightToLeft;
extern bool ReadOnlyUser;
extern bool SuperUserMode;
extern bool SuperUserListLoading;
extern bool AsyncExecute;            // nothing sets it: every command runs synchronously
extern QStringList StatusTexts;      // texts 581 to 587 of the current language
extern QString XmlFolder;
extern QString TmpFolder;
extern QPointer<QWidget> DesktopAlert;
// The main window, with the login state; null until the program entry creates it.
extern TMainFrmBase* MainFrm;

constexpr int kFirstStatusText = 581;
constexpr int kLastStatusText = 587;
// One of the status texts by its number (581 to 587).
QString StatusText(int number);

// Reads "Lang" from the settings (absent or unknown: Hebrew) and sets Lang and IsRightToLeft
// from the language's direction text; then loads StatusTexts in that language.
void InitLanguage();
// The install path from the machine-wide settings, and the xml and tmp folders under it.
QString InstallPath();
