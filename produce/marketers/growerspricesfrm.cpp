/*
 * Shows one marketer's price lists as a master and its lines: the combo and the date boxes follow
 * the header query, and the grid holds the lines of the list that query stands on. LoadPriceLists
 * opens the header for the main window's marketer. Any later move of the header cursor reaches
 * HQryAfterScroll, which reads the lines again by the list's Serial. The constructor only declares
 * the queries and builds the widgets; reading starts in FormCreate. A command from outside enters
 * by ShowMarketerLists.
 */
#include "growerspricesfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TGrowersPricesFrm* GrowersPricesFrm = nullptr;

namespace {
QLabel* caption(QWidget* parent, const QString& name, int text)
{
    auto* label = new QLabel(LangText(text), parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* dateBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFixedWidth(100);
    box->setAlignment(Qt::AlignCenter);
    return box;
}
} // namespace

TGrowersPricesFrm::TGrowersPricesFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"GrowersPricesFrm"_s, parent), m_data(data)
{
    GrowersPricesFrm = this;
    setWindowTitle(LangText(2252));
    resize(760, 520);
    buildHeader();
    buildLines();
    // Only reads: no navigator, printing or refresh.
    DBNavigator1()->hide();
    // The buttons are found by object name, and a name that finds none is passed over.
    for (const QString& name : {u"PrintBtn"_s, u"btnRetry"_s, u"imgUp"_s})
        if (auto* button = findChild<QToolButton*>(name))
            button->hide();
}

TGrowersPricesFrm::~TGrowersPricesFrm()
{
    // A newer window may have taken the pointer over, and it must then stay.
    if (GrowersPricesFrm == this)
        GrowersPricesFrm = nullptr;
}

void TGrowersPricesFrm::buildHeader()
{
    TTvADODataSet& lists = HQry();
    lists.CommandText = u"X230s_GrowersPrices;1"_s;
    lists.setLockType(ltBatchOptimistic);
    lists.addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
    lists.addParam(u"@PMarketer"_s, ftInteger, pdInput);
    lists.addField(u"Serial"_s, ftInteger).setRequired();
    lists.addField(u"MarketerCode"_s, ftInteger).setRequired();
    lists.addField(u"BeginDate"_s, ftDateTime).setRequired();
    lists.addField(u"EndDate"_s, ftDateTime).setRequired();
    lists.addField(u"Name"_s, ftWideString, 100);
    // The marketer publishes the lists: none is made here.
    lists.BeforeInsert = [](TDataSet&) { Abort(); };
    lists.AfterOpen = [this](TDataSet&) { HQryAfterOpen(); };

    QWidget* panel = HPanel();
    panel->setFixedHeight(56);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 8, 10, 8);
    // The lists by name and dates; the open list shows all three.
    m_combo = new QComboBox(panel);
    m_combo->setObjectName(u"RxDBLookupCombo1"_s);
    m_combo->setMinimumWidth(260);
    auto* listModel = new TDataSetModel(&lists, m_combo);
    listModel->setColumns({u"Name"_s, u"BeginDate"_s, u"EndDate"_s});
    auto* view = new QTableView(m_combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(true);
    view->setMinimumWidth(460);
    m_combo->setModel(listModel);
    m_combo->setView(view);
    m_combo->setModelColumn(0);
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // followList below cannot set off a second move. Combo rows count from 0 and records from 1:
    // the third row, index 2, goes to record 3.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        runGuarded([&] {
            if (HQry().Active() && index >= 0)
                HQry().setRecNo(index + 1);
        });
    });
    // The way back, from the query to the combo. It runs when the cursor moves and after a model
    // reset, since a new read can change the rows under the combo; a closed query leaves nothing
    // chosen.
    const auto followList = [this] {
        const QSignalBlocker quiet(m_combo);
        m_combo->setCurrentIndex(HQry().Active() ? HQry().currentIndex() : -1);
    };
    connect(listModel, &TDataSetModel::currentRowChanged, this, followList);
    connect(listModel, &QAbstractItemModel::modelReset, this, followList);
    m_beginDate = dateBox(panel, u"edtBeginDate"_s);
    m_endDate = dateBox(panel, u"edtEndDate"_s);
    bindField(*m_beginDate, lists, u"BeginDate"_s);
    bindField(*m_endDate, lists, u"EndDate"_s);
    row->addWidget(caption(panel, u"Label1"_s, 2253));
    row->addWidget(m_combo);
    row->addSpacing(20);
    row->addWidget(caption(panel, u"Label2"_s, 2254));
    row->addWidget(m_beginDate);
    row->addSpacing(12);
    row->addWidget(caption(panel, u"Label3"_s, 2255));
    row->addWidget(m_endDate);
    row->addStretch();
}

void TGrowersPricesFrm::buildLines()
{
    TTvADODataSet& lines = DQry();
    lines.CommandText = u"X231s_GrowersPricesD;1"_s;
    lines.setLockType(ltReadOnly);
    lines.addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
    lines.addParam(u"@PSerial"_s, ftInteger, pdInput);
    lines.addField(u"Serial"_s, ftInteger);
    lines.addField(u"MasterSerial"_s, ftInteger).setRequired();
    lines.addField(u"ProductName"_s, ftWideString, 100).setRequired();
    lines.addField(u"Price"_s, ftFloat).setRequired().setDisplayFormat(u"###,##0.00"_s);
    lines.addField(u"ProductCode"_s, ftInteger);
    lines.addField(u"TypeCode"_s, ftInteger);
    lines.addField(u"CoinCode"_s, ftInteger);
    lines.addField(u"UnitsCode"_s, ftInteger);
    // The coin's name is read from EngName when the language is 2 and from Name otherwise, while
    // the unit's comes from Name in every language.
    lines.addLookupField(u"LuCoin"_s, ftWideString, 50, u"CoinCode"_s, m_data.CoinsQry, u"Code"_s,
                         language() == 2 ? u"EngName"_s : u"Name"_s);
    lines.addLookupField(u"LuUnit"_s, ftWideString, 50, u"UnitsCode"_s, m_data.UnitsQry, u"Code"_s, u"Name"_s);
    // A line made on the screen belongs to the chosen list; none is written.
    lines.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"Serial"_s).value());
    };
    addLineColumn(u"ProductName"_s, 2256).width(300).readOnly();
    addLineColumn(u"Price"_s, 2257).width(90).readOnly();
    addLineColumn(u"LuCoin"_s, 4080).width(120).readOnly();
    addLineColumn(u"LuUnit"_s, 4081).width(100).readOnly();
    DGrid()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TGrowersPricesFrm::FormCreate()
{
    // LuCoin and LuUnit look their names up in these lists, so both are opened before the first
    // lines are read. They are the data module's, and one already open is left as it stands.
    for (TTvADODataSet* list : {m_data.CoinsQry, m_data.UnitsQry})
        if (!list->Active())
            list->Open();
    LoadPriceLists();   // before the base, which would read the lists of no marketer
    TTvBasicMasterDetailFrm::FormCreate();
}

void TGrowersPricesFrm::FormClose(TCloseAction& action)
{
    TTvBasicMasterDetailFrm::FormClose(action);
    // Set after the base so that its choice does not stand: the window is freed at closing, and
    // the destructor then clears the global pointer.
    action = caFree;
}

void TGrowersPricesFrm::LoadPriceLists()
{
    TTvADODataSet& lists = HQry();
    // Kept for ShowMarketerLists to compare with the next command; without a main window it is 0.
    m_marketer = MainFrm ? MainFrm->CurrentMarketerCode : 0;
    lists.Close();
    lists.ParamByName(u"@PMarketer"_s).setValue(m_marketer);
    lists.Open();
    if (lists.IsEmpty())
        return;   // the open closed the lines
    lists.First();
    // Asked for directly, so the lines do not depend on First having reported a move.
    loadLines();
}

void TGrowersPricesFrm::ShowMarketerLists()
{
    // A screen not yet created reads its lists on the way through FormCreate. One that shows
    // marketer 7 reads nothing for another command of 7, and loads again for marketer 9.
    if (!created())
        ensureCreated();
    else if (MainFrm && MainFrm->CurrentMarketerCode != m_marketer)
        LoadPriceLists();
}

void TGrowersPricesFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    loadLines();
}

void TGrowersPricesFrm::loadLines()
{
    TTvADODataSet& lists = HQry();
    // A closed or empty header has no Serial to read the lines by.
    if (!lists.Active() || lists.IsEmpty())
        return;
    // The parameter must be set before reloadLines, which reads with whatever value it holds.
    DQry().ParamByName(u"@PSerial"_s).setValue(lists.FieldByName(u"Serial"_s).value());
    reloadLines();
}
