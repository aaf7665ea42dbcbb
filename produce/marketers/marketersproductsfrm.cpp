/*
 * Shows the account's marketer products in an editable grid and writes changed rows back through
 * stored procedures, one row per post. Data comes in two layers: the shared lists in TData are
 * read first, because the lookup columns and the marketer box take their names from them, and the
 * products follow. Typed values, picked codes and products added in bulk from a catalogue all land
 * in the same row set, so they share its defaults for new rows, its key numbering in writeRow and
 * its insert or update procedure. The filter box hides rows locally and does not change what the
 * server returns.
 */
#include "marketersproductsfrm.h"

#include "produce/packing/packtreesfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/utils/commalist.h"
#include "services/transit/transitcalls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TMarketersProductsFrm* MarketersProductsFrm = nullptr;

namespace {
// The Booleans a cell action turns over.
const QStringList kToggled = {u"Export"_s, u"ForSorting"_s, u"CalcWeightType"_s};

// Reads the list from the server again, since Open alone would not refresh a list that is already
// open. A closed list is simply opened.
void reopen(TTvADODataSet& list)
{
    if (list.Active())
        list.Close();
    list.Open();
}
} // namespace

// Builds the whole screen without reading a product. Fields are declared before the columns that
// show them and before the hooks, and the controls are made before their signals are connected, so
// no handler can run on a half-built form.
TMarketersProductsFrm::TMarketersProductsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"MarketersProductsFrm"_s, parent), m_data(data)
{
    MarketersProductsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(language() > 1 ? LangText(121) : u"מוצרים"_s);
    resize(1180, 560);
    setListProcedure(u"SP501s_MarketersProductsB;1"_s);
    setOpenAtCreate(false);   // the refresh reads it, after the lists its lookups show
    TTvADODataSet& rows = Qry1();
    // Under batch optimistic locking a post stays in the local copy until UpdateBatch, which is
    // why the AfterPost and AfterDelete hooks below call it.
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(MessageText(684));
    rows.addField(u"MarketerCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(685));
    // The row stores MarketerCode, and LuMarketer shows the Name of the list row whose Code equals
    // it. Changing the marketer therefore means writing MarketerCode, not this field.
    rows.addLookupField(u"LuMarketer"_s, ftWideString, 100, u"MarketerCode"_s, data.GrowerMarketersQry, u"Code"_s,
                        u"Name"_s)
        .setDisplayLabel(MessageText(685));
    rows.addField(u"MarketerProductCode"_s, ftInteger).setDisplayLabel(MessageText(691));
    rows.addField(u"FamilyCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(687));
    rows.addLookupField(u"LuFamily"_s, ftWideString, 50, u"FamilyCode"_s, data.GrowersFamiliesQry, u"Code"_s,
                        u"Name"_s)
        .setDisplayLabel(MessageText(687));
    rows.addField(u"CalcWeightType"_s, ftBoolean).setDisplayLabel(MessageText(688));
    rows.addField(u"Weight"_s, ftFloat).setDisplayLabel(MessageText(689));
    rows.addField(u"Export"_s, ftBoolean).setDisplayLabel(MessageText(690));
    rows.addField(u"Akivut"_s, ftWideString, 100);
    rows.addField(u"PackTreeCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(2426));
    // Pack trees are matched by UserSerial where the other two lookups match by Code. The pack
    // tree picker in dbGrid1EditButtonClick has to use the same key, or the cell would show
    // another tree than the one picked.
    rows.addLookupField(u"LuPackTree"_s, ftWideString, 100, u"PackTreeCode"_s, data.PackTreesQry, u"UserSerial"_s,
                        u"Name"_s)
        .setDisplayLabel(MessageText(2426));
    rows.addField(u"SortOrder"_s, ftInteger).setDisplayLabel(MessageText(686));
    rows.addField(u"ForSorting"_s, ftBoolean).setDisplayLabel(MessageText(692));
    rows.addField(u"NameToPrint"_s, ftWideString, 100).setDisplayLabel(MessageText(693));
    rows.addField(u"UnitsPerBox"_s, ftInteger).setDisplayLabel(MessageText(694));
    rows.addField(u"Active"_s, ftBoolean).setDisplayLabel(MessageText(2410));
    rows.addField(u"Vat"_s, ftBoolean).setDisplayLabel(MessageText(2411));

    // The numbers are the message numbers already used for the fields' display labels, so a column
    // title and a message about its field agree. The four columns marked as pickers are those for
    // which dbGrid1EditButtonClick opens a list.
    addColumn(u"Name"_s, 684).width(210);
    addColumn(u"LuMarketer"_s, 685).width(110).picker();
    addColumn(u"SortOrder"_s, 686).width(70);
    addColumn(u"LuPackTree"_s, 2426).width(150).picker();
    addColumn(u"LuFamily"_s, 687).width(110).picker();
    addColumn(u"CalcWeightType"_s, 688).width(90);
    addColumn(u"Weight"_s, 689).width(80);
    addColumn(u"Export"_s, 690).width(55);
    addColumn(u"MarketerProductCode"_s, 691).width(100).picker();
    addColumn(u"ForSorting"_s, 692).width(90);
    addColumn(u"NameToPrint"_s, 693).width(170);
    addColumn(u"UnitsPerBox"_s, 694).width(75);
    addColumn(u"Active"_s, 2410).width(65);
    addColumn(u"Vat"_s, 2411).width(50);

    // Runs for a row typed in the grid and equally for the Append in addSynchronised, so the
    // defaults set there apply to both.
    rows.OnNewRecord = [this](TDataSet& d) { Qry1NewRecord(d); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    m_cmbFilter = new QComboBox(this);
    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    // The order matters: index 0 shows every product and index 1 those in use. cmbFilterChange,
    // FormCreate and ShowProduct all rely on these positions.
    m_cmbFilter->addItems({MessageText(668), MessageText(669)});
    m_cmbFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_btnPackTrees = new QPushButton(language() > 1 ? LangText(2424) : u"עצי מוצר"_s, this);
    m_btnPackTrees->setObjectName(u"btnPackTrees"_s);
    m_btnPackTrees->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    if (language() > 1)
        m_btnPackTrees->setToolTip(LangText(2425));
    m_bitBtn1 = new QPushButton(language() > 1 ? LangText(698) : u"סנכרון"_s, this);
    m_bitBtn1->setObjectName(u"BitBtn1"_s);
    m_bitBtn1->setIcon(vornIcon(VornIcon::Refresh));
    m_bitBtn1->setMinimumWidth(105);
    m_bitBtn1->setEnabled(!ReadOnlyUser);   // it adds products
    m_cmbMarketers = new TLookupCombo(this);
    m_cmbMarketers->setObjectName(u"cmbMarketers"_s);
    // The box draws on the same list as the LuMarketer column. Its entries are loaded by fill() in
    // btnRetryClick, after that list has been read.
    m_cmbMarketers->setListSource(data.GrowerMarketersQry, u"Code"_s, u"Name"_s);
    m_cmbMarketers->setPlaceholderText(LangText(2002));
    // Never narrower than its prompt, however little room the bar leaves.
    m_cmbMarketers->setMinimumWidth(std::max(150, m_cmbMarketers->minimumSizeHint().width()));
    // The positions count from the state after the previous insertion: spacings go in at 2, 4, 6
    // and 8, and the widgets at 3, 5, 7 and 9. Another control placed among them shifts all the
    // later numbers.
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        // By the navigator, at the reading start of the bar.
        top->insertSpacing(2, 16);
        top->insertWidget(3, m_cmbFilter);
        top->insertSpacing(4, 16);
        top->insertWidget(5, m_btnPackTrees);
        top->insertSpacing(6, 16);
        top->insertWidget(7, m_bitBtn1);
        top->insertSpacing(8, 7);
        top->insertWidget(9, m_cmbMarketers);
    }
    // The handlers can throw, for example BitBtn1Click when no marketer is chosen, and Qt does not
    // support exceptions that leave a slot. Each connection therefore goes through runGuarded. The
    // returned function takes no arguments, so it also fits currentIndexChanged, whose index is
    // dropped.
    const auto guarded = [this](void (TMarketersProductsFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, guarded(&TMarketersProductsFrm::cmbFilterChange));
    connect(m_btnPackTrees, &QPushButton::clicked, this, guarded(&TMarketersProductsFrm::btnPackTreesClick));
    connect(m_bitBtn1, &QPushButton::clicked, this, guarded(&TMarketersProductsFrm::BitBtn1Click));
}

TMarketersProductsFrm::~TMarketersProductsFrm()
{
    // The global pointer is cleared only while it still names this form, so destroying an old
    // instance does not hide a newer one.
    if (MarketersProductsFrm == this)
        MarketersProductsFrm = nullptr;
}

// --- creation, refresh and closing -----------------------------------------------------------

void TMarketersProductsFrm::FormCreate()
{
    // The base class prepares the form but leaves the products unread, because opening at creation
    // was switched off. The refresh that follows reads the lookup lists and then the products.
    TTvBasicGridFrm::FormCreate();
    btnRetryClick();
    // The pack trees' items, for the pack-trees screen this one opens.
    reopen(*m_data.ProductsByDepartmentPacksQry);
    reopen(*m_data.ItemTypesQry);
    {
        // Moving the box from index 0 to 1 would fire its handler. With the signal blocked the
        // filter is applied once, by the direct call below.
        const QSignalBlocker block(m_cmbFilter);
        m_cmbFilter->setCurrentIndex(1);
    }
    cmbFilterChange();
}

void TMarketersProductsFrm::btnRetryClick()
{
    // Families and marketers are read anew at each refresh, ahead of the products whose lookup
    // columns show them. The pack trees are opened if closed but not read again.
    for (TTvADODataSet* list : {m_data.GrowersFamiliesQry, m_data.GrowerMarketersQry})
        reopen(*list);
    if (!m_data.PackTreesQry->Active())
        m_data.PackTreesQry->Open();
    // Has to follow the reading of GrowerMarketersQry, or the box would offer the marketers of the
    // previous read.
    m_cmbMarketers->fill();
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::btnRetryClick();   // posts a pending edit and reads the products again
    // Applies the current choice of the filter box to the rows just read.
    cmbFilterChange();
}

void TMarketersProductsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // The notes, labels and invoices name products from the shared copy: it reads the changes.
    if (m_data.MarketersProductsQry->Active())
        reopen(*m_data.MarketersProductsQry);
    action = caFree;
}

void TMarketersProductsFrm::cmbFilterChange()
{
    TTvADODataSet& rows = Qry1();
    // The filter is switched off before it is switched on, so it is evaluated afresh even when it
    // was already on, as after a refresh. Any index other than 1, including -1 for no choice,
    // shows all rows.
    if (m_cmbFilter->currentIndex() == 1) {
        rows.setFilter(u"Active = 1"_s);
        rows.setFiltered(false);
        rows.setFiltered(true);
    } else {
        rows.setFiltered(false);
    }
}

bool TMarketersProductsFrm::ShowProduct(int userSerial, const QString& fieldName)
{
    // The products are read during creation, so a form that has not been created yet must be
    // brought to that point before a row can be located.
    ensureCreated();
    TTvADODataSet& rows = Qry1();
    // The first search runs under the present filter. If it fails, showing all products is tried
    // before the method gives up, and the filter box then stays at index 0 even when the result is
    // false.
    if (!rows.Locate(u"UserSerial"_s, userSerial)) {
        // A product out of use is hidden by the filter.
        m_cmbFilter->setCurrentIndex(0);
        if (!rows.Locate(u"UserSerial"_s, userSerial))
            return false;
    }
    const int column = gridModel()->columnOf(fieldName);
    // A field without a column gives -1, and the first column is used instead, so the product is
    // still selected.
    dbGrid1()->setCurrentIndex(gridModel()->index(rows.currentIndex(), column < 0 ? 0 : column));
    dbGrid1()->setFocus();
    return true;
}

// --- new rows and writes ----------------------------------------------------------------------

void TMarketersProductsFrm::Qry1NewRecord(TDataSet& rows)
{
    // Sets the values a new product starts with. Name, marketer and family are required but get no
    // default, so the user or addSynchronised must supply them. UserSerial is left out as well,
    // because writeRow draws it when the row is written.
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"Weight"_s).setValue(0.0);
    rows.FieldByName(u"CalcWeightType"_s).setValue(false);
    rows.FieldByName(u"ForSorting"_s).setValue(false);
    rows.FieldByName(u"UnitsPerBox"_s).setValue(0);
    rows.FieldByName(u"Active"_s).setValue(true);
    // PackTreeCode is a required field. Starting it at 0 means that products added in bulk, which
    // set no pack tree, still carry a value.
    rows.FieldByName(u"PackTreeCode"_s).setValue(0);
}

void TMarketersProductsFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    // An existing product already has its key, so it goes straight to the update procedure.
    if (!inserting) {
        UpdateMarketerProduct();
        return;
    }
    // A refused insert leaves the row as the user had it: the key comes with the post.
    TField& serial = rows.FieldByName(u"UserSerial"_s);
    // Suppose the serial is null and the row draws 58. If the insert then throws, null is put back
    // and the exception goes on to the caller, so the row does not look as if it had been stored
    // under 58. The next attempt draws a number again.
    const QVariant before = serial.value();
    try {
        // The number must be in the row before the insert, because writeProduct sends UserSerial
        // from the row as @PSerial.
        m_data.GetNextUserSerial(rows, u"MarketersProducts"_s, u"UserSerial"_s);
        InsertMarketerProduct();
    } catch (...) {
        serial.setValue(before);
        throw;
    }
}

void TMarketersProductsFrm::removeRow(TTvADODataSet&)
{
    DeleteMarketerProduct();
}

void TMarketersProductsFrm::writeProduct(const QString& procedure)
{
    // Insert and update take the same parameters, so one list serves both procedures. The user
    // code comes from the session and everything else from the current row. The lookup names are
    // not sent, just the codes behind them. A new stored column needs an entry here as well as a
    // field in the constructor.
    TRowWriter writer(connection(), procedure, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PMarketerCode"_s, u"MarketerCode"_s, ftInteger)
        .field(u"@PMarketerProductCode"_s, u"MarketerProductCode"_s, ftInteger)
        .field(u"@PFamilyCode"_s, u"FamilyCode"_s, ftInteger)
        .field(u"@PCalcWeightType"_s, u"CalcWeightType"_s, ftBoolean)
        .field(u"@PWeight"_s, u"Weight"_s, ftFloat)
        .field(u"@PExport"_s, u"Export"_s, ftBoolean)
        .field(u"@PAkivut"_s, u"Akivut"_s, ftString, 100)
        .field(u"@PPackTreeCode"_s, u"PackTreeCode"_s, ftInteger)
        .field(u"@PSortOrder"_s, u"SortOrder"_s, ftInteger)
        .field(u"@PForSorting"_s, u"ForSorting"_s, ftBoolean)
        .field(u"@PNameToPrint"_s, u"NameToPrint"_s, ftString, 100)
        .field(u"@PUnitsPerBox"_s, u"UnitsPerBox"_s, ftInteger)
        .field(u"@PActive"_s, u"Active"_s, ftBoolean)
        .field(u"@PVat"_s, u"Vat"_s, ftBoolean);
    writer.exec();
}

void TMarketersProductsFrm::InsertMarketerProduct()
{
    Qry1().CheckRequired();
    writeProduct(u"SP501i_MarketersProducts;1"_s);
}

void TMarketersProductsFrm::UpdateMarketerProduct()
{
    writeProduct(u"SP501u_MarketersProducts;1"_s);
}

void TMarketersProductsFrm::DeleteMarketerProduct()
{
    // The user code and the serial together name the product, so the deletion needs no other field
    // of the row.
    TRowWriter writer(connection(), u"SP501d_MarketersProductsA;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger).refusal();
    writer.exec();
}

// --- cell actions -----------------------------------------------------------------------------

void TMarketersProductsFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    // The column decides the action, and there may be no field under the current index. Nothing is
    // changed for a read-only user or while the products are closed.
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    if (!f || !rows.Active() || ReadOnlyUser)
        return;
    const QString name = f->fieldName();
    // For the three lookup columns the list is picked by name but the code field beside it is
    // written. Pack trees pass UserSerial as the key, as their lookup does. The product code has
    // its own picker because its list depends on the row's marketer, and the Booleans are turned
    // over without a list.
    if (name == u"LuFamily"_s)
        PickCode(connection(), dbGrid1(), *m_data.GrowersFamiliesQry, 850, rows, u"FamilyCode"_s);
    else if (name == u"LuMarketer"_s)
        PickCode(connection(), dbGrid1(), *m_data.GrowerMarketersQry, 851, rows, u"MarketerCode"_s);
    else if (name == u"LuPackTree"_s)
        PickCode(connection(), dbGrid1(), *m_data.PackTreesQry, 2427, rows, u"PackTreeCode"_s, u"UserSerial"_s);
    else if (name == u"MarketerProductCode"_s)
        pickMarketerProduct(rows);
    else if (kToggled.contains(name))
        toggle(rows, name);
}

void TMarketersProductsFrm::toggle(TTvADODataSet& rows, const QString& fieldName)
{
    // A row in browse state must enter editing before a field can be set. A row already being
    // edited or inserted stays as it is, and the change is left for the user to post with the rest
    // of the row.
    if (rows.State() == dsBrowse)
        rows.Edit();
    TField& flag = rows.FieldByName(fieldName);
    flag.setValue(!flag.asBoolean());
}

void TMarketersProductsFrm::pickMarketerProduct(TTvADODataSet& rows)
{
    // The marketer of the row chooses the catalogue, so it has to be set before the product code
    // is picked.
    const int marketer = rows.FieldByName(u"MarketerCode"_s).asInteger();
    TField& code = rows.FieldByName(u"MarketerProductCode"_s);
    if (marketer == kKestrum) {
        TDataSet& products = *m_data.KestrumProductsQry;
        // The catalogue is loaded before the row enters editing, so a failed load leaves a browsed
        // row untouched.
        LoadMarketerCatalogue(kKestrum, products);
        TList1Choice choice(connection(), products, 853);
        if (rows.State() == dsBrowse)
            rows.Edit();
        const int chosen = choice->ShowList(dbGrid1(), code.value(), QString(), true);
        // Writes the code only when it really changes. With a null code a result of 0 leaves it
        // null. With code 12 a result of 12 writes nothing, while 30 or 0 replaces it.
        if (code.isNull() ? chosen != 0 : chosen != code.asInteger())
            code.setValue(chosen);
        return;
    }
    TTvADODataSet& catalogue = *m_data.ExtMarketerProductsQry;
    LoadMarketerCatalogue(marketer, catalogue);
    TList1Choice choice(connection(), catalogue, 853);
    if (rows.State() == dsBrowse)
        rows.Edit();
    const int chosen = choice->ShowList2WithCode(dbGrid1(), code.value(), u"Serial"_s);
    code.setValue(chosen);
    // With 0 there is no catalogue product to copy from, so name, weight and the two flags keep
    // their values.
    if (chosen == 0)
        return;
    // The catalogue's name and weight fill only what the user left empty; a catalogue product
    // is exported and weighed by its amount.
    if (rows.FieldByName(u"Name"_s).asString().isEmpty())
        rows.FieldByName(u"Name"_s).setValue(catalogue.FieldByName(u"Name"_s).value());
    // A weight of 0 counts as not filled in, since that is what Qry1NewRecord sets. A weight of
    // 2.5 typed earlier is kept.
    if (rows.FieldByName(u"Weight"_s).asFloat() == 0)
        rows.FieldByName(u"Weight"_s).setValue(catalogue.FieldByName(u"FullWeight"_s).value());
    rows.FieldByName(u"Export"_s).setValue(true);
    rows.FieldByName(u"CalcWeightType"_s).setValue(true);
}

// --- catalogues and synchronisation -----------------------------------------------------------

void TMarketersProductsFrm::LoadMarketerCatalogue(int marketerCode, TDataSet& dataSet)
{
    // The transit service can fill a plain TDataSet, while the database catalogue is opened by a
    // query and needs a TTvADODataSet. A caller that passes another kind for any other marketer
    // gets an exception.
    if (marketerCode == kKestrum) {
        LoadTransitProducts(connection(), userCode(), dataSet);
        return;
    }
    auto* catalogue = qobject_cast<TTvADODataSet*>(&dataSet);
    if (!catalogue)
        throw TDbError(MessageText(9104));
    OpenForMarketer(*catalogue, marketerCode);
}

void TMarketersProductsFrm::ListMarketerProductCodes(int marketerCode, QString& codes)
{
    // Walks a clone, so the filter and the moving cursor do not disturb the grid's current row or
    // the user's own filter. For two rows with codes 12 and 40 the result is "12,40", and with no
    // rows it is empty.
    TDataSet copy;
    copy.Clone(Qry1());
    copy.setFilter(u"MarketerCode = "_s + QString::number(marketerCode));
    copy.setFiltered(true);
    QStringList list;
    for (copy.First(); !copy.Eof(); copy.Next())
        list << copy.FieldByName(u"MarketerProductCode"_s).asString();
    codes = list.join(u',');
}

void TMarketersProductsFrm::addSynchronised(int marketer, const QVariant& code, const QVariant& name,
                                            const QVariant& weight)
{
    TTvADODataSet& rows = Qry1();
    // Marketer and code together identify a catalogue product. If code 12 of this marketer is
    // already in the list it is skipped, so choosing it again adds no second row and leaves the
    // existing one unchanged.
    if (rows.Locate(u"Marketercode;MarketerProductCode"_s, QVariantList{marketer, code}))
        return;
    // Append runs Qry1NewRecord first, and the values below then override it where they differ:
    // CalcWeightType goes from false to true. User code, pack tree, units per box and the active
    // flag keep their defaults.
    rows.Append();
    rows.FieldByName(u"MarketerCode"_s).setValue(marketer);
    rows.FieldByName(u"Name"_s).setValue(name);
    rows.FieldByName(u"Export"_s).setValue(true);
    rows.FieldByName(u"SortOrder"_s).setValue(0);
    rows.FieldByName(u"MarketerProductCode"_s).setValue(code);
    // The catalogue gives no family, and the field is required, so 0 stands in until the user
    // picks one.
    rows.FieldByName(u"FamilyCode"_s).setValue(0);
    rows.FieldByName(u"CalcWeightType"_s).setValue(true);
    rows.FieldByName(u"Weight"_s).setValue(weight);
    rows.FieldByName(u"ForSorting"_s).setValue(false);
    // Each product is written to the server by its own post. If one is refused, the exception ends
    // the run and the products posted before it remain.
    rows.Post();
}

void TMarketersProductsFrm::BitBtn1Click()
{
    const QVariant chosenMarketer = m_cmbMarketers->keyValue();
    // An empty box and a key of 0 both count as no marketer, and nothing is read or changed in
    // that case.
    if (chosenMarketer.isNull() || chosenMarketer.toInt() == 0)
        throw TDbError(LangText(2002));
    const int marketer = chosenMarketer.toInt();
    // Settles a row still being edited before the existing codes are collected, so that its code
    // is counted too and the later Append starts from browse state.
    Qry1().CheckBrowseMode();
    QString existing;
    ListMarketerProductCodes(marketer, existing);
    TList1Frm& picker = TList1Frm::instance(connection());
    picker.setWindowTitle(LangText(854));
    QString selected;
    if (marketer == kKestrum) {
        // This marketer's products sit in a shared data set, so the loop below walks a clone and
        // leaves the shared cursor where it is. The name comes from NameOnly and the weight is set
        // to 0.0.
        TDataSet& products = *m_data.KestrumProductsQry;
        LoadMarketerCatalogue(kKestrum, products);
        if (picker.SelectCodes(products, u"Code"_s, u"NameOnly"_s, existing, selected) == mrOk) {
            TDataSet chosen;
            chosen.Clone(products);
            for (chosen.First(); !chosen.Eof(); chosen.Next()) {
                const TField& code = chosen.FieldByName(u"Code"_s);
                if (IsInCommaList(code.asString(), selected))
                    addSynchronised(kKestrum, code.asInteger(), chosen.FieldByName(u"NameOnly"_s).value(), 0.0);
            }
        }
    } else {
        // The catalogue for other marketers is read into a local data set that lives for this
        // click only, so no clone is needed and the shared catalogue used by the cell picker is
        // not replaced.
        TTvADODataSet catalogue;
        catalogue.CommandText = u"SP83s_ExtMarketerProducts;1"_s;
        catalogue.addParam(u"@PMarketer"_s, ftInteger, pdInput, marketer);
        catalogue.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
        catalogue.addParam(u"@PQryType"_s, ftInteger, pdInput, 1);
        catalogue.setConnection(&connection());
        catalogue.Open();
        // Detached once it is open: the rows stay in memory for the picker and the loop, while
        // addSynchronised uses the connection for its own writes.
        catalogue.setConnection(nullptr);
        if (picker.SelectCodes(catalogue, u"Serial"_s, u"Name"_s, existing, selected) == mrOk) {
            for (catalogue.First(); !catalogue.Eof(); catalogue.Next()) {
                const TField& code = catalogue.FieldByName(u"Serial"_s);
                if (IsInCommaList(code.asString(), selected))
                    addSynchronised(marketer, code.value(), catalogue.FieldByName(u"Name"_s).value(),
                                    catalogue.FieldByName(u"FullWeight"_s).value());
            }
        }
    }
    TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbOK, LangText(699));
}

void TMarketersProductsFrm::btnPackTreesClick()
{
    TTvADODataSet& rows = Qry1();
    // A new product still being entered is posted and the click ends there. The row is then no
    // longer in insert state, so another click goes on to the pack trees.
    if (rows.Active() && rows.State() == dsInsert) {
        rows.Post();
        return;
    }
    TPackTreesFrm* trees = PackTreesFrm ? PackTreesFrm : new TPackTreesFrm(m_data);
    trees->ShowModal();
}
