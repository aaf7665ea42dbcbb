/*
 * Reads and writes a profile's login password in the keyring under a name built from its settings
 * key. The registry value is read only when the keyring gives none, and deleted only after a
 * keyring write has succeeded.
 */
#include "storedpassword.h"
#include "keyring.h"
#include "registry.h"
#include "../session/settingskeys.h"

QString StoredPasswordName(int loginProfile)
{
    // Any number other than 0 falls to the main key.
    return (loginProfile == 0 ? kSecondUserKey : kVornKey) + u"\\UserPassword"_s;
}

QString ReadStoredPassword(int loginProfile)
{
    const KeyringResult stored = Keyring::read(StoredPasswordName(loginProfile));
    if (stored.value)
        return *stored.value;
    return RegReadString(RegRoot::CurrentUser, loginProfile == 0 ? kSecondUserKey : kVornKey, u"UserPassword"_s);
}

bool StorePassword(int loginProfile, const QString& password)
{
    if (!Keyring::write(StoredPasswordName(loginProfile), password))
        return false;
    // Once protected, no plain copy stays behind.
    RegDeleteValue(RegRoot::CurrentUser, loginProfile == 0 ? kSecondUserKey : kVornKey, u"UserPassword"_s);
    return true;
}
