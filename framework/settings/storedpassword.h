// The login password of a stored profile: kept in the keyring, plain only in memory.
#pragma once

#include <QString>
#include <optional>

// Profile 1 is the main key, 0 the second user's (as TMainFrm.LoginProfile counts them).
QString StoredPasswordName(int loginProfile);
// The stored password; a plain value left in the settings by an older version is taken as it
// is (the next store protects it). Empty when none is stored or no keyring answers.
QString ReadStoredPassword(int loginProfile);
// False when no keyring answered: then nothing is stored.
bool StorePassword(int loginProfile, const QString& password);
