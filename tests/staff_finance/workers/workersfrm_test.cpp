// The workers and worker groups screens on the real local database: a new worker's defaults and
// write, the gender rule, the grid's buttons, the list's filter, the refused delete, the print
// button, a new group's code, and the shared lists after closing.
#include "workersfixture.h"

#include "framework/settings/installation.h"
#include "support/loopbackhttpserver.h"

#include <QComboBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Day zero of the OLE date type. The insert call carries it when the worker has no birth date.
const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));
} // namespace

// Works the workers and groups screens through their grids, filter and buttons, and checks each
// change in the screen's rows and in the database, in places also in the recorded call or the
// shared lists. Replies to questions and dialogs are set up before the key or click that needs
// them. Tests that go through both languages set Lang before opening the screen and dispose of the
// screen before the next pass.
class WorkersFrmTest : public WorkersScreensTest {
protected:
    // A new worker with what the list requires, left in insert.
    void appendWorker(TWorkersFrm& frm, const QString& name)
    {
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
        TTvADODataSet& rows = *frm.DS1();
        EXPECT_EQ(rows.State(), dsInsert);
        // Sets only the name, the start date and the group. Gender, bonus, the active mark and
        // VornNo are left alone, so a test can check the defaults the screen gives them.
        rows.FieldByName(u"Name"_s).setValue(name);
        rows.FieldByName(u"BeginWorkDate"_s).setValue(QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
        rows.FieldByName(u"WorkersGroupCode"_s).setValue(2);
    }
};

TEST_F(WorkersFrmTest, NewWorkerTakesTheDefaultsAndTheGeneratorsCode)
{
    // A number that is easily told apart, to show that a new worker's VornNo is taken from the
    // main form's grower code.
    m_frm.GrowerCode = 77;
    for (const auto& [lang, male] : {std::pair{1, u"זכר"_s}, {2, u"Male"_s}}) {
        SCOPED_TRACE(lang);
        Lang = lang;
        IsRightToLeft = lang == 1;
        auto& frm = open<TWorkersFrm>(u"TWorkersFrm"_s);
        // Read before the new row is posted. The worker of the first pass stays stored, so the
        // second pass expects a code one higher.
        const int expected = scalar(u"SELECT max(Code) + 1 FROM Workers WHERE UserCode = 5"_s).toInt();
        appendWorker(frm, u"עובד %1"_s.arg(lang));
        TTvADODataSet& rows = *frm.DS1();
        EXPECT_EQ(rows.FieldByName(u"Gender"_s).asString(), male);
        EXPECT_EQ(rows.FieldByName(u"Bonus"_s).asFloat(), 0.0);
        EXPECT_TRUE(rows.FieldByName(u"Active"_s).asBoolean());
        EXPECT_EQ(rows.FieldByName(u"VornNo"_s).asInteger(), 77);
        EXPECT_TRUE(rows.FieldByName(u"Code"_s).isNull());   // until the post
        rows.Post();

        // The generated code has to come back into the row on screen, not only into the table.
        EXPECT_EQ(rows.FieldByName(u"Code"_s).asInteger(), expected);
        const DbCallRecord insert = lastCall(u"SP17iB_Workers;1"_s);
        EXPECT_EQ(paramNames(insert),
                  QStringList({u"@PUser"_s, u"@PWorker"_s, u"@PName"_s, u"@PEngName"_s, u"@PBirthDate"_s,
                               u"@PBeginWorkDate"_s, u"@PEndWorkDate"_s, u"@PGender"_s, u"@PPassportNo"_s,
                               u"@PWorkersGroupCode"_s, u"@PBonus"_s, u"@PRemarks"_s, u"@PActive"_s, u"@PCardNo"_s,
                               u"@PJob"_s, u"@PVornNo"_s}));
        EXPECT_EQ(paramValue(insert, u"@PWorker"_s).toInt(), expected);
        // Fields left empty go out as plain values: day zero for the date, an empty text for the
        // English name and 0 for the card number.
        EXPECT_EQ(paramValue(insert, u"@PBirthDate"_s).toDateTime(), kDayZero);
        EXPECT_EQ(paramValue(insert, u"@PEngName"_s).toString(), u""_s);
        EXPECT_EQ(paramValue(insert, u"@PCardNo"_s).toInt(), 0);
        // The coalesce turns a NULL birth date into "-", which shows that day zero is not stored
        // as a real date. For the English pass the whole text is "- Male 0.0 1 77".
        const QString stored = u"SELECT coalesce(BirthDate, '-') || ' ' || Gender || ' ' || Bonus || ' ' || Active || ' ' "
                               "|| VornNo FROM Workers WHERE UserCode = 5 AND Code = %1"_s.arg(expected);
        EXPECT_EQ(scalar(stored).toString(), u"- %1 0.0 1 77"_s.arg(male));
        frm.close();
        // Closing only schedules the deletion, and no event loop runs here to carry it out.
        // Without this line the old screen would still exist when the next language opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global pointer must be cleared with the screen, because TearDown deletes whatever it
        // still points to.
        EXPECT_EQ(WorkersFrm, nullptr);
    }
}

TEST_F(WorkersFrmTest, GenderTakesOnlyTheLanguagesTwoWords)
{
    auto& frm = open<TWorkersFrm>(u"TWorkersFrm"_s);
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"Code"_s, 5));
    rows.Edit();
    // An unknown word, the male word with a trailing space, and an empty text: each must end as
    // the female word, so the comparison with the male word is exact.
    for (const QString& typed : {u"x"_s, u"זכר "_s, u""_s}) {
        rows.FieldByName(u"Gender"_s).setValue(typed);
        EXPECT_EQ(rows.FieldByName(u"Gender"_s).asString(), u"נקבה"_s) << typed.toStdString();
        // Puts the male word back, so the next value has something to change; otherwise the female
        // word left by the previous case would satisfy the check.
        rows.FieldByName(u"Gender"_s).setValue(u"זכר"_s);
    }
    rows.FieldByName(u"Gender"_s).setValue(u"x"_s);
    rows.Post();
    EXPECT_EQ(scalar(u"SELECT Gender FROM Workers WHERE UserCode = 5 AND Code = 5"_s).toString(), u"נקבה"_s);

    // The grid's button: Enter alternates the two words; on Active it inverts.
    goToColumn(frm, u"Gender"_s);
    // The row was just posted as female, so the first Enter gives the male word and the second the
    // female one again.
    for (const QString& next : {u"זכר"_s, u"נקבה"_s}) {
        pressEnter(frm);
        EXPECT_EQ(rows.FieldByName(u"Gender"_s).asString(), next);
    }
    goToColumn(frm, u"Active"_s);
    pressEnter(frm);
    EXPECT_FALSE(rows.FieldByName(u"Active"_s).asBoolean());
    // The row was not in edit after the post, so the grid's button has to start the edit by
    // itself.
    EXPECT_EQ(rows.State(), dsEdit);
    // Drops the changes made by the button, so the screen is not torn down with an open edit.
    rows.Cancel();
}

TEST_F(WorkersFrmTest, GroupComesFromTheSharedListAndShowsItsName)
{
    auto& frm = open<TWorkersFrm>(u"TWorkersFrm"_s);
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"Code"_s, 2));
    EXPECT_EQ(rows.FieldByName(u"LuWorkersGroup"_s).asString(), u"צוות שדה"_s);
    goToColumn(frm, u"LuWorkersGroup"_s);
    chooseInList(u"Code"_s, 2);
    QString title;
    // Wraps the handler set by chooseInList to note the title as well. The capture copies the old
    // handler before the assignment replaces it, so chooseInList has to come first.
    questions.dialogHandler = [&, handler = questions.dialogHandler](QDialog& dialog) {
        title = dialog.windowTitle();
        return handler(dialog);
    };
    // visualRect gives viewport coordinates, so the click goes to the viewport and lands in the
    // middle of the current cell.
    QTest::mouseDClick(frm.dbGrid1()->viewport(), Qt::LeftButton, {},
                       frm.dbGrid1()->visualRect(frm.dbGrid1()->currentIndex()).center());
    EXPECT_EQ(title, u"קבוצות עובדים"_s);
    EXPECT_EQ(rows.FieldByName(u"LuWorkersGroup"_s).asString(), u"צוות אריזה"_s);
    rows.Post();
    EXPECT_EQ(scalar(u"SELECT WorkersGroupCode FROM Workers WHERE UserCode = 5 AND Code = 2"_s).toInt(), 2);
}

TEST_F(WorkersFrmTest, ListOpensOnTheActiveWorkersAndTheFilterShowsAll)
{
    const int all = scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5"_s).toInt();
    const int active = scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5 AND Active = 1"_s).toInt();
    // At least one inactive worker is needed, or both filter choices would show the same number
    // and the test would prove nothing.
    ASSERT_LT(active, all);
    for (const auto& [lang, items] : {std::pair{1, QStringList{u"כל העובדים"_s, u"עובדים פעילים בלבד"_s}},
                                      {2, QStringList{u"All workers"_s, u"Active Workers"_s}}}) {
        Lang = lang;
        auto& frm = open<TWorkersFrm>(u"TWorkersFrm"_s);
        // The rows the grid shows once the list has come in whole.
        const auto shown = [&frm] {
            // Rows come in by portions, and the model counts only those already fetched; without
            // this the count could fall short of the list.
            frm.DS1()->fetchAll();
            return frm.gridModel()->rowCount();
        };
        EXPECT_EQ(frm.windowTitle(), lang == 1 ? u"רשימת עובדים"_s : u"Workers"_s);
        EXPECT_EQ(frm.cmbFilter()->itemText(0), items[0]);
        EXPECT_EQ(frm.cmbFilter()->itemText(1), items[1]);
        // The list opens on the second entry, the active workers only.
        EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);
        EXPECT_EQ(shown(), active);
        frm.cmbFilter()->setCurrentIndex(0);
        EXPECT_EQ(shown(), all);
        // A refresh keeps the choice.
        frm.btnRetryClick();
        EXPECT_EQ(shown(), all);
        frm.cmbFilter()->setCurrentIndex(1);
        EXPECT_EQ(shown(), active);
        // Removed before the next pass, so the texts and the starting filter are those of a screen
        // opened in the other language.
        delete &frm;
    }
}

TEST_F(WorkersFrmTest, WorkerWithTrainingsIsNotDeleted)
{
    auto& frm = open<TWorkersFrm>(u"TWorkersFrm"_s);
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"Code"_s, 5));
    const int trainings = scalar(u"SELECT count(*) FROM WorkersClasses WHERE UserCode = 5 AND WorkerCode = 5"_s).toInt();
    // The refusal depends on these records: with none of them the delete would be no test of the
    // rule.
    ASSERT_GT(trainings, 0);
    const int shown = frm.gridModel()->rowCount();
    // Agrees to the deletion, so the refusal that follows comes from the worker's trainings and
    // not from the user's answer.
    questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(questions.errors.size(), 1);
    EXPECT_EQ(questions.errors[0], u"לעובד רשומות %1 הדרכות והסמכות, ולכן אי אפשר למחוק אותו"_s.arg(trainings));
    // The row must not vanish from the grid when the delete fails, and the screen must stay on the
    // same worker.
    EXPECT_EQ(frm.gridModel()->rowCount(), shown);
    EXPECT_EQ(rows.FieldByName(u"Code"_s).asInteger(), 5);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5 AND Code = 5"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM WorkersClasses WHERE UserCode = 5 AND WorkerCode = 5"_s).toInt(), trainings);
}

TEST_F(WorkersFrmTest, ClosingLeavesTheSharedListsWithTheChanges)
{
    TTvADODataSet& workers = *data().WorkersQry;
    TTvADODataSet& groups = *data().WorkersGroupsQry;
    // The shared list is open before the changes are made, so it has to learn of them while open
    // and cannot just read them at its first opening.
    if (!workers.Active())
        workers.Open();
    {
        auto& frm = open<TWorkersFrm>(u"TWorkersFrm"_s);
        appendWorker(frm, u"אורי חדש"_s);
        frm.DS1()->Post();
        // This second change is left in edit on purpose, so that only the closing of the screen
        // can save it.
        ASSERT_TRUE(frm.DS1()->Locate(u"Code"_s, 1));
        frm.DS1()->Edit();
        frm.DS1()->FieldByName(u"Name"_s).setValue(u"דניאל לוי"_s);
        frm.close();   // posts the edit
    }
    // The test does not reopen the shared list itself; both the new worker and the renamed one
    // must be there once the screen has closed.
    EXPECT_TRUE(workers.Locate(u"Name"_s, u"אורי חדש"_s));
    ASSERT_TRUE(workers.Locate(u"Code"_s, 1));
    EXPECT_EQ(workers.FieldByName(u"Name"_s).asString(), u"דניאל לוי"_s);

    auto& frm = open<TWorkersGroupsFrm>(u"TWorkersGroupsFrm"_s);
    TTvADODataSet& rows = *frm.DS1();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(rows.FieldByName(u"Code"_s).asInteger(), 9999);   // until saved
    const struct {
        const char* field;
        // A QVariant lets texts, whole numbers and fractions go through the same loop.
        QVariant value;
    } values[] = {{"Name", u"צוות קטיף"_s}, {"HoursInWorkingDay", 9},  {"HoursInSpecialDay", 6},
                  {"HourPrice", 34.5},       {"ExtraHourPrice", 43.13}, {"ExtraHourPrice2", 51.75},
                  {"GroupBonus", 0.0},       {"TrueHourCost", 47.0}};
    for (const auto& v : values)
        rows.FieldByName(QString::fromLatin1(v.field)).setValue(v.value);
    rows.Post();
    // Looked up by name, since the code is not known until the save replaces the provisional 9999.
    const int code = scalar(u"SELECT Code FROM WorkersGroups WHERE UserCode = 5 AND Name = 'צוות קטיף'"_s).toInt();
    EXPECT_EQ(code, 3);
    EXPECT_EQ(rows.FieldByName(u"Code"_s).asInteger(), code);
    const DbCallRecord insert = lastCall(u"SP16iA_WorkersGroups;1"_s);
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PCode"_s, u"@PName"_s, u"@PHoursInWorkingDay"_s, u"@PHourPrice"_s,
                           u"@PExtraHourPrice"_s, u"@PGroupBonus"_s, u"@PTrueHourCost"_s, u"@PHoursInSpecialDay"_s,
                           u"@PExtraHourPrice2"_s}));
    // The hours were entered as the whole numbers 9 and 6 but must be sent as floats. The prefix
    // matches @PHoursInWorkingDay and @PHoursInSpecialDay, and not @PHourPrice.
    for (const DbParam& p : insert.params) {
        if (p.name.startsWith(u"@PHours"_s)) {
            EXPECT_EQ(p.type, ftFloat) << p.name.toStdString();
        }
    }
    EXPECT_EQ(scalar(u"SELECT TrueHourCost FROM WorkersGroups WHERE UserCode = 5 AND Code = 3"_s).toDouble(), 47.0);
    frm.close();
    // The groups list is shared in the same way, so after closing it must find the new group under
    // its final code.
    EXPECT_TRUE(groups.Locate(u"Code"_s, code));
    EXPECT_EQ(groups.FieldByName(u"Name"_s).asString(), u"צוות קטיף"_s);
}

TEST_F(WorkersFrmTest, GroupThatWorkersNameIsNotDeleted)
{
    auto& frm = open<TWorkersGroupsFrm>(u"TWorkersGroupsFrm"_s);
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"Code"_s, 1));
    questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(questions.errors.size(), 1);
    // Only the start of the message is compared, so the test does not depend on the rest of its
    // wording.
    EXPECT_TRUE(questions.errors[0].startsWith(u"בקבוצה "_s)) << questions.errors[0].toStdString();
    // The group must still be in the screen's rows as well as in the table.
    EXPECT_TRUE(rows.Locate(u"Code"_s, 1));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM WorkersGroups WHERE UserCode = 5 AND Code = 1"_s).toInt(), 1);
}

TEST_F(WorkersFrmTest, PrintButtonAsksForTheWorkersList)
{
    LoopbackHttpServer server;
    RecordingOpener opener;
    // The setting has to be written before SetWebBaseAddresses is called, so that the print
    // request goes to the loopback server.
    Installation::setValue(QString::fromLatin1(Installation::kLocalWebServer), server.url(u""_s));
    data().SetWebBaseAddresses();
    auto& frm = open<TWorkersFrm>(u"TWorkersFrm"_s);
    QTest::mouseClick(frm.PrintBtn(), Qt::LeftButton);
    // Asserted, because the next line reads the first request; the same goes for the opened
    // address below.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].body.contains("<User>5</User>")) << server.requests[0].body.toStdString();
    ASSERT_EQ(opener.opened.size(), 1);
    // Checks only the page at the end of the path, so the rest of the address may vary.
    EXPECT_TRUE(opener.opened[0].path().endsWith(u"workers.asp"_s)) << opener.opened[0].toString().toStdString();
}
