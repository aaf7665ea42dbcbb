/*
 * Finds the documents folder, reads whole files into memory, and makes folders and files meant for
 * their owner alone. Problems reach callers in two ways: the read throws TDbError, while the two
 * makers return false. CreateOwnerOnlyFile makes no parent folders, so MakeOwnerOnlyPath has to
 * run first where the folder may be missing.
 */
#include "files.h"

#include "framework/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // readAll gives back whatever it got even when it fails midway, so without this test a partial
    // file would pass for a whole one.
    if (file.error() != QFileDevice::NoError)
        throw TDbError(u"Cannot read file \"%1\". %2"_s.arg(QDir::toNativeSeparators(fileName),
                                                           file.errorString()));
    return bytes;
}

bool MakeOwnerOnlyPath(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString at = absolute;
    // Climbs to the nearest ancestor that exists. Prepending leaves the outermost folder first, as
    // mkdir makes one level at a time: with /a present, /a/b/c gives /a/b, then /a/b/c.
    while (!QFileInfo::exists(at) && at != QDir::rootPath()) {
        missing.prepend(at);
        at = QFileInfo(at).absolutePath();
    }
    if (!QFileInfo(at).isDir()) {
        errno = ENOTDIR;
        return false;
    }
    for (const QString& dir : missing) {
        const QByteArray name = QFile::encodeName(dir);
        // chmod as well: mkdir's mode passes through the umask.
        if (::mkdir(name.constData(), 0700) == 0) {
            if (::chmod(name.constData(), 0700) != 0)
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return true;
}

bool CreateOwnerOnlyFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL joins the test for an existing file and its creation in one step, so such a file is
    // neither opened nor truncated; it shows up as EEXIST, which counts as success.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}
