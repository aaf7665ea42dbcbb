// The season's map file sent to the product's web service on the loopback: what the upload
// carries, the files it refuses before any call, and the edits kept when the service refuses.
#include "webscreenfixture.h"

#include "crop_records/mapping/filenameedit.h"
#include "crop_records/mapping/kmzuploadfrm.h"

#include "framework/texts/langstrings.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
// Sends .kmz files of known size through the upload screen and compares the request recorded by
// the loopback server with what was on disk. The tests share one path: screen() shows the form on
// first use, send() fills its path edit and clicks transmit, and questions collects the error
// texts. Where a call is expected, the server's answer has to be set before the click. The pattern
// accepts a braced upper-case GUID followed by .kmz.
const QRegularExpression kStoredName(u"^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\\.kmz$"_s);

class KMZuploadTest : public WebScreenTest {
protected:
    void TearDown() override
    {
        delete KMZuploadFrm;
        WebScreenTest::TearDown();
    }
    QString makeFile(const QString& name, int bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The file closes as f goes out of scope, so the caller gets the path of a completely
        // written file.
        f.write(QByteArray(bytes, 'k'));
        return path;
    }
    TKMZuploadFrm& screen()
    {
        // The pointer from new is dropped and the global dereferenced, so this counts on
        // KMZuploadFrm being set once the form is shown. Later calls reuse that form, with its
        // edit as the last send left it.
        if (!KMZuploadFrm)
            (new TKMZuploadFrm(data()))->show();
        return *KMZuploadFrm;
    }
    void send(const QString& path)
    {
        screen().FileName()->setText(path);
        screen().btnTransmit()->click();
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(KMZuploadTest, SendsTheWholeFileUnderAFreshNameForTheSeason)
{
    server.setAnswer(answer("Files_UploadUserFIle", true, {}, "<PSerial>31</PSerial>"));
    struct Case {
        int bytes;
        const char* kilobytes;
    };
    // The size goes out in whole kilobytes, rounded down: 1023 / 1024 gives 0 and 2048 / 1024
    // gives 2.
    const Case cases[] = {{1023, "0"}, {2048, "2"}};
    QSet<QString> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        server.requests.clear();
        const QString file = makeFile(u"map%1.kmz"_s.arg(c.bytes), c.bytes);
        send(file);
        EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
        ASSERT_EQ(server.requests.size(), 1);
        const RecordedRequest& r = server.requests[0];
        EXPECT_EQ(operationOf(r), "Files_UploadUserFIle");
        EXPECT_EQ(sent(r, u"PPassword"_s), kWebPassword);
        EXPECT_EQ(sent(r, u"PUser"_s), u"5"_s);
        EXPECT_EQ(sentBytes(r, u"ByteArray"_s), QByteArray(c.bytes, 'k'));
        EXPECT_EQ(sentBytes(r, u"PSubject"_s), "KMZ-AUTO");
        EXPECT_EQ(sentBytes(r, u"PRemarks"_s), "2026");
        EXPECT_TRUE(kStoredName.match(sent(r, u"FileName"_s)).hasMatch()) << qPrintable(sent(r, u"FileName"_s));
        names.insert(sent(r, u"FileName"_s));
        EXPECT_EQ(sent(r, u"PLangCode"_s), u"1"_s);
        EXPECT_EQ(sent(r, u"PDateAsString"_s), QDate::currentDate().toString(u"MM/dd/yyyy"_s));
        EXPECT_EQ(sent(r, u"Publish"_s), QString());
        EXPECT_EQ(sent(r, u"PFileSize"_s), QString::fromLatin1(c.kilobytes));
        EXPECT_TRUE(screen().FileName()->text().isEmpty());
    }
    // Two different names from two uploads: the stored name is made anew each time.
    EXPECT_EQ(names.size(), 2);
}

TEST_F(KMZuploadTest, NoFileIsRefusedBeforeAnyCallAndARefusalKeepsTheFile)
{
    // No path, a path with nothing behind it, and a directory, which exists but is not a file.
    for (const QString& path : {QString(), m_dir.filePath(u"gone.kmz"_s), m_dir.path()}) {
        SCOPED_TRACE(qPrintable(path));
        questions.errors.clear();
        send(path);
        EXPECT_EQ(questions.errors, QList<QString>{LangText(1733)});
    }
    // Nothing clears the requests inside the loop, so this one check covers all three paths.
    EXPECT_TRUE(server.requests.isEmpty());

    questions.errors.clear();
    server.setAnswer(answer("Files_UploadUserFIle", false, "err", "<PSerial>0</PSerial>"));
    const QString file = makeFile(u"map.kmz"_s, 10);
    send(file);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(questions.errors, QList<QString>{u"err"_s});
    EXPECT_EQ(screen().FileName()->text(), file);
}

TEST_F(KMZuploadTest, TheFileIsChosenFromMapFilesThroughTheDialog)
{
    const QString file = makeFile(u"plots.kmz"_s, 5);
    QStringList filters;
    questions.dialogHandler = [&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        filters = files.nameFilters();
        files.selectFile(file);
        return int(QDialog::Accepted);
    };
    screen().FileName()->chooseFile();
    EXPECT_EQ(filters, QStringList({u"Map files (*.kmz)"_s, u"All files (*.*)"_s}));
    EXPECT_EQ(screen().FileName()->text(), file);
}
