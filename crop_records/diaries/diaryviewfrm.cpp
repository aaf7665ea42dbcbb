/*
 * Reads the diary through one stored procedure and shows it in a grouping grid. The constructor
 * only prepares the query and the widgets; createScreen then fills the texts, opens the query and
 * hands it to the grid. The filter and the refresh button both close and reopen the query, which
 * sends its parameters afresh before the opening and puts the titles on after it. Edit is used as
 * a signal: the handler before it opens the activity editor and aborts, so the rows here are not
 * changed in place.
 */
#include "diaryviewfrm.h"
#include "diaryactions.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/gridexport.h"
#include "framework/forms/gridprint.h"
#include "framework/forms/groupinggrid.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TDiaryViewFrm* DiaryViewFrm = nullptr;

namespace {
// The grid's columns in order: the field, its Hebrew title and the text of its title in other
// languages.
struct Column {
    const char* field;
    const char* englishField;   // bound instead in other languages
    const char* title;
    int text;
};
// The order is shared with kColumnWidths, which is matched by position: the sixth width, 55,
// belongs to FieldNo. A column added or moved here needs the same change there. The three category
// columns are appended after these ten.
const Column kColumns[] = {
    {"LuOpCode", "EngLuOpCode", "פעילות", 1942},
    {"LuSubOpCode", nullptr, "תת פעילות", 1945},
    {"ADate", nullptr, "תאריך", 1940},
    {"TypeName", nullptr, "זן", 1948},
    {"TypeInfo", nullptr, "פרטי/שם הזן", 602},
    {"FieldNo", nullptr, "חלקה", 1941},
    {"Active", nullptr, "חלקה פעילה / לא פעילה", 1944},
    {"PlantDate", nullptr, "תאריך שתילה", 1947},
    {"FieldLocation", nullptr, "מיקום חלקה", 1946},
    {"LuProduct1", "EngLuProduct1", "פרטים", 1943},
};
const int kColumnWidths[] = {110, 110, 85, 100, 110, 55, 80, 85, 110, 200};
const QColor kActiveRow(192, 192, 192);

// In a language other than 1, LuOpCode becomes EngLuOpCode, while ADate has no English field and
// stays ADate. The grid's column list and the titles both go through here, so they agree on the
// field.
QString fieldOf(const Column& c)
{
    return QString::fromUtf8(language() != 1 && c.englishField ? c.englishField : c.field);
}

// Code 2 gives LuCategory2. The same code is looked up as CategoryCode in the names query, so a
// column and its name stay paired.
QString categoryField(int code)
{
    return u"LuCategory%1"_s.arg(code);
}
} // namespace

TDiaryViewFrm::TDiaryViewFrm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"DiaryViewFrm"_s, QSize(1000, 560), parent), m_data(data)
{
    DiaryViewFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"יומן פעילויות"_s);

    m_qry1.setObjectName(u"Qry1"_s);
    m_qry1.CommandType = cmdStoredProc;
    m_qry1.CommandText = u"SP1025s_GetFieldsDiary;1"_s;
    m_qry1.CommandTimeout = 60;
    m_qry1.ShowAction = true;
    m_qry1.setLockType(ltBatchOptimistic);
    m_qry1.setDetachedConnection(&connection());
    // The parameters are declared without values; Qry1BeforeOpen sets all four at each opening.
    for (const char* name : {"@PLang", "@PUser", "@PActiveFields", "@PYear"})
        m_qry1.addParam(QString::fromLatin1(name), ftInteger, pdInput);
    m_qry1.BeforeOpen = [this](TDataSet&) { Qry1BeforeOpen(); };
    m_qry1.AfterOpen = [this](TDataSet&) { Qry1AfterOpen(); };
    m_qry1.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    // The view inserts and deletes nothing: an edit opens the row in the activity editor.
    m_qry1.BeforeInsert = [](TDataSet&) { Abort(); };
    m_qry1.BeforeDelete = [](TDataSet&) { Abort(); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setFixedHeight(47);
    auto* top = new QHBoxLayout(panel);
    top->setContentsMargins(8, 4, 8, 4);
    m_cmbFilter = new QComboBox(panel);
    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    m_cmbFilter->setMinimumWidth(170);
    m_btnEdit = new QPushButton(panel);
    m_btnEdit->setObjectName(u"btnEdit"_s);
    m_printBtn = toolButton(panel, u"PrintBtn"_s, u"הדפסה"_s, VornIcon::Print);
    m_btnExcel = toolButton(panel, u"btnExcel"_s, u"יצוא נתונים"_s, VornIcon::Export);
    m_btnRetry = toolButton(panel, u"btnRetry"_s, u"רענון נתונים"_s, VornIcon::Refresh);
    m_btnClose = toolButton(panel, u"BtnClose"_s, u"סגירת המסך"_s, VornIcon::Close);
    top->addWidget(m_cmbFilter);
    top->addSpacing(20);
    top->addWidget(m_btnEdit);
    top->addStretch();
    for (QToolButton* b : {m_printBtn, m_btnExcel, m_btnRetry, m_btnClose})
        top->addWidget(b);
    root->addWidget(panel);

    m_grid = new TGroupingGridView(this);
    m_grid->setObjectName(u"cxGrid1"_s);
    m_grid->view()->setObjectName(u"cxGrid1DBTableView1"_s);
    m_grid->setQuickColumns(10);
    // The value is read by the stored row's number, not from the current record, so painting does
    // not depend on where the cursor stands. Rows with Active true are grey; a missing field or a
    // false value gives white.
    m_grid->setRowColor([this](int stored) {
        const TField* active = m_qry1.FindField(u"Active"_s);
        return active && active->valueAtRow(stored).toBool() ? kActiveRow : QColor(Qt::white);
    });
    // The view's keys pass through eventFilter first, which turns Space into an edit.
    m_grid->view()->installEventFilter(this);
    root->addWidget(m_grid, 1);
    m_saveDialog1 = MakeExportDialog(this, u"SaveDialog1"_s);

    // Wraps a handler so that it runs inside runGuarded. The close button calls no handler of this
    // class and is connected directly.
    const auto guarded = [this](void (TDiaryViewFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    // The activated signal comes from a user's choice only, so FormCreate can preset the filter
    // without causing a read.
    connect(m_cmbFilter, &QComboBox::activated, this, guarded(&TDiaryViewFrm::cmbFilterChange));
    connect(m_btnEdit, &QPushButton::clicked, this, guarded(&TDiaryViewFrm::btnEditClick));
    connect(m_printBtn, &QToolButton::clicked, this, guarded(&TDiaryViewFrm::PrintBtnClick));
    connect(m_btnExcel, &QToolButton::clicked, this, guarded(&TDiaryViewFrm::btnExcelClick));
    connect(m_btnRetry, &QToolButton::clicked, this, guarded(&TDiaryViewFrm::btnRetryClick));
    connect(m_btnClose, &QToolButton::clicked, this, &QWidget::close);
}

TDiaryViewFrm::~TDiaryViewFrm()
{
    // The query is a member and is destroyed before the child widgets are, so the grid has to let
    // go of it first. Otherwise it would be left with a dataset that no longer exists.
    m_grid->setDataSet(nullptr);
    // Cleared only when it still names this screen, since a later instance would have put itself
    // there.
    if (DiaryViewFrm == this)
        DiaryViewFrm = nullptr;
}

QTreeView* TDiaryViewFrm::cxGrid1DBTableView1() const
{
    return m_grid->view();
}

void TDiaryViewFrm::createScreen()
{
    FormCreate();
}

void TDiaryViewFrm::FormCreate()
{
    m_btnEdit->setEnabled(!ReadOnlyUser);
    m_btnEdit->setText(LangText(967));
    m_btnEdit->setToolTip(LangText(1507));
    m_cmbFilter->addItems({LangText(515), LangText(1510)});
    // Opens on the active plots in every language, and sends that choice.
    m_cmbFilter->setCurrentIndex(1);
    if (language() != 1) {
        setWindowTitle(LangText(1951));
        // The grid's own print hint: the diary prints the grid, not a spray order.
        m_printBtn->setToolTip(LangText(703));
        m_btnRetry->setToolTip(LangText(702));
        m_btnClose->setToolTip(LangText(701));
    }
    QStringList columns;
    for (const Column& c : kColumns)
        columns << fieldOf(c);
    for (int code = 1; code <= 3; ++code)
        columns << categoryField(code);
    // The category names must be open before the first read, because Qry1AfterOpen takes the
    // category titles from them.
    TTvADODataSet& names = *m_data.CategoriesNamesQry;
    if (!names.Active())
        names.Open();
    cmbFilterChange();
    m_grid->setDataSet(&m_qry1, columns);
    // Widths go by column index and cover the ten fixed columns; the category columns after them
    // get none here.
    for (int i = 0; i < int(std::size(kColumnWidths)); ++i)
        m_grid->view()->setColumnWidth(i, kColumnWidths[i]);
    m_grid->setTwoLineTitles(true);
    // A category's column shows only when the category has values.
    for (int code = 1; code <= 3; ++code) {
        // Locate moves the current row of a query that belongs to the shared data. A category
        // without a row there, or with Records at 0, has its column hidden; one with Records at 5
        // shows it.
        const bool shown = names.Locate(u"CategoryCode"_s, code) && names.FieldByName(u"Records"_s).asInteger() > 0;
        m_grid->view()->setColumnHidden(m_grid->model()->columnOf(categoryField(code)), !shown);
    }
    // Fitted last, once it is settled which category columns are hidden.
    m_grid->fitColumns();
}

void TDiaryViewFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    // Set after the base class has run, so that this choice is the one that stands.
    action = caFree;
}

void TDiaryViewFrm::Qry1BeforeOpen()
{
    m_qry1.ParamByName(u"@PLang"_s).setValue(language());
    m_qry1.ParamByName(u"@PUser"_s).setValue(userCode());
    // 0 for the active plots only (item 1), 1 for all: the values the database takes.
    m_qry1.ParamByName(u"@PActiveFields"_s).setValue(m_cmbFilter->currentIndex() == 1 ? 0 : 1);
    // Without a main form the year goes as 0.
    m_qry1.ParamByName(u"@PYear"_s).setValue(MainFrm ? MainFrm->AYear : 0);
}

void TDiaryViewFrm::Qry1AfterOpen()
{
    // The fields are the result's own, made at every opening: their titles go on again.
    for (const Column& c : kColumns)
        if (TField* f = m_qry1.FindField(fieldOf(c)))
            f->setDisplayLabel(language() == 1 ? QString::fromUtf8(c.title) : LangText(c.text));
    // A category is titled by its name; one the account never named keeps the form's title.
    TTvADODataSet& names = *m_data.CategoriesNamesQry;
    // When the names are closed or have no row for code 2, the title is text 2083 followed by a
    // space and 2.
    for (int code = 1; code <= 3; ++code)
        if (TField* f = m_qry1.FindField(categoryField(code)))
            f->setDisplayLabel(names.Active() && names.Locate(u"CategoryCode"_s, code)
                                   ? names.FieldByName(u"Name"_s).asString()
                                   : LangText(2083) + u' ' + QString::number(code));
}

// The procedure does the filtering, so a new choice needs a new read: the reopening runs
// Qry1BeforeOpen, which picks up the combo's index.
void TDiaryViewFrm::cmbFilterChange()
{
    m_qry1.Close();
    m_qry1.Open();
}

void TDiaryViewFrm::btnRetryClick()
{
    cmbFilterChange();
}

// Edit leads to Qry1BeforeEdit, which does the real work. The read-only test is repeated here
// because Space reaches this method without passing through the disabled button.
void TDiaryViewFrm::btnEditClick()
{
    if (m_qry1.Active() && !m_qry1.IsEmpty() && !ReadOnlyUser)
        m_qry1.Edit();
}

// The operation code selects the source of the activity, and FK and UserSerial go along to
// identify the record. Abort then keeps the dataset from entering edit mode.
void TDiaryViewFrm::Qry1BeforeEdit()
{
    const int opCode = m_qry1.FieldByName(u"FieldOpCode"_s).asInteger();
    // The view is not read again: a saved change shows after a refresh.
    ShowEditorForUpdate(connection(), opCode, ActivitySource(opCode), m_qry1.FieldByName(u"FK"_s).asInteger(),
                        m_qry1.FieldByName(u"UserSerial"_s).asInteger());
    Abort();
}

void TDiaryViewFrm::btnExcelClick()
{
    if (!m_qry1.Active())
        return;
    // An empty name means that no file was written, and the name of the previous export is kept.
    if (const QString written = ExportGridAsked(*m_grid, *m_saveDialog1, objectName(), language() == 1);
        !written.isEmpty())
        m_exportFileName = written;
}

void TDiaryViewFrm::PrintBtnClick()
{
    PreviewGrid(*m_grid, {.title = windowTitle()}, this);
}

bool TDiaryViewFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Qt does not support exceptions leaving an event handler, and this path ends in Abort, so
        // the call is guarded.
        runGuarded([this] { btnEditClick(); });
        // Consumes the key, so the tree view does not also act on Space. Other keys and other
        // objects go to the base class.
        return true;
    }
    return TTVBasicFrm::eventFilter(watched, event);
}
