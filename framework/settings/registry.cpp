/*
 * String values are read and written in two INI files, one for each RegRoot. Every operation opens
 * the file, has resolveGroup and then resolveName turn the caller's spelling into the stored one,
 * and uses the joined path with QSettings. A read or delete gives up when either is not found,
 * while a write goes on with the caller's spelling. The folder overrides are shared state,
 * consulted each time a path is built, so changing them affects only later calls.
 */
#include "registry.h"
#include "../utils/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
QString userFolderOverride;
QString machineFolderOverride;

QString userFolder()
{
    // An override set in the program wins over the environment variable, which wins over the
    // standard folder.
    if (!userFolderOverride.isEmpty())
        return userFolderOverride;
    const QString env = qEnvironmentVariable("VORN_SETTINGS_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/vorn"_s;
}

// The key path as INI groups: backslashes become slashes, and each part takes the spelling
// it already has in the file, so "software\tavrenil" finds "Software/Tavrenil".
QString resolveGroup(QSettings& settings, const QString& key, bool& exists)
{
    // An empty key has no parts, so it resolves to the top level of the file and counts as
    // existing.
    exists = true;
    QStringList resolved;
    // Leading, trailing and doubled separators are ignored.
    const QStringList parts = QString(key).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString match;
        // Below a missing part nothing can exist, so the search stops and the rest keeps the
        // caller's spelling. If the file holds only "Software/Tavrenil", then
        // "software\tavrenil\vorn" gives "Software/Tavrenil/vorn" with exists false.
        if (exists) {
            for (const QString& group : settings.childGroups())
                if (group.compare(part, Qt::CaseInsensitive) == 0)
                    match = group;
        }
        if (match.isEmpty()) {
            exists = false;
            match = part;
        }
        resolved << match;
        // Steps into the group so that childGroups lists the next level on the following round.
        settings.beginGroup(match);
    }
    // One endGroup for each beginGroup brings settings back to the top level, which the callers
    // need because they go on with full paths.
    for (qsizetype i = 0; i < parts.size(); ++i)
        settings.endGroup();
    return resolved.join(u'/');
}

// Gives the stored spelling of a value name, or an empty string when the group has no such value.
// It expects settings at the top level and leaves it there.
QString resolveName(QSettings& settings, const QString& group, const QString& name)
{
    settings.beginGroup(group);
    QString match;
    for (const QString& key : settings.childKeys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            match = key;
    settings.endGroup();
    return match;
}

QString valuePath(const QString& group, const QString& name)
{
    // At the top level the name stands alone, with no slash before it.
    return group.isEmpty() ? name : group + u'/' + name;
}
} // namespace

void setSettingsFolders(const QString& userFolder, const QString& machineFolder)
{
    userFolderOverride = userFolder;
    machineFolderOverride = machineFolder;
}

QString machineSettingsFolder()
{
    if (!machineFolderOverride.isEmpty())
        return machineFolderOverride;
    const QString env = qEnvironmentVariable("VORN_MACHINE_SETTINGS_DIR");
    return env.isEmpty() ? u"/etc/vorn"_s : env;
}

QString settingsFile(RegRoot root)
{
    return root == RegRoot::CurrentUser ? userFolder() + u"/user.ini"_s
                                        : machineSettingsFolder() + u"/machine.ini"_s;
}

QString RegReadString(RegRoot root, const QString& key, const QString& name)
{
    QSettings settings(settingsFile(root), QSettings::IniFormat);
    bool exists = false;
    const QString group = resolveGroup(settings, key, exists);
    if (!exists)
        return {};
    const QString match = resolveName(settings, group, name);
    if (match.isEmpty())
        return {};
    return settings.value(valuePath(group, match)).toString();
}

// A key has no entry of its own: below the top level it exists only while some value is stored in
// it or in a group under it.
bool RegKeyExists(RegRoot root, const QString& key)
{
    QSettings settings(settingsFile(root), QSettings::IniFormat);
    bool exists = false;
    resolveGroup(settings, key, exists);
    return exists;
}

bool RegValueExists(RegRoot root, const QString& key, const QString& name)
{
    QSettings settings(settingsFile(root), QSettings::IniFormat);
    bool exists = false;
    const QString group = resolveGroup(settings, key, exists);
    // A value stored as an empty string still counts as existing here, whereas RegReadString gives
    // the same empty result for it as for a missing one.
    return exists && !resolveName(settings, group, name).isEmpty();
}

void RegWriteString(RegRoot root, const QString& key, const QString& name, const QString& value)
{
    const QString file = settingsFile(root);
    // A store that cannot be written is skipped without a message, as the registry's is. The
    // user's holds the login: only its owner reads it.
    if (root == RegRoot::CurrentUser) {
        // Both steps run before QSettings opens the file, and if either fails nothing is written.
        if (!MakeOwnerOnlyPath(QFileInfo(file).absolutePath()) || !CreateOwnerOnlyFile(file))
            return;
    } else if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return;
    }
    QSettings settings(file, QSettings::IniFormat);
    if (!settings.isWritable())
        return;
    bool exists = false;
    const QString group = resolveGroup(settings, key, exists);
    // Reusing the stored spelling replaces the value instead of adding a second one that differs
    // only in case: with "Lang" in the file, writing "LANG" updates "Lang".
    QString match = exists ? resolveName(settings, group, name) : QString();
    settings.setValue(valuePath(group, match.isEmpty() ? name : match), value);
    settings.sync();
}

void RegDeleteValue(RegRoot root, const QString& key, const QString& name)
{
    QSettings settings(settingsFile(root), QSettings::IniFormat);
    if (!settings.isWritable())
        return;
    bool exists = false;
    const QString group = resolveGroup(settings, key, exists);
    // Deleting from a missing key leaves the file as it is; unlike a write, it creates nothing.
    if (!exists)
        return;
    const QString match = resolveName(settings, group, name);
    if (!match.isEmpty()) {
        settings.remove(valuePath(group, match));
        settings.sync();
    }
}
