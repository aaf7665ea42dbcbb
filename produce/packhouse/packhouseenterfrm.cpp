/*
 * Lets the user enter fruit received from other holdings, one day at a time. The chosen day is a
 * parameter of the list query, so changing the date box or pressing an arrow reads the rows again,
 * and m_day holds the day whose rows were last read. Rows of the account's own holding appear in
 * the same grid but are refused when edited, posted or deleted. Other rows go through writeRow and
 * removeRow to the stored procedures, and their product is picked from the shared product list.
 */
#include "packhouseenterfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"
#include "shell/webreports/webreportcommands.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TPackHouseEnterFrm* PackHouseEnterFrm = nullptr;

namespace {
// Gives 0 when there is no main window, so the comparison in isOwnRecord can still be made.
int growerCode() { return MainFrm ? MainFrm->GrowerCode : 0; }
} // namespace

TPackHouseEnterFrm::TPackHouseEnterFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"PackHouseEnterFrm"_s, parent), m_data(data), m_day(QDate::currentDate())
{
    PackHouseEnterFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(6450));
    resize(1000, 520);
    // Both steps start from m_day, which the constructor sets to today: the first shows it in the
    // date box and the second makes it the query's date parameter.
    buildDayPanel();
    declareRows();
    PrintBtn()->show();
    connect(PrintBtn(), &QToolButton::clicked, this, [this] { runGuarded([this] { PrintBtnClick(); }); });
}

TPackHouseEnterFrm::~TPackHouseEnterFrm()
{
    if (PackHouseEnterFrm == this)
        PackHouseEnterFrm = nullptr;
}

void TPackHouseEnterFrm::buildDayPanel()
{
    auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout());
    QWidget* panel = top->parentWidget();
    m_dateLabel = new QLabel(MessageText(825), panel);
    m_dateLabel->setObjectName(u"Label1"_s);
    // The arrows point back and on in the reading direction of the language.
    QToolButton* previous = dayButton(panel, u"SpeedButton2"_s, QStyle::SP_ArrowBack, MessageText(1650));
    m_date = new QDateEdit(m_day, panel);
    SetUpDateEdit(*m_date, u"Date"_s);
    m_dateLabel->setBuddy(m_date);
    QToolButton* next = dayButton(panel, u"SpeedButton1"_s, QStyle::SP_ArrowForward, MessageText(1651));
    // Starts right after the navigator, wherever the base class put it. Each insertion moves the
    // position on by one, which keeps label, back arrow, date box and forward arrow in that order.
    int at = top->indexOf(Nav1()) + 1;
    top->insertSpacing(at++, 16);
    for (QWidget* w : std::initializer_list<QWidget*>{m_dateLabel, previous, m_date, next})
        top->insertWidget(at++, w);

    connect(previous, &QToolButton::clicked, this, [this] { runGuarded([this] { SpeedButton2Click(); }); });
    connect(next, &QToolButton::clicked, this, [this] { runGuarded([this] { SpeedButton1Click(); }); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        runGuarded([this] {
            try {
                DateChange();
            } catch (...) {
                // The rows are still those of the day read last: so is the date box.
                const QSignalBlocker quiet(m_date);
                m_date->setDate(m_day);
                throw;
            }
        });
    });
}

void TPackHouseEnterFrm::declareRows()
{
    setListProcedure(u"SP58sDate_DiaryPick;1"_s);
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The time part is midnight here, in DateChange and in the ADate of new rows, so the parameter
    // and the stored dates have the same form.
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput, m_day.startOfDay());
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"FromLineNo"_s, ftInteger);
    rows.addField(u"UntilLineNo"_s, ftInteger);
    rows.addField(u"FieldCode"_s, ftInteger);
    rows.addField(u"VornNo"_s, ftInteger);
    rows.addField(u"FieldNo"_s, ftWideString, 10);
    rows.addField(u"ProductCode"_s, ftInteger);
    // Shows the name for ProductCode from the shared product list. It is a separate field from
    // Product, which is stored as text in the row itself.
    rows.addLookupField(u"LuProduct"_s, ftWideString, 100, u"ProductCode"_s, m_data.MarketersProductsQry,
                        u"UserSerial"_s, u"Name"_s);
    rows.addField(u"Product"_s, ftWideString, 50);
    rows.addField(u"Color"_s, ftWideString, 50);
    rows.addField(u"Amount"_s, ftInteger).setRequired();
    rows.addField(u"Weight"_s, ftFloat).setRequired();
    rows.addField(u"Quality"_s, ftWideString, 50);
    rows.addField(u"Checking"_s, ftWideString, 50);
    rows.addField(u"Remarks"_s, ftWideString, 50);
    // The titles, also of the fields the grid does not show (the required-field message names
    // them), in Hebrew where the language has no texts of its own.
    const auto title = [&rows](const QString& field, int text) -> int {
        // Sets the field's label and hands the number back, so one call serves as both the label
        // and the column's title argument below.
        rows.FieldByName(field).setDisplayLabel(MessageText(text));
        return text;
    };
    title(u"ADate"_s, 825);
    title(u"Product"_s, 868);
    addColumn(u"VornNo"_s, title(u"VornNo"_s, 6451)).width(80);
    addColumn(u"FieldNo"_s, title(u"FieldNo"_s, 6452)).width(80);
    addColumn(u"LuProduct"_s, title(u"LuProduct"_s, 868)).picker().width(220);
    addColumn(u"Amount"_s, title(u"Amount"_s, 869)).width(70);
    addColumn(u"Weight"_s, title(u"Weight"_s, 888)).width(80);
    addColumn(u"Quality"_s, title(u"Quality"_s, 889)).width(80);
    addColumn(u"Checking"_s, title(u"Checking"_s, 6453)).width(100);
    addColumn(u"Remarks"_s, title(u"Remarks"_s, 6454)).width(220);

    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
    // Runs before a row enters editing, so an exception thrown there keeps the row in browse
    // state.
    rows.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

void TPackHouseEnterFrm::FormCreate()
{
    // The product names of the rows come from the shared list.
    if (!m_data.MarketersProductsQry->Active())
        m_data.MarketersProductsQry->Open();
    // Has to be set before the base class opens the list below, which is also why the product list
    // is opened first.
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::FormCreate();   // reads today
}

void TPackHouseEnterFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    action = caFree;
}

// --- the day ---------------------------------------------------------------------------

void TPackHouseEnterFrm::DateChange()
{
    // Moves the grid to the day in the date box. The order matters: the pending row is settled,
    // then the parameter changes, then the rows are read, and m_day follows last. Until that point
    // m_day still names the day shown, which both error paths depend on.
    const QDate day = m_date->date();
    TTvADODataSet& rows = Qry1();
    // The row being typed belongs to the day shown: it is written first, or the day stays.
    commitEditor();
    if (rows.Active())
        rows.CheckBrowseMode();
    TParameter& shown = rows.ParamByName(u"@PDate"_s);
    shown.setValue(day.startOfDay());
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    try {
        TTvBasicGridFrm::btnRetryClick();
    } catch (...) {
        // If the 6th cannot be read while the 5th is shown, the parameter returns to the 5th here,
        // and the dateChanged handler then returns the date box. A later refresh therefore reads
        // the 5th again.
        shown.setValue(m_day.startOfDay());
        throw;
    }
    m_day = day;
}

void TPackHouseEnterFrm::SpeedButton1Click()
{
    // Changing the box fires dateChanged, which runs DateChange, so the arrows take the same path
    // as a typed date, including its recovery from errors.
    m_date->setDate(m_date->date().addDays(1));
}

void TPackHouseEnterFrm::SpeedButton2Click()
{
    m_date->setDate(m_date->date().addDays(-1));
}

// --- the rows ---------------------------------------------------------------------------

bool TPackHouseEnterFrm::isOwnRecord()
{
    const TField& holding = Qry1().FieldByName(u"VornNo"_s);
    // With grower code 7, a row whose VornNo is 7 is the account's own and a row with 9 is not. A
    // row without a number, such as a new one, counts as not own and can be filled in.
    return !holding.isNull() && holding.asInteger() == growerCode();
}

void TPackHouseEnterFrm::Qry1NewRecord()
{
    TTvADODataSet& rows = Qry1();
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    // Takes m_day and not the date box, so a new row belongs to the day whose rows are on screen.
    // VornNo, amount and weight get no default.
    rows.FieldByName(u"ADate"_s).setValue(m_day.startOfDay());
    rows.FieldByName(u"FromLineNo"_s).setValue(0);
    rows.FieldByName(u"UntilLineNo"_s).setValue(0);
    rows.FieldByName(u"FieldCode"_s).setValue(-1);
}

void TPackHouseEnterFrm::Qry1BeforeEdit()
{
    if (isOwnRecord())
        throw TDbError(MessageText(6455));
}

// Qry1BeforeEdit looks at the holding number as it was before editing. This check looks at the
// number about to be stored, so it also covers new rows and rows whose number was changed to the
// own one.
bool TPackHouseEnterFrm::beforePost(TTvADODataSet& rows)
{
    // It could be typed, but a row of the own holding comes from the pick diary only.
    if (isOwnRecord())
        throw TDbError(MessageText(6456));
    return TTvBasicGridFrm::beforePost(rows);
}

void TPackHouseEnterFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (inserting) {
        // The serial must be in the row before the insert, because writeEntry sends it as
        // @PSerial. An update keeps the serial the row was read with.
        m_data.GetNextUserSerial(rows, u"DiaryPick"_s, u"UserSerial"_s);
        InsertPackHouseEntry();
    } else {
        UpdatePackHouseEntry();
    }
}

void TPackHouseEnterFrm::removeRow(TTvADODataSet&)
{
    // Deleting does not pass through the edit or post checks, so the own holding is checked here
    // before anything is sent.
    if (isOwnRecord())
        throw TDbError(MessageText(6457));
    DeletePackHouseEntry();
}

void TPackHouseEnterFrm::writeEntry(const QString& procedure)
{
    TTvADODataSet& rows = Qry1();
    // Runs for inserts and updates alike, before the writer is built, so a row that lacks a
    // required value such as Amount or Weight does not reach the server.
    rows.CheckRequired();
    TRowWriter writer(connection(), procedure, rows);
    // Both procedures take this one list of parameters. It also sends fields that have no column
    // in the grid, such as the line numbers and Color, so an update hands back the values that
    // were read for them.
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .field(u"@PFromLineNo"_s, u"FromLineNo"_s, ftInteger)
        .field(u"@PUntilLineNo"_s, u"UntilLineNo"_s, ftInteger)
        .field(u"@PFieldCode"_s, u"FieldCode"_s, ftInteger)
        .field(u"@PAmount"_s, u"Amount"_s, ftInteger)
        .field(u"@PWeight"_s, u"Weight"_s, ftFloat)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 50)
        .field(u"@PVornNo"_s, u"VornNo"_s, ftInteger)
        .field(u"@PProduct"_s, u"Product"_s, ftWideString, 50)
        .field(u"@PColor"_s, u"Color"_s, ftWideString, 50)
        .field(u"@PQuality"_s, u"Quality"_s, ftWideString, 50)
        .field(u"@PChecking"_s, u"Checking"_s, ftWideString, 50)
        .field(u"@PFieldNo"_s, u"FieldNo"_s, ftWideString, 10)
        .field(u"@PProductCode"_s, u"ProductCode"_s, ftInteger);
    writer.exec();
}

void TPackHouseEnterFrm::InsertPackHouseEntry()
{
    writeEntry(u"SP58iA_DiaryPick;1"_s);
}

void TPackHouseEnterFrm::UpdatePackHouseEntry()
{
    writeEntry(u"SP58uA_DiaryPick;1"_s);
}

void TPackHouseEnterFrm::DeletePackHouseEntry()
{
    TRowWriter writer(connection(), u"SP58d_DiaryPick;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

// --- the product ------------------------------------------------------------------------

void TPackHouseEnterFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    if (f && f->fieldName() == u"LuProduct"_s && !ReadOnlyUser && Qry1().Active())
        pickProduct();
}

// The products marked for sorting, or with the show-all box every product in use.
void TPackHouseEnterFrm::pickProduct()
{
    TTvADODataSet& products = *m_data.MarketersProductsQry;
    if (!products.Active())
        products.Open();
    // The clone has its own order and position, so sorting it for the picker leaves the shared
    // product list, which also feeds LuProduct, as it was.
    TTvADODataSet copy;
    copy.setObjectName(u"MarketerProducts1Qry"_s);
    copy.Clone(products, ltReadOnly);
    copy.setSort(u"SortOrder,Name"_s);
    TList1Choice choice(connection(), copy, 6458);
    TTvADODataSet& rows = Qry1();
    // On a row of the own holding, Edit throws through Qry1BeforeEdit, so the list does not appear
    // for a row that may not be changed.
    if (!rows.isEditing())
        rows.Edit();
    choice->ShowAllClick();
    choice->ShowAll()->show();
    // Hides the box again on every way out, including an exception from the list. It is declared
    // after choice, so it runs while choice still exists.
    const auto hide = qScopeGuard([&] { choice->ShowAll()->hide(); });
    TField& code = rows.FieldByName(u"ProductCode"_s);
    const int chosen = choice->ShowList2(dbGrid1(), code.value(), u"UserSerial"_s, QString(), false);
    // Leaves the code alone when nothing changed: null with a result of 0 stays null, and 15 with
    // a result of 15 is not written. A result of 20 replaces 15, and LuProduct then shows the new
    // name.
    if (code.isNull() ? chosen != 0 : chosen != code.asInteger())
        code.setValue(chosen);
}

void TPackHouseEnterFrm::PrintBtnClick()
{
    PackHouseEnterExternalRActExecute();
}
