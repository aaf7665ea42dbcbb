// The diaries on the real local database with the demo diary: the work diary's deletes, colours,
// days, new and revised activities and its reload after the editor's save; the plot summary's
// own question; the open spray instructions as sprays and for a read-only login; the season's
// diary with its filter, categories, Space and export; the spray diary's filter, sums and its
// left-to-right columns.
#include "diariesfixture.h"
#include "diaryrecords.h"

#include "framework/db/datasetmodel.h"
#include "framework/forms/groupinggrid.h"
#include "framework/ui/dbnavigator.h"
#include "framework/utils/textutils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QXmlStreamReader>

#include <functional>

namespace {
// Read once when the program starts, so the days counted from it, such as kToday.addDays(-2), all
// hang on one and the same date.
const QDate kToday = QDate::currentDate();

// Helpers shared by the diary tests. Their SQL names user code 5 outright while the recorded calls
// are compared with kUser, so both have to stand for the same login.
class DiaryScreensTest : public DiariesTest {
protected:
    // The date is set after the opening, so the diary stands on the asked day whatever day it
    // showed before. A test may call this again for another day without closing the screen.
    TDiaryWorkFrm& workDiary(const QDate& date = kToday)
    {
        auto& frm = open<TDiaryWorkFrm>(u"TDiaryWorkFrm"_s);
        frm.cmbDate()->setDate(date);
        return frm;
    }
    // The rows of a list, a field of each joined by "|".
    static QString column(TDataSet& rows, const QString& field)
    {
        // Goes through the rows by their shown position and reads the values from the store,
        // without moving the current row. Two rows of plots 4 and 8 give "4|8"; no rows give an
        // empty string.
        QStringList out;
        for (int i = 0; i < rows.RecordCount(); ++i)
            out << rows.FieldByName(field).valueAtRow(rows.storeRowAt(i)).toString();
        return out.join(u'|');
    }
    // Stands on a row of the given plot. A fatal assertion needs a void function and leaves this
    // helper alone, not the test that called it.
    static void standOn(TDataSet& rows, const QString& fieldNo)
    {
        ASSERT_TRUE(rows.Locate(u"FieldNo"_s, fieldNo)) << qPrintable(fieldNo);
    }
    // Finds the key of the activity that a plot took part in on a day, going from the plot's
    // number through its code to ActivityFields. The date is compared without its time. If several
    // activities fit, the first row returned decides, so callers name a plot with one activity
    // that day.
    int fkOf(const QString& fieldNo, const QDate& date)
    {
        return scalar(u"SELECT a.FK FROM Activities a JOIN ActivityFields f ON f.UserCode = a.UserCode AND f.FK = a.FK "
                      "JOIN Fields p ON p.Code = f.FieldCode WHERE a.UserCode = 5 AND p.FieldNo = '%1' "
                      "AND date(a.ADate) = '%2'"_s.arg(fieldNo, date.toString(u"yyyy-MM-dd"_s)))
            .toInt();
    }
    // Removes an activity straight from the tables, past the screens and their procedures. The
    // tables that refer to it by FK go first and Activities last, so at no step does a detail row
    // point at an activity already gone.
    void deleteActivity(int fk)
    {
        for (const char* table : {"ActivityExpenses", "DiaryPick", "ActivityFields", "ActivityWorkers",
                                  "ActivitySprayPests", "ActivitySprayMetirials", "Activities"})
            sql(u"DELETE FROM %1 WHERE UserCode = 5 AND FK = %2"_s.arg(QString::fromLatin1(table)).arg(fk));
    }
    TTvADOConnection& conn() { return *data().Conn1; }
};

// Needs the unzip command on the path; -p writes the member's bytes to standard output instead of
// to a file. If the command can't run the result is empty, and the row count in the calling test
// then fails.
QByteArray unzip(const QString& file, const QString& member)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, file, member});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// The sheet's rows, each with the count of its cells.
QList<int> sheetRowWidths(const QString& file)
{
    QList<int> rows;
    QXmlStreamReader sheet(unzip(file, u"xl/worksheets/sheet1.xml"_s));
    // atEnd() is also true after a parse error, so an empty or broken sheet ends the loop instead
    // of hanging it.
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A row's start adds a zero and each cell inside it raises that last number: a row of
        // three cells and then a row of one give {3, 1}. Cells stand inside rows in a sheet, so
        // last() has an element to raise.
        if (sheet.name() == u"row"_s)
            rows << 0;
        else if (sheet.name() == u"c"_s)
            ++rows.last();
    }
    return rows;
}
} // namespace

// The cases share one database and run in order, so the rows left in each depend on the deletes
// before it. Today starts with seven rows: deleting one leaves 6, the spray's other two leave 4,
// and the cancelled delete keeps 4.
TEST_F(DiaryScreensTest, DeletesOfARowOrItsWholeInstruction)
{
    const QDate lonely = kToday.addDays(-2);
    // An activity on one plot, on a day of its own: with no sister rows there is no whole
    // instruction to ask about, so text 965 must stay away.
    DiaryRecords::work(conn(), lonely, 2, {u"3"_s});
    struct Case {
        const char* name;
        QDate date;
        QString fieldNo;
        QList<int> answers;   // the grid's question, then text 965
        bool asked965;
        bool called;
        bool all;
        int source;
        int rowsLeft;
    };
    // Text 965 comes when the instruction has more than one row. Yes deletes them all, No this row
    // alone, and Cancel calls nothing. The source sent follows the activity's kind: 2 for the
    // spray, 3 for the pick and 1 for the other work.
    const Case cases[] = {
        {"a lone row", lonely, u"3"_s, {mrYes}, false, true, false, 1, 0},
        {"a pick's row", kToday.addDays(-1), u"1"_s, {mrYes}, false, true, false, 3, 0},
        {"three rows, this one", kToday, u"4"_s, {mrYes, mrNo}, true, true, false, 2, 6},
        {"the two left, all of them", kToday, u"1"_s, {mrYes, mrYes}, true, true, true, 2, 4},
        {"cancelled", kToday, u"2"_s, {mrYes, mrCancel}, true, false, false, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDiaryWorkFrm& frm = workDiary(c.date);
        TDataSet& rows = *frm.DS1();
        standOn(rows, c.fieldNo);
        const int fk = rows.FieldByName(u"FK"_s).asInteger();
        const int serial = rows.FieldByName(u"UserSerial"_s).asInteger();
        // Cleared after the screen has opened and read its day, so that the counts below belong to
        // the delete alone.
        m_calls.clear();
        m_questions.asked.clear();
        // The answers are queued before the click because the questions are asked, and must be
        // answered, while click() is still running.
        for (int answer : c.answers)
            m_questions.answer(answer);
        frm.Nav1()->button(TDBNavigator::nbDelete)->click();
        EXPECT_EQ(askedText(965) == 1, c.asked965);
        EXPECT_EQ(calls(u"SP34dB_FieldsDiary;1"_s), c.called ? 1 : 0);
        if (c.called) {
            const DbCallRecord call = lastCall(u"SP34dB_FieldsDiary;1"_s);
            EXPECT_EQ(paramValue(call, u"@PUser"_s).toInt(), kUser);
            EXPECT_EQ(paramValue(call, u"@PSerial"_s).toInt(), serial);
            EXPECT_EQ(paramValue(call, u"@PFK"_s).toInt(), fk);
            EXPECT_EQ(paramValue(call, u"@PDeleteAll"_s).toBool(), c.all);
            EXPECT_EQ(paramValue(call, u"@PSource"_s).toInt(), c.source);
        }
        // A whole instruction is read again; a row goes from the grid by itself.
        EXPECT_EQ(calls(u"SP35sl_FieldsDiary;1"_s), c.all ? 1 : 0);
        EXPECT_EQ(rows.RecordCount(), c.rowsLeft);
        // Looks in the table itself by the row's serial: the row is gone after either kind of
        // delete and still there after a cancel.
        EXPECT_EQ(scalar(u"SELECT count(*) FROM ActivityFields WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)).toInt(),
                  c.called ? 0 : 1);
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(DiaryScreensTest, ARefusedWholeDeleteShowsTheDiaryAgainThenItsText)
{
    TDiaryWorkFrm& frm = workDiary();
    TDataSet& rows = *frm.DS1();
    standOn(rows, u"1"_s);
    // The grid still holds the spray's three rows, so both questions are asked as usual and it is
    // the procedure that finds nothing to delete.
    deleteActivity(rows.FieldByName(u"FK"_s).asInteger());   // gone behind the screen's back
    m_questions.answer(mrYes);
    m_questions.answer(mrYes);
    frm.Nav1()->button(TDBNavigator::nbDelete)->click();
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_EQ(m_questions.errors[0], u"הפעילות לא נמצאה ביומן"_s);   // in the login's language
    // Without the new reading after the refusal, the spray's plots 1, 4 and 8 would still be
    // listed here.
    EXPECT_EQ(column(rows, u"FieldNo"_s), u"2|3|6|7"_s);   // the day as it stands
}

TEST_F(DiaryScreensTest, RecordsOfOtherScreensAreNeitherRevisedNorDeletedHere)
{
    // A pest check (op code 8) among the day's rows, as its own screen writes it.
    m_calls.clear();
    TTvADOStoredProc check(conn(), u"SP19i_DiaryPetsMonitor;1"_s);
    check.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    // A serial of the test's own choosing, by which the record is looked up again at the end.
    check.addParam(u"@PSerial"_s, ftInteger, pdInput, 77);
    check.addParam(u"@PADate"_s, ftDateTime, pdInput, QDateTime(kToday, QTime(0, 0)));
    // 30 December 1899 is day zero of the TDateTime calendar, so this value stands for the bare
    // time 05:00.
    check.addParam(u"@PATime"_s, ftDateTime, pdInput, QDateTime(QDate(1899, 12, 30), QTime(5, 0)));
    check.addParam(u"@PFieldOpCode"_s, ftInteger, pdInput, 8);
    check.addParam(u"@PFieldCode"_s, ftInteger, pdInput, DiaryRecords::plotCode(conn(), u"8"_s));
    check.addParam(u"@PName"_s, ftString, pdInput, u"כנימות"_s, 50);
    check.ExecProc();
    TDiaryWorkFrm& frm = workDiary();
    standOn(*frm.DS1(), u"8"_s);
    ASSERT_EQ(frm.DS1()->FieldByName(u"FieldOpCode"_s).asInteger(), 8);
    const int rows = frm.DS1()->RecordCount();
    struct Case { const char* name; std::function<void()> act; int text; };
    // Both ways end in one error text, but the delete passes the grid's own question first. It
    // therefore needs an answer queued, while the edit is refused without any question.
    const Case cases[] = {
        {"revised", [&] { frm.btnEdit()->click(); }, 966},
        {"deleted", [&] {
             m_questions.answer(mrYes);   // the grid's own question before a delete
             frm.Nav1()->button(TDBNavigator::nbDelete)->click();
         }, 2688},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        m_questions.errors.clear();
        // Emptied for each case, so that the check on text 965 can't be met or spoilt by what the
        // other case asked.
        m_questions.asked.clear();
        c.act();
        EXPECT_EQ(m_questions.errors, QList<QString>{LangText(c.text)});
        EXPECT_EQ(askedText(965), 0);
        for (const QString& call : {u"SP34sB_FieldsDiary;1"_s, u"SP34dB_FieldsDiary;1"_s, u"SP35sl_FieldsDiary;1"_s})
            EXPECT_EQ(calls(call), 0) << qPrintable(call);   // nothing else happens
        // The editor was not switched to revising an activity, and below, the grid still stands on
        // the pest check with no row lost.
        EXPECT_EQ(editor().UpdateMode, 0);
        EXPECT_EQ(frm.DS1()->State(), dsBrowse);
        EXPECT_EQ(frm.DS1()->RecordCount(), rows);
        EXPECT_EQ(frm.DS1()->FieldByName(u"FieldOpCode"_s).asInteger(), 8);
    }
    // The grid's count alone would not show a delete made in the database, so the record is
    // counted there too.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPetsMonitor WHERE UserCode = 5 AND UserSerial = 77"_s).toInt(), 1);
}

TEST_F(DiaryScreensTest, InterleavedInstructionsAlternateTheirColoursByNumber)
{
    TDiaryWorkFrm& frm = workDiary();
    TDataSet& rows = *frm.DS1();
    // The day's rows by time and plot: the spray (1), the pruning (2) between its plots, the weeding (3).
    const int spray = fkOf(u"1"_s, kToday), pruning = fkOf(u"2"_s, kToday), weeding = fkOf(u"6"_s, kToday);
    // The order is a precondition of the colour check: the spray's rows must be split by the
    // pruning's, or colouring by number could not be told from colouring by change of row.
    ASSERT_EQ(column(rows, u"FK"_s), QStringList({QString::number(spray), QString::number(pruning),
                                                  QString::number(pruning), QString::number(spray),
                                                  QString::number(spray), QString::number(weeding),
                                                  QString::number(weeding)}).join(u'|'));
    const QColor first(238, 233, 223), second(214, 205, 188);
    // The colour goes by the instruction's number, odd ones first and even ones second. The spray
    // (1) takes up its colour again after the pruning (2), and the weeding (3) has that same
    // colour although it follows the spray directly.
    const QList<QColor> expected{first, second, second, first, first, first, first};
    for (int row = 0; row < rows.RecordCount(); ++row)
        EXPECT_EQ(frm.gridModel()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(), expected[row]) << row;
    // A day without rows has no colours.
    frm.cmbDate()->setDate(kToday.addDays(-30));
    EXPECT_TRUE(frm.DS1()->IsEmpty());
    EXPECT_TRUE(frm.colours().empty());
}

TEST_F(DiaryScreensTest, DaysFollowOneAnotherOverTheEndOfAMonth)
{
    TDiaryWorkFrm& frm = workDiary(QDate(2026, 1, 31));
    // The readings made while opening are dropped, so the three below are one for each of the
    // three button clicks.
    m_calls.clear();
    frm.SpeedButton1()->click();
    EXPECT_EQ(frm.cmbDate()->date(), QDate(2026, 2, 1));
    EXPECT_EQ(paramValue(lastCall(u"SP35sl_FieldsDiary;1"_s), u"@PDate"_s).toDateTime().date(), QDate(2026, 2, 1));
    // Two steps back from 1 February pass 31 January and end on the 30th, so the month's end is
    // crossed in both directions.
    frm.SpeedButton2()->click();
    frm.SpeedButton2()->click();
    EXPECT_EQ(frm.cmbDate()->date(), QDate(2026, 1, 30));
    EXPECT_EQ(calls(u"SP35sl_FieldsDiary;1"_s), 3);   // one reading a day

    // The delivery note's way in: the day of its pick, read.
    ShowWorkDiaryOf(conn(), kToday.addDays(-1));
    EXPECT_EQ(frm.cmbDate()->date(), kToday.addDays(-1));
    EXPECT_EQ(column(*frm.DS1(), u"FieldNo"_s), u"1"_s);
}

TEST_F(DiaryScreensTest, AnEditRevisesTheRowsActivityAndItsSaveReloadsTheDiaries)
{
    TDiaryWorkFrm& frm = workDiary();
    // This local name hides the fixture's open() from here on, even within its own initialiser,
    // which is why the calls are written with this->. The two screens are opened so that the save
    // has them to reload.
    auto& open = this->open<TSprayInstructionsFrm>(u"TSprayInstructionsFrm"_s);
    auto& snap = this->open<TFieldActivitySnapFrm>(u"TFieldActivitySnapFrm"_s);
    standOn(*frm.DS1(), u"2"_s);
    const int fk = frm.DS1()->FieldByName(u"FK"_s).asInteger();
    const int serial = frm.DS1()->FieldByName(u"UserSerial"_s).asInteger();
    // Cleared once the three screens are open, so that their first readings don't count as
    // reloads.
    m_calls.clear();
    frm.btnEdit()->click();
    EXPECT_EQ(m_questions.errors, QList<QString>());
    EXPECT_EQ(editor().UpdateMode, 1);
    EXPECT_EQ(editor().ActivityFK, fk);
    EXPECT_EQ(editor().ActivitySerial, serial);
    EXPECT_EQ(editor().NewActivityBtn()->text(), LangText(967));
    EXPECT_EQ(editor().edtState()->text(), LangText(968));
    EXPECT_EQ(paramValue(lastCall(u"SP34sB_FieldsDiary;1"_s), u"@PFK"_s).toInt(), fk);
    // The edit button by itself causes one reading of the diary, before anything is saved in the
    // editor.
    EXPECT_EQ(calls(u"SP35sl_FieldsDiary;1"_s), 1);   // read again at once
    EXPECT_EQ(frm.DS1()->State(), dsBrowse);

    m_calls.clear();
    // Runs the save action directly, without its button. The editor still holds the revised
    // activity, so the update must carry the FK of the row chosen in the diary.
    editor().AddActivityActExecute(nullptr);
    EXPECT_EQ(m_questions.errors, QList<QString>());
    EXPECT_EQ(paramValue(lastCall(u"SP34uD_FieldsDiary;1"_s), u"@PFK"_s).toInt(), fk);
    // Exactly one reading for each of the three open screens: none would leave old rows on show,
    // and two would mean a reload done twice.
    for (const QString& read : {u"SP35sl_FieldsDiary;1"_s, u"SP35sl_OpenSprayInstructions;1"_s,
                                u"SP35sl_FieldActivitySnap;1"_s})
        EXPECT_EQ(calls(read), 1) << qPrintable(read);
    EXPECT_TRUE(open.isVisible() && snap.isVisible());
}

TEST_F(DiaryScreensTest, InsertStartsANewActivityOnTheDiarysDateExceptForAReadOnlyLogin)
{
    const QDate day = kToday.addDays(-3);
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "may write");
        // Set before the screen opens, so that the new form finds the login's right in place. The
        // editor is hidden and redated for the same reason: each pass starts from a known state.
        ReadOnlyUser = readOnly;
        editor().hide();
        // A date unlike the diary's, so that taking it over can be seen: a login that may write
        // ends on the diary's day, a read-only one leaves 1 January 2026 standing.
        editor().edtDate()->setDate(QDate(2026, 1, 1));
        TDiaryWorkFrm& frm = workDiary(day);
        EXPECT_EQ(frm.btnEdit()->isEnabled(), !readOnly);
        const int rows = frm.DS1()->RecordCount();
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Insert);
        EXPECT_EQ(frm.DS1()->RecordCount(), rows);   // the grid never gets the row
        EXPECT_EQ(frm.DS1()->State(), dsBrowse);
        EXPECT_EQ(editor().isVisible(), !readOnly);
        EXPECT_EQ(editor().edtDate()->date(), readOnly ? QDate(2026, 1, 1) : day);
        if (!readOnly) {
            EXPECT_EQ(editor().UpdateMode, 0);
            EXPECT_TRUE(editor().NewActivityBtn()->isChecked());
            EXPECT_EQ(editor().edtState()->text(), LangText(876));
        }
        frm.close();
        // Closing frees the form through a deferred delete, which waits for the event loop.
        // Sending those events here makes the next pass build a new form; frm must not be used
        // after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(DiaryScreensTest, OpenSprayInstructionsLoadAsSpraysAndKeepToAReadOnlyLogin)
{
    auto& frm = open<TSprayInstructionsFrm>(u"TSprayInstructionsFrm"_s);
    TDataSet& rows = *frm.DS1();
    ASSERT_EQ(column(rows, u"FieldNo"_s), u"4|8"_s);
    // The rows of one instruction share its colour.
    EXPECT_EQ(frm.gridModel()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(238, 233, 223));
    // The grid's own edit does nothing.
    m_calls.clear();
    // runGuarded gives false for an action that doesn't go through. The rows can't be edited in
    // place, and the attempt must not reach the database either.
    EXPECT_FALSE(runGuarded([&] { rows.Edit(); }));
    EXPECT_EQ(m_calls.size(), 0);
    frm.btnEdit()->click();
    // The FK sent is that of the current row, which shows that the button works on the row the
    // grid stands on. The call is the spray's own, not the SP34sB_FieldsDiary;1 of the work
    // diary's other activities.
    EXPECT_EQ(paramValue(lastCall(u"SP18sC_DiarySpray;1"_s), u"@PFK"_s).toInt(), rows.FieldByName(u"FK"_s).asInteger());
    EXPECT_EQ(calls(u"SP35sl_OpenSprayInstructions;1"_s), 1);   // read again after
    EXPECT_EQ(editor().UpdateMode, 1);
    EXPECT_EQ(editor().OpCode, 5);
    // The form must be gone before the login changes, or the next open could hand back the one
    // built for a login that may write.
    frm.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A read-only login neither starts nor revises an activity here.
    ReadOnlyUser = true;
    // The edit above left the editor showing a revised spray, so it is put back before checking
    // that a read-only login doesn't bring it up.
    editor().hide();
    editor().UpdateMode = 0;
    auto& readOnly = open<TSprayInstructionsFrm>(u"TSprayInstructionsFrm"_s);
    EXPECT_FALSE(readOnly.btnEdit()->isEnabled());
    m_calls.clear();
    EXPECT_FALSE(runGuarded([&] { readOnly.DS1()->Append(); }));
    // click() does nothing on a disabled button, so the handler is called directly to show that it
    // refuses by itself as well.
    readOnly.btnEditClick();
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(calls(u"SP18sC_DiarySpray;1"_s), 0);
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(DiaryScreensTest, PlotSummaryAsksItsOwnQuestionBeforeADelete)
{
    // Chooses the plot before the summary opens; the caption and the rows are then checked against
    // this current plot.
    plotsQry().Locate(u"FieldNo"_s, u"1"_s);
    auto& frm = open<TFieldActivitySnapFrm>(u"TFieldActivitySnapFrm"_s);
    TDataSet& rows = *frm.DS1();
    EXPECT_EQ(rows.RecordCount(), 5);   // three activities and the demo's two irrigations done
    EXPECT_EQ(frm.FieldAndSeasonLbl()->text(),
              plotsQry().FieldByName(u"LuSeason"_s).asString() + u" : "_s + plotsQry().FieldByName(u"Name"_s).asString());
    ASSERT_TRUE(rows.Locate(u"FieldOpCode"_s, 6));   // yesterday's pick, its instruction's one row
    // No comes first because it must leave everything as it was: the same row is still current for
    // the Yes that follows. The count stays 5 and then falls to 4.
    for (int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        m_calls.clear();
        m_questions.asked.clear();
        m_questions.answer(answer);
        frm.Nav1()->button(TDBNavigator::nbDelete)->click();
        ASSERT_EQ(m_questions.asked.size(), 1);   // text 974 only, not the grid's
        EXPECT_EQ(m_questions.asked[0].text, LangText(974));
        EXPECT_EQ(calls(u"SP34dB_FieldsDiary;1"_s), answer == mrYes ? 1 : 0);
        EXPECT_EQ(rows.RecordCount(), answer == mrYes ? 4 : 5);
    }
    // The calls were cleared at the start of each pass, so the last one is the delete answered
    // with Yes. The pick has source 3 here as in the work diary.
    EXPECT_EQ(paramValue(lastCall(u"SP34dB_FieldsDiary;1"_s), u"@PSource"_s).toInt(), 3);
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(DiaryScreensTest, SeasonDiaryFiltersCategoriesSpaceAndExport)
{
    // Category 2 without values keeps its title and stays hidden; 3 was never named.
    sql(u"DELETE FROM Categories WHERE UserCode = 5 AND CategoryCode = 2"_s);
    // Closing the names' query drops what it had already read, so that the view sees the
    // categories as they are after the delete.
    data().CategoriesNamesQry->Close();
    auto& frm = open<TDiaryViewFrm>(u"TDiaryViewFrm"_s);
    TGroupingGridView& grid = *frm.cxGrid1();
    struct Category { int code; QString title; bool shown; };
    for (const Category& c : {Category{1, u"אזור"_s, true}, Category{2, u"יעד שיווק"_s, false},
                              Category{3, u"קטגוריה 3"_s, false}}) {
        // Hidden columns stay in the model, so their titles can be read there while the view alone
        // decides what is shown.
        const int column = grid.model()->columnOf(u"LuCategory%1"_s.arg(c.code));
        EXPECT_EQ(grid.model()->headerData(column, Qt::Horizontal).toString(), c.title);
        EXPECT_EQ(!grid.view()->isColumnHidden(column), c.shown) << c.code;
    }

    // Item 1 (active plots) sends 0, item 0 sends 1, and back.
    EXPECT_EQ(paramValue(lastCall(u"SP1025s_GetFieldsDiary;1"_s), u"@PActiveFields"_s).toInt(), 0);
    for (int item : {0, 1, 0}) {
        frm.cmbFilter()->setCurrentIndex(item);
        // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it by hand.
        Q_EMIT frm.cmbFilter()->activated(item);
        EXPECT_EQ(paramValue(lastCall(u"SP1025s_GetFieldsDiary;1"_s), u"@PActiveFields"_s).toInt(), item == 1 ? 0 : 1);
    }
    EXPECT_EQ(paramValue(lastCall(u"SP1025s_GetFieldsDiary;1"_s), u"@PYear"_s).toInt(), kSeason);

    // Space opens the current row's activity, as the update button does; the view is not read again.
    TTvADODataSet& rows = frm.Qry1();
    // Stands on a spray, since the opening is recognised below by the spray's own procedure.
    ASSERT_TRUE(rows.Locate(u"FieldOpCode"_s, 5));
    m_calls.clear();
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_EQ(paramValue(lastCall(u"SP18sC_DiarySpray;1"_s), u"@PFK"_s).toInt(), rows.FieldByName(u"FK"_s).asInteger());
    EXPECT_EQ(calls(u"SP1025s_GetFieldsDiary;1"_s), 0);
    EXPECT_EQ(rows.State(), dsBrowse);

    // Grouped by plot, the export writes every row once with its groups around it.
    grid.groupBy(u"FieldNo"_s);
    // The groups are closed on purpose: the export must write the rows under them although the
    // grid doesn't show them.
    grid.collapseAll();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"diary.xlsx"_s);
    // Stands in for the user in the save dialog: checks the name offered, chooses a file in the
    // temporary folder and accepts. The result returned is the dialog's own, so the export takes
    // it as a real choice.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto& save = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(QFileInfo(save.selectedFiles().value(0)).fileName(), u"DiaryViewFrm.xlsx"_s);
        save.selectFile(file);
        dialog.accept();
        return save.result();
    };
    // Records the address the export opens, and has to exist before the click that causes it.
    RecordingOpener opener;
    frm.btnExcel()->click();
    m_questions.dialogHandler = nullptr;
    EXPECT_EQ(frm.exportFileName(), file);
    const QList<int> widths = sheetRowWidths(file);
    // While the grid is grouped, the model's top-level rows are the groups, so rowCount() without
    // a parent counts them.
    const int groups = grid.model()->rowCount();
    // The titles, each group's caption (one cell) and the data rows.
    EXPECT_EQ(widths.size(), 1 + groups + rows.RecordCount());
    EXPECT_EQ(widths.count(1), groups);
    EXPECT_EQ(opener.opened.value(0), QUrl::fromLocalFile(file));

    // The print button previews the grid.
    QString previewed;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        // The dialog is known by its class name from the meta-object and then rejected, so that
        // nothing is printed.
        previewed = QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    };
    frm.PrintBtn()->click();
    m_questions.dialogHandler = nullptr;
    EXPECT_EQ(previewed, u"QPrintPreviewDialog"_s);

    // An empty season: Space does nothing.
    m_frm.AYear = 2030;
    frm.btnRetry()->click();
    ASSERT_TRUE(rows.IsEmpty());
    m_calls.clear();
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_EQ(m_calls.size(), 0);
    EXPECT_EQ(rows.RecordCount(), 0);
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(DiaryScreensTest, SprayDiaryFilterAndItsSums)
{
    // Two sprays of the season alone: 1.25 and 2.5 of a material.
    sql(u"DELETE FROM ActivitySprayMetirials WHERE UserCode = 5"_s);
    sql(u"DELETE FROM ActivitySprayPests WHERE UserCode = 5"_s);
    for (const char* table : {"ActivityExpenses", "ActivityFields", "ActivityWorkers"})
        sql(u"DELETE FROM %1 WHERE UserCode = 5 AND FK IN (SELECT FK FROM Activities WHERE UserCode = 5 AND Source = 2)"_s
                .arg(QString::fromLatin1(table)));
    sql(u"DELETE FROM Activities WHERE UserCode = 5 AND Source = 2"_s);
    DiaryRecords::spray(conn(), kToday, {u"1"_s}, u"1,1.25,,"_s, 2.5);
    DiaryRecords::spray(conn(), kToday, {u"4"_s}, u"1,2.5,,"_s, 4);

    auto& frm = open<TSprayViewFrm>(u"TSprayViewFrm"_s);
    TGroupingModel& model = *frm.viewModel();
    // Without reading to the end, the footer could lack the rows not yet fetched and the sum would
    // depend on how many the grid had asked for.
    frm.Qry1().fetchAll();   // the sums of the rows read so far: here, every row
    // 1.25 + 2.5 = 3.75, shown with one decimal as 3.8. Under FK the footer counts the rows
    // instead of adding up the keys.
    EXPECT_EQ(model.footerText(model.columnOf(u"TotalAmount"_s)), u"3.8"_s);
    EXPECT_EQ(model.footerText(model.columnOf(u"FK"_s)), u"2"_s);
    // Both sprays are of today, so grouping by date gives a single group, whose caption carries
    // the same sum as the footer.
    frm.DGrid()->groupBy(u"Adate"_s);
    EXPECT_TRUE(model.groupCaption(model.index(0, 0)).contains(u"3.8"_s));

    // Item 1 (active plots) sends 1, item 0 sends 0, and back.
    EXPECT_EQ(paramValue(lastCall(u"SP18s_DiarySprayAllFields"_s), u"@PActive"_s).toInt(), 1);
    for (int item : {0, 1, 0}) {
        frm.cmbFilter()->setCurrentIndex(item);
        Q_EMIT frm.cmbFilter()->activated(item);
        EXPECT_EQ(paramValue(lastCall(u"SP18s_DiarySprayAllFields"_s), u"@PActive"_s).toInt(), item);
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(DiaryScreensTest, SprayDiaryColumnsByTheLayoutsDirection)
{
    struct Case { const char* name; int lang; int columns; const char* material; };
    // The Hebrew layout has 18 columns with one hidden, the English one 14 with all shown. The
    // material comes from a different field in each, yet stands fifth in both.
    const Case cases[] = {{"Hebrew", 1, 18, "LuSprayMetirial"}, {"English", 2, 14, "SprayMetirial"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the form is opened, because the columns are chosen for the language then in
        // force; the form is closed and freed at the end of each pass for the same reason.
        setLanguage(c.lang);
        auto& frm = open<TSprayViewFrm>(u"TSprayViewFrm"_s);
        TGroupingModel& model = *frm.viewModel();
        EXPECT_EQ(model.columnCount(), c.columns);
        int shown = 0;
        for (int i = 0; i < model.columnCount(); ++i)
            shown += !frm.DGridDBTableView1()->isColumnHidden(i);
        EXPECT_EQ(shown, c.lang == 1 ? 17 : 14);   // the plot's code hidden
        const int material = model.columnOf(QString::fromLatin1(c.material));
        // columnOf() gives -1 for a field without a column, which would make the header check
        // below meaningless.
        ASSERT_GE(material, 0);
        EXPECT_EQ(model.fieldAt(4)->fieldName(), QString::fromLatin1(c.material));
        if (c.lang == 2) {
            EXPECT_EQ(model.headerData(material, Qt::Horizontal).toString(), LangText(1005));
            EXPECT_EQ(frm.windowTitle(), LangText(162));
            EXPECT_EQ(model.columnOf(u"LuCategory"_s), -1);
        }
        frm.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}
