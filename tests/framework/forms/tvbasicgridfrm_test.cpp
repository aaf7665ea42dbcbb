// The grid base on the real local database, driven through its grid: languages, deleting
// selected rows, Esc posting through the close, sorting by a title, copying from the record
// visited before, the spreadsheet export read back, and the column layout kept per user.
#include "framework/db/datasetmodel.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/pickers/dateobjfrm.h"
#include "framework/pickers/searchfrm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/session/globals.h"
#include "framework/ui/dbnavigator.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A list screen as a descendant writes one: only what differs.
class TTestRowsFrm final : public TTvBasicGridFrm {
public:
    // The name is a parameter because layouts are kept by screen name, and one test opens the same
    // list under another name.
    explicit TTestRowsFrm(TTvADOConnection& conn, const QString& name = u"TestRowsFrm"_s)
        : TTvBasicGridFrm(conn, name)
    {
        setListProcedure(u"SPT_GridRows_s;1"_s);
        setWriteProcedures({.insert = u"SPT_GridRows_i;1"_s, .update = u"SPT_GridRows_u;1"_s,
                            .remove = u"SPT_GridRows_d;1"_s});
        // The list shows the rows of this user alone, and a row inserted through the screen is
        // expected to carry the same 7.
        Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
        // The update and delete procedures find their row by @PCode, so the key has to be named
        // although it is not a column.
        setKeyField(u"Code"_s);
        // A required column is left out of the column chooser, so the chooser test expects four
        // items for five columns.
        addColumn(u"Name"_s, 2320).required();
        addColumn(u"Amount"_s, 2321);
        addColumn(u"Price"_s, 2322);
        addColumn(u"WorkDate"_s, 2323);
        addColumn(u"Done"_s, 2324);
    }
};

// A screen with a picker on a column, a date typed through its mask, a formatted sum, and a
// search box of its own above the grid.
class TPickerRowsFrm final : public TTvBasicGridFrm {
public:
    explicit TPickerRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"PickerRowsFrm"_s)
    {
        setListProcedure(u"SPT_GridRows_s;1"_s);
        // No insert procedure is given, as the tests of this screen change and delete rows but add
        // none.
        setWriteProcedures({.insert = {}, .update = u"SPT_GridRows_u;1"_s, .remove = u"SPT_GridRows_d;1"_s});
        Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
        setKeyField(u"Code"_s);
        addColumn(u"Name"_s, 2320);
        addColumn(u"Amount"_s, 2321).picker();
        addColumn(u"Price"_s, 2322).displayMask(u"#,##0.000"_s);
        addColumn(u"WorkDate"_s, 2323).editMask(kDateEditMask);
        search = new QLineEdit(this);
        search->setObjectName(u"edtSearch"_s);
        // The box goes into the base's own panel above the grid, so the tests can press keys from
        // a control that is not part of the grid. Panel1 is looked up by object name and must
        // exist.
        findChild<QWidget*>(u"Panel1"_s)->layout()->addWidget(search);
    }
    // Records the field of the current column and then lets the base do its own work, so tests see
    // both the order of the calls and the normal behaviour. A column without a field is not
    // recorded.
    void dbGrid1EditButtonClick() override
    {
        if (const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column()))
            picked << f->fieldName();
        TTvBasicGridFrm::dbGrid1EditButtonClick();
    }
    QStringList picked;
    QLineEdit* search = nullptr;
};

// A screen whose date-time column holds a time of day.
class TTimeRowsFrm final : public TTvBasicGridFrm {
public:
    explicit TTimeRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"TimeRowsFrm"_s)
    {
        setListProcedure(u"SPT_GridRows_s;1"_s);
        setWriteProcedures({.insert = {}, .update = u"SPT_GridRows_u;1"_s, .remove = {}});
        Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
        setKeyField(u"Code"_s);
        // Titled: an untitled column is hidden.
        addColumn(u"Name"_s, 2320);
        // The same WorkDate that other screens show as a date is treated here as hours and
        // minutes.
        addColumn(u"WorkDate"_s, 1244).time();
    }
};

// A list with a calculated column: a closed list still shows that one.
class TCalcRowsFrm final : public TTvBasicGridFrm {
public:
    explicit TCalcRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"CalcRowsFrm"_s)
    {
        setListProcedure(u"SPT_GridRows_s;1"_s);
        Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
        // Total is not part of the procedure's result; the handler below fills it as Amount times
        // Price, so the first row gives 30 * 1.5 = 45.
        Qry1().addCalculatedField(u"Total"_s, ftFloat);
        Qry1().OnCalcFields = [](TDataSet& rows) {
            rows.FieldByName(u"Total"_s).setValue(rows.FieldByName(u"Amount"_s).asFloat()
                                                  * rows.FieldByName(u"Price"_s).asFloat());
        };
        addColumn(u"Name"_s, 2320);
        addColumn(u"Amount"_s, 2321);
        addColumn(u"Price"_s, 2322);
        addColumn(u"Total"_s, 2325);
    }
};

// A time of day in a date-time column beside a date column.
class TTimeAndDateRowsFrm final : public TTvBasicGridFrm {
public:
    // The two column kinds stand side by side so that one test can show that a date picker opens
    // on one and not on the other, and that writing the time leaves the date alone.
    explicit TTimeAndDateRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"TimeAndDateRowsFrm"_s)
    {
        setListProcedure(u"SPT_TimeRows_s;1"_s);
        setWriteProcedures({.insert = {}, .update = u"SPT_TimeRows_u;1"_s, .remove = {}});
        setKeyField(u"Code"_s);
        addColumn(u"WorkDate"_s, 1241).editMask(kDateEditMask);
        addColumn(u"StartTime"_s, 1244).time();
    }
};

// Wider than its window: a hidden column among wide ones, the last one narrow.
class TWideRowsFrm final : public TTvBasicGridFrm {
public:
    // The visible columns are declared 260 + 260 + 260 + 60 = 840 wide in a window of 500, so the
    // grid has to scroll. Amount is hidden in the middle, so logical and visible columns do not
    // match by count.
    explicit TWideRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"WideRowsFrm"_s)
    {
        setListProcedure(u"SPT_GridRows_s;1"_s);
        Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
        addColumn(u"Name"_s, 2320).width(260);
        addColumn(u"Amount"_s, 2321).width(260).hidden();
        addColumn(u"Price"_s, 2322).width(260);
        addColumn(u"WorkDate"_s, 2323).width(260);
        addColumn(u"Done"_s, 2324).width(60);
        resize(500, 300);
    }
};

// Its time column summed as hours in the footer, the text as the screen writes it.
class TFooterRowsFrm final : public TTvBasicGridFrm {
public:
    explicit TFooterRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"FooterRowsFrm"_s)
    {
        setListProcedure(u"SPT_TimeRows_s;1"_s);
        setWriteProcedures({.insert = {}, .update = u"SPT_TimeRows_u;1"_s, .remove = {}});
        setKeyField(u"Code"_s);
        addColumn(u"WorkDate"_s, 1241).editMask(kDateEditMask);
        addColumn(u"StartTime"_s, 1244).time().footerSum();
    }

protected:
    // The sum arrives in hours, so 7:45 and 1:15 come in as 9 and are written as 9.0.
    void dbGrid1DrawFooterCell(const TField&, double sum, QString& text) override { text = QString::asprintf("%3.1f", sum); }
};

class TvBasicGridFrmTest : public DatabaseTest {
protected:
    QString extraSchema() const override
    {
        // The amounts 30, 10, 40, 20 are in no sorted order, so ascending, descending and unsorted
        // lists all differ. Two rows have no date, for the empty cells of the export.
        return uR"sql(
CREATE TABLE TestGridRows (Code INTEGER PRIMARY KEY, UserCode INTEGER, Name NVARCHAR(50),
    Amount INTEGER, Price REAL, WorkDate DATETIME, Done BOOLEAN);
INSERT INTO TestGridRows VALUES (1, 7, 'Alon', 30, 1.5, '2026-01-05 00:00:00', 1),
    (2, 7, 'Brosh', 10, 2.25, NULL, 0), (3, 7, 'Dekel', 40, 3.0, NULL, 1),
    (4, 7, 'Ela', 20, 4.0, '2026-02-01 00:00:00', 0);
CREATE TABLE TestTimeRows (Code INTEGER PRIMARY KEY, WorkDate DATETIME, StartTime DATETIME);
INSERT INTO TestTimeRows VALUES (1, '2026-03-01 00:00:00', '1899-12-30 07:45:00');
)sql"_s;
    }
    QString extraProcedures() const override
    {
        // The insert returns the new key under the name @PCode, the same name by which the update
        // and the delete look for a row.
        return uR"sql(
-- procedure SPT_GridRows_s;1
SELECT Code, Name, Amount, Price, WorkDate, Done FROM TestGridRows WHERE UserCode = @PUser ORDER BY Code;

-- procedure SPT_GridRows_i;1
INSERT INTO TestGridRows (UserCode, Name, Amount, Price, WorkDate, Done)
VALUES (@PUser, @PName, @PAmount, @PPrice, @PWorkDate, @PDone) RETURNING Code AS "@PCode";

-- procedure SPT_GridRows_u;1
UPDATE TestGridRows SET Name = @PName, Amount = @PAmount, Price = @PPrice, WorkDate = @PWorkDate,
    Done = @PDone WHERE Code = @PCode;

-- procedure SPT_GridRows_d;1
DELETE FROM TestGridRows WHERE Code = @PCode;

-- procedure SPT_TimeRows_s;1
SELECT Code, WorkDate, StartTime FROM TestTimeRows ORDER BY Code;

-- procedure SPT_TimeRows_u;1
UPDATE TestTimeRows SET WorkDate = @PWorkDate, StartTime = @PStartTime WHERE Code = @PCode;
)sql"_s;
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_main.UserCode = 7;
        m_savedLang = Lang;
        Lang = 1;
        conn().Open();
    }
    void TearDown() override
    {
        Lang = m_savedLang;
        delete DateObjFrm;   // it holds this test's connection
        DatabaseTest::TearDown();
    }
    // Waits for the activation because the tests send keys to whatever widget has the focus, and
    // that needs an active window.
    std::unique_ptr<TTestRowsFrm> open(const QString& name = u"TestRowsFrm"_s)
    {
        auto frm = std::make_unique<TTestRowsFrm>(conn(), name);
        frm->show();
        frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        return frm;
    }
    static QTableView& grid(QWidget& frm) { return *frm.findChild<QTableView*>(u"dbGrid1"_s); }
    // The grid is expected to use the dataset model directly, with no proxy between, so a row
    // number means the same in the model and on the screen.
    static TDataSetModel& model(QWidget& frm) { return *qobject_cast<TDataSetModel*>(grid(frm).model()); }
    // The grid's texts of one column, top to bottom.
    static QStringList column(QWidget& frm, const QString& field)
    {
        QStringList out;
        const int c = model(frm).columnOf(field);
        for (int r = 0; r < model(frm).rowCount(); ++r)
            out << model(frm).index(r, c).data().toString();
        return out;
    }
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the grid
    // itself. The cell must be in sight: a hidden one has no rectangle to hit.
    static void clickCell(QWidget& frm, int row, const QString& field, Qt::KeyboardModifiers mods = {})
    {
        QTableView& g = grid(frm);
        const QRect cell = g.visualRect(model(frm).index(row, model(frm).columnOf(field)));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, mods, cell.center());
    }
    static void clickTitle(QWidget& frm, const QString& field)
    {
        // The click lands in the middle of the section, away from its edges, where a press would
        // resize the column. The position is asked by logical index, so moved columns are found as
        // well.
        QHeaderView& header = *grid(frm).horizontalHeader();
        const int c = model(frm).columnOf(field);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(c) + header.sectionSize(c) / 2, 5));
    }
    // Lists the procedures in the order they were called since the last clearCalls.
    QStringList procedures()
    {
        QStringList out;
        for (const DbCallRecord& call : db().calls())
            out << call.procedure;
        return out;
    }
    // Reads the names from the table and not from the grid, so a row removed from the screen but
    // not from the database shows up. The inner query fixes the order by Code.
    QStringList names() { return db().scalar(u"SELECT group_concat(Name, ',') FROM (SELECT Name FROM TestGridRows ORDER BY Code)"_s).toString().split(u','); }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
    RecordingOpener m_opener;
    int m_savedLang = 1;
};

// The cells of the first sheet by reference ("A1"), shared strings resolved.
QMap<QString, QString> readSheet(const QString& file)
{
    const auto unzip = [&](const QString& member) {
        QProcess p;
        p.start(u"unzip"_s, {u"-p"_s, file, member});
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    QStringList shared;
    QXmlStreamReader strings(unzip(u"xl/sharedStrings.xml"_s));
    // readNextStartElement returns false at each closing tag as well, so atEnd has to keep the
    // loop going until the whole document is read.
    while (strings.readNextStartElement() || !strings.atEnd())
        if (strings.isStartElement() && strings.name() == u"t"_s)
            shared << strings.readElementText();
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(unzip(u"xl/worksheets/sheet1.xml"_s));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        // The direction of the sheet is kept in the same map, under a key that cannot be a cell
        // reference.
        if (sheet.name() == u"sheetView"_s)
            cells[u"rightToLeft"_s] = sheet.attributes().value(u"rightToLeft"_s).toString();
        if (sheet.name() == u"c"_s) {
            ref = sheet.attributes().value(u"r"_s).toString();
            // The type is kept until the v inside the cell is read, because it decides whether
            // that value is an index into the shared strings or the value itself.
            type = sheet.attributes().value(u"t"_s).toString();
        } else if (sheet.name() == u"v"_s) {
            const QString v = sheet.readElementText();
            cells[ref] = type == u"s"_s ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}
} // namespace

TEST_F(TvBasicGridFrmTest, LanguageDecidesChooserTitlesHintsAndLayoutRows)
{
    struct Case { const char* name; int lang; bool chooser; QString title; QString closeHint; bool layouts; };
    const Case cases[] = {
        {"Hebrew", 1, true, u"מחק ערך"_s, u"סגירת המסך"_s, true},
        {"English", 2, false, u"Clear field value"_s, u"Close form"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lang = c.lang;
        db().clearCalls();
        // The form is built after the language is set, since its titles, hints and chooser button
        // are expected to follow it.
        auto frm = open();
        EXPECT_EQ(frm->findChild<QToolButton*>(u"DesignBtn"_s)->isVisible(), c.chooser);
        EXPECT_EQ(model(*frm).headerData(model(*frm).columnOf(u"Name"_s), Qt::Horizontal).toString(), c.title);
        EXPECT_EQ(frm->findChild<QToolButton*>(u"BtnClose"_s)->toolTip(), c.closeHint);
        // Closing is part of the case: the layout is read while the form opens and written when it
        // closes, so the calls are collected after both.
        frm->close();
        const QStringList calls = procedures();
        EXPECT_EQ(calls.contains(u"SP1050s_ScreensByScreenName;1"_s), c.layouts);
        EXPECT_EQ(calls.contains(u"SP1050u_Screens;1"_s), c.layouts);
    }
}

TEST_F(TvBasicGridFrmTest, CtrlDeleteAsksOnceForTheSelectedRowsAndDeletesExactlyThose)
{
    auto frm = open();
    // All four rows are selected first, and the next click with Ctrl takes the second out again,
    // which leaves rows 0, 2 and 3.
    frm->findChild<QAction*>(u"Selectall1"_s)->trigger();
    clickCell(*frm, 1, u"Name"_s, Qt::ControlModifier);   // Brosh stays
    ASSERT_EQ(grid(*frm).selectionModel()->selectedRows().size(), 3);

    // The answer is prepared before the key, because the question is asked and answered while the
    // key is being handled.
    m_questions.answer(mrYes);
    QTest::keyClick(&grid(*frm), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, u"השורות שנבחרו ימחקו, האם להמשיך"_s);
    EXPECT_EQ(names(), QStringList{u"Brosh"_s});

    // The confirmation is spent: the next press asks about the current line, and No keeps it.
    m_questions.answer(mrNo);
    QTest::keyClick(&grid(*frm), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(m_questions.asked.size(), 2);
    EXPECT_EQ(m_questions.asked[1].text, u"שורה נוכחית תמחק האם להמשיך"_s);
    EXPECT_EQ(names(), QStringList{u"Brosh"_s});
    // The grid must follow the table: three of the four rows are gone and Brosh is left.
    EXPECT_EQ(model(*frm).rowCount(), 1);
}

TEST_F(TvBasicGridFrmTest, EscWhileInsertingClosesAndTheCloseHandlerPostsTheRow)
{
    auto frm = open();
    clickCell(*frm, 0, u"Name"_s);
    // Ctrl+Enter starts a new row and leaves the dataset in insert state, which the Esc below must
    // find.
    QTest::keyClick(&grid(*frm), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(frm->DS1()->State(), dsInsert);
    QTest::keyClick(&grid(*frm), 'Z');   // opens the cell editor
    // The first letter opened an editor, which now has the focus. The remaining letters go to it
    // and not to the grid.
    QTest::keyClicks(QApplication::focusWidget(), u"ayit"_s);
    // Tab takes the text from the editor into the field. The row itself is still unposted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(frm->DS1()->FieldByName(u"Name"_s).asString(), u"Zayit"_s);
    QTest::keyClick(&grid(*frm), Qt::Key_Escape);

    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(m_questions.errors, QList<QString>());
    // The row is looked up in the table with user 7, so this fails if the close dropped the row or
    // lost the list's parameter.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestGridRows WHERE Name = 'Zayit' AND UserCode = 7"_s).toInt(), 1);
    EXPECT_EQ(frm->DS1()->State(), dsBrowse);
}

TEST_F(TvBasicGridFrmTest, TitleClickSortsAscendingThenDescending)
{
    auto frm = open();
    clickTitle(*frm, u"Amount"_s);
    EXPECT_EQ(frm->DS1()->Sort(), u"Amount"_s);
    // By amount the rows are 10, 20, 30, 40, so Brosh comes first and Dekel last.
    EXPECT_EQ(column(*frm, u"Name"_s), (QStringList{u"Brosh"_s, u"Ela"_s, u"Alon"_s, u"Dekel"_s}));
    // A second click on the title already sorted by turns the direction round, so the order is
    // reversed.
    clickTitle(*frm, u"Amount"_s);
    EXPECT_EQ(frm->DS1()->Sort(), u"Amount DESC"_s);
    EXPECT_EQ(column(*frm, u"Name"_s), (QStringList{u"Dekel"_s, u"Alon"_s, u"Ela"_s, u"Brosh"_s}));
}

TEST_F(TvBasicGridFrmTest, F10OnANewLineCopiesFromTheRecordVisitedBefore)
{
    auto frm = open();
    clickCell(*frm, 2, u"Amount"_s);   // Dekel, 40
    // Leaving Dekel for a new row makes it the record visited before, the one F10 copies from.
    QTest::keyClick(&grid(*frm), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(frm->DS1()->State(), dsInsert);
    // The new line is found by the dataset's current index, as its place in the grid is not
    // assumed. The click puts the cursor on Amount, the column to copy.
    clickCell(*frm, frm->DS1()->currentIndex(), u"Amount"_s);
    QTest::keyClick(&grid(*frm), Qt::Key_F10);
    EXPECT_EQ(frm->DS1()->FieldByName(u"Amount"_s).asInteger(), 40);
    // F10 copies the field under the cursor and not the whole record, so Name stays empty.
    EXPECT_TRUE(frm->DS1()->FieldByName(u"Name"_s).isNull());
}

TEST_F(TvBasicGridFrmTest, ExportWritesVisibleColumnsAndRowsInGridOrder)
{
    QTemporaryDir home;
    // On Linux, Qt takes the documents folder from user-dirs.dirs in the configuration folder.
    // Pointing that folder at a temporary one keeps the export out of the user's own documents.
    const QString documents = home.path() + u"/Documents"_s;
    QDir().mkpath(documents);
    QFile dirs(home.path() + u"/user-dirs.dirs"_s);
    dirs.open(QIODevice::WriteOnly);
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    // The environment belongs to the whole process, so the old value is kept and put back once the
    // export has run, before the assertions that may leave the test early.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());

    auto frm = open();
    grid(*frm).setColumnHidden(model(*frm).columnOf(u"Price"_s), true);
    clickTitle(*frm, u"Amount"_s);
    clickTitle(*frm, u"Amount"_s);   // descending
    frm->findChild<QToolButton*>(u"btnExcel"_s)->click();
    // An empty value and an unset variable cannot be told apart here, and both are restored as
    // unset.
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);

    const QString file = documents + u"/TestRowsFrm.xlsx"_s;
    ASSERT_EQ(frm->exportFileName(), file);
    ASSERT_EQ(m_opener.opened.size(), 1);
    EXPECT_EQ(m_opener.opened[0], QUrl::fromLocalFile(file));
    const QMap<QString, QString> cells = readSheet(file);
    // With the screen in Hebrew the sheet itself must be marked to run from right to left.
    EXPECT_EQ(cells.value(u"rightToLeft"_s), u"1"_s);
    struct Cell { const char* ref; QString text; };
    // Sorted by descending amount, the rows are Dekel, Alon, Ela and Brosh in sheet rows 2 to 5.
    // With Price hidden, Done moves up to column D. Dekel has no date, so C2 is empty, and Done is
    // written as 1 or 0.
    const Cell expected[] = {{"A1", u"מחק ערך"_s}, {"B1", u"שורה חדשה"_s}, {"C1", u"בחר הכל"_s},
                             {"D1", u"בטל בחירה"_s}, {"A2", u"Dekel"_s}, {"B2", u"40"_s},
                             {"A5", u"Brosh"_s}, {"B5", u"10"_s}, {"C2", {}}, {"C3", u"05/01/2026"_s}, {"C4", u"01/02/2026"_s},
                             {"D2", u"1"_s}, {"D5", u"0"_s}};
    for (const Cell& c : expected) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(cells.value(QString::fromLatin1(c.ref)), c.text);
    }
    EXPECT_FALSE(cells.contains(u"E1"_s));   // the hidden Price column is left out
    // Four rows and a title fill sheet rows 1 to 5, so nothing may follow, not even a line of
    // totals.
    EXPECT_FALSE(cells.contains(u"A6"_s));
}

TEST_F(TvBasicGridFrmTest, HebrewColumnLayoutIsSavedOnCloseAndRestoredOnNextOpen)
{
    {
        // The block ends the first form's life before the second opens, so the order, width and
        // visibility checked afterwards have to come from the stored rows.
        auto frm = open();
        QHeaderView& header = *grid(*frm).horizontalHeader();
        // moveSection works with visual positions, so the logical index of Done is converted
        // first.
        header.moveSection(header.visualIndex(model(*frm).columnOf(u"Done"_s)), 0);
        grid(*frm).setColumnWidth(model(*frm).columnOf(u"Name"_s), 133);
        grid(*frm).setColumnHidden(model(*frm).columnOf(u"Price"_s), true);
        frm->close();
    }
    EXPECT_EQ(db().scalar(u"SELECT Position FROM Screens WHERE UserCode = 7 AND ScreenName = 'TestRowsFrm'"
                          " AND FieldName = 'Done'"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT Visible FROM Screens WHERE UserCode = 7 AND ScreenName = 'TestRowsFrm'"
                          " AND FieldName = 'Price'"_s).toInt(), 0);

    auto again = open();
    const QHeaderView& header = *grid(*again).horizontalHeader();
    EXPECT_EQ(header.logicalIndex(0), model(*again).columnOf(u"Done"_s));
    EXPECT_EQ(grid(*again).columnWidth(model(*again).columnOf(u"Name"_s)), 133);
    EXPECT_TRUE(grid(*again).isColumnHidden(model(*again).columnOf(u"Price"_s)));
    // A resort keeps the restored layout.
    clickTitle(*again, u"Amount"_s);
    EXPECT_EQ(header.logicalIndex(0), model(*again).columnOf(u"Done"_s));
    EXPECT_TRUE(grid(*again).isColumnHidden(model(*again).columnOf(u"Price"_s)));
}

TEST_F(TvBasicGridFrmTest, ColumnsFitTheirTitlesAndValuesAndNoneIsLeftWithoutATitle)
{
    // A list whose columns are declared narrow, one with no title, one a lookup without one.
    class TNarrowFrm final : public TTvBasicGridFrm {
    public:
        explicit TNarrowFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"NarrowFrm"_s)
        {
            setListProcedure(u"SPT_GridRows_s;1"_s);
            Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
            Qry1().addField(u"Code"_s, ftInteger).setDisplayLabel(u"קוד העובד במערכת"_s);
            Qry1().addField(u"Name"_s, ftWideString, 50);
            // A label of a single space counts as no title, and the column is expected to be
            // hidden.
            Qry1().addField(u"Amount"_s, ftInteger).setDisplayLabel(u" "_s);
            Qry1().addField(u"Price"_s, ftFloat);
            Qry1().addField(u"WorkDate"_s, ftDateTime);
            Qry1().addField(u"Done"_s, ftBoolean);
            // The list looks itself up: Code is both the key here and the key searched for, and
            // Name is the result. The test is about the title, which has to be borrowed from Code.
            Qry1().addLookupField(u"LuCode"_s, ftWideString, 50, u"Code"_s, &Qry1(), u"Code"_s, u"Name"_s);
            // A declared width of 20 is too small for the title, so the column has to grow to it.
            // Price below, at 200, needs no more room and must keep its width.
            addColumn(u"Code"_s, 0).width(20);
            addColumn(u"Name"_s, 2320).width(20);
            addColumn(u"Amount"_s, 0);   // a helper with no title
            addColumn(u"LuCode"_s, 0);   // a lookup: its key's title
            addColumn(u"Price"_s, 2322).width(200);
        }
    };
    // The long text is in the second row, so a width measured from the first row alone would cut
    // it off.
    db().exec(u"UPDATE TestGridRows SET Name = 'Ben Gurion Boulevard orchard' WHERE Code = 2"_s);
    TNarrowFrm frm(conn());
    frm.show();
    frm.DS1()->fetchAll();   // a long list's first rows may come after the open: measured as they come
    QTableView& view = grid(frm);
    const auto width = [&](const char16_t* field) { return view.columnWidth(model(frm).columnOf(QString::fromUtf16(field))); };
    const QFontMetrics metrics(view.font());
    EXPECT_GE(width(u"Code"), view.horizontalHeader()->sectionSizeHint(model(frm).columnOf(u"Code"_s)));
    EXPECT_GT(width(u"Name"), metrics.horizontalAdvance(u"Ben Gurion Boulevard orchard"_s));
    EXPECT_EQ(width(u"Price"), 200);   // wider by design stays so
    EXPECT_TRUE(view.isColumnHidden(model(frm).columnOf(u"Amount"_s)));
    EXPECT_EQ(model(frm).headerData(model(frm).columnOf(u"LuCode"_s), Qt::Horizontal).toString(), u"קוד העובד במערכת"_s);
    // A reopening keeps what the user made of the widths, and brings back no column twice.
    view.setColumnWidth(model(frm).columnOf(u"Name"_s), 61);
    frm.btnRetryClick();
    // The text needs far more than 61, so a second fitting on the reopening would widen the column
    // and fail here.
    EXPECT_EQ(width(u"Name"), 61);
    EXPECT_EQ(view.horizontalHeader()->count(), model(frm).columnCount());
    // The toolbar and the navigator show pictures, not glyphs some fonts lack.
    for (QToolButton* button : frm.findChildren<QToolButton*>()) {
        if (qobject_cast<QTabBar*>(button->parentWidget()))
            continue;   // the page tabs' own scroll buttons
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->icon().isNull());
        // A button may carry a word but not a symbol, so a text, where there is one, has to begin
        // with a letter.
        EXPECT_TRUE(button->text().isEmpty() || button->text().at(0).isLetter()) << button->text().toStdString();
    }
}

TEST_F(TvBasicGridFrmTest, ReadOnlyUserCanNeitherEditNorInsertNorDelete)
{
    // rowsShown: the grid's rows for an editing user, a new row included.
    struct Case { const char* name; std::function<void(TTestRowsFrm&)> act; TDataSetState editing; int rowsShown; };
    // Each case holds one way to change the list, with the state and row count it leads to for an
    // editing user: 5 with a new row, 3 after a delete. A read-only user must end in browse state
    // with 4 rows in all of them.
    const Case cases[] = {
        {"Insert key", [](TTestRowsFrm& f) { QTest::keyClick(&grid(f), Qt::Key_Insert); }, dsInsert, 5},
        {"Ctrl+Enter", [](TTestRowsFrm& f) { QTest::keyClick(&grid(f), Qt::Key_Return, Qt::ControlModifier); },
         dsInsert, 5},
        {"menu new line", [](TTestRowsFrm& f) { f.findChild<QAction*>(u"NewlineRecord1"_s)->trigger(); },
         dsInsert, 5},
        {"typing in a cell",
         [](TTestRowsFrm& f) {
             QTest::keyClick(&grid(f), 'Z');
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         },
         dsEdit, 4},
        {"Ctrl+Delete confirmed", [](TTestRowsFrm& f) { QTest::keyClick(&grid(f), Qt::Key_Delete, Qt::ControlModifier); },
         dsBrowse, 3},
    };
    // ReadOnlyUser is a global, so its value is kept here and restored after the loops.
    const bool savedReadOnly = ReadOnlyUser;
    for (const bool readOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (readOnly ? ", read-only" : ", editing"));
            ReadOnlyUser = readOnly;
            // The rows are brought back to the first four before each case: added rows go, and
            // Brosh returns if the delete case removed it. The insert is ignored where row 2 is
            // still there.
            db().exec(u"DELETE FROM TestGridRows WHERE Code > 4"_s);
            db().exec(u"INSERT OR IGNORE INTO TestGridRows VALUES (2, 7, 'Brosh', 10, 2.25, NULL, 0)"_s);
            auto frm = open();
            clickCell(*frm, 1, u"Amount"_s);
            m_questions.asked.clear();
            // The answer is Yes even for the read-only user, so a delete that got as far as the
            // question would go through and be seen in the count.
            m_questions.answer(mrYes);

            c.act(*frm);

            EXPECT_EQ(frm->DS1()->State(), readOnly ? dsBrowse : c.editing);
            EXPECT_EQ(model(*frm).rowCount(), readOnly ? 4 : c.rowsShown);
            if (readOnly) {
                EXPECT_TRUE(m_questions.asked.isEmpty());
                EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestGridRows"_s).toInt(), 4);
            }
            // Drops the unfinished row or edit before the form is destroyed, so that it cannot be
            // posted into the next case.
            frm->DS1()->Cancel();
        }
    }
    ReadOnlyUser = savedReadOnly;
}

TEST_F(TvBasicGridFrmTest, MarketerMessagesScreenNeitherReadsNorWritesItsLayout)
{
    struct Case { QString name; bool layouts; };
    // Both cases open the same class; the name is the sole difference, so it is the name that
    // decides about the layout.
    const Case cases[] = {{u"TestRowsFrm"_s, true}, {u"MarketerMessagesFrm"_s, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        db().clearCalls();
        auto frm = open(c.name);
        frm->close();
        const QStringList calls = procedures();
        EXPECT_EQ(calls.contains(u"SP1050s_ScreensByScreenName;1"_s), c.layouts);
        EXPECT_EQ(calls.contains(u"SP1050u_Screens;1"_s), c.layouts);
    }
    // The query leaves out a row under the name General, so just rows of single columns would
    // count against the screen.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Screens WHERE ScreenName = 'MarketerMessagesFrm'"
                          " AND FieldName <> 'General'"_s).toInt(), 0);
}

TEST_F(TvBasicGridFrmTest, ColumnChooserHidesTheColumnWhoseItemIsUnchecked)
{
    auto frm = open();
    // The title is taken from the model, so the test finds the right item whatever text the column
    // has.
    const QString priceTitle = model(*frm).headerData(model(*frm).columnOf(u"Price"_s), Qt::Horizontal).toString();
    QStringList listed;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        // The cast to a reference throws if some other dialog is opened, so the test cannot go on
        // with the wrong one.
        auto& picker = dynamic_cast<TSelectFrm&>(dialog);
        for (int i = 0; i < picker.clb1()->count(); ++i) {
            listed << picker.clb1()->item(i)->text();
            EXPECT_TRUE(picker.isChecked(i));
            if (picker.clb1()->item(i)->text() == priceTitle)
                picker.setChecked(i, false);
        }
        // The returned value takes the place of pressing OK; with another result the choice would
        // not count as confirmed.
        return int(mrOk);
    };

    frm->findChild<QToolButton*>(u"DesignBtn"_s)->click();

    // The required Name column is not offered.
    EXPECT_EQ(listed.size(), 4);
    EXPECT_TRUE(listed.contains(priceTitle));
    // All five columns are checked, so that hiding Price is seen to leave the others visible, Name
    // included, which was not in the list.
    for (const QString& field : {u"Name"_s, u"Amount"_s, u"Price"_s, u"WorkDate"_s, u"Done"_s}) {
        SCOPED_TRACE(field.toStdString());
        EXPECT_EQ(grid(*frm).isColumnHidden(model(*frm).columnOf(field)), field == u"Price"_s);
    }
    // The form is still open here, so the choice has to be stored by the chooser and not by the
    // close.
    EXPECT_EQ(db().scalar(u"SELECT Visible FROM Screens WHERE UserCode = 7 AND ScreenName = 'TestRowsFrm'"
                          " AND FieldName = 'Price'"_s).toInt(), 0);
}

TEST_F(TvBasicGridFrmTest, EnterAndDoubleClickReachTheDescendantsPickerOnEveryColumn)
{
    TPickerRowsFrm frm(conn());
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    clickCell(frm, 1, u"Name"_s);
    QTest::keyClick(&grid(frm), Qt::Key_Return);
    clickCell(frm, 1, u"Amount"_s);
    // The Enter key of the number pad has its own key code in Qt, different from Return, so each
    // is pressed once.
    QTest::keyClick(&grid(frm), Qt::Key_Enter, Qt::KeypadModifier);
    // Name is not declared as a picker column, yet the handler is reached there too; it is up to
    // the screen what it does with it.
    EXPECT_EQ(frm.picked, (QStringList{u"Name"_s, u"Amount"_s}));
    // Neither key may begin an edit on the way to the picker.
    EXPECT_EQ(frm.DS1()->State(), dsBrowse);

    // A double click on the picker column opens no cell editor; on another column it does.
    const auto doubleClick = [&](const QString& field) {
        const QRect cell = grid(frm).visualRect(model(frm).index(2, model(frm).columnOf(field)));
        QTest::mouseClick(grid(frm).viewport(), Qt::LeftButton, {}, cell.center());   // the first press
        QTest::mouseDClick(grid(frm).viewport(), Qt::LeftButton, {}, cell.center());
    };
    // An item view places its cell editors in its viewport, so a visible line edit there means
    // that a cell is being edited. A hidden one, waiting to be deleted, does not count.
    const auto editing = [&] {
        for (const QLineEdit* editor : grid(frm).viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return true;
        return false;
    };
    doubleClick(u"Amount"_s);
    EXPECT_EQ(frm.picked.last(), u"Amount"_s);
    EXPECT_FALSE(editing());
    doubleClick(u"Name"_s);
    EXPECT_EQ(frm.picked.last(), u"Name"_s);
    EXPECT_TRUE(editing());
    // Closes the editor the double click opened before the titles are looked at.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    // The picker column's title is the one drawn teal, bold and underlined.
    const auto titleFont = [&](const QString& field) {
        return model(frm).headerData(model(frm).columnOf(field), Qt::Horizontal, Qt::FontRole).value<QFont>();
    };
    const auto titleColour = [&](const QString& field) {
        return model(frm).headerData(model(frm).columnOf(field), Qt::Horizontal, Qt::ForegroundRole)
            .value<QBrush>().color();
    };
    EXPECT_TRUE(titleFont(u"Amount"_s).bold());
    EXPECT_TRUE(titleFont(u"Amount"_s).underline());
    EXPECT_EQ(titleColour(u"Amount"_s), QColor(0, 128, 128));
    EXPECT_TRUE(titleFont(u"Name"_s).bold());
    EXPECT_FALSE(titleFont(u"Name"_s).underline());
    EXPECT_EQ(titleColour(u"Name"_s), QColor(0, 0, 128));
}

TEST_F(TvBasicGridFrmTest, RecordKeysWorkFromAnyControlOfTheScreen)
{
    TPickerRowsFrm frm(conn());
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    // The focus stays in the search box for the whole test, so each key below has to reach the
    // list from outside the grid.
    frm.search->setFocus();
    QTest::keyClick(frm.search, Qt::Key_PageDown);
    QTest::keyClick(frm.search, Qt::Key_PageDown);
    // The list starts on its first record, and two presses of Page Down bring it to the third.
    EXPECT_EQ(frm.DS1()->RecNo(), 3);
    QTest::keyClick(frm.search, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(frm.DS1()->RecNo(), 1);
    QTest::keyClicks(frm.search, u"Al"_s);   // typing stays the box's own
    EXPECT_EQ(frm.search->text(), u"Al"_s);
    EXPECT_EQ(frm.DS1()->State(), dsBrowse);

    m_questions.answer(mrYes);
    // Ctrl+Home left the list on Alon, so that is the row the confirmed delete removes.
    QTest::keyClick(frm.search, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(frm.search->text(), u"Al"_s);   // the key went no further
    EXPECT_EQ(names(), (QStringList{u"Brosh"_s, u"Dekel"_s, u"Ela"_s}));

    QTest::keyClick(frm.search, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(TvBasicGridFrmTest, ColumnsShowAndTakeValuesThroughTheirMasksAndTheSumKeepsItsDecimals)
{
    // Four decimals are stored and the mask shows three, so the text has to be rounded to
    // 1,234.568.
    db().exec(u"UPDATE TestGridRows SET Price = 1234.5678 WHERE Code = 1"_s);
    TPickerRowsFrm frm(conn());
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    EXPECT_EQ(column(frm, u"Price"_s).first(), u"1,234.568"_s);

    clickCell(frm, 0, u"Price"_s);
    // The total is 1234.5678 + 9.25 = 1243.8178, which the column's mask turns into 1,243.818.
    frm.findChild<QAction*>(u"SumColumnAct"_s)->trigger();
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, u"1,243.818"_s);   // 1234.5678 + 2.25 + 3 + 4

    // A date is typed through its mask; the mask left blank clears it.
    struct Case { const char* name; QString typed; QVariant stored; };
    // The mask supplies the slashes, so the eight digits 05032026 become 5 March 2026, stored at
    // midnight. An empty text must store null and not some default date.
    const Case cases[] = {{"a date", u"05032026"_s, QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
                          {"blank", QString(), QVariant()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickCell(frm, 0, u"WorkDate"_s);
        grid(frm).edit(grid(frm).currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->inputMask(), u"00/00/0000;_"_s);
        // Selecting all and pressing Backspace empties the mask, so the typed digits start at its
        // first place. In the blank case nothing is typed after it.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Tab);   // the last column: on to the next row, posting
        // Tab has moved the list on to the next row, so the value is read from the first row by
        // its place and not from the current record.
        EXPECT_EQ(frm.DS1()->FieldByName(u"WorkDate"_s).valueAtRow(frm.DS1()->storeRowAt(0)), c.stored);
    }
    // A text takes no more than its field holds.
    clickCell(frm, 0, u"Name"_s);
    grid(frm).edit(grid(frm).currentIndex());
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(name);
    // Name was not declared with a size on this screen, so the limit is compared with the size the
    // field itself reports.
    EXPECT_EQ(name->maxLength(), frm.DS1()->FieldByName(u"Name"_s).size());
}

namespace {
// A screen whose rows declare more fields than it shows, and that asks its own question
// before a delete.
class TDeclaredRowsFrm final : public TTvBasicGridFrm {
public:
    explicit TDeclaredRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"DeclaredRowsFrm"_s)
    {
        setListProcedure(u"SPT_GridRows_s;1"_s);
        setWriteProcedures({.insert = {}, .update = {}, .remove = u"SPT_GridRows_d;1"_s});
        setKeyField(u"Code"_s);
        Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
        // Six fields are declared but two columns are added, so the grid has four fields it must
        // leave out.
        Qry1().addField(u"Code"_s, ftInteger);
        Qry1().addField(u"Name"_s, ftWideString, 50);
        Qry1().addField(u"Amount"_s, ftInteger);
        Qry1().addField(u"Price"_s, ftFloat);
        Qry1().addField(u"WorkDate"_s, ftDateTime);
        Qry1().addField(u"Done"_s, ftBoolean);
        addColumn(u"Name"_s, 0);
        addColumn(u"Price"_s, 0);
        // The options are read, changed and set back, so that those not named here keep their
        // values.
        TGridExtOptions options = extOptions();
        options.askDelete = false;
        setExtOptions(options);
    }
};
} // namespace

TEST_F(TvBasicGridFrmTest, DeclaredFieldsBeyondTheColumnsShowOnlyTheColumnsAndItsOwnQuestionIsTheOnlyOne)
{
    TDeclaredRowsFrm frm(conn());
    frm.show();
    EXPECT_EQ(model(frm).columnCount(), 2);
    EXPECT_EQ(grid(frm).horizontalHeader()->count(), 2);   // no sections of the other fields
    // The rows are opened again, which must not bring in header sections for the fields without a
    // column.
    frm.btnRetryClick();
    EXPECT_EQ(grid(frm).horizontalHeader()->count(), 2);
    // The grid asks nothing before the delete when the screen asks its own.
    frm.Nav1()->button(TDBNavigator::nbDelete)->click();
    EXPECT_TRUE(m_questions.asked.isEmpty());
    // The list stands on its first record, so the delete button removes Alon, and the table has to
    // show it without any question having been asked.
    EXPECT_EQ(names(), (QStringList{u"Brosh"_s, u"Dekel"_s, u"Ela"_s}));
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(TvBasicGridFrmTest, ATimeColumnIsTypedAsHoursAndMinutesAndNeverOpensTheDatePicker)
{
    // 1899-12-30 is day zero of OLE dates, the day a value carries here when it holds a time
    // alone.
    db().exec(u"UPDATE TestGridRows SET WorkDate = '1899-12-30 06:15:00' WHERE Code = 1"_s);
    TTimeRowsFrm frm(conn());
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    EXPECT_EQ(column(frm, u"WorkDate"_s).first(), u"06:15"_s);

    int pickers = 0;
    // Counts each dialog and cancels it, so that a picker opened by mistake fails the count
    // without holding up the test.
    m_questions.dialogHandler = [&](QDialog&) {
        ++pickers;
        return int(mrCancel);
    };
    clickCell(frm, 0, u"WorkDate"_s);
    QTest::keyClick(&grid(frm), Qt::Key_Return);
    const QRect cell = grid(frm).visualRect(model(frm).index(0, model(frm).columnOf(u"WorkDate"_s)));
    QTest::mouseDClick(grid(frm).viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(pickers, 0);

    // The double click opened the cell editor: the time is typed through its mask.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->inputMask(), u"00:00;_"_s);
    EXPECT_EQ(editor->text(), u"06:15"_s);
    struct Case { const char* name; QString typed; QVariant stored; };
    // The digits 0745 fill the mask as 07:45, and the stored value keeps day zero as its date. A
    // blank mask stores null and not midnight.
    const Case cases[] = {{"a time", u"0745"_s, QDateTime(QDate(1899, 12, 30), QTime(7, 45))},
                          {"blank", QString(), QVariant()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickCell(frm, 0, u"WorkDate"_s);
        grid(frm).edit(grid(frm).currentIndex());
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, c.typed);
        // WorkDate is the last column, so Tab goes on to the next row and posts this one; the
        // check below therefore reads the first row by place.
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(frm.DS1()->FieldByName(u"WorkDate"_s).valueAtRow(frm.DS1()->storeRowAt(0)), c.stored);
    }
    EXPECT_EQ(pickers, 0);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
}

TEST_F(TvBasicGridFrmTest, ListOpenedBeforeCreationShowsOnlyItsColumns)
{
    TTestRowsFrm frm(conn());
    frm.DS1()->Open();   // as a screen that loads its own list before the base shows it
    frm.show();
    // The procedure returns six fields with Code among them, but the screen added five columns.
    EXPECT_EQ(model(frm).columnCount(), 5);
    EXPECT_EQ(grid(frm).horizontalHeader()->count(), 5);   // no untitled column for the key
}

TEST_F(TvBasicGridFrmTest, ARefreshKeepsTheHeaderOfAListWithCalculatedColumns)
{
    TCalcRowsFrm frm(conn());
    frm.show();
    ASSERT_EQ(model(frm).columnCount(), 4);
    // One column is hidden and another widened by hand before the refresh, since a header built
    // anew would lose both.
    grid(frm).setColumnHidden(model(frm).columnOf(u"Price"_s), true);
    grid(frm).setColumnWidth(model(frm).columnOf(u"Name"_s), 133);
    frm.btnRetryClick();
    EXPECT_EQ(model(frm).columnCount(), 4);
    EXPECT_TRUE(grid(frm).isColumnHidden(model(frm).columnOf(u"Price"_s)));
    EXPECT_EQ(grid(frm).columnWidth(model(frm).columnOf(u"Name"_s)), 133);
    // Total is calculated again for the rows the refresh loaded: 30 * 1.5 = 45.
    EXPECT_EQ(column(frm, u"Total"_s).first(), u"45"_s);
}

TEST_F(TvBasicGridFrmTest, TimeColumnShowsAndTakesHoursAndMinutesAndOpensNoDatePicker)
{
    TTimeAndDateRowsFrm frm(conn());
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    EXPECT_EQ(column(frm, u"StartTime"_s), QStringList{u"07:45"_s});
    int pickers = 0;
    m_questions.dialogHandler = [&](QDialog&) {
        ++pickers;
        return int(mrCancel);
    };
    // Enter and a double click pick a date on the date column only.
    clickCell(frm, 0, u"StartTime"_s);
    QTest::keyClick(&grid(frm), Qt::Key_Return);
    EXPECT_EQ(pickers, 0);
    EXPECT_EQ(frm.DS1()->State(), dsBrowse);
    clickCell(frm, 0, u"WorkDate"_s);
    QTest::keyClick(&grid(frm), Qt::Key_Return);
    // Enter on the date column raises the count to 1, and it must stay there for the rest of the
    // test.
    EXPECT_EQ(pickers, 1);
    // Ends whatever edit the date column may have begun, so the time cases start from an untouched
    // row.
    frm.DS1()->Cancel();

    struct Case { const char* name; QString typed; QVariant stored; };
    const Case cases[] = {{"a time", u"0830"_s, QDateTime(QDate(1899, 12, 30), QTime(8, 30))},
                          {"blank", QString(), QVariant()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickCell(frm, 0, u"StartTime"_s);
        // The double click has to open the cell editor on a time column; the count after it shows
        // that no date picker came up instead.
        QTest::mouseDClick(grid(frm).viewport(), Qt::LeftButton, {},
                           grid(frm).visualRect(grid(frm).currentIndex()).center());
        EXPECT_EQ(pickers, 1);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->inputMask(), u"00:00;_"_s);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // the view commits an editor's Enter on the event loop
        // Return ends the editor but, unlike Tab on the last column, the test does not count on it
        // to post, so the row is posted here.
        frm.DS1()->Post();
        EXPECT_EQ(frm.DS1()->FieldByName(u"StartTime"_s).value().toDateTime(), c.stored.toDateTime());
        // The stored text is compared as well as the field. coalesce turns a null into a dash, so
        // an empty value is told from a failed query.
        EXPECT_EQ(db().scalar(u"SELECT coalesce(StartTime, '-') FROM TestTimeRows"_s).toString().toStdString(),
                  c.stored.isNull() ? "-" : "1899-12-30 08:30:00");
        // The day of the row stays as it was.
        EXPECT_EQ(db().scalar(u"SELECT WorkDate FROM TestTimeRows"_s).toString(), u"2026-03-01 00:00:00"_s);
    }
}

TEST_F(TvBasicGridFrmTest, CancelledNewRowIsGoneWithoutAPost)
{
    auto frm = open();
    TTvADODataSet& rows = *frm->DS1();
    clickCell(*frm, 1, u"Name"_s);
    // The row is added and cancelled through the dataset while the grid is attached to it. Name is
    // a required column and stays empty, yet cancelling must raise no error about it.
    rows.Append();
    rows.Cancel();
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(rows.State(), dsBrowse);
    // The four original rows are left; a new row that remained would make five.
    EXPECT_EQ(rows.RecordCount(), 4);
}

TEST_F(TvBasicGridFrmTest, TheFooterSumsItsColumnsWhenAskedAndShowsThemOnlyWhenShown)
{
    db().exec(u"INSERT INTO TestTimeRows VALUES (2, '2026-03-02 00:00:00', '1899-12-30 01:15:00')"_s);
    TFooterRowsFrm frm(conn());
    frm.show();
    EXPECT_FALSE(frm.footer()->isVisible());
    frm.setFooterVisible(true);
    frm.recalcFooter();
    EXPECT_TRUE(frm.footer()->isVisible());
    EXPECT_EQ(frm.footerText(u"StartTime"_s), u"9.0"_s);   // 7:45 and 1:15 as hours
    // WorkDate was not marked for a sum, so its footer text is empty.
    EXPECT_EQ(frm.footerText(u"WorkDate"_s), QString());

    // A change shows in the footer once the screen asks for the sums again.
    TDataSet& rows = *frm.DS1();
    rows.First();
    rows.Edit();
    rows.FieldByName(u"StartTime"_s).setValue(QDateTime(QDate(1899, 12, 30), QTime(10, 15)));
    rows.Post();
    // Posting alone leaves the old sum standing: the footer is not recalculated with each change.
    EXPECT_EQ(frm.footerText(u"StartTime"_s), u"9.0"_s);
    frm.recalcFooter();
    // 10:15 and 1:15 are 10.25 + 1.25 = 11.5 hours.
    EXPECT_EQ(frm.footerText(u"StartTime"_s), u"11.5"_s);
    frm.setFooterVisible(false);
    EXPECT_FALSE(frm.footer()->isVisible());
}

TEST_F(TvBasicGridFrmTest, AWideGridReachesItsLastColumnInEitherDirection)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        // The application's direction is switched just while the form is built and put back before
        // it is shown. The assertion below checks that the grid kept the direction it was built
        // with.
        const Qt::LayoutDirection saved = QApplication::layoutDirection();
        QApplication::setLayoutDirection(direction);
        TWideRowsFrm frm(conn());
        QApplication::setLayoutDirection(saved);
        frm.show();
        QTableView& view = grid(frm);
        ASSERT_EQ(view.layoutDirection(), direction);
        QHeaderView& header = *view.horizontalHeader();
        // Without columns wider than the viewport there would be nothing to scroll, and the checks
        // below would prove nothing.
        ASSERT_GT(header.length(), view.viewport()->width());
        const int last = model(frm).columnOf(u"Done"_s);
        ASSERT_EQ(header.visualIndex(last), header.count() - 1);
        // A column counts as in sight only when it is whole: its left edge at 0 or beyond and its
        // right edge within the viewport. The position is the left edge in either direction, so
        // one test serves both.
        const auto inSight = [&](int column) {
            const int x = view.columnViewportPosition(column);
            return x >= 0 && x + view.columnWidth(column) <= view.viewport()->width();
        };
        EXPECT_FALSE(inSight(last));

        // The scroll bar's far end shows the last column whole.
        QScrollBar& bar = *view.horizontalScrollBar();
        EXPECT_TRUE(bar.isVisible());
        bar.setValue(bar.maximum());
        EXPECT_TRUE(inSight(last));
        // At the near end the first column must be whole and the last out of sight again, which
        // shows that the bar covers the full range in both directions.
        bar.setValue(bar.minimum());
        EXPECT_TRUE(inSight(model(frm).columnOf(u"Name"_s)));
        EXPECT_FALSE(inSight(last));

        // So does moving the cell there from the keyboard.
        view.setFocus();
        view.setCurrentIndex(model(frm).index(0, model(frm).columnOf(u"Name"_s)));
        // End moves to the last column of the current row, and the view has to scroll along with
        // it from the first column.
        QTest::keyClick(&view, Qt::Key_End);
        EXPECT_EQ(view.currentIndex().column(), last);
        EXPECT_TRUE(inSight(last));
    }
}
