// The salary hub on the real local database: the month it opens on, its workers and buttons, the
// copy of a time sheet with its questions, the import from the diary, the delete of the month's
// sheets, a year that is not a number, the screens of the month and the calculator.
#include "payrollfixture.h"

#include "framework/settings/installation.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

class WorkersSeleryFrmTest : public PayrollTest {
protected:
    // The criteria dialog answers OK with these workers and days; while it is up, the hub's
    // list is moved away, as a choice there may move it.
    void chooseInRange(TWorkersSeleryFrm& frm, const QString& workers, const QString& days, int result = mrOk)
    {
        // The handler runs at the later click, so the choice is copied into it. The hub is held by
        // reference and has to outlive the handler.
        questions.dialogHandler = [&frm, workers, days, result](QDialog&) {
            // The dialog is told the hub's month so that it can offer that month's days. These two
            // values tie the helper to a hub opened on December 2024.
            EXPECT_EQ(RangeFrm->DaysMonth, 12);
            EXPECT_EQ(RangeFrm->DaysYear, 2024);
            RangeFrm->WorkersCodes = workers;
            RangeFrm->DaysCodes = days;
            frm.WorkersQry().Last();
            return result;
        };
    }
    // Finds the code from the text shown on the list's current row instead of the query's
    // position. Comparing it with currentWorkerCode therefore shows whether the list and the query
    // stand on the same worker. It relies on full names being unique.
    static int listedWorker(TWorkersSeleryFrm& frm)
    {
        const QModelIndex at = frm.WorkersList()->currentIndex();
        return frm.WorkersQry().Lookup(u"FullName"_s, at.data(), u"Code"_s).toInt();
    }
    // The texts in the order they were asked, so a comparison checks the order as well as the
    // wording.
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const Question& q : questions.asked)
            texts << q.text;
        return texts;
    }
};

TEST_F(WorkersSeleryFrmTest, OpensOnTheMonthBeforeTodayWithTheActiveWorkers)
{
    // January steps back over the year's end: 15 January 2025 opens on December 2024. The hub is
    // made with new because its deletion is checked further down.
    auto* frm = new TWorkersSeleryFrm(data(), QDate(2025, 1, 15));
    frm->show();
    EXPECT_EQ(frm->windowTitle(), u"עובדים - ניהול שכר"_s);
    EXPECT_EQ(frm->edtYear()->text(), u"2024"_s);
    // The month box counts from 0, so December is 11 and May, chosen below, is 4.
    EXPECT_EQ(frm->cmbMonth()->currentIndex(), 11);
    EXPECT_EQ(frm->monthName(), u"דצמבר"_s);
    EXPECT_EQ(frm->cmbReportType()->currentIndex(), 0);
    EXPECT_EQ(frm->cmbReportType()->count(), 5);
    EXPECT_EQ(frm->btnDeleteAll()->toolTip(), u"מחיקת כל גליונות העבודה לחודש דצמבר"_s);
    frm->cmbMonth()->setCurrentIndex(4);
    EXPECT_EQ(frm->btnDeleteAll()->toolTip(), u"מחיקת כל גליונות העבודה לחודש מאי"_s);

    // Active workers only, by name, the first one current; a row chosen moves the list.
    QAbstractItemModel& list = *frm->WorkersList()->model();
    EXPECT_EQ(list.rowCount(), count(u"Workers WHERE UserCode = 5 AND Active = 1"_s));
    EXPECT_EQ(frm->currentWorkerCode(),
              scalar(u"SELECT Code FROM Workers WHERE UserCode = 5 AND Active = 1 ORDER BY Name LIMIT 1"_s).toInt());
    EXPECT_EQ(listedWorker(*frm), frm->currentWorkerCode());
    frm->WorkersList()->setCurrentIndex(list.index(3, 0));
    EXPECT_EQ(frm->currentWorkerCode(), listedWorker(*frm));
    // List rows count from 0 and records from 1: list row 3 is record 4.
    EXPECT_EQ(frm->WorkersQry().RecNo(), 4);
    // Now the other direction: moving the query must carry the list's current row along.
    ASSERT_TRUE(frm->WorkersQry().Locate(u"Code"_s, 3));
    EXPECT_EQ(list.data(frm->WorkersList()->currentIndex()).toString(), u"סומצ'אי,    Somchai"_s);

    // Every command of the hub is enabled; no calculator is set up.
    for (QWidget* now : std::initializer_list<QWidget*>{frm->BitBtn1(), frm->BitBtn2(), frm->BitBtn3(), frm->BitBtn4(),
                                                        frm->BitBtn5(), frm->SpeedButton1(), frm->SpeedButton2(),
                                                        frm->SpeedButton3(), frm->SpeedButton4(), frm->btnDeleteAll()})
        EXPECT_TRUE(now->isEnabled()) << now->objectName().toStdString();
    // isVisibleTo tells whether the button itself is hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(frm->sSpeedButton1()->isVisibleTo(frm));
    delete frm;
    // Deleting the hub clears the global pointer, so other screens cannot reach a hub that is
    // gone.
    EXPECT_EQ(WorkersSeleryFrm, nullptr);

    // The language has to be set before the hub is constructed, as the captions and month names
    // below are expected in it right away.
    Lang = 2;
    IsRightToLeft = false;
    // 3 June opens on May of the same year; only January changes the year.
    TWorkersSeleryFrm english(data(), QDate(2025, 6, 3));
    EXPECT_EQ(english.windowTitle(), u"Workers - payroll"_s);
    EXPECT_EQ(english.monthName(), u"May"_s);
    EXPECT_EQ(english.SpeedButton1()->text(), u"Copy"_s);
}

TEST_F(WorkersSeleryFrmTest, CopySendsTheChoiceAndComesBackToTheWorker)
{
    auto& frm = hub(2024, 12);
    // The warning names the worker copied from, here the one with code 5, so it also shows that
    // the right source was taken.
    const QString warning = u"אזהרה - פעולה זו תמחק נתונים קיימים ותעתיק נתונים מהעובד משה כהן, האם להמשיך"_s;
    // answers are the replies queued for the questions, and asked the texts expected in that
    // order. calls tells whether the copy is sent at all; an empty error means none is shown.
    struct Case {
        const char* name;
        QString workers, days;
        int dialog;
        std::vector<int> answers;
        QStringList asked;
        bool calls;
        QString error;
    };
    // The failing call has a single answer queued because no completion notice follows an error.
    // An empty choice of workers or days each adds a question of its own, and both come before the
    // warning. Declining that warning still stops everything.
    const Case cases[] = {
        {"dialog cancelled", u"7,8"_s, u"3,4"_s, mrCancel, {}, {}, false, {}},
        {"warning declined", u"7,8"_s, u"3,4"_s, mrOk, {mrNo}, {warning}, false, {}},
        {"copied", u"7,8"_s, u"3,4"_s, mrOk, {mrYes, mrOk}, {warning, u"הפעולה הסתיימה, באם כבר חושב שכר יש לבצע את החישוב שנית"_s},
         true, {}},
        {"failing call", u"7,999"_s, u"3"_s, mrOk, {mrYes}, {warning}, true, u"עובד 999 לא נמצא"_s},
        {"all workers, all days", u""_s, u""_s, mrOk, {mrYes, mrYes, mrNo},
         {u"נבחרו כל העובדים במשק, האם להמשיך"_s, u"נבחרו כל הימים בחודש, האם להמשיך"_s, warning}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.asked.clear();
        questions.errors.clear();
        m_calls.clear();
        // Worker 5 is the source of the copy. He is located again for each case, so a case starts
        // from him whatever the one before left behind.
        ASSERT_TRUE(frm.WorkersQry().Locate(u"Code"_s, 5));
        chooseInRange(frm, c.workers, c.days, c.dialog);
        for (int answer : c.answers)
            questions.answer(answer);
        QTest::mouseClick(frm.SpeedButton1(), Qt::LeftButton);
        EXPECT_EQ(askedTexts(), c.asked);
        EXPECT_EQ(questions.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
        const QList<DbCallRecord> copies = callsOf(u"SP22CopyNew_WorkersTimeSheet;1"_s);
        // The assertion stops here on a wrong count, as copies[0] is read next.
        ASSERT_EQ(copies.size(), c.calls ? 1 : 0);
        if (c.calls) {
            // The values are gathered in the order sent, so one comparison covers each value and
            // its place.
            QVariantList sent;
            for (const DbParam& p : copies[0].params)
                sent << p.value;
            EXPECT_EQ(paramNames(copies[0]), QStringList({u"@PUser"_s, u"@PMonth"_s, u"@PYear"_s, u"@PFromWorker"_s,
                                                          u"@PToWorkers"_s, u"@PDays"_s}));
            // The chosen workers and days go out as the same comma-separated text that the dialog
            // left.
            EXPECT_EQ(sent, QVariantList({kUser, 12, 2024, 5, c.workers, c.days}));
        }
        // The dialog handler moved the query to its last record. Whether the copy was cancelled,
        // declined, done or failed, the hub must stand on worker 5 again, in the query and in the
        // list.
        EXPECT_EQ(frm.currentWorkerCode(), 5);
        EXPECT_EQ(listedWorker(frm), 5);
    }
}

TEST_F(WorkersSeleryFrmTest, DeleteAllAsksYesThenOkBeforeItDeletes)
{
    auto& frm = hub(2024, 12);
    addDay(2, QDate(2024, 12, 3), u"06:00"_s, u"14:00"_s);
    const QString first = u"פעולה זו תמחוק את גליונות העבודה של כל העובדים לחודש דצמבר האם להמשיך"_s;
    // The two ways to back out: No at the first question, or Yes and then Cancel at the second.
    for (const std::vector<int>& answers : {std::vector<int>{mrNo}, {mrYes, mrCancel}}) {
        questions.asked.clear();
        for (int answer : answers)
            questions.answer(answer);
        QTest::mouseClick(frm.btnDeleteAll(), Qt::LeftButton);
        // As many questions as answers: a No at the first question must keep the second from being
        // asked.
        EXPECT_EQ(questions.asked.size(), int(answers.size()));
        EXPECT_EQ(questions.asked[0].text, first);
        EXPECT_EQ(questions.asked[0].type, mtWarning);
        EXPECT_TRUE(callsOf(u"SP22dAllWorkers_WorkersTimeSheet;1"_s).isEmpty());
        // The day is read back from the database, so this proves the sheet survived and not only
        // that no call was recorded.
        EXPECT_EQ(days(2, 2024, 12), u"3 06:00-14:00"_s);
    }
    questions.asked.clear();
    questions.answer(mrYes);
    questions.answer(mrOk);
    // The third answer is for the notice that the sheets were deleted.
    questions.answer(mrOk);
    QTest::mouseClick(frm.btnDeleteAll(), Qt::LeftButton);
    ASSERT_EQ(questions.asked.size(), 3);
    EXPECT_EQ(questions.asked[1].buttons, mbOK | mbCancel);
    EXPECT_EQ(questions.asked[2].text, u"גליונות העבודה נמחקו"_s);
    const DbCallRecord call = lastCall(u"SP22dAllWorkers_WorkersTimeSheet;1"_s);
    // No worker goes with the call, since it deletes the sheets of the whole month whichever
    // worker is current in the list.
    EXPECT_EQ(paramNames(call), QStringList({u"@PUser"_s, u"@PYear"_s, u"@PMonth"_s}));
    EXPECT_EQ(paramValue(call, u"@PMonth"_s).toInt(), 12);
    EXPECT_EQ(days(2, 2024, 12), QString());
}

TEST_F(WorkersSeleryFrmTest, DiaryImportRunsUnderTheHourglassAndRestoresIt)
{
    auto& frm = hub(2024, 12);
    // A refusal first: one question, and the import is not called.
    questions.answer(mrNo);
    QTest::mouseClick(frm.SpeedButton3(), Qt::LeftButton);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text,
              u"יבוא נתונים מיומן פעילות לחודש דצמבר, פעולה זו תמחק נתוני עבודה קודמים, האם להמשיך"_s);
    EXPECT_TRUE(callsOf(u"sp74s_WorkersActivityToSelery;1"_s).isEmpty());

    // The import needs three linked rows: an activity on 3 December, worker 2 on it, and a field
    // with its hours. FK 1 ties them together.
    sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES (5, 1, 1, 0, '2024-12-03 00:00:00')"_s);
    sql(u"INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode) VALUES (5, 1, 2)"_s);
    // The hours are stored as times on 30 December 1899, day zero of the OLE date, so only their
    // time part counts. min(Code) picks a field that exists for this user.
    sql(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) SELECT 5, 1, 1, 1, "
        "min(Code), '1899-12-30 07:00:00', '1899-12-30 12:00:00' FROM Fields WHERE UserCode = 5"_s);
    questions.asked.clear();
    questions.answer(mrYes);
    QTest::mouseClick(frm.SpeedButton3(), Qt::LeftButton);
    // overrideCursor is null only when each cursor that was set has been restored, so one left on
    // the stack would show here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(questions.asked[1].text, u"פעולה הסתיימה"_s);
    const DbCallRecord call = lastCall(u"sp74s_WorkersActivityToSelery;1"_s);
    EXPECT_EQ(paramNames(call), QStringList({u"@PUser"_s, u"@PYear"_s, u"@PMonth"_s}));
    // The imported day takes its number from the activity's date and its hours from the field row.
    EXPECT_EQ(days(2, 2024, 12), u"3 07:00-12:00"_s);

    // A failing call restores the cursor too, and shows no completion.
    frm.edtYear()->setText(u"1800"_s);
    questions.asked.clear();
    // 1800 is a number, so it passes the check that stops "20x4" and the question is asked. The
    // failure comes only afterwards, when the hourglass is already due to be restored.
    questions.answer(mrYes);
    QTest::mouseClick(frm.SpeedButton3(), Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Just the confirmation was asked; the completion notice must not follow an error.
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.errors, QStringList({u"החודש 12/1800 אינו תקין"_s}));
}

TEST_F(WorkersSeleryFrmTest, YearThatIsNotANumberIsRefusedBeforeAnyCall)
{
    auto& frm = hub(2024, 12);
    frm.edtYear()->setText(u"20x4"_s);
    // The commands that need the year. Each has to check it before its own questions and dialogs,
    // so no answer is queued for any of them.
    for (QAbstractButton* action : std::initializer_list<QAbstractButton*>{
             frm.SpeedButton1(), frm.SpeedButton3(), frm.SpeedButton4(), frm.btnDeleteAll(), frm.BitBtn2(), frm.BitBtn5()}) {
        SCOPED_TRACE(action->objectName().toStdString());
        questions.errors.clear();
        m_calls.clear();
        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(questions.errors, QStringList({u"השנה \"20x4\" אינה מספר"_s}));
        EXPECT_TRUE(questions.asked.isEmpty());
        // On a failure the message names the first procedure called; value(0) gives an empty
        // record when there is none.
        EXPECT_TRUE(m_calls.isEmpty()) << qPrintable(m_calls.value(0).procedure);
    }
    // A refused command must not leave a screen behind that was made before the year was checked.
    EXPECT_EQ(WorkersHoursRoundFrm, nullptr);
    EXPECT_EQ(WorkersPaymentsFrm, nullptr);
    EXPECT_EQ(WorkersDaysOffFrm, nullptr);
}

TEST_F(WorkersSeleryFrmTest, DaysOffAndAdvancesOpenModallyOnTheHubsMonth)
{
    auto& frm = hub(2011, 5);
    QStringList titles;
    // Stands in for the user at both screens: notes the title, which carries the hub's month, and
    // closes the screen with Cancel.
    questions.dialogHandler = [&](QDialog& dialog) {
        titles << dialog.windowTitle();
        return int(mrCancel);
    };
    QTest::mouseClick(frm.BitBtn5(), Qt::LeftButton);
    QTest::mouseClick(frm.BitBtn2(), Qt::LeftButton);
    EXPECT_EQ(titles, QStringList({u" ימי חופשה למאי 2011"_s, u"מקדמות      מאי - 2011"_s}));
    // The closed screens wait for a deferred delete, which needs an event loop to be carried out.
    // None runs between these lines, so the pending deletes are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each showing makes the screen anew: closing freed it.
    EXPECT_EQ(WorkersDaysOffFrm, nullptr);
    EXPECT_EQ(WorkersPaymentsFrm, nullptr);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.value(0));
}

TEST_F(WorkersSeleryFrmTest, CalculatorStartsTheProgramTheSettingNames)
{
    const QString ran = m_folder.filePath(u"ran"_s);
    const QString script = m_folder.filePath(u"calculator.sh"_s);
    {
        // The inner block closes the file before the script is started: its text is then on disk
        // and it is no longer open for writing, which could keep the system from executing it.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(ran).toUtf8());
        // Without the execute permission the script could not be started as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The setting is in place before the hub opens, because the button is hidden when no
    // calculator is set up.
    Installation::setValue(QString::fromLatin1(kCalculatorSetting), script);
    auto& frm = hub(2024, 12);
    ASSERT_TRUE(frm.sSpeedButton1()->isVisible());
    EXPECT_EQ(frm.sSpeedButton1()->toolTip(), u"הפעל מחשבון עזר"_s);
    QTest::mouseClick(frm.sSpeedButton1(), Qt::LeftButton);
    // The program runs as a process of its own and the click does not wait for it, hence up to 5
    // seconds for the file to appear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ran); }, 5000));
    EXPECT_TRUE(questions.errors.isEmpty());

    // The hub stays open while the setting changes. The error below names the new path, so the
    // setting is read at each click and not kept from the opening.
    Installation::setValue(QString::fromLatin1(kCalculatorSetting), m_folder.filePath(u"missing"_s));
    QTest::mouseClick(frm.sSpeedButton1(), Qt::LeftButton);
    EXPECT_EQ(questions.errors, QStringList({u"המחשבון לא הופעל: "_s + m_folder.filePath(u"missing"_s)}));
}
