// The document base on the real local database: a header deleted with its lines in one
// transaction or not at all, F2 for a new document, search mode, and the one navigator
// following the user between header and lines.
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/tvbasicmasterdetailfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// A document screen as a descendant writes one.
class TTestDocFrm final : public TTvBasicMasterDetailFrm {
public:
    // Points the header and line datasets at the test's procedures and shows the search button,
    // which the search test clicks. The header select gets user 7, the owner of the four seeded
    // documents, so opening lists all four.
    explicit TTestDocFrm(TTvADOConnection& conn) : TTvBasicMasterDetailFrm(conn, u"TestDocFrm"_s)
    {
        HQry().CommandText = u"SPT_Docs_s;1"_s;
        HQry().addParam(u"@PUser"_s, ftInteger, pdInput, 7);
        setHeaderWriteProcedures({.insert = u"SPT_Docs_i;1"_s, .update = u"SPT_Docs_u;1"_s,
                                  .remove = u"SPT_Docs_d;1"_s});
        setHeaderKeyField(u"Code"_s);
        HQry().BeforeInsert = [this](TDataSet&) { HQryBeforeInsert(); };
        // The lines are loaded here as well as after a scroll, so the first header has its lines
        // as soon as the header set is open. The base's step runs before the key of the current
        // header is read.
        HQry().AfterOpen = [this](TDataSet&) {
            HQryAfterOpen();
            loadLines();
        };

        DQry().CommandText = u"SPT_DocLines_s;1"_s;
        // The parameter starts without a value; loadLines() fills it from the current header
        // before it rereads the lines.
        DQry().addParam(u"@PDocCode"_s, ftInteger, pdInput);
        setLineWriteProcedures({.insert = u"SPT_DocLines_i;1"_s, .update = u"SPT_DocLines_u;1"_s,
                                .remove = u"SPT_DocLines_d;1"_s});
        setLineKeyField(u"Code"_s);
        setLineHeaderField(u"DocCode"_s);
        addLineColumn(u"Item"_s, 2320);
        addLineColumn(u"Qty"_s, 2321);
        BtnSearch()->show();
    }
    // Moving to another header must bring that header's lines with it, so the base's step is
    // followed by a reload. The tests rely on this when they Locate a document and then count five
    // lines.
    void HQryAfterScroll() override
    {
        TTvBasicMasterDetailFrm::HQryAfterScroll();
        loadLines();
    }
    // Copies the current header's Code into the select's parameter and then rereads. The order
    // matters: a reload before the assignment would show the lines of the header that was current
    // before.
    void loadLines()
    {
        DQry().ParamByName(u"@PDocCode"_s).setValue(HQry().FieldByName(u"Code"_s).value());
        reloadLines();
    }
    // Records the mode after the base's handler has run. A press that enters search mode therefore
    // records true, and the press that leaves it records false.
    void BtnSearchClick() override
    {
        TTvBasicMasterDetailFrm::BtnSearchClick();
        searchStates << searchMode();
    }
    // The descendant's own steps after the base's, as document screens add them.
    void DQryBeforeDelete() override
    {
        TTvBasicMasterDetailFrm::DQryBeforeDelete();
        // The line is still current before the delete, so its Item can be read here; afterwards
        // the dataset would stand on another row.
        handled << u"delete "_s + DQry().FieldByName(u"Item"_s).asString();
    }
    void DGridEditButtonClick() override
    {
        TTvBasicMasterDetailFrm::DGridEditButtonClick();
        handled << u"pick "_s + DQry().FieldByName(u"Item"_s).asString();
    }
    // Records the sort the base has just set, so a click on the Qty title leaves "sort Qty" in the
    // list.
    void DGridTitleClick(int column) override
    {
        TTvBasicMasterDetailFrm::DGridTitleClick(column);
        handled << u"sort "_s + DQry().Sort();
    }
    // Adds a parameter of the descendant's own to inserts, then lets the base add its values. The
    // insert procedure's SQL does not use @PSource, so the test finds it in the recorded call and
    // not in the table.
    void addLineValues(TRowWriter& writer, TTvADODataSet& line, TWriteKind kind) override
    {
        if (kind == TWriteKind::Insert)
            writer.value(u"@PSource"_s, ftInteger, 3);
        TTvBasicMasterDetailFrm::addLineValues(writer, line, kind);
    }
    QList<bool> searchStates;
    QStringList handled;
};

// Runs the screen on a database with its own tables and procedures. A test calls open() first,
// because the helpers that look up widgets go through m_frm.
class TvBasicMasterDetailFrmTest : public DatabaseTest {
protected:
    // Four documents of user 7 get five lines each, Item1 to Item5 with quantities 1 to 5. The
    // insert is ordered by document, so line codes 1-5 belong to document 1 and 6-10 to document
    // 2. The names LockedP and LockedR select the two ways in which the delete procedure refuses.
    QString extraSchema() const override
    {
        return uR"sql(
CREATE TABLE TestDocs (Code INTEGER PRIMARY KEY, UserCode INTEGER, Name NVARCHAR(50));
CREATE TABLE TestDocLines (Code INTEGER PRIMARY KEY, DocCode INTEGER, Item NVARCHAR(50), Qty INTEGER);
INSERT INTO TestDocs VALUES (1, 7, 'Free'), (2, 7, 'Kept'), (3, 7, 'LockedP'), (4, 7, 'LockedR');
INSERT INTO TestDocLines (DocCode, Item, Qty)
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5)
    SELECT d.Code, 'Item' || n.i, n.i FROM TestDocs d, n ORDER BY d.Code, n.i;
)sql"_s;
    }
    // A procedure can refuse by returning a row with @PError or by raise_error; the header delete
    // has both, chosen by the document's name. Inserts hand the new key back as @PCode. In the
    // line insert, coalesce turns a missing user into 0 so that it is refused: NULL <> 7 is not
    // true in SQL, and the check would be passed over. That insert also selects from the header,
    // so a document that does not exist or belongs to another user gets no line.
    QString extraProcedures() const override
    {
        return uR"sql(
-- procedure SPT_Docs_s;1
SELECT Code, Name FROM TestDocs WHERE UserCode = @PUser ORDER BY Code;

-- procedure SPT_Docs_i;1
INSERT INTO TestDocs (UserCode, Name) VALUES (@PUser, @PName) RETURNING Code AS "@PCode";

-- procedure SPT_Docs_u;1
UPDATE TestDocs SET Name = @PName WHERE Code = @PCode;

-- procedure SPT_Docs_d;1
SELECT 'The document is locked' AS "@PError"
WHERE EXISTS (SELECT 1 FROM TestDocs WHERE Code = @PCode AND Name = 'LockedP');
SELECT raise_error('The document is closed') FROM TestDocs WHERE Code = @PCode AND Name = 'LockedR';
DELETE FROM TestDocs WHERE Code = @PCode AND Name NOT LIKE 'Locked%';

-- procedure SPT_DocLines_s;1
SELECT Code, DocCode, Item, Qty FROM TestDocLines WHERE DocCode = @PDocCode ORDER BY Code;

-- procedure SPT_DocLines_i;1
SELECT raise_error('Not this account') WHERE coalesce(@PUser, 0) <> 7;
INSERT INTO TestDocLines (DocCode, Item, Qty) SELECT @PDocCode, @PItem, @PQty
FROM TestDocs WHERE Code = @PDocCode AND UserCode = @PUser RETURNING Code AS "@PCode";

-- procedure SPT_DocLines_u;1
UPDATE TestDocLines SET Item = @PItem, Qty = @PQty WHERE Code = @PCode AND DocCode = @PDocCode;

-- procedure SPT_DocLines_d;1
DELETE FROM TestDocLines WHERE Code = @PCode AND DocCode = @PDocCode;
)sql"_s;
    }
    // The user and year are set before a screen exists, because they are expected later among the
    // parameters of the line calls. Lang is a global, so its value is kept for TearDown().
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_main.UserCode = 7;
        m_main.AYear = 2026;
        m_savedLang = Lang;
        Lang = 1;
        conn().Open();
    }
    // The screen works on this test's connection, so it goes before the base tears the database
    // down. If it has already freed itself, the QPointer is null and the delete does nothing.
    void TearDown() override
    {
        delete m_frm.data();   // the screen frees itself on close; otherwise here
        Lang = m_savedLang;
        DatabaseTest::TearDown();
    }
    // Waits until the window is active, since focus and key presses depend on it. The pointer is
    // simply replaced on a second call, so a test that opens several screens deletes the previous
    // one first.
    TTestDocFrm& open()
    {
        m_frm = new TTestDocFrm(conn());
        m_frm->show();
        m_frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frm.data()));
        return *m_frm;
    }
    QTableView& grid() { return *m_frm->findChild<QTableView*>(u"DGrid"_s); }
    QWidget& hPanel() { return *m_frm->findChild<QWidget*>(u"HPanel"_s); }
    // Finds the column by field name, so the tests do not depend on the column order. The click
    // goes to the viewport because visualRect() is in viewport coordinates; it also gives the grid
    // the focus.
    void clickCell(int row, const QString& field)
    {
        auto* model = qobject_cast<TDataSetModel*>(grid().model());
        const QRect cell = grid().visualRect(model->index(row, model->columnOf(field)));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    }
    int scalar(const QString& sql) { return db().scalar(sql).toInt(); }
    int lineCount(int doc) { return scalar(u"SELECT count(*) FROM TestDocLines WHERE DocCode = %1"_s.arg(doc)); }
    // Counts the calls in the database's record, which reaches back to the last clearCalls().
    int procedureCount(const QString& procedure)
    {
        int n = 0;
        for (const DbCallRecord& call : db().calls())
            n += call.procedure == procedure;
        return n;
    }

    // The parameters of the last call of a procedure, "name=value".
    QStringList lastParams(const QString& procedure)
    {
        QStringList out;
        for (const DbCallRecord& call : db().calls())
            if (call.procedure == procedure) {
                // Each later match replaces what was collected, so the last call wins. A procedure
                // that was not called gives an empty list.
                out.clear();
                for (const DbParam& p : call.params)
                    out << p.name + u'=' + p.value.toString();
            }
        return out;
    }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
    RecordingOpener m_opener;
    // Turns null when the screen is destroyed, which lets the closing test see that it is gone and
    // keeps TearDown() from deleting it twice.
    QPointer<TTestDocFrm> m_frm;
    int m_savedLang = 1;
};
} // namespace

TEST_F(TvBasicMasterDetailFrmTest, CtrlDeleteOnTheHeaderTakesItsLinesInOneTransactionOrNothing)
{
    struct Case { const char* name; int doc; int answer; bool deleted; QString error; };
    const Case cases[] = {
        {"confirmed", 1, mrYes, true, {}},
        {"declined", 2, mrNo, false, {}},
        {"refused through @PError", 3, mrYes, false, u"The document is locked"_s},
        {"refused through raise_error", 4, mrYes, false, u"The document is closed"_s},
    };
    // One screen serves all four cases, so the later ones run after document 1 has been deleted
    // from it.
    TTestDocFrm& frm = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving the header loads its lines, hence the five expected on the next line.
        ASSERT_TRUE(frm.HQry().Locate(u"Code"_s, c.doc));
        ASSERT_EQ(frm.DQry().RecordCount(), 5);
        // The focus decides what Ctrl+Delete removes: on the header panel it is the document, in
        // the grid a single line.
        hPanel().setFocus();
        m_questions.asked.clear();
        m_questions.errors.clear();
        // The record is cleared after the Locate, so the count below covers this case alone.
        db().clearCalls();
        // The answer is queued before the key press, because the question is asked and answered
        // while the key is being handled.
        m_questions.answer(c.answer);

        QTest::keyClick(&hPanel(), Qt::Key_Delete, Qt::ControlModifier);

        ASSERT_EQ(m_questions.asked.size(), 1);   // no question per line
        EXPECT_EQ(m_questions.asked[0].text, LangText(755));
        EXPECT_EQ(scalar(u"SELECT count(*) FROM TestDocs WHERE Code = %1"_s.arg(c.doc)), c.deleted ? 0 : 1);
        EXPECT_EQ(lineCount(c.doc), c.deleted ? 0 : 5);
        // With Yes, five line deletes are recorded in the refused cases too, while lineCount()
        // still finds five lines. The lines were deleted and then rolled back with the refused
        // header; without the transaction, documents 3 and 4 would be left empty.
        EXPECT_EQ(procedureCount(u"SPT_DocLines_d;1"_s), c.answer == mrYes ? 5 : 0);
        EXPECT_EQ(m_questions.errors.isEmpty() ? QString() : m_questions.errors[0], c.error);
        if (!c.deleted) {
            // The header stays current and its lines are shown again.
            EXPECT_EQ(frm.HQry().FieldByName(u"Code"_s).asInteger(), c.doc);
            EXPECT_EQ(frm.DQry().RecordCount(), 5);
        }
    }
    // Of the 20 seeded lines the five of document 1 are gone, and three of the four headers
    // remain.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM TestDocLines"_s), 15);
    EXPECT_EQ(frm.HQry().RecordCount(), 3);
}

TEST_F(TvBasicMasterDetailFrmTest, F2InTheLinesPostsTheEditedLineAndAppendsAHeader)
{
    TTestDocFrm& frm = open();
    clickCell(0, u"Item"_s);
    QTest::keyClick(&grid(), 'Z');   // opens the cell editor
    QTest::keyClicks(QApplication::focusWidget(), u"ed"_s);
    // Tab hands the text to the dataset but does not post it. The line is still in dsEdit, so the
    // write checked below has to come from F2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(frm.DQry().State(), dsEdit);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);

    EXPECT_EQ(db().scalar(u"SELECT Item FROM TestDocLines WHERE Code = 1"_s).toString(), u"Zed"_s);
    EXPECT_EQ(frm.HQry().State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), &hPanel());
    EXPECT_EQ(frm.DBNavigator1()->dataSet(), &frm.HQry());
    EXPECT_TRUE(m_questions.errors.isEmpty());
}

TEST_F(TvBasicMasterDetailFrmTest, SearchModeTogglesByTheButtonAndRefusesNewHeaders)
{
    TTestDocFrm& frm = open();
    auto* button = frm.findChild<QToolButton*>(u"BtnSearch"_s);
    // ranWith is the mode that the handler recorded, after is the mode once the event is over.
    // They are kept apart because Ctrl+F runs the handler but leaves the mode as it was: it is on
    // before the key, during the handler and afterwards.
    struct Step { const char* name; bool byKey; bool ranWith; bool after; };
    const Step steps[] = {
        {"press enters", false, true, true},
        {"Ctrl+F runs the handler with the state before the key", true, true, true},
        {"second press leaves", false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared for each step, so a size of 1 shows that the handler ran exactly once per click
        // or key.
        frm.searchStates.clear();
        if (s.byKey)
            QTest::keyClick(&hPanel(), Qt::Key_F, Qt::ControlModifier);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(frm.searchStates.size(), 1);
        EXPECT_EQ(frm.searchStates[0], s.ranWith);
        EXPECT_EQ(frm.searchMode(), s.after);
    }

    // The steps end with the mode off, so one more press turns it on before F2 is tried. F2 then
    // brings up a message, and the four headers stay with nothing appended.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(frm.searchMode());
    hPanel().setFocus();
    QTest::keyClick(&hPanel(), Qt::Key_F2);
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(754));
    EXPECT_EQ(frm.HQry().State(), dsBrowse);
    EXPECT_EQ(frm.HQry().RecordCount(), 4);
}

TEST_F(TvBasicMasterDetailFrmTest, NavigatorServesTheLinesWhileTheGridHasTheFocus)
{
    TTestDocFrm& frm = open();
    auto* up = frm.findChild<QToolButton*>(u"imgUp"_s);
    auto* down = frm.findChild<QToolButton*>(u"imgDown"_s);
    // The header is left in the middle of an edit on purpose: the first step must write it before
    // the lines take over.
    frm.HQry().Edit();
    frm.HQry().FieldByName(u"Name"_s).setValue(u"Renamed"_s);

    struct Step { const char* name; std::function<void()> act; bool lines; };
    // The steps build on each other. Each one switches the navigator to the other dataset, twice
    // by moving the focus and twice by a click on the picture that is visible at that moment.
    const Step steps[] = {
        {"entering the grid", [&] { clickCell(1, u"Item"_s); }, true},
        {"leaving it for the header", [&] { hPanel().setFocus(); }, false},
        {"the header picture", [&] { QTest::mouseClick(up, Qt::LeftButton); }, true},
        {"the lines picture", [&] { QTest::mouseClick(down, Qt::LeftButton); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(frm.DBNavigator1()->dataSet(),
                  s.lines ? static_cast<TDataSet*>(&frm.DQry()) : &frm.HQry());
        EXPECT_EQ(up->isVisible(), !s.lines);
        EXPECT_EQ(down->isVisible(), s.lines);
    }
    // Entering the lines wrote the header being edited.
    EXPECT_EQ(db().scalar(u"SELECT Name FROM TestDocs WHERE Code = 1"_s).toString(), u"Renamed"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty());
}

TEST_F(TvBasicMasterDetailFrmTest, ClosingFreesTheScreen)
{
    open();
    m_frm->close();
    // No event loop runs here to carry out the deferred delete, so it is delivered by hand;
    // otherwise the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_frm.isNull());
}

TEST_F(TvBasicMasterDetailFrmTest, CreationFollowsTheLanguageAndTheReadOnlyUser)
{
    struct Case { const char* name; int lang; bool readOnly; };
    const Case cases[] = {
        {"Hebrew, editing user", 1, false},
        {"Hebrew, read-only user", 1, true},
        {"English, editing user", 2, false},
        {"English, read-only user", 2, true},
    };
    const bool savedReadOnly = ReadOnlyUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both globals are set before open(), since the texts and the user's rights are checked on
        // a newly created screen.
        Lang = c.lang;
        ReadOnlyUser = c.readOnly;
        TTestDocFrm& frm = open();
        auto* design = frm.findChild<QToolButton*>(u"DesignBtn"_s);
        auto* newLine = frm.findChild<QAction*>(u"NewlineRecord1"_s);
        ASSERT_TRUE(design && newLine);

        EXPECT_EQ(design->isVisibleTo(&frm), c.lang == 1);
        // For English the text number is 2321 + 2 * 10000 = 22321; the Hebrew text is compared
        // literally.
        EXPECT_EQ(newLine->text(), c.lang == 1 ? u"שורה חדשה"_s : LoadLangString(2321 + c.lang * 10000));
        EXPECT_EQ(frm.findChild<QToolButton*>(u"BtnClose"_s)->toolTip(),
                  c.lang == 1 ? u"סגירת המסך"_s : LangText(705));
        EXPECT_EQ(frm.findChild<QToolButton*>(u"btnRetry"_s)->toolTip(),
                  c.lang == 1 ? u"רענון נתונים"_s : LangText(702));
        EXPECT_EQ(grid().layoutDirection(), frm.layoutDirection());

        clickCell(0, u"Item"_s);
        QTest::keyClick(&grid(), Qt::Key_Insert);
        EXPECT_EQ(frm.DQry().State(), c.readOnly ? dsBrowse : dsInsert);
        EXPECT_EQ(grid().editTriggers() == QAbstractItemView::NoEditTriggers, c.readOnly);
        // An editing user has just started a line with Insert; it is cancelled so that the screen
        // is not deleted with an unposted row.
        if (frm.DQry().State() == dsInsert)
            frm.DQry().Cancel();
        delete m_frm.data();
    }
    ReadOnlyUser = savedReadOnly;
}

TEST_F(TvBasicMasterDetailFrmTest, LinesAreWrittenWithTheirHeadersKeyAndTheLoginValues)
{
    TTestDocFrm& frm = open();
    // Document 2 is not the one the screen opens on, so a line written with the first header's key
    // would be noticed.
    ASSERT_TRUE(frm.HQry().Locate(u"Code"_s, 2));
    clickCell(0, u"Item"_s);
    // Looks for the expected pairs in the last call of the procedure. Other parameters may be
    // present, so a failure means a missing or different value.
    const auto sent = [&](const QString& procedure, const QStringList& expected) {
        const QStringList params = lastParams(procedure);
        for (const QString& p : expected)
            EXPECT_TRUE(params.contains(p)) << procedure.toStdString() << " lacks " << p.toStdString();
    };
    const QStringList login = {u"@PDocCode=2"_s, u"@PUser=7"_s, u"@PYear=2026"_s, u"@PLang=1"_s};

    // A new line takes its header's key and the descendant's own value.
    QTest::keyClick(&grid(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(frm.DQry().State(), dsInsert);
    frm.DQry().FieldByName(u"Item"_s).setValue(u"Added"_s);
    frm.DQry().FieldByName(u"Qty"_s).setValue(9);
    frm.DQry().Post();
    EXPECT_EQ(frm.DQry().FieldByName(u"DocCode"_s).asInteger(), 2);
    // The key comes from the insert's RETURNING clause. The later checks use it to find this row
    // among the seeded ones.
    const int added = frm.DQry().FieldByName(u"Code"_s).asInteger();
    EXPECT_EQ(scalar(u"SELECT DocCode FROM TestDocLines WHERE Code = %1 AND Item = 'Added'"_s.arg(added)), 2);
    sent(u"SPT_DocLines_i;1"_s, login + QStringList{u"@PItem=Added"_s, u"@PSource=3"_s});

    // An edit: the update finds the line by its key and its header's.
    frm.DQry().Edit();
    frm.DQry().FieldByName(u"Qty"_s).setValue(11);
    frm.DQry().Post();
    EXPECT_EQ(scalar(u"SELECT Qty FROM TestDocLines WHERE Code = %1"_s.arg(added)), 11);
    sent(u"SPT_DocLines_u;1"_s, login);

    // Ctrl+Delete in the lines: the base's delete, then the descendant's own step.
    m_questions.answer(mrYes);
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM TestDocLines WHERE Code = %1"_s.arg(added)), 0);
    EXPECT_EQ(lineCount(2), 5);
    sent(u"SPT_DocLines_d;1"_s, login);
    // The list holds one entry, so none of the other recorded handlers ran during the insert, the
    // edit and the delete.
    EXPECT_EQ(frm.handled, QStringList{u"delete Added"_s});

    // Enter and a title click in the lines reach the descendant's handlers after the base's.
    frm.handled.clear();
    clickCell(0, u"Item"_s);
    QTest::keyClick(&grid(), Qt::Key_Return);
    QHeaderView& titles = *grid().horizontalHeader();
    const int qty = qobject_cast<TDataSetModel*>(grid().model())->columnOf(u"Qty"_s);
    // Aims at the middle of the Qty title, away from the section borders, where a press would
    // start a resize.
    QTest::mouseClick(titles.viewport(), Qt::LeftButton, {},
                      QPoint(titles.sectionViewportPosition(qty) + titles.sectionSize(qty) / 2, 5));
    EXPECT_EQ(frm.handled, (QStringList{u"pick Item1"_s, u"sort Qty"_s}));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.value(0).toStdString();
}
