// Password hashing in the local database: SQL functions that the login procedures call, so a
// password reaches the database only as a bound value and is stored only as a salted hash.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace LocalPasswords {
constexpr int kIterations = 100000;

// Registers on the connection:
//   password_hash(text [, iterations])  -> "pbkdf2$<iterations>$<salt hex>$<hash hex>"
//     (PBKDF2-HMAC-SHA256, a fresh 16-byte salt); NULL for NULL
//   password_matches(text, stored)      -> 1 or 0; 0 for NULL or a malformed stored text
//   login_token()                       -> 32 random hex digits
// Throws TDbError when SQLite refuses a function.
void registerFunctions(sqlite3* db);

// The same, for code outside SQL.
QString hash(const QByteArray& password, int iterations = kIterations);
bool matches(const QByteArray& password, const QByteArray& stored);
QString token();
} // namespace LocalPasswords
