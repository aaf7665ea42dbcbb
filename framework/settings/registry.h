// The settings store: string values under registry-style key paths ("Software\Tavrenil\Vorn"),
// kept in INI files, one for the current user and one machine-wide. Key paths and value names
// match without regard to case, as the registry's do.
#pragma once

#include <QString>
#include <QStringList>

enum class RegRoot { CurrentUser, LocalMachine };

// The value Name under Key; empty when the key or the value is missing or cannot be read.
QString RegReadString(RegRoot root, const QString& key, const QString& name);
// Writes Name under Key, creating the key; nothing happens when the store cannot be written.
void RegWriteString(RegRoot root, const QString& key, const QString& name, const QString& value);
bool RegKeyExists(RegRoot root, const QString& key);
bool RegValueExists(RegRoot root, const QString& key, const QString& name);
void RegDeleteValue(RegRoot root, const QString& key, const QString& name);

// The two files. By default the user's is in $VORN_SETTINGS_DIR (else the user's config
// folder) and the machine's in $VORN_MACHINE_SETTINGS_DIR (else /etc/vorn); tests point both
// at a temp folder. An empty argument restores the default.
void setSettingsFolders(const QString& userFolder, const QString& machineFolder);
QString settingsFile(RegRoot root);
QString machineSettingsFolder();
