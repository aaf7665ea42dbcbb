/*
 * Turns passwords into salted PBKDF2 text and checks them against it, from SQL or from C++. Both
 * routes meet in hashBytes and matchesBytes, so a hash made by one can be checked by the other.
 * The stored text carries its own iteration count and salt, which lets matchesBytes repeat the
 * derivation with no other state. Failures in hashing or random numbers are thrown as TDbError,
 * and the SQL callbacks turn them into SQL errors.
 */
#include "localpasswords.h"
#include "dberror.h"

#include <QList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace LocalPasswords {
namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored text may not make one compare cost more than this.
constexpr long kMaxIterations = 10000000;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    // Any result but 1 throws, so the zero-filled buffer can't pass as a salt or token.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw TDbError(u"No random numbers for the password salt"_s);
    return bytes;
}

bool derive(const char* password, int length, const QByteArray& salt, long iterations, unsigned char* out, int outLength)
{
    return PKCS5_PBKDF2_HMAC(password, length, reinterpret_cast<const unsigned char*>(salt.constData()),
                             int(salt.size()), int(iterations), EVP_sha256(), outLength, out) == 1;
}

QString hashBytes(const char* password, int length, long iterations)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    unsigned char out[kHashBytes];
    if (!derive(password, length, salt, iterations, out, kHashBytes))
        throw TDbError(u"The password could not be hashed"_s);
    const QByteArray digest(reinterpret_cast<const char*>(out), kHashBytes);
    // A plain memset before the function returns could be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(out, sizeof out);
    return u"pbkdf2$%1$%2$%3"_s.arg(iterations).arg(QString::fromLatin1(salt.toHex()),
                                                      QString::fromLatin1(digest.toHex()));
}

// Checked before decoding because QByteArray::fromHex skips characters that aren't hex instead of
// failing. Empty text and odd lengths such as "abc" are refused too.
bool isHex(const QByteArray& text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

bool matchesBytes(const char* password, int length, const QByteArray& stored)
{
    const QList<QByteArray> parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != "pbkdf2" || !isHex(parts[2]) || !isHex(parts[3]))
        return false;
    bool ok = false;
    const long iterations = parts[1].toLong(&ok);
    // Must come before derive, which narrows the count to int and spends time in proportion to it.
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2]);
    const QByteArray expected = QByteArray::fromHex(parts[3]);
    // The stored digest sets how many bytes are derived and compared, so a very short one would
    // match by chance: one byte fits about 1 password in 256.
    if (expected.size() < 16 || expected.size() > 64)
        return false;
    std::vector<unsigned char> out(size_t(expected.size()));
    if (!derive(password, length, salt, iterations, out.data(), int(out.size())))
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, unlike memcmp.
    const bool same = CRYPTO_memcmp(out.data(), expected.constData(), out.size()) == 0;
    OPENSSL_cleanse(out.data(), out.size());
    return same;
}

void sqlPasswordHash(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    long iterations = kIterations;
    if (argc > 1) {
        // NULL or non-numeric text reads as 0 here and so ends in the range error, not in the
        // default count.
        iterations = long(sqlite3_value_int64(argv[1]));
        if (iterations < 1 || iterations > kMaxIterations) {
            sqlite3_result_error(context, "password_hash: the iterations are out of range", -1);
            return;
        }
    }
    // An exception must not unwind through SQLite's C code, which called this function.
    try {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const QByteArray result = hashBytes(text, sqlite3_value_bytes(argv[0]), iterations).toLatin1();
        sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
    } catch (const TDbError& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void sqlPasswordMatches(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    const QByteArray stored(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(context, matchesBytes(text, length, stored) ? 1 : 0);
}

void sqlLoginToken(sqlite3_context* context, int, sqlite3_value**)
{
    try {
        const QByteArray result = token().toLatin1();
        sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
    } catch (const TDbError& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void add(sqlite3* db, const char* name, int args, int flags,
         void (*function)(sqlite3_context*, int, sqlite3_value**))
{
    if (sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | flags, nullptr, function, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(db)), {}, sqlite3_extended_errcode(db));
}
} // namespace

void registerFunctions(sqlite3* db)
{
    // SQLite tells functions apart by name and argument count, so the optional iterations need a
    // second registration.
    add(db, "password_hash", 1, 0, sqlPasswordHash);
    add(db, "password_hash", 2, 0, sqlPasswordHash);
    // Only this one is marked deterministic: the others draw random bytes, and SQLite may reuse
    // one result of a deterministic call.
    add(db, "password_matches", 2, SQLITE_DETERMINISTIC, sqlPasswordMatches);
    add(db, "login_token", 0, 0, sqlLoginToken);
}

QString hash(const QByteArray& password, int iterations)
{
    return hashBytes(password.constData(), int(password.size()), iterations);
}

bool matches(const QByteArray& password, const QByteArray& stored)
{
    return matchesBytes(password.constData(), int(password.size()), stored);
}

QString token()
{
    // Each byte gives two digits, leading zero included (10 becomes "0a"), so the length is fixed.
    return QString::fromLatin1(randomBytes(16).toHex());
}
} // namespace LocalPasswords
