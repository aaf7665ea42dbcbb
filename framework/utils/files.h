// The user's folders and whole-file reads for uploads.
#pragma once

#include <QByteArray>
#include <QString>

// The user's documents folder; empty when there is none.
QString GetMyDocumentsFolder();
// The whole file. Throws TDbError naming the file and the reason when it cannot be read.
QByteArray ReadFileToBytes(const QString& fileName);
