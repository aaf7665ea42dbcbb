// Vectors made with: openssl enc -aes-256-ecb -nopad -K <key in hex> -in plain.bin
#include "framework/db/dberror.h"
#include "framework/utils/aes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Aes, DecryptsVectors)
{
    struct Case { const char* name; QString hex; QString key; QByteArray plain; };
    const Case cases[] = {
        // A Hebrew key goes in as its code-page bytes, zero-filled to 32; the length field
        // (29) is not applied, so the padding zeros come back too.
        {"short Hebrew key",
         u"1d000000d63817b4c5c2e993d9045549c5f1238406e317d9496bc6d89ad667c5e39a0193"_s,
         u"מפתח-Vorn-2024"_s, QByteArray("Data Source=(local);UID=vorn;\0\0\0", 32)},
        // Only the first 32 characters of a longer key count; hex may be upper case.
        {"long key", u"10000000808E879CFB82EAEBA61EBB98EAE26563"_s,
         u"0123456789abcdef0123456789ABCDEF-not-used"_s, "Password=secret!"},
        {"length field only", u"00000000"_s, u"k"_s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecryptHexAES(c.hex, c.key), c.plain);
    }
}

TEST(Aes, RefusesPartialBlocks)
{
    const QString block = u"00112233445566778899aabbccddeeff"_s;
    const QString cases[] = {QString(), u"1d0000"_s, u"1d000000"_s + block.left(30),
                             u"1d000000"_s + block + u"00"_s};
    for (const QString& hex : cases) {
        SCOPED_TRACE(hex.toStdString());
        try {
            DecryptHexAES(hex, u"key"_s);
            ADD_FAILURE() << "no error";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), u"Invalid buffer size for decryption"_s);
        }
    }
}
