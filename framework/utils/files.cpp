#include "files.h"

#include "framework/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString GetMyDocumentsFolder()
{
    // The location is named even when the folder was never made; callers save into it.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !path.isEmpty() && QDir(path).exists() ? path : QString();
}

QByteArray ReadFileToBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TDbError(u"Cannot open file \"%1\". %2"_s.arg(QDir::toNativeSeparators(fileName),
                                                           file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TDbError(u"Cannot read file \"%1\". %2"_s.arg(QDir::toNativeSeparators(fileName),
                                                           file.errorString()));
    return bytes;
}
