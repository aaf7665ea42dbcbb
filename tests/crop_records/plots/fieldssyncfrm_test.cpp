// The mapping of the season's plots to a marketer's Quorvane plots, on the real local database
// and a loopback online services peer: the refresh call that opens it, the list it picks from,
// the mapping written when the row is left, and what it refuses.
#include "crop_records/mapping/webscreenfixture.h"
#include "crop_records/plots/fieldssyncfrm.h"

#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/lookupcombo.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The screen is opened for this marketer; SetUp also adds a plot of marketer 103, so a list that
// ignored the marketer would show.
constexpr int kMarketer = 107;
constexpr qint64 kTooLarge = 4294967297LL;   // 2^32 + 1: cut to 32 bits it would be plot 1

// Each test starts from two plots of season 2026: plot 1, mapped to 5550 for marketer 107, and
// plot 12, not mapped. The server answers the refresh with true unless a test sets another answer.
// Tests call open() for the screen, goTo() to stand on a cell, and mapping() to read what really
// reached the table.
class FieldsSyncTest : public WebScreenTest {
protected:
    void SetUp() override
    {
        // The base goes first: plot 1 is only looked up below, never inserted, so it has to be in
        // the database by then.
        WebScreenTest::SetUp();
        // Three of the five rows belong to account 5 and marketer 107. The other two differ in one
        // key each, the marketer or the account, so dropping either condition would raise the
        // expected count of 3.
        sql(u"INSERT INTO QuorvaneFieldsBuffer (UserCode, COMPANY, PLAT, Name) VALUES"
            " (5, 107, 5550, 'פרדס 5550'), (5, 107, 5551, 'כרם 5551'), (5, 107, 4294967297, 'חלקה רחוקה'),"
            " (5, 103, 31001, 'של משווק אחר'), (6, 107, 6001, 'של חשבון אחר')"_s);
        sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, FieldDesc, FieldLocation, Dunams, Active)"
            " VALUES (5, 2026, '12', 'שדה חדש', 'דרום', 3.5, 1)"_s);
        // The mapping table is keyed by the plot's Code, which the insert does not choose, so it
        // is read back by plot number.
        m_plot12 = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '12'"_s).toInt();
        m_plot1 = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '1'"_s).toInt();
        sql(u"INSERT INTO QuorvaneFieldsSync (UserCode, Marketer, FieldCode, Plat) VALUES (5, 107, %1, 5550)"_s
                .arg(m_plot1));
        server.setAnswer(answer("Quorvane_GetDailyPallets", true));
    }
    void TearDown() override
    {
        // The screen goes before the base is torn down. QPointer turns null when the screen has
        // already freed itself, and deleting null does nothing.
        delete m_screen.data();
        WebScreenTest::TearDown();
    }
    // The screen as the marketer's command opens it; null when it did not open.
    TFieldsSyncFrm* open(int marketer = kMarketer)
    {
        // Tests with several cases call open() once per case, so the previous case's screen is
        // removed here.
        delete m_screen.data();
        m_screen = TFieldsSyncFrm::CreateForCompany(nullptr, marketer);
        m_screen->show();
        // No event loop runs in the test, so a screen that asked for its own deletion would stay
        // alive without this. Afterwards m_screen is null for a screen that refused to open, which
        // the next line relies on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_screen && m_screen->isVisible() ? m_screen.data() : nullptr;
    }
    QVariant mapping(int plot) const
    {
        // The cast is needed because scalar() is not const; the query only reads. A plot without a
        // mapping is expected to give a null value, and the cases compare with that.
        return const_cast<FieldsSyncTest*>(this)->scalar(
            u"SELECT Plat FROM QuorvaneFieldsSync WHERE UserCode = 5 AND Marketer = 107 AND FieldCode = %1"_s.arg(plot));
    }
    // The grid's cell of the plot's row in the column of a field.
    static void goTo(TFieldsSyncFrm& frm, int plot, const QString& field)
    {
        // A fatal assertion needs a void function and leaves only this helper, so the calling test
        // goes on after a failure here.
        ASSERT_TRUE(frm.DS1()->Locate(u"Code"_s, plot));
        TDataSetModel& model = *frm.gridModel();
        // The row number comes from the data set's current record, so Locate has to come first.
        frm.dbGrid1()->setCurrentIndex(model.index(frm.DS1()->currentIndex(), model.columnOf(field)));
    }

    QPointer<TFieldsSyncFrm> m_screen;
    int m_plot12 = 0;
    int m_plot1 = 0;
};
} // namespace

TEST_F(FieldsSyncTest, OpeningRefreshesTheMarketersPlotsOnceAndListsTheSeasonWithItsMapping)
{
    TFieldsSyncFrm* frm = open();
    ASSERT_TRUE(frm) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_TRUE(questions.errors.isEmpty() && questions.asked.isEmpty());
    // Fatal, because the next line indexes the list. Exactly one request also proves that opening
    // does not refresh twice.
    ASSERT_EQ(server.requests.size(), 1);
    const RecordedRequest& call = server.requests[0];
    EXPECT_EQ(operationOf(call), "Quorvane_GetDailyPallets");
    EXPECT_EQ(sent(call, u"PID"_s), kWebPassword);
    EXPECT_EQ(sent(call, u"CompanyCode"_s), u"107"_s);
    EXPECT_EQ(sent(call, u"SystemCode"_s), u"7"_s);
    // Only the date part is compared; whatever follows it in the sent value is left open.
    EXPECT_TRUE(sent(call, u"Date"_s).startsWith(QDate::currentDate().toString(u"yyyy-MM-dd"_s)));
    EXPECT_EQ(frm->windowTitle(), u"סינכרון חלקות עם קוורביין"_s);

    const DbCallRecord plats = lastCall(u"ZEMBRA_FieldsBuffer_Select;1"_s);
    // Comparing whole lists checks the order of the parameters as well as their names.
    EXPECT_EQ(paramNames(plats), QStringList({u"@UserCode"_s, u"@COMPANY"_s}));
    EXPECT_EQ(paramValue(plats, u"@UserCode"_s), QVariant(kUser));
    EXPECT_EQ(paramValue(plats, u"@COMPANY"_s), QVariant(kMarketer));
    const DbCallRecord rows = lastCall(u"QuorvaneFieldsSync_Select;1"_s);
    EXPECT_EQ(paramNames(rows), QStringList({u"@UserCode"_s, u"@Season"_s, u"@Marketer"_s}));
    EXPECT_EQ(paramValue(rows, u"@Season"_s), QVariant(kSeason));
    EXPECT_EQ(paramValue(rows, u"@Marketer"_s), QVariant(kMarketer));

    // The marketer's own plots only, and every plot of the season with its mapped plot's name.
    EXPECT_EQ(frm->FieldsQry().RecordCount(), 3);
    TTvADODataSet& list = *frm->DS1();
    // The expected count is queried, not written as a number, because the base data brings plots
    // of its own beside plot 12.
    EXPECT_EQ(list.RecordCount(), scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5 AND AYear = 2026"_s).toInt());
    ASSERT_TRUE(list.Locate(u"Code"_s, m_plot1));
    // The mapping row holds only the number 5550; the name shown proves that it was looked up in
    // the buffer.
    EXPECT_EQ(list.FieldByName(u"LuPlat"_s).asString(), u"פרדס 5550"_s);
    ASSERT_TRUE(list.Locate(u"Code"_s, m_plot12));
    EXPECT_TRUE(list.FieldByName(u"LuPlat"_s).asString().isEmpty());

    // Plots are neither added nor removed here, and only the mapping column takes a value.
    EXPECT_TRUE(frm->Nav1()->button(TDBNavigator::nbInsert)->isHidden());
    EXPECT_TRUE(frm->Nav1()->button(TDBNavigator::nbDelete)->isHidden());
    const int count = list.RecordCount();
    // Hiding the buttons is not enough, since the grid also has a key for adding a row.
    QTest::keyClick(frm->dbGrid1(), Qt::Key_Insert);
    EXPECT_EQ(list.RecordCount(), count);
    TDataSetModel& model = *frm->gridModel();
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString field = model.fieldAt(column)->fieldName();
        if (field != u"LuPlat"_s) {
            EXPECT_FALSE(model.flags(model.index(0, column)) & Qt::ItemIsEditable) << qPrintable(field);
        }
    }
}

TEST_F(FieldsSyncTest, TheRefreshAnswerDecidesWhetherTheScreenOpens)
{
    QString gone;
    {
        // The server lives only in this block. Its address outlives it, so calls to that address
        // find nobody listening.
        LoopbackHttpServer closed;
        gone = closed.url();
    }
    struct Case {
        const char* name;
        CannedAnswer answer;
        bool unreachable;
        bool opens;
        QString shown;   // told in a message box, or the error
    };
    // An answer of false still opens the screen after one message box, while a fault or a missing
    // server prevents it. An empty text means that the wording of the error is not checked.
    const Case cases[] = {
        {"false with a message", answer("Quorvane_GetDailyPallets", false, "x"), false, true, u"x"_s},
        {"a fault", {.status = 500, .body = SoapTest::fault("Quorvane is down")}, false, false, u"Quorvane is down"_s},
        {"no server", {}, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded messages are shared by all cases; without clearing them the counts of 1
        // below would add up.
        questions.asked.clear();
        questions.errors.clear();
        server.setAnswer(c.answer);
        pointServicesAt(c.unreachable ? gone : server.url());
        const TFieldsSyncFrm* frm = open();
        EXPECT_EQ(frm != nullptr, c.opens);
        if (c.opens) {
            ASSERT_EQ(questions.asked.size(), 1);
            EXPECT_EQ(questions.asked[0].text, c.shown);
            EXPECT_TRUE(questions.errors.isEmpty());
            EXPECT_GT(frm->DS1()->RecordCount(), 0);
        } else {
            ASSERT_EQ(questions.errors.size(), 1);
            if (!c.shown.isEmpty()) {
                EXPECT_EQ(questions.errors[0], c.shown);
            }
            // The request carries the web password, and an error text built from the call must not
            // show it to the user.
            EXPECT_FALSE(questions.errors[0].contains(kWebPassword));
            EXPECT_TRUE(m_screen.isNull());   // freed, never shown
        }
    }
}

TEST_F(FieldsSyncTest, APickedPlotIsWrittenWhenTheRowIsLeft)
{
    struct Case {
        const char* name;
        QVariant pick;   // null: the list is cancelled
        QVariant written;
        QString error;
    };
    // The order matters, because the cases share one database. The first two must leave plot 12
    // unmapped; had 5551 been written before them, they would find it instead of null.
    const Case cases[] = {
        {"cancelled", {}, {}, {}},
        {"beyond 32 bits", kTooLarge, {}, MessageText(2770).arg(kTooLarge)},
        {"picked", 5551, 5551, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.errors.clear();
        TFieldsSyncFrm* frm = open();
        ASSERT_TRUE(frm);
        QString title;
        // The handler takes the place of the user in the modal list: it returns the dialog's
        // result, and for mrOk it first moves the list to the wanted row.
        questions.dialogHandler = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            if (c.pick.isNull())
                return int(mrCancel);
            EXPECT_TRUE(List1Frm->DS1()->Locate(u"PLAT"_s, c.pick));
            return int(mrOk);
        };
        goTo(*frm, m_plot12, u"LuPlat"_s);
        QTest::keyClick(frm->dbGrid1(), Qt::Key_Return);
        EXPECT_EQ(title, u"רשימת חלקות"_s);
        // value(0) gives an empty text when no error was recorded, so cases with and without an
        // error share this check.
        EXPECT_EQ(questions.errors.value(0), c.error);
        // From here on only the calls made by leaving the row are recorded, so lastCall cannot
        // find an update of an earlier case.
        m_calls.clear();
        goTo(*frm, m_plot1, u"LuPlat"_s);   // leaving the row posts it
        EXPECT_TRUE(questions.errors.size() <= 1) << qPrintable(questions.errors.join(u'\n'));
        EXPECT_EQ(mapping(m_plot12), c.written);
        // Plot 1 is the row moved to; its own mapping must not be touched by the write for plot
        // 12.
        EXPECT_EQ(mapping(m_plot1), QVariant(5550));
        if (!c.written.isNull()) {
            const DbCallRecord update = lastCall(u"QuorvaneFieldsSync_Update;1"_s);
            EXPECT_EQ(paramNames(update), QStringList({u"@UserCode"_s, u"@Marketer"_s, u"@FieldCode"_s, u"@Plat"_s}));
            EXPECT_EQ(paramValue(update, u"@UserCode"_s), QVariant(kUser));
            EXPECT_EQ(paramValue(update, u"@Marketer"_s), QVariant(kMarketer));
            EXPECT_EQ(paramValue(update, u"@FieldCode"_s), QVariant(m_plot12));
            EXPECT_EQ(paramValue(update, u"@Plat"_s), QVariant(5551));
            ASSERT_TRUE(frm->DS1()->Locate(u"Code"_s, m_plot12));
            EXPECT_EQ(frm->DS1()->FieldByName(u"LuPlat"_s).asString(), u"כרם 5551"_s);
        }
    }
}

TEST_F(FieldsSyncTest, ASeasonChangeWritesThePendingPickAndReadsThatSeason)
{
    // A single plot in 2025, so that one row numbered 40 proves the list was read for the new
    // season.
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, FieldDesc, FieldLocation, Dunams, Active)"
        " VALUES (5, 2025, '40', 'ישן', 'צפון', 2, 1)"_s);
    TFieldsSyncFrm* frm = open();
    ASSERT_TRUE(frm);
    questions.dialogHandler = [&](QDialog&) {
        List1Frm->DS1()->Locate(u"PLAT"_s, 5551);
        return int(mrOk);
    };
    goTo(*frm, m_plot12, u"LuPlat"_s);
    // The pick is made but the row is not left, so the value is still pending when the season
    // changes.
    frm->dbGrid1EditButtonClick();
    // The write has to come before the list is read again, because plot 12 is not among the rows
    // of 2025.
    frm->SeasonsCombo()->setKeyValue(2025);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(mapping(m_plot12), QVariant(5551));
    EXPECT_EQ(paramValue(lastCall(u"QuorvaneFieldsSync_Select;1"_s), u"@Season"_s), QVariant(2025));
    ASSERT_EQ(frm->DS1()->RecordCount(), 1);
    EXPECT_EQ(frm->DS1()->FieldByName(u"FieldNo"_s).asString(), u"40"_s);
}

TEST_F(FieldsSyncTest, AMappedPlotIsNotDeletedAndTheRefusalNamesTheMapping)
{
    // The mapping belongs to marketer 103, not the one used elsewhere in these tests, so the
    // refusal has to count mappings of any marketer.
    sql(u"INSERT INTO QuorvaneFieldsSync (UserCode, Marketer, FieldCode, Plat) VALUES (5, 103, %1, 31001)"_s
            .arg(m_plot12));
    // The deletion procedure is called directly, without a screen, so the refusal is shown to come
    // from the database itself.
    TTvADOStoredProc sp(*data().Conn1, u"SP31d_Fields;1"_s);
    sp.addParam(u"@PCode"_s, ftInteger, pdInput, m_plot12);
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 200);
    sp.ExecProc();
    // The refusal arrives as text in the in-out parameter. It names the plot by its number, 12,
    // and ends with the count of mappings, 1.
    EXPECT_EQ(sp.ParamByName(u"@PError"_s).asString(), u"לא ניתן למחוק את חלקה 12, עדיין רשומים בה: שיוכים לחלקות קוורביין (1)"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Fields WHERE Code = %1"_s.arg(m_plot12)), QVariant(1));
}
