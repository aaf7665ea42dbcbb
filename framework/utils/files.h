// The user's folders and whole-file reads for uploads.
#pragma once

#include <QByteArray>
#include <QString>

// The user's documents folder; empty when there is none.
QString GetMyDocumentsFolder();
// The whole file. Throws TDbError naming the file and the reason when it cannot be read.
QByteArray ReadFileToBytes(const QString& fileName);
// Makes `folder` and each missing parent owner-only (0700) whatever the umask; folders that
// exist keep their rights. False, with errno set, when one cannot be made.
bool MakeOwnerOnlyPath(const QString& folder);
// Creates `path` empty and owner-only (0600) when it does not exist; a file that exists is left
// as it is. False, with errno set, when it cannot be made.
bool CreateOwnerOnlyFile(const QString& path);
