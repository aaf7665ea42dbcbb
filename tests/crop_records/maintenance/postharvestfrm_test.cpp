// Post-harvest treatments opened as the main window opens them, for no machine: a new row's
// defaults, its key and fifteen parameters, the required worker, the pickers and the refresh.
#include "maintenancefixture.h"

#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;

// Opens the treatments screen for machine 0, so it lists the whole account's rows, then edits them
// through its dataset and grid keys. The recorded database calls show what was sent, and separate
// SQL reads show what was stored. Questions and pick lists are modal, so each test sets the answer
// or handler before it sends the key that raises them.
class PostHarvestFrmTest : public MaintenanceTest {
protected:
    TPostHarvestFrm& openFromMainWindow()
    {
        auto* screen = qobject_cast<TPostHarvestFrm*>(ScreenRegistry::instance().single(
            u"TPostHarvestFrm"_s, *data().Conn1, {{u"MachineSerial"_s, 0}}, u"TPostHarvestFrm"_s));
        EXPECT_NE(screen, nullptr);
        EXPECT_EQ(screen, PostHarvestFrm);
        screen->show();
        return *screen;
    }
    static void goToColumn(TPostHarvestFrm& screen, const QString& field)
    {
        // A dataset without a current row gives a negative index, which is raised to row 0.
        screen.dbGrid1()->setCurrentIndex(
            screen.gridModel()->index(std::max(screen.DS1()->currentIndex(), 0), screen.gridModel()->columnOf(field)));
    }
};

// Follows one row through its whole life: defaults, refused post, insert, update and delete.
TEST_F(PostHarvestFrmTest, ANewRowFromTheMainWindowStartsTodayForNoMachineAndNeedsItsWorker)
{
    auto& screen = openFromMainWindow();
    TTvADODataSet& rows = *screen.DS1();
    EXPECT_EQ(rows.RecordCount(), 2);   // every treatment of the account
    EXPECT_EQ(rows.FieldByName(u"LuWorker"_s).asString(), u"מיכל אברהם"_s);
    rows.Append();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    EXPECT_EQ(rows.FieldByName(u"FromDate"_s).asDateTime(), today);
    EXPECT_EQ(rows.FieldByName(u"ToDate"_s).asDateTime(), today);
    EXPECT_EQ(rows.FieldByName(u"MasterSerial"_s).asInteger(), 0);
    // With the material filled in, the worker is the required value still absent. Clearing the
    // record of calls next lets the empty list below prove that the refusal came before the
    // database was asked.
    rows.FieldByName(u"SprayMetirialCode"_s).setValue(17);
    m_calls.clear();
    try {
        rows.Post();
        ADD_FAILURE() << "a treatment without a worker was posted";
    } catch (const TDbError& e) {
        // The message carries the column's title: titles run from text 2071, so 2081 is the
        // eleventh column.
        EXPECT_EQ(e.text(), u"Field '%1' must have a value"_s.arg(LangText(2081)));
    }
    EXPECT_TRUE(m_calls.isEmpty());

    // The refused row is still being edited, so it is completed and posted again without another
    // Append.
    rows.FieldByName(u"WorkerCode"_s).setValue(3);
    rows.FieldByName(u"Target"_s).setValue(u"עובש ירוק"_s);
    rows.Post();
    const DbCallRecord insert = lastCall(u"SP61iA_PostHarvest;1"_s);
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PMasterSerial"_s, u"@PFromDate"_s, u"@PToDate"_s,
                           u"@PSprayMetirialCode"_s, u"@PApplicationMethod"_s, u"@PTarget"_s, u"@PCleaning"_s,
                           u"@PQuantityTreated"_s, u"@PAvgTime"_s, u"@PAmount"_s, u"@PRemarks"_s,
                           u"@PWorkerCode"_s, u"@PFamily"_s}));
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s).toInt(), 3);   // after the demo's two, from the generator
    EXPECT_EQ(paramValue(insert, u"@PMasterSerial"_s).toInt(), 0);
    EXPECT_EQ(paramValue(insert, u"@PFamily"_s).toInt(), 0);
    EXPECT_EQ(paramValue(insert, u"@PApplicationMethod"_s).toString(), u""_s);
    // The family was sent as 0 but is stored as null, which coalesce shows as a dash; the machine
    // stays a real 0.
    EXPECT_EQ(stored(u"SELECT MasterSerial || ' ' || coalesce(FamilyCode, '-') || ' ' || Target FROM "
                     "PostHarvestTreatments WHERE UserCode = 5 AND UserSerial = 3"_s),
              u"0 - עובש ירוק"_s);
    rows.Edit();
    rows.FieldByName(u"Cleaning"_s).setValue(true);
    rows.Post();
    // An update sends the same parameters in the same order as the insert.
    EXPECT_EQ(paramNames(lastCall(u"SP61uA_PostHarvest;1"_s)), paramNames(insert));
    // The answer must be waiting before Ctrl+Delete, because the key press returns only after the
    // question is closed.
    questions.answer(mrYes);
    QTest::keyClick(screen.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(paramValue(lastCall(u"SP61d_PostHarvest;1"_s), u"@PSerial"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PostHarvestTreatments WHERE UserCode = 5"_s).toInt(), 2);
}

// Each picker is first cancelled, to see its title and rows and that the code is kept, and then,
// where a choice is given, opened again and accepted.
TEST_F(PostHarvestFrmTest, PickersOfferTheActiveWorkersTheMaterialsAndFamiliesAndCancelKeepsTheCode)
{
    auto& screen = openFromMainWindow();
    TTvADODataSet& rows = *screen.DS1();
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 1));
    struct Case {
        const char* column;
        int title;
        const char* codeField;
        int chosen;
    };
    // A chosen code of 0 means that the picker is only cancelled, so the family is never changed
    // here.
    const Case cases[] = {{"LuWorker", 1288, "WorkerCode", 6}, {"LuSprayMetirial", 836, "SprayMetirialCode", 15},
                          {"LuFamily", 850, "FamilyCode", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        goToColumn(screen, QString::fromLatin1(c.column));
        QString title;
        QVariantList offered;
        questions.dialogHandler = [&](QDialog& list) {
            title = list.windowTitle();
            // Codes are read by row position through storeRowAt, which leaves the list's current
            // row where it was.
            TDataSet& shown = *List1Frm->DS1();
            for (int i = 0; i < shown.RecordCount(); ++i)
                offered << shown.FieldByName(u"Code"_s).valueAtRow(shown.storeRowAt(i));
            return int(mrCancel);
        };
        // Taken before the key, since the whole dialog runs inside keyClick.
        const QVariant before = rows.FieldByName(QString::fromLatin1(c.codeField)).value();
        QTest::keyClick(screen.dbGrid1(), Qt::Key_Return);
        EXPECT_EQ(title, LangText(c.title));
        EXPECT_FALSE(offered.isEmpty());
        EXPECT_EQ(rows.FieldByName(QString::fromLatin1(c.codeField)).value(), before);
        if (QByteArrayView(c.column) == "LuWorker") {
            EXPECT_FALSE(offered.contains(4));   // she left last season
        }
        if (c.chosen == 0)
            continue;
        // The second handler moves the list to the wanted code and accepts; the screen then takes
        // the code from the list's current row.
        questions.dialogHandler = [&](QDialog&) {
            EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, c.chosen));
            return int(mrOk);
        };
        QTest::keyClick(screen.dbGrid1(), Qt::Key_Return);
        EXPECT_EQ(rows.FieldByName(QString::fromLatin1(c.codeField)).asInteger(), c.chosen);
    }
    // One Post stores both picks, worker 6 and material 15.
    rows.Post();
    EXPECT_EQ(stored(u"SELECT WorkerCode || ' ' || SprayMetirialCode FROM PostHarvestTreatments "
                     "WHERE UserCode = 5 AND UserSerial = 1"_s),
              u"6 15"_s);

    // The refresh reads the materials anew with the rows; the workers and families stay.
    m_calls.clear();
    // Exactly one call each for materials and rows, so a doubled reload would fail too.
    screen.btnRetryClick();
    EXPECT_EQ(callsOf(u"SP112_GetSprayMetirialsForUser;1"_s).size(), 1);
    EXPECT_EQ(callsOf(u"SP61s_PostHarvest;1"_s).size(), 1);
    EXPECT_TRUE(callsOf(u"SP17sAll_Workers;1"_s).isEmpty());
}

TEST_F(PostHarvestFrmTest, InEnglishTheCaptionAndTitlesAreTheLanguages)
{
    // The language is set before the screen is opened, so its caption and titles are made in it.
    Lang = 2;
    IsRightToLeft = false;
    auto& screen = openFromMainWindow();
    EXPECT_EQ(screen.windowTitle(), u"Post Harvest Diary"_s);
    QStringList shown;
    for (int c = 0; c < screen.gridModel()->columnCount(); ++c)
        shown << screen.gridModel()->headerData(c, Qt::Horizontal).toString();
    // Stops on a wrong column count, as the loop below indexes twelve titles, texts 2071 to 2082
    // in column order.
    ASSERT_EQ(shown.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(shown[i], LangText(2071 + i));
}
