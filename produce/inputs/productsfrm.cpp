/*
 * Edits the grower's inputs in a grid, one department at a time. A choice in the department box
 * runs cmbDepartmentsChange and then btnRetryClick, which sets the query's parameters, reads the
 * rows, and fits the columns and the active filter to the department. Posts go through beforePost
 * and writeRow to stored procedures that take their values from the current row of Qry1. Spray
 * materials differ: their name comes from a list by pickMaterial, and m_pickingMaterial tells the
 * name check to let that change through. Closing the window reads the open shared lists of inputs
 * again.
 */
#include "productsfrm.h"
#include "productsordersfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"
#include "shell/webreports/webreportcommands.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TProductsFrm* ProductsFrm = nullptr;

namespace {
// Values of DepartmentCode that get their own columns or rules below; the other departments share
// the plain column set.
constexpr int kSprayMaterials = 1;
constexpr int kPacking = 2;
constexpr int kFertilisers = 4;

// The fertiliser contents and whether in use show for fertilisers; the specific weight for
// packing materials.
const QStringList kFertiliserColumns = {u"N"_s, u"P"_s, u"K"_s, u"Mg"_s, u"Active"_s};
} // namespace

TProductsFrm::TProductsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"ProductsFrm"_s, parent), m_data(data)
{
    ProductsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(116));
    setListProcedure(u"SP27s_ProductsByDepartment;1"_s);
    // Read only once a department is chosen.
    setOpenAtCreate(false);
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PDepartment"_s, ftInteger, pdInput);
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    // Not marked as required, because a new row has no key until writeRow draws one.
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"DepartmentCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(739));
    rows.addLookupField(u"LuDepartment"_s, ftWideString, 50, u"DepartmentCode"_s, data.DepartmentsQry, u"Code"_s,
                        u"Name"_s);
    rows.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(MessageText(660));
    rows.addField(u"EngName"_s, ftWideString, 50).setDisplayLabel(MessageText(662));
    rows.addField(u"ProductId"_s, ftWideString, 50).setDisplayLabel(MessageText(661));
    rows.addField(u"Units"_s, ftWideString, 20).setDisplayLabel(MessageText(663));
    rows.addField(u"UnitsCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(663));
    // The Lu fields show a name found by the code beside them. The pickers and writeProduct work
    // on the code, so a name is not stored with the row.
    rows.addLookupField(u"LuUnits"_s, ftWideString, 50, u"UnitsCode"_s, data.UnitsQry, u"Code"_s, u"Name"_s)
        .setDisplayLabel(MessageText(663));
    rows.addField(u"StockAmount"_s, ftFloat).setDisplayFormat(u"###,##0.##"_s);
    rows.addField(u"Price"_s, ftFloat).setDisplayLabel(MessageText(664));
    rows.addField(u"Remarks"_s, ftWideString, 50).setDisplayLabel(MessageText(619));
    rows.addField(u"FK"_s, ftInteger);
    rows.addField(u"ItemTypeCode"_s, ftInteger).setDisplayLabel(MessageText(666));
    rows.addLookupField(u"LuItemType"_s, ftWideString, 50, u"ItemTypeCode"_s, data.ItemTypesQry, u"Code"_s, u"Name"_s)
        .setDisplayLabel(MessageText(666));
    for (const QString& content : {u"N"_s, u"P"_s, u"K"_s, u"Mg"_s})
        rows.addField(content, ftFloat);
    rows.addField(u"Weight"_s, ftFloat).setDisplayLabel(MessageText(665));
    rows.addField(u"BudgetClauseCode"_s, ftInteger).setDisplayLabel(MessageText(667));
    // Budget clauses are matched by UserSerial, not Code, so the picker and defaultBudgetClause
    // have to use that key too.
    rows.addLookupField(u"LuBudgetClause"_s, ftWideString, 100, u"BudgetClauseCode"_s, data.BudgetClausesQry,
                        u"UserSerial"_s, u"Name"_s)
        .setDisplayLabel(MessageText(667));
    rows.addField(u"Active"_s, ftBoolean).setDisplayLabel(MessageText(839));

    addColumn(u"Name"_s, 660).width(190);
    addColumn(u"ProductId"_s, 661).width(120);
    addColumn(u"EngName"_s, 662).width(170);
    addColumn(u"LuUnits"_s, 663).width(80).picker();
    addColumn(u"Price"_s, 664).width(80).displayMask(u"###,##0.00"_s);
    for (const QString& content : {u"N"_s, u"P"_s, u"K"_s, u"Mg"_s})
        addColumn(content, 0).width(45);
    addColumn(u"Weight"_s, 665).width(90);
    addColumn(u"LuItemType"_s, 666).width(120).picker();
    addColumn(u"LuBudgetClause"_s, 667).width(140).picker();
    addColumn(u"Remarks"_s, 619).width(170);
    addColumn(u"Active"_s, 839).width(70);

    rows.OnNewRecord = [this](TDataSet& d) { Qry1NewRecord(d); };
    rows.FieldByName(u"Name"_s).OnChange = [this](TField& f) { Qry1NameChange(f); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
    // A reconnect may close the datasets; stopping the close here keeps the rows, with any edit in
    // them, on the screen.
    rows.BeforeClose = [this](TDataSet&) {
        if (m_data.Reconnecting)
            Abort();
    };

    m_lblDepartment = new QLabel(MessageText(739), this);
    m_lblDepartment->setObjectName(u"lblDepartment"_s);
    m_cmbDepartments = new TLookupCombo(this);
    m_cmbDepartments->setObjectName(u"cmbDepartments"_s);
    m_cmbDepartments->setListSource(data.DepartmentsQry, u"Code"_s, u"Name"_s);
    m_cmbDepartments->setMaxVisibleItems(8);
    m_cmbDepartments->setPlaceholderText(MessageText(1500));
    // Never narrower than its prompt, however little room the bar leaves.
    m_cmbDepartments->setMinimumWidth(std::max(170, m_cmbDepartments->minimumSizeHint().width()));
    m_cmbFilter = new QComboBox(this);
    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    m_cmbFilter->addItems({MessageText(668), MessageText(669)});
    m_cmbFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        // By the navigator, at the reading start of the bar.
        top->insertSpacing(2, 16);
        // The positions follow on from the spacing put in at 2, each counting the items inserted
        // before it, so the order of these calls matters.
        top->insertWidget(3, m_lblDepartment);
        top->insertWidget(4, m_cmbDepartments);
        top->insertSpacing(5, 16);
        top->insertWidget(6, m_cmbFilter);
    }
    PrintBtn()->show();
    // The handlers refuse an action by throwing, and Qt does not support an exception leaving a
    // slot, so each one is run inside runGuarded.
    const auto guarded = [this](void (TProductsFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    // The signals are live from here on, which is why FormCreate blocks them while it fills and
    // presets the two boxes.
    connect(m_cmbDepartments, &TLookupCombo::keyValueChanged, this, guarded(&TProductsFrm::cmbDepartmentsChange));
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, guarded(&TProductsFrm::cmbFilterChange));
    connect(PrintBtn(), &QToolButton::clicked, this, guarded(&TProductsFrm::PrintBtnClick));
}

TProductsFrm::~TProductsFrm()
{
    if (ProductsFrm == this)
        ProductsFrm = nullptr;
}

// The clause a new row starts with, as a UserSerial of the budget clauses: department 2 gives 9,
// and 5 or 6 give 0, which is a value. A department not listed, such as 9, gives null and leaves
// the field empty.
QVariant TProductsFrm::defaultBudgetClause(int department)
{
    switch (department) {
    case 1: return 8;
    case 2: return 9;
    case 3: return 14;
    case 4: return 4;
    case 5: case 6: return 0;
    case 7: return 3;
    case 8: return 10;
    case 10: return 20;
    default: return {};
    }
}

// An empty box gives 0, which the whole window takes as no department chosen.
int TProductsFrm::department() const
{
    return m_cmbDepartments->keyValue().toInt();
}

// --- creation and closing ---------------------------------------------------------------

void TProductsFrm::FormCreate()
{
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::FormCreate();
    if (const QScreen* display = screen())
        resize(display->availableGeometry().width(), height());
    // Has to run before the box is filled, because it opens the departments query that the box
    // reads.
    btnRetryClick();   // the shared lists; no department is chosen yet, so the list stays closed
    {
        const QSignalBlocker block(m_cmbDepartments);
        m_cmbDepartments->fill();
    }
    // Packing item types are kept in Hebrew only.
    if (language() > 1)
        Qry1().FieldByName(u"LuItemType"_s).setVisible(false);
    // Department 0 matches no special case, so the fertiliser columns and the weight stay hidden
    // until a choice is made.
    showColumnsOfDepartment(0);
    PrintBtn()->setToolTip(LangText(840));
    {
        // Index 1 is the active rows. The signal is blocked so that the filter is set once, by the
        // direct call below.
        const QSignalBlocker block(m_cmbFilter);
        m_cmbFilter->setCurrentIndex(1);
    }
    cmbFilterChange();
    // The department comes first: the grid asks for one.
    m_cmbDepartments->setFocus();
}

void TProductsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // The other screens' lists of inputs see the changes.
    for (TTvADODataSet* list : {m_data.ProductsByDepartmentPacksQry, m_data.FertTypesQry, m_data.ProductsQry,
                                m_data.WaterTypesQry}) {
        // A list that is closed needs nothing: it is read afresh when it is next opened.
        if (list->Active()) {
            list->Close();
            list->Open();
        }
    }
    // The orders window, if there is one, is just flagged here; its own lists are not touched.
    if (ProductsOrdersFrm)
        ProductsOrdersFrm->ProductsChanged = true;
    // Set after the base class has run, so it replaces whatever action that chose.
    action = caFree;
}

// --- the list ---------------------------------------------------------------------------

void TProductsFrm::btnRetryClick()
{
    TTvADODataSet& rows = Qry1();
    // Opened ahead of the department check, as the box and the lookup fields need these lists even
    // when no rows are read.
    for (TTvADODataSet* list : {m_data.DepartmentsQry, m_data.UnitsQry, m_data.ItemTypesQry, m_data.BudgetClausesQry})
        if (!list->Active())
            list->Open();
    // With no department there is nothing to read, but an open row is still settled before
    // returning.
    if (department() == 0) {
        if (rows.Active())
            rows.CheckBrowseMode();
        return;
    }
    // The parameters are set before the base call because that call does the reading. A pending
    // row is not moved by this: it carries its own DepartmentCode, which writeProduct sends.
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PDepartment"_s).setValue(department());
    TTvBasicGridFrm::btnRetryClick();   // posts a pending edit and reads the department again
    // Columns and filter come after the reading, so that both are fitted to the rows just read.
    showColumnsOfDepartment(department());
    cmbFilterChange();
}

void TProductsFrm::cmbDepartmentsChange()
{
    // Taken before btnRetryClick, which overwrites the parameter with the new choice. A closed
    // list counts as 0, and the box then goes back to its prompt.
    const int shown = Qry1().Active() ? Qry1().ParamByName(u"@PDepartment"_s).asInteger() : 0;
    try {
        btnRetryClick();
    } catch (...) {
        // An edit the server refused stays on screen, with its own department.
        const QSignalBlocker block(m_cmbDepartments);
        m_cmbDepartments->setKeyValue(shown == 0 ? QVariant() : QVariant(shown));
        showColumnsOfDepartment(shown);
        // Passed on so that runGuarded, which wraps this handler, still gets the error once the
        // box and columns are back.
        throw;
    }
}

void TProductsFrm::cmbFilterChange()
{
    TTvADODataSet& rows = Qry1();
    // Rows whose Active is false or null are left out under index 1; index 0 shows all rows of the
    // department.
    if (m_cmbFilter->currentIndex() == 1) {
        rows.setFilter(u"Active = 1"_s);
        // Switching off and on makes the filter work on the present rows even when it was on
        // already, as after each new reading by btnRetryClick.
        rows.setFiltered(false);
        rows.setFiltered(true);
    } else {
        rows.setFiltered(false);
    }
}

void TProductsFrm::setColumnShown(const QString& fieldName, bool shown)
{
    if (const int column = gridModel()->columnOf(fieldName); column >= 0)
        dbGrid1()->setColumnHidden(column, !shown);
}

// Department 4 shows N, P, K, Mg and Active and hides Weight; department 2 does the reverse; the
// rest show none of them. The item type depends on the language alone.
void TProductsFrm::showColumnsOfDepartment(int department)
{
    for (const QString& name : kFertiliserColumns)
        setColumnShown(name, department == kFertilisers);
    setColumnShown(u"Weight"_s, department == kPacking);
    setColumnShown(u"LuItemType"_s, language() == 1);
    // Spray materials are chosen from their list, never typed: the name column is a pick column.
    if (TGridColumn* name = column(u"Name"_s)) {
        name->picker(department == kSprayMaterials);
        if (department == kSprayMaterials) {
            TTitleStyle style = name->style();
            style.background = QColor(Qt::lightGray);
            name->titleStyle(style);
        }
    }
    dbGrid1()->horizontalHeader()->viewport()->update();
}

void TProductsFrm::PrintBtnClick()
{
    OpenProductsWebReport(department(), m_cmbDepartments->currentText());
}

// --- new rows and the checks before a post ---------------------------------------------

void TProductsFrm::Qry1NewRecord(TDataSet& rows)
{
    // UserSerial and FK are left empty until writeRow. UnitsCode is required and gets no default,
    // so CheckRequired in InsertProduct refuses the row until units are picked.
    rows.FieldByName(u"DepartmentCode"_s).setValue(department());
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"StockAmount"_s).setValue(0.0);
    rows.FieldByName(u"Units"_s).setValue(u""_s);
    // A new row starts as active, which also lets it pass the filter on active rows.
    rows.FieldByName(u"Active"_s).setValue(true);
    rows.FieldByName(u"BudgetClauseCode"_s).setValue(defaultBudgetClause(department()));
}

// Refuses a typed name for a spray material. The department is read from the row, not from the
// box, since the box may already stand on the next department while this row is being settled.
void TProductsFrm::Qry1NameChange(TField& name)
{
    if (name.dataSet().FieldByName(u"DepartmentCode"_s).asInteger() != kSprayMaterials || m_pickingMaterial
        || name.isNull())
        return;
    // Clearing the name fires this handler again; the isNull test above ends that second call, so
    // the error is thrown once.
    name.setValue(QVariant());
    throw TDbError(LangText(409));
}

bool TProductsFrm::beforePost(TTvADODataSet& rows)
{
    if (!TTvBasicGridFrm::beforePost(rows))
        return false;
    // A name of spaces is not null and would get past the field's required mark, so it is trimmed
    // before the test.
    if (rows.FieldByName(u"Name"_s).asString().trimmed().isEmpty())
        throw TDbError(LangText(837));
    return true;
}

// --- writes -----------------------------------------------------------------------------

void TProductsFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (!inserting) {
        UpdateProduct();
        return;
    }
    // A refused insert leaves the row as the user had it: the key and the link come with the post.
    TField& serial = rows.FieldByName(u"UserSerial"_s);
    TField& link = rows.FieldByName(u"FK"_s);
    // Kept for the catch below. If both were null and the new key is 57, a fertiliser has 57 in
    // both fields when the insert is sent; a refusal makes both null again, and the next try draws
    // a key anew.
    const QVariant serialBefore = serial.value();
    const QVariant linkBefore = link.value();
    try {
        // The key has to be in the row before InsertProduct, which reads its parameters from the
        // row's fields. FK follows it, as it may copy the key.
        m_data.GetNextUserSerial(rows, u"Products"_s, u"UserSerial"_s);
        // A fertiliser is known everywhere by its own key.
        if (rows.FieldByName(u"DepartmentCode"_s).asInteger() == kFertilisers)
            link.setValue(serial.value());
        InsertProduct();
    } catch (...) {
        serial.setValue(serialBefore);
        link.setValue(linkBefore);
        throw;
    }
}

// Works on the current row of Qry1, not on the parameter, so the row to go must still be the
// current one.
void TProductsFrm::removeRow(TTvADODataSet&)
{
    DeleteProduct();
}

// Insert and update share this one parameter list. A parameter added here goes to both procedures,
// so both must accept it. The text sizes match those of the fields declared in the constructor.
void TProductsFrm::writeProduct(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PDepartmentCode"_s, u"DepartmentCode"_s, ftInteger)
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PEngName"_s, u"EngName"_s, ftString, 50)
        .field(u"@PProductId"_s, u"ProductId"_s, ftString, 50)
        .field(u"@PUnits"_s, u"Units"_s, ftString, 20)
        .field(u"@PStockAmount"_s, u"StockAmount"_s, ftFloat)
        .field(u"@PPrice"_s, u"Price"_s, ftFloat)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 50)
        .field(u"@PFK"_s, u"FK"_s, ftInteger)
        .field(u"@PUnitsCode"_s, u"UnitsCode"_s, ftInteger)
        .field(u"@PItemTypeCode"_s, u"ItemTypeCode"_s, ftInteger)
        .field(u"@PN"_s, u"N"_s, ftFloat)
        .field(u"@PP"_s, u"P"_s, ftFloat)
        .field(u"@PK"_s, u"K"_s, ftFloat)
        .field(u"@PWeight"_s, u"Weight"_s, ftFloat)
        .field(u"@PBudgetClauseCode"_s, u"BudgetClauseCode"_s, ftInteger)
        .field(u"@PActive"_s, u"Active"_s, ftBoolean)
        .field(u"@PMg"_s, u"Mg"_s, ftFloat);
    writer.exec();
}

void TProductsFrm::InsertProduct()
{
    // Stops a row with an empty required field before anything is sent. writeRow has drawn the key
    // by then and takes it out of the row again when this throws.
    Qry1().CheckRequired();
    writeProduct(u"SP27i_Products;1"_s);
}

void TProductsFrm::UpdateProduct()
{
    writeProduct(u"SP27u_Products;1"_s);
}

// The user and the serial are enough to name the row; the department is not sent.
void TProductsFrm::DeleteProduct()
{
    TRowWriter writer(connection(), u"SP27d_Products;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

// --- entering the grid and its pickers ---------------------------------------------------

bool TProductsFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the grid's focus without consuming the event: the base class still gets it below,
    // whether or not the check refuses.
    if (watched == dbGrid1() && event->type() == QEvent::FocusIn) {
        // Coming back to the window is no entering of the grid.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup that closes, such as a drop-down list, also hands the focus back, and that is
        // not an entering either.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            runGuarded([this] { dbGrid1Enter(); });
    }
    return TTvBasicGridFrm::eventFilter(watched, event);
}

void TProductsFrm::dbGrid1Enter()
{
    if (department() != 0)
        return;
    // The focus is moved first because the throw ends the method; the user is then already at the
    // box the message asks for.
    m_cmbDepartments->setFocus();
    throw TDbError(LangText(1500));
}

void TProductsFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    // The field is found by the grid's current column, so the choice of list below goes by field
    // name and does not depend on the order of the columns.
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    if (!f || !rows.Active() || ReadOnlyUser)
        return;
    const QString name = f->fieldName();
    if (name == u"LuUnits"_s)
        PickCode(connection(), dbGrid1(), *m_data.UnitsQry, 834, rows, u"UnitsCode"_s);
    else if (name == u"LuItemType"_s)
        PickCode(connection(), dbGrid1(), *m_data.ItemTypesQry, 835, rows, u"ItemTypeCode"_s);
    else if (name == u"LuBudgetClause"_s)
        PickCode(connection(), dbGrid1(), *m_data.BudgetClausesQry, 838, rows, u"BudgetClauseCode"_s, u"UserSerial"_s);
    else if (name == u"Name"_s && department() == kSprayMaterials)
        pickMaterial(rows);
}

// For a spray material FK holds the Code of the chosen material, unlike a fertiliser, where
// writeRow puts the row's own key there. The code presets the list and shows afterwards whether
// the choice is a new one.
void TProductsFrm::pickMaterial(TTvADODataSet& rows)
{
    TTvADODataSet& materials = *m_data.SprayMetirialsQry;
    rows.Edit();
    TField& link = rows.FieldByName(u"FK"_s);
    int chosen = 0;
    {
        // The inner block destroys the choice before the same materials list is searched below.
        TList1Choice choice(connection(), materials, 836);
        chosen = choice->ShowList(dbGrid1(), link.value(), QString());
    }
    // The same material again, or none chosen, changes nothing.
    if (chosen == link.asInteger() || !materials.Locate(u"Code"_s, chosen))
        return;
    // Without the flag, setting Name below would run Qry1NameChange, which would clear it and
    // throw. The guard resets the flag even if one of the assignments throws.
    m_pickingMaterial = true;
    const auto done = qScopeGuard([this] { m_pickingMaterial = false; });
    // The link, names, product number and units are taken over together so that they agree with
    // one material; price, budget clause and remarks keep what the row had.
    link.setValue(chosen);
    rows.FieldByName(u"Name"_s).setValue(materials.FieldByName(u"Name"_s).value());
    rows.FieldByName(u"EngName"_s).setValue(materials.FieldByName(u"EngName"_s).value());
    rows.FieldByName(u"ProductId"_s).setValue(materials.FieldByName(u"GenericName"_s).value());
    rows.FieldByName(u"UnitsCode"_s).setValue(materials.FieldByName(u"UnitsCode"_s).value());
}
