/*
 * Keeps the clients on three tabs: the clients themselves, the current client's discounts and its
 * branches. The clients grid is the base screen's; the other two are TClientsPageGrid widgets over
 * datasets owned here and read by the current client's key. Changing tabs or moving the focus
 * points the one navigator at the shown page's dataset and rereads the detail rows. Each page
 * writes through its own insert, update and delete procedures, which return new keys into the row.
 * Closing settles all three pages and then refreshes the shared client and payer lists.
 */
#include "clientsfrm.h"
#include "clientspagegrid.h"

#include "staff_finance/listscreens.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using FinanceLists::titleTag;

TClientsFrm* ClientsFrm = nullptr;

namespace {
// An empty date reaches the server as the zero date: an open-ended discount has no ToDate.
QVariant dateOrZero(const TField& field)
{
    // A null date becomes 30 December 1899, day zero of the date-time scale, so the procedure
    // receives a real date in both parameters.
    return field.isNull() ? QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) : field.value();
}

// The part of the parameter list that insert and update have in common. Both add the user and the
// key first, one taking the key as output and the other sending it.
void clientValues(TRowWriter& writer, const TDataSet& row)
{
    FinanceLists::payerValues(writer);
    writer.field(u"@PAkivutFormula"_s, u"AkivutFormula"_s, ftString, 100)
        // A client that stands for no marketer goes as marketer 0.
        .value(u"@PMarketerCode"_s, ftInteger, row.FieldByName(u"MarketerCode"_s).asInteger())
        .field(u"@PActive"_s, u"Active"_s, ftBoolean)
        .field(u"@PCompanyNo"_s, u"CompanyNo"_s, ftString, 50);
}

// Shared by the discount's insert and update, after their keys. The row is passed as well as the
// writer because the two dates are converted before they are sent.
void discountValues(TRowWriter& writer, const TDataSet& row)
{
    writer.value(u"@FromDate"_s, ftDateTime, dateOrZero(row.FieldByName(u"FromDate"_s)))
        .value(u"@ToDate"_s, ftDateTime, dateOrZero(row.FieldByName(u"ToDate"_s)))
        .field(u"@FamilyCode"_s, u"FamilyCode"_s, ftInteger)
        .field(u"@ProductCode"_s, u"ProductCode"_s, ftInteger);
    // Each parameter is named after its field, so DiscountB goes as @DiscountB. All but DiscountA
    // have no column in the grid; they are sent all the same, so an update carries the values that
    // were loaded.
    for (const QString& figure : {u"DiscountA"_s, u"DiscountB"_s, u"DiscountC"_s, u"DiscountD"_s, u"Tax1"_s,
                                  u"Tax2"_s})
        writer.field(u'@' + figure, figure, ftFloat);
}
} // namespace

// --- the unit's write routines ---------------------------------------------------------------

void InsertClient(TDataSet& DataSet, TTvADOConnection& Connection)
{
    // The user comes from the row, not from the session, so UserCode must be filled before this;
    // OnNewRecord does it for clients typed here. The server's new key lands in UserSerial.
    TRowWriter writer(Connection, u"SP500iA_Clients;1"_s, DataSet);
    writer.field(u"@PUser"_s, u"UserCode"_s, ftInteger).output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    clientValues(writer, DataSet);
    writer.exec();
}

void UpdateClient(TDataSet& DataSet, TTvADOConnection& Connection)
{
    TRowWriter writer(Connection, u"SP500u_Clients;1"_s, DataSet);
    writer.field(u"@PUser"_s, u"UserCode"_s, ftInteger).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    clientValues(writer, DataSet);
    writer.exec();
}

void DeleteClient(TDataSet& DataSet, TTvADOConnection& Connection)
{
    TRowWriter writer(Connection, u"SP500d_Clients;1"_s, DataSet);
    writer.field(u"@PUser"_s, u"UserCode"_s, ftInteger).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void InsertClientDiscount(TDataSet& DataSet, TTvADOConnection& Connection)
{
    // The discount's own key, Serial, comes back from the server; user and client tie the line to
    // its owner and must already be in the row.
    TRowWriter writer(Connection, u"SP_ClientsDiscounts_Insert;1"_s, DataSet);
    writer.output(u"@Serial"_s, u"Serial"_s, ftInteger)
        .field(u"@UserCode"_s, u"UserCode"_s, ftInteger)
        .field(u"@ClientCode"_s, u"ClientCode"_s, ftInteger);
    discountValues(writer, DataSet);
    writer.exec();
}

void UpdateClientDiscount(TDataSet& DataSet, TTvADOConnection& Connection)
{
    // Serial names the line to change. Unlike the insert, no user code is sent.
    TRowWriter writer(Connection, u"SP_ClientsDiscounts_Update;1"_s, DataSet);
    writer.field(u"@Serial"_s, u"Serial"_s, ftInteger).field(u"@ClientCode"_s, u"ClientCode"_s, ftInteger);
    discountValues(writer, DataSet);
    writer.exec();
}

void DeleteClientDiscount(TDataSet& DataSet, TTvADOConnection& Connection)
{
    TRowWriter writer(Connection, u"SP_ClientsDiscounts_Delete;1"_s, DataSet);
    writer.field(u"@Serial"_s, u"Serial"_s, ftInteger);
    writer.exec();
}

// --- the screen ------------------------------------------------------------------------------

TClientsFrm::TClientsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"ClientsFrm"_s, parent), m_data(data),
      m_discountsQry(std::make_unique<TTvADODataSet>()), m_branchesQry(std::make_unique<TTvADODataSet>())
{
    ClientsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(120));
    setListProcedure(u"SP500s_Clients;1"_s);
    declareClients();
    declareDiscounts();
    declareBranches();
    buildPages();
    // The datasets are declared before buildPages binds grids to them. declareClients also
    // connects showClientName, which writes to labels that buildPages makes, so the clients must
    // not be opened between the two.
    m_cmbFilter = FinanceLists::addFilterBox(*this, {LangText(681), LangText(682)});
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { cmbFilterChange(); }); });
    // This signal reports focus moves in the whole application; focusMoved sorts out the ones that
    // enter a page of this screen.
    connect(qApp, &QApplication::focusChanged, this, &TClientsFrm::focusMoved);
}

TClientsFrm::~TClientsFrm()
{
    // Destroying widgets can move the focus, and focusMoved would then work on pages that are half
    // gone, so the connection is cut first.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The page grids go first: their models read the discounts and branches.
    delete m_discountsGrid;
    // Left to Qt, the grids would be destroyed with the base's widgets, after the datasets held by
    // unique_ptr were already gone.
    delete m_branchesGrid;
    if (ClientsFrm == this)
        ClientsFrm = nullptr;
}

void TClientsFrm::declareClients()
{
    TTvADODataSet& clients = Qry1();
    clients.setLockType(ltBatchOptimistic);
    clients.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    FinanceLists::addPayerFields(clients, u"שם הלקוח"_s, 50);
    clients.addField(u"AkivutFormula"_s, ftWideString, 100);   // carried as it was loaded
    clients.addField(u"MarketerCode"_s, ftInteger).setDisplayLabel(u"משווק"_s);
    // Shows the marketer's name for MarketerCode, which it looks up as Code in the shared
    // marketers list; prepareClients opens that list before the clients are read.
    clients.addLookupField(u"LuMarketer"_s, ftWideString, 30, u"MarketerCode"_s, m_data.GrowerMarketersQry,
                           u"Code"_s, u"Name"_s)
        .setReadOnly()
        .setDisplayLabel(u"משווק"_s);
    addColumn(u"Name"_s, titleTag(677)).width(230);
    addColumn(u"LuMarketer"_s, titleTag(678)).width(110).picker();
    addColumn(u"Tel1"_s, titleTag(652)).width(95);
    addColumn(u"Address"_s, titleTag(653)).width(150);
    addColumn(u"City"_s, titleTag(654)).width(90);
    addColumn(u"Zip"_s, titleTag(655)).width(65);
    addColumn(u"Fax"_s, titleTag(656)).width(95);
    addColumn(u"Tel2"_s, titleTag(657)).width(95);
    addColumn(u"Email"_s, titleTag(658)).width(150);
    addColumn(u"ContactPerson"_s, titleTag(651)).width(110);
    addColumn(u"Remarks"_s, titleTag(619)).width(150);
    addColumn(u"Active"_s, titleTag(2372)).width(45);
    addColumn(u"CompanyNo"_s, titleTag(1145)).width(110);
    // A client added on the clients page starts as active.
    clients.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        if (clientsPageShowing())
            d.FieldByName(u"Active"_s).setValue(true);
    };
    // The detached copy takes the written rows as they are.
    clients.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    clients.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
    // Moving to another client, changing the current one and rereading the list can each change
    // the name shown above the discounts and branches, so all three signals lead to the same slot.
    connect(&clients, &TDataSet::currentChanged, this, &TClientsFrm::showClientName);
    connect(&clients, &TDataSet::rowChanged, this, &TClientsFrm::showClientName);
    connect(&clients, &TDataSet::datasetReset, this, &TClientsFrm::showClientName);
}

void TClientsFrm::declareDiscounts()
{
    TTvADODataSet& discounts = *m_discountsQry;
    discounts.setObjectName(u"DiscountsQry"_s);
    discounts.CommandType = cmdStoredProc;
    discounts.CommandText = u"SP_ClientsDiscounts_Select;1"_s;
    discounts.setLockType(ltBatchOptimistic);
    discounts.addParam(u"@UserCode"_s, ftInteger, pdInput);
    discounts.addParam(u"@ClientCode"_s, ftInteger, pdInput);
    discounts.addField(u"Serial"_s, ftInteger);
    discounts.addField(u"UserCode"_s, ftInteger).setRequired();
    discounts.addField(u"ClientCode"_s, ftInteger).setRequired().setDisplayLabel(u"לקוח"_s);
    discounts.addField(u"FromDate"_s, ftDateTime).setRequired().setDisplayLabel(u"מתאריך"_s);
    discounts.addField(u"ToDate"_s, ftDateTime).setDisplayLabel(u"עד תאריך"_s);
    discounts.addField(u"FamilyCode"_s, ftInteger).setRequired().setDisplayLabel(u"משפחת פרי"_s);
    discounts.addField(u"ProductCode"_s, ftInteger).setRequired().setDisplayLabel(u"מוצר"_s);
    discounts.addField(u"DiscountA"_s, ftFloat).setRequired().setDisplayLabel(u"הנחה ב %"_s);
    // These are required but get no column, so the user could not fill them; OnNewRecord gives
    // them zeros.
    for (const QString& figure : {u"DiscountB"_s, u"DiscountC"_s, u"DiscountD"_s, u"Tax1"_s, u"Tax2"_s})
        discounts.addField(figure, ftFloat).setRequired();
    discounts.addLookupField(u"LuFamily"_s, ftWideString, 30, u"FamilyCode"_s, m_data.GrowersFamiliesQry, u"Code"_s,
                             u"Name"_s)
        .setReadOnly()
        .setDisplayLabel(u"משפחת פרי"_s);
    discounts.addLookupField(u"LuProduct"_s, ftWideString, 150, u"ProductCode"_s, m_data.MarketersProductsQry,
                             u"UserSerial"_s, u"Name"_s)
        .setReadOnly()
        .setDisplayLabel(u"מוצר"_s);
    // Read for the current client on the connection it leaves again, as every screen list.
    discounts.setDetachedConnection(&connection());
    // The client is looked up at each opening, so closing and reopening is all it takes to show
    // another client's discounts. Without a current client the key goes as an empty value.
    discounts.BeforeOpen = [this](TDataSet&) {
        TTvADODataSet& d = *m_discountsQry;
        d.ParamByName(u"@UserCode"_s).setValue(userCode());
        d.ParamByName(u"@ClientCode"_s).setValue(currentClient(u"UserSerial"_s));
    };
    // The zeros let a line pass its required fields once a start date is typed. Family 0 also
    // tells the product picker not to narrow its list by family.
    discounts.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"ClientCode"_s).setValue(currentClient(u"UserSerial"_s));
        d.FieldByName(u"FamilyCode"_s).setValue(0);
        d.FieldByName(u"ProductCode"_s).setValue(0);
        for (const QString& figure : {u"DiscountA"_s, u"DiscountB"_s, u"DiscountC"_s, u"DiscountD"_s, u"Tax1"_s,
                                      u"Tax2"_s})
            d.FieldByName(figure).setValue(0.0);
    };
    discounts.AfterPost = [this](TDataSet&) { m_discountsQry->UpdateBatch(); };
    discounts.AfterDelete = [this](TDataSet&) { m_discountsQry->UpdateBatch(); };
}

void TClientsFrm::declareBranches()
{
    TTvADODataSet& branches = *m_branchesQry;
    branches.setObjectName(u"BranchesQry"_s);
    branches.CommandType = cmdStoredProc;
    branches.CommandText = u"SP76s_ClientsD;1"_s;
    branches.setLockType(ltBatchOptimistic);
    branches.addParam(u"@PUser"_s, ftInteger, pdInput);
    branches.addParam(u"@PClient"_s, ftInteger, pdInput);
    branches.addField(u"UserCode"_s, ftInteger);
    branches.addField(u"UserSerial"_s, ftInteger);
    branches.addField(u"ClientCode"_s, ftInteger);
    branches.addField(u"Name"_s, ftWideString, 50).setDisplayLabel(u"סניף/עסקה"_s);
    branches.addField(u"Remarks"_s, ftWideString, 100).setDisplayLabel(u"הערות"_s);
    branches.setDetachedConnection(&connection());
    // The branches are read under the user code in the client's own row, whereas the discounts
    // above are read under the session's.
    branches.BeforeOpen = [this](TDataSet&) {
        TTvADODataSet& b = *m_branchesQry;
        b.ParamByName(u"@PUser"_s).setValue(currentClient(u"UserCode"_s));
        b.ParamByName(u"@PClient"_s).setValue(currentClient(u"UserSerial"_s));
    };
    // The client's key is fixed in the line when it is begun; InsertBranch takes the client from
    // the clients list again when it writes.
    branches.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"ClientCode"_s).setValue(currentClient(u"UserSerial"_s));
    };
    branches.AfterPost = [this](TDataSet&) { m_branchesQry->UpdateBatch(); };
    branches.AfterDelete = [this](TDataSet&) { m_branchesQry->UpdateBatch(); };
}

void TClientsFrm::buildPages()
{
    // Both widgets belong to the base screen and are found by object name, so a name changed there
    // would give null here.
    m_pages = findChild<QTabWidget*>(u"Pages"_s);
    m_page1 = findChild<QWidget*>(u"Page1"_s);
    // The base keeps its tabs out of sight; here they show.
    m_pages->tabBar()->setMinimumHeight(0);
    m_pages->tabBar()->setMaximumHeight(QWIDGETSIZE_MAX);
    m_pages->setUsesScrollButtons(false);
    m_pages->setTabText(0, LangText(2380));
    // The base's keys act on the clients grid; each page grid has its own.
    for (QAction* action : actions()) {
        // actions() returns a copy of the list, so taking actions off the screen inside the loop
        // does not disturb it.
        removeAction(action);
        m_page1->addAction(action);
    }

    // Builds one detail page, with the client's name in bold above a grid. The label and the grid
    // are handed back through the reference parameters, and the page itself is returned for its
    // tab.
    const auto page = [this](const QString& name, QLabel*& clientName, TClientsPageGrid*& grid,
                             const QString& gridName) {
        auto* widget = new QWidget(m_pages);
        widget->setObjectName(name);
        auto* column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        clientName = new QLabel(widget);
        clientName->setContentsMargins(10, 4, 10, 4);
        // At the leading edge whatever the name's own direction.
        clientName->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                                 | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        QFont bold = clientName->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() + 2);
        clientName->setFont(bold);
        column->addWidget(clientName);
        grid = new TClientsPageGrid(connection(), gridName, *this);
        column->addWidget(grid, 1);
        return widget;
    };
    // Page2 and Page3 must exist before the lines below name, style and add them; m_discountsGrid
    // and m_branchesGrid are set by these calls too.
    m_page2 = page(u"Page2"_s, m_lblDiscountsClient, m_discountsGrid, u"DiscountsGrid"_s);
    m_page3 = page(u"Page3"_s, m_lblBranchesClient, m_branchesGrid, u"SMDBGrid1"_s);
    m_lblDiscountsClient->setObjectName(u"lblDiscountsClient"_s);
    m_lblBranchesClient->setObjectName(u"lblBranchesClient"_s);
    m_lblDiscountsClient->setStyleSheet(u"QLabel { color: blue; }"_s);
    m_pages->addTab(m_page2, LangText(2381));
    m_pages->addTab(m_page3, LangText(679));
    // Index 2 is the branches tab, the third one, so the order of the two addTab calls matters.
    m_pages->setTabToolTip(2, LangText(680));

    TClientsPageGrid& discounts = *m_discountsGrid;
    discounts.setDataSet(*m_discountsQry);
    discounts.addColumn(u"LuFamily"_s, titleTag(2382)).width(140).picker();
    discounts.addColumn(u"LuProduct"_s, titleTag(2383)).width(240).picker();
    discounts.addColumn(u"FromDate"_s, titleTag(2384)).width(95).editMask(kDateEditMask);
    discounts.addColumn(u"ToDate"_s, titleTag(2385)).width(95).editMask(kDateEditMask);
    discounts.addColumn(u"DiscountA"_s, titleTag(2386)).width(80);
    // The picker and the writes of this grid come back to the screen through these callbacks. They
    // capture the screen, which deletes the grids in its own destructor and so outlives them.
    discounts.pick = [this] { DiscountsGridEditButtonClick(); };
    discounts.write = [this](TTvADODataSet& rows, bool inserting) {
        inserting ? InsertClientDiscount(rows, connection()) : UpdateClientDiscount(rows, connection());
    };
    discounts.remove = [this](TTvADODataSet& rows) { DeleteClientDiscount(rows, connection()); };

    TClientsPageGrid& branches = *m_branchesGrid;
    branches.setDataSet(*m_branchesQry);
    branches.addColumn(u"Name"_s, titleTag(2387)).width(220);
    branches.addColumn(u"Remarks"_s, titleTag(2388)).width(360);
    branches.checkRequired = false;
    // The rows handed over are not used: the three branch routines read m_branchesQry, the dataset
    // this grid was given.
    branches.write = [this](TTvADODataSet&, bool inserting) { inserting ? InsertBranch() : UpdateBranch(); };
    branches.remove = [this](TTvADODataSet&) { DeleteBranch(); };

    // Connected after the tabs are added, so that building them cannot run PagesChange on
    // unfinished pages.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { runGuarded([this] { PagesChange(); }); });
}

QTableView* TClientsFrm::DiscountsGrid() const
{
    return m_discountsGrid->dbGrid1();
}

QTableView* TClientsFrm::SMDBGrid1() const
{
    return m_branchesGrid->dbGrid1();
}

// --- creation, refresh and closing -----------------------------------------------------------

void TClientsFrm::FormCreate()
{
    // The marketers must be open and the user set before the base's creation reads the clients.
    prepareClients();
    // The title of the column in use has no wording in other languages: empty, not Hebrew.
    if (language() > 1)
        Qry1().FieldByName(u"Active"_s).setDisplayLabel(u" "_s);
    TTvBasicGridFrm::FormCreate();
    FinanceLists::fitToScreenWidth(*this);
    // The page grids take their columns, texts and read-only state now.
    m_discountsGrid->ensureCreated();
    m_branchesGrid->ensureCreated();
    {
        // The filter box would run cmbFilterChange through its signal; blocked, the choice is made
        // silently and the call below applies it.
        const QSignalBlocker block(m_cmbFilter);
        m_cmbFilter->setCurrentIndex(1);
    }
    if (clientsPageShowing())
        cmbFilterChange();
}

// The marketers' names for the clients that stand for one, and the account to read.
void TClientsFrm::prepareClients()
{
    // The list is shared through m_data, so one already open is used as it is.
    TTvADODataSet& marketers = *m_data.GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
}

void TClientsFrm::btnRetryClick()
{
    prepareClients();
    TTvBasicGridFrm::btnRetryClick();   // posts a pending edit and reads the clients again
    // The choice in the filter box is applied once more, now to the rows just read.
    if (clientsPageShowing())
        cmbFilterChange();
}

void TClientsFrm::FormClose(TCloseAction& action)
{
    // The base closes the clients' side first, so a client still being typed is handled before its
    // discounts and branches.
    TTvBasicGridFrm::FormClose(action);
    // A discount or branch being typed is written as the client is; a refusal keeps the screen.
    m_discountsGrid->postPending();
    m_branchesGrid->postPending();
    // Other screens' client choosers and the bank diary's payers see the changes.
    FinanceLists::reopenIfOpen(m_data.ClientsQry);
    FinanceLists::reopenIfOpen(m_data.AllPayersQry);
    // Reached only when none of the steps above has thrown; a failed write therefore leaves the
    // screen alive with its rows.
    action = caFree;
}

// --- filter and pages ------------------------------------------------------------------------

bool TClientsFrm::clientsPageShowing() const
{
    return m_pages->currentWidget() == m_page1;
}

void TClientsFrm::cmbFilterChange()
{
    // Entry 1 of the box switches the filter on active clients on; with any other choice it is
    // off.
    FinanceLists::filterActive(Qry1(), m_cmbFilter->currentIndex() == 1);
}

// Gives an invalid QVariant when the list is closed or empty, so callers need no check of their
// own: a name turns into empty text and a query parameter gets no value.
QVariant TClientsFrm::currentClient(const QString& fieldName)
{
    const TTvADODataSet& clients = Qry1();
    return clients.Active() && !clients.IsEmpty() ? clients.FieldByName(fieldName).value() : QVariant();
}

void TClientsFrm::showClientName()
{
    const QString name = currentClient(u"Name"_s).toString();
    m_lblDiscountsClient->setText(name);
    m_lblBranchesClient->setText(name);
}

// Points the navigator at the page's rows and moves the focus into its grid. Discounts are read
// here, whereas branches are read by Page3Enter once the focus arrives.
void TClientsFrm::PagesChange()
{
    QWidget* page = m_pages->currentWidget();
    m_cmbFilter->setVisible(page == m_page1);
    if (page == m_page1) {
        Nav1()->setDataSet(&Qry1());
        dbGrid1()->setFocus();
        return;
    }
    if (page == m_page2) {
        Nav1()->setDataSet(m_discountsQry.get());
        // Reading at each visit to the tab keeps the discounts in step with a client chosen in the
        // meantime; while the clients are closed there is no client to read for.
        if (Qry1().Active())
            reloadDiscounts();
        DiscountsGrid()->setFocus();
        return;
    }
    Nav1()->setDataSet(m_branchesQry.get());
    // The focus entering the page reads the current client's branches.
    SMDBGrid1()->setFocus();
}

void TClientsFrm::reloadDiscounts()
{
    // The names of the rows' families and products.
    for (TTvADODataSet* list : {m_data.GrowersFamiliesQry, m_data.MarketersProductsQry})
        if (!list->Active())
            list->Open();
    TTvADODataSet& discounts = *m_discountsQry;
    // A discount still being typed is settled before Close drops the rows. Open then fetches the
    // current client's key through BeforeOpen.
    discounts.CheckBrowseMode();
    discounts.Close();
    discounts.Open();
}

void TClientsFrm::Page3Enter()
{
    TTvADODataSet& clients = Qry1();
    // An edit of the client is settled first: a client just typed gets its key from the insert,
    // and the branches are read by that key.
    if (clients.Active())
        clients.CheckBrowseMode();
    reloadBranches();
    Nav1()->setDataSet(m_branchesQry.get());
}

void TClientsFrm::reloadBranches()
{
    TTvADODataSet& branches = *m_branchesQry;
    // The same steps as for the discounts: settle the edit, drop the rows, and let BeforeOpen take
    // the current client.
    branches.CheckBrowseMode();
    branches.Close();
    branches.Open();
}

QWidget* TClientsFrm::pageOf(QWidget* widget) const
{
    // Matches the page itself or any widget inside it. A null widget, as when the focus has left
    // the application, belongs to no page.
    for (QWidget* page : {m_page1, m_page2, m_page3})
        if (widget && (widget == page || page->isAncestorOf(widget)))
            return page;
    return nullptr;
}

// A page counts as entered when the focus comes into it from outside it.
void TClientsFrm::focusMoved(QWidget* from, QWidget* to)
{
    QWidget* page = pageOf(to);
    // Moves within one page are ignored, or each step from cell to cell would reread the branches.
    // Coming back from another window counts as entering, because the old widget is then null or
    // outside the pages.
    if (!page || page == pageOf(from))
        return;
    // Entering the branches rereads them; entering the clients or discounts only repoints the
    // navigator, as the discounts are read on a change of tab.
    if (page == m_page3)
        runGuarded([this] { Page3Enter(); });
    else
        Nav1()->setDataSet(page == m_page1 ? static_cast<TDataSet*>(&Qry1()) : m_discountsQry.get());
}

// --- writes ----------------------------------------------------------------------------------

void TClientsFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    inserting ? InsertClient(rows, connection()) : UpdateClient(rows, connection());
}

void TClientsFrm::removeRow(TTvADODataSet& rows)
{
    DeleteClient(rows, connection());
}

void TClientsFrm::InsertBranch()
{
    // The client is the current one in the clients list, so it must already have its key;
    // Page3Enter settles the client's edit before any branch can be typed. The new branch's key
    // comes back into UserSerial.
    TRowWriter writer(connection(), u"SP76i_ClientsD;1"_s, *m_branchesQry);
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .value(u"@PClient"_s, ftInteger, currentClient(u"UserSerial"_s))
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100)
        .output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TClientsFrm::UpdateBranch()
{
    // No client is sent: user and branch key name the row, so an update cannot move a branch to
    // another client.
    TRowWriter writer(connection(), u"SP76u_ClientsD;1"_s, *m_branchesQry);
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100);
    writer.exec();
}

void TClientsFrm::DeleteBranch()
{
    TRowWriter writer(connection(), u"SP76d_ClientsD;1"_s, *m_branchesQry);
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

// --- pickers ---------------------------------------------------------------------------------

void TClientsFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    TTvADODataSet& clients = Qry1();
    // The base has had its turn with the cell; from here on only the marketer column opens a list,
    // and not for a read-only user.
    if (!f || f->fieldName() != u"LuMarketer"_s || !clients.Active() || ReadOnlyUser)
        return;
    TTvADODataSet& marketers = *m_data.GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    // The picked code goes into MarketerCode. LuMarketer is read-only and shows the new name
    // through its lookup.
    PickCode(connection(), dbGrid1(), marketers, 851, clients, u"MarketerCode"_s);
}

void TClientsFrm::DiscountsGridEditButtonClick()
{
    // The column under the cursor decides which list opens; the cell holds a looked-up name, while
    // the picked code goes into the field behind it.
    const TField* f = m_discountsGrid->gridModel()->fieldAt(DiscountsGrid()->currentIndex().column());
    TTvADODataSet& discounts = *m_discountsQry;
    if (!f || !discounts.Active() || ReadOnlyUser)
        return;
    if (f->fieldName() == u"LuFamily"_s) {
        TTvADODataSet& families = *m_data.GrowersFamiliesQry;
        if (!families.Active())
            families.Open();
        PickCode(connection(), DiscountsGrid(), families, 850, discounts, u"FamilyCode"_s);
    } else if (f->fieldName() == u"LuProduct"_s) {
        // With family 7 the filter reads "FamilyCode = 7 AND Active = 1"; with family 0, the
        // default of a new discount, it is "Active = 1" and products of all families are offered.
        const int family = discounts.FieldByName(u"FamilyCode"_s).asInteger();
        const QString filter = family != 0 ? u"FamilyCode = %1 AND Active = 1"_s.arg(family) : u"Active = 1"_s;
        TTvADODataSet& products = *m_data.MarketersProductsQry;
        if (!products.Active())
            products.Open();
        // A copy over the same rows: the shared list keeps its own filter and place.
        TDataSet copy;
        // The clone is a local object, gone at the end of this branch, so PickCode must be
        // finished with it when it returns. Filtering the shared list itself would also narrow
        // what LuProduct and other screens find there.
        copy.Clone(products, ltReadOnly);
        copy.setFilter(filter);
        copy.setFiltered(true);
        // Titled as the marketed products (text 116 names the inputs in Hebrew).
        PickCode(connection(), DiscountsGrid(), copy, 769, discounts, u"ProductCode"_s, u"UserSerial"_s);
    }
}
