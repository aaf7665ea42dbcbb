/*
 * Checks reading a whole file and finding the documents folder, on real files in temporary
 * directories.
 */
#include "framework/db/dberror.h"
#include "framework/utils/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Files, ReadsWholeFilesAndNamesTheOneItCannot)
{
    QTemporaryDir dir;
    QByteArray content;
    // The bytes repeat every 251, which does not divide the usual block sizes, so a block lost,
    // doubled or swapped would show.
    for (int i = 0; i < 3000; ++i)   // more than one block, with zero bytes
        content.append(char(i % 251));
    const QString path = dir.filePath(u"upload.bin"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    EXPECT_EQ(ReadFileToBytes(path), content);

    const QString missing = dir.filePath(u"חסר.pdf"_s);
    try {
        ReadFileToBytes(missing);
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(missing)) << e.what();
    }
    // A folder is no readable file and must raise the same kind of error.
    EXPECT_THROW(ReadFileToBytes(dir.path()), TDbError);
}

TEST(Files, DocumentsFolderIsEmptyWhenThereIsNone)
{
    QTemporaryDir config;
    // Null means the variable was not set, which the end of the test tells apart from set but
    // empty.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString documents = config.filePath(u"מסמכים"_s);
    QFile dirs(config.filePath(u"user-dirs.dirs"_s));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();

    // The configuration already names the folder, but it does not exist until mkpath makes it.
    EXPECT_EQ(GetMyDocumentsFolder(), QString());
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(GetMyDocumentsFolder(), documents);

    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}
