/*
 * Decrypts hex text with AES-256 in ECB mode through OpenSSL. The text becomes bytes, the key
 * fills a fixed 32-byte buffer, and the bytes after the length field are decrypted in one pass. A
 * wrong size or a failing OpenSSL call ends in TDbError.
 */
#include "aes.h"

#include "framework/db/dberror.h"
#include "textutils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

QByteArray DecryptHexAES(const QString& hexText, const QString& key)
{
    const QByteArray data = HexToBytes(hexText);
    constexpr int lengthField = 4;
    constexpr int blockSize = 16;
    // 36 bytes pass, as a length field and two blocks; 21 are refused, as 17 is no multiple of 16.
    if (data.size() < lengthField || (data.size() - lengthField) % blockSize != 0)
        throw TDbError(u"Invalid buffer size for decryption"_s);

    unsigned char keyBuffer[32] = {};
    const QByteArray keyBytes = WideStringToBytes(key);
    std::memcpy(keyBuffer, keyBytes.constData(), size_t(std::min<qsizetype>(keyBytes.size(), 32)));

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    const int cipherSize = int(data.size() - lengthField);
    QByteArray plain(cipherSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData()) + lengthField;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // Each call runs only when the one before succeeded. With padding left on, OpenSSL would check
    // the last block for padding bytes and strip them or fail.
    const bool ok = ctx
        && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, keyBuffer, nullptr) == 1
        && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
        && EVP_DecryptUpdate(ctx.get(), out, &written, in, cipherSize) == 1
        && EVP_DecryptFinal_ex(ctx.get(), out + written, &finalWritten) == 1;
    // Wiped before the throw, so the buffer is cleared on failure too.
    OPENSSL_cleanse(keyBuffer, sizeof keyBuffer);
    if (!ok)
        throw TDbError(u"The text could not be decrypted"_s);
    plain.resize(written + finalWritten);
    return plain;
}
