/*
 * Divides one expense, such as a supplier invoice or a maintenance action, into rows that each
 * carry a part of it to a plot, or to a family and variety. Change rules keep a row's quantity,
 * price, sum and share in step while it is edited, and stored procedures then write, correct or
 * delete the row one at a time. Choosing a plot fills in the row's season, family and variety;
 * with no plot, family and variety are picked by hand. The rows are read before the lookup lists,
 * because the season of those lists comes from the rows. ExpenseSerial can change when rows are
 * added, so reloads and new rows take it from the member.
 */
#include "invoicedividefrm.h"

#include "staff_finance/purchases/productsinvoicefrm.h"

#include "crop_records/maintenance/diarymaintfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/linklabel.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"
#include "framework/utils/datasetutils.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// The constructor points this at the newest screen, and the destructor clears it only if it still
// points at the screen being destroyed. An older screen that closes late therefore does not wipe
// out the pointer to a newer one.
TInvoiceDivideFrm* InvoiceDivideFrm = nullptr;

namespace {
// The FieldCode of a row that belongs to no plot. New rows start with it, FieldBound is false
// while it stands, and beforePost then insists on a season.
constexpr int kNoPlot = -1;
// Used twice in Label2Click, as the declared size of the parameter and as the length check before
// the call. The two must stay equal, or a long list of plots could pass the check and not fit the
// parameter.
constexpr int kMaxFieldsCodes = 4000;   // @FieldsCodes

// Amounts the division derives are kept to two decimals the way the system rounds them: the
// value formatted with "%10.2f" and read back.
double twoDecimals(double value)
{
    // The format pads to ten characters, so the blanks are trimmed before the text is read back:
    // 33.33333 becomes "     33.33" and then 33.33. The result is still a double, rounded to the
    // nearest value of two decimals.
    return QString::asprintf("%10.2f", value).trimmed().toDouble();
}

} // namespace

// Returns a screen that the caller shows but does not delete: the constructor sets DestroyOnClose
// and FormClose answers caFree, so the pointer must not be used once the screen has closed.
TInvoiceDivideFrm* TInvoiceDivideFrm::CreateForExpense(QWidget* owner, int expenseType, int expenseSerial,
                                                       double amount, const QDate& aDate, int expenseSource,
                                                       bool fromExpensesList, int expensesSeason)
{
    return new TInvoiceDivideFrm(owner, expenseType, expenseSerial, amount, aDate, expenseSource, fromExpensesList,
                                 expensesSeason);
}

// The order of the steps matters. The lists are declared first because the lookup fields of the
// rows point at them, and the arithmetic comes after the rows because it hangs its handlers on
// their fields. An expensesSeason of 0 means none was given: the main screen's year is taken, or 0
// when there is no main screen.
TInvoiceDivideFrm::TInvoiceDivideFrm(QWidget* owner, int expenseType, int expenseSerial, double amount,
                                     const QDate& aDate, int expenseSource, bool fromExpensesList,
                                     int expensesSeason)
    : TTvBasicGridFrm(*Data->Conn1, u"InvoiceDivideFrm"_s, owner, QSize(1240, 520)),
      ExpenseType(expenseType), ExpenseSerial(expenseSerial), Amount(amount), ADate(aDate),
      ExpenseSource(expenseSource), FromExpensesList(fromExpensesList),
      ExpensesSeason(expensesSeason != 0 ? expensesSeason : (MainFrm ? MainFrm->AYear : 0)),
      m_fieldsQry(std::make_unique<TTvADODataSet>()), m_fieldsSelectQry(std::make_unique<TTvADODataSet>()),
      m_growerTypesQry(std::make_unique<TTvADODataSet>()), m_growerTypesSelectQry(std::make_unique<TTvADODataSet>()),
      m_growersFamiliesQry(std::make_unique<TTvADODataSet>()),
      m_growersFamiliesSelectQry(std::make_unique<TTvADODataSet>())
{
    InvoiceDivideFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(FromExpensesList ? 2270 : 7410));
    declareLists();
    declareRows();
    declareArithmetic();
    // The clauses list is shared through Data, so it is opened only when closed. Its current row
    // is the clause shown in DBEdit1 and used for added plots.
    if (!Data->BudgetClausesQry->Active())
        Data->BudgetClausesQry->Open();
    buildPanels();
    // Rows are saved as they are posted, so there is nothing left for a commit button to do.
    btnCommit()->hide();
}

TInvoiceDivideFrm::~TInvoiceDivideFrm()
{
    if (InvoiceDivideFrm == this)
        InvoiceDivideFrm = nullptr;
    // The rows outlive this part of the screen: nothing they do may reach it.
    TTvADODataSet& rows = Qry1();
    rows.OnNewRecord = rows.AfterOpen = rows.AfterScroll = rows.AfterPost = rows.AfterDelete = nullptr;
    // These are exactly the fields that declareArithmetic gives handlers to, and those handlers
    // capture this screen. A rule added there for another field needs its name here too.
    for (const char16_t* rule : {u"Amount", u"Price", u"Sum", u"APercent", u"FieldCode", u"FamilyTypeCode"}) {
        TField& field = rows.FieldByName(QString::fromUtf16(rule));
        field.OnChange = nullptr;
        field.OnValidate = nullptr;
    }
}

// --- making the window -----------------------------------------------------------------

void TInvoiceDivideFrm::declareLists()
{
    // Each list is kept twice. The plain copy feeds the lookup columns of the grid and keeps the
    // season it was opened with; the Select copy feeds the pickers and is reopened for the season
    // of the row being edited. With a single copy, opening a picker for another season would blank
    // the names shown in the other rows.
    for (TTvADODataSet* plots : {m_fieldsQry.get(), m_fieldsSelectQry.get()}) {
        SetUpReadOnlyList(*plots, plots == m_fieldsQry.get() ? u"FieldsQry"_s : u"FieldsSelectQry"_s,
                          u"SP31sA_AllFields_lang;1"_s, connection());
        plots->CommandTimeout = 60;
        plots->addParam(u"@PLang"_s, ftInteger, pdInput);
        plots->addParam(u"@PUser"_s, ftInteger, pdInput);
        plots->addParam(u"@PAYear"_s, ftInteger, pdInput);
        AddFields(*plots, "UserCode:I AYear:I Code:I FieldNo:S20 TypeCode:I LuType:S50 FieldDesc:S100 FamilyCode:I "
                          "Active:B");
        // What the picker shows of a plot: its number, description and variety.
        plots->addCalculatedField(u"Name"_s, ftWideString, 180);
        // A blank description or variety is left out, so no empty part stays between dashes:
        // number 12 with description "North" and no variety reads "12 - North".
        plots->OnCalcFields = [](TDataSet& d) {
            QStringList parts{d.FieldByName(u"FieldNo"_s).asString()};
            for (const char16_t* more : {u"FieldDesc", u"LuType"})
                if (const QString text = d.FieldByName(QString::fromUtf16(more)).asString().trimmed(); !text.isEmpty())
                    parts << text;
            d.FieldByName(u"Name"_s).setValue(parts.join(u" - "_s));
        };
        plots->setFilter(u"Active = 1"_s);
        plots->setFiltered(true);
    }
    for (TTvADODataSet* types : {m_growerTypesQry.get(), m_growerTypesSelectQry.get()}) {
        SetUpReadOnlyList(*types, types == m_growerTypesQry.get() ? u"GrowerTypesQry"_s : u"GrowerTypesSelectQry"_s,
                          u"SP103s_TypesFromFields;1"_s, connection());
        types->addParam(u"@PUser"_s, ftInteger, pdInput);
        types->addParam(u"@PYear"_s, ftInteger, pdInput);
        types->addParam(u"@PLang"_s, ftInteger, pdInput);
        // Zero stands for no particular family. The lookup copy is opened with it, and the picker
        // copy too while the row has no family.
        types->addParam(u"@FamilyCode"_s, ftInteger, pdInput, 0);
        AddFields(*types, "TypeCode:I LuType:S50 LuTypeEng:S50 FamilyCode:I Name:S50");
    }
    for (TTvADODataSet* families : {m_growersFamiliesQry.get(), m_growersFamiliesSelectQry.get()}) {
        SetUpReadOnlyList(*families,
                          families == m_growersFamiliesQry.get() ? u"GrowersFamiliesQry"_s
                                                                 : u"GrowersFamiliesSelectQry"_s,
                          u"SPLsl_GrowersFamilies;1"_s, connection());
        families->addParam(u"@PUser"_s, ftInteger, pdInput);
        families->addParam(u"@PAYear"_s, ftInteger, pdInput);
        families->addParam(u"@PLang"_s, ftInteger, pdInput);
        AddFields(*families, "Code:I Name:S50");
    }
}

void TInvoiceDivideFrm::declareRows()
{
    setListProcedure(u"SP64s_InvoiceDivide;1"_s);
    setOpenAtCreate(false);   // read by the refresh of the creation, before the lookup lists
    TTvADODataSet& rows = Qry1();
    // A post changes the local copy only, until UpdateBatch runs. That is why both AfterPost and
    // AfterDelete below call it.
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUserCode"_s, ftInteger, pdInput);
    rows.addParam(u"@PInvoiceSerial"_s, ftInteger, pdInput);
    rows.addParam(u"@PExpenseType"_s, ftInteger, pdInput);
    rows.addParam(u"@PSeasonCode"_s, ftInteger, pdInput);
    AddFields(rows, "UserCode:I UserSerial:I SeasonCode:I FamilyTypeCode:I TypeCode:I GroupField:I FieldCode:I "
                    "Date:D ExpenseType:I Item:I ExpenseSource:I ExpenseSerial:I Amount:F UnitCode:I Price:F Sum:F "
                    "FK:I BudgetClauseCode:I Select:B APercent:F Description:S100 DataSource:I UpdatedDate:D "
                    "ExpensSourceName:S50 ExpensSourceDetails:S103 ItemName:S50");
    rows.FieldByName(u"UserCode"_s).setRequired();
    // Making the fields read-only also settles their columns: the loop below asks each field and
    // gives it a read-only column instead of an editable one.
    for (const char16_t* shown : {u"ExpensSourceName", u"ExpensSourceDetails", u"ItemName"})
        rows.FieldByName(QString::fromUtf16(shown)).setReadOnly();
    rows.addLookupField(u"LuSeason"_s, ftWideString, 50, u"SeasonCode"_s, Data->SeasonsQry, u"Code"_s, u"Name"_s)
        .setReadOnly();
    rows.addLookupField(u"LuFamilyType"_s, ftWideString, 50, u"FamilyTypeCode"_s, m_growersFamiliesQry.get(),
                        u"Code"_s, u"Name"_s);
    // The variety's name in the user's language.
    rows.addLookupField(u"LuType"_s, ftWideString, 50, u"TypeCode"_s, m_growerTypesQry.get(), u"TypeCode"_s,
                        u"Name"_s);
    rows.addLookupField(u"LuField"_s, ftWideString, 20, u"FieldCode"_s, m_fieldsQry.get(), u"Code"_s, u"FieldNo"_s);
    rows.addLookupField(u"LuBudget"_s, ftWideString, 50, u"BudgetClauseCode"_s, Data->BudgetClausesQry,
                        u"UserSerial"_s, u"Name"_s);

    const struct {
        const char16_t* field;
        int title;
        int width;
    } columns[] = {
        {u"Date", 1001, 85},          {u"Description", 7420, 150},         {u"LuSeason", 537, 70},
        {u"LuFamilyType", 7421, 80},  {u"LuType", 1613, 90},               {u"LuField", 7422, 70},
        {u"ExpensSourceName", 7423, 95}, {u"ExpensSourceDetails", 7424, 130}, {u"ItemName", 7425, 95},
        {u"APercent", 7426, 60},      {u"Amount", 7427, 60},               {u"Price", 7428, 75},
        {u"Sum", 7429, 85},           {u"LuBudget", 696, 120},             {u"Select", 1822, 40},
    };
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(name), c.title);
        TGridColumn& column = addColumn(name, c.title).width(c.width);
        // The order of the tests matters. LuSeason also begins with "Lu", so it has to be caught
        // before the picker case; otherwise it would get a picker button for which
        // dbGrid1EditButtonClick has no branch. The remaining "Lu" columns are read-only as text
        // and change only through their pickers.
        if (name == u"Date"_s)
            column.editMask(kDateEditMask);
        else if (name == u"LuSeason"_s || rows.FieldByName(name).readOnly())
            column.readOnly();
        else if (name.startsWith(u"Lu"_s))
            column.picker().readOnly();
        else if (name == u"APercent"_s || name == u"Price"_s || name == u"Sum"_s)
            column.displayMask(u"#,##0.00"_s);
    }
    // A document's rows hold a share of its total; the expenses list's a quantity and a price.
    column(FromExpensesList ? u"APercent"_s : u"Amount"_s)->hidden();
    if (!FromExpensesList)
        column(u"Price"_s)->hidden();

    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
    // Recomputed on every open and every move between rows, because the family and variety pickers
    // consult FieldBound for the current row. A row with a plot takes both from the plot, so they
    // cannot be picked separately.
    rows.AfterOpen = rows.AfterScroll = [this](TDataSet& d) {
        FieldBound = d.Active() && !d.IsEmpty() && d.FieldByName(u"FieldCode"_s).asInteger() != kNoPlot;
    };
    // Every row is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

void TInvoiceDivideFrm::declareArithmetic()
{
    TTvADODataSet& rows = Qry1();
    // Each rule runs only when no other is at work, so the fields it sets do not run theirs.
    const auto guarded = [this](void (*rule)(TInvoiceDivideFrm&)) {
        // The counter is shared by the four amount rules, so the first rule to start shuts out the
        // others until it ends.
        return [this, rule](TField&) {
            if (CalcCount != 0)
                return;
            ++CalcCount;
            // The counter goes down even when a rule throws. If it stayed up, all four amount
            // rules would be silent for the rest of the screen's life.
            const auto done = qScopeGuard([this] { --CalcCount; });
            rule(*this);
        };
    };
    // A quantity of 4 at a price of 12.5 gives a sum of 50. APercent is not touched, since the
    // guard keeps the Sum rule from running; in the expenses-list mode, where the price is shown,
    // the share column is hidden.
    const auto quantityOrPrice = [](TInvoiceDivideFrm& frm) {
        TTvADODataSet& r = frm.Qry1();
        r.FieldByName(u"Sum"_s).setValue(r.FieldByName(u"Amount"_s).asFloat() * r.FieldByName(u"Price"_s).asFloat());
    };
    rows.FieldByName(u"Amount"_s).OnChange = guarded(quantityOrPrice);
    rows.FieldByName(u"Price"_s).OnChange = guarded(quantityOrPrice);
    // Two different amounts meet here: frm.Amount is the total of the whole expense, while the
    // field Amount is the quantity of this row. With a total of 1000, a sum of 250 and a quantity
    // of 4, the share becomes 25 and the price 62.5.
    rows.FieldByName(u"Sum"_s).OnChange = guarded([](TInvoiceDivideFrm& frm) {
        TTvADODataSet& r = frm.Qry1();
        const double sum = r.FieldByName(u"Sum"_s).asFloat();
        // An expense with no total has no shares to work out, and dividing by it would give no
        // usable number, so the share is left as it was.
        if (frm.Amount != 0)
            r.FieldByName(u"APercent"_s).setValue(twoDecimals(sum / frm.Amount * 100));
        TField& quantity = r.FieldByName(u"Amount"_s);
        // A quantity of zero becomes one before the division below, so the price then equals the
        // sum.
        if (quantity.asFloat() == 0)
            quantity.setValue(1.0);
        r.FieldByName(u"Price"_s).setValue(sum / quantity.asFloat());
    });
    // Works the other way round, from share to sum: 33.33 percent of 10 is 3.333, kept as 3.33.
    // The guard matters here, because the Sum rule would turn 3.33 back into a share of 33.3 and
    // overwrite what the user typed.
    rows.FieldByName(u"APercent"_s).OnChange = guarded([](TInvoiceDivideFrm& frm) {
        TTvADODataSet& r = frm.Qry1();
        r.FieldByName(u"Sum"_s).setValue(twoDecimals(r.FieldByName(u"APercent"_s).asFloat() * frm.Amount / 100));
    });
    // This handler and the family's stay outside the guard on purpose of their chain: setting a
    // plot changes the family, and the family's own handler must then run to refresh the variety
    // list.
    rows.FieldByName(u"FieldCode"_s).OnChange = [this](TField&) { onFieldCodeChange(); };
    TField& family = rows.FieldByName(u"FamilyTypeCode"_s);
    // Keeps the family the field held at validation, which onFamilyChange compares with the one it
    // holds afterwards, so that setting the same family again does nothing.
    family.OnValidate = [this](TField& f, const QVariant&) { m_familyBefore = f.value(); };
    family.OnChange = [this](TField&) { onFamilyChange(); };
}

void TInvoiceDivideFrm::buildPanels()
{
    // The cast is unchecked: the base form's layout has to be a QVBoxLayout, because both panels
    // are placed with its insertWidget.
    auto* root = static_cast<QVBoxLayout*>(layout());

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel2"_s);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 4, 10, 4);
    m_label1 = LinkLabel(panel, u"Label1"_s, MessageText(7411), MessageText(7412), [this] { Label1Click(); });
    m_label2 = LinkLabel(panel, u"Label2"_s, MessageText(7413), MessageText(7414), [this] { Label2Click(); });
    m_label3 = LinkLabel(panel, u"Label3"_s, MessageText(696), {}, [this] { Label3Click(); });
    m_dbEdit1 = new QLineEdit(panel);
    m_dbEdit1->setObjectName(u"DBEdit1"_s);
    m_dbEdit1->setReadOnly(true);
    m_dbEdit1->setMinimumWidth(200);
    m_dbEdit1->setToolTip(MessageText(7416));
    OpenPickerOnEnter(*m_dbEdit1, [this] { DBEdit1DblClick(); });
    // The edit shows the current row of the shared clauses list and stores nothing itself. Moving
    // that list, as DBEdit1DblClick does, is what changes the text.
    bindField(*m_dbEdit1, *Data->BudgetClausesQry, u"Name"_s);
    row->addWidget(m_label1);
    row->addSpacing(24);
    row->addWidget(m_label2);
    row->addSpacing(24);
    row->addWidget(m_label3);
    row->addWidget(m_dbEdit1);
    row->addStretch();
    root->insertWidget(1, panel);

    auto* selection = new QWidget(this);
    selection->setObjectName(u"Panel3"_s);
    auto* links = new QHBoxLayout(selection);
    links->setContentsMargins(10, 2, 10, 2);
    m_label4 = LinkLabel(selection, u"Label4"_s, MessageText(2323), {}, [this] { Label4Click(); });
    m_label5 = LinkLabel(selection, u"Label5"_s, MessageText(1111), {}, [this] { Label5Click(); });
    m_label6 = LinkLabel(selection, u"Label6"_s, MessageText(1112), {}, [this] { Label6Click(); });
    for (QLabel* label : {m_label4, m_label5, m_label6}) {
        links->addWidget(label);
        links->addSpacing(16);
    }
    links->addStretch();
    // The position is looked up rather than fixed, so the selection links sit directly above
    // bPannel even though the first panel has just shifted everything below it.
    root->insertWidget(root->indexOf(bPannel()), selection);

    // A read-only login changes nothing here.
    for (QLabel* label : {m_label1, m_label2, m_label3, m_label4, m_label5, m_label6})
        label->setEnabled(!ReadOnlyUser);
}

// --- creation and closing ---------------------------------------------------------------

void TInvoiceDivideFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    // Has to come before the season is worked out: lookupSeason reads it from the rows loaded
    // here. Opened the other way round, the three lists would use the fallback season, and rows of
    // another season could show no names.
    btnRetryClick();
    const int season = lookupSeason();
    reopen(*m_growerTypesQry, season);
    reopen(*m_growersFamiliesQry, season);
    reopen(*m_fieldsQry, season);
}

void TInvoiceDivideFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Text still in the grid's editor is handed to the row, and the row's edit is ended, before
    // the screen is let go. Without these steps the last cell typed could be lost.
    commitEditor();
    if (Qry1().Active())
        Qry1().CheckBrowseMode();
    action = caFree;
}

void TInvoiceDivideFrm::btnCommitClick()
{
    // Finishes the row being edited and nothing more, since the rows before it were written when
    // they were posted.
    commitEditor();
    if (Qry1().Active())
        Qry1().CheckBrowseMode();
}

void TInvoiceDivideFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    // Cleared before the reload so that the plot of a row from the former list does not linger;
    // the AfterOpen handler sets it again from the new rows.
    FieldBound = false;
    loadRows();
    if (!Data->SeasonsQry->Active())
        Data->SeasonsQry->Open();
}

// Reads the division afresh from the members, which may have changed since the last read: an
// insert or Label2Click can bring a new ExpenseSerial. The open edit is ended first, since closing
// would drop it. The season is that of the expenses list when opened from there, otherwise the
// main screen's year.
void TInvoiceDivideFrm::loadRows()
{
    TTvADODataSet& rows = Qry1();
    commitEditor();
    if (rows.Active())
        rows.CheckBrowseMode();
    rows.Close();
    rows.ParamByName(u"@PUserCode"_s).setValue(userCode());
    rows.ParamByName(u"@PInvoiceSerial"_s).setValue(ExpenseSerial);
    rows.ParamByName(u"@PExpenseType"_s).setValue(ExpenseType);
    rows.ParamByName(u"@PSeasonCode"_s).setValue(FromExpensesList ? ExpensesSeason : (MainFrm ? MainFrm->AYear : 0));
    rows.Open();
}

// The season for the lookup lists: the current row's if it is above zero, otherwise the season the
// screen was opened for. The const_cast is there because Qry1() is not const; nothing is changed
// through it.
int TInvoiceDivideFrm::lookupSeason() const
{
    const TTvADODataSet& rows = const_cast<TInvoiceDivideFrm*>(this)->Qry1();
    const int own = rows.Active() && !rows.IsEmpty() ? rows.FieldByName(u"SeasonCode"_s).asInteger() : 0;
    if (own > 0)
        return own;
    return FromExpensesList ? ExpensesSeason : (MainFrm ? MainFrm->AYear : 0);
}

// Unlike lookupSeason, this also counts a row still being inserted. The first row of an empty
// division is not yet among the records, so IsEmpty() alone would ignore the season that
// Qry1NewRecord has just put in it. With no season in the row, the main screen's year is used.
int TInvoiceDivideFrm::pickerSeason() const
{
    const TTvADODataSet& rows = const_cast<TInvoiceDivideFrm*>(this)->Qry1();
    const int own = rows.Active() && (!rows.IsEmpty() || rows.State() == dsInsert)
        ? rows.FieldByName(u"SeasonCode"_s).asInteger() : 0;
    return own != 0 ? own : (MainFrm ? MainFrm->AYear : 0);
}

// Serves all three kinds of list. The season goes under @PAYear for plots and families and under
// @PYear for varieties, so each optional name is looked for and skipped when absent; @PUser must
// exist in every list passed here. The family code has an effect on the variety lists alone.
void TInvoiceDivideFrm::reopen(TTvADODataSet& list, int season, int familyCode)
{
    list.Close();
    if (TParameter* lang = list.FindParam(u"@PLang"_s))
        lang->setValue(language());
    list.ParamByName(u"@PUser"_s).setValue(userCode());
    if (TParameter* year = list.FindParam(u"@PAYear"_s))
        year->setValue(season);
    if (TParameter* year = list.FindParam(u"@PYear"_s))
        year->setValue(season);
    if (TParameter* family = list.FindParam(u"@FamilyCode"_s))
        family->setValue(familyCode);
    list.Open();
}

// --- new rows and the arithmetic --------------------------------------------------------

QString TInvoiceDivideFrm::SourceDescription() const
{
    // The text comes from whichever row the source screen stands on, so that screen must still be
    // on the expense being divided. If it is missing, or its query is closed or empty, the
    // description is blank. Other expense types get a blank text as well.
    if (ExpenseType == kMaintenanceAction && DiaryMaintFrm) {
        TTvADODataSet& action = DiaryMaintFrm->DQry();
        if (!action.Active() || action.IsEmpty())
            return {};
        return action.FieldByName(u"LuMaintType"_s).asString() + u" - "_s
            + action.FieldByName(u"Description"_s).asString();
    }
    if (ExpenseType == kSupplierInvoice) {
        if (!ProductsInvoiceFrm)
            return {};
        TTvADODataSet& invoice = ProductsInvoiceFrm->HQry();
        if (!invoice.Active() || invoice.IsEmpty())
            return {};
        QString text = MessageText(7445) + invoice.FieldByName(u"LuSupplier"_s).asString() + MessageText(7446)
            + invoice.FieldByName(u"InvoiceNo"_s).asString();
        if (const QString remarks = invoice.FieldByName(u"Remarks"_s).asString(); !remarks.isEmpty())
            text += MessageText(7447) + remarks;
        return text;
    }
    return {};
}

void TInvoiceDivideFrm::CalcRemainder()
{
    // Starts from the whole expense and takes off what the rows already hold. With a total of 1000
    // and rows of 250 and 300, whose shares are 25 and 30, 450 and 45 percent remain. Rounding at
    // the end clears the tiny remainders that adding doubles leaves. Rows adding up to more than
    // the total give a negative remainder.
    RemainPercent = 100;
    RemainSum = Amount;
    TTvADODataSet& rows = Qry1();
    if (rows.Active()) {
        RemainSum -= SumFloatField(rows, u"Sum"_s);
        RemainPercent -= SumFloatField(rows, u"APercent"_s);
    }
    RemainPercent = twoDecimals(RemainPercent);
    RemainSum = twoDecimals(RemainSum);
}

void TInvoiceDivideFrm::Qry1NewRecord()
{
    TTvADODataSet& rows = Qry1();
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"ExpenseType"_s).setValue(ExpenseType);
    rows.FieldByName(u"ExpenseSource"_s).setValue(ExpenseSource);
    rows.FieldByName(u"ExpenseSerial"_s).setValue(ExpenseSerial);
    rows.FieldByName(u"Date"_s).setValue(ADate.startOfDay());
    // Setting the sum runs the Sum rule, so the new row also starts with a quantity of 1 and a
    // price of 0.
    rows.FieldByName(u"Sum"_s).setValue(0.0);
    rows.FieldByName(u"Select"_s).setValue(true);
    // Cut to 100 characters, the length of both the field and the procedure's parameter.
    rows.FieldByName(u"Description"_s).setValue(SourceDescription().left(100));
    // A document's new row offers what is still undivided: with 600 of 1000 given out as 60
    // percent, it opens with 400 and 40 percent. In the expenses-list mode the sum stays at zero
    // for the user to enter.
    CalcRemainder();
    if (FromExpensesList) {
        rows.FieldByName(u"SeasonCode"_s).setValue(ExpensesSeason);
    } else {
        rows.FieldByName(u"Sum"_s).setValue(RemainSum);
        rows.FieldByName(u"APercent"_s).setValue(RemainPercent);
        rows.FieldByName(u"SeasonCode"_s).setValue(MainFrm ? MainFrm->AYear : 0);
    }
    if (DefaultBudgetClause > 0)
        rows.FieldByName(u"BudgetClauseCode"_s).setValue(DefaultBudgetClause);
    // Runs onFieldCodeChange, which for no plot clears FieldBound and returns at once, so the
    // season set above is kept.
    rows.FieldByName(u"FieldCode"_s).setValue(kNoPlot);
    rows.FieldByName(u"DataSource"_s).setValue(0);
}

void TInvoiceDivideFrm::onFieldCodeChange()
{
    TTvADODataSet& rows = Qry1();
    const int plot = rows.FieldByName(u"FieldCode"_s).asInteger();
    FieldBound = plot != kNoPlot;
    if (!FieldBound)
        return;
    // The plot just chosen is in the picker's list; one read by another way in the lookup's.
    for (TTvADODataSet* plots : {m_fieldsSelectQry.get(), m_fieldsQry.get()}) {
        if (!plots->Active())
            continue;
        // Asking for three fields gives a list of three values when the plot is found. Any other
        // size counts as not found and the next list is tried; if neither has the plot, season,
        // family and variety stay as they were.
        const QVariant found = plots->Lookup(u"Code"_s, plot, u"AYear;FamilyCode;TypeCode"_s);
        const QVariantList values = found.toList();
        if (values.size() != 3)
            continue;
        // The order of the three is needed. The family's change reopens the variety list for the
        // row's season, so the season must already be right, and it can reset the variety to 0, so
        // the variety is set last.
        rows.FieldByName(u"SeasonCode"_s).setValue(values[0]);
        rows.FieldByName(u"FamilyTypeCode"_s).setValue(values[1].isNull() ? QVariant(0) : values[1]);
        rows.FieldByName(u"TypeCode"_s).setValue(values[2].isNull() ? QVariant(0) : values[2]);
        return;
    }
}

void TInvoiceDivideFrm::onFamilyChange()
{
    TTvADODataSet& rows = Qry1();
    const QVariant family = rows.FieldByName(u"FamilyTypeCode"_s).value();
    if (family == m_familyBefore)
        return;
    const int code = family.toInt();
    // The list is narrowed to the new family first, and the row's variety is then looked up in it.
    // For example, if variety 12 is not in the list of the new family, TypeCode goes to 0, so a
    // row does not keep a variety of its former family.
    reopen(*m_growerTypesSelectQry, pickerSeason(), code > 0 ? code : 0);
    TField& type = rows.FieldByName(u"TypeCode"_s);
    if (!type.isNull() && type.asInteger() != 0 && !m_growerTypesSelectQry->Locate(u"TypeCode"_s, type.asInteger()))
        type.setValue(0);
}

// --- the pickers -------------------------------------------------------------------------

void TInvoiceDivideFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();   // the dates
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty list is refused only in the browse state: while the first row is being inserted the
    // list still counts as empty, yet its pickers must work.
    if (!f || !rows.Active() || ReadOnlyUser || (rows.IsEmpty() && rows.State() == dsBrowse))
        return;
    const QString name = f->fieldName();
    if (name == u"LuField"_s) {
        // Each picker list is read again at every click, because rows of one division can belong
        // to different seasons.
        reopen(*m_fieldsSelectQry, pickerSeason());
        PickCode(connection(), dbGrid1(), *m_fieldsSelectQry, 621, rows, u"FieldCode"_s);
    } else if (name == u"LuType"_s && !FieldBound) {
        const int family = rows.FieldByName(u"FamilyTypeCode"_s).asInteger();
        reopen(*m_growerTypesSelectQry, pickerSeason(), family > 0 ? family : 0);
        // The varieties are keyed by TypeCode and the budget clauses by UserSerial, so those two
        // calls name the key column themselves.
        PickCode(connection(), dbGrid1(), *m_growerTypesSelectQry, 7431, rows, u"TypeCode"_s, u"TypeCode"_s);
    } else if (name == u"LuFamilyType"_s && !FieldBound) {
        reopen(*m_growersFamiliesSelectQry, pickerSeason());
        PickCode(connection(), dbGrid1(), *m_growersFamiliesSelectQry, 7432, rows, u"FamilyTypeCode"_s);
    } else if (name == u"LuBudget"_s) {
        PickCode(connection(), dbGrid1(), *Data->BudgetClausesQry, 7433, rows, u"BudgetClauseCode"_s,
                 u"UserSerial"_s);
    }
}

// The clause new rows and added plots take: the chosen one becomes the shared list's current row.
void TInvoiceDivideFrm::DBEdit1DblClick()
{
    if (ReadOnlyUser)
        return;
    TTvADODataSet& clauses = *Data->BudgetClausesQry;
    TList1Choice choice(connection(), clauses, 7433);
    const QVariant current = clauses.IsEmpty() ? QVariant() : clauses.FieldByName(u"UserSerial"_s).value();
    const int chosen = choice->ShowList2(m_dbEdit1, current, u"UserSerial"_s, QString(), false);
    // Zero means nothing was chosen and leaves the current clause in place.
    if (chosen != 0)
        clauses.Locate(u"UserSerial"_s, chosen);
}

void TInvoiceDivideFrm::Label3Click()
{
    DBEdit1DblClick();
}

// --- saving ------------------------------------------------------------------------------

bool TInvoiceDivideFrm::beforePost(TTvADODataSet& rows)
{
    // A plot brings its own season, but a row without one has nothing else to take it from. The
    // exception stops the post before anything is written.
    if (rows.FieldByName(u"FieldCode"_s).asInteger() == kNoPlot && rows.FieldByName(u"SeasonCode"_s).asInteger() == 0)
        throw TDbError(MessageText(2260));
    if (!TTvBasicGridFrm::beforePost(rows))
        return false;
    // Remembered only once the base form has accepted the row. Qry1NewRecord gives this clause to
    // the next new row, and a value of 0 gives none.
    DefaultBudgetClause = rows.FieldByName(u"BudgetClauseCode"_s).asInteger();
    return true;
}

void TInvoiceDivideFrm::writeRow(TTvADODataSet&, bool inserting)
{
    inserting ? InsertDivisionRow() : UpdateDivisionRow();
}

void TInvoiceDivideFrm::removeRow(TTvADODataSet&)
{
    DeleteDivisionRow();
}

namespace {
// The row's share and where it goes, alike in the insert and the update.
void shareValues(TRowWriter& writer)
{
    // Both the insert and the update procedure receive whatever is listed here, so a parameter
    // added here must exist in both.
    writer.fieldOrZero(u"@Sum"_s, u"Sum"_s, ftFloat)
        .fieldOrZero(u"@Select"_s, u"Select"_s, ftBoolean)
        .fieldOrZero(u"@APercent"_s, u"APercent"_s, ftFloat)
        .fieldOrZero(u"@FamilyTypeCode"_s, u"FamilyTypeCode"_s, ftInteger)
        .fieldOrZero(u"@TypeCode"_s, u"TypeCode"_s, ftInteger)
        .fieldOrZero(u"@SeasonCode"_s, u"SeasonCode"_s, ftInteger);
}
} // namespace

void TInvoiceDivideFrm::InsertDivisionRow()
{
    TTvADODataSet& rows = Qry1();
    // The procedure hands back two keys into the row: UserSerial, by which later updates and
    // deletions find it, and ExpenseSerial, which ties together the rows of one expense.
    TRowWriter writer(connection(), u"SP1037i_Expenses;1"_s, rows);
    writer.value(u"@UserCode"_s, ftInteger, userCode())
        .field(u"@FieldCode"_s, u"FieldCode"_s, ftInteger)
        .field(u"@Date"_s, u"Date"_s, ftDateTime)
        .field(u"@ExpenseType"_s, u"ExpenseType"_s, ftInteger)
        .fieldOrZero(u"@Item"_s, u"Item"_s, ftInteger)
        .field(u"@ExpenseSource"_s, u"ExpenseSource"_s, ftInteger)
        .value(u"@ExpenseSerial"_s, ftInteger, ExpenseSerial)
        .fieldOrZero(u"@Amount"_s, u"Amount"_s, ftFloat)
        .value(u"@UnitCode"_s, ftInteger, -1)
        .fieldOrZero(u"@Price"_s, u"Price"_s, ftFloat)
        .value(u"@FK"_s, ftInteger, 0)
        .fieldOrZero(u"@PBudgetClauseCode"_s, u"BudgetClauseCode"_s, ftInteger)
        .output(u"@UserSerial"_s, u"UserSerial"_s, ftInteger);
    shareValues(writer);
    writer.fieldOrZero(u"@DataSource"_s, u"DataSource"_s, ftInteger)
        .field(u"@Description"_s, u"Description"_s, ftWideString, 100)
        .output(u"@GetExpenseSerial"_s, u"ExpenseSerial"_s, ftInteger);
    writer.exec();
    // The first row of a new manual expense gives the serial the rest use.
    ExpenseSerial = rows.FieldByName(u"ExpenseSerial"_s).asInteger();
}

void TInvoiceDivideFrm::UpdateDivisionRow()
{
    TTvADODataSet& rows = Qry1();
    // A derived expense corrected from the expenses list is marked as changed by hand.
    const QVariant dataSource = FromExpensesList && ExpenseType != kManualExpense
        ? QVariant(1) : rows.FieldByName(u"DataSource"_s).value();
    // Expense type, source and serial are not sent, so an update cannot move a row to another
    // expense.
    TRowWriter writer(connection(), u"SP1037u_Expenses;1"_s, rows);
    writer.value(u"@UserCode"_s, ftInteger, userCode())
        .field(u"@UserSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@FieldCode"_s, u"FieldCode"_s, ftInteger)
        .field(u"@Date"_s, u"Date"_s, ftDateTime)
        .fieldOrZero(u"@Item"_s, u"Item"_s, ftInteger)
        .fieldOrZero(u"@Amount"_s, u"Amount"_s, ftFloat)
        .value(u"@UnitCode"_s, ftInteger, -1)
        .fieldOrZero(u"@Price"_s, u"Price"_s, ftFloat)
        .fieldOrZero(u"@FK"_s, u"FK"_s, ftInteger)
        .fieldOrZero(u"@PBudgetClauseCode"_s, u"BudgetClauseCode"_s, ftInteger);
    shareValues(writer);
    const QVariant source = dataSource.isNull() ? QVariant(0) : dataSource;
    writer.value(u"@DataSource"_s, ftInteger, source)
        .field(u"@Description"_s, u"Description"_s, ftWideString, 100);
    writer.exec();
    // Puts the value that was sent back into the row, so the screen agrees with the database
    // without a reload.
    rows.FieldByName(u"DataSource"_s).setValue(source);
}

// Takes the connection, user and serial as arguments and touches no screen, so it can delete an
// expense row without a division screen open.
void DeleteExpenseRow(TTvADOConnection& connection, int userCode, const QVariant& serial)
{
    TTvADOStoredProc sp(connection, u"SP1037d_Expenses;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@UserSerial"_s, ftInteger, pdInput, serial);
    sp.ExecProc();
}

void TInvoiceDivideFrm::DeleteDivisionRow()
{
    DeleteExpenseRow(connection(), userCode(), Qry1().FieldByName(u"UserSerial"_s).value());
}

// --- the links ---------------------------------------------------------------------------

void TInvoiceDivideFrm::SumRowsIntoTotal()
{
    TTvADODataSet& rows = Qry1();
    // Replaces the total the screen was opened with by what the rows add up to: rows of 120 and 80
    // make it 200. The share rules and CalcRemainder use the new value from then on.
    Amount = rows.Active() ? SumFloatField(rows, u"Sum"_s) : 0;
}

void TInvoiceDivideFrm::Label1Click()
{
    TTvADODataSet& rows = Qry1();
    if (FromExpensesList)
        SumRowsIntoTotal();
    commitEditor();
    if (rows.Active())
        rows.CheckBrowseMode();
    // Dividing needs at least two rows; none and a single one are refused with messages of their
    // own.
    const int count = rows.Active() ? rows.RecordCount() : 0;
    if (count == 0)
        throw TDbError(MessageText(7440));
    if (count == 1)
        throw TDbError(MessageText(7441));

    QInputDialog box(this);
    box.setObjectName(u"DivideSumBox"_s);
    box.setWindowTitle(MessageText(7442));
    box.setLabelText(MessageText(7443));
    box.setTextValue(QString::number(Amount));
    if (questions().execDialog(box) != QDialog::Accepted)
        return;
    bool number = false;
    // The text is read in the C locale whatever the user's settings: "1250.5" is accepted, while
    // "1,250.5" is refused with the message below.
    const double total = box.textValue().trimmed().toDouble(&number);
    if (!number)
        throw TDbError(MessageText(7444));

    TTvADOStoredProc sp(connection(), u"SP1037_ExpensesInvoiceDivideBySize;1"_s);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, rows.FieldByName(u"UserCode"_s).value());
    sp.addParam(u"@ExpenseSerial"_s, ftInteger, pdInput, rows.FieldByName(u"ExpenseSerial"_s).value());
    sp.addParam(u"@ExpenseType"_s, ftInteger, pdInput, ExpenseType);
    sp.addParam(u"@Sum"_s, ftFloat, pdInput, total);
    // The procedure works on the saved rows, which is why the open edit was ended above, and the
    // reload then shows the sums it has written.
    sp.ExecProc();
    loadRows();
}

void TInvoiceDivideFrm::Label2Click()
{
    TTvADODataSet& rows = Qry1();
    TRangeFrm& criteria = EnsureRangeFrm();
    if (criteria.ShowModal({TRangeKind::Fields, TRangeKind::ActiveFieldsOnly}) != mrOk)
        return;
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtError, mbOK | mbCancel,
                              MessageText(2035).replace(u"%s"_s, m_dbEdit1->text())) != mrOk)
        return;
    const QString plots = criteria.FieldsCodes;
    // The plot codes travel as one text. A choice too long for the parameter is refused as a
    // whole, before anything is saved, instead of adding just some of the plots.
    if (plots.size() > kMaxFieldsCodes)
        throw TDbError(MessageText(7448));
    commitEditor();
    if (rows.Active())
        rows.CheckBrowseMode();
    const bool onRow = rows.Active() && !rows.IsEmpty();
    // Added plots follow the current row where it has a value. On an empty division, or where the
    // field is null, the fallback is sent: the screen's own ExpenseSource, and 0 for family and
    // variety.
    const auto rowValue = [&](const QString& field, const QVariant& otherwise) {
        return onRow && !rows.FieldByName(field).isNull() ? rows.FieldByName(field).value() : otherwise;
    };
    const TTvADODataSet& clauses = *Data->BudgetClausesQry;
    const QVariant clause = clauses.Active() && !clauses.IsEmpty() ? clauses.FieldByName(u"UserSerial"_s).value() : 0;
    // Only a supplier invoice's rows and a maintenance action's say where they come from.
    const QString description = ExpenseType == kManualExpense ? QString() : SourceDescription().left(100);

    TTvADOStoredProc sp(connection(), u"SP_ExpensesInvoiceDivide_AddFields;1"_s);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@ExpenseSerial"_s, ftInteger, pdInput, ExpenseSerial);
    sp.addParam(u"@Date"_s, ftDateTime, pdInput, ADate.startOfDay());
    sp.addParam(u"@Year"_s, ftInteger, pdInput, criteria.chosenSeason());
    sp.addParam(u"@FieldsCodes"_s, ftString, pdInput, plots, kMaxFieldsCodes);
    sp.addParam(u"@ExpenseType"_s, ftInteger, pdInput, ExpenseType);
    sp.addParam(u"@ExpenseSource"_s, ftInteger, pdInput, rowValue(u"ExpenseSource"_s, ExpenseSource));
    sp.addParam(u"@Active"_s, ftInteger, pdInput, 1);
    sp.addParam(u"@BudgetClauseCode"_s, ftInteger, pdInput, clause);
    sp.addParam(u"@FamilyTypeCode"_s, ftInteger, pdInput, rowValue(u"FamilyTypeCode"_s, 0));
    sp.addParam(u"@TypeCode"_s, ftInteger, pdInput, rowValue(u"TypeCode"_s, 0));
    sp.addParam(u"@Season"_s, ftInteger, pdInput, 0);
    sp.addParam(u"@Description"_s, ftWideString, pdInput, description, 100);
    sp.addParam(u"@GetExpenseSerial"_s, ftInteger, pdOutput);
    sp.ExecProc();
    // A serial returned by the procedure must be taken over before the reload, since loadRows asks
    // for the rows by ExpenseSerial. A null leaves the present serial in force.
    if (const QVariant serial = sp.ParamByName(u"@GetExpenseSerial"_s).value(); !serial.isNull())
        ExpenseSerial = serial.toInt();
    loadRows();
}

void TInvoiceDivideFrm::setSelectOnAllRows(int mode)
{
    TTvADODataSet& rows = Qry1();
    commitEditor();
    if (!rows.Active() || ReadOnlyUser)
        return;
    // The row being edited is finished first, so that going over all the rows does not start in
    // the middle of an edit. The three links differ only in the mode they pass: 0, 1 or 2.
    rows.CheckBrowseMode();
    SetBooleanFieldOnAllRecords(rows, u"Select"_s, mode);
}

void TInvoiceDivideFrm::Label4Click()
{
    setSelectOnAllRows(0);
}

void TInvoiceDivideFrm::Label5Click()
{
    setSelectOnAllRows(1);
}

void TInvoiceDivideFrm::Label6Click()
{
    setSelectOnAllRows(2);
}
