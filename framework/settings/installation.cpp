/*
 * Installation settings are split by name: plain values live in an INI file in the machine
 * settings folder, while names that isSecretName recognises are refused there and read from the
 * keyring. A missing plain value reads as empty, but a missing secret or a failed write throws
 * TDbError. Nothing is cached between calls here.
 */
#include "installation.h"
#include "keyring.h"
#include "registry.h"
#include "../db/dberror.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

QString Installation::file()
{
    return machineSettingsFolder() + u"/installation.ini"_s;
}

QString Installation::value(const QString& name)
{
    QSettings settings(file(), QSettings::IniFormat);
    return settings.value(name).toString().trimmed();
}

bool Installation::isSecretName(const QString& name)
{
    // Only the part after the last slash is judged, so "Database/ConnectionKey" is tested as
    // "connectionkey" and caught by its ending.
    const QString last = name.section(u'/', -1).toLower();
    if (last.contains(u"password"_s) || last.contains(u"secret"_s))
        return true;
    // These words count only at the end: a name such as "KeyFolder" is not a secret.
    for (const char* word : {"key", "pwd", "accesscode", "token"})
        if (last.endsWith(QLatin1String(word)))
            return true;
    return false;
}

void Installation::setValue(const QString& name, const QString& value)
{
    if (isSecretName(name))
        throw TDbError(u"%1 is a secret: it is kept in the keyring, not in %2 (vorn-admin set-secret %1)"_s
                           .arg(name, file()));
    QDir().mkpath(machineSettingsFolder());
    QSettings settings(file(), QSettings::IniFormat);
    if (!settings.isWritable())
        throw TDbError(u"Cannot write %1"_s.arg(file()));
    settings.setValue(name, value);
    // Writes the change out now, so that status() can report a failure before the function
    // returns.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw TDbError(u"Cannot write %1"_s.arg(file()));
}

QString Installation::secret(const QString& name, const QString& what)
{
    const KeyringResult result = Keyring::read(name);
    // This test comes first because a keyring that did not answer also leaves value unset, and
    // would otherwise be reported as a secret never stored.
    if (!result.available)
        throw TDbError(u"The keyring of this computer does not answer, so %1 cannot be read (%2)"_s
                           .arg(what, result.error));
    if (!result.value)
        throw TDbError(u"Not set up on this computer: %1 (vorn-admin set-secret %2)"_s.arg(what, name));
    return *result.value;
}
