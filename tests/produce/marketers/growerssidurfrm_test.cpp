// A marketer's daily orders on the demo grower's real local database, opened by the marketer
// menus' commands: the approval written back, the note made of the approved lines, the labels
// of the lines, and marketer 102's orders fetched by the product's web service on the loopback.
#include "produce/delivery/sendfrm.h"
#include "produce/labels/growerstickerscreatefrm.h"
#include "produce/marketers/growerssidurfrm.h"
#include "produce/register.h"
#include "services/registrations.h"
#include "services/soap/soapclient.h"
#include "services/vornwebservice/vornwebcalls.h"
#include "shell/commands/commands.h"
#include "support/growertest.h"
#include "support/listpick.h"
#include "support/loopbackhttpserver.h"
#include "support/rawprintcapture.h"
#include "support/soaptest.h"

#include "framework/db/datasetmodel.h"
#include "framework/settings/keyring.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/utils/textutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Drives the orders screen against rows that the tests write straight into GrowersSidur. SetUp
// seeds the marketers, reopens the lists that must show them, points the web service at the
// loopback server and builds the command table; orders() then runs a menu command and sets the
// day, which brings that day's rows to the screen. Questions, print jobs, web requests and
// database calls are answered or recorded by the fixture. A test therefore sets its answer before
// the click and reads the records after it, and clears those it is about to count.
const QDate kDay(2026, 3, 5);

// An order line as the marketer's side writes it.
struct Order {
    int serial;
    int marketer;
    int product;
    int ordered;
    // The divisor for the note's pallets: 25 approved at 10 to a pallet are written as 2 pallets.
    // With 0 there is nothing to divide by, and the line gets 0 pallets.
    int boxesInPallet;
    // A line left at 0 is not carried to the note.
    int approved;
    QString plot = {};   // the plot's number; empty for none
    QDate day = kDay;
};

// A window registered under the note window's name that is no note window.
class TNotANoteFrm final : public QWidget {
    Q_OBJECT
public:
    // The children and the invokable method answer to the names given here, so a search by name
    // succeeds and only the class tells this window from a note window.
    TNotANoteFrm()
    {
        (new QLabel(this))->setObjectName(u"lblChangeCardType"_s);
        (new QDateEdit(this))->setObjectName(u"ADate"_s);
    }
    Q_INVOKABLE void SetupMarketerColumns() {}
};
} // namespace

class GrowersSidurTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        seed();
        // seed() writes to the database behind the data module's back, so these lists are closed
        // and opened again to hold the new rows.
        for (TTvADODataSet* list : {data().GrowerMarketersQry, data().ClientsQry, data().ClientsDQry}) {
            list->Close();
            list->Open();
        }
        RegisterWebServiceClients();
        // Two seconds bound a web call that gets no answer. TearDown sets the default back to 0
        // for the tests that follow.
        TSoapClient::setDefaultTimeout(2000);
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"VornWebService1URL"_s,
                       m_server.url(u"/VornWebService1.asmx"_s));
        m_printers.printers = {u"Zebra-ZD420"_s};
        registerProduceScreens(m_registry);
        // The table is built from the registry, so the screens are registered first.
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(data().Conn1);
    }

    // The marketers, their catalogues and clients the tests' own order lines name.
    virtual void seed()
    {
        // OR IGNORE keeps a row that is already there, so the UPDATE sets Quorvane for the four
        // marketers in either case: on for 116, off for 102, 103 and 112. Client 50 is the one a
        // note to marketer 103 must carry.
        sql(uR"sql(
INSERT OR IGNORE INTO Marketers (Code, Name, EngName) VALUES (102, 'זלון', 'Zelun'), (103, 'דונבר', 'Dunvar'),
    (112, 'בריבן', 'Brivane'), (116, 'טרפול', 'Tarpol');
UPDATE Marketers SET Quorvane = CASE WHEN Code = 116 THEN 1 ELSE 0 END WHERE Code IN (102, 103, 112, 116);
UPDATE Users SET MarketersList = '102,103,104,112,116' WHERE UserCode = 5;
INSERT OR IGNORE INTO ExtMarketerProducts (MarketerCode, Code, Name, EngName, FullWeight, BoxesInPallet, StickerCode)
VALUES (103, 3101, 'פלפל אדום', 'Red pepper', 5, 10, 0), (103, 3102, 'מלפפון', 'Cucumber', 7, 0, 0),
       (102, 201, 'עגבניות שרי', 'Cherry tomatoes', 2.5, 240, 0), (112, 1201, 'תמר', 'Dates', 5, 150, 0),
       (116, 1601, 'מנגו', 'Mango', 4, 220, 1160);
INSERT OR IGNORE INTO ExtPallets (MarketerCode, Code, Name) VALUES (103, 7, 'משטח עץ'), (116, 8, 'משטח הדרים');
INSERT OR IGNORE INTO ExtTransits (MarketerCode, Code, Name) VALUES (103, 1, 'טרנזיט צפון');
INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode, Active) VALUES (5, 50, 'דונבר', 103, 1);
)sql"_s);
    }

    void TearDown() override
    {
        // The pointers are guarded because deleting one window may take another with it; the guard
        // is then null, and deleting null does nothing.
        QList<QPointer<QWidget>> screens{GrowersSidurFrm, GrowerStickersCreateFrm};
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TSendFrm*>(w))
                screens << w;
        for (const QPointer<QWidget>& w : screens)
            delete w.data();
        // Windows that were closed with deleteLater go now, while the data module they may use is
        // still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TSoapClient::setDefaultTimeout(0);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    int plot(const QString& fieldNo)
    {
        // A plot number can occur in several years, and the descending order puts the latest
        // year's plot first.
        return scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1' ORDER BY AYear DESC"_s.arg(fieldNo))
            .toInt();
    }
    void addOrders(const QList<Order>& orders)
    {
        // The serial is also written as ExtSidurLineID and ExtOrderID, so orders with different
        // serials differ in these too. The marketer's time is fixed at 06:30 of the order's day.
        for (const Order& o : orders)
            sql(u"INSERT INTO GrowersSidur (Serial, MarketerCode, UserCode, ADate, ExtProductCode, AmountOrdered, "
                u"BoxesInPallet, PalletsOrdered, AmountGrower, MarketerTime, FieldCode, ExtTransitCode, ExtSidurID, "
                u"ExtSidurLineID, ExtOrderID) VALUES (%1, %2, 5, '%3 00:00:00', %4, %5, %6, 1, %7, '%3 06:30:00', %8, "
                u"1, 1, %1, %1)"_s.arg(o.serial)
                    .arg(o.marketer)
                    .arg(o.day.toString(u"yyyy-MM-dd"_s))
                    .arg(o.product)
                    .arg(o.ordered)
                    .arg(o.boxesInPallet)
                    .arg(o.approved)
                    .arg(o.plot.isEmpty() ? u"NULL"_s : QString::number(plot(o.plot))));
    }

    // The screen as a marketer's orders command shows it, on the day of the orders.
    TGrowersSidurFrm& orders(const QString& handler, const QDate& day = kDay)
    {
        EXPECT_EQ(m_table->unavailableReason(handler), QString());
        m_table->run(handler);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // reference, so a missing screen ends the test with an exception.
        if (!GrowersSidurFrm || !GrowersSidurFrm->isVisible())
            throw std::runtime_error("the command showed no orders screen");
        // The command comes first, since it makes the screen; the date then moves it from its own
        // day to the one the test wrote orders for.
        GrowersSidurFrm->ADate()->setDate(day);
        return *GrowersSidurFrm;
    }
    static TSendFrm* noteWindow()
    {
        // Hidden note windows are passed over. With several visible the last one found wins, so
        // tests delete the window before they make another note.
        TSendFrm* send = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TSendFrm*>(w); window && window->isVisible())
                send = window;
        return send;
    }
    int notes() { return scalar(u"SELECT count(*) FROM SendH WHERE UserCode = 5"_s).toInt(); }
    bool columnShown(TGrowersSidurFrm& frm, const char* field)
    {
        // A field that the grid lacks and a column that is hidden both give false.
        const int column = frm.gridModel()->columnOf(QString::fromLatin1(field));
        return column >= 0 && !frm.dbGrid1()->isColumnHidden(column);
    }
    // The access code of marketer 102's orders in the test's own keyring.
    bool storeAccessCode()
    {
        // False where the machine has no keyring to write to; the test that needs the code is then
        // skipped.
        return Keyring::write(QString::fromLatin1(kZelunOrdersAccessCode), kAccessCode);
    }
    static CannedAnswer zelunAnswer(bool ok, const QByteArray& message)
    {
        // The message goes into the XML as it stands, so a caller must pass text that needs no
        // escaping.
        return {.body = SoapTest::answer("GetZelunGrowerOrders",
                                         "<GetZelunGrowerOrdersResult>" + QByteArray(ok ? "true" : "false")
                                             + "</GetZelunGrowerOrdersResult><PMsg>" + message + "</PMsg>")};
    }

    static inline const QString kAccessCode = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;
    ScriptedQuestions m_questions;
    RawPrintCapture m_printers;
    LoopbackHttpServer m_server;
    ScreenRegistry m_registry;
    QMainWindow m_window;
    TCommandTable* m_table = nullptr;
};

TEST_F(GrowersSidurTest, TheApprovedLinesBecomeOneNoteToTheMarketer)
{
    struct Line { int amount; double pallets; int order; };
    struct Case {
        const char* name;
        QList<Order> orders;
        QList<Line> lines;
    };
    // Order 12 is on the day but has nothing approved, so the first note has one line, not two.
    // The third case shows that a note is made even when no line qualifies.
    const Case cases[] = {
        {"approved 25 of 10 to a pallet, and a line left at 0",
         {{11, 103, 3101, 30, 10, 25, u"1"_s}, {12, 103, 3102, 20, 10, 0}}, {{25, 2, 11}}},
        {"no boxes to a pallet", {{21, 103, 3102, 20, 0, 14, u"2"_s}}, {{14, 0, 21}}},
        {"nothing approved: the note alone", {{31, 103, 3101, 30, 10, 0}}, {}},
    };
    // Each case gets a day of its own, so the orders of the case before are not on the screen.
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDate date = kDay.addDays(day++);
        QList<Order> orders = c.orders;
        for (Order& o : orders)
            o.day = date;
        addOrders(orders);
        // The local list hides the fixture's method of the same name, hence this->.
        TGrowersSidurFrm& frm = this->orders(u"N69Click"_s, date);
        ASSERT_EQ(frm.Qry1().RecordCount(), orders.size());
        const int notesBefore = notes();
        m_questions.answer(mrOk);
        frm.Label2Click();
        ASSERT_EQ(m_questions.asked.last().text, LangText(1878));
        EXPECT_EQ(m_questions.asked.last().buttons, mbOK | mbCancel);
        EXPECT_EQ(m_questions.errors, QStringList());

        EXPECT_EQ(notes(), notesBefore + 1);
        // The note just made is taken to be the one with the highest serial, which holds because
        // the count has been seen to grow by one.
        const int note = scalar(u"SELECT max(UserSerial) FROM SendH WHERE UserCode = 5"_s).toInt();
        EXPECT_EQ(scalar(u"SELECT CardType || ':' || ClientCode FROM SendH WHERE UserCode = 5 AND UserSerial = %1"_s
                             .arg(note)).toString(), u"3:50"_s);
        // The lines are read back with a data set of the test's own, so the check is on what was
        // stored and not on what a window shows.
        TTvADODataSet lines;
        lines.CommandType = cmdText;
        lines.CommandText = u"SELECT Amount, PalletsNo, GrowerSidurSerial, ExtPalletCode, FieldCode, ExtProductCode "
                            u"FROM SendHD WHERE UserCode = 5 AND MasterSerial = %1 ORDER BY UserSerial"_s.arg(note);
        lines.setConnection(data().Conn1);
        lines.Open();
        ASSERT_EQ(lines.RecordCount(), c.lines.size());
        for (const Line& expected : c.lines) {
            EXPECT_EQ(lines.FieldByName(u"Amount"_s).asFloat(), expected.amount);
            EXPECT_EQ(lines.FieldByName(u"PalletsNo"_s).asFloat(), expected.pallets);
            EXPECT_EQ(lines.FieldByName(u"GrowerSidurSerial"_s).asInteger(), expected.order);
            // The orders name no pallet; 7 is the pallet seeded for marketer 103.
            EXPECT_EQ(lines.FieldByName(u"ExtPalletCode"_s).asInteger(), 7);
            // The result is used without a check for the end, so an expected line must name an
            // order of its own case.
            const Order& order = *std::find_if(orders.begin(), orders.end(),
                                               [&](const Order& o) { return o.serial == expected.order; });
            EXPECT_EQ(lines.FieldByName(u"ExtProductCode"_s).asInteger(), order.product);
            EXPECT_EQ(lines.FieldByName(u"FieldCode"_s).asInteger(), plot(order.plot));
            lines.Next();
        }
        // The window shows the new note.
        TSendFrm* send = noteWindow();
        ASSERT_TRUE(send);
        EXPECT_EQ(send->HQry().FieldByName(u"UserSerial"_s).asInteger(), note);
        // Without this the next case could find this window in place of the one it opened.
        delete send;
    }
    // Cancel makes nothing.
    const int before = notes();
    // The screen is still open on the last case's day. Its answer is Cancel, so the count must
    // stay where it was.
    m_questions.answer(mrCancel);
    GrowersSidurFrm->Label2Click();
    EXPECT_EQ(notes(), before);

    // A note that cannot be made is told in the user's language (the third language's table
    // holds no messages: Hebrew), and makes nothing.
    QPointer<QWidget> stray;
    // spoil takes away one thing the note needs and mend restores it; both run once for each
    // language, so they must bear being repeated.
    struct Refusal {
        const char* name;
        int text;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    const Refusal refusals[] = {
        {"no main window", 9106, [&] { m_table->setObjectName({}); },
         [&] { m_table->setObjectName(u"CommandTable"_s); }},
        {"no note window", 9105,
         [&] {
             // Registering under the same name puts this factory in the place of the real one
             // until mend registers the produce screens again.
             m_registry.registerScreen(u"TSendFrm"_s, [&](TTvADOConnection&, QWidget*) -> QWidget* {
                 stray = new TNotANoteFrm;
                 return stray.data();
             });
         },
         [&] {
             // If the window has already been deleted the guarded pointer is null and this does
             // nothing.
             delete stray.data();
             registerProduceScreens(m_registry);
         }},
    };
    for (const Refusal& r : refusals)
        for (const int lang : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << r.name << ", language " << lang);
            Lang = lang;
            r.spoil();
            m_questions.errors.clear();
            m_questions.answer(mrOk);
            // Goes through the label's signal, so the connection to the handler is tested as well.
            Q_EMIT GrowersSidurFrm->Label2()->linkActivated(u"#"_s);
            // Mended before the checks, so that a failed one cannot leave the next round spoiled.
            r.mend();
            Lang = 1;
            // The user's language picks the table: text 9106 is 29106 for language 2 and 19106 for
            // languages 1 and 3.
            const QString told = LoadLangString((lang == 2 ? 20000 : 10000) + r.text);
            // If the text were missing, the comparison below would only match one empty string
            // with another.
            EXPECT_FALSE(told.isEmpty());
            EXPECT_EQ(m_questions.errors, QStringList{told});
            EXPECT_EQ(notes(), before);
        }
}

TEST_F(GrowersSidurTest, AQuorvaneMarketersNoteGoesToItsWarehouseForTheGrower)
{
    // The note's client for Tarpol and the warehouses it has for the grower; another marketer's,
    // and those of the grower's second Tarpol client, stay out.
    sql(u"INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode, Active) VALUES (5, 60, 'טרפול', 116, 1); "
        u"INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode, Active) VALUES (5, 61, 'טרפול דרום', 116, 1); "
        u"INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, IsSendToWH) VALUES (5, 50, 70, 'מחסן דונבר', 1)"_s);
    struct Case {
        const char* name;
        QList<std::pair<int, int>> warehouses;   // client, code; client 0: a warehouse of no client
        int pick;        // the code chosen on the list; 0 cancels it
        QStringList offered;   // empty: the only one is taken without a list
        int received;    // the note's warehouse; 0: no note
    };
    // A warehouse of client 0 counts as a choice beside the client's own, so 71 and 74 bring up
    // the list. Warehouse 73 belongs to client 61 and does not count, which leaves 71 alone and no
    // list to show.
    const Case cases[] = {
        {"none: refused", {}, 0, {}, 0},
        {"two: the one chosen", {{60, 71}, {60, 72}}, 72, {u"71"_s, u"72"_s}, 72},
        {"two, the choice cancelled: refused", {{60, 71}, {60, 72}}, 0, {u"71"_s, u"72"_s}, 0},
        {"the only one of the client's", {{60, 71}, {61, 73}}, 0, {}, 71},
        {"one of no client beside the client's", {{60, 71}, {0, 74}}, 74, {u"74"_s, u"71"_s}, 74},
    };
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Warehouse 70 of client 50 is left in place through the cases, and its absence from the
        // offered lists shows that another marketer's are kept out.
        sql(u"DELETE FROM ClientsD WHERE UserCode = 5 AND ClientCode IN (0, 60, 61)"_s);
        for (const auto& [client, code] : c.warehouses)
            sql(u"INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, IsSendToWH) "
                u"VALUES (5, %1, %2, 'מחסן %2', 0)"_s.arg(client).arg(code));
        for (TTvADODataSet* list : {data().ClientsQry, data().ClientsDQry}) {
            list->Close();
            list->Open();
        }
        const QDate date = kDay.addDays(day++);
        // day has already been raised by one here: the first case has serial 101 on 5 March, the
        // second 102 on 6 March.
        addOrders({{100 + day, 116, 1601, 30, 10, 25, u"1"_s, date}});
        TGrowersSidurFrm& frm = orders(u"N157Click"_s, date);
        ASSERT_TRUE(frm.UsesQuorvane());
        QStringList offered;
        QString title;
        // The handler must be in place before the link is followed, because the list opens during
        // that call.
        answerList(m_questions, u"Code"_s, c.pick, &offered, &title);
        m_questions.errors.clear();
        const int before = notes();
        m_questions.answer(mrOk);
        Q_EMIT frm.Label2()->linkActivated(u"#"_s);
        // The handler was given the addresses of this round's offered and title, so it must not
        // outlive them.
        m_questions.dialogHandler = {};
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(title, c.offered.isEmpty() ? QString() : LangText(800) + u"טרפול"_s);
        // Without a warehouse the whole note is refused: one message, no row in SendH and no
        // window.
        if (c.received == 0) {
            EXPECT_EQ(m_questions.errors, QStringList{LangText(4040)});
            EXPECT_EQ(notes(), before);
            EXPECT_EQ(noteWindow(), nullptr);
            continue;
        }
        EXPECT_EQ(m_questions.errors, QStringList());
        ASSERT_EQ(notes(), before + 1);
        // Client, warehouse and number of lines are joined into one text; the second case must
        // give 60:72:1.
        EXPECT_EQ(scalar(u"SELECT ClientCode || ':' || BranchCode || ':' || (SELECT count(*) FROM SendHD d "
                         u"WHERE d.UserCode = 5 AND d.MasterSerial = h.UserSerial) FROM SendH h WHERE UserCode = 5 "
                         u"ORDER BY UserSerial DESC LIMIT 1"_s).toString(),
                  u"60:%1:1"_s.arg(c.received));
        delete noteWindow();
    }
}

TEST_F(GrowersSidurTest, TheGrowerApprovesLinesButAddsOrDeletesNone)
{
    addOrders({{11, 103, 3101, 30, 10, 0}, {12, 103, 3102, 20, 10, 5, u"1"_s}});
    TGrowersSidurFrm& frm = orders(u"N69Click"_s);
    TTvADODataSet& rows = frm.Qry1();
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_TRUE(frm.PrintBtn()->isEnabled());
    EXPECT_EQ(rows.FieldByName(u"LuProduct"_s).asString(), u"פלפל אדום"_s);
    EXPECT_EQ(rows.FieldByName(u"LuExtTransit"_s).asString(), u"טרנזיט צפון"_s);
    EXPECT_EQ(rows.FieldByName(u"MarketerTime"_s).displayText(), u"05/03 06:30"_s);

    // Neither Insert nor Ctrl+Delete asks or calls anything.
    m_calls.clear();
    // The calls recorded while the screen loaded were cleared just above, so an empty record later
    // speaks for these two keys alone.
    frm.dbGrid1()->setFocus();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Insert);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(rows.RecordCount(), 2);
    EXPECT_TRUE(m_questions.asked.isEmpty());
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM GrowersSidur"_s).toInt(), 2);

    // The approved packs overwrite the labels typed before; the approval is written back with
    // the thirteen values of the update, the labels not among them.
    rows.First();
    rows.Edit();
    rows.FieldByName(u"AmountToPrint"_s).setValue(9);
    // The order of the two values matters: 9 labels are typed first, and setting 28 approved packs
    // then replaces them.
    rows.FieldByName(u"AmountGrower"_s).setValue(28);
    EXPECT_EQ(rows.FieldByName(u"AmountToPrint"_s).asInteger(), 28);
    rows.FieldByName(u"FieldCode"_s).setValue(plot(u"2"_s));
    rows.FieldByName(u"Remarks"_s).setValue(u"המשטח השני מחר"_s);
    rows.Post();
    const DbCallRecord update = lastCall(u"SP82u_GrowersSidur;1"_s);
    // Names and their order are compared, so a parameter added, dropped or moved fails here.
    // AmountToPrint is missing from the list because it is not stored.
    EXPECT_EQ(paramNames(update),
              (QStringList{u"@PMarketer"_s, u"@PUser"_s, u"@PDate"_s, u"@PExtProductCode"_s, u"@PAmountOrdered"_s,
                           u"@PPalletsOrdered"_s, u"@PBoxesInPallet"_s, u"@PAmountGrower"_s, u"@PMarketerTime"_s,
                           u"@PGrowerTime"_s, u"@PRemarks"_s, u"@PSerial"_s, u"@PFieldCode"_s}));
    EXPECT_EQ(paramValue(update, u"@PSerial"_s).toInt(), 11);
    // GrowerTime was not typed by the test, so a value there shows that saving the approval stamps
    // it.
    EXPECT_EQ(scalar(u"SELECT AmountGrower || ':' || FieldCode || ':' || Remarks || ':' || (GrowerTime IS NOT NULL) "
                     u"FROM GrowersSidur WHERE Serial = 11"_s).toString(),
              u"28:%1:המשטח השני מחר:1"_s.arg(plot(u"2"_s)));
    EXPECT_EQ(rows.FieldByName(u"LuField"_s).asString(), u"2"_s);

    // Another account's plot is refused, and the row keeps what was typed.
    const int foreign = scalar(u"SELECT min(Code) FROM Fields WHERE UserCode <> 5"_s).toInt();
    // min() over no rows is null and reads as 0, so the check is left out where the database has
    // no other account's plots.
    if (foreign > 0) {
        rows.Edit();
        rows.FieldByName(u"FieldCode"_s).setValue(foreign);
        EXPECT_THROW(rows.Post(), TDbError);
        // A failed Post leaves the row in edit state; Cancel then drops the refused plot.
        EXPECT_EQ(rows.State(), dsEdit);
        rows.Cancel();
    }
}

TEST_F(GrowersSidurTest, ZelunsOrdersAreFetchedBeforeEachDay)
{
    if (!storeAccessCode())
        GTEST_SKIP() << "no keyring answers on this machine";
    addOrders({{11, 102, 201, 240, 240, 0, {}, kDay}, {12, 102, 201, 480, 240, 240, {}, kDay.addDays(1)}});
    QList<int> selectsBeforeCall;
    // The responder runs when a request arrives and notes how many selects were made by then. A 0
    // means that the fetch came before the select.
    m_server.setResponder([&](const RecordedRequest&) {
        selectsBeforeCall << int(callsOf(u"SP82s_GrowersSidur;1"_s).size());
        return zelunAnswer(true, {});
    });
    TGrowersSidurFrm& frm = orders(u"N69Click"_s);   // another marketer's screen first
    // Marketer 103's orders need no fetch; the first request comes when the marketer is changed to
    // 102.
    EXPECT_TRUE(m_server.requests.isEmpty());
    frm.cmbMarketer()->setKeyValue(102);
    EXPECT_EQ(m_server.requests.size(), 1);
    ASSERT_EQ(frm.Qry1().RecordCount(), 1);
    EXPECT_TRUE(columnShown(frm, "AmountSupplied"));
    EXPECT_FALSE(columnShown(frm, "BoxesInPallet"));
    EXPECT_FALSE(columnShown(frm, "LuProductEng"));

    // A day on: one envelope with the day, then the select.
    m_server.requests.clear();
    // Requests, calls and select counts are emptied together, so what follows counts the step to
    // the next day alone.
    m_calls.clear();
    selectsBeforeCall.clear();
    frm.SpeedButton1()->click();
    ASSERT_EQ(m_server.requests.size(), 1);
    EXPECT_EQ(selectsBeforeCall, QList<int>{0});
    // The day goes out as day/month/year: 6 March 2026 is 06/03/2026. The match also fixes the
    // order of the three elements.
    EXPECT_TRUE(m_server.requests[0].body.contains(
        "<GetZelunGrowerOrders><Password>" + kAccessCode.toUtf8() + "</Password><PDate>06/03/2026</PDate>"
        "<PUserCode>5</PUserCode></GetZelunGrowerOrders>"))
        << m_server.requests[0].body.constData();
    EXPECT_EQ(callsOf(u"SP82s_GrowersSidur;1"_s).size(), 1);
    ASSERT_EQ(frm.Qry1().RecordCount(), 1);
    EXPECT_EQ(frm.Qry1().FieldByName(u"Serial"_s).asInteger(), 12);

    // A refusal is shown; the day's lines stay, and so does the day.
    m_server.setResponder({});
    // The responder was removed just above, so this fixed answer is the one given.
    m_server.setAnswer(zelunAnswer(false, "X"));
    m_calls.clear();
    frm.SpeedButton1()->click();
    EXPECT_EQ(m_questions.errors, QStringList{u"X"_s});
    // With the fetch refused the select is not made, which is why order 12 is still on the screen.
    EXPECT_TRUE(callsOf(u"SP82s_GrowersSidur;1"_s).isEmpty());
    EXPECT_EQ(frm.ADate()->date(), kDay.addDays(1));
    EXPECT_EQ(frm.Qry1().FieldByName(u"Serial"_s).asInteger(), 12);
    // No wait cursor may be left behind, even when the fetch was refused.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GrowersSidurTest, TheLabelRunPrintsTheLinesWithAPlotAndLabelsToPrint)
{
    // The labels are sent as ZPL text, which the test can search for its commands.
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"SendAsZPL"_s, u"1"_s);
    // Two of the four lines print: 12 has no plot and 13 has 0 approved, which leaves 11 with 5
    // labels and 14 with 3.
    addOrders({{11, 116, 1601, 30, 10, 5, u"1"_s}, {12, 116, 1601, 30, 10, 5}, {13, 116, 1601, 30, 10, 0, u"1"_s},
               {14, 116, 1601, 30, 10, 3, u"2"_s}});
    TGrowersSidurFrm& frm = orders(u"N157Click"_s);
    ASSERT_EQ(frm.Qry1().RecordCount(), 4);
    EXPECT_TRUE(frm.UsesQuorvane());

    m_questions.answer(mrNo);
    frm.Label3Click();
    EXPECT_TRUE(m_printers.jobs.isEmpty());

    m_questions.answer(mrYes);
    m_calls.clear();
    frm.Label3Click();
    EXPECT_EQ(m_questions.asked.last().text, LangText(1876));
    EXPECT_EQ(m_questions.errors, QStringList());
    // Line 11's labels, then line 14's: the further line's label before them.
    QStringList quantities;
    // The bytes are in code page 1255 with CRLF line ends. ^PQ is the ZPL command for the number
    // of copies, so these lines show how many labels each job asks for.
    for (int job = 0; job < m_printers.jobs.size(); ++job)
        for (const QString& line : Cp1255ToString(m_printers.bytes(job)).split(u"\r\n"_s))
            if (line.startsWith(u"^PQ"_s))
                quantities << line;
    // Three jobs: 5 labels of order 11, the single further label, then 3 of order 14.
    EXPECT_EQ(quantities, (QStringList{u"^PQ5"_s, u"^PQ1"_s, u"^PQ3"_s}));
    // The dialog the run used must not be left behind as the program's label window.
    EXPECT_EQ(GrowerStickersCreateFrm, nullptr);
    // One dialog prints them all: the layout names are read once.
    EXPECT_EQ(callsOf(u"SP83s_StickersNames;1"_s).size(), 1);
    // The further line's label is read for the day alone, as on a dialog no line has filled:
    // nothing of line 11's product or plot.
    std::vector<std::string> printed;
    for (int job = 0; job < m_printers.jobs.size(); ++job)
        printed.push_back(m_printers.bytes(job).toStdString());
    ASSERT_EQ(printed.size(), 3u);
    {
        // The amount is that of order 14, the line the further label stands before. This job is
        // the fourth, so its bytes are at index 3. The block ends the dialog's life before the
        // user's own window is opened.
        TGrowerStickersCreateFrm fresh(data(), 116);
        fresh.ADate()->setDate(kDay);
        fresh.edtAmount()->setText(u"3"_s);
        ASSERT_TRUE(fresh.SendStickerZpl(116, 0, 255));
    }
    EXPECT_EQ(m_printers.bytes(3).toStdString(), printed[1]);

    // A label window the user has open stays open and stays the program's label window; the
    // run prints the same labels beside it.
    QPointer<TGrowerStickersCreateFrm> mine = TGrowerStickersCreateFrm::CreateForMarketer(data(), nullptr, 0);
    mine->show();
    // Emptied so that the job numbers start at 0 again and can be compared with the first run's.
    m_printers.jobs.clear();
    m_printers.files.clear();
    m_questions.answer(mrYes);
    Q_EMIT frm.Label3()->linkActivated(u"#"_s);
    EXPECT_EQ(m_questions.errors, QStringList());
    // A window closed with deleteLater would still look alive; running the deferred deletes now
    // makes the guarded pointer tell the truth.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(mine.isNull());
    EXPECT_TRUE(mine->isVisible());
    EXPECT_EQ(GrowerStickersCreateFrm, mine.data());
    ASSERT_EQ(m_printers.jobs.size(), 3);
    for (int job = 0; job < 3; ++job)
        EXPECT_EQ(m_printers.bytes(job).toStdString(), printed[size_t(job)]) << job;
}

TEST_F(GrowersSidurTest, ALaterMarketersCommandBringsItsLabelKindsAndColumns)
{
    // Both orders are on the same day, so the one row shown after the second command proves that
    // the marketer was changed.
    addOrders({{11, 116, 1601, 30, 10, 5, u"1"_s}, {12, 112, 1201, 30, 10, 6, u"2"_s}});
    TGrowersSidurFrm& frm = orders(u"N157Click"_s);
    EXPECT_TRUE(frm.UsesQuorvane());
    m_table->run(u"N164Click"_s);
    // The open window is used again, so what the first marketer had set on it must be replaced.
    ASSERT_EQ(GrowersSidurFrm, &frm);
    EXPECT_EQ(frm.cmbMarketer()->keyValue().toInt(), 112);
    EXPECT_FALSE(frm.cmbMarketer()->isEnabled());
    // Marketer 116 is marked Quorvane and 112 is not; the answer must follow the new marketer.
    EXPECT_FALSE(frm.UsesQuorvane());
    EXPECT_FALSE(columnShown(frm, "AmountSupplied"));
    EXPECT_TRUE(columnShown(frm, "PalletsOrdered"));
    ASSERT_EQ(frm.Qry1().RecordCount(), 1);

    frm.PrintBtnClick();
    ASSERT_NE(GrowerStickersCreateFrm, nullptr);
    // The dialog is filled from the current row, order 12: product 1201, plot 2 and 6 labels.
    TGrowerStickersCreateFrm& dialog = *GrowerStickersCreateFrm;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.MarketerCode, 112);
    QComboBox& kinds = *dialog.cmbStickerType();
    EXPECT_TRUE(kinds.isVisibleTo(&dialog));
    EXPECT_TRUE(kinds.isEnabled());
    EXPECT_FALSE(dialog.cmbSelectSticker()->isVisibleTo(&dialog));
    ASSERT_EQ(kinds.count(), 2);
    EXPECT_EQ(kinds.itemText(0), u"7.5*3.5 "_s + LangText(1877));
    EXPECT_EQ(kinds.itemText(1), u"10*5 "_s + LangText(1877));
    EXPECT_EQ(kinds.currentIndex(), 0);
    EXPECT_EQ(dialog.ADate()->date(), kDay);
    EXPECT_EQ(dialog.edtProduct()->text(), u"1201"_s);
    // The name is read from the table because the seed leaves an existing row as it is, and that
    // row may have another name.
    EXPECT_EQ(dialog.lblProduct()->text(),
              scalar(u"SELECT Name FROM ExtMarketerProducts WHERE MarketerCode = 112 AND Code = 1201"_s).toString());
    EXPECT_EQ(dialog.edtField()->text(), u"2"_s);
    EXPECT_EQ(dialog.FieldCode, plot(u"2"_s));
    // No number of labels was typed, so the approved amount is offered.
    EXPECT_EQ(dialog.edtAmount()->text(), u"6"_s);
}

// The demo account as vorn-admin makes it: its marketers' orders of today.
class GrowersSidurDemoTest : public GrowersSidurTest {
protected:
    void seed() override
    {
        // Takes the place of the base seed. SetUp calls it before the lists are reopened, so they
        // hold the demo rows as well.
        for (const QString& demo : {u"VornLocal_AddDemoMarketers;1"_s, u"VornLocal_AddDemoGrowersSidur;1"_s})
            admin(demo, [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
    }
};

TEST_F(GrowersSidurDemoTest, DunvarsApprovedLinesBecomeOneNoteToItsWarehouse)
{
    // The code is looked up because the demo procedures give it; the check after it stops the test
    // if Dunvar has no warehouse.
    const int warehouse = scalar(u"SELECT d.Code FROM ClientsD d JOIN Clients c ON c.UserCode = d.UserCode "
                                 u"AND c.UserSerial = d.ClientCode WHERE d.UserCode = 5 AND c.MarketerCode = 103"_s)
                              .toInt();
    ASSERT_GT(warehouse, 0);
    TGrowersSidurFrm& frm = orders(u"N69Click"_s, QDate::currentDate());
    // In the demo data Dunvar is marked Quorvane, unlike in the base seed, so its note needs a
    // warehouse.
    ASSERT_TRUE(frm.UsesQuorvane());
    const int before = notes();
    m_questions.answer(mrOk);
    frm.Label2Click();
    EXPECT_EQ(m_questions.errors, QStringList());
    ASSERT_EQ(notes(), before + 1);
    EXPECT_EQ(scalar(u"SELECT BranchCode FROM SendH WHERE UserCode = 5 ORDER BY UserSerial DESC LIMIT 1"_s).toInt(),
              warehouse);
    // Today's two approved lines, 480 of 160 to a pallet and 180 of 120.
    EXPECT_EQ(scalar(u"SELECT group_concat(CAST(Amount AS INTEGER) || '/' || CAST(PalletsNo AS INTEGER), ' ') "
                     u"FROM (SELECT d.Amount, d.PalletsNo FROM SendHD d WHERE d.UserCode = 5 AND d.MasterSerial = (SELECT max(UserSerial) FROM SendH "
                     u"WHERE UserCode = 5) ORDER BY d.UserSerial)"_s).toString(),
              u"480/3 180/1"_s);
    // The window must show the warehouse that was stored.
    TSendFrm* send = noteWindow();
    ASSERT_TRUE(send);
    EXPECT_EQ(send->HQry().FieldByName(u"BranchCode"_s).asInteger(), warehouse);
}

#include "growerssidurfrm_test.moc"
