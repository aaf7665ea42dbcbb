// The user's documents on the product's web service, answered on the loopback: the list the
// service gives, newest first; an upload, an edit and a delete as the service takes or refuses
// them; an answer that cannot be read; and a document opened in the browser.
#include "webscreenfixture.h"

#include "crop_records/mapping/filenameedit.h"
#include "crop_records/mapping/userdocsfrm.h"

#include "framework/db/datasetmodel.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/utils/web.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/soap/serviceerror.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The service's list, oldest first as it may come.
const QByteArray kList =
    "<NewDataSet><Table><UserCode>5</UserCode><UserSerial>7</UserSerial><FileName>{A1}.pdf</FileName>"
    "<Subject>תעודה ישנה</Subject><ADate>2023-01-05T00:00:00</ADate><Remarks>ארכיון</Remarks>"
    "<Publish>false</Publish><FileSize>12</FileSize></Table>"
    "<Table><UserCode>5</UserCode><UserSerial>9</UserSerial><FileName>מפה 1&amp;2.jpg</FileName>"
    "<Subject>מפת חלקות</Subject><ADate>2024-03-01T00:00:00</ADate><Remarks> </Remarks>"
    "<Publish>true</Publish><FileSize>300</FileSize></Table></NewDataSet>";

// Opens the documents screen on the two rows of kList and lets each test queue the service's next
// answers. The list request made by open() stays at server.requests[0], so a test either counts it
// in or clears the requests before it acts.
class UserDocsTest : public WebScreenTest {
protected:
    void TearDown() override
    {
        delete UserDocsFrm;
        WebScreenTest::TearDown();
    }
    static CannedAnswer list(const QByteArray& xml)
    {
        // The list travels as text inside the XML element, so its own tags are escaped to survive
        // the outer parse. An &amp; in kList becomes &amp;amp; on the wire and is a plain & only
        // after both documents have been read. This operation's message element is PMSG, not the
        // default PMsg.
        return answer("Files_GetUserFiles", true, {}, "<XML>" + QString::fromUtf8(xml).toHtmlEscaped().toUtf8() + "</XML>", "PMSG");
    }
    TUserDocsFrm& open()
    {
        // The answer has to be waiting before the form is built, since the screen asks for its
        // list while it opens.
        server.queueAnswers({list(kList)});
        auto* frm = new TUserDocsFrm(data());
        frm->show();
        return *frm;
    }
    // Subjects in the order the grid shows them.
    static QStringList subjects(TUserDocsFrm& frm)
    {
        QStringList shown;
        TDataSetModel& model = *frm.gridModel();
        // Reading through the grid's model gives the rows in the order the user sees them, and the
        // column is found by field name so that a moved column does not matter.
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.index(row, model.columnOf(u"Subject"_s)).data().toString();
        return shown;
    }
    QString makeFile(int bytes)
    {
        const QString path = m_dir.filePath(u"plan.pdf"_s);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'd'));
        return path;
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(UserDocsTest, ListsTheServicesFilesNewestFirst)
{
    TUserDocsFrm& frm = open();
    ASSERT_TRUE(frm.isVisible()) << qPrintable(questions.errors.join(u'\n'));
    ASSERT_EQ(server.requests.size(), 1);
    const RecordedRequest& r = server.requests[0];
    EXPECT_EQ(operationOf(r), "Files_GetUserFiles");
    EXPECT_EQ(sent(r, u"PPassword"_s), kWebPassword);
    EXPECT_EQ(sent(r, u"PUser"_s), u"5"_s);
    EXPECT_EQ(sent(r, u"PLangCode"_s), u"1"_s);
    // kList has serial 7 of 2023 before serial 9 of 2024, so the expected order is the reverse of
    // the one received.
    EXPECT_EQ(subjects(frm), QStringList({u"מפת חלקות"_s, u"תעודה ישנה"_s}));
    TTvADODataSet& rows = *frm.DS1();
    // Rows filled in from the service must not count as changes waiting to be written.
    EXPECT_EQ(rows.pendingCount(), 0);
    // The dataset itself has to start at the newest file as well, not only the grid.
    rows.First();
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 9);
    EXPECT_EQ(rows.FieldByName(u"FileName"_s).asString(), u"מפה 1&2.jpg"_s);
    EXPECT_TRUE(rows.FieldByName(u"Publish"_s).asBoolean());
    EXPECT_EQ(rows.FieldByName(u"FileSize"_s).asInteger(), 300);
    EXPECT_EQ(frm.windowTitle(), LangText(252));
}

TEST_F(UserDocsTest, AnUploadSendsTheTextsInTheHebrewCodePageAndAddsItsRow)
{
    TUserDocsFrm& frm = open();
    server.queueAnswers({answer("Files_UploadUserFIle", true, {}, "<PSerial>44</PSerial>")});
    frm.Header()->setText(u"אב"_s);
    frm.FileName()->setText(makeFile(2048));
    frm.cbPublish()->setChecked(true);
    frm.btnTransmit()->click();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    // One request from open() and one for the upload. A third would mean that the list had been
    // read again.
    ASSERT_EQ(server.requests.size(), 2);
    const RecordedRequest& r = server.requests[1];
    EXPECT_EQ(operationOf(r), "Files_UploadUserFIle");
    // One byte for each Hebrew letter, where UTF-8 would need two. The bytes are compared
    // undecoded because a text comparison would hide the code page.
    EXPECT_EQ(sentBytes(r, u"PSubject"_s), QByteArray("\xE0\xE1"));
    // The remarks edit was left empty, and a single space goes out in its place; the new row below
    // holds the same space.
    EXPECT_EQ(sentBytes(r, u"PRemarks"_s), QByteArray(" "));
    EXPECT_EQ(sent(r, u"Publish"_s), u"1"_s);
    EXPECT_EQ(sent(r, u"PFileSize"_s), u"2"_s);
    const QString stored = sent(r, u"FileName"_s);
    // The stored name is a generated one in braces that keeps the extension of the chosen
    // plan.pdf.
    EXPECT_TRUE(stored.endsWith(u".pdf"_s) && stored.startsWith(u'{')) << qPrintable(stored);

    // The new file joins the list as the service stored it.
    TTvADODataSet& rows = *frm.DS1();
    // With no second list request, the third row can only have been built on this side, from the
    // texts sent and the serial 44 in the answer.
    ASSERT_EQ(rows.RecordCount(), 3);
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 44));
    EXPECT_EQ(rows.FieldByName(u"Subject"_s).asString(), u"אב"_s);
    EXPECT_EQ(rows.FieldByName(u"Remarks"_s).asString(), u" "_s);
    EXPECT_EQ(rows.FieldByName(u"FileName"_s).asString(), stored);
    EXPECT_EQ(rows.FieldByName(u"ADate"_s).asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(rows.FieldByName(u"FileSize"_s).asInteger(), 2);
    EXPECT_EQ(rows.pendingCount(), 0);
    // The cast gives the braced list a single element type, without which the range loop does not
    // compile.
    for (const QLineEdit* edit : {frm.Header(), static_cast<QLineEdit*>(frm.FileName()), frm.Remarks()})
        EXPECT_TRUE(edit->text().isEmpty()) << qPrintable(edit->objectName());
}

TEST_F(UserDocsTest, AnUploadRefusedBeforeOrByTheServiceAddsNothingAndKeepsTheEdits)
{
    TUserDocsFrm& frm = open();
    const QString file = makeFile(10);
    struct Case {
        const char* name;
        QString subject;
        QString file;
        bool reachesService;
        QString error;
    };
    // Each of the first three cases breaks one check and must stop before the call. The first has
    // a good file, so its error can only come from the missing subject; the last passes the checks
    // and is turned down by the service.
    const Case cases[] = {
        {"no subject", {}, file, false, LangText(1732)},
        {"no file", u"תכנית"_s, {}, false, LangText(1733)},
        {"a file that is not there", u"תכנית"_s, m_dir.filePath(u"gone.pdf"_s), false, LangText(1733)},
        {"the service refuses", u"תכנית"_s, file, true, u"err"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the list request of open() and those of earlier cases, so the count below belongs
        // to this case alone.
        server.requests.clear();
        questions.errors.clear();
        // Queued only for the case that makes a call, so that no unused answer is left behind for
        // a later request.
        if (c.reachesService)
            server.queueAnswers({answer("Files_UploadUserFIle", false, "err", "<PSerial>0</PSerial>")});
        frm.Header()->setText(c.subject);
        frm.FileName()->setText(c.file);
        frm.btnTransmit()->click();
        EXPECT_EQ(questions.errors, QList<QString>{c.error});
        EXPECT_EQ(server.requests.size(), c.reachesService ? 1 : 0);
        EXPECT_EQ(frm.DS1()->RecordCount(), 2);
        EXPECT_EQ(frm.Header()->text(), c.subject);
        EXPECT_EQ(frm.FileName()->text(), c.file);
    }
}

TEST_F(UserDocsTest, TheGridsInsertAddsNoRowAndGoesToTheSubject)
{
    TUserDocsFrm& frm = open();
    // A widget reports hasFocus() only while its window is the active one, so without this the
    // focus check below could not hold.
    QApplication::setActiveWindow(&frm);
    frm.Nav1()->button(TDBNavigator::nbInsert)->click();
    EXPECT_EQ(frm.DS1()->RecordCount(), 2);
    // Browse state shows that the insert was diverted before the dataset opened a new row, not
    // cancelled afterwards.
    EXPECT_EQ(frm.DS1()->State(), dsBrowse);
    EXPECT_TRUE(frm.Header()->hasFocus());
    EXPECT_TRUE(questions.errors.isEmpty());
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(UserDocsTest, AnEditAndADeleteGoToTheServiceWhichMayRefuseThem)
{
    TUserDocsFrm& frm = open();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 7));

    // Refused: the row stays in its edit; taken: it is posted.
    rows.Edit();
    rows.FieldByName(u"Subject"_s).setValue(u"אג"_s);
    rows.FieldByName(u"Publish"_s).setValue(true);
    // The refusal comes out of Post() as an exception and the dataset stays in edit. The second
    // Post() therefore sends the same values again without their being set anew.
    server.queueAnswers({answer("Files_UpdateUserFile", false, "locked")});
    EXPECT_THROW(rows.Post(), TServiceError);
    EXPECT_EQ(rows.State(), dsEdit);
    server.queueAnswers({answer("Files_UpdateUserFile", true)});
    rows.Post();
    EXPECT_EQ(rows.State(), dsBrowse);
    // Both posts were recorded, and the last is the one accepted. The reference is used up before
    // the next request, since a growing list may move its elements.
    const RecordedRequest& update = server.requests.last();
    EXPECT_EQ(operationOf(update), "Files_UpdateUserFile");
    EXPECT_EQ(sent(update, u"PSerial"_s), u"7"_s);
    EXPECT_EQ(sentBytes(update, u"PSubject"_s), QByteArray("\xE0\xE2"));
    // The remarks were not edited, yet they go with the update: the service gets the row's texts
    // whole, not only the changed ones.
    EXPECT_EQ(sentBytes(update, u"PRemarks"_s), QByteArray("\xE0\xF8\xEB\xE9\xE5\xEF"));
    EXPECT_EQ(sent(update, u"PPublish"_s), u"1"_s);

    // The delete asks for confirmation, so a Yes is prepared before each key press.
    questions.answer(mrYes);
    server.queueAnswers({answer("Files_DeleteUserFile", false, "in use")});
    frm.dbGrid1()->setFocus();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    // Started from the grid, a refusal ends up among the reported errors, whereas the direct
    // Post() above threw it. value(0) gives an empty string when there is no error, so the check
    // fails without reading past the end.
    EXPECT_EQ(questions.errors.value(0), u"in use"_s);
    EXPECT_EQ(rows.RecordCount(), 2);
    questions.answer(mrYes);
    server.queueAnswers({answer("Files_DeleteUserFile", true)});
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(rows.RecordCount(), 1);
    EXPECT_FALSE(rows.Locate(u"UserSerial"_s, 7));
    const RecordedRequest& removal = server.requests.last();
    EXPECT_EQ(operationOf(removal), "Files_DeleteUserFile");
    EXPECT_EQ(sent(removal, u"PSerial"_s), u"7"_s);
    // The delete names the stored file as well as the serial.
    EXPECT_EQ(sent(removal, u"PFileName"_s), u"{A1}.pdf"_s);
    EXPECT_EQ(rows.pendingCount(), 0);
}

TEST_F(UserDocsTest, AnAnswerThatCannotBeReadLeavesTheListAsItWas)
{
    TUserDocsFrm& frm = open();
    // 1200 elements opened one inside another, to take the reader beyond the depth it accepts.
    QByteArray deep;
    for (int i = 0; i < 1200; ++i)
        deep += "<a>";
    const struct {
        const char* name;
        CannedAnswer answer;
        QString error;   // empty: any
    } cases[] = {
        {"refused", answer("Files_GetUserFiles", false, "no such user", {}, "PMSG"), u"no such user"_s},
        {"not XML", list("<NewDataSet><Table><Subject>x</Table>"), {}},
        {"nested too deep", list(deep), {}},
        {"larger than an answer may be", {.body = "<soap:Envelope>", .streamBytes = 2LL << 20}, {}},
    };
    // The limit is 1 << 20, or 1048576 bytes, and the last case streams 2 << 20, or 2097152, so it
    // must be cut off. The limit is set after open(), whose list is small in any case.
    setMaxAnswerBytes(1 << 20);
    // The limit outlives the form, so the guard puts it back to 0 even when an ASSERT leaves the
    // test early.
    const auto unlimit = qScopeGuard([] { setMaxAnswerBytes(0); });
    auto* retry = frm.findChild<QToolButton*>(u"btnRetry"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.errors.clear();
        server.queueAnswers({c.answer});
        retry->click();
        ASSERT_EQ(questions.errors.size(), 1);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(questions.errors[0], c.error);
        }
        // An error text may quote parts of a request or an answer; the web password must not be
        // among them.
        EXPECT_FALSE(questions.errors[0].contains(kWebPassword));
        // The old rows are still there after every failed read, so an answer has to be read
        // through before it replaces the list.
        EXPECT_EQ(subjects(frm), QStringList({u"מפת חלקות"_s, u"תעודה ישנה"_s}));
    }
}

TEST_F(UserDocsTest, TheSubjectOpensTheStoredFileOnTheFilesHost)
{
    // The fixture points both the files host and the web service at the loopback. Only the host
    // changes here, so the web service address that the fixture wrote stays in place.
    Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), u"https://files.example"_s);
    TUserDocsFrm& frm = open();
    TDataSetModel& model = *frm.gridModel();
    // Row 0 is the newest document, whose name holds a space and an ampersand.
    frm.dbGrid1()->setCurrentIndex(model.index(0, model.columnOf(u"Subject"_s)));
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    ASSERT_EQ(opened.opened.size(), 1);
    // The name must be percent-encoded in the path: the space becomes %20 and the & becomes %26.
    EXPECT_EQ(opened.opened[0].toString(QUrl::FullyEncoded),
              u"https://files.example/UsersFiles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(u"מפה 1&2.jpg"_s)));
    // Another column opens nothing.
    frm.dbGrid1()->setCurrentIndex(model.index(0, model.columnOf(u"Remarks"_s)));
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    EXPECT_EQ(opened.opened.size(), 1);
}
