// A delivery note's pallets at the marketer's packhouse system, against a loopback peer of the
// extension service and the online services: what each command sends, in which order, what it
// records on the lines, the labels it prints, the snapshot it leaves, and the pallets it takes in
// from stock.
#include "../sendfixture.h"
#include "../../labels/labelsfixture.h"

#include "framework/db/dberror.h"
#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/quorvane/quorvane.h"
#include "services/registrations.h"
#include "services/soap/soapclient.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"

#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>

using namespace SoapTest;

namespace {
// Extension-service answers are built under this namespace through ext(). The inventory answer in
// the last stock test is built without it and so takes the default of answer().
const QByteArray kQns = kQuorvaneNamespace;
// members() searches a request body for exactly these bytes and reads on from their end. They have
// to agree with the account row that SetUp inserts; if one changes alone, members() returns an
// empty array and the body checks fail.
const QByteArray kCredentials = "<UserName>qv-user</UserName><Password>qv-secret-1</Password>";
const QString kPrinterSetting = u"BarCodePrinter2"_s;
const QString kCopiesSetting = u"PalletPrinterCopies"_s;

// A line of a note made for a test.
struct Line {
    // Left empty, this is stored as NULL, not as an empty text, which is how the transfer test
    // makes lines that have an original number alone.
    QString pallet;
    int product;
    double amount;
    double weight;
    // Unlike the two pallet numbers, a gross weight that is left out is stored as 0, not as NULL.
    double gross = 0;
    QString original = {};   // the original pallet number
};

// An answer of the extension service: the operation's response with these members.
CannedAnswer ext(const QByteArray& op, const QByteArray& children)
{
    // The status is left at the default of CannedAnswer; a test that needs an HTTP failure sets
    // the status itself.
    return {.body = answer(op, children, kQns)};
}

// An empty PMsg marks the pallet as accepted. The label may be empty as well: the resend of P-2 in
// the first test gets such an answer and is still recorded as sent.
CannedAnswer sent(const QByteArray& label = {})
{
    return ext("TransmitPalletToQuorvane_WithWeight",
               "<TransmitPalletToQuorvane_WithWeightResult>" + label + "</TransmitPalletToQuorvane_WithWeightResult><PMsg/>");
}

// A refusal is a normal SOAP answer with a false result and a message, not a fault. The difference
// matters: a refused pallet lets the rest of the note go on, while a fault stops the sending.
CannedAnswer refused(const QByteArray& op, const QString& message)
{
    return ext(op, "<" + op + "Result>false</" + op + "Result><PMsg>" + message.toUtf8() + "</PMsg>");
}

CannedAnswer stockSent() { return ext("TransmitPalletToQuorvane_ToInternalStock", "<PMsg/>"); }
CannedAnswer stockCleared() { return ext("DeletePalletQuorvane_InternalStock", "<PMsg/>"); }
// The program is put into the XML as it stands, without escaping, so a label given here must not
// contain "<" or "&".
CannedAnswer stockLabel(const QByteArray& program)
{
    return ext("GetZplForInternalStock", "<GetZplForInternalStockResult>" + program + "</GetZplForInternalStockResult>");
}

QString dayText(const QDate& day) { return day.toString(u"yyyy-MM-dd"_s) + u"T00:00:00"_s; }
} // namespace

// One loopback server plays both services: the marketer's account row points the extension service
// at it, and the host setting points the online services at it. Requests to either therefore land
// in one list, in the order they were made. Printers, label pages, dialogs and database calls are
// captured, so a test queues answers, runs a command and then compares these records with the
// stored lines.
class SendPalletsTest : public SendTest {
protected:
    // The base fixture is set up first, because the steps after it write to the settings and the
    // database and use data(). The two numbers at the end are read from the test data, so that the
    // expectations do not repeat them as constants.
    void SetUp() override
    {
        SendTest::SetUp();
        RegisterWebServiceClients();
        TSoapClient::setDefaultTimeout(2000);
        // The snapshots go to the program's current folder.
        m_folderBefore = QDir::currentPath();
        // The current folder belongs to the whole process. A fresh temporary folder for each test
        // means that a check for a missing snapshot cannot be upset by a file from an earlier
        // test.
        QDir::setCurrent(m_snapshots.path());
        RegWriteString(RegRoot::CurrentUser, kVornKey, kPrinterSetting, u"ZT230"_s);
        RegWriteString(RegRoot::CurrentUser, kVornKey, kCopiesSetting, u"1"_s);
        // Neither name equals the setting "ZT230". The pallet printer is listed second, so simply
        // taking the first printer would show up in the label checks.
        m_printers.printers = {u"Office_Laser"_s, u"Zebra_ZT230"_s};
        sql(u"INSERT INTO QuorvaneAccounts (UserCode, MarketerCode, ServiceURL, UserName, Password) "
            "VALUES (5, 104, '%1', 'qv-user', 'qv-secret-1')"_s.arg(m_server.url(u"/QuorvaneServices_P/ExtService.asmx"_s)));
        // Closing and opening makes the query read its rows again, so that the window finds the
        // account row just inserted and not what was read before it.
        data().GrowerMarketersQry->Close();
        data().GrowerMarketersQry->Open();
        QUrl host(m_server.url());
        // The setting takes the host alone, so the path is dropped and the scheme, host and port
        // of the loopback server stay.
        host.setPath({});
        Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), host.toString());
        m_growerNo = scalar(u"SELECT GrowerCode FROM Users WHERE UserCode = 5"_s).toInt();
        m_plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '2' AND AYear = 2026"_s).toInt();
    }

    void TearDown() override
    {
        // A test that fails half-way may leave this global form alive. When it is already null,
        // the delete does nothing.
        delete GrowerStickersCreateFrm;
        // The folder is changed back before the fixture's members are destroyed, because
        // m_snapshots then removes its folder and Windows does not delete a folder that is a
        // process's current one.
        QDir::setCurrent(m_folderBefore);
        // The timeout is a static setting of the client class, so it would otherwise carry over
        // into the tests that run after this one.
        TSoapClient::setDefaultTimeout(0);
        SendTest::TearDown();
    }

    // A note of today to KVR's warehouse at Hefer (branch 2; a transfer goes from Ashdod, branch 1,
    // to Hefer) with its lines, numbered from 900.
    int makeNote(int cardType, const QList<Line>& lines)
    {
        // The same number serves as UserSerial and SendNo, so a test can use one value to find the
        // note and to check the BookNum of a request. The first note of a test is 900, the next
        // 901.
        const int note = 900 + m_notes++;
        // Card type 11 is a transfer between warehouses. The tests also use 3 for a note to the
        // marketer and 10 for one to its stock; both get branch 2 and no receiving branch.
        const bool transfer = cardType == 11;
        sql(u"INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType, BranchCode, ToBranchCode, "
            "TruckNo, DriverName, ContainerNum, ClosureNum) VALUES (5, %1, %1, 1, '%2 00:00:00', %3, %4, %5, "
            "'12-345-67', 'משה לוי', 'MSCU 1', 'S-22')"_s.arg(note)
                .arg(today().toString(u"yyyy-MM-dd"_s))
                .arg(cardType)
                .arg(transfer ? 1 : 2)
                .arg(transfer ? 2 : 0));
        int n = 0;
        for (const Line& l : lines) {
            ++n;
            sql(u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, Amount, Weight, BruttoWeight, "
                "ExtProductCode, ExtPalletCode, PalletNo, ExtPalletNo, VornNo, FieldCode, FieldNo) "
                "VALUES (5, %1, %2, %3, %4, %5, %6, %7, 1, %8, %9, %10, %11, '2')"_s.arg(note * 10 + n)
                    .arg(note)
                    .arg(n)
                    .arg(l.amount)
                    .arg(l.weight)
                    .arg(l.gross)
                    .arg(l.product)
                    .arg(l.pallet.isEmpty() ? u"NULL"_s : u'\'' + l.pallet + u'\'')
                    .arg(l.original.isEmpty() ? u"NULL"_s : u'\'' + l.original + u'\'')
                    .arg(m_growerNo)
                    .arg(m_plot));
        }
        return note;
    }
    // The three pallets of a note to KVR, the first weighing 512.5 gross.
    int threePallets()
    {
        // The product codes are deliberately not in ascending order here: requests and outcomes
        // that follow the lines give 7002, 7003, 7001, which a sort by product would change.
        return makeNote(3, {{u"P-1"_s, 7002, 40, 400, 512.5, u"E-1"_s},
                            {u"P-2"_s, 7003, 100, 400, 450, u"E-2"_s},
                            {u"P-3"_s, 7001, 60, 300, 320, u"E-3"_s}});
    }

    // Commands act on the current note, so the header is moved to it before the window is handed
    // over. The check is an EXPECT because a GoogleTest ASSERT needs a function that returns void.
    TSendFrm& window(int cardType, int note)
    {
        TSendFrm& frm = open(cardType, 104, today());
        EXPECT_TRUE(frm.HQry().Locate(u"UserSerial"_s, note));
        return frm;
    }
    // The command goes through the window's own action, found by object name, so its wiring is
    // tested too. A disabled action would ignore trigger() silently, hence the check before it. A
    // failed ASSERT leaves this helper but not the calling test, which goes on to its own checks.
    void run(TSendFrm& frm, const char* command)
    {
        QAction* item = frm.findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_NE(item, nullptr) << command;
        ASSERT_TRUE(item->isEnabled()) << command;
        item->trigger();
    }

    // The operations that reached the peers, in order.
    QStringList operations() const
    {
        // The SOAPAction header holds a quoted address that ends in the operation. With the quotes
        // removed, the text after the last slash is kept, so an action ending in
        // "/GetZplForPallet" gives "GetZplForPallet".
        QStringList ops;
        for (const RecordedRequest& r : m_server.requests) {
            QByteArray action = r.header("SOAPAction");
            action.replace('"', "");
            ops << QString::fromLatin1(action.mid(action.lastIndexOf('/') + 1));
        }
        return ops;
    }
    // What an extension-service request carries inside its operation, after the credentials.
    QByteArray members(int request) const
    {
        // value() returns a default request when the index is out of range, so a request that was
        // not made gives an empty result and no crash. The reference to its body keeps that
        // temporary alive until the end of the method.
        const QByteArray& body = m_server.requests.value(request).body;
        const int from = body.indexOf(kCredentials);
        const int to = body.indexOf("</soap:Body>");
        if (from < 0 || to < 0)
            return {};
        // The cut runs from the end of the credentials to the end of the SOAP body. What is left
        // still ends with the closing tag of the operation, which the next line removes by cutting
        // at the last "</".
        const QByteArray inner = body.mid(from + kCredentials.size(), to - from - kCredentials.size());
        return inner.left(inner.lastIndexOf("</"));
    }
    QVariant lineValue(int note, const QString& pallet, const char* column)
    {
        // A pallet may span several lines, as S-1 does in the stock test; the one with the lowest
        // line number answers. Lines whose PalletNo is NULL cannot be found this way.
        return scalar(u"SELECT %1 FROM SendHD WHERE UserCode = 5 AND MasterSerial = %2 AND PalletNo = '%3' "
                      "ORDER BY LineNumber LIMIT 1"_s.arg(QString::fromLatin1(column)).arg(note).arg(pallet));
    }
    bool closed(int note) { return scalar(u"SELECT Closed FROM SendH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(note)).toBool(); }
    QStringList statusCalls(const char* parameter)
    {
        // One value is taken per recorded call, in call order, so the lists for two parameters can
        // be compared position by position: the second @Op belongs to the second @PalletNo.
        QStringList values;
        for (const DbCallRecord& call : callsOf(u"QuorvaneSendIn_Update;1"_s))
            values << paramValue(call, QString::fromLatin1(parameter)).toString();
        return values;
    }
    // Types into the current line's pallet number, as fast as a user, then goes back to the
    // header, which writes the line.
    void typePalletNo(TSendFrm& frm, const QString& text)
    {
        selectColumn(frm, u"PalletNo"_s);
        // The first key goes to the grid, which opens its editor and gives it the focus. The
        // remaining keys and Return must therefore go to the focus widget, looked up again for
        // each step. For a text of one character, mid(1) is empty and nothing more is typed.
        QTest::keyClicks(&grid(frm), text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();   // the editor hands its text over once the key is done
        QTest::keyClick(&grid(frm), Qt::Key_Escape);
    }
    QStringList messages() const
    {
        // Texts shown to the user are collected here; errors are kept apart in m_questions.errors.
        // The tests use the difference to tell a message that let the command go on from an error
        // that ended it.
        QStringList texts;
        for (const Question& q : m_questions.asked)
            texts << q.text;
        return texts;
    }

    LoopbackHttpServer m_server;
    // Holds the raw label programs sent to the pallet printer; the box labels, which are drawn as
    // pages, are captured in m_pages.
    RawPrintCapture m_printers;
    LabelPdfCapture m_pages;
    QTemporaryDir m_snapshots;
    QString m_folderBefore;
    int m_growerNo = 0;
    int m_plot = 0;
    // Counts the notes made in the current test and so gives makeNote() its next number.
    int m_notes = 0;
};

// A refusal in the middle of a note must not stop the pallets after it, nor keep the note from
// being closed. The last part shows that sending a single pallet replaces its old refusal and
// leaves the note's Closed flag alone.
TEST_F(SendPalletsTest, AWholeNoteSendsEachPalletRecordsItsOutcomeAndIsClosed)
{
    const int note = threePallets();
    TSendFrm& frm = window(3, note);
    // Answers are used up in request order, so P-1 and P-3 are accepted and P-2 is refused between
    // them.
    m_server.queueAnswers({sent("^XA\n^FDP-1^FS\n^XZ"), refused("TransmitPalletToQuorvane_WithWeight", u"סוג משטח לא תואם"_s),
                           sent("^XA\n^FDP-3^FS\n^XZ")});
    run(frm, "N20");   // the whole note, with labels

    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(operations(), QStringList(3, u"TransmitPalletToQuorvane_WithWeight"_s));
    // A row as the service reads it: its day at midnight, the note's number, the gross in grams.
    EXPECT_EQ(members(0).toStdString(),
              ("<WareHouseName>HEFER</WareHouseName><WareHouseLocName>0</WareHouseLocName><date>" + dayText(today()).toLatin1()
               + "</date><BookNum>" + QByteArray::number(note) + "</BookNum><OriginalPalletNo>E-1</OriginalPalletNo>"
                 "<PalletNo>P-1</PalletNo><PalletType>1</PalletType><ProductCode>7002</ProductCode><Supplier>"
               + QByteArray::number(m_growerNo) + "</Supplier><Qty>40</Qty><Weight>400</Weight><BrutoWeight>512.5</BrutoWeight>"
                 "<FieldNo>2</FieldNo><WeightForSticker>400</WeightForSticker><GrowerAmount>40</GrowerAmount>"
                 "<GrowerWeight>512500</GrowerWeight>").toStdString());
    EXPECT_TRUE(members(1).contains("<PalletNo>P-2</PalletNo>"));

    // Each pallet's own outcome, the refused one with the service's message.
    EXPECT_EQ(statusCalls("@PalletNo"), (QStringList{u"P-1"_s, u"P-2"_s, u"P-3"_s}));
    // An outcome of 1 stands for a sent pallet and 0 for a refused one. On the lines this shows as
    // either a Transmited time without a remark, or a remark without a time.
    EXPECT_EQ(statusCalls("@Op"), (QStringList{u"1"_s, u"0"_s, u"1"_s}));
    EXPECT_EQ(statusCalls("@PExtProductCode"), (QStringList{u"7002"_s, u"7003"_s, u"7001"_s}));
    for (const QString& pallet : {u"P-1"_s, u"P-3"_s}) {
        EXPECT_FALSE(lineValue(note, pallet, "Transmited").isNull()) << qPrintable(pallet);
        EXPECT_TRUE(lineValue(note, pallet, "InternalRemarks").isNull()) << qPrintable(pallet);
    }
    EXPECT_TRUE(lineValue(note, u"P-2"_s, "Transmited").isNull());
    EXPECT_EQ(lineValue(note, u"P-2"_s, "InternalRemarks").toString(), u"סוג משטח לא תואם"_s);
    EXPECT_EQ(frm.DQry().FieldByName(u"PalletNo"_s).asString(), u"P-3"_s);   // the lines shown on the last pallet
    EXPECT_EQ(frm.DQry().FieldByName(u"InternalRemarks"_s).asString(), QString());

    // Two labels, on the pallet printer by the part of its name the settings hold.
    ASSERT_EQ(m_printers.jobs.size(), 2);
    EXPECT_EQ(m_printers.jobs[0].printer, u"Zebra_ZT230"_s);
    // The answer's label has bare line feeds. They reach the printer as CR LF, and one more CR LF
    // ends the job.
    EXPECT_EQ(m_printers.bytes(0), QByteArray("^XA\r\n^FDP-1^FS\r\n^XZ\r\n"));
    EXPECT_EQ(m_printers.bytes(1), QByteArray("^XA\r\n^FDP-3^FS\r\n^XZ\r\n"));
    EXPECT_TRUE(closed(note));
    EXPECT_TRUE(frm.CBClosed()->isChecked());

    // The refused pallet alone, later: the note stays as it is.
    m_server.requests.clear();
    // The whole-note run has closed the note. It is opened again so that the last check can show
    // that sending one pallet does not close it.
    sql(u"UPDATE SendH SET Closed = 0 WHERE UserCode = 5 AND UserSerial = %1"_s.arg(note));
    m_server.queueAnswers({sent()});
    frm.TransmitPalletsToQuorvane(u"P-2"_s, false);
    EXPECT_EQ(operations(), QStringList{u"TransmitPalletToQuorvane_WithWeight"_s});
    EXPECT_FALSE(lineValue(note, u"P-2"_s, "Transmited").isNull());
    // The refusal recorded by the first run is cleared once the pallet has gone through.
    EXPECT_TRUE(lineValue(note, u"P-2"_s, "InternalRemarks").isNull());
    EXPECT_FALSE(closed(note));
}

// Each case spoils one condition and expects its own refusal, with no request, no snapshot and no
// recorded outcome. The checks therefore have to come before all three of these steps.
TEST_F(SendPalletsTest, NothingIsSentWithoutAPalletPrinterANoteOrItsRows)
{
    struct Case {
        const char* name;
        std::function<void(int note)> arrange;
        QString pallet;
        QString refusal;
        // The day on which the window is opened. The case with no note listed opens it thirty days
        // ahead, where the note of today does not appear.
        QDate day = today();
    };
    const QList<Case> cases{
        {"no pallet printer", [](int) { RegWriteString(RegRoot::CurrentUser, kVornKey, kPrinterSetting, u""_s); },
         u"All"_s, u"חובה לבחור מדפסת משטחים במסך אפשרויות"_s},
        {"no note listed", [](int) {}, u"All"_s, u"לא נבחר משטח"_s, today().addDays(30)},
        {"no such pallet on the note", [](int) {}, u"P-9"_s, u"לא נמצאו נתונים"_s},
        {"a pallet number too long to record",
         [this](int note) { sql(u"UPDATE SendHD SET PalletNo = 'ABCDEFGHIJ0123456789X' WHERE UserCode = 5 "
                                "AND MasterSerial = %1 AND LineNumber = 3"_s.arg(note)); },
         u"All"_s, u"מספר המשטח ABCDEFGHIJ0123456789X ארוך מ-20 תווים, לא ניתן לרשום לו את תוצאת השידור"_s},
        {"the note gone meanwhile",
         [this](int note) { sql(u"DELETE FROM SendHD WHERE UserCode = 5 AND MasterSerial = %1; "
                                "DELETE FROM SendH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(note)); },
         u"All"_s, u"התעודה לא נמצאה"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case empties the printer setting, so it is written anew for each round;
        // otherwise the later cases would all stop at the printer refusal.
        RegWriteString(RegRoot::CurrentUser, kVornKey, kPrinterSetting, u"ZT230"_s);
        const int note = threePallets();
        TSendFrm& frm = open(3, 104, c.day);
        // The result is deliberately not checked, because in the case with no note listed there is
        // nothing to find.
        frm.HQry().Locate(u"UserSerial"_s, note);
        // The change is made after the window has read the note. The window still shows the old
        // rows, so the refusals for a deleted note and an overlong number show that the data is
        // read again when sending.
        c.arrange(note);
        m_questions.errors.clear();
        m_calls.clear();
        // The method is called directly and not through a menu action, so runGuarded() stands
        // between a raised error and the test, and the refusal is looked for in
        // m_questions.errors.
        runGuarded([&] { frm.TransmitPalletsToQuorvane(c.pallet, true); });
        EXPECT_EQ(m_questions.errors, QList<QString>{c.refusal});
        // In the case of the overlong number just the third line is bad. An empty request list
        // shows that all the rows are checked before the first good pallet goes out.
        EXPECT_TRUE(m_server.requests.isEmpty());
        EXPECT_FALSE(QFile::exists(u"LastTransmitToMarketer.xml"_s));
        EXPECT_TRUE(callsOf(u"QuorvaneSendIn_Update;1"_s).isEmpty());
        // open() returns a reference to a window that the caller has to delete; the next round
        // then starts with a new one.
        delete &frm;
    }
    // The refusals in the user's language.
    RegWriteString(RegRoot::CurrentUser, kVornKey, kPrinterSetting, u""_s);
    logIn(2);
    TSendFrm& frm = window(3, threePallets());
    m_questions.errors.clear();
    runGuarded([&] { frm.TransmitPalletsToQuorvane(u"All"_s, false); });
    EXPECT_EQ(m_questions.errors, QList<QString>{u"Please choose a pallet printer in the options screen"_s});
}

// An HTTP failure on the first pallet ends the run: one request for three pallets, no outcome
// recorded and the note still open. Since the snapshot holds all three rows despite this, it must
// have been written before that request.
TEST_F(SendPalletsTest, TheRowsAreSavedAsARowsetBeforeTheFirstRequest)
{
    const int note = threePallets();
    TSendFrm& frm = window(3, note);
    m_server.setAnswer({.status = 500, .body = fault("The packhouse is closed")});
    run(frm, "MnuSendCardToQV");
    EXPECT_EQ(m_questions.errors, QList<QString>{u"The packhouse is closed"_s});
    EXPECT_EQ(m_server.requests.size(), 1);
    EXPECT_TRUE(callsOf(u"QuorvaneSendIn_Update;1"_s).isEmpty());
    EXPECT_FALSE(closed(note));

    QFile file(u"LastTransmitToMarketer.xml"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(wellFormed(xml));
    QDomDocument doc;
    // The second argument turns on namespace processing. Without it the lookups by namespace below
    // would find nothing.
    ASSERT_TRUE(doc.setContent(xml, true));
    // These three namespaces are the ones ADO uses when it saves a recordset as XML: the schema,
    // the rowset attributes and the data types.
    const QString s = u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"_s;
    const QString rs = u"urn:schemas-microsoft-com:rowset"_s;
    const QString dt = u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"_s;
    EXPECT_EQ(doc.documentElement().tagName(), u"xml"_s);
    // The columns in their order, each with its type.
    QStringList columns;
    QString dateType;
    const QDomNodeList types = doc.elementsByTagNameNS(s, u"AttributeType"_s);
    for (int i = 0; i < types.size(); ++i) {
        const QDomElement column = types.at(i).toElement();
        columns << column.attribute(u"name"_s);
        // The rowset numbers its columns from 1, while the node list counts from 0.
        EXPECT_EQ(column.attributeNS(rs, u"number"_s), QString::number(i + 1));
        if (columns.last() == u"ADate"_s)
            dateType = column.firstChildElement().attributeNS(dt, u"type"_s);
    }
    // The order of the first fourteen columns is fixed here. Later ones, such as DriverName, are
    // checked by name on a row, so adding a column at the end does not break the test.
    EXPECT_EQ(columns.mid(0, 14),
              (QStringList{u"WarehouseName"_s, u"LocName"_s, u"ADate"_s, u"SendNo"_s, u"ExtPalletNo"_s, u"PalletNo"_s,
                           u"ExtPalletCode"_s, u"ProductCode"_s, u"GrowerNo"_s, u"Amount"_s, u"Weight"_s,
                           u"BruttoWeight"_s, u"FieldNo"_s, u"ExtProductSerial"_s}));
    EXPECT_EQ(dateType, u"dateTime"_s);
    const QDomNodeList rows = doc.elementsByTagNameNS(u"#RowsetSchema"_s, u"row"_s);
    ASSERT_EQ(rows.size(), 3);
    const QDomElement first = rows.at(0).toElement();
    EXPECT_EQ(first.attribute(u"PalletNo"_s), u"P-1"_s);
    EXPECT_EQ(first.attribute(u"WarehouseName"_s), u"HEFER"_s);
    EXPECT_EQ(first.attribute(u"ADate"_s), dayText(today()));
    EXPECT_EQ(first.attribute(u"BruttoWeight"_s), u"512.5"_s);
    EXPECT_EQ(first.attribute(u"DriverName"_s), u"משה לוי"_s);
    EXPECT_FALSE(first.hasAttribute(u"TransportCompany"_s));   // a null is left out
    EXPECT_EQ(rows.at(2).toElement().attribute(u"PalletNo"_s), u"P-3"_s);
}

// For stock, a pallet is first cleared at the service and then sent one line at a time, with its
// label fetched after the last line. S-1 has two products and so takes four requests: clear, send
// 7002, send 7003, label.
TEST_F(SendPalletsTest, APalletToStockIsClearedOnceSentLineByLineAndLabelledAfterItsLastLine)
{
    const int note = makeNote(10, {{u"S-1"_s, 7002, 80, 800}, {u"S-1"_s, 7003, 20, 80}, {u"S-2"_s, 7001, 60, 300}});
    TSendFrm& frm = open(10, 104, today());
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, note));
    // Seven answers are queued but six requests are expected. The last label answer must stay
    // unused: it would be taken if a label were asked for S-2 after its refusal.
    m_server.queueAnswers({stockCleared(), stockSent(), stockSent(), stockLabel("^XA^FDS-1^FS^XZ"), stockCleared(),
                           refused("TransmitPalletToQuorvane_ToInternalStock", u"המחסן מלא"_s),
                           stockLabel("^XA^FDS-2^FS^XZ")});
    run(frm, "N15");   // labels for the whole note

    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(operations(),
              (QStringList{u"DeletePalletQuorvane_InternalStock"_s, u"TransmitPalletToQuorvane_ToInternalStock"_s,
                           u"TransmitPalletToQuorvane_ToInternalStock"_s, u"GetZplForInternalStock"_s,
                           u"DeletePalletQuorvane_InternalStock"_s, u"TransmitPalletToQuorvane_ToInternalStock"_s}));
    EXPECT_EQ(members(0), QByteArray("<WareHouseName>HEFER</WareHouseName><WareHouseLocName>0</WareHouseLocName>"
                                     "<PalletNo>S-1</PalletNo>"));
    EXPECT_TRUE(members(2).contains("<ProductCode>7003</ProductCode>"));
    EXPECT_EQ(members(3), QByteArray("<PalletNo>S-1</PalletNo><WareHouseName>HEFER</WareHouseName>"));
    // The refused pallet gets no label: the message is told and nothing is recorded.
    ASSERT_EQ(m_printers.jobs.size(), 1);
    EXPECT_EQ(m_printers.bytes(0), QByteArray("^XA^FDS-1^FS^XZ\r\n"));
    // A refusal on this path is shown to the user as a message, whereas a pallet sent to the
    // marketer gets it recorded in InternalRemarks.
    EXPECT_EQ(messages(), QStringList{u"המחסן מלא"_s});
    EXPECT_TRUE(callsOf(u"QuorvaneSendIn_Update;1"_s).isEmpty());
    EXPECT_FALSE(closed(note));
    // The two ways of sending write different snapshot files, so one does not overwrite the other.
    EXPECT_TRUE(QFile::exists(u"LastTransmitToInternalStock.xml"_s));
    EXPECT_FALSE(QFile::exists(u"LastTransmitToMarketer.xml"_s));
}

// Zero copies switches off the labels that come with sending, not the sending itself. A reprint
// was asked for explicitly and prints one copy in spite of the setting.
TEST_F(SendPalletsTest, NoCopiesPrintNoLabelsButAReprintStillPrints)
{
    RegWriteString(RegRoot::CurrentUser, kVornKey, kCopiesSetting, u"0"_s);
    struct Case {
        const char* name;
        int cardType;
        QList<Line> lines;
        const char* command;
        QList<CannedAnswer> answers;
        QStringList operations;
        int jobs;
    };
    // The first case answers with real label programs, so the missing print jobs come from the
    // copies setting and not from empty labels. In the stock case the label is not even requested:
    // GetZplForInternalStock is missing from its expected operations.
    const QList<Case> cases{
        {"a note with labels", 3, {{u"P-1"_s, 7002, 40, 400}, {u"P-2"_s, 7003, 10, 40}}, "N20",
         {sent("^XA^XZ"), sent("^XA^XZ")}, QStringList(2, u"TransmitPalletToQuorvane_WithWeight"_s), 0},
        {"labels of the stock", 10, {{u"S-1"_s, 7002, 80, 800}}, "N15", {stockCleared(), stockSent()},
         {u"DeletePalletQuorvane_InternalStock"_s, u"TransmitPalletToQuorvane_ToInternalStock"_s}, 0},
        {"a reprint", 3, {{u"P-1"_s, 7002, 40, 400}}, "MnuReprintQVsticker",
         {ext("GetZplForPallet", "<GetZplForPalletResult>^XA^FDP-1^FS^XZ</GetZplForPalletResult><PMsg/>")},
         {u"GetZplForPallet"_s}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.requests.clear();
        m_printers.jobs.clear();
        TSendFrm& frm = window(c.cardType, makeNote(c.cardType, c.lines));
        m_server.queueAnswers(c.answers);
        run(frm, c.command);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
        EXPECT_EQ(operations(), c.operations);
        // This is an ASSERT because the check below reads jobs[0], which must exist.
        ASSERT_EQ(m_printers.jobs.size(), c.jobs);
        if (c.jobs) {
            EXPECT_EQ(m_printers.jobs[0].copies, 1);
        }
        delete &frm;
    }
}

TEST_F(SendPalletsTest, ATransferSendsItsPalletsInOneRequestAndRecordsTheDocumentOnEach)
{
    // The transfer names its pallets by their original numbers; a line may have only its number.
    const QList<Line> lines{{u"1070"_s, 7002, 80, 800, 0, u"T-1"_s},
                            {{}, 7004, 150, 675, 0, u"T-2"_s},
                            {{}, 7001, 120, 600, 0, u"T-3"_s},
                            {u"T-4"_s, 7003, 100, 400}};
    struct Case {
        const char* name;
        CannedAnswer answer;
        QString docNo;
        QString remarks;
    };
    const QList<Case> cases{
        {"taken", ext("Quorvane_WareHouseTransfer", "<Quorvane_WareHouseTransferResult>true</Quorvane_WareHouseTransferResult>"
                                                    "<DocNo>D-77</DocNo><PMsg/>"),
         u"D-77"_s, {}},
        {"refused", refused("Quorvane_WareHouseTransfer", u"המחסן המקבל סגור"_s), {}, u"המחסן המקבל סגור"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.requests.clear();
        const int note = makeNote(11, lines);
        TSendFrm& frm = window(11, note);
        m_server.queueAnswers({c.answer});
        run(frm, "MnuTransferPalletsWarhs");
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
        ASSERT_EQ(operations(), QStringList{u"Quorvane_WareHouseTransfer"_s});
        EXPECT_EQ(members(0).toStdString(),
                  ("<PalletsNo><string>T-1</string><string>T-2</string><string>T-3</string><string>T-4</string></PalletsNo>"
                   "<FromWareHouse>ASHDOD</FromWareHouse><FromLocation>0</FromLocation><ToWareHouse>HEFER</ToWareHouse>"
                   "<ToLocation>0</ToLocation><BookNum>" + QByteArray::number(note) + "</BookNum><ContainerNum>MSCU 1"
                   "</ContainerNum><ClosureNum>S-22</ClosureNum><TruckNum>12-345-67</TruckNum><TransportCompany></TransportCompany>"
                   "<DriverName>" + u"משה לוי"_s.toUtf8() + "</DriverName><DriverID></DriverID>").toStdString());
        const QString lineRows = u"FROM SendHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(note);
        // The query counts the lines that match the whole outcome, and all four must. A NULL is
        // compared as an empty text. The last condition depends on the document number: with D-77
        // Transmited has to be set on the line, and after the refusal it has to be NULL.
        EXPECT_EQ(scalar(u"SELECT count(*) "_s + lineRows + u" AND coalesce(VaneDocNo, '') = '%1' "
                         "AND coalesce(InternalRemarks, '') = '%2' AND (Transmited IS NULL) = %3"_s
                             .arg(c.docNo, c.remarks).arg(c.docNo.isEmpty() ? 1 : 0)).toInt(), 4);
        // The day's notes read again, on this one.
        EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).asInteger(), note);
        EXPECT_EQ(frm.ADate()->date(), today());
        EXPECT_EQ(frm.DQry().RecordCount(), 4);
        delete &frm;
    }
}

// Deleting acts on the pallet of the current line. A success clears its Transmited time, and a
// refusal comes up as an error and leaves the time in place.
TEST_F(SendPalletsTest, ADeletedPalletIsUnsentAgainAndARefusalIsRaised)
{
    struct Case {
        const char* name;
        CannedAnswer answer;
        QString error;
        bool stillSent;
    };
    const QList<Case> cases{
        {"deleted", ext("Quorvane_DeletePallet", "<Quorvane_DeletePalletResult>true</Quorvane_DeletePalletResult><PMsg/>"),
         {}, false},
        {"refused", refused("Quorvane_DeletePallet", u"המשטח כבר נקלט"_s), u"המשטח כבר נקלט"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.requests.clear();
        m_questions.errors.clear();
        const int note = threePallets();
        // All three pallets are marked as sent, so that clearing more than the chosen one would be
        // noticed on P-1.
        sql(u"UPDATE SendHD SET Transmited = '2026-03-05 07:00:00' WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(note));
        TSendFrm& frm = window(3, note);
        ASSERT_TRUE(frm.DQry().Locate(u"PalletNo"_s, u"P-2"_s));
        m_server.queueAnswers({c.answer});
        run(frm, "MnuDeletePalletFromQV");
        EXPECT_EQ(m_questions.errors, c.error.isEmpty() ? QList<QString>() : QList<QString>{c.error});
        EXPECT_EQ(members(0), "<PalletNo>P-2</PalletNo><WareHouse>HEFER</WareHouse><Location>0</Location><BookNum>"
                                  + QByteArray::number(note) + "</BookNum>");
        EXPECT_EQ(lineValue(note, u"P-2"_s, "Transmited").isNull(), !c.stillSent);
        EXPECT_FALSE(lineValue(note, u"P-1"_s, "Transmited").isNull());   // the other pallets stay sent
        EXPECT_EQ(frm.DQry().FieldByName(u"PalletNo"_s).asString(), u"P-2"_s);
        delete &frm;
    }
}

// The whole text "1" is the request for a new number. "12" starts with the same key but must send
// nothing, so the decision has to wait until the entry is finished. When the service refuses, the
// typed 1 stays on the line.
TEST_F(SendPalletsTest, TypingOneAsAPalletNumberTakesTheNextNumberOfTheNotesWarehouse)
{
    struct Case {
        const char* name;
        QString typed;
        QList<CannedAnswer> answers;
        QString stored;
        QString error;
    };
    const QList<Case> cases{
        {"a new number", u"1"_s,
         {ext("GetNextPalletNo", "<GetNextPalletNoResult>Q-2001</GetNextPalletNoResult><PMsg/>")}, u"Q-2001"_s, {}},
        {"refused", u"1"_s, {refused("GetNextPalletNo", u"אין מספרים פנויים"_s)}, u"1"_s, u"אין מספרים פנויים"_s},
        {"another number", u"12"_s, {}, u"12"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.requests.clear();
        m_questions.errors.clear();
        const int note = threePallets();
        TSendFrm& frm = window(3, note);
        m_server.queueAnswers(c.answers);
        typePalletNo(frm, c.typed);
        EXPECT_EQ(m_questions.errors, c.error.isEmpty() ? QList<QString>() : QList<QString>{c.error});
        // The queued answers also give the expected number of requests: one where a number is
        // asked for, none for "12".
        EXPECT_EQ(m_server.requests.size(), c.answers.size());
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(members(0), QByteArray("<WareHouseName>HEFER</WareHouseName><WareHouseLocName>0</WareHouseLocName>"));
        }
        // The line is looked up by its position, since its pallet number is the very value that
        // changes.
        EXPECT_EQ(scalar(u"SELECT PalletNo FROM SendHD WHERE UserCode = 5 AND MasterSerial = %1 AND LineNumber = 1"_s
                             .arg(note)).toString(), c.stored);
        delete &frm;
    }
    // A marketer without the packhouse system numbers its own pallets.
    m_server.requests.clear();
    // The flag is changed in the database after the query was read, so the query is opened again
    // for the window to see it. From then on a 1 is an ordinary pallet number.
    sql(u"UPDATE Marketers SET Quorvane = 0 WHERE Code = 104"_s);
    data().GrowerMarketersQry->Close();
    data().GrowerMarketersQry->Open();
    const int note = threePallets();
    TSendFrm& frm = window(3, note);
    typePalletNo(frm, u"1"_s);
    EXPECT_TRUE(m_server.requests.isEmpty());
    EXPECT_EQ(lineValue(note, u"1"_s, "LineNumber").toInt(), 1);
}

// A number of twenty characters is recorded in full. One of twenty-one is refused before the
// database is called, so it cannot be cut down to another pallet's number. A number not on the
// note is found out by the call itself, which is why that case expects both a call and an error.
TEST_F(SendPalletsTest, AnOutcomeIsRecordedOnAPalletNumberWhole)
{
    const QString twenty = u"ABCDEFGHIJ0123456789"_s;
    const int note = makeNote(3, {{twenty, 7002, 40, 400}, {u"P-2"_s, 7003, 10, 40}});
    TSendFrm& frm = window(3, note);
    struct Case {
        const char* name;
        QString pallet;
        QString error;
        bool called;
    };
    const QList<Case> cases{
        {"twenty characters", twenty, {}, true},
        {"twenty-one characters", twenty + u"X"_s,
         u"מספר המשטח ABCDEFGHIJ0123456789X ארוך מ-20 תווים, לא ניתן לרשום לו את תוצאת השידור"_s, false},
        {"a pallet of no line of the note", u"P-9"_s, u"המשטח P-9 אינו בתעודה"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        QString error;
        // The error is caught here to compare its text directly. If none is raised, the text stays
        // empty, as the first case expects.
        try {
            frm.UpdateSendInStatus(c.pallet, 0, 0, {}, u"נדחה"_s);
        } catch (const TDbError& e) {
            error = e.text();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(callsOf(u"QuorvaneSendIn_Update;1"_s).size(), c.called ? 1 : 0);
    }
    // The remark is on the line with the full number and the other line has none, so the two
    // failing calls changed nothing there.
    EXPECT_EQ(lineValue(note, twenty, "InternalRemarks").toString(), u"נדחה"_s);
    EXPECT_TRUE(lineValue(note, u"P-2"_s, "InternalRemarks").isNull());
}

TEST_F(SendPalletsTest, TickedPalletsFromStockJoinTheNote)
{
    // The warehouse stock that the online services copied for Ashdod (branch 1).
    sql(u"INSERT INTO QuorvaneInventory (UserCode, MarketerCode, WARHS, ACTNAME, PART, PARTDES, QUANT) VALUES "
        "(5, 104, 1, 'W-1', 7002, 'אבוקדו', 80), (5, 104, 1, 'W-1', 7004, 'ענבים', 30), (5, 104, 1, 'W-2', 7001, 'שרי', 120), "
        "(5, 104, 2, 'W-9', 7001, 'שרי', 10)"_s);
    const int note = makeNote(11, {});
    TSendFrm& frm = window(11, note);
    QString title;
    QStringList offered;
    // Sets what the next selection dialog will do: note the title and the rows offered, tick the
    // rows with the given numbers, and close with OK. An empty set closes it with Cancel. The row
    // set is captured by value because the handler runs after this call has returned.
    const auto tick = [&](const QSet<int>& rows) {
        m_questions.dialogHandler = [&, rows](QDialog&) {
            title = List1Frm->windowTitle();
            offered.clear();
            TDataSet& list = *List1Frm->DS1();
            for (list.First(); !list.Eof(); list.Next()) {
                offered << list.FieldByName(u"Name"_s).asString();
                // Record numbers start at 1, so {1, 3} ticks W-1 with product 7002 and W-2 with
                // product 7001.
                if (rows.contains(list.RecNo())) {
                    list.Edit();
                    list.FieldByName(u"Select"_s).setValue(true);
                }
            }
            return rows.isEmpty() ? int(mrCancel) : int(mrOk);
        };
    };
    // The refresh of the stock is refused in every run against the warehouse, so the rows offered
    // there come from the table filled above.
    const auto stockAnswer = [] {
        return CannedAnswer{.body = answer("Quorvane_GetInventory",
                                           "<Quorvane_GetInventoryResult>false</Quorvane_GetInventoryResult>"
                                           "<PMsg>המלאי לא עודכן</PMsg>")};
    };
    const QString lines = u"FROM SendHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(note);

    tick({});   // cancelled: nothing joins
    m_server.queueAnswers({stockAnswer()});
    run(frm, "MnuGetPalletsFromWarhs");
    EXPECT_EQ(scalar(u"SELECT count(*) "_s + lines).toInt(), 0);
    EXPECT_TRUE(callsOf(u"Send_AddPalletFromStock"_s).isEmpty());

    tick({1, 3});
    m_server.queueAnswers({stockAnswer()});
    m_questions.asked.clear();
    run(frm, "MnuGetPalletsFromWarhs");
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    // A refresh the service refused is told, and the stock the server holds is offered anyway.
    EXPECT_EQ(messages(), QStringList{u"המלאי לא עודכן"_s});
    // WARHS is 1, the branch the transfer leaves from, not the branch that receives it.
    EXPECT_TRUE(m_server.requests.last().body.contains("<MarketerCode>104</MarketerCode><WARHS>1</WARHS>"));
    EXPECT_EQ(title, LangText(1728));
    EXPECT_EQ(offered, (QStringList{u"W-1"_s, u"W-1"_s, u"W-2"_s}));
    const QList<DbCallRecord> added = callsOf(u"Send_AddPalletFromStock"_s);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(paramValue(added[0], u"@PART"_s), QVariant(u"7002"_s));   // the part as text
    EXPECT_EQ(paramValue(added[1], u"@PalletNo"_s).toString(), u"W-2"_s);
    EXPECT_EQ(paramValue(added[1], u"@CardType"_s).toInt(), 11);
    // The weight follows from the amount and the product: 80 of product 7002 give 800, which is 10
    // each, and 120 of product 7001 give 600, which is 5 each. Both lines start a new pallet and
    // so count 1 in PalletsNo.
    EXPECT_EQ(scalar(u"SELECT group_concat(ExtPalletNo || ':' || ExtProductCode || ':' || Amount || ':' || Weight || ':' || "
                     "PalletsNo, ' ') "_s + lines).toString(),
              u"W-1:7002:80.0:800.0:1.0 W-2:7001:120.0:600.0:1.0"_s);
    EXPECT_EQ(frm.DQry().RecordCount(), 2);   // the lines read again

    // The pallet's other product joins it, not counting the pallet again; a product already there
    // stays once.
    tick({2});
    m_server.queueAnswers({stockAnswer()});
    run(frm, "MnuGetPalletsFromWarhs");
    // W-1 is already on the note and was counted there, so its second product is added with a
    // pallet count of 0. Counting it again would make the note show one pallet too many.
    EXPECT_EQ(scalar(u"SELECT PalletsNo "_s + lines + u" AND ExtProductCode = 7004"_s).toDouble(), 0.0);
    tick({1});
    m_server.queueAnswers({stockAnswer()});
    run(frm, "MnuGetPalletsFromWarhs");
    // Row 1 is W-1 with product 7002, which the note already has. The error leaves the lines at
    // three: the two ticked together and the one added after them.
    EXPECT_EQ(m_questions.errors, QList<QString>{u"המשטח W-1 כבר נמצא בתעודה"_s});
    EXPECT_EQ(scalar(u"SELECT count(*) "_s + lines).toInt(), 3);

    // The grower's own stock: the pallets of its notes to KVR's stock that no note to KVR took.
    TSendFrm& marketer = window(3, 9);
    // Row 2 of the grower's own stock is pallet 1062. No server answer is queued for this list.
    tick({2});
    m_questions.errors.clear();
    runGuarded([&] { marketer.N17Click(); });
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(offered, (QStringList{u"1061"_s, u"1062"_s}));
    // A part of 0 names no single product here; the line that results still has the pallet's
    // product, 7003, and its amount of 100.
    EXPECT_EQ(paramValue(lastCall(u"Send_AddPalletFromStock"_s), u"@PART"_s), QVariant(u"0"_s));
    EXPECT_EQ(scalar(u"SELECT ExtPalletNo || ':' || ExtProductCode || ':' || Amount FROM SendHD WHERE UserCode = 5 "
                     "AND MasterSerial = 9 AND PalletNo = '1062'"_s).toString(),
              u"Q1062:7003:100.0"_s);
    EXPECT_TRUE(marketer.DQry().Locate(u"PalletNo"_s, u"1062"_s));
}

// Clicking the link asks first and then prints for the current line without showing the label
// form. Both the answer and the line's plot decide whether anything is printed, and the label data
// is not even read when nothing is.
TEST_F(SendPalletsTest, BoxLabelsForTheCurrentLinePrintItsPlotProductAndAmountHidden)
{
    struct Case {
        const char* name;
        int answer;
        bool plot;
        int jobs;
    };
    const Case cases[] = {
        {"printed", mrYes, true, 1},
        {"not asked for", mrNo, true, 0},
        {"a line without a plot", mrYes, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pages.files.clear();
        m_calls.clear();
        m_questions.asked.clear();
        const int note = makeNote(3, {{u"P-1"_s, 7002, 40, 400}, {u"P-2"_s, 7003, 2, 8}});
        if (!c.plot)
            sql(u"UPDATE SendHD SET FieldCode = NULL WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(note));
        TSendFrm& frm = window(3, note);
        // The second line is made current, so that labels made from the first line would show up
        // as product 7002 instead of 7003.
        ASSERT_TRUE(frm.DQry().Locate(u"PalletNo"_s, u"P-2"_s));
        m_questions.answer(c.answer);
        auto* link = frm.findChild<QLabel*>(u"PritStickersForLineLbl"_s);
        ASSERT_TRUE(link->isEnabled());
        // The signal is emitted directly in place of a mouse click on the link inside the label.
        Q_EMIT link->linkActivated(u"#"_s);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
        ASSERT_FALSE(m_questions.asked.isEmpty());
        // The question comes up in all three cases, also for the line without a plot.
        EXPECT_EQ(m_questions.asked[0].text, LangText(1876));
        EXPECT_EQ(m_pages.files.size(), c.jobs);
        EXPECT_EQ(callsOf(u"SP83s_GrowersStickers;1"_s).isEmpty(), c.jobs == 0);
        if (c.jobs) {
            const DbCallRecord labelData = lastCall(u"SP83s_GrowersStickers;1"_s);
            EXPECT_EQ(paramValue(labelData, u"@PMarketer"_s).toInt(), 104);
            EXPECT_EQ(paramValue(labelData, u"@PExtProduct"_s).toInt(), 7003);
            EXPECT_EQ(paramValue(labelData, u"@PFieldCode"_s).toInt(), m_plot);
            EXPECT_EQ(paramValue(labelData, u"@PDate"_s).toDate(), today());
        }
        // deleteLater() takes effect when control returns to an event loop, which does not happen
        // inside the test. Sending the deferred deletions by hand lets the form go, so that the
        // global pointer can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(GrowerStickersCreateFrm, nullptr);   // printed and freed, never shown
        delete &frm;
    }
}
