// The packhouse intake screen on the demo week: a day's rows, a new row's defaults, key and
// parameters, the own holding's picks refused before anything is sent, the product picker over
// the products marked for sorting, and the print.
#include "packhousefixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/settings/installation.h"
#include "support/loopbackhttpserver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// Drives the intake screen through its dataset, grid and buttons, then compares both ends of the
// path: the procedure calls recorded in m_calls and the rows the local database holds afterwards.
// Rows added by a test go in before intake() opens the screen, because opening it reads the day.
// From there the tests work on DS1(), whose cursor decides which row an edit, post, delete or pick
// acts on. m_questions answers the dialogs and collects error messages that would otherwise pass
// unnoticed.
class PackHouseEnterFrmTest : public PackhouseTest {
protected:
    TPackHouseEnterFrm& intake() { return screen<TPackHouseEnterFrm>(u"TPackHouseEnterFrm"_s); }

    // Walks the dataset itself, so the cursor ends past the last row. A caller that needs a
    // certain row has to Locate it afterwards.
    static QStringList holdings(TDataSet& rows)
    {
        QStringList numbers;
        for (rows.First(); !rows.Eof(); rows.Next())
            numbers << rows.FieldByName(u"VornNo"_s).asString();
        return numbers;
    }
    // Puts the grid's cursor on a column of the current row.
    static void selectColumn(TPackHouseEnterFrm& frm, const QString& field)
    {
        // The cast is unchecked and relies on the grid being fed by a TDataSetModel. The row comes
        // from the dataset's cursor and the column from the field name, so reordering the columns
        // does not disturb the tests.
        auto* model = static_cast<TDataSetModel*>(frm.dbGrid1()->model());
        frm.dbGrid1()->setCurrentIndex(model->index(frm.DS1()->currentIndex(), model->columnOf(field)));
    }
    static QDate today() { return QDate::currentDate(); }

    ScriptedQuestions m_questions;
};

TEST_F(PackHouseEnterFrmTest, ADayShowsItsIntakeAndTheOwnPicksAndARowBeingTypedIsWrittenBeforeTheDayChanges)
{
    // Written before the screen opens, so the first load already includes it.
    pickOnOwnPlot(today());
    TPackHouseEnterFrm& frm = intake();
    TTvADODataSet& rows = *frm.DS1();
    EXPECT_EQ(frm.Date()->date(), today());
    // The comparison covers order too: the three external holdings come first and the own pick,
    // 1205, last.
    EXPECT_EQ(holdings(rows), QStringList({u"2101"_s, u"2102"_s, u"2103"_s, u"1205"_s}));
    ASSERT_TRUE(rows.Locate(u"VornNo"_s, kOwnHolding));
    EXPECT_EQ(rows.FieldByName(u"FieldNo"_s).asString(), u"3"_s);
    EXPECT_EQ(rows.FieldByName(u"Amount"_s).asInteger(), 30);
    ASSERT_TRUE(rows.Locate(u"VornNo"_s, 2101));
    EXPECT_EQ(rows.FieldByName(u"LuProduct"_s).asString(), u"אבוקדו האס - פרי למיון"_s);
    // An intake from an external holding has no plot of the grower's, and the screen shows that as
    // -1.
    EXPECT_EQ(rows.FieldByName(u"FieldCode"_s).asInteger(), -1);

    // The row is left unposted on purpose. The click on the day button has to write it before the
    // other day's rows replace it.
    rows.Append();
    rows.FieldByName(u"VornNo"_s).setValue(2102);
    rows.FieldByName(u"Amount"_s).setValue(12);
    rows.FieldByName(u"Weight"_s).setValue(48.5);
    frm.findChild<QToolButton*>(u"SpeedButton2"_s)->click();   // the previous day
    EXPECT_EQ(frm.day(), today().addDays(-1));
    EXPECT_EQ(holdings(rows), QStringList({u"2103"_s, u"2102"_s}));
    // One 2102 row comes from the demo and the other is the row just typed. It is counted in the
    // database because the dataset already shows yesterday.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPick WHERE UserCode = 5 AND date(ADate) = date('now', 'localtime') "
                     "AND VornNo = 2102"_s).toInt(), 2);
    frm.findChild<QToolButton*>(u"SpeedButton1"_s)->click();
    // Back on today: the four rows seen at first plus the typed one.
    EXPECT_EQ(rows.RecordCount(), 5);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(PackHouseEnterFrmTest, ANewRowTakesItsKeyFromTheGeneratorAndItsWritesSendSixteenParameters)
{
    // A key taken meanwhile, as by another computer: the list cannot know of it.
    sql(u"INSERT INTO TableKeys (UserCode, TableName, LastKey) VALUES (5, 'DiaryPick', 90)"_s);
    TPackHouseEnterFrm& frm = intake();
    TTvADODataSet& rows = *frm.DS1();
    rows.Append();
    EXPECT_EQ(rows.FieldByName(u"UserCode"_s).asInteger(), kUser);
    EXPECT_EQ(rows.FieldByName(u"ADate"_s).asDateTime(), today().startOfDay());
    EXPECT_EQ(rows.FieldByName(u"FieldCode"_s).asInteger(), -1);
    // Line numbers start at 0 rather than null, while the missing plot starts at -1.
    EXPECT_EQ(rows.FieldByName(u"FromLineNo"_s).asInteger(), 0);
    EXPECT_EQ(rows.FieldByName(u"UntilLineNo"_s).asInteger(), 0);
    const std::pair<const char*, QVariant> typed[] = {
        {"VornNo", 2103}, {"FieldNo", u"5א"_s}, {"ProductCode", 6}, {"Amount", 40}, {"Weight", 162.5},
        {"Quality", u"א"_s}, {"Checking", u"רונית"_s}, {"Remarks", u"יצוא"_s}};
    // UserSerial is not among the typed fields; the program has to supply it.
    for (const auto& [field, value] : typed)
        rows.FieldByName(QString::fromLatin1(field)).setValue(value);
    rows.Post();
    // The key is asked for under the table's name. The generator stands at 90, so the row gets 91,
    // a number that could not come from counting the rows on the screen.
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s).toString(), u"DiaryPick"_s);
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 91);
    // Names are compared in this order, and the same list serves for the insert and the update
    // below, so a parameter added to one of them has to be added to both.
    const QStringList sixteen{u"@PUser"_s,      u"@PSerial"_s, u"@PADate"_s,   u"@PFromLineNo"_s, u"@PUntilLineNo"_s,
                              u"@PFieldCode"_s, u"@PAmount"_s, u"@PWeight"_s,  u"@PRemarks"_s,    u"@PVornNo"_s,
                              u"@PProduct"_s,   u"@PColor"_s,  u"@PQuality"_s, u"@PChecking"_s,   u"@PFieldNo"_s,
                              u"@PProductCode"_s};
    const DbCallRecord insert = lastCall(u"SP58iA_DiaryPick;1"_s);
    EXPECT_EQ(paramNames(insert), sixteen);
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s).toInt(), 91);
    EXPECT_EQ(paramValue(insert, u"@PFieldCode"_s).toInt(), -1);
    // The plot went out as -1 but is stored as null, which coalesce turns into 'none'. The amount
    // typed as 40 reads 40.0 because the column holds a real number.
    EXPECT_EQ(scalar(u"SELECT coalesce(FieldCode, 'none') || ' ' || VornNo || ' ' || FieldNo || ' ' || ProductCode || ' ' "
                     "|| Amount || ' ' || Weight || ' ' || Checking FROM DiaryPick WHERE UserCode = 5 AND UserSerial = 91"_s)
                  .toString(),
              u"none 2103 5א 6 40.0 162.5 רונית"_s);

    // The cursor is still on the posted row, so the edit and the delete below both act on key 91.
    rows.Edit();
    rows.FieldByName(u"Weight"_s).setValue(160);
    rows.Post();
    EXPECT_EQ(paramNames(lastCall(u"SP58uA_DiaryPick;1"_s)), sixteen);
    EXPECT_EQ(scalar(u"SELECT Weight FROM DiaryPick WHERE UserCode = 5 AND UserSerial = 91"_s).toDouble(), 160);

    rows.Delete();
    EXPECT_EQ(paramNames(lastCall(u"SP58d_DiaryPick;1"_s)), QStringList({u"@PUser"_s, u"@PSerial"_s}));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPick WHERE UserCode = 5 AND UserSerial = 91"_s).toInt(), 0);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(PackHouseEnterFrmTest, TheOwnHoldingsRecordIsRefusedAtEditPostAndDeleteWithNoCall)
{
    // The key of the own pick; the edit and delete cases find their row by it.
    const int own = pickOnOwnPlot(today());
    TPackHouseEnterFrm& frm = intake();
    TTvADODataSet& rows = *frm.DS1();
    struct Case {
        const char* name;
        std::function<void()> action;
        int text;
        TDataSetState state;   // after the refusal
    };
    // The actions return void because ASSERT_TRUE leaves its function with a plain return. If
    // Locate fails, the action ends without an error and the comparison with the expected text
    // fails.
    const Case cases[] = {
        {"edit", [&] { ASSERT_TRUE(rows.Locate(u"UserSerial"_s, own)); rows.Edit(); }, 6455, dsBrowse},
        {"post of a row typed with the own number", [&] {
             // Here the refusal depends on what was typed, so it comes at Post. The row stays in
             // insert state with its values, and the user can correct the number.
             rows.Append();
             rows.FieldByName(u"VornNo"_s).setValue(kOwnHolding);
             rows.FieldByName(u"Amount"_s).setValue(5);
             rows.FieldByName(u"Weight"_s).setValue(50);
             rows.Post();
         }, 6456, dsInsert},
        {"delete", [&] { ASSERT_TRUE(rows.Locate(u"UserSerial"_s, own)); rows.Delete(); }, 6457, dsBrowse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the action, so any procedure called on the way to the refusal counts as a
        // failure.
        m_calls.clear();
        EXPECT_EQ(error(c.action), LangText(c.text));
        EXPECT_EQ(rows.State(), c.state);
        // The streamed message is evaluated only when the check fails, so first() is not reached
        // on an empty list.
        EXPECT_TRUE(m_calls.isEmpty()) << qPrintable(m_calls.first().procedure);
        // Drops the row the post case leaves in insert state, so that the next case starts from
        // browsing.
        rows.Cancel();
    }
    EXPECT_TRUE(rows.Locate(u"UserSerial"_s, own));
    EXPECT_EQ(scalar(u"SELECT Amount FROM DiaryPick WHERE UserCode = 5 AND UserSerial = %1"_s.arg(own)).toInt(), 30);
}

TEST_F(PackHouseEnterFrmTest, TheProductPickerOffersTheProductsForSortingUnlessAllAreShown)
{
    // Takes one product for sorting out of use. It has to be missing from the picker even though
    // its name marks it as fruit for sorting.
    sql(u"UPDATE MarketersProducts SET Active = 0 WHERE UserCode = 5 AND Name = 'מנגו קית - פרי למיון'"_s);
    TPackHouseEnterFrm& frm = intake();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"VornNo"_s, 2102));
    struct Seen {
        QString caption;
        bool showAll = false;
        QStringList names;
    };
    // One snapshot is added for every call of shown. They are copies because the list's content
    // changes while the dialog is open and after it.
    QList<Seen> seen;
    const auto shown = [&](TList1Frm& list) {
        // isHidden tells whether the tick box itself was hidden, whatever the state of the window
        // around it.
        Seen s{list.windowTitle(), !list.ShowAll()->isHidden(), {}};
        TDataSet& products = *list.DS1();
        for (products.First(); !products.Eof(); products.Next())
            s.names << products.FieldByName(u"Name"_s).asString();
        seen << s;
    };
    // Leaves the list's cursor on the wanted product, so it has to run after shown, which moves
    // the cursor to the end. A missing name cancels the dialog, and the checks after it then fail.
    const auto choose = [](TList1Frm& list, const QString& name) {
        return list.DS1()->Locate(u"Name"_s, name) ? int(mrOk) : int(mrCancel);
    };
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto& list = static_cast<TList1Frm&>(dialog);
        shown(list);
        return choose(list, u"ענבים ללא חרצנים - פרי למיון"_s);
    };
    // The button's handler takes no argument, so the grid's current column has to be set first.
    selectColumn(frm, u"LuProduct"_s);
    frm.dbGrid1EditButtonClick();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].caption, u"רשימת מוצרים למשווק"_s);
    EXPECT_TRUE(seen[0].showAll);
    EXPECT_EQ(seen[0].names, QStringList({u"אבוקדו האס - פרי למיון"_s, u"ענבים ללא חרצנים - פרי למיון"_s}));
    // The choice puts the row in edit state and fills in the name, but nothing is written until
    // Post.
    EXPECT_EQ(rows.State(), dsEdit);
    EXPECT_EQ(rows.FieldByName(u"LuProduct"_s).asString(), u"ענבים ללא חרצנים - פרי למיון"_s);
    rows.Post();
    // The list window outlives the pick, so the tick box has to be hidden again for the next use
    // of the list.
    EXPECT_TRUE(List1Frm->ShowAll()->isHidden());

    // Ticked while a word is typed: every product in use that has the word.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto& list = static_cast<TList1Frm&>(dialog);
        list.Edit1()->setText(u"האס"_s);
        shown(list);
        list.ShowAll()->click();
        shown(list);
        return choose(list, u"אבוקדו האס - ארגז 10 ק\"ג"_s);
    };
    // The cursor is still on the product column of the same row, so no column is selected again.
    frm.dbGrid1EditButtonClick();
    // One snapshot from the first pick and two from this one, before and after the tick. The typed
    // word goes on filtering after the tick: the grapes stay out and the 10 kg box comes in.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[1].names, QStringList({u"אבוקדו האס - פרי למיון"_s}));
    EXPECT_EQ(seen[2].names, QStringList({u"אבוקדו האס - ארגז 10 ק\"ג"_s, u"אבוקדו האס - פרי למיון"_s}));
    rows.Post();
    // Joins through the stored ProductCode, which proves that the product's key was saved and not
    // just its name shown.
    EXPECT_EQ(scalar(u"SELECT m.Name FROM DiaryPick d JOIN MarketersProducts m ON m.UserCode = d.UserCode "
                     "AND m.UserSerial = d.ProductCode WHERE d.UserCode = 5 AND d.UserSerial = %1"_s
                         .arg(rows.FieldByName(u"UserSerial"_s).asInteger()))
                  .toString(),
              u"אבוקדו האס - ארגז 10 ק\"ג"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(PackHouseEnterFrmTest, PrintAsksTheDatesAndHoldingsOfTheExternalIntakeReport)
{
    LoopbackHttpServer server;
    RecordingOpener opener;
    // The server's address is set first and the base addresses are then built from it; the other
    // way round, the print would not reach this server.
    Installation::setValue(QString::fromLatin1(Installation::kLocalWebServer), server.url(u""_s));
    data().SetWebBaseAddresses();
    // Accepts whatever the print asks with the values it offers.
    m_questions.dialogHandler = [](QDialog&) { return int(mrOk); };
    TPackHouseEnterFrm& frm = intake();
    ASSERT_TRUE(frm.PrintBtn()->isVisible());
    QTest::mouseClick(frm.PrintBtn(), Qt::LeftButton);
    // A failure here prints the collected errors, since an error before sending leaves no request
    // to look at.
    ASSERT_EQ(server.requests.size(), 1) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_TRUE(server.requests[0].body.contains("<Vorns>")) << server.requests[0].body.toStdString();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].path().endsWith(u"PackHouseEnterForExternalGrowers.asp"_s))
        << opener.opened[0].toString().toStdString();
}
