// The second grid base on the real local database: the column layout stored at every
// deactivation and applied at every activation (Hebrew only), neither when it stands as it
// was, the column chooser in every language, the export through the answered save dialog,
// read back from the file, and every grid of the screen titled and fitted.
#include "framework/forms/groupinggrid.h"
#include "framework/forms/tvbasiccxgridfrm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/session/globals.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// The smallest screen on this base: one dataset opened in the constructor and three titled
// columns. The tests depend on the order Name, Amount, Price, since Price is expected to start at
// visual position 2.
class TTestViewFrm final : public TTvBasicCXGridFrm {
public:
    explicit TTestViewFrm(TTvADOConnection& conn) : TTvBasicCXGridFrm(conn, u"TestViewFrm"_s)
    {
        m_rows.CommandText = u"SPT_ViewRows_s;1"_s;
        m_rows.setConnection(&conn);
        m_rows.Open();
        // The labels come after Open because this class declares no fields itself and looks them
        // up in the opened rows. The same texts return as the chooser's items and as row 1 of the
        // exported sheet.
        m_rows.FieldByName(u"Name"_s).setDisplayLabel(u"שם"_s);
        m_rows.FieldByName(u"Amount"_s).setDisplayLabel(u"כמות"_s);
        m_rows.FieldByName(u"Price"_s).setDisplayLabel(u"מחיר"_s);
        setDataSet(m_rows, {u"Name"_s, u"Amount"_s, u"Price"_s});
    }
    // Members of this class are destroyed before the base destructor runs, so the grid is taken
    // off the open rows while they still exist.
    ~TTestViewFrm() override { setDataSet(m_empty); }

private:
    TTvADODataSet m_rows;
    TTvADODataSet m_empty;
};

// A second list on a page of its own, as a screen adds one beside the base's grid.
class TTwoViewsFrm final : public TTvBasicCXGridFrm {
public:
    explicit TTwoViewsFrm(TTvADOConnection& conn) : TTvBasicCXGridFrm(conn, u"TwoViewsFrm"_s)
    {
        // Both datasets run the same procedure, so the two grids hold equal rows and can be held
        // to the same width checks.
        for (TTvADODataSet* rows : {&m_rows, &m_more}) {
            rows->CommandText = u"SPT_ViewRows_s;1"_s;
            rows->setConnection(&conn);
            rows->Open();
            rows->FieldByName(u"Name"_s).setDisplayLabel(u"שם"_s);
            // This title is far longer than its values, 1.5 and 2.25, so the width of Price has to
            // come from the title. Name is the opposite case: a short title over a long value.
            rows->FieldByName(u"Price"_s).setDisplayLabel(u"מחיר ממוצע לדונם בעונה"_s);
        }
        setDataSet(m_rows, {u"Name"_s, u"Price"_s});
        auto* page = new QWidget(Pages());
        auto* layout = new QVBoxLayout(page);
        more = new TGroupingGridView(page);
        layout->addWidget(more);
        more->setDataSet(&m_more, {u"Name"_s, u"Amount"_s, u"Price"_s});   // Amount has no title
        // No call here titles or fits the second grid, so the widths the test measures are the
        // framework's own work.
        Pages()->addTab(page, u"עוד"_s);
    }
    ~TTwoViewsFrm() override
    {
        // Both grids let go of the open rows here, because m_rows and m_more are gone by the time
        // the base part of the screen is destroyed.
        setDataSet(m_empty);
        more->setDataSet(nullptr);
    }
    TGroupingGridView* more = nullptr;

private:
    TTvADODataSet m_rows;
    TTvADODataSet m_more;
    TTvADODataSet m_empty;
};

// Runs the external unzip tool, whose -p option writes the member to standard output. If the tool
// cannot be started the result is empty, readSheet returns an empty map, and the caller's
// comparison fails.
QByteArray unzip(const QString& file, const QString& member)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, file, member});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// The cells of the first sheet by reference ("A1"), shared strings resolved.
QMap<QString, QString> readSheet(const QString& file)
{
    // Cells refer to shared strings by position, so the list must keep the order of the file. This
    // holds while each string is a single t element; one split into several runs would shift the
    // later indexes.
    QStringList shared;
    QXmlStreamReader strings(unzip(file, u"xl/sharedStrings.xml"_s));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t"_s)
            shared << strings.readElementText();
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(unzip(file, u"xl/worksheets/sheet1.xml"_s));
    QString ref, type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The reference and type sit on the c element but the value in the v inside it, so both
        // are remembered until the v arrives. A cell without a v adds no entry to the map.
        if (sheet.name() == u"c"_s) {
            ref = sheet.attributes().value(u"r"_s).toString();
            type = sheet.attributes().value(u"t"_s).toString();
        } else if (sheet.name() == u"v"_s) {
            const QString v = sheet.readElementText();
            // With type s the value is an index, so 0 gives the first shared text. Otherwise the
            // text of v is the value itself, such as 30.
            cells[ref] = type == u"s"_s ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}

// Runs each test as user 7, in Hebrew unless the test changes Lang, over two rows. Layouts are
// stored when a form loses the activation, so tests switch between the form and m_other to trigger
// the storing and the applying.
class TvBasicCXGridFrmTest : public DatabaseTest {
protected:
    QString extraSchema() const override
    {
        return uR"sql(
CREATE TABLE TestViewRows (Code INTEGER PRIMARY KEY, Name NVARCHAR(50), Amount INTEGER, Price REAL);
INSERT INTO TestViewRows VALUES (1, 'Alon', 30, 1.5), (2, 'Brosh', 10, 2.25);
)sql"_s;
    }
    QString extraProcedures() const override
    {
        // The marker line carries the name that CommandText asks for. Code is selected as well,
        // though the screens do not pass it on as a column.
        return uR"sql(
-- procedure SPT_ViewRows_s;1
SELECT Code, Name, Amount, Price FROM TestViewRows ORDER BY Code;
)sql"_s;
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The queries in stored() carry the same 7, so the two have to change together.
        m_main.UserCode = 7;
        m_savedLang = Lang;
        Lang = 1;
        conn().Open();
    }
    void TearDown() override
    {
        Lang = m_savedLang;
        // Removes the chooser dialog so that it is not carried into the next test. Where no test
        // step created it, deleting a null pointer does nothing.
        delete SelectFrm;
        DatabaseTest::TearDown();
    }
    std::unique_ptr<TTestViewFrm> open()
    {
        auto frm = std::make_unique<TTestViewFrm>(conn());
        activate(*frm);
        return frm;
    }
    // Activation arrives from the window system after the call, so the wait is needed before a
    // test looks at the calls or the header. Activating one window deactivates the other, which is
    // how m_other makes a form store its layout.
    static void activate(QWidget& w)
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static QTreeView& view(TTestViewFrm& frm) { return *frm.findChild<QTreeView*>(u"DGridDBTableView1"_s); }
    // Gives the logical index, which stays the same when the user moves a column. The visual
    // position has to be asked of the header.
    static int col(TTestViewFrm& frm, const QString& field) { return frm.viewModel()->columnOf(field); }
    // Counts the calls recorded since the last clearCalls; each comparison adds 0 or 1.
    int layoutCalls(const QString& procedure)
    {
        int n = 0;
        for (const DbCallRecord& call : db().calls())
            n += call.procedure == procedure;
        return n;
    }
    // Reads one value of the layout row kept for a field. The column name is put into the SQL text
    // itself, so it must be a real column of Screens, such as Width.
    QVariant stored(const QString& field, const QString& column)
    {
        return db().scalar(u"SELECT %1 FROM Screens WHERE UserCode = 7 AND ScreenName = 'TestViewFrm'"
                           " AND FieldName = '%2'"_s.arg(column, field));
    }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
    RecordingOpener m_opener;
    QWidget m_other;   // takes the activation away
    int m_savedLang = 1;
};
} // namespace

TEST_F(TvBasicCXGridFrmTest, HebrewLayoutIsStoredAtDeactivationAndAppliedAtActivation)
{
    auto frm = open();
    QHeaderView& header = *view(*frm).header();
    // moveSection takes visual positions, hence the conversion from the logical index. Moving
    // Price from 2 to 0 gives the order Price, Name, Amount.
    header.moveSection(header.visualIndex(col(*frm, u"Price"_s)), 0);
    view(*frm).setColumnWidth(col(*frm, u"Name"_s), 133);
    view(*frm).setColumnHidden(col(*frm, u"Amount"_s), true);

    activate(m_other);
    EXPECT_EQ(stored(u"Price"_s, u"Position"_s).toInt(), 0);
    EXPECT_EQ(stored(u"Name"_s, u"Width"_s).toInt(), 133);
    EXPECT_EQ(stored(u"Amount"_s, u"Visible"_s).toInt(), 0);

    // Undone while away; the next activation brings the stored layout back.
    header.moveSection(header.visualIndex(col(*frm, u"Price"_s)), 2);
    // Each of the three stored properties is given a different value, here 60 against the stored
    // 133, so the checks after the activation fail if the layout is not applied.
    view(*frm).setColumnWidth(col(*frm, u"Name"_s), 60);
    view(*frm).setColumnHidden(col(*frm, u"Amount"_s), false);
    activate(*frm);
    EXPECT_EQ(header.logicalIndex(0), col(*frm, u"Price"_s));
    EXPECT_EQ(view(*frm).columnWidth(col(*frm, u"Name"_s)), 133);
    EXPECT_TRUE(view(*frm).isColumnHidden(col(*frm, u"Amount"_s)));
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

// The steps build on one another: each starts from the window and the stored rows the previous one
// left.
TEST_F(TvBasicCXGridFrmTest, ALayoutAsItStandsIsNeitherReadNorStoredAgain)
{
    auto frm = open();
    activate(m_other);   // stored: there were no rows
    // Visible must read 1, which also proves that the row exists, as a missing row would read 0.
    ASSERT_EQ(stored(u"Name"_s, u"Visible"_s).toInt(), 1);
    const struct {
        const char* name;
        std::function<void()> act;
        int reads;
        int stores;
    } steps[] = {
        {"back, nothing changed", [&] { activate(*frm); }, 0, 0},
        {"away, nothing changed", [&] { activate(m_other); }, 0, 0},
        {"another window: its rows read, and they hold what it shows",
         [&] {
             // The old window is destroyed before the next is opened. Assigning the result of
             // open() directly would keep both alive during the new one's activation.
             frm.reset();
             frm = open();
             activate(m_other);
         },
         1, 0},
        {"back, nothing changed: not read", [&] { activate(*frm); }, 0, 0},
        {"a column widened: stored, and not read back",
         [&] {
             view(*frm).setColumnWidth(col(*frm, u"Name"_s), 140);
             activate(m_other);
             activate(*frm);
         },
         0, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        db().clearCalls();
        step.act();
        EXPECT_EQ(layoutCalls(u"SP1050s_ScreensByScreenName;1"_s), step.reads);
        // Reads are compared by number, but stores just as none or some, because storing one
        // layout may take more than one call.
        EXPECT_EQ(layoutCalls(u"SP1050u_Screens;1"_s) > 0, step.stores > 0);
    }
    EXPECT_EQ(stored(u"Name"_s, u"Width"_s).toInt(), 140);
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(TvBasicCXGridFrmTest, LanguageDecidesWhetherLayoutsAreKeptButNotTheChooser)
{
    struct Case { const char* name; int lang; bool layouts; QString closeHint; };
    const Case cases[] = {
        {"Hebrew", 1, true, u"סגירת המסך"_s},
        {"English", 2, false, u"Close form"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The language is set before the form is built, since the hint of its close button is
        // expected in that language.
        Lang = c.lang;
        db().clearCalls();
        auto frm = open();
        activate(m_other);
        EXPECT_EQ(layoutCalls(u"SP1050s_ScreensByScreenName;1"_s) > 0, c.layouts);
        EXPECT_EQ(layoutCalls(u"SP1050u_Screens;1"_s) > 0, c.layouts);
        EXPECT_EQ(frm->BtnClose()->toolTip(), c.closeHint);

        // The chooser in every language: untick the price.
        m_questions.dialogHandler = [](QDialog& dialog) {
            auto& list = *dialog.findChild<QListWidget*>();
            EXPECT_EQ(list.count(), 3);
            for (int i = 0; i < list.count(); ++i)
                if (list.item(i)->text() == u"מחיר"_s)
                    list.item(i)->setCheckState(Qt::Unchecked);
            // The handler stands in for running the dialog: the click sets the result, and the
            // result is handed back to the code that opened it.
            dialog.findChild<QPushButton*>(u"btnCommit"_s)->click();
            return dialog.result();
        };
        frm->DesignBtn()->click();
        m_questions.dialogHandler = nullptr;
        EXPECT_TRUE(view(*frm).isColumnHidden(col(*frm, u"Price"_s)));
        EXPECT_FALSE(view(*frm).isColumnHidden(col(*frm, u"Name"_s)));
        EXPECT_EQ(stored(u"Price"_s, u"Visible"_s).toInt(), 0);
        // The next language starts without layout rows from this one.
        db().exec(u"DELETE FROM Screens"_s);
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(TvBasicCXGridFrmTest, ExportWritesTheChosenFileOnlyWhenTheDialogIsConfirmed)
{
    QTemporaryDir dir;
    struct Case { const char* name; bool confirm; };
    const Case cases[] = {{"cancelled", false}, {"confirmed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_opener.opened.clear();
        auto frm = open();
        view(*frm).setColumnHidden(col(*frm, u"Price"_s), true);
        // The chosen name, such as confirmed.xlsx, differs from the proposed TestViewFrm.xlsx, so
        // the file can exist only if the export used the answer of the dialog.
        const QString file = dir.path() + u"/%1.xlsx"_s.arg(QString::fromLatin1(c.name));
        QString proposed;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            // The cast is unchecked, so this handler must be in place only while the export opens
            // its save dialog.
            auto& save = static_cast<QFileDialog&>(dialog);
            proposed = QFileInfo(save.selectedFiles().value(0)).fileName();
            // The explicit int makes both returns of the lambda the same type, which a lambda
            // without a declared return type requires.
            if (!c.confirm)
                return int(QDialog::Rejected);
            save.selectFile(file);
            dialog.accept();   // the save dialog's own check of the name runs
            return save.result();
        };
        frm->btnExcel()->click();
        m_questions.dialogHandler = nullptr;
        EXPECT_EQ(proposed, u"TestViewFrm.xlsx"_s);   // the component name
        EXPECT_EQ(QFile::exists(file), c.confirm);
        EXPECT_EQ(m_opener.opened.size(), c.confirm ? 1 : 0);
        if (!c.confirm)
            continue;
        EXPECT_EQ(frm->exportFileName(), file);
        EXPECT_EQ(m_opener.opened.value(0), QUrl::fromLocalFile(file));
        const QMap<QString, QString> cells = readSheet(file);
        // The whole map is compared, so a stray column C or a fourth row fails as well. Numbers
        // come back as text.
        const QMap<QString, QString> expected{{u"A1"_s, u"שם"_s}, {u"B1"_s, u"כמות"_s}, {u"A2"_s, u"Alon"_s},
                                              {u"B2"_s, u"30"_s}, {u"A3"_s, u"Brosh"_s}, {u"B3"_s, u"10"_s}};
        EXPECT_EQ(cells, expected);   // the hidden price is left out
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}

TEST_F(TvBasicCXGridFrmTest, AFurtherGridOfTheScreenIsTitledAndFittedAsTheFirst)
{
    // The long value stands in the second row, so a width fitted to the first row alone would be
    // too small.
    db().exec(u"UPDATE TestViewRows SET Name = 'Ben Gurion Boulevard orchard' WHERE Code = 2"_s);
    TTwoViewsFrm frm(conn());
    activate(frm);
    for (TGroupingGridView* grid : {frm.findChild<TGroupingGridView*>(u"DGrid"_s), frm.more}) {
        ASSERT_NE(grid, nullptr);
        QTreeView& tree = *grid->view();
        const auto width = [&](const char16_t* field) { return tree.columnWidth(grid->model()->columnOf(QString::fromUtf16(field))); };
        const QFontMetrics metrics(tree.font());
        EXPECT_GE(width(u"Price"), tree.header()->sectionSizeHint(grid->model()->columnOf(u"Price"_s)));
        EXPECT_GT(width(u"Name"), metrics.horizontalAdvance(u"Ben Gurion Boulevard orchard"_s));
    }
    // The constructor gave Amount no title on this grid, and such a column is expected to be
    // hidden.
    EXPECT_TRUE(frm.more->view()->isColumnHidden(frm.more->model()->columnOf(u"Amount"_s)));
}
