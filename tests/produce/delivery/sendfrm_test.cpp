// The delivery-note window on the demo account's week of notes: a note's header written with
// its key and number, the checks before it is written, the closed-note guard, a delete that
// keeps the note whole when it is refused, the windows by pick date and by search, the totals,
// two windows side by side and the note menu's rules.
#include "sendfixture.h"
#include "support/listpick.h"

#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
// Drives the delivery-note window through key presses, mouse clicks and its datasets HQry (the
// note's header) and DQry (its lines), then checks the tables and the stored-procedure calls. Many
// tests run a table of cases, opening a window for each and deleting it afterwards; where a case
// leaves its changes in the database, the order of the table matters. Pickers and questions are
// modal, so their answers are set in m_questions before the key or click that brings them up. The
// demo data holds 13 notes, so the first one added gets serial 14.
const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

// The procedures' date parameters are compared as date and time, so the expected day has to be its
// midnight.
QDateTime dayAt(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

// The names of the menu items shown, in the menu's order.
QStringList shownItems(QMenu& menu)
{
    QStringList names;
    // Separators count as items too and have names, so the lists compared with this one also check
    // where the dividing lines fall.
    for (QAction* item : menu.actions())
        if (item->isVisible())
            names << item->objectName();
    return names;
}
} // namespace

// Adds picker answers and row counts to the shared fixture. The counts come from the tables, so
// they tell what was stored and not what a window happens to list.
class SendFrmTest : public SendTest {
protected:
    // Picks a row of the shared list the next picker shows.
    void pickNext(const QString& keyField, int key)
    {
        // Both arguments are captured by value because the handler runs later, when the picker
        // opens. It stays in place for further dialogs until another one is set. A key that is not
        // in the list answers Cancel, so a wrong key shows up as a field left unchanged.
        m_questions.dialogHandler = [this, keyField, key](QDialog&) {
            m_pickerTitle = List1Frm->windowTitle();
            return List1Frm->DS1()->Locate(keyField, key) ? int(mrOk) : int(mrCancel);
        };
    }
    // The name has to be that of a QLineEdit in the window, since the result is dereferenced at
    // once.
    QLineEdit& control(TSendFrm& frm, const char* name) { return *frm.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    int notes() { return scalar(u"SELECT count(*) FROM SendH WHERE UserCode = 5"_s).toInt(); }
    int lines(int note) { return scalar(u"SELECT count(*) FROM SendHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(note)).toInt(); }

    // Filled when a picker set up by pickNext opens, and empty until then.
    QString m_pickerTitle;
};

// Follows one note from the F2 key to a second post. The first post must insert it and take over
// the key and number the database gives; the second has to find that key in the row and update, or
// the note would be stored twice.
TEST_F(SendFrmTest, ANewNoteTakesItsKeyAndNumberAndItsSecondPostIsAnUpdate)
{
    EXPECT_EQ(m_table->unavailableReason(u"SendActExecute"_s), QString());   // the menu's command opens it
    TSendFrm& frm = open(1);
    ASSERT_EQ(frm.HQry().RecordCount(), 2);   // today's two marketing notes
    QTest::keyClick(frm.HPanel(), Qt::Key_F2);
    ASSERT_EQ(frm.HQry().State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), frm.EdtClient());
    EXPECT_EQ(frm.DQry().RecordCount(), 0);   // a new note shows no lines of another

    // Set before the Return key below, which opens the picker and does not come back until it is
    // answered.
    pickNext(u"UserSerial"_s, 3);
    QTest::keyClick(frm.EdtClient(), Qt::Key_Return);
    EXPECT_EQ(m_pickerTitle, LangText(1728));
    EXPECT_EQ(frm.HQry().FieldByName(u"ClientCode"_s).asInteger(), 3);
    EXPECT_EQ(frm.EdtClient()->text(), u"מרכול הכפר"_s);
    typeText(&control(frm, "Remarks2"), u"ארגזים בקירור"_s);
    // This is 30 December 1899, the day a zero date value stands for. It must reach the procedure
    // as null, not as a real date in the nineteenth century.
    frm.HQry().FieldByName(u"PickDate"_s).setValue(kZeroDate);
    frm.HQry().Post();

    const DbCallRecord insert = lastCall(u"SP502iB_SendH;1"_s);
    // Compares the names with their order, so a parameter added, dropped or moved is noticed.
    EXPECT_EQ(paramNames(insert),
              (QStringList{u"@PUser"_s, u"@PSerial"_s, u"@PClientCode"_s, u"@PADate"_s, u"@PCarierCode"_s,
                           u"@PTruckNo"_s, u"@PDriverName"_s, u"@PRemarks"_s, u"@PClosed"_s, u"@PAYear"_s,
                           u"@PExtNo"_s, u"@PBoxes"_s, u"@PCardType"_s, u"@PBranchCode"_s, u"@PMarketerCode"_s,
                           u"@PPickDate"_s, u"@PTruckLeavingTime"_s, u"@PNewSendNo"_s, u"@PCancelled"_s,
                           u"@PNotForDebit"_s, u"@PImport"_s, u"@PServiceBill"_s, u"@PToBranchCode"_s,
                           u"@PClosureNum"_s, u"@PContainerNum"_s}));
    EXPECT_EQ(paramValue(insert, u"@PADate"_s).toDateTime(), dayAt(today()));
    EXPECT_TRUE(paramValue(insert, u"@PPickDate"_s).isNull());
    EXPECT_EQ(paramValue(insert, u"@PMarketerCode"_s).toInt(), 0);
    EXPECT_EQ(paramValue(insert, u"@PImport"_s).toInt(), 0);
    EXPECT_EQ(paramValue(insert, u"@PAYear"_s).toInt(), today().year());
    EXPECT_EQ(paramValue(insert, u"@PCardType"_s).toInt(), 1);
    // Both outputs are the row's: the demo's 13 notes came first.
    EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).asInteger(), 14);
    // The demo notes' numbers are their serials plus 100, so the last is 113 and this one 114.
    EXPECT_EQ(frm.HQry().FieldByName(u"SendNo"_s).asInteger(), demoNote(13) + 1);
    EXPECT_EQ(control(frm, "DocumentNo").text(), QString::number(demoNote(13) + 1));
    // The last part is the result of the IS NULL test, so the closing 1 says that no pick date was
    // stored.
    EXPECT_EQ(scalar(u"SELECT Remarks || '/' || ClientCode || '/' || (PickDate IS NULL) FROM SendH "
                     "WHERE UserCode = 5 AND UserSerial = 14"_s).toString(),
              u"ארגזים בקירור/3/1"_s);

    // The insert above is still in the log and would spoil the check that the second post makes
    // none.
    m_calls.clear();
    typeText(&control(frm, "DriverName"), u"דני"_s);
    // Typing in the control is enough to put the row into edit; the test does not call Edit
    // itself.
    ASSERT_EQ(frm.HQry().State(), dsEdit);
    frm.HQry().Post();
    EXPECT_TRUE(callsOf(u"SP502iB_SendH;1"_s).isEmpty());
    const DbCallRecord update = lastCall(u"SP502uC_SendH;1"_s);
    // Unlike the insert, the update sends no marketer, import mark or new number, but it does send
    // the transmitted and printed marks.
    EXPECT_EQ(paramNames(update),
              (QStringList{u"@PUser"_s, u"@PSerial"_s, u"@PClientCode"_s, u"@PADate"_s, u"@PCarierCode"_s,
                           u"@PTruckNo"_s, u"@PDriverName"_s, u"@PRemarks"_s, u"@PClosed"_s, u"@PAYear"_s,
                           u"@PExtNo"_s, u"@PBoxes"_s, u"@PCardType"_s, u"@PBranchCode"_s, u"@PTransmited"_s,
                           u"@PPickDate"_s, u"@PTruckLeavingTime"_s, u"@PPrintOriginal"_s, u"@PCancelled"_s,
                           u"@PNotForDebit"_s, u"@PServiceBill"_s, u"@PToBranchCode"_s, u"@PClosureNum"_s,
                           u"@PContainerNum"_s}));
    EXPECT_EQ(paramValue(update, u"@PSerial"_s).toInt(), 14);
    EXPECT_EQ(scalar(u"SELECT DriverName FROM SendH WHERE UserCode = 5 AND UserSerial = 14"_s).toString(), u"דני"_s);
    // 13 demo notes and the new one: the second post added no row.
    EXPECT_EQ(notes(), 14);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// The refusals must come before the database is reached, so besides the messages the test checks
// that neither insert procedure was called and that the count is still 13.
TEST_F(SendFrmTest, ANoteWithoutAClientOrALineBeforeItsNoteIsRefusedAndNothingIsWritten)
{
    TSendFrm& frm = open(1);
    struct Case { const char* name; QVariant client; QString refusal; };
    // Zero and null are caught by different checks. A 0 counts as a value, passes the
    // required-field check and gets message 2062, while null gives the message of the required
    // field.
    const Case cases[] = {
        {"client 0", 0, LangText(2062)},
        {"no client", QVariant(), u"לקוח"_s},   // the required field, by its caption
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm.HQry().Append();
        frm.HQry().FieldByName(u"ClientCode"_s).setValue(c.client);
        const QString refusal = postError(frm.HQry());
        EXPECT_TRUE(!refusal.isEmpty() && refusal.contains(c.refusal)) << qPrintable(refusal);
        // A refused post leaves the row in insert with its values, so the user can correct it.
        // Cancel then drops it before the next case appends another.
        EXPECT_EQ(frm.HQry().State(), dsInsert);
        frm.HQry().Cancel();
    }
    // Nor a line before its note has been written.
    frm.HQry().Append();
    frm.HQry().FieldByName(u"ClientCode"_s).setValue(2);
    // The header is appended but not posted, so it has no serial yet that the line could refer to.
    frm.DQry().Append();
    frm.DQry().FieldByName(u"Amount"_s).setValue(5);
    EXPECT_EQ(postError(frm.DQry()), LangText(1504));
    EXPECT_TRUE(callsOf(u"SP503i_SendHD;1"_s).isEmpty());
    EXPECT_TRUE(callsOf(u"SP502iB_SendH;1"_s).isEmpty());
    EXPECT_EQ(notes(), 13);
}

// The meaning of the two branch fields depends on the type. In a transfer (11) BranchCode is the
// sending warehouse and ToBranchCode the receiving one; for types 3 and 10 BranchCode is the
// receiving one. This is why BranchCode 0 gives 4040 in the first case and 4039 in a transfer.
TEST_F(SendFrmTest, MarketersWithTheStockSystemNeedTheirWarehouses)
{
    // A refusal of 0 means that the post has to go through.
    struct Case { const char* name; int cardType; int marketer; int branch; int toBranch; int refusal; };
    const Case cases[] = {
        {"to the marketer, no receiving warehouse", 3, 104, 0, 0, 4040},
        {"to the marketer, warehouse 1", 3, 104, 1, 0, 0},
        {"pallets to stock, no warehouse", 10, 104, 0, 0, 4040},
        {"transfer, no sending warehouse", 11, 104, 0, 2, 4039},
        {"transfer, no receiving warehouse", 11, 104, 1, 0, 4040},
        {"transfer, both", 11, 104, 1, 2, 0},
        {"marketing note, no marketer", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSendFrm& frm = open(c.cardType, c.marketer);
        EXPECT_EQ(frm.UsesQuorvane, c.marketer == 104);
        frm.HQry().Append();
        // The client is filled in by hand just for the marketing note, as a missing client would
        // be refused before the warehouses matter.
        if (c.cardType == 1)
            frm.HQry().FieldByName(u"ClientCode"_s).setValue(2);
        else   // the marketer's own client comes by itself
            EXPECT_EQ(frm.HQry().FieldByName(u"ClientCode"_s).asInteger(), 1);
        frm.HQry().FieldByName(u"BranchCode"_s).setValue(c.branch);
        frm.HQry().FieldByName(u"ToBranchCode"_s).setValue(c.toBranch);
        // Counted after Append, which adds the row in the window alone. A successful post raises
        // it by one, a refused one leaves it.
        const int before = notes();
        EXPECT_EQ(postError(frm.HQry()), c.refusal ? LangText(c.refusal) : QString());
        EXPECT_EQ(notes(), before + (c.refusal ? 0 : 1));
        delete &frm;
    }
}

// The change is typed into the grid as a user would do it, so the test covers the cell editor, the
// line's post and the closed-note check together.
TEST_F(SendFrmTest, AClosedNoteTakesOnlyPriceChangesAndOnlyOnAMarketingNote)
{
    struct Case { const char* name; int cardType; int note; const char* column; bool changes; };
    const Case cases[] = {
        {"quantity of a marketing note", 1, 4, "Amount", false},
        {"net price of a marketing note", 1, 4, "Price", true},
        {"discount of a marketing note", 1, 4, "DiscountPercent", true},
        {"price of a note to the packhouse", 4, 11, "Price", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before the window opens, so the window reads the note as closed. The first three
        // cases use the same note, and their starting values are read afresh in each.
        sql(u"UPDATE SendH SET Closed = 1 WHERE UserCode = 5 AND UserSerial = %1"_s.arg(c.note));
        TSendFrm& frm = open(c.cardType);
        ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, c.note));
        EXPECT_TRUE(frm.CBClosed()->isChecked());
        m_questions.errors.clear();
        const QString column = QString::fromLatin1(c.column);
        // Takes the note's first line, the one the grid stands on after the note is found.
        const double before = scalar(u"SELECT %1 FROM SendHD WHERE UserCode = 5 AND MasterSerial = %2 "
                                     "ORDER BY LineNumber LIMIT 1"_s.arg(column).arg(c.note)).toDouble();
        selectColumn(frm, column);
        QTest::keyClicks(&grid(frm), u"7"_s);
        // The typed 7 opens an editor in the cell and the focus moves there, so Return goes to the
        // focused widget and not to the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(&grid(frm), Qt::Key_Escape);   // back to the header, writing the line
        const double after = scalar(u"SELECT %1 FROM SendHD WHERE UserCode = 5 AND MasterSerial = %2 "
                                    "ORDER BY LineNumber LIMIT 1"_s.arg(column).arg(c.note)).toDouble();
        EXPECT_EQ(after, c.changes ? 7.0 : before);
        EXPECT_EQ(m_questions.errors, c.changes ? QList<QString>() : QList<QString>{LangText(1725)});
        // A refused change must not leave the line half edited, or the next move in the grid would
        // try to write it again.
        EXPECT_EQ(frm.DQry().State(), dsBrowse);
        // The header of a closed note stays as it is too.
        if (!c.changes) {
            QTest::keyClicks(&control(frm, "TruckNo"), u"9"_s);
            EXPECT_EQ(frm.HQry().State(), dsBrowse);
        }
        delete &frm;
    }
}

// Deleting a note removes its lines first and its header last, and a refusal can come at either
// end. In both cases the note must be whole afterwards, in the tables and in the window.
TEST_F(SendFrmTest, ARefusedDeleteKeepsTheNoteWithItsLines)
{
    struct Case { const char* name; QString change; int lineDeletes; QString refusal; };
    // The states add up: the second case still has the invoice from the first, and the closed
    // check wins with no line delete sent. The third case clears both marks and comes last because
    // it really deletes the note.
    const Case cases[] = {
        {"an invoice charged it", u"LastInvoiceSerial = 7"_s, 3, u"לא ניתן למחוק את תעודה 104, היא חויבה בחשבונית"_s},
        {"closed", u"Closed = 1"_s, 0, LangText(1725)},
        {"open", u"Closed = 0, LastInvoiceSerial = 0"_s, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"UPDATE SendH SET %1 WHERE UserCode = 5 AND UserSerial = 4"_s.arg(c.change));
        TSendFrm& frm = open(1);
        ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 4));
        ASSERT_EQ(frm.DQry().RecordCount(), 3);
        m_calls.clear();
        m_questions.errors.clear();
        // Yes to the question that comes before a delete.
        m_questions.answer(mrYes);
        frm.HPanel()->setFocus();
        QTest::keyClick(frm.HPanel(), Qt::Key_Delete, Qt::ControlModifier);

        // For the invoiced note the three lines are deleted before the header is refused, so the
        // three lines counted next show that those deletes were undone.
        EXPECT_EQ(callsOf(u"SP503D_SendHD;1"_s).size(), c.lineDeletes);
        const bool kept = !c.refusal.isEmpty();
        EXPECT_EQ(m_questions.errors, kept ? QList<QString>{c.refusal} : QList<QString>());
        EXPECT_EQ(lines(4), kept ? 3 : 0);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM SendH WHERE UserCode = 5 AND UserSerial = 4"_s).toInt(), kept ? 1 : 0);
        if (kept) {
            EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).asInteger(), 4);
            EXPECT_EQ(frm.DQry().RecordCount(), 3);
        }
        delete &frm;
    }
}

// A window opened by pick date belongs to that date: it lists by it, gives it to its new notes and
// goes back to it on a refresh. The day panel is hidden because it has no use there.
TEST_F(SendFrmTest, AWindowByPickDateListsThatDayAndItsNewNotesTakeIt)
{
    const QDate yesterday = today().addDays(-1);
    TSendFrm& frm = open(4, 0, yesterday, true);
    EXPECT_FALSE(frm.Panel1()->isVisible());
    EXPECT_TRUE(frm.findChild<QWidget*>(u"PickDate"_s)->isVisible());
    // The date is the last parameter of this call, so it is read by position.
    EXPECT_EQ(lastCall(u"SP502sPickDate_SendH;1"_s).params.last().value.toDateTime(), dayAt(yesterday));
    ASSERT_EQ(frm.HQry().RecordCount(), 1);
    EXPECT_EQ(frm.HQry().FieldByName(u"SendNo"_s).asInteger(), demoNote(10));

    QTest::keyClick(frm.HPanel(), Qt::Key_F2);
    // Both dates come from the window's pick date, so a note entered today for yesterday's picking
    // is dated yesterday.
    EXPECT_EQ(frm.HQry().FieldByName(u"ADate"_s).asDateTime(), dayAt(yesterday));
    EXPECT_EQ(frm.HQry().FieldByName(u"PickDate"_s).asDateTime(), dayAt(yesterday));
    frm.HQry().FieldByName(u"ClientCode"_s).setValue(1);
    frm.HQry().Post();
    EXPECT_EQ(scalar(u"SELECT date(ADate) || ' ' || date(PickDate) || ' ' || CardType FROM SendH "
                     "WHERE UserCode = 5 AND UserSerial = 14"_s).toString(),
              yesterday.toString(u"yyyy-MM-dd"_s) + u' ' + yesterday.toString(u"yyyy-MM-dd"_s) + u" 4"_s);
    // A refresh lists the pick date again, not a day.
    frm.findChild<QToolButton*>(u"btnRetry"_s)->click();
    // The demo note of that day and the one just posted.
    EXPECT_EQ(frm.HQry().RecordCount(), 2);
    EXPECT_FALSE(frm.Panel1()->isVisible());
}

// One button starts a search and ends it. The test checks what is sent to the database, what is
// found, and that leaving the search in either way brings the day's list back.
TEST_F(SendFrmTest, ASearchSendsItsCriteriaAndTheRefreshLeavesIt)
{
    TSendFrm& frm = open(1);
    struct Case { const char* name; QDate from; QDate to; QString clients; QString docNo; bool byDates; QList<int> found; };
    // The last two cases switch the date range off and give dates that do not fit the note: 104 is
    // one of today's notes but the range is yesterday. It must be found by its number all the
    // same.
    const Case cases[] = {
        {"a week of two clients", today().addDays(-6), today().addDays(-3), u"1,2"_s, {}, true, {101, 102}},
        {"a note's number, any date", today().addDays(-1), today().addDays(-1), {}, u"104"_s, false, {104}},
        {"its reference number", today(), today(), {}, u"1180"_s, false, {101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills in the range dialog in the user's place. Capturing the case by reference works
        // because the dialog opens during the click below, within the same pass of the loop.
        m_questions.dialogHandler = [&](QDialog&) {
            RangeFrm->FromDate()->setDate(c.from);
            RangeFrm->ToDate()->setDate(c.to);
            RangeFrm->ClientsCodes = c.clients;
            RangeFrm->edtDocNo()->setText(c.docNo);
            RangeFrm->ChbDateRange()->setChecked(c.byDates);
            return int(mrOk);
        };
        QTest::mouseClick(frm.BtnSearch(), Qt::LeftButton);
        ASSERT_TRUE(frm.searchMode());
        const DbCallRecord search = lastCall(u"SP502sRange_SendH;1"_s);
        EXPECT_EQ(paramNames(search), (QStringList{u"@PUser"_s, u"@PFromDate"_s, u"@PToDate"_s, u"@PClients"_s,
                                                   u"@PCardType"_s, u"@PDocNo"_s, u"@PDateRange"_s, u"@PMarketer"_s}));
        // The dates are sent even when the range is switched off; @PDateRange tells the procedure
        // whether to use them.
        EXPECT_EQ(paramValue(search, u"@PFromDate"_s).toDateTime(), dayAt(c.from));
        EXPECT_EQ(paramValue(search, u"@PClients"_s).toString(), c.clients);
        EXPECT_EQ(paramValue(search, u"@PDocNo"_s).toString(), c.docNo);
        EXPECT_EQ(paramValue(search, u"@PDateRange"_s).toBool(), c.byDates);
        EXPECT_EQ(paramValue(search, u"@PMarketer"_s).toInt(), 0);
        QList<int> found;
        // Walks the whole list, so notes found beyond the expected ones make the comparison fail
        // too.
        for (frm.HQry().First(); !frm.HQry().Eof(); frm.HQry().Next())
            found << frm.HQry().FieldByName(u"SendNo"_s).asInteger();
        EXPECT_EQ(found, c.found);
        EXPECT_FALSE(frm.Panel1()->isVisible());
        // No new note while searching.
        m_questions.asked.clear();
        QTest::keyClick(frm.HPanel(), Qt::Key_F2);
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(754));
        QTest::mouseClick(frm.BtnSearch(), Qt::LeftButton);   // back to the day
        EXPECT_FALSE(frm.searchMode());
        EXPECT_TRUE(frm.Panel1()->isVisible());
        EXPECT_EQ(frm.HQry().RecordCount(), 2);
    }
    // The refresh leaves a search too.
    m_questions.dialogHandler = [](QDialog&) { return int(mrOk); };
    QTest::mouseClick(frm.BtnSearch(), Qt::LeftButton);
    ASSERT_TRUE(frm.searchMode());
    frm.findChild<QToolButton*>(u"btnRetry"_s)->click();
    EXPECT_FALSE(frm.searchMode());
    EXPECT_TRUE(frm.Panel1()->isVisible());
    // The second parameter is the day: the refresh asks for today's notes and not for the range
    // again.
    EXPECT_EQ(lastCall(u"SP502sA_SendH;1"_s).params[1].value.toDateTime(), dayAt(today()));
    // A search given up leaves the window as it was.
    m_questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    QTest::mouseClick(frm.BtnSearch(), Qt::LeftButton);
    EXPECT_FALSE(frm.searchMode());
    EXPECT_TRUE(frm.Panel1()->isVisible());
}

// The quantity total adds rounded values, so 2.5 and 2.5 give 2 + 2 = 4 and not 5. The money total
// is weight times price: 1000 x 1.26542 = 1,265.42 and 234.57 x 3 = 703.71, together 1,969.13.
TEST_F(SendFrmTest, TotalsRoundEachQuantityHalfToEvenAndShowThousands)
{
    TSendFrm& frm = open(1);
    frm.HQry().Append();
    frm.HQry().FieldByName(u"ClientCode"_s).setValue(2);
    // The note has to be written before its lines, which need its serial.
    frm.HQry().Post();
    EXPECT_EQ(text(frm, "TotalAmount"), u"0"_s);
    struct Line { double amount; double weight; double price; };
    for (const Line& l : {Line{2.5, 1000, 1.26542}, Line{2.5, 234.57, 3}}) {
        frm.DQry().Append();
        frm.DQry().FieldByName(u"MarketerProductCode"_s).setValue(1);
        frm.DQry().FieldByName(u"Amount"_s).setValue(l.amount);
        frm.DQry().FieldByName(u"Weight"_s).setValue(l.weight);
        frm.DQry().FieldByName(u"Price"_s).setValue(l.price);
        frm.DQry().Post();
    }
    EXPECT_EQ(lines(14), 2);
    EXPECT_EQ(text(frm, "TotalAmount"), u"4"_s);
    EXPECT_EQ(text(frm, "TotalWeight"), u"1,234.57"_s);
    EXPECT_EQ(text(frm, "TotalSum"), u"1,969.13"_s);
    // The database keeps each line's total.
    EXPECT_EQ(scalar(u"SELECT round(sum(Total), 2) FROM SendHD WHERE UserCode = 5 AND MasterSerial = 14"_s).toDouble(),
              1969.13);

    m_questions.answer(mrYes);
    // Moves to the second line, so the delete takes away 234.57 of weight and 703.71 of money and
    // leaves the figures of the first line.
    frm.DQry().Last();
    selectColumn(frm, u"Amount"_s);
    QTest::keyClick(&grid(frm), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lines(14), 1);
    EXPECT_EQ(text(frm, "TotalAmount"), u"2"_s);
    EXPECT_EQ(text(frm, "TotalWeight"), u"1,000.00"_s);
    EXPECT_EQ(text(frm, "TotalSum"), u"1,265.42"_s);
}

// Both windows are of type 1 and read the same settings and tables, so anything kept per type or
// in a global would show up in the wrong window.
TEST_F(SendFrmTest, TwoWindowsOfOneTypeKeepTheirOwnDayCopiesAndMarketer)
{
    TSendFrm& first = open(1);
    // Written between the two openings. The first window already has its 1 and must keep it, while
    // the second reads the 3 as it opens.
    RegWriteString(RegRoot::CurrentUser, userKey(kUser), u"Send1Copies"_s, u"3"_s);
    TSendFrm& second = open(1, 104, today().addDays(-6));
    EXPECT_EQ(first.Copies, 1);
    EXPECT_EQ(second.Copies, 3);
    EXPECT_EQ(first.MarketerCode, 0);
    EXPECT_EQ(second.MarketerCode, 104);
    EXPECT_EQ(first.ADate()->date(), today());
    EXPECT_EQ(second.ADate()->date(), today().addDays(-6));
    EXPECT_EQ(first.HQry().RecordCount(), 2);
    EXPECT_EQ(second.HQry().RecordCount(), 1);

    // This button moves the window one day on, from six days ago to five, and the other window
    // must stay on today.
    QTest::mouseClick(second.findChild<QToolButton*>(u"SpeedButton2"_s), Qt::LeftButton);
    EXPECT_EQ(second.ADate()->date(), today().addDays(-5));
    EXPECT_EQ(first.ADate()->date(), today());
    for (TSendFrm* frm : {&first, &second}) {
        frm->HQry().Append();
        frm->HQry().FieldByName(u"ClientCode"_s).setValue(2);
        frm->HQry().FieldByName(u"BranchCode"_s).setValue(3);   // the stock-system marketer's needs one
        frm->HQry().Post();
    }
    // The new notes have serials 14 and 15 in the order of the loop, and each has the day of the
    // window it was written in.
    EXPECT_EQ(scalar(u"SELECT group_concat(CardType || ' ' || date(ADate), ', ') FROM "
                     "(SELECT * FROM SendH WHERE UserCode = 5 AND UserSerial > 13 ORDER BY UserSerial)"_s).toString(),
              u"1 %1, 1 %2"_s.arg(today().toString(u"yyyy-MM-dd"_s), today().addDays(-5).toString(u"yyyy-MM-dd"_s)));
}

TEST_F(SendFrmTest, ANoteToAMarketerWithoutItsClientIsRefusedWhenNoClientCanBeMade)
{
    // The clients screen is not part of this program: the client cannot be made.
    sql(u"INSERT INTO Marketers (Code, Name, Quorvane) VALUES (112, 'Brivane', 0)"_s);
    // The new marketer also has to be in the user's own list, and the query is closed so that its
    // next use reads both changes.
    sql(u"UPDATE Users SET MarketersList = '104,112' WHERE UserCode = 5"_s);
    data().GrowerMarketersQry->Close();
    TSendFrm& frm = open(3, 112);
    EXPECT_FALSE(frm.UsesQuorvane);
    QTest::keyClick(frm.HPanel(), Qt::Key_F2);
    EXPECT_EQ(m_questions.errors, QList<QString>{LangText(1931)});
    // The refused F2 must not leave an empty new note behind in the window.
    EXPECT_NE(frm.HQry().State(), dsInsert);
}

// Each case forces a note into a given state, opens the menu and compares the shown items with a
// full list. The type that counts is the one stored in the note, not the window's, as the case of
// the converted note shows.
TEST_F(SendFrmTest, TheNoteMenuShowsTheItemsOfTheNotesTypeAndEnablesOnlyWiredOnes)
{
    // The opening part shared by the three marketer cases with the stock system; their lists
    // differ in what follows it.
    const QStringList quorvaneNote = {u"Separator1"_s, u"ConvertCardType3ToCardType2Act"_s, u"Separator2"_s,
                                      u"MnuSendPalletToQV"_s, u"MnuSendCardToQV"_s, u"Separator3"_s};
    struct Case {
        const char* name;
        int window;
        int stored;
        bool quorvane;
        int marketer;
        bool closed;
        QStringList shown;
    };
    const QList<Case> cases{
        {"pallets to stock", 10, 10, true, 104, false, {u"N14"_s, u"N15"_s}},
        {"transfer, closed", 11, 11, true, 104, true,
         {u"MnuGetPalletsFromWarhs"_s, u"MnuTransferPalletsWarhs"_s, u"OpenClosedCardAct"_s}},
        {"marketer note, stock system", 3, 3, true, 104, false,
         quorvaneNote + QStringList{u"SetCopiesAct"_s, u"N18"_s, u"N20"_s, u"MnuReprintQVsticker"_s, u"Separator4"_s,
                                    u"MnuDeletePalletFromQV"_s}},
        {"marketer 114", 3, 3, true, 114, false,
         quorvaneNote + QStringList{u"Separator4"_s, u"MnuDeletePalletFromQV"_s}},
        {"marketer 130", 3, 3, true, 130, false,
         quorvaneNote + QStringList{u"SetCopiesAct"_s, u"N18"_s, u"N20"_s, u"MnuReprintQVsticker"_s, u"Separator4"_s,
                                    u"MnuDeletePalletFromQV"_s, u"Separator5"_s, u"N17"_s}},
        {"marketer note, no stock system", 3, 3, false, 104, false,
         {u"Separator1"_s, u"ConvertCardType3ToCardType2Act"_s, u"Separator2"_s, u"SetCopiesAct"_s}},
        {"marketing note", 1, 1, false, 0, false,
         {u"Separator3"_s, u"UpdatePricesAct"_s, u"NotForDebitAct"_s, u"CancelAndReturnAct"_s, u"SetCopiesAct"_s}},
        {"converted note in a marketer window", 3, 1, true, 104, true,
         {u"Separator3"_s, u"UpdatePricesAct"_s, u"NotForDebitAct"_s, u"CancelAndReturnAct"_s, u"SetCopiesAct"_s,
          u"OpenClosedCardAct"_s}},
        {"flowers", 2, 2, false, 0, false,
         {u"Separator3"_s, u"UpdatePricesAct"_s, u"NotForDebitAct"_s, u"CancelAndReturnAct"_s, u"SetCopiesAct"_s}},
        {"to the packhouse, closed", 4, 4, false, 0, true,
         {u"Separator3"_s, u"CancelAndReturnAct"_s, u"SetCopiesAct"_s, u"OpenClosedCardAct"_s}},
    };
    // Left out of the enabled check below; for these items the test checks just whether they are
    // shown.
    const QStringList palletCommands = {u"N14"_s, u"N15"_s, u"MnuGetPalletsFromWarhs"_s, u"MnuTransferPalletsWarhs"_s,
                                        u"MnuSendPalletToQV"_s, u"MnuSendCardToQV"_s, u"N18"_s, u"N20"_s,
                                        u"MnuReprintQVsticker"_s, u"MnuDeletePalletFromQV"_s, u"N17"_s};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a day of a demo note of the window's type.
        TSendFrm& frm = open(c.window, 104, today().addDays(c.window == 10 ? -1 : 0));
        ASSERT_FALSE(frm.HQry().IsEmpty());
        // The window is opened for marketer 104 in all cases, and the case's own values are then
        // put over what it worked out for itself.
        frm.UsesQuorvane = c.quorvane;
        frm.MarketerCode = c.marketer;
        // Has to be on before Edit, because a note that is closed would refuse the edit.
        frm.InternalUpdate = true;   // as the window's own commands change a note
        frm.HQry().Edit();
        frm.HQry().FieldByName(u"CardType"_s).setValue(c.stored);
        frm.HQry().FieldByName(u"Closed"_s).setValue(c.closed);
        // The handler reads the values from the row being edited. Nothing is posted, and the
        // Cancel at the end of the loop leaves the demo note as it was.
        frm.PopupMenu1Popup();
        EXPECT_EQ(shownItems(*frm.PopupMenu1()), c.shown);
        // Every note command shown is wired but the prices by product, whose screen is not there.
        for (QAction* item : frm.PopupMenu1()->actions()) {
            if (!item->isSeparator() && !palletCommands.contains(item->objectName())) {
                // Works both ways: a shown command must be enabled and a hidden one must not be.
                EXPECT_EQ(item->isEnabled(), item->isVisible() && item != frm.UpdatePricesAct())
                    << qPrintable(item->objectName());
            }
        }
        EXPECT_EQ(frm.PrintBtn()->isVisible(), c.window != 10);
        frm.HQry().Cancel();
        delete &frm;
    }

    // A command that is wired runs where the rules allow it; a type's refusal holds it back.
    TSendFrm& frm = open(10, 104, today().addDays(-1));
    int ran = 0;
    QAction* prices = frm.UpdatePricesAct();
    QAction* withLabel = frm.findChild<QAction*>(u"N18"_s);
    EXPECT_FALSE(prices->isEnabled());
    // Giving the command a handler is what makes it available. The second one gets a handler as
    // well but stays disabled, because the rules for a note of type 10 do not allow it.
    frm.setCommand(*prices, [&] { ++ran; });
    frm.setCommand(*withLabel, [&] { ++ran; });
    EXPECT_TRUE(prices->isEnabled());
    EXPECT_FALSE(withLabel->isEnabled());
    prices->trigger();
    EXPECT_EQ(ran, 1);
    // The window's links and buttons follow their commands in the same way.
    EXPECT_TRUE(frm.findChild<QLabel*>(u"AddPickActivitylbl"_s)->isEnabled());
    EXPECT_TRUE(frm.btnSendToMarketer()->isEnabled());   // the pallet commands' own
}

// The branch belongs to the client, so a new client would leave a branch that is not his. The
// window asks first, and with No both fields stay as they were.
TEST_F(SendFrmTest, ChangingTheClientOfANoteWithABranchAsksFirst)
{
    TSendFrm& frm = open(1);
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 5));   // the market stall's note at its stall
    ASSERT_EQ(frm.HQry().FieldByName(u"BranchCode"_s).asInteger(), 3);
    EXPECT_EQ(frm.edtBranch()->text(), u"דוכן 12"_s);
    struct Case { const char* name; int answer; int client; int branch; };
    // Both cases run on the same row without a post between them. The Yes case comes last because
    // it clears the branch, and with no branch left there would be nothing to ask.
    const Case cases[] = {{"No keeps the client", mrNo, 2, 3}, {"Yes clears the branch", mrYes, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.asked.clear();
        m_questions.answer(c.answer);
        // Both cases pick client 3; the answer to the question alone decides whether the choice is
        // kept.
        pickNext(u"UserSerial"_s, 3);
        QTest::mouseDClick(frm.EdtClient(), Qt::LeftButton);
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(1712));
        EXPECT_EQ(frm.HQry().FieldByName(u"ClientCode"_s).asInteger(), c.client);
        EXPECT_EQ(frm.HQry().FieldByName(u"BranchCode"_s).asInteger(), c.branch);
    }
    // Written once after both cases, so the stored "3/0" is the outcome of the Yes.
    frm.HQry().Post();
    EXPECT_EQ(scalar(u"SELECT ClientCode || '/' || BranchCode FROM SendH WHERE UserCode = 5 AND UserSerial = 5"_s)
                  .toString(), u"3/0"_s);
}

TEST_F(SendFrmTest, TheClientAndBranchPickersOfferOnlyActiveClientsAndTheClientsOwnBranches)
{
    // Makes sure that the demo data has an inactive client, number 4. Without one the client list
    // below would prove nothing.
    ASSERT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM Clients WHERE UserCode = 5 AND Active = 0"_s).toString(),
              u"4"_s);
    TSendFrm& frm = open(1);
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 5));   // the market stall's note
    struct Case { const char* name; QLineEdit* control; const char* key; QStringList offered; };
    const Case cases[] = {
        {"clients", frm.EdtClient(), "UserSerial", {u"1"_s, u"2"_s, u"3"_s}},
        {"the stall's branches", frm.edtBranch(), "Code", {u"3"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList offered;
        // Collects the keys the picker offers. No row has the key 0, so nothing is chosen and the
        // picker ends as cancelled.
        answerList(m_questions, QString::fromLatin1(c.key), 0, &offered);
        QTest::mouseDClick(c.control, Qt::LeftButton);
        // Just the set of rows matters here, so the order in which the picker shows them is taken
        // out of the comparison.
        offered.sort();
        EXPECT_EQ(offered, c.offered);
    }
    EXPECT_EQ(frm.HQry().FieldByName(u"ClientCode"_s).asInteger(), 2);   // cancelled: kept
}

// Runs the menu handlers by name through the command table, which is how the main window reaches
// them, and checks what each one passes on to the window: type, marketer and title.
TEST_F(SendFrmTest, EveryDeliveryNoteCommandOpensANewWindowOfItsType)
{
    struct Case { const char* handler; int cardType; int marketer; int caption; };
    const Case cases[] = {
        {"SendActExecute", 1, 0, 2021},        {"SendFloowersActExecute", 2, 0, 2022},
        {"SendExternalKVRActExecute", 3, 104, 2023}, {"QuellSendClick", 3, 50, 2023},
        {"SendTpPackHouseMnuClick", 4, 0, 2024}, {"PalletsActExecute", 10, 130, 2440},
        {"PalletWarhsTransferActExecute", 11, 114, 2441},
    };
    // Logging in again changes the language, so the titles are compared with the texts of both.
    for (int lang : {1, 2}) {
        logIn(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.handler);
            const QString handler = QString::fromLatin1(c.handler);
            ASSERT_EQ(m_table->unavailableReason(handler), QString());
            m_table->execute(handler);
            TSendFrm* frm = nullptr;
            // The command returns no window, so it is looked for among the visible ones. This
            // works because the window of the case before is deleted at the end of the loop.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<TSendFrm*>(w); shown && shown->isVisible())
                    frm = shown;
            ASSERT_NE(frm, nullptr);
            EXPECT_EQ(frm->CardType, c.cardType);
            EXPECT_EQ(frm->MarketerCode, c.marketer);
            EXPECT_EQ(frm->windowTitle(), LangText(c.caption));
            // The key holds the type but not the marketer, so the two type 3 commands, for
            // marketers 104 and 50, share "SendFrm3".
            EXPECT_EQ(frm->layoutKey(), u"SendFrm%1"_s.arg(c.cardType));
            delete frm;
        }
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
