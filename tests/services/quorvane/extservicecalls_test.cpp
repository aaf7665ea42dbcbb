// The Quorvane extension service against a loopback peer: the account from the grower-marketers
// list, the exact requests for a fixed note, the reactions to the answers and the raw labels.
#include "framework/db/adodataset.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "services/quorvane/extservicecalls.h"
#include "services/quorvane/quorvane.h"
#include "services/quorvane/quorvaneextservice.h"
#include "services/registrations.h"
#include "services/soap/serviceerror.h"
#include "support/loopbackhttpserver.h"
#include "support/rawprintcapture.h"
#include "support/soaptest.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"
#include "support/testseams.h"

#include <QLocale>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
using namespace SoapTest;
// Passed to the envelope and answer helpers in this file, because this service has its own
// namespace.
const QByteArray kQns = kQuorvaneNamespace;
// Expected at the start of each request. The values must match the account row that SetUp inserts.
const QByteArray kCredentials = "<UserName>qv-user</UserName><Password>qv-secret-1</Password>";

class ExtServiceTest : public DatabaseTest {
protected:
    // The order matters: the connection is opened before rows are inserted, and the rows are
    // inserted before the marketers query and the account lookup read them.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        conn().Open();   // the file and its schema
        RegisterWebServiceClients();
        TSoapClient::setDefaultTimeout(400);
        // Decimals must keep "." under a locale that writes ",".
        m_locale = QLocale();
        // The default locale is process-wide, so the previous one is saved just before and put
        // back in TearDown. With German rules 10.25 would be written as 10,25.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The setting holds only part of the printer's name. It has to lead to Zebra_ZT230 in the
        // list of printers below, as the recorded jobs confirm.
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"BarCodePrinter2"_s, u"ZT230"_s);
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"PalletPrinterCopies"_s, u"2"_s);
        capture.printers = {u"Office_Laser"_s, u"Zebra_ZT230"_s};
        // The list names both marketers, so both appear in the query result, with a space after
        // the comma that must be tolerated.
        db().exec(u"INSERT INTO Users (UserCode, UserId, PasswordHash, MarketersList) "
                  "VALUES (5, 'grower', 'pbkdf2$1$00$00', '1, 130')"_s);
        db().exec(u"INSERT INTO Marketers (Code, Name) VALUES (1, 'משווק א'), (130, 'משווק ב')"_s);
        // Only marketer 1 gets an account. Marketer 130 stays without one on purpose, for the test
        // of the default address. The address comes from the running server, so it cannot be a
        // constant.
        db().exec(u"INSERT INTO QuorvaneAccounts VALUES (5, 1, '%1', 'qv-user', 'qv-secret-1')"_s.arg(
            server.url(u"/QuorvaneServices_P/ExtService.asmx"_s)));
        // Text, parameters and connection are all set before Open, which runs the query for user
        // 5.
        marketers.CommandText = u"SPL_GrowerMarketers;1"_s;
        marketers.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        marketers.addParam(u"@PLang"_s, ftInteger, pdInput, 1);
        marketers.setConnection(&conn());
        marketers.Open();
        // Picks the account of marketer 1 out of the open list, so it must follow Open.
        account = QuorvaneAccount(marketers, 1);
        makeRows();
    }
    // Undoes the process-wide state first and leaves the database to the base class at the end.
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        TSoapClient::setDefaultTimeout(0);
        DatabaseTest::TearDown();
    }

    // The note's transmission rows: pallet P100 twice and P101.
    void makeRows()
    {
        const char* texts[] = {"WarehouseName", "LocName", "ExtPalletNo", "PalletNo", "GrowerNo", "FieldNo",
                               "ToWarehouseName", "ToLocName", "ContainerNum", "ClosureNum", "TruckNo",
                               "TransportCompany", "DriverName", "DriverID"};
        // Fields have to be declared before CreateDataSet, which builds the in-memory set from
        // them; rows can be appended only after that.
        for (const char* name : texts)
            rows.addField(QString::fromLatin1(name), ftWideString, 50);
        for (const char* name : {"SendNo", "ExtPalletCode", "ProductCode"})
            rows.addField(QString::fromLatin1(name), ftInteger);
        for (const char* name : {"Amount", "Weight", "BruttoWeight"})
            rows.addField(QString::fromLatin1(name), ftFloat);
        rows.addField(u"ADate"_s, ftDateTime);
        rows.CreateDataSet();
        // The pallets differ only in their number. The repeated P100 shows whether a transfer
        // lists every row or drops duplicates, and the third row gives the cursor test a place
        // other than the start.
        for (const char* pallet : {"P100", "P101", "P100"}) {
            rows.Append();
            // DriverID is text, so its leading zero must survive. The time of 14:30 is there to be
            // dropped: the expected request has the same day at 00:00:00.
            const std::pair<const char*, QVariant> values[] = {
                {"WarehouseName", u"WH-North"_s}, {"LocName", u"L2"_s}, {"ExtPalletNo", u"EXT-9"_s},
                {"PalletNo", QString::fromLatin1(pallet)}, {"GrowerNo", u"88"_s}, {"FieldNo", u"7A"_s},
                {"ToWarehouseName", u"WH-South"_s}, {"ToLocName", u"L9"_s}, {"ContainerNum", u"C-1"_s},
                {"ClosureNum", u"S-2"_s}, {"TruckNo", u"12-345-67"_s}, {"TransportCompany", u"Hovala"_s},
                {"DriverName", u"דן"_s}, {"DriverID", u"0123"_s}, {"SendNo", 1207}, {"ExtPalletCode", 3},
                {"ProductCode", 4411}, {"Amount", 12.0}, {"Weight", 10.25}, {"BruttoWeight", 0.5},
                {"ADate", QDateTime(QDate(2024, 3, 5), QTime(14, 30))}};
            for (const auto& [name, value] : values)
                rows.FieldByName(QString::fromLatin1(name)).setValue(value);
            // Stores the appended row; until then the values are only in the edit buffer.
            rows.Post();
        }
        // Appending leaves the cursor on the last row, so it is moved back to give each test the
        // same starting point.
        rows.First();
    }

    // Wraps the children in a response for the operation in this service's namespace. The answer
    // stays in force until the next one is set, so it must be called before the call under test.
    void answerWith(const QByteArray& op, const QByteArray& children)
    {
        server.setAnswer({.body = answer(op, children, kQns)});
    }

    TempSettings settings;
    LoopbackHttpServer server;
    RawPrintCapture capture;
    ScriptedQuestions questions;
    TTvADODataSet marketers;
    TDataSet rows;
    TQuorvaneAccount account;

private:
    QLocale m_locale;
};

// The expected pallet element list for the P100 row, shared by the two transmissions. Several
// names differ from the row's fields: SendNo becomes BookNum, ExtPalletCode becomes PalletType and
// GrowerNo becomes Supplier. Amount and Weight are each sent twice, 12.0 is written as 12, and the
// 500 of GrowerWeight is not held by any field as it stands.
const QByteArray kPallet =
    "<WareHouseName>WH-North</WareHouseName><WareHouseLocName>L2</WareHouseLocName><date>2024-03-05T00:00:00</date>"
    "<BookNum>1207</BookNum><OriginalPalletNo>EXT-9</OriginalPalletNo><PalletNo>P100</PalletNo><PalletType>3</PalletType>"
    "<ProductCode>4411</ProductCode><Supplier>88</Supplier><Qty>12</Qty><Weight>10.25</Weight>"
    "<BrutoWeight>0.5</BrutoWeight><FieldNo>7A</FieldNo><WeightForSticker>10.25</WeightForSticker>"
    "<GrowerAmount>12</GrowerAmount><GrowerWeight>500</GrowerWeight>";
} // namespace

// Runs each client function once with an answer it accepts and compares the full request. The
// calls share the fixture, so the print jobs add up over the loop and are checked together at the
// end.
TEST_F(ExtServiceTest, SendsEachCalledOperationExactly)
{
    // The part of the transfer request that comes from the note as a whole and is sent once, after
    // the pallet list. The driver's name is expected as UTF-8 bytes.
    const QByteArray transport =
        "<FromWareHouse>WH-North</FromWareHouse><FromLocation>L2</FromLocation><ToWareHouse>WH-South</ToWareHouse>"
        "<ToLocation>L9</ToLocation><BookNum>1207</BookNum><ContainerNum>C-1</ContainerNum><ClosureNum>S-2</ClosureNum>"
        "<TruckNum>12-345-67</TruckNum><TransportCompany>Hovala</TransportCompany><DriverName>\xD7\x93\xD7\x9F</DriverName>"
        "<DriverID>0123</DriverID>";
    // Read from the settings written in SetUp, so it carries the Zebra printer and two copies.
    const TPalletPrinter printer = PalletPrinter();
    struct Call {
        QByteArray op;
        std::function<void()> run;
        QByteArray okChildren, request;
    };
    // What counts as success differs by operation. The two internal stock operations that change
    // data answer false when all is well, whereas the plain deletion and the transfer are given
    // true here. The internal stock label is printed although a PMsg is present.
    const QList<Call> calls{
        {"GetNextPalletNo", [&] { EXPECT_EQ(QuorvaneNextPalletNo(account, u"WH-North"_s), u"P200"_s); },
         "<GetNextPalletNoResult>P200</GetNextPalletNoResult><PMsg/>",
         "<WareHouseName>WH-North</WareHouseName><WareHouseLocName>0</WareHouseLocName>"},
        {"GetZplForPallet", [&] { EXPECT_TRUE(QuorvaneReprintPalletLabel(account, u"P100"_s, u"WH-North"_s)); },
         "<GetZplForPalletResult>^XA^FDP100^FS^XZ</GetZplForPalletResult><PMsg/>",
         "<PalletNo>P100</PalletNo><WareHouseName>WH-North</WareHouseName>"},
        {"TransmitPalletToQuorvane_WithWeight", [&] { EXPECT_TRUE(QuorvaneTransmitPallet(account, rows, true, printer).sent); },
         "<TransmitPalletToQuorvane_WithWeightResult>^XA\n^FDP100^FS\n^XZ</TransmitPalletToQuorvane_WithWeightResult>"
         "<NewPalletNo>P100</NewPalletNo><PMsg/>",
         kPallet},
        {"DeletePalletQuorvane_InternalStock",
         [&] { QuorvaneDeleteInternalStockPallet(account, u"WH-North"_s, u"L2"_s, u"P100"_s); },
         "<DeletePalletQuorvane_InternalStockResult>false</DeletePalletQuorvane_InternalStockResult><PMsg/>",
         "<WareHouseName>WH-North</WareHouseName><WareHouseLocName>L2</WareHouseLocName><PalletNo>P100</PalletNo>"},
        {"TransmitPalletToQuorvane_ToInternalStock", [&] { EXPECT_TRUE(QuorvaneTransmitToInternalStock(account, rows)); },
         "<TransmitPalletToQuorvane_ToInternalStockResult>false</TransmitPalletToQuorvane_ToInternalStockResult>",
         kPallet},
        {"GetZplForInternalStock", [&] { QuorvanePrintInternalStockLabel(account, u"P100"_s, u"WH-North"_s, printer); },
         "<GetZplForInternalStockResult>^XA^XZ</GetZplForInternalStockResult><PMsg>not read</PMsg>",
         "<PalletNo>P100</PalletNo><WareHouseName>WH-North</WareHouseName>"},
        {"Quorvane_DeletePallet",
         [&] { QuorvaneDeletePallet(account, u"P100"_s, u"WH-North"_s, u"L2"_s, u"1207"_s); },
         "<Quorvane_DeletePalletResult>true</Quorvane_DeletePalletResult><PMsg/>",
         "<PalletNo>P100</PalletNo><WareHouse>WH-North</WareHouse><Location>L2</Location><BookNum>1207</BookNum>"},
        {"Quorvane_WareHouseTransfer",
         [&] {
             // Starts the transfer from the end of the set. All three pallets must still be listed
             // from the first row on, so the call cannot simply read onward from the current row.
             rows.Last();
             const TTransferOutcome out = QuorvaneWareHouseTransfer(account, rows);
             EXPECT_TRUE(out.sent);
             EXPECT_EQ(out.docNo, u"D-55"_s);
             EXPECT_EQ(rows.RecNo(), 3);   // the cursor is put back
         },
         "<Quorvane_WareHouseTransferResult>true</Quorvane_WareHouseTransferResult><DocNo>D-55</DocNo>"
         "<ResultTable namespace=\"x\"/><PMsg/>",
         "<PalletsNo><string>P100</string><string>P101</string><string>P100</string></PalletsNo>" + transport},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.op.toStdString());
        // Print jobs are deliberately not cleared here, only requests, since the jobs are counted
        // after the loop.
        server.requests.clear();
        answerWith(c.op, c.okChildren);
        c.run();
        // Fatal, as the request is indexed right after it.
        ASSERT_EQ(server.requests.size(), 1);
        const RecordedRequest& r = server.requests[0];
        EXPECT_EQ(r.path, "/QuorvaneServices_P/ExtService.asmx");
        EXPECT_EQ(r.header("SOAPAction"), '"' + kQns + c.op + '"');
        // The credentials precede the call's own elements, and the whole body is compared byte for
        // byte.
        EXPECT_EQ(r.body.toStdString(),
                  envelope("<" + c.op + ">" + kCredentials + c.request + "</" + c.op + ">", kQns).toStdString());
        EXPECT_TRUE(wellFormed(r.body));
    }
    // None of the accepted answers may open a message box, including the false results of the
    // stock operations.
    EXPECT_TRUE(questions.asked.isEmpty());
    // The three labels, each as the settings' copies on the pallet printer.
    ASSERT_EQ(capture.jobs.size(), 3);
    for (const TRawPrintJob& job : capture.jobs) {
        EXPECT_EQ(job.printer, u"Zebra_ZT230"_s);
        EXPECT_EQ(job.copies, 2);
    }
    // Index 1 is the label from the pallet transmission, the second of the three that print. Its
    // answer had bare line feeds and no final one; the printer must get CR LF after every line,
    // the last included.
    EXPECT_EQ(capture.bytes(1), QByteArray("^XA\r\n^FDP100^FS\r\n^XZ\r\n"));
}

// Feeds each function an answer that is a refusal or a borderline success, and checks the three
// ways it can show: an error raised, a message box, or a returned outcome. Each row states all
// three, so an unexpected reaction fails as well.
TEST_F(ExtServiceTest, JudgesEachAnswerAsItsCallerDoes)
{
    struct Case {
        const char* what;
        QByteArray op, children;
        std::function<void()> run;
        QString raised = {};   // the error text, when one is raised
        int told = 0;          // message boxes
        // No row changes this, so none of these answers may lead to a print job, not even those
        // that contain label text.
        int printed = 0;
    };
    TPalletPrinter printer = PalletPrinter();
    TPalletPrinter noCopies = printer;
    // Zero copies turns printing off without affecting the transmission: the pallet still counts
    // as sent.
    noCopies.copies = 0;
    // For most of the calls a PMsg means refusal even when a label or a true result comes with it.
    // The two stock changes go by their flag instead: true means trouble and is shown in a message
    // box rather than raised.
    const QList<Case> cases{
        {"next number refused", "GetNextPalletNo", "<GetNextPalletNoResult>P1</GetNextPalletNoResult><PMsg>סגור</PMsg>",
         [&] { QuorvaneNextPalletNo(account, u"WH"_s); }, u"סגור"_s},
        {"reprint refused quietly", "GetZplForPallet", "<GetZplForPalletResult>^XA</GetZplForPalletResult><PMsg>no</PMsg>",
         [&] { EXPECT_FALSE(QuorvaneReprintPalletLabel(account, u"P1"_s, u"WH"_s)); }},
        {"pallet refused", "TransmitPalletToQuorvane_WithWeight",
         "<TransmitPalletToQuorvane_WithWeightResult>^XA</TransmitPalletToQuorvane_WithWeightResult><PMsg>Bad type</PMsg>",
         [&] {
             // This refusal is returned, not raised, so the message has to be read from the
             // outcome.
             const TPalletOutcome out = QuorvaneTransmitPallet(account, rows, true, printer);
             EXPECT_FALSE(out.sent);
             EXPECT_EQ(out.message, u"Bad type"_s);
         }},
        {"sent with an empty label", "TransmitPalletToQuorvane_WithWeight",
         "<TransmitPalletToQuorvane_WithWeightResult/><PMsg/>",
         [&] { EXPECT_TRUE(QuorvaneTransmitPallet(account, rows, true, printer).sent); }},
        {"sent, no label asked", "TransmitPalletToQuorvane_WithWeight",
         "<TransmitPalletToQuorvane_WithWeightResult>^XA</TransmitPalletToQuorvane_WithWeightResult>",
         [&] { EXPECT_TRUE(QuorvaneTransmitPallet(account, rows, false, printer).sent); }},
        {"sent, no copies", "TransmitPalletToQuorvane_WithWeight",
         "<TransmitPalletToQuorvane_WithWeightResult>^XA</TransmitPalletToQuorvane_WithWeightResult>",
         [&] { EXPECT_TRUE(QuorvaneTransmitPallet(account, rows, true, noCopies).sent); }},
        {"stock deletion told", "DeletePalletQuorvane_InternalStock",
         "<DeletePalletQuorvane_InternalStockResult>true</DeletePalletQuorvane_InternalStockResult><PMsg>gone</PMsg>",
         [&] { QuorvaneDeleteInternalStockPallet(account, u"WH"_s, u"L"_s, u"P1"_s); }, {}, 1},
        {"stock pallet told", "TransmitPalletToQuorvane_ToInternalStock",
         "<TransmitPalletToQuorvane_ToInternalStockResult>true</TransmitPalletToQuorvane_ToInternalStockResult><PMsg>x</PMsg>",
         [&] { EXPECT_FALSE(QuorvaneTransmitToInternalStock(account, rows)); }, {}, 1},
        {"stock label empty", "GetZplForInternalStock", "<GetZplForInternalStockResult></GetZplForInternalStockResult>",
         [&] { QuorvanePrintInternalStockLabel(account, u"P1"_s, u"WH"_s, printer); }},
        {"deletion refused", "Quorvane_DeletePallet",
         "<Quorvane_DeletePalletResult>true</Quorvane_DeletePalletResult><PMsg>Sent on</PMsg>",
         [&] { QuorvaneDeletePallet(account, u"P1"_s, u"WH"_s, u"L"_s, u"1"_s); }, u"Sent on"_s},
        // The message alone is the answer: a false result without one is no refusal.
        {"deletion false without a message is done", "Quorvane_DeletePallet",
         "<Quorvane_DeletePalletResult>false</Quorvane_DeletePalletResult>",
         [&] { QuorvaneDeletePallet(account, u"P1"_s, u"WH"_s, u"L"_s, u"1"_s); }},
        {"transfer refused", "Quorvane_WareHouseTransfer",
         "<Quorvane_WareHouseTransferResult>true</Quorvane_WareHouseTransferResult><DocNo>9</DocNo><PMsg>Full</PMsg>",
         [&] {
             // The document number in the answer does not make the transfer a success, because the
             // message outweighs both it and the true result.
             const TTransferOutcome out = QuorvaneWareHouseTransfer(account, rows);
             EXPECT_FALSE(out.sent);
             EXPECT_EQ(out.message, u"Full"_s);
         }},
        {"transfer false without a message is sent", "Quorvane_WareHouseTransfer",
         "<Quorvane_WareHouseTransferResult>false</Quorvane_WareHouseTransferResult><DocNo>9</DocNo>",
         [&] {
             // The opposite case: the result is false but no message came, so the transfer stands
             // and its document number is handed on.
             const TTransferOutcome out = QuorvaneWareHouseTransfer(account, rows);
             EXPECT_TRUE(out.sent);
             EXPECT_TRUE(out.message.isEmpty());
             EXPECT_EQ(out.docNo, u"9"_s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both recorders are emptied for each row, since the counts below are for this call only.
        questions.asked.clear();
        capture.jobs.clear();
        answerWith(c.op, c.children);
        // Stays empty unless an error is caught, so one comparison covers both the rows that must
        // raise and those that must not.
        QString raised;
        try {
            c.run();
        } catch (const TServiceError& e) {
            // Other kinds, such as a fault or a timeout, would mean that the canned answer was not
            // understood.
            EXPECT_EQ(e.kind(), TServiceError::Business);
            raised = e.text();
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(questions.asked.size(), c.told);
        EXPECT_EQ(capture.jobs.size(), c.printed);
    }
    // No copies: the label is not even asked for.
    server.requests.clear();
    // Run after the requests are cleared, so an empty list proves that this call returned before
    // contacting the server.
    QuorvanePrintInternalStockLabel(account, u"P1"_s, u"WH"_s, noCopies);
    EXPECT_TRUE(server.requests.isEmpty());
}

// A fault is raised even by the transmission, which returns ordinary refusals in its outcome.
TEST_F(ExtServiceTest, FaultsEndTheCallWithoutTheCredentials)
{
    // The fault text quotes both the user name and the password, to show which of them is masked.
    server.setAnswer({.status = 500, .body = fault("Login qv-user/qv-secret-1 failed")});
    try {
        // A label is asked for here with a working printer, so the empty job list at the end shows
        // that the fault stopped the call before printing.
        QuorvaneTransmitPallet(account, rows, true, PalletPrinter());
        FAIL() << "no error";
    } catch (const TServiceError& e) {
        EXPECT_EQ(e.kind(), TServiceError::Fault);
        // Only the password becomes asterisks; the user name remains readable.
        EXPECT_EQ(e.text(), u"Login qv-user/*** failed"_s);
    }
    EXPECT_TRUE(capture.jobs.isEmpty());
}

TEST_F(ExtServiceTest, AMarketerWithoutAnAddressGoesToTheLocalDefault)
{
    // The marketer is in the grower's list but has no account row, which gives an empty address
    // and not an error.
    const TQuorvaneAccount other = QuorvaneAccount(marketers, 130);
    EXPECT_TRUE(other.url.isEmpty());
    // An empty address makes the factory fall back to the built-in default.
    EXPECT_EQ(GetExtServiceSoap(false, other.url)->proxy().url(), QString::fromLatin1(kExtServiceDefaultUrl));
    // In WSDL mode the same default is used with the ?wsdl suffix, and the service and port names
    // are filled in.
    auto described = GetExtServiceSoap(true, {});
    EXPECT_EQ(described->proxy().wsdlLocation(), QString::fromLatin1(kExtServiceDefaultUrl) + u"?wsdl"_s);
    EXPECT_EQ(described->proxy().service(), u"ExtService"_s);
    EXPECT_EQ(described->proxy().port(), u"ExtServiceSoap"_s);
    // A code that is not in the list is an error, unlike one that is listed without an account.
    EXPECT_THROW(QuorvaneAccount(marketers, 777), TDbError);
    // Blanks the printer chosen in SetUp, so the next call has no pallet printer to return and
    // must raise.
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"BarCodePrinter2"_s, u""_s);
    try {
        RequirePalletPrinter();
        FAIL() << "no error";
    } catch (const TDbError& e) {
        // The text is shown to the user and is compared in full, so rewording the message means
        // changing it here too.
        EXPECT_EQ(e.text(), u"חובה לבחור מדפסת משטחים במסך אפשרויות"_s);
    }
}
