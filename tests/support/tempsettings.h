// Both settings stores in a temp folder for the test's lifetime, and the secrets in a keyring
// service of the test's own.
#pragma once

#include "framework/settings/registry.h"
#include "tempkeyring.h"

#include <QTemporaryDir>

class TempSettings {
public:
    TempSettings() { setSettingsFolders(m_dir.filePath(QStringLiteral("user")), m_dir.filePath(QStringLiteral("machine"))); }
    ~TempSettings() { setSettingsFolders({}, {}); }
    QString userFolder() const { return m_dir.filePath(QStringLiteral("user")); }
    QString machineFolder() const { return m_dir.filePath(QStringLiteral("machine")); }

private:
    QTemporaryDir m_dir;
    TempKeyring m_keyring;
};
