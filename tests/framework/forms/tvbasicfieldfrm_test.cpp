// The per-plot grid base on the real local database: it opens on the plot current in the plot
// list, the plot keys move the list and reload the rows with @PField (and @PDate when a date is
// chosen), and Esc closes or returns to the plot edit.
#include "framework/db/datasetmodel.h"
#include "framework/forms/tvbasicfieldfrm.h"
#include "framework/session/globals.h"
#include "framework/ui/textdirection.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A diary as a descendant writes one: its procedure and columns.
class TTestDiaryFrm final : public TTvBasicFieldFrm {
public:
    // The plot list belongs to the caller and is shared: the form moves its cursor, and the tests
    // read the chosen plot back from it. The date box appears just for tests that pass byDate.
    TTestDiaryFrm(TTvADOConnection& conn, TTvADODataSet& plots, bool byDate)
        : TTvBasicFieldFrm(conn, u"TestDiaryFrm"_s, &plots)
    {
        setListProcedure(u"SPT_Diary_s;1"_s);
        addColumn(u"Note"_s, 0);
        addColumn(u"WorkDate"_s, 0);
        if (byDate)
            showDateFilter();
    }
    // Hands the tests the diary's own dataset, so that they can close it or look at its
    // connection.
    TTvADODataSet& rows() { return Qry1(); }
};

// One recorded load of the diary rows. A field of -1 means that the call carried no plot, and an
// invalid date that it carried no date.
struct DiaryCall {
    int field;
    QDate date;
    bool operator==(const DiaryCall&) const = default;
};

// GoogleTest finds this function by argument type and uses it in failure messages. A load of plot
// 12 without a date prints as {12, }.
void PrintTo(const DiaryCall& c, std::ostream* os)
{
    *os << "{" << c.field << ", " << c.date.toString(Qt::ISODate).toStdString() << "}";
}

class TvBasicFieldFrmTest : public DatabaseTest {
protected:
    QString extraSchema() const override
    {
        // Each plot's Code is 10 plus its FieldNo, which the key test relies on when it computes
        // 10 + plotNo. Plot 2 has a row on each of two days, so a date filter can be told from
        // none.
        return uR"sql(
CREATE TABLE TestPlots (Code INTEGER PRIMARY KEY, FieldNo INTEGER, AYear INTEGER, Name NVARCHAR(50));
INSERT INTO TestPlots VALUES (11, 1, 2026, 'North'), (12, 2, 2026, 'Grove'), (13, 3, 2026, 'South');
CREATE TABLE TestDiary (Code INTEGER PRIMARY KEY, FieldCode INTEGER, WorkDate DATETIME, Note NVARCHAR(50));
INSERT INTO TestDiary VALUES (1, 11, '2026-03-01 00:00:00', 'n1'), (2, 12, '2026-03-01 00:00:00', 'g1'),
    (3, 12, '2026-03-02 00:00:00', 'g2'), (4, 13, '2026-03-02 00:00:00', 's1');
)sql"_s;
    }
    QString extraProcedures() const override
    {
        // A null @PDate switches the date condition off and returns all rows of the plot.
        // SPT_PlotParts gives one fixed row whose text parts mix English and Hebrew.
        return uR"sql(
-- procedure SPT_Plots;1
SELECT Code, FieldNo, AYear, Name FROM TestPlots ORDER BY FieldNo;

-- procedure SPT_PlotParts;1
SELECT 11 AS Code, 1 AS FieldNo, 2026 AS AYear, 'name' AS Name, 'Cherry tomato' AS LuType, 'שרי אדום' AS TypeInfo,
       'חממה צפונית' AS FieldDesc, 'חלקה מזרחית' AS FieldLocation;

-- procedure SPT_Diary_s;1
SELECT Code, Note, WorkDate FROM TestDiary
WHERE FieldCode = @PField AND (@PDate IS NULL OR date(WorkDate) = date(@PDate)) ORDER BY Code;
)sql"_s;
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_main.UserCode = 7;
        m_savedLang = Lang;
        Lang = 1;
        conn().Open();
        m_plots.CommandText = u"SPT_Plots;1"_s;
        m_plots.setConnection(&conn());
        m_plots.Open();
    }
    void TearDown() override
    {
        // The form goes before the plot list it was given is closed. If it has already freed
        // itself, the QPointer is null and the delete does nothing.
        delete m_frm.data();
        m_plots.Close();
        Lang = m_savedLang;
        DatabaseTest::TearDown();
    }
    TTestDiaryFrm& open(int plotNo, bool byDate = false)
    {
        // The cursor is placed before the form is built, because the form opens on the current
        // plot. The calls are cleared after that, so a test sees those of the form alone.
        m_plots.Locate(u"FieldNo"_s, plotNo);
        db().clearCalls();
        m_frm = new TTestDiaryFrm(conn(), m_plots, byDate);
        m_frm->show();
        m_frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frm.data()));
        return *m_frm;
    }
    // Turns the recorded calls into one entry per load of the diary, in call order, so a test can
    // compare both the number of loads and their parameters.
    QList<DiaryCall> diaryCalls()
    {
        QList<DiaryCall> out;
        for (const DbCallRecord& call : db().calls()) {
            if (call.procedure != u"SPT_Diary_s;1"_s)
                continue;
            DiaryCall c{-1, {}};
            for (const DbParam& p : call.params) {
                if (p.name == u"@PField"_s)
                    c.field = p.value.toInt();
                else if (p.name == u"@PDate"_s)
                    c.date = p.value.toDate();
            }
            out << c;
        }
        return out;
    }
    // Reads the notes from the grid's model, so it checks what is shown and not just what was
    // loaded.
    static QStringList notes(TTestDiaryFrm& frm)
    {
        QStringList out;
        auto* model = qobject_cast<TDataSetModel*>(frm.dbGrid1()->model());
        const int c = model->columnOf(u"Note"_s);
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, c).data().toString();
        return out;
    }
    static void press(QWidget* target, int key, Qt::KeyboardModifiers mods = {})
    {
        // The form's reaction depends on which control holds the focus, the plot edit or the grid,
        // so the focus is set before the key is sent.
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), mods);
    }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
    TTvADODataSet m_plots;
    // Becomes null when the form frees itself, which is how the Esc test sees that it is gone.
    QPointer<TTestDiaryFrm> m_frm;
    int m_savedLang = 1;
};
} // namespace

TEST_F(TvBasicFieldFrmTest, OpensOnTheCurrentPlotWithOneCallForItsRows)
{
    TTestDiaryFrm& frm = open(2);
    EXPECT_EQ(frm.edtField()->text(), u"2"_s);
    EXPECT_EQ(frm.DBText1()->text(), u"2026"_s);
    EXPECT_EQ(frm.DBText2()->text(), u"Grove"_s);
    EXPECT_EQ(frm.currentPlot(), 12);
    // Exactly one load is allowed: a second one while opening would add an entry and fail the
    // comparison.
    EXPECT_EQ(diaryCalls(), (QList<DiaryCall>{{12, {}}}));
    EXPECT_EQ(notes(frm), (QStringList{u"g1"_s, u"g2"_s}));
    EXPECT_FALSE(frm.Date()->isVisible());
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(TvBasicFieldFrmTest, ThePlotsOwnWordsKeepTheirDirectionInTheCaption)
{
    // In English, "... חממה צפונית in חלקה מזרחית" would run the Hebrew words and "in" together.
    Lang = 2;
    // A plot list of its own, declared before the form so that it outlives it.
    TTvADODataSet plots;
    plots.CommandText = u"SPT_PlotParts;1"_s;
    plots.setConnection(&conn());
    plots.Open();
    TTestDiaryFrm frm(conn(), plots, false);
    frm.show();
    // The row's Name is absent from the caption when the descriptive parts are there; with the
    // plain plot list the caption is the name, such as Grove. Each part is isolated on its own,
    // while the number and the word between them stay outside.
    EXPECT_EQ(frm.DBText2()->text(), u"1 "_s + Isolated(u"Cherry tomato"_s) + u' ' + Isolated(u"שרי אדום"_s) + u' '
                                         + Isolated(u"חממה צפונית"_s) + u" in "_s + Isolated(u"חלקה מזרחית"_s));
}

TEST_F(TvBasicFieldFrmTest, PlotKeysOutsideTheGridMoveThePlotListAndReloadOnlyOnAChange)
{
    TTestDiaryFrm& frm = open(2);
    // plotNo is the plot expected after the key, and the steps run on one form, so each starts at
    // the plot the previous one reached. Ctrl+PgDn is pressed on plot 1 and must land on 3, which
    // a single step would not do.
    struct Step { const char* name; bool inGrid; int key; Qt::KeyboardModifiers mods; int plotNo; bool reloads; };
    const Step steps[] = {
        {"PgDn", false, Qt::Key_PageDown, {}, 3, true},
        {"PgDn at the last", false, Qt::Key_PageDown, {}, 3, false},
        {"Ctrl+Home", false, Qt::Key_Home, Qt::ControlModifier, 1, true},
        {"PgUp at the first", false, Qt::Key_PageUp, {}, 1, false},
        {"Ctrl+PgDn", false, Qt::Key_PageDown, Qt::ControlModifier, 3, true},
        {"PgUp", false, Qt::Key_PageUp, {}, 2, true},
        {"Ctrl+End", false, Qt::Key_End, Qt::ControlModifier, 3, true},
        {"Ctrl+PgUp", false, Qt::Key_PageUp, Qt::ControlModifier, 1, true},
        {"PgDn in the grid", true, Qt::Key_PageDown, {}, 1, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        db().clearCalls();
        press(s.inGrid ? static_cast<QWidget*>(frm.dbGrid1()) : frm.edtField(), s.key, s.mods);
        // The plot edit, the cursor of the plot list, the plot's code and the recorded load must
        // agree after each key.
        EXPECT_EQ(frm.edtField()->text(), QString::number(s.plotNo));
        EXPECT_EQ(m_plots.FieldByName(u"FieldNo"_s).asInteger(), s.plotNo);
        EXPECT_EQ(frm.currentPlot(), 10 + s.plotNo);
        EXPECT_EQ(diaryCalls(), (s.reloads ? QList<DiaryCall>{{10 + s.plotNo, {}}} : QList<DiaryCall>()));
    }
    EXPECT_EQ(notes(frm), QStringList{u"n1"_s});
    EXPECT_EQ(frm.DBText2()->text(), u"North"_s);
    EXPECT_FALSE(frm.rows().Connection());   // detached after each load
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(TvBasicFieldFrmTest, AChosenDateReloadsTheSamePlotAndEveryPlotChoiceAfter)
{
    TTestDiaryFrm& frm = open(3, true);
    ASSERT_TRUE(frm.Date()->isVisible());
    EXPECT_EQ(frm.Date()->displayFormat(), u"dd/MM/yyyy"_s);

    db().clearCalls();
    // Setting the date in the box is enough to load the rows: no key is pressed between clearing
    // the calls and checking them.
    frm.Date()->setDate(QDate(2026, 3, 2));
    EXPECT_EQ(diaryCalls(), (QList<DiaryCall>{{13, QDate(2026, 3, 2)}}));
    EXPECT_EQ(notes(frm), QStringList{u"s1"_s});

    // The same plot again (Page Down at the last) reloads while a date is set.
    db().clearCalls();
    press(frm.edtField(), Qt::Key_PageDown);
    EXPECT_EQ(diaryCalls(), (QList<DiaryCall>{{13, QDate(2026, 3, 2)}}));

    db().clearCalls();
    press(frm.edtField(), Qt::Key_PageUp);
    EXPECT_EQ(diaryCalls(), (QList<DiaryCall>{{12, QDate(2026, 3, 2)}}));
    // Plot 2 also has g1, but on 1 March, so the filter for 2 March leaves g2 alone.
    EXPECT_EQ(notes(frm), QStringList{u"g2"_s});

    // Clearing the date reloads nothing by itself; the next plot change loads without it.
    frm.setDateFilter({});
    db().clearCalls();
    press(frm.edtField(), Qt::Key_PageUp);
    EXPECT_EQ(diaryCalls(), (QList<DiaryCall>{{11, {}}}));
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(TvBasicFieldFrmTest, EscClosesExceptFromTheGridWithTheRowsClosed)
{
    struct Case { const char* name; bool inGrid; bool rowsOpen; bool closes; };
    const Case cases[] = {
        {"grid, rows open", true, true, true},
        {"plot edit, rows open", false, true, true},
        {"plot edit, rows closed", false, false, true},
        {"grid, rows closed", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a form of its own, since closing one frees it.
        TTestDiaryFrm& frm = open(1);
        if (!c.rowsOpen)
            frm.rows().Close();
        press(c.inGrid ? static_cast<QWidget*>(frm.dbGrid1()) : frm.edtField(), Qt::Key_Escape);
        EXPECT_EQ(!frm.isVisible(), c.closes);
        if (!c.closes) {
            EXPECT_EQ(QApplication::focusWidget(), frm.edtField());
        }
        // Deferred deletes are not run by the test itself, so they are delivered here. Where the
        // form has closed, frm refers to a freed object from this point on, and just the QPointer
        // may be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_frm.isNull(), c.closes);   // freed when closed
        // Removes the form of the case that stays open; for the others the pointer is already
        // null.
        delete m_frm.data();
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}
