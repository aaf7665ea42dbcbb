// Decoding of the enciphered texts the installation hands over (connection strings).
#pragma once

#include <QByteArray>
#include <QString>

// `hexText` read with HexToBytes: a 4-byte little-endian length, then AES-256-ECB blocks.
// The key is `key` in code page 1255, cut or zero-filled to 32 bytes. Every decrypted byte is
// returned; the length field is not applied. Throws TDbError when the blocks are not whole.
QByteArray DecryptHexAES(const QString& hexText, const QString& key);
