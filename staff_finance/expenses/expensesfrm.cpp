/*
 * Shows a user's expenses for a range of days and a season in two tabs: tab 0 lists single rows,
 * tab 1 the same costs grouped by plot. Both lists take their parameters in BeforeOpen from the
 * date boxes and from the current row of the seasons list, so a changed choice has effect once a
 * list is closed and opened again. The shown tab's list is read first and the other waits in
 * m_waiting until fetchFinished. New and changed expenses go through the modal division screen,
 * after which both lists are read again; a deletion is made here, from the row list.
 */
#include "expensesfrm.h"
#include "expensesrange.h"
#include "invoicedividefrm.h"

#include "shell/webreports/webreportcommands.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/groupinggrid.h"
#include "framework/forms/screenregistry.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"
#include "framework/utils/datasetutils.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Set by the constructor to the newest window; null when that window is gone.
TExpensesFrm* ExpensesFrm = nullptr;

namespace {
constexpr int kManualExpense = TInvoiceDivideFrm::kManualExpense;
// Totals show one decimal, while the rows' own sums show two.
const QString kSumFormat = u"###,###.0"_s;

// The columns of a view: the field and its title's text.
struct Column {
    const char16_t* field;
    // The number of a text, which titled() passes to SetCaption; the same field has the same
    // number in both tables.
    int title;
};
// The order here is the order in which the fields are handed to the view. Each name must be a
// declared or lookup field by the time titled() runs, because it is fetched by name there.
const Column kRowColumns[] = {
    {u"Select", 3137},          {u"LuBudgetClause", 696}, {u"LuUnit", 3142},  {u"ItemName", 7425},
    {u"ExpensSourceDetails", 7424}, {u"ExpensSourceName", 7423}, {u"Sum", 3145}, {u"Amount", 7427},
    {u"Price", 7428},           {u"Active", 3141},        {u"LuPlantDate", 613}, {u"LuFieldNo", 3138},
    {u"LuType", 1613},          {u"LuFamily", 7421},      {u"Description", 7420}, {u"UpdatedDate", 3139},
    {u"Date", 1001},            {u"LuSeason", 537},       {u"LuSubActivity", 3140},
};
// The plot's area is one of the view's optional columns, hidden until chosen.
const Column kPlotColumns[] = {
    {u"LuSeason", 537},         {u"LuFamily", 7421},      {u"LuType", 1613},    {u"LuFieldNo", 3138},
    {u"Active", 3141},          {u"SumPerDunam", 3144},   {u"Sum", 3145},       {u"ItemName", 7425},
    {u"Amount", 7427},          {u"Price", 7428},         {u"Date", 1001},      {u"ExpensSourceName", 7423},
    {u"LuBudgetClause", 696},   {u"Select", 3137},        {u"LuUnit", 3142},    {u"ExpensSourceDetails", 7424},
    {u"LuPlantDate", 613},      {u"Description", 7420},   {u"UpdatedDate", 3139}, {u"Dunams", 3143},
};

// The fields both lists carry, the family's key named by each.
constexpr const char* kBaseFields =
    "UserCode:I UserSerial:I SeasonCode:I TypeCode:I GroupField:I FieldCode:I Date:D ExpenseType:I Item:I "
    "ExpenseSource:I ExpenseSerial:I Amount:F UnitCode:I Price:F Sum:F FK:I BudgetClauseCode:I Select:B "
    "APercent:F DataSource:I Description:S100 UpdatedDate:D ExpensSourceName:S100 ExpensSourceDetails:S103 "
    "ItemName:S50 LuSubActivity:S50";

// Captions the fields of a column table and returns their names in table order, ready for
// setDataSet. It must run after the fields and lookups of the data set are added.
QStringList titled(TTvADODataSet& rows, const Column* columns, size_t count)
{
    QStringList fields;
    for (size_t i = 0; i < count; ++i) {
        fields << QString::fromUtf16(columns[i].field);
        SetCaption(rows.FieldByName(fields.last()), columns[i].title);
    }
    return fields;
}

} // namespace

// The order of the declare calls matters: the lookups of declareRows point at the lists of
// declareLists, and declarePlotRows adds to the fields declareRows gave m_qry2. The date boxes
// that BeforeOpen reads are made last, in buildTopPanel, so neither expense list may be opened
// before that.
TExpensesFrm::TExpensesFrm(TData& data, QWidget* parent)
    : TTvBasicCXGridFrm(*data.Conn1, u"ExpensesFrm"_s, parent), m_data(data)
{
    ExpensesFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(3130));
    resize(1180, 620);
    declareLists();
    declareRows();
    declarePlotRows();
    buildTopPanel();
    // Nothing here is confirmed or cancelled: every change is made in the division screen.
    Panel3()->hide();
}

TExpensesFrm::~TExpensesFrm()
{
    // The grids and the navigator are child widgets, deleted by the base destructor after this
    // class's own members are gone. They let go of the data sets here so that they don't reach for
    // destroyed ones.
    m_grid2->setDataSet(nullptr);
    DGrid()->setDataSet(nullptr);
    Nav1()->setDataSet(nullptr);
    // A window created later has put itself in the pointer, and closing this one must leave that
    // in place.
    if (ExpensesFrm == this)
        ExpensesFrm = nullptr;
}

// --- making the window -----------------------------------------------------------------

void TExpensesFrm::declareLists()
{
    // The seasons depend on the user alone: chosenSeason() reads this list, so the list can't take
    // the season as a parameter.
    SetUpReadOnlyList(m_seasonsQry, u"SeasonsQry"_s, u"SP1000s_Seasons;1"_s, connection());
    m_seasonsQry.addParam(u"@PUser"_s, ftInteger, pdInput);
    AddFields(m_seasonsQry, "UserCode:I Code:I Name:S50 BeginDate:D EndDate:D");
    m_seasonsQry.BeforeOpen = [this](TDataSet&) { m_seasonsQry.ParamByName(u"@PUser"_s).setValue(userCode()); };

    SetUpReadOnlyList(m_fieldsQry, u"FieldsQry"_s, u"SP31sA_AllFields_lang;1"_s, connection());
    m_fieldsQry.CommandTimeout = 60;
    for (const char16_t* name : {u"@PLang", u"@PUser", u"@PAYear"})
        m_fieldsQry.addParam(QString::fromUtf16(name), ftInteger, pdInput);
    AddFields(m_fieldsQry, "Code:I FieldNo:S20 Active:B PlantDate:D");
    // The parameters are filled at each opening, so closing and opening the list is enough to
    // bring it to the season and language now in force. The seasons list must be on the right row
    // by then, or a different season, or 0, is sent.
    m_fieldsQry.BeforeOpen = [this](TDataSet&) {
        m_fieldsQry.ParamByName(u"@PLang"_s).setValue(language());
        m_fieldsQry.ParamByName(u"@PUser"_s).setValue(userCode());
        m_fieldsQry.ParamByName(u"@PAYear"_s).setValue(chosenSeason());
    };

    SetUpReadOnlyList(m_growerTypesQry, u"GrowerTypesQry"_s, u"SP103s_TypesFromFields;1"_s, connection());
    m_growerTypesQry.addParam(u"@PUser"_s, ftInteger, pdInput);
    m_growerTypesQry.addParam(u"@PYear"_s, ftInteger, pdInput);
    m_growerTypesQry.addParam(u"@PLang"_s, ftInteger, pdInput);
    // BeforeOpen leaves this one alone, so it keeps the 0 given here.
    m_growerTypesQry.addParam(u"@FamilyCode"_s, ftInteger, pdInput, 0);
    AddFields(m_growerTypesQry, "TypeCode:I Name:S50");
    m_growerTypesQry.BeforeOpen = [this](TDataSet&) {
        m_growerTypesQry.ParamByName(u"@PUser"_s).setValue(userCode());
        m_growerTypesQry.ParamByName(u"@PYear"_s).setValue(chosenSeason());
        m_growerTypesQry.ParamByName(u"@PLang"_s).setValue(language());
    };

    SetUpReadOnlyList(m_growersFamiliesQry, u"GrowersFamiliesQry"_s, u"SPLsl_GrowersFamilies;1"_s, connection());
    for (const char16_t* name : {u"@PUser", u"@PAYear", u"@PLang"})
        m_growersFamiliesQry.addParam(QString::fromUtf16(name), ftInteger, pdInput);
    AddFields(m_growersFamiliesQry, "Code:I Name:S50");
    m_growersFamiliesQry.BeforeOpen = [this](TDataSet&) {
        m_growersFamiliesQry.ParamByName(u"@PUser"_s).setValue(userCode());
        m_growersFamiliesQry.ParamByName(u"@PAYear"_s).setValue(chosenSeason());
        m_growersFamiliesQry.ParamByName(u"@PLang"_s).setValue(language());
    };
}

void TExpensesFrm::declareRows()
{
    // Sets up what the two expense lists share: parameters, base fields, the reading order and the
    // ban on inserting and editing. They differ in the procedure and in the fields added
    // afterwards.
    const auto declare = [this](TTvADODataSet& rows, const QString& name, const QString& procedure) {
        rows.setObjectName(name);
        rows.CommandText = procedure;
        rows.CommandTimeout = 90;
        rows.ShowAction = true;
        // With batch locking a deleted row leaves the local list, and the expense itself is
        // deleted by DeleteExpense from Qry1BeforeDelete.
        rows.setLockType(ltBatchOptimistic);
        rows.setDetachedConnection(&connection());
        rows.addParam(u"@UserCode"_s, ftInteger, pdInput);
        rows.addParam(u"@FromDate"_s, ftDateTime, pdInput);
        rows.addParam(u"@ToDate"_s, ftDateTime, pdInput);
        rows.addParam(u"@SeasonCode"_s, ftInteger, pdInput);
        // The capture of rows by reference refers to m_qry1 or m_qry2 itself, not to a local of
        // this function, so it stays valid after declare returns.
        rows.BeforeOpen = [this, &rows](TDataSet&) {
            // With the seasons closed chosenSeason() would give 0, and the expenses would be asked
            // for without a real season.
            if (!m_seasonsQry.Active())
                m_seasonsQry.Open();
            rows.ParamByName(u"@UserCode"_s).setValue(userCode());
            // Each bound is sent as the first moment of its day, so a range of a single day sends
            // the same moment twice.
            rows.ParamByName(u"@FromDate"_s).setValue(m_fromDate->date().startOfDay());
            rows.ParamByName(u"@ToDate"_s).setValue(m_toDate->date().startOfDay());
            rows.ParamByName(u"@SeasonCode"_s).setValue(chosenSeason());
        };
        // Either list's end opens the one that waits. When the waiting list itself ends, m_waiting
        // is already null and nothing more happens.
        connect(&rows, &TDataSet::fetchFinished, this, [this] { runGuarded([this] { openWaiting(); }); });
        // The lists are read only: rows change in the division screen.
        for (auto* event : {&rows.BeforeInsert, &rows.BeforeEdit})
            *event = [](TDataSet&) { Abort(); };
        AddFields(rows, kBaseFields);
    };
    declare(m_qry1, u"Qry1"_s, u"SP1037s_Expenses;1"_s);
    declare(m_qry2, u"Qry2"_s, u"SP1037s_ExpensesView;1"_s);

    AddFields(m_qry1, "FamilyTypeCode:I");
    m_qry1.BeforeDelete = [this](TDataSet&) { Qry1BeforeDelete(); };
    // The Lu columns are found on the client, by the row's key in another list, so those lists
    // have to be open when the rows are shown. The plot view has most of the same names as plain
    // fields, filled by its own procedure.
    m_qry1.addLookupField(u"LuSeason"_s, ftWideString, 50, u"SeasonCode"_s, m_data.SeasonsQry, u"Code"_s, u"Name"_s);
    m_qry1.addLookupField(u"LuFieldNo"_s, ftWideString, 20, u"FieldCode"_s, &m_fieldsQry, u"Code"_s, u"FieldNo"_s);
    m_qry1.addLookupField(u"LuFamily"_s, ftWideString, 50, u"FamilyTypeCode"_s, &m_growersFamiliesQry, u"Code"_s,
                          u"Name"_s);
    m_qry1.addLookupField(u"LuType"_s, ftWideString, 50, u"TypeCode"_s, &m_growerTypesQry, u"TypeCode"_s, u"Name"_s);
    // The plot's state in the chosen season's own list: the rows are of that season.
    m_qry1.addLookupField(u"Active"_s, ftBoolean, 0, u"FieldCode"_s, &m_fieldsQry, u"Code"_s, u"Active"_s);
    m_qry1.addLookupField(u"LuPlantDate"_s, ftDateTime, 0, u"FieldCode"_s, &m_fieldsQry, u"Code"_s, u"PlantDate"_s);
    m_qry1.addLookupField(u"LuUnit"_s, ftWideString, 50, u"UnitCode"_s, m_data.UnitsQry, u"Code"_s, u"Name"_s);
    // Clauses are matched on UserSerial, not on Code as the other lists are: a row with
    // BudgetClauseCode 7 shows the name of the clause whose UserSerial is 7.
    m_qry1.addLookupField(u"LuBudgetClause"_s, ftWideString, 50, u"BudgetClauseCode"_s, m_data.BudgetClausesQry,
                          u"UserSerial"_s, u"Name"_s);
    const QStringList fields = titled(m_qry1, kRowColumns, std::size(kRowColumns));
    for (const char16_t* money : {u"Sum", u"Amount", u"Price"})
        m_qry1.FieldByName(QString::fromUtf16(money)).setDisplayFormat(u"###,###,##0.00"_s);
    for (const char16_t* day : {u"Date", u"UpdatedDate", u"LuPlantDate"})
        m_qry1.FieldByName(QString::fromUtf16(day)).setDisplayFormat(kDateFormat);
    setDataSet(m_qry1, fields);

    TGroupingGridView& grid = *DGrid();
    grid.setSummaries({
        {u"Sum"_s, TSummaryKind::Sum, kSumFormat, true, true, false},
        {u"Amount"_s, TSummaryKind::Sum, kSumFormat, true, true, false},
    });
    grid.setTwoLineTitles(true);
}

void TExpensesFrm::declarePlotRows()
{
    // These come on top of the base fields from declareRows. The names arrive with the rows, so
    // this view needs none of the lookup lists.
    AddFields(m_qry2, "FamilyCode:I LuFieldNo:S20 LuFamily:S50 LuType:S50 LuSeason:S50 LuUnit:S50 Active:B "
                      "LuPlantDate:D LuBudgetClause:S50 Dunams:F SumPerDunam:F");
    // Rows are deleted from the other tab, where the type check and the confirmation are; a
    // deletion from the plot view is dropped.
    m_qry2.BeforeDelete = [](TDataSet&) { Abort(); };
    const QStringList fields = titled(m_qry2, kPlotColumns, std::size(kPlotColumns));
    for (const char16_t* money : {u"Sum", u"Amount", u"Price"})
        m_qry2.FieldByName(QString::fromUtf16(money)).setDisplayFormat(u"###,###,##0.00"_s);
    m_qry2.FieldByName(u"SumPerDunam"_s).setDisplayFormat(u"###,###,##0.00"_s);
    m_qry2.FieldByName(u"Dunams"_s).setDisplayFormat(u"###,##0.0##"_s);
    for (const char16_t* day : {u"Date", u"UpdatedDate", u"LuPlantDate"})
        m_qry2.FieldByName(QString::fromUtf16(day)).setDisplayFormat(kDateFormat);

    auto* page = new QWidget(Pages());
    page->setObjectName(u"Page2"_s);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid2 = new TGroupingGridView(page);
    m_grid2->setObjectName(u"DGrid2"_s);
    m_grid2->view()->setObjectName(u"DGridDBTableView2"_s);
    layout->addWidget(m_grid2);
    m_grid2->setDataSet(&m_qry2, fields);
    // The column can be found by its field name only once setDataSet has made the columns.
    m_grid2->view()->setColumnHidden(m_grid2->model()->columnOf(u"Dunams"_s), true);
    m_grid2->setSummaries({
        {u"Sum"_s, TSummaryKind::Sum, kSumFormat, true, true, true},
        {u"Amount"_s, TSummaryKind::Sum, kSumFormat, true, true, true},
    });
    m_grid2->setTwoLineTitles(true);
    // The costs of each plot together, each plot's ending in its totals.
    m_grid2->setGroupFields({u"LuFieldNo"_s});

    // Both views are tabs of their own: the base's lone page shows its tab now.
    QTabWidget& pages = *Pages();
    pages.setTabBarAutoHide(false);
    pages.tabBar()->setMinimumHeight(0);
    pages.tabBar()->setMaximumHeight(QWIDGETSIZE_MAX);
    pages.setTabText(0, LangText(3131));
    // Added behind the base's one page, it gets index 1, which plotsTab() tests for. A page put
    // before it would turn the two tabs' behaviour round.
    pages.addTab(page, LangText(3132));
    connect(&pages, &QTabWidget::currentChanged, this, [this] { runGuarded([this] { PagesClick(); }); });
}

void TExpensesFrm::buildTopPanel()
{
    TDBNavigator& nav = *Nav1();
    for (auto b : {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast})
        nav.button(b)->hide();
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete})
        nav.button(b)->show();
    // The box of dates is placed by the navigator's width, so the navigator is fitted to its
    // remaining buttons first.
    nav.adjustSize();
    // The insert opens the division screen instead of a row here; after either button both lists
    // are read again.
    connect(&nav, &TDBNavigator::aboutToAct, this, [this](TDBNavigator::Button which, bool& allowed) {
        if (which == TDBNavigator::nbInsert) {
            // Refusing the action keeps the navigator from starting a row in the list, where
            // BeforeInsert would abort it anyway.
            allowed = false;
            runGuarded([this] { Nav1Click(TDBNavigator::nbInsert); });
        }
    });
    // The deletion is left to the navigator and passes through Qry1BeforeDelete. A click brings
    // the re-reading even when the user declined or the row could not be deleted.
    connect(nav.button(TDBNavigator::nbDelete), &QToolButton::clicked, this,
            [this] { runGuarded([this] { Nav1Click(TDBNavigator::nbDelete); }); });

    auto* box = new QWidget(Panel1());
    box->setObjectName(u"DatesPanel"_s);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    const auto label = [box](const QString& name, int text) {
        auto* l = new QLabel(LangText(text), box);
        l->setObjectName(name);
        return l;
    };
    const auto dateEdit = [box](const QString& name) {
        auto* edit = new QDateEdit(box);
        SetUpDateEdit(*edit, name);
        // Qt brings an earlier date up to the minimum, so a stored date before this day shows as
        // this day.
        edit->setMinimumDate(kFirstExpensesDay);
        return edit;
    };
    m_fromDate = dateEdit(u"FromDate"_s);
    m_toDate = dateEdit(u"ToDate"_s);
    m_jvXPButton3 = new QPushButton(LangText(3134), box);
    m_jvXPButton3->setObjectName(u"JvXPButton3"_s);
    m_btnEdit = new QPushButton(LangText(3135), box);
    m_btnEdit->setObjectName(u"btnEdit"_s);
    m_btnEdit->setIcon(vornIcon(VornIcon::Edit));
    m_lblSeason = label(u"lblSeason"_s, 3136);
    m_cmbSeason = new TLookupCombo(box);
    m_cmbSeason->setObjectName(u"cmbSeason"_s);
    m_cmbSeason->setListSource(&m_seasonsQry, u"Code"_s, u"Name"_s);
    m_cmbSeason->setMinimumWidth(110);
    row->addWidget(label(u"lblFromDate"_s, 3124));
    row->addWidget(m_fromDate);
    row->addSpacing(8);
    row->addWidget(label(u"lblToDate"_s, 3133));
    row->addWidget(m_toDate);
    row->addSpacing(8);
    row->addWidget(m_jvXPButton3);
    row->addSpacing(16);
    row->addWidget(m_btnEdit);
    row->addSpacing(16);
    row->addWidget(m_lblSeason);
    row->addWidget(m_cmbSeason);
    // Sized while the edit button and the season box still count, so there is room for them when
    // the row tab shows them.
    box->adjustSize();
    // No layout holds the box, so it is placed by hand, centred in height: a panel 40 high and a
    // box 26 high give a top of (40 - 26) / 2 = 7.
    box->move(nav.x() + nav.width() + 16, (Panel1()->height() - box->height()) / 2);
    // On the opening tab, the per-plot one, only the dates and the navigator are at hand.
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnEdit, m_cmbSeason, m_lblSeason})
        w->hide();

    PrintBtn()->show();
    // Fitted after the print button is shown, so that its width counts in the window's minimum.
    ToolBar1()->adjustSize();
    // The navigator, the dates and the toolbar stand side by side on the top row.
    setMinimumWidth(box->x() + box->width() + 16 + ToolBar1()->width() + 20);
    // Makes a slot out of a handler, run through runGuarded. The handler is copied into the slot,
    // which lives on after this call.
    const auto guarded = [this](void (TExpensesFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_jvXPButton3, &QPushButton::clicked, this, guarded(&TExpensesFrm::JvXPButton3Click));
    connect(m_btnEdit, &QPushButton::clicked, this, guarded(&TExpensesFrm::btnEditClick));
    // activated comes from the user's choice and not from code, so filling the box and setting its
    // key in FormCreate don't read the lists again.
    connect(m_cmbSeason, &QComboBox::activated, this, guarded(&TExpensesFrm::cmbSeasonChange));
    connect(PrintBtn(), &QToolButton::clicked, this, guarded(&TExpensesFrm::PrintBtnClick));
    connect(btnRetry(), &QToolButton::clicked, this, guarded(&TExpensesFrm::btnRetryClick));
}

// --- creation, activation and closing ---------------------------------------------------

void TExpensesFrm::FormCreate()
{
    // While Busy is set, cmbSeasonChange moves to the season without reading anything; the guard
    // clears it on an exception too.
    Busy = true;
    const auto done = qScopeGuard([this] { Busy = false; });
    TTvBasicCXGridFrm::FormCreate();
    if (const QScreen* s = screen())
        resize(s->availableGeometry().width() - 2, height());
    m_seasonsQry.Close();
    m_seasonsQry.Open();
    m_cmbSeason->fill();
    // The row found here is the season of the whole screen. Without a main window year 0 is looked
    // for; a year not in the list gives the first season.
    if (!m_seasonsQry.Locate(u"Code"_s, MainFrm ? MainFrm->AYear : 0))
        m_seasonsQry.First();
    const QString key = settingsKey();
    for (auto [edit, name] : {std::pair{m_fromDate, u"ExpensesFromDate"_s}, std::pair{m_toDate, u"ExpensesToDate"_s}}) {
        const QDate stored = storedDate(RegReadString(RegRoot::CurrentUser, key, name));
        // A missing or unreadable stored date becomes today.
        edit->setDate(stored.isValid() ? stored : QDate::currentDate());
    }
    // The row list looks up units, clauses and seasons in these shared lists. One that is already
    // open is left as it is.
    for (TTvADODataSet* list : {m_data.UnitsQry, m_data.BudgetClausesQry, m_data.SeasonsQry})
        if (list && !list->Active())
            list->Open();
    // The season's lists, then its expenses, once: the season box is set without reading them
    // again. The per-plot tab shows first, so its list is read first; the stored layouts are
    // applied before, so the window's activation finds them applied and need not wait for rows.
    {
        // Without the blocker the change of tab would run PagesClick, which saves layouts not yet
        // applied and starts reading too early.
        const QSignalBlocker quiet(Pages());
        Pages()->setCurrentIndex(1);
    }
    FormActivate();
    // Runs after the season is found, as the lists are of that season, and before the expenses,
    // whose rows look names up in them.
    reopenLists();
    reopenExpenses();
    m_cmbSeason->setKeyValue(chosenSeason());
}

void TExpensesFrm::FormClose(TCloseAction& action)
{
    TTvBasicCXGridFrm::FormClose(action);
    action = caFree;
}

void TExpensesFrm::FormActivate()
{
    // In language 1 the layouts of both grids are applied here and the base's activation is
    // skipped; on the row tab or in another language the base does its own.
    if (language() == 1 && plotsTab()) {
        applyLayout(*DGrid(), kRowsLayout);
        applyLayout(*m_grid2, kPlotsLayout);
        return;
    }
    TTvBasicCXGridFrm::FormActivate();
}

bool TExpensesFrm::plotsTab() const
{
    return Pages()->currentIndex() == 1;
}

QString TExpensesFrm::settingsKey() const
{
    return userKey(userCode());
}

QDate TExpensesFrm::storedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The full format is tried first, so the two-digit rule below touches only texts that don't
    // fit it.
    if (const QDate full = QDate::fromString(trimmed, kDateFormat); full.isValid())
        return full;
    // An older store's two-digit year.
    const QDate shortYear = QDate::fromString(trimmed, u"dd/MM/yy"_s);
    // Qt puts a two-digit year in the 1900s: 05/03/24 is read as 1924, and a hundred years more
    // give 2024. A text neither format fits gives an invalid date.
    return shortYear.isValid() ? shortYear.addYears(100) : QDate();
}

int TExpensesFrm::chosenSeason() const
{
    // The season is not kept apart: it is the row the seasons list stands on, so moving that list
    // changes the season for every later opening. A closed or empty list gives 0.
    return m_seasonsQry.Active() && !m_seasonsQry.IsEmpty() ? m_seasonsQry.FieldByName(u"Code"_s).asInteger() : 0;
}

void TExpensesFrm::reopenLists()
{
    for (TTvADODataSet* list : {&m_fieldsQry, &m_growerTypesQry, &m_growersFamiliesQry}) {
        list->Close();
        list->Open();
    }
}

void TExpensesFrm::reopenExpenses()
{
    dropExpenses();
    readExpenses();
}

void TExpensesFrm::dropExpenses()
{
    // Both are read again: what is still arriving of them is not read on.
    m_waiting = nullptr;
    // m_waiting is cleared before the lists are closed, so an end of reading signalled meanwhile
    // finds nothing to open.
    m_qry1.CloseUnread();
    m_qry2.CloseUnread();
}

void TExpensesFrm::readExpenses()
{
    // The connection reads one list at a time: the shown tab's comes first, the other's once
    // that one is in, so the first rows never wait for the other list.
    TTvADODataSet& shown = plotsTab() ? m_qry2 : m_qry1;
    TTvADODataSet& other = plotsTab() ? m_qry1 : m_qry2;
    m_waiting = nullptr;
    // A list that is already open is kept, so going back to a tab that has been read costs no new
    // reading; dropExpenses is what forces one.
    if (!shown.Active())
        shown.Open();
    if (!other.Active()) {
        m_waiting = &other;
        // With the shown list already in, no further fetchFinished would come to open the other,
        // so it is opened at once. A list that ends within its own Open also lands here, since
        // m_waiting was still null at its signal.
        if (!shown.isFetching())
            openWaiting();
    }
}

void TExpensesFrm::openWaiting()
{
    // Taken out before it is opened, so a signal raised during Open can't open it a second time.
    if (TTvADODataSet* list = std::exchange(m_waiting, nullptr))
        list->Open();
}

// --- handlers ---------------------------------------------------------------------------

void TExpensesFrm::JvXPButton3Click()
{
    // The dates are stored as their boxes show them, under the user's own key, and storedDate
    // reads them back at the next creation.
    const QString key = settingsKey();
    RegWriteString(RegRoot::CurrentUser, key, u"ExpensesFromDate"_s, m_fromDate->text());
    RegWriteString(RegRoot::CurrentUser, key, u"ExpensesToDate"_s, m_toDate->text());
    reopenExpenses();
}

void TExpensesFrm::btnRetryClick()
{
    // Uses the dates now in the boxes as well, but doesn't store them.
    reopenExpenses();
}

void TExpensesFrm::cmbSeasonChange()
{
    // This is what changes chosenSeason(); the box itself is not asked when the lists are opened.
    m_seasonsQry.Locate(u"Code"_s, m_cmbSeason->keyValue());
    if (Busy)
        return;
    // The expenses go first, so that neither is still arriving on the connection while the plots,
    // types and families are read. Those come before the new expenses, which look names up in
    // them.
    dropExpenses();
    reopenLists();
    readExpenses();
}

// Opens the division screen and returns when the user has closed it; the callers then read the
// lists again. An expenseSerial of 0 goes with a new expense, and a serial of 0 means there is no
// row to stand on.
void TExpensesFrm::divide(int expenseType, int expenseSerial, int expenseSource, int serial)
{
    const QVariantMap args{{u"ExpenseType"_s, expenseType},     {u"ExpenseSerial"_s, expenseSerial},
                           {u"Amount"_s, 0.0},                  {u"ADate"_s, QDate::currentDate()},
                           {u"ExpenseSource"_s, expenseSource}, {u"FromExpensesList"_s, true},
                           {u"SeasonCode"_s, chosenSeason()}};
    auto* frm = qobject_cast<TInvoiceDivideFrm*>(
        ScreenRegistry::instance().create(u"TInvoiceDivideFrm"_s, connection(), args, this));
    // The cast also gives null when the registry hands back a screen of another class.
    if (!frm)
        throw TDbError(u"The division of expenses is not available"_s);
    // For a row with UserSerial 41 the screen is created ahead of showing and placed on its row
    // 41; a manual expense comes with 0 and this is skipped.
    if (serial != 0) {
        frm->ensureCreated();
        frm->Qry1().Locate(u"UserSerial"_s, serial);
    }
    frm->ShowModal();
}

void TExpensesFrm::Nav1Click(TDBNavigator::Button button)
{
    if (button == TDBNavigator::nbInsert)
        divide(kManualExpense, 0, 0);
    // After a delete the row is already dealt with, and just the reading is left to do.
    reopenExpenses();
}

void TExpensesFrm::btnEditClick()
{
    m_qry1.CheckBrowseMode();
    if (!m_qry1.Active() || m_qry1.IsEmpty())
        return;
    const int type = m_qry1.FieldByName(u"ExpenseType"_s).asInteger();
    const int expenseSerial = m_qry1.FieldByName(u"ExpenseSerial"_s).asInteger();
    const int source = m_qry1.FieldByName(u"ExpenseSource"_s).asInteger();
    // A manual expense is opened whole; any other on its own row.
    divide(type, expenseSerial, source, type == kManualExpense ? 0 : m_qry1.FieldByName(u"UserSerial"_s).asInteger());
    // The per-plot view holds the same rows: it is read again with them.
    reopenExpenses();
}

void TExpensesFrm::Qry1BeforeDelete()
{
    // A row is refused when both tests fail: a manual expense may be deleted whatever its
    // DataSource, any other only with DataSource 1.
    if (m_qry1.FieldByName(u"ExpenseType"_s).asInteger() != kManualExpense
        && m_qry1.FieldByName(u"DataSource"_s).asInteger() != 1) {
        TTvDialogFrm::Execute(Lang, IsRightToLeft, mtError, mbOK, LangText(2261));
        Abort();
    }
    // Any answer but OK, closing the question included, leaves the row where it is.
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbOK | mbCancel, LangText(2262)) != mrOk)
        Abort();
    // The expense is deleted in the database before the row leaves the list, so an error there
    // stops the deletion with the row still shown.
    DeleteExpense();
}

void TExpensesFrm::DeleteExpense()
{
    DeleteExpenseRow(connection(), userCode(), m_qry1.FieldByName(u"UserSerial"_s).asInteger());
}

void TExpensesFrm::PagesClick()
{
    // The tab has already changed when this runs, so rows tells of the tab now shown and the other
    // list is the one left.
    const bool rows = !plotsTab();
    // The list of the tab left, still arriving, gives way to the one shown (before the layouts'
    // calls, which would read it to its end): it is read again after.
    if (TTvADODataSet& left = rows ? m_qry2 : m_qry1; left.isFetching())
        left.CloseUnread();
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnEdit, m_cmbSeason, m_lblSeason})
        w->setVisible(rows);
    // The insert and delete buttons work on the row list, which is out of sight on the plot tab.
    Nav1()->setEnabled(rows);
    if (language() == 1) {
        if (rows) {
            // The layout of the grid left is saved before the other's is applied, so changes made
            // there are kept for the next visit.
            saveLayout(*m_grid2, kPlotsLayout);
            applyLayout(*DGrid(), kRowsLayout);
        } else {
            saveLayout(*DGrid(), kRowsLayout);
            applyLayout(*m_grid2, kPlotsLayout);
        }
    }
    // Opens whatever is closed, including a list given up above; that one then waits its turn
    // behind the shown list.
    readExpenses();
}

void TExpensesFrm::SetGridColumnsActExecute()
{
    // The base's column chooser serves its own grid, so the plot grid is handled here with its own
    // layout key.
    if (plotsTab()) {
        chooseColumns(*m_grid2, kPlotsLayout);
        return;
    }
    applyLayout(*DGrid(), kRowsLayout);
    TTvBasicCXGridFrm::SetGridColumnsActExecute();
}

void TExpensesFrm::PrintBtnClick()
{
    ExpensesRptActExecute();
}
