// The days off of the hub's month on the real local database: the month's rows, a new row's
// defaults and the month check, the key a new row learns, the pickers, and closing mid-row.
#include "payrollfixture.h"

using namespace Qt::StringLiterals;

// Works the days-off screen by keyboard and dataset, as a user would, and compares it with the
// rows in the database and the recorded procedure calls. The screen shows the month of the hub, so
// each test opens the hub on May 2011 before the screen. New rows go through one helper that
// leaves them in insert, and each test then decides how the row is posted, refused or completed.
// Questions and dialogs are answered by the fixture, so an answer has to be set before the key
// that asks for it.
class WorkersDaysOffFrmTest : public PayrollTest {
protected:
    TWorkersDaysOffFrm& open()
    {
        auto* frm = qobject_cast<TWorkersDaysOffFrm*>(
            ScreenRegistry::instance().single(u"TWorkersDaysOffFrm"_s, *data().Conn1));
        EXPECT_NE(frm, nullptr);
        frm->show();
        return *frm;
    }
    // Moves only the column and keeps the dataset's current row, so that the key pressed next acts
    // on the row being edited. A field the grid does not show gives a negative column and fails
    // the check.
    static void goToColumn(TTvBasicGridFrm& screen, const QString& fieldName)
    {
        const int column = screen.gridModel()->columnOf(fieldName);
        ASSERT_GE(column, 0) << qPrintable(fieldName);
        screen.dbGrid1()->setCurrentIndex(screen.gridModel()->index(screen.DS1()->currentIndex(), column));
    }
    // A new row of worker 2 on a day, left in insert.
    void appendRow(TWorkersDaysOffFrm& frm, const QDate& day)
    {
        // Ctrl+Enter starts a new row, while plain Enter on a lookup column opens its picker.
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
        TTvADODataSet& rows = *frm.DS1();
        ASSERT_EQ(rows.State(), dsInsert);
        rows.FieldByName(u"WorkerCode"_s).setValue(2);
        // Dates are stored with a time of midnight, as in the rows the tests insert by SQL.
        rows.FieldByName(u"ADate"_s).setValue(QDateTime(day, QTime(0, 0)));
    }
};

TEST_F(WorkersDaysOffFrmTest, ListsTheHubsMonthAndANewRowLearnsItsKey)
{
    // Two rows stand just outside the month, on 30 April and 1 June, and one on its last day. Only
    // 102 and 103 belong to May, so both ends of the range are tested.
    sql(u"INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, Amount, DaysOffTypeCode) VALUES "
        "(5, 101, 3, '2011-04-30 00:00:00', 1, 1), (5, 102, 4, '2011-05-02 00:00:00', 2, 2), "
        "(5, 103, 6, '2011-05-31 00:00:00', 1, 1), (5, 104, 6, '2011-06-01 00:00:00', 1, 1)"_s);
    hub(2011, 5);
    TWorkersDaysOffFrm& frm = open();
    EXPECT_EQ(frm.windowTitle(), u" ימי חופשה למאי 2011"_s);
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 102);
    EXPECT_EQ(rows.FieldByName(u"LuWorker"_s).asString(), u"רונית ברק"_s);   // no longer working, still named
    EXPECT_EQ(rows.FieldByName(u"LuDaysOffType"_s).asString(), u"מחלה"_s);
    EXPECT_EQ(frm.gridModel()->headerData(frm.gridModel()->columnOf(u"Amount"_s), Qt::Horizontal).toString(),
              u"כמות (ימים)"_s);

    // A new row: type 1 and one day; a day of April is refused before any call.
    appendRow(frm, QDate(2011, 4, 30));
    EXPECT_EQ(rows.FieldByName(u"DaysOffTypeCode"_s).asInteger(), 1);
    EXPECT_EQ(rows.FieldByName(u"Amount"_s).asFloat(), 1.0);
    // Emptied so that any call found after the refused Post must come from that Post.
    m_calls.clear();
    try {
        rows.Post();
        ADD_FAILURE() << "posted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.userText(), u"תאריך אינו תואם לחודש הנוכחי"_s);
    }
    // The refused row stays in insert with its values, which lets the test correct the date and
    // post the same row.
    EXPECT_EQ(rows.State(), dsInsert);
    EXPECT_TRUE(m_calls.isEmpty());

    rows.FieldByName(u"ADate"_s).setValue(QDateTime(QDate(2011, 5, 15), QTime(0, 0)));
    rows.FieldByName(u"Remarks"_s).setValue(u"טיול"_s);
    rows.Post();
    const DbCallRecord insert = lastCall(u"SP_WorkersDaysOff_Insert;1"_s);
    EXPECT_EQ(paramNames(insert), QStringList({u"@PUserCode"_s, u"@PUserSerial"_s, u"@PWorkerCode"_s, u"@ADate"_s,
                                               u"@PAmount"_s, u"@PDaysOffTypeCode"_s, u"@PRemarks"_s}));
    // A new row is sent with key 0, as it has none yet. The real key is read from the database by
    // the row's remark and must then appear in the grid's row too.
    EXPECT_EQ(paramValue(insert, u"@PUserSerial"_s).toInt(), 0);
    const int key = scalar(u"SELECT UserSerial FROM WorkersDaysOff WHERE UserCode = 5 AND Remarks = 'טיול'"_s).toInt();
    // 104 is the highest key inserted above, so a larger one cannot be one of those rows.
    ASSERT_GT(key, 104);
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), key);
    EXPECT_EQ(rows.FieldByName(u"Remarks"_s).asString(), u"טיול"_s);   // the grid stays on the new row

    // Its edit names it.
    rows.Edit();
    // The edit follows the insert without reopening the list. If the row had kept key 0, the
    // update would not name the stored row and the amount there would stay 1.
    rows.FieldByName(u"Amount"_s).setValue(3.0);
    rows.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP_WorkersDaysOff_Update;1"_s), u"@PUserSerial"_s).toInt(), key);
    EXPECT_EQ(scalar(u"SELECT Amount FROM WorkersDaysOff WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key)).toDouble(), 3.0);
    // The deletion asks for confirmation, so the answer is prepared before the key is pressed.
    questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(paramValue(lastCall(u"SP_WorkersDaysOff_Delete;1"_s), u"@PUserSerial"_s).toInt(), key);
    EXPECT_EQ(count(u"WorkersDaysOff WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key)), 0);
}

TEST_F(WorkersDaysOffFrmTest, PickersOfferActiveWorkersAndTheTypes)
{
    hub(2011, 5);
    TWorkersDaysOffFrm& frm = open();
    appendRow(frm, QDate(2011, 5, 3));
    QStringList offered;
    QString title;
    questions.dialogHandler = [&](QDialog& dialog) {
        auto& list = static_cast<TList1Frm&>(dialog);
        title = list.windowTitle();
        offered.clear();
        for (list.DS1()->First(); !list.DS1()->Eof(); list.DS1()->Next())
            offered << list.DS1()->FieldByName(u"Name"_s).asString();
        // The loop leaves the list past its end. The cursor is put back on the last name, so that
        // accepting the dialog picks a known row, different from the default type where there are
        // several.
        EXPECT_TRUE(list.DS1()->Locate(u"Name"_s, offered.last()));
        return int(mrOk);
    };
    goToColumn(frm, u"LuWorker"_s);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    EXPECT_EQ(title, u"עובדים"_s);
    // The worker who is no longer active is named in old rows but is not offered for new ones. The
    // count below shows that the active workers are all there.
    EXPECT_FALSE(offered.contains(u"רונית ברק"_s));
    EXPECT_EQ(offered.size(), count(u"Workers WHERE UserCode = 5 AND Active = 1"_s));
    EXPECT_EQ(frm.DS1()->FieldByName(u"LuWorker"_s).asString(), offered.last());
    goToColumn(frm, u"LuDaysOffType"_s);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    EXPECT_EQ(title, u"סוג חופשה"_s);
    EXPECT_EQ(frm.DS1()->FieldByName(u"LuDaysOffType"_s).asString(), offered.last());
}

TEST_F(WorkersDaysOffFrmTest, ClosingMidRowWritesItOrStaysOpen)
{
    hub(2011, 5);
    {
        TWorkersDaysOffFrm& frm = open();
        appendRow(frm, QDate(2011, 6, 1));   // outside the month: the close is refused
        frm.close();
        EXPECT_TRUE(frm.isVisible());
        // The close tries to post the open row, and the month check refuses it. The form stays
        // open with the reason shown, so the typed row is not lost.
        EXPECT_EQ(questions.errors, QStringList({u"תאריך אינו תואם לחודש הנוכחי"_s}));
        frm.DS1()->FieldByName(u"ADate"_s).setValue(QDateTime(QDate(2011, 5, 20), QTime(0, 0)));
        // With a day in May the same close posts the row and lets the form go.
        frm.close();
    }
    // The closed form is destroyed only when its queued deletion runs, so this comes before the
    // check that the global pointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WorkersDaysOffFrm, nullptr);
    EXPECT_EQ(count(u"WorkersDaysOff WHERE UserCode = 5 AND WorkerCode = 2 AND date(ADate) = '2011-05-20'"_s), 1);
}
