// The workers' trainings on the real local database: the season's list with its pickers and
// writes, and the adding screen with its checks, its recalled details and its worker lists.
#include "workersfixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

// Drives the trainings list and the adding screen with key presses and clicks, then compares what
// the user would see with the stored rows and the recorded procedure calls. Selection dialogs are
// answered by questions.dialogHandler, which must be set before the key or click that opens the
// dialog, while message boxes take the replies queued with questions.answer. The helpers share one
// training name: fillEntries types it and addedRows counts by it.
class TrainingsTest : public WorkersScreensTest {
protected:
    // Counts by name alone, whoever added the rows, so a test that adds twice has to delete the
    // first addition's rows in between.
    int addedRows() { return scalar(u"SELECT count(*) FROM WorkersClasses WHERE UserCode = 5 AND Name = 'כיבוי אש'"_s).toInt(); }
    // Fills all three entries, because the screen refuses an addition while one of them is empty
    // and then neither asks nor calls anything.
    void fillEntries(TAddClassFrm& frm)
    {
        frm.Edit1()->setText(u"כיבוי אש"_s);
        frm.Edit2()->setText(u"מטפים וגלגלון"_s);
        frm.Edit3()->setText(u"יוסי"_s);
    }
    // The workers picker answers OK with the workers of these codes ticked.
    void chooseWorkers(TAddClassFrm& frm, const QList<int>& codes)
    {
        // The handler captures this call's arguments by reference, so it must not outlive the
        // call; it is cleared after the click for that reason.
        questions.dialogHandler = [&](QDialog& dialog) {
            auto& picker = static_cast<TSelectFrm&>(dialog);
            // The filter is set on a clone, so the test's walk over the active workers does not
            // put a filter on the shared list itself.
            TDataSet active;
            active.Clone(*data().WorkersQry);
            active.setFilter(u"Active = 1"_s);
            active.setFiltered(true);
            // Items are counted from 1 in step with the filtered rows. This holds only while the
            // picker lists the same active workers in the same order; otherwise another worker
            // would be ticked.
            int item = 1;
            for (active.First(); !active.Eof(); active.Next(), ++item) {
                if (codes.contains(active.FieldByName(u"Code"_s).asInteger())) {
                    picker.setChecked(item, true);
                    picker.clb1ClickCheck(item);   // as the user's tick: "all" goes off
                }
            }
            return int(mrOk);
        };
        QTest::mouseClick(frm.btnFields(), Qt::LeftButton);
        questions.dialogHandler = nullptr;
    }
};

TEST_F(TrainingsTest, SeasonListShowsItsTrainingsAndWritesNewOnes)
{
    // A row of the season before, which the list must leave out. Its serial 500 also means that
    // the next key computed below is at least 501.
    sql(u"INSERT INTO WorkersClasses (UserCode, UserSerial, WorkerCode, AYear, ADate, WorkerClassTypeCode, Name) "
        "VALUES (5, 500, 1, 2025, '2025-05-01 00:00:00', 1, 'עונה קודמת')"_s);
    // The language is set before the screen opens, and the season's year has to appear in the
    // title in both languages.
    for (const auto& [lang, title] : {std::pair{1, u"הדרכות והסמכות עובדים לשנת גידול 2026"_s},
                                      {2, u"employees training and ordination for season 2026"_s}}) {
        Lang = lang;
        auto& frm = open<TWorkersClassesFrm>(u"TWorkersClassesFrm"_s);
        EXPECT_EQ(frm.windowTitle(), title);
        // Deleted before the next pass, so that the next title comes from a screen opened under
        // the other language.
        delete &frm;
    }
    // Back to Hebrew, since the words compared from here on are Hebrew.
    Lang = 1;
    auto& frm = open<TWorkersClassesFrm>(u"TWorkersClassesFrm"_s);
    TTvADODataSet& rows = *frm.DS1();
    EXPECT_EQ(rows.RecordCount(), scalar(u"SELECT count(*) FROM WorkersClasses WHERE UserCode = 5 AND AYear = 2026"_s).toInt());
    EXPECT_FALSE(rows.Locate(u"Name"_s, u"עונה קודמת"_s));
    // Asserted rather than expected, because the lookups below read the current row and would
    // otherwise describe some other worker.
    ASSERT_TRUE(rows.Locate(u"WorkerCode"_s, 3));
    EXPECT_EQ(rows.FieldByName(u"LuWorker"_s).asString(), u"סומצ'אי"_s);
    EXPECT_FALSE(rows.FieldByName(u"LuClassType"_s).asString().isEmpty());

    // A new row: the worker, the kind and the name through the grid's pickers.
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
    // Everything below writes to the current row, so going on without an insert would change an
    // existing training.
    ASSERT_EQ(rows.State(), dsInsert);
    rows.FieldByName(u"ADate"_s).setValue(QDateTime(QDate(2026, 9, 14), QTime(0, 0)));
    QStringList offered;
    // Walks the whole list to record which workers it offers, and only then stops on code 6,
    // because the row that is current when the dialog answers OK is the one taken.
    questions.dialogHandler = [&](QDialog& dialog) {
        auto& list = static_cast<TList1Frm&>(dialog);
        for (list.DS1()->First(); !list.DS1()->Eof(); list.DS1()->Next())
            offered << list.DS1()->FieldByName(u"Name"_s).asString();
        EXPECT_TRUE(list.DS1()->Locate(u"Code"_s, 6));
        return int(mrOk);
    };
    goToColumn(frm, u"LuWorker"_s);
    pressEnter(frm);
    EXPECT_FALSE(offered.contains(u"רונית ברק"_s));   // no longer working
    EXPECT_TRUE(offered.contains(u"יוסי מזרחי"_s));
    // Replaces the handler of the workers list before the next Enter; the same happens again
    // before the name is picked.
    chooseInList(u"Code"_s, 2);
    goToColumn(frm, u"LuClassType"_s);
    pressEnter(frm);
    chooseInList(u"Name"_s, u"הפעלת טרקטור"_s);
    goToColumn(frm, u"Name"_s);
    pressEnter(frm);
    // Picking in the lookup column has to set the code behind it: the test itself never writes
    // WorkerCode.
    EXPECT_EQ(rows.FieldByName(u"WorkerCode"_s).asInteger(), 6);
    EXPECT_EQ(rows.FieldByName(u"LuClassType"_s).asString(), u"הסמכה"_s);
    EXPECT_EQ(rows.FieldByName(u"Name"_s).asString(), u"הפעלת טרקטור"_s);
    // Read before the post, while the new row is not yet stored; afterwards the same query would
    // give one more than the row's key.
    const int key = scalar(u"SELECT max(UserSerial) + 1 FROM WorkersClasses WHERE UserCode = 5"_s).toInt();
    rows.Post();
    const DbCallRecord insert = lastCall(u"SP51i_WorkersClasses;1"_s);
    // Compares names and order together, so an added, missing or moved parameter fails here.
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PWorkerCode"_s, u"@PAYear"_s, u"@PADate"_s,
                           u"@PWorkerClassTypeCode"_s, u"@PName"_s, u"@PDescription"_s, u"@PTeacher"_s}));
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s).toInt(), key);
    // Joins the stored columns into one text: worker 6, season 2026, the date, kind 2. The test
    // never sets AYear, so the season has to come from the screen.
    EXPECT_EQ(scalar(u"SELECT WorkerCode || ' ' || AYear || ' ' || date(ADate) || ' ' || WorkerClassTypeCode "
                     "FROM WorkersClasses WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key))
                  .toString(),
              u"6 2026 2026-09-14 2"_s);
}

// The date and the kind are filled in, so the worker is the only missing value that the refusal
// can be about.
TEST_F(TrainingsTest, RowWithoutAWorkerIsRefusedBeforeAnyCall)
{
    auto& frm = open<TWorkersClassesFrm>(u"TWorkersClassesFrm"_s);
    TTvADODataSet& rows = *frm.DS1();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
    rows.FieldByName(u"ADate"_s).setValue(QDateTime(QDate(2026, 9, 14), QTime(0, 0)));
    rows.FieldByName(u"WorkerClassTypeCode"_s).setValue(1);
    // Forgets the calls made while the screen opened, so that the list checked at the end can hold
    // only what the post caused.
    m_calls.clear();
    try {
        rows.Post();
        // Reached only if Post did not throw, so a silently accepted row fails the test.
        ADD_FAILURE() << "posted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.userText(), u"Field 'עובד' must have a value"_s);
    }
    // The refused row stays in insert with its values, so the user can still complete it.
    EXPECT_EQ(rows.State(), dsInsert);
    EXPECT_TRUE(m_calls.isEmpty()) << qPrintable(m_calls.value(0).procedure);
}

TEST_F(TrainingsTest, AddingChecksItsEntriesFirst)
{
    auto& frm = open<TAddClassFrm>(u"TAddClassFrm"_s);
    EXPECT_EQ(frm.DateEdit1()->date(), QDate::currentDate());
    const struct {
        const char* name;
        QString edit1, edit2, edit3;
        QString refusal;
        // A pointer to the accessor of the entry that must receive the focus, called on the form
        // with (frm.*c.focused)().
        QLineEdit* (TAddClassFrm::*focused)() const;
    } cases[] = {
        {"no name", u""_s, u"פרטים"_s, u"מדריך"_s, u"חובה להזין את שם ההדרכה"_s, &TAddClassFrm::Edit1},
        {"no details", u"שם"_s, u""_s, u"מדריך"_s, u"חובה להזין את פרטי ההדרכה"_s, &TAddClassFrm::Edit2},
        {"no instructor", u"שם"_s, u"פרטים"_s, u""_s, u"חובה להזין את שם המדריך"_s, &TAddClassFrm::Edit3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The errors pile up from one case to the next, and the check below expects exactly one.
        questions.errors.clear();
        frm.Edit1()->setText(c.edit1);
        frm.Edit2()->setText(c.edit2);
        frm.Edit3()->setText(c.edit3);
        m_calls.clear();
        QTest::mouseClick(frm.BitBtn3(), Qt::LeftButton);
        EXPECT_EQ(questions.errors, QStringList{c.refusal});
        // No worker is chosen here, which would normally raise the question about adding for all
        // of them. An empty list shows that the entries are checked before that question.
        EXPECT_TRUE(questions.asked.isEmpty());
        EXPECT_TRUE(callsOf(u"SP51iList_WorkersClasses;1"_s).isEmpty());
        // Asks the form for its own focus widget, which does not depend on the window being the
        // active one.
        EXPECT_EQ(frm.focusWidget(), (frm.*c.focused)());
    }

    // A certification names its group of entries so; the entries stay.
    QTest::mouseClick(frm.RadioGroup1Item(1), Qt::LeftButton);
    EXPECT_EQ(frm.GroupBox1()->title(), u"פרטי ההסמכה"_s);
    EXPECT_EQ(frm.Edit1()->text(), u"שם"_s);
    QTest::mouseClick(frm.RadioGroup1Item(0), Qt::LeftButton);
    EXPECT_EQ(frm.GroupBox1()->title(), u"פרטי ההדרכה"_s);
}

TEST_F(TrainingsTest, TheDateStandsWhereTheEntriesStartInEitherDirection)
{
    // The direction belongs to the whole application, so the guard puts it back however the test
    // ends; otherwise later tests would run mirrored.
    const Qt::LayoutDirection saved = QApplication::layoutDirection();
    auto restore = qScopeGuard([&] { QApplication::setLayoutDirection(saved); });
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QApplication::setLayoutDirection(direction);
        auto& frm = open<TAddClassFrm>(u"TAddClassFrm"_s);
        // Lets the pending layout work run first, as the positions read next are meaningful only
        // once the entries are laid out.
        QApplication::processEvents();
        // These rectangles are relative to each widget's parent, so comparing their edges makes
        // sense only while the date and the name share one.
        const QRect date = frm.DateEdit1()->geometry(), name = frm.Edit1()->geometry();
        if (direction == Qt::RightToLeft)
            EXPECT_EQ(date.right(), name.right());
        else
            EXPECT_EQ(date.left(), name.left());
        delete &frm;
    }
}

TEST_F(TrainingsTest, NoWorkerChosenAsksThenAddsForEveryActiveWorker)
{
    auto& frm = open<TAddClassFrm>(u"TAddClassFrm"_s);
    fillEntries(frm);
    // Refusing the question must stop the addition: one question is recorded and no call is made.
    questions.answer(mrNo);
    QTest::mouseClick(frm.BitBtn3(), Qt::LeftButton);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, u"נבחרו כל העובדים במשק , האם להמשיך"_s);
    EXPECT_TRUE(callsOf(u"SP51iList_WorkersClasses;1"_s).isEmpty());

    // Two replies are queued in the order they are used: Yes to the question about all workers,
    // then OK to the closing message.
    questions.answer(mrYes);
    questions.answer(mrOk);
    QTest::mouseClick(frm.BitBtn3(), Qt::LeftButton);
    const QList<DbCallRecord> calls = callsOf(u"SP51iList_WorkersClasses;1"_s);
    ASSERT_EQ(calls.size(), 1);
    // The empty list stands for all active workers; the count below confirms one row for each of
    // them.
    EXPECT_EQ(paramValue(calls[0], u"@PWorkerList"_s).toString(), u""_s);
    EXPECT_EQ(paramValue(calls[0], u"@PWorkerClassTypeCode"_s).toInt(), 1);
    EXPECT_EQ(addedRows(), scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5 AND Active = 1"_s).toInt());
    // The record of questions runs on across both clicks: index 0 is the refused question, 1 its
    // repetition and 2 the closing message.
    ASSERT_EQ(questions.asked.size(), 3);
    EXPECT_EQ(questions.asked[2].text, u"נתונים עודכנו"_s);
    EXPECT_EQ(frm.Edit1()->text(), u"כיבוי אש"_s);   // ready for the next addition

    // Chosen workers, as a certification.
    sql(u"DELETE FROM WorkersClasses WHERE Name = 'כיבוי אש'"_s);
    chooseWorkers(frm, {3, 8});
    EXPECT_EQ(frm.WorkerList, u"8,3"_s);   // in the list's order, by name
    QTest::mouseClick(frm.RadioGroup1Item(1), Qt::LeftButton);
    // One reply is queued this time, for the closing message, since the question about all workers
    // does not apply once some are chosen.
    questions.answer(mrOk);
    QTest::mouseClick(frm.BitBtn3(), Qt::LeftButton);
    // Ordered by code inside the subquery, so worker 3 comes first although the screen's list was
    // "8,3". The 2 after each colon is the certification kind.
    EXPECT_EQ(scalar(u"SELECT group_concat(WorkerCode || ':' || WorkerClassTypeCode) FROM (SELECT * FROM WorkersClasses "
                     "WHERE UserCode = 5 AND Name = 'כיבוי אש' ORDER BY WorkerCode)"_s)
                  .toString(),
              u"3:2,8:2"_s);
}

TEST_F(TrainingsTest, LongChoiceGoesInWholeListsAndAFailingOneAddsNothing)
{
    // 63 workers of three-digit codes: 251 characters chosen.
    QStringList values;
    for (int code = 100; code < 163; ++code)
        values << u"(5, %1, 'עובד %1', 1, 1)"_s.arg(code);
    sql(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active) VALUES "_s + values.join(u',') + u";"_s);
    // The shared list was read before these workers were inserted, and chooseWorkers walks that
    // list, so it has to be read again.
    data().WorkersQry->Close();
    data().WorkersQry->Open();
    auto& frm = open<TAddClassFrm>(u"TAddClassFrm"_s);
    fillEntries(frm);
    QList<int> codes;
    for (int code = 100; code < 163; ++code)
        codes << code;
    chooseWorkers(frm, codes);
    // 63 codes of 3 characters and 62 commas make 189 + 62 = 251, which is over the 200 that one
    // call may carry.
    ASSERT_EQ(frm.WorkerList.size(), 251);

    questions.answer(mrOk);
    QTest::mouseClick(frm.BitBtn3(), Qt::LeftButton);
    QList<DbCallRecord> calls = callsOf(u"SP51iList_WorkersClasses;1"_s);
    // At most 50 such codes fit into 200 characters (150 + 49 commas = 199), so 63 codes need a
    // second list.
    ASSERT_EQ(calls.size(), 2);
    QStringList sent;
    for (const DbCallRecord& call : calls) {
        const QString list = paramValue(call, u"@PWorkerList"_s).toString();
        EXPECT_LE(list.size(), 200);
        sent << list;
    }
    // Joining the lists with a comma must give back the choice exactly, which fails if a code is
    // split, lost, repeated or moved.
    EXPECT_EQ(sent.join(u','), frm.WorkerList);   // no code cut
    EXPECT_EQ(addedRows(), 63);

    // Another user took away a worker of the second list meanwhile: nothing is added.
    sql(u"DELETE FROM WorkersClasses WHERE Name = 'כיבוי אש'"_s);
    // The form still holds the choice made earlier, so it sends code 162, the last one, for a
    // worker who is gone.
    sql(u"DELETE FROM Workers WHERE UserCode = 5 AND Code = 162"_s);
    m_calls.clear();
    QTest::mouseClick(frm.BitBtn3(), Qt::LeftButton);
    // Both calls were made, so the failure came after the first list had gone through; the zero
    // count below therefore shows that the first list's rows were taken back too.
    EXPECT_EQ(callsOf(u"SP51iList_WorkersClasses;1"_s).size(), 2);
    EXPECT_EQ(questions.errors, QStringList{u"עובד 162 לא נמצא"_s});
    EXPECT_EQ(addedRows(), 0);
}

TEST_F(TrainingsTest, KnownNameRecallsItsDetailsAndAnUnknownOneEmptiesThem)
{
    auto& frm = open<TAddClassFrm>(u"TAddClassFrm"_s);
    // Old text is put in first, so the test can tell recalled details from entries that were
    // merely left alone.
    frm.Edit2()->setText(u"ישן"_s);
    frm.Edit3()->setText(u"ישן"_s);
    QString title;
    questions.dialogHandler = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        EXPECT_TRUE(static_cast<TList1Frm&>(dialog).DS1()->Locate(u"Name"_s, u"עזרה ראשונה"_s));
        return int(mrOk);
    };
    QTest::keyClick(frm.Edit1(), Qt::Key_Return);
    EXPECT_EQ(title, u"רשימת סוגי ההדרכות והסמכות"_s);
    EXPECT_EQ(frm.Edit1()->text(), u"עזרה ראשונה"_s);
    EXPECT_EQ(frm.Edit2()->text(), u"קורס בסיסי, 4 שעות, ערכת עזרה ראשונה במחסן"_s);
    EXPECT_EQ(frm.Edit3()->text(), u"אבי רז, מגן דוד אדום"_s);

    // A ready name with no record yet.
    chooseInList(u"Name"_s, u"כיבוי אש"_s);
    // A double click opens the same list as Enter does. The details of the first name still stand
    // in the entries at this point, so finding them empty proves that they were cleared.
    QTest::mouseDClick(frm.Edit1(), Qt::LeftButton);
    EXPECT_EQ(frm.Edit1()->text(), u"כיבוי אש"_s);
    EXPECT_EQ(frm.Edit2()->text(), u""_s);
    EXPECT_EQ(frm.Edit3()->text(), u""_s);
}
