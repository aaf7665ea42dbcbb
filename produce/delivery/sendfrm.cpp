/*
 * Runs the window in which delivery notes are listed, entered and changed, each a header with its
 * lines. The constructor declares the fields, builds the panels and the menu and binds the events.
 * After that a day, a pick date or a search fills the headers through openHeaders, and arriving at
 * a note loads its lines and totals. CardType selects columns, lookups and commands, while
 * MarketerCode may follow the note's client. Header edits and deletions pass CheckNoteOpen, which
 * can refuse a closed note and which InternalUpdate switches off.
 */
#include "sendfrm.h"
#include "sendhelpers.h"
#include "sendround.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"
#include "framework/utils/datasetutils.h"
#include "framework/utils/dateparts.h"
#include "framework/utils/textutils.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// The price columns a closed marketing note still lets the user change.
bool priceColumn(const QString& field)
{
    // Upper and lower case are taken as equal. An empty name, which selectedLineField returns when
    // no column is current, matches nothing.
    for (const char16_t* name : {u"Price", u"BrutoPrice", u"DiscountPercent", u"DiscountValue"})
        if (field.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QLabel* label(QWidget* parent, const QString& name, int text)
{
    auto* l = new QLabel(LangText(text), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, int minimumWidth = 120)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(minimumWidth);
    return e;
}

// A link of the window: a command's caption, underlined while it can run.
QLabel* link(QWidget* parent, const QString& name, int text)
{
    auto* l = new QLabel(LangText(text), parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

void setLinkEnabled(QLabel& l, bool enabled)
{
    // The caption is first turned back into plain text, so that repeated calls do not wrap one
    // anchor in another, and it is escaped again for the anchor. Without an anchor the label sends
    // no linkActivated, which is what makes a disabled link dead.
    const QString caption = QTextDocumentFragment::fromHtml(l.text()).toPlainText();
    l.setText(enabled ? u"<a href=\"#\">%1</a>"_s.arg(caption.toHtmlEscaped()) : caption);
    l.setEnabled(enabled);
}

QCheckBox* box(QWidget* parent, const QString& name, int text)
{
    auto* b = new QCheckBox(LangText(text), parent);
    b->setObjectName(name);
    return b;
}

QString totalText(double value)
{
    return FormatFloat(u"#,##0.00"_s, value);
}
} // namespace

// --- construction -------------------------------------------------------------------------

TSendFrm* TSendFrm::CreateForCardType(TData& data, QWidget* AOwner, int CardType, int MarketerCode)
{
    // The layout key is "SendFrm" and the card type, whoever opens the window.
    if (MainFrm && MainFrm->ScreenNameSuffix.isEmpty())
        MainFrm->ScreenNameSuffix = QString::number(CardType);
    return new TSendFrm(data, CardType, MarketerCode, AOwner);
}

// The steps build on each other: the fields must be declared before the columns and controls that
// show them, the day, header and bottom panels must exist before buildNoteMenu ties commands to
// their buttons and links, and the menu must exist before the two wire calls give its items their
// handlers.
TSendFrm::TSendFrm(TData& data, int cardType, int marketerCode, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"SendFrm"_s, parent), CardType(cardType), MarketerCode(marketerCode),
      m_data(data), m_toWarhsQry(std::make_unique<TTvADODataSet>())
{
    m_toWarhsQry->setObjectName(u"ToWarhsQry"_s);
    m_toWarhsQry->CommandText = u"SP_WareHousesPerGrower_Select;1"_s;
    m_toWarhsQry->addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    m_toWarhsQry->addParam(u"@IsSendToWH"_s, ftInteger, pdInput, 1);
    m_toWarhsQry->setDetachedConnection(&connection());
    AddFields(*m_toWarhsQry, "Code:I Name:S100");

    // Just a starting value: openHeaders replaces the procedure and its parameters at each
    // listing. The lines keep their procedure, and loadLines fills @PMaster with the current
    // note's key.
    HQry().CommandText = u"SP502sA_SendH;1"_s;
    DQry().CommandText = u"SP503s_SendHD;1"_s;
    DQry().addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    DQry().addParam(u"@PMaster"_s, ftInteger, pdInput);
    openSharedLists();
    declareHeaderFields();
    declareLineFields();
    declareMarketingColumns(0);

    buildDayPanel();
    buildHeaderPanel();
    buildBottomPanel();
    buildNoteMenu();
    bindEvents();
    bindLineRules();
    wirePalletCommands();
    wireNoteCommands();
    BtnSearch()->show();
    setCommand(*m_printAct, [this] { PrintBtnClick(); });

    bool number = false;
    const int stored = RegReadString(RegRoot::CurrentUser, userKey(userCode()),
                                     u"Send%1Copies"_s.arg(CardType)).toInt(&number);
    // A stored text that is no whole number leaves Copies as it was.
    if (number)
        Copies = stored;
    // A first answer, from the marketer the opener gave. followClientMarketer works it out again
    // when the client changes.
    UsesQuorvane = marketerUsesQuorvane(MarketerCode);
    m_btnSendToMarketer->setVisible(CardType == 3 || CardType == 10);
    m_cbServices->setVisible(CardType == 1);
    m_printStickerslbl->setVisible(CardType == 3);
    m_pritStickersForLineLbl->setVisible(CardType == 3);
}

TSendFrm::~TSendFrm()
{
    // The base's datasets and grid outlive this part of the screen: nothing they do may reach it.
    disconnect(&DQry(), nullptr, this, nullptr);
    disconnect(DGrid()->selectionModel(), nullptr, this, nullptr);
    for (TTvADODataSet* rows : {&HQry(), &DQry()}) {
        rows->BeforeInsert = rows->OnNewRecord = rows->BeforeEdit = rows->AfterPost = rows->OnCalcFields = nullptr;
        rows->AfterOpen = nullptr;
    }
    HQry().AfterInsert = nullptr;
    HQry().FieldByName(u"ClientCode"_s).OnValidate = nullptr;
    HQry().FieldByName(u"ClientCode"_s).OnChange = nullptr;
    // All fields are cleared, not a chosen list, so a rule that bindLineRules adds to another line
    // field needs no change here.
    for (int i = 0; i < DQry().fieldCount(); ++i) {
        DQry().field(i).OnValidate = nullptr;
        DQry().field(i).OnChange = nullptr;
    }
    HQry().Close();   // its warehouse names are this screen's list
}

void TSendFrm::openSharedLists()
{
    // These lists belong to the shared data object and may already be open for another window, so
    // an open one is left as it is, with its rows and position.
    for (TTvADODataSet* list : {m_data.ClientsQry, m_data.ClientsDQry, m_data.MarketersProductsQry,
                                m_data.GrowerMarketersQry, m_data.FieldsQry, m_data.GrowersQry})
        if (!list->Active())
            list->Open();
    m_toWarhsQry->Open();
    // The packaging items as they are now, and their kinds.
    m_data.ProductsByDepartmentPacksQry->Close();
    m_data.ProductsByDepartmentPacksQry->Open();
    m_data.ItemTypesQry->Close();
    m_data.ItemTypesQry->Open();
    // The marketer types need the product and pallet lists of one marketer. This opens them for
    // the opener's marketer; moving to a note opens the products again for the marketer of that
    // note's client.
    if (marketerType(CardType)) {
        OpenForMarketer(*m_data.ExtMarketerProductsQry, MarketerCode);
        OpenForMarketer(*m_data.ExtPalletsQry, MarketerCode);
    }
}

void TSendFrm::declareHeaderFields()
{
    TTvADODataSet& h = HQry();
    // The lookups below and the bound controls of buildHeaderPanel refer to these fields by name,
    // so a name changed here has to change there as well.
    AddFields(h, "UserCode:I UserSerial:I SendNo:I ClientCode:I CarierCode:I TruckNo:S10 DriverName:S20 "
                 "Remarks:S100 ADate:D Closed:B AYear:I ExtNo:S50 Boxes:I CardType:I BranchCode:I Transmited:D "
                 "PickDate:D TruckLeavingTime:S10 PrintOriginal:B Cancelled:B NotForDebit:B LastInvoiceSerial:I "
                 "ServiceBill:B ToBranchCode:I ClosureNum:S50 ContainerNum:S50");
    h.FieldByName(u"ClientCode"_s).setRequired().setDisplayLabel(LangText(1636));
    h.FieldByName(u"SendNo"_s).setReadOnly();
    h.addLookupField(u"LuClient"_s, ftWideString, 30, u"ClientCode"_s, m_data.ClientsQry, u"UserSerial"_s, u"Name"_s);
    // A branch is matched by client and code together. A client changed under an old branch code
    // would therefore show another branch or none, which is why HQryClientCodeChange asks about
    // the branch.
    h.addLookupField(u"LuBranch"_s, ftWideString, 50, u"ClientCode;BranchCode"_s, m_data.ClientsDQry,
                     u"ClientCode;Code"_s, u"Name"_s);
    h.addLookupField(u"LuToBranch"_s, ftWideString, 50, u"ToBranchCode"_s, m_toWarhsQry.get(), u"Code"_s, u"Name"_s);
    h.addCalculatedField(u"TransmitedAt"_s, ftWideString, 50);
}

void TSendFrm::declareLineFields()
{
    TTvADODataSet& d = DQry();
    AddFields(d, "UserSerial:I UserCode:I MasterSerial:I LineNumber:I MarketerProductCode:I Amount:F Weight:F "
                 "FieldCode:I VornNo:I PalletsNo:F HatsNo:F Sent:B FieldNo:S10 PalletCode:I BoxCode:I FullPallet:B "
                 "Length:I Packs:I AmountInPack:I Trols:I Cont:I AmountInCont:I ExtProductCode:I ExtPalletCode:I "
                 "Transmited:D Recieved:D Price:F GrowerSidurSerial:I Amount1:F DiscountPercent:F DiscountValue:F "
                 "BrutoPrice:F InternalRemarks:S200 Total:F ExtPalletNo:S50 BruttoWeight:F PalletNo:S20");
    // A line cannot be posted while one of these is empty, so a new line needs a value in each,
    // zero included.
    for (const char16_t* required : {u"UserCode", u"Amount", u"Weight", u"GrowerSidurSerial", u"DiscountPercent",
                                     u"DiscountValue"})
        d.FieldByName(QString::fromUtf16(required)).setRequired();
    d.FieldByName(u"UserSerial"_s).setReadOnly();
    for (const char16_t* fromMarketer : {u"Transmited", u"Recieved", u"InternalRemarks"})
        d.FieldByName(QString::fromUtf16(fromMarketer)).setReadOnly();
    // Types 3, 10 and 11 name the marketer's own products and pallet types.
    if (marketerType(CardType)) {
        d.addLookupField(u"LuMarketerProduct"_s, ftWideString, 50, u"ExtProductCode"_s, m_data.ExtMarketerProductsQry,
                         u"Serial"_s, u"Name"_s);
        d.addLookupField(u"LuPallet"_s, ftWideString, 30, u"ExtPalletCode"_s, m_data.ExtPalletsQry, u"Code"_s,
                         u"Name"_s);
    } else {
        // The two lookups have the same names as in the marketer's case, with another key and list
        // behind them. Columns and commands can so use LuMarketerProduct and LuPallet without
        // asking for the card type.
        d.addLookupField(u"LuMarketerProduct"_s, ftWideString, 50, u"MarketerProductCode"_s,
                         m_data.MarketersProductsQry, u"UserSerial"_s, u"Name"_s);
        d.addLookupField(u"LuPallet"_s, ftWideString, 30, u"PalletCode"_s, m_data.ProductsByDepartmentPacksQry,
                         u"UserSerial"_s, u"Name"_s);
    }
    // The name MarketerProductCode stands for two things here: in the line it holds the product's
    // UserSerial, and in the product list it is the product's own code. This lookup goes from the
    // first to the second for display.
    d.addLookupField(u"MPCodeDisplay"_s, ftInteger, 0, u"MarketerProductCode"_s, m_data.MarketersProductsQry,
                     u"UserSerial"_s, u"MarketerProductCode"_s);
    d.addLookupField(u"LuFieldNo"_s, ftWideString, 20, u"FieldCode"_s, m_data.FieldsQry, u"Code"_s, u"FieldNo"_s);
    d.addLookupField(u"LuPack"_s, ftWideString, 30, u"BoxCode"_s, m_data.ProductsByDepartmentPacksQry,
                     u"UserSerial"_s, u"Name"_s);
    d.addLookupField(u"LuGrower"_s, ftWideString, 100, u"VornNo"_s, m_data.GrowersQry, u"GrowerNo"_s, u"Name"_s);
    d.addLookupField(u"LuSize"_s, ftWideString, 30, u"ExtProductCode"_s, m_data.ExtMarketerProductsQry, u"Serial"_s,
                     u"LuSize"_s);
    d.addLookupField(u"LuEngExtProduct"_s, ftWideString, 100, u"ExtProductCode"_s, m_data.ExtMarketerProductsQry,
                     u"Serial"_s, u"EngName"_s);
    d.addCalculatedField(u"LuLine"_s, ftInteger);
    // Another holding's plot number is typed here and kept in FieldNo.
    d.addCalculatedField(u"calcFieldNo"_s, ftWideString, 10).setEditableCalculated();
    d.addCalculatedField(u"TotalAsString"_s, ftWideString, 100);
    d.addCalculatedField(u"calcDate"_s, ftDateTime);
}

// The constructor passes 0, which gives the full set with Amount1 and the tied, hats and sent
// columns visible. SetupMarketingColumns passes 1, which drops Amount1, and SetupSortingColumns
// passes 4.
void TSendFrm::declareMarketingColumns(int cardType)
{
    // Type 1 has no quantity for the weight; type 4 weighs by it and counts packs.
    const bool sorting = cardType == 4;
    addLineColumn(u"LuLine"_s, 4001).width(37).readOnly();
    addLineColumn(u"LuMarketerProduct"_s, 4002).width(167).picker().readOnly();
    if (cardType != 1)
        addLineColumn(u"Amount1"_s, 4003).width(80);
    addLineColumn(u"Amount"_s, sorting ? 2040 : 4004).width(69);
    addLineColumn(u"LuPack"_s, 4005).width(109).picker().readOnly();
    addLineColumn(u"Weight"_s, 4006).width(77);
    addLineColumn(u"PalletsNo"_s, 4007).width(60);
    addLineColumn(u"LuPallet"_s, 4008).width(118).picker().readOnly();
    TGridColumn& tied = addLineColumn(u"FullPallet"_s, 4009);
    TGridColumn& hats = addLineColumn(u"HatsNo"_s, 4010).width(52);
    addLineColumn(u"VornNo"_s, 4011).width(39).picker();
    addLineColumn(u"LuGrower"_s, 2334).picker().readOnly();
    addLineColumn(u"calcFieldNo"_s, 4012).width(81).picker();
    TGridColumn& sent = addLineColumn(u"Sent"_s, 4013);
    // Type 4 hides these three instead of leaving them out, so they still belong to the column
    // set.
    if (sorting) {
        tied.hidden();
        hats.hidden();
        sent.hidden();
    }
    addLineColumn(u"PalletNo"_s, 4014).width(105);
    addLineColumn(u"BrutoPrice"_s, 2283).width(62);
    addLineColumn(u"DiscountPercent"_s, 2284).width(49);
    addLineColumn(u"DiscountValue"_s, 2285).width(50);
    addLineColumn(u"Price"_s, 4015).width(66);
    addLineColumn(u"Total"_s, 4016).readOnly();
    addLineColumn(u"ExtPalletNo"_s, 4017).hidden();
    addLineColumn(u"BruttoWeight"_s, 4018).hidden();
    addLineColumn(u"MPCodeDisplay"_s, 1922).picker().readOnly();
}

void TSendFrm::buildDayPanel()
{
    m_panel1 = new QWidget(TPanel());
    m_panel1->setObjectName(u"Panel1"_s);
    auto* row = new QHBoxLayout(m_panel1);
    row->setContentsMargins(8, 0, 8, 0);
    QLabel* dayLabel = label(m_panel1, u"Label1"_s, 1644);
    m_speedButton1 = new QToolButton(m_panel1);
    m_speedButton1->setObjectName(u"SpeedButton1"_s);
    m_speedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_speedButton1->setToolTip(LangText(1650));
    m_aDate = new QDateEdit(m_panel1);
    m_aDate->setObjectName(u"ADate"_s);
    m_aDate->setCalendarPopup(true);
    SetDateFormat(*m_aDate);
    // Unset until the opener gives the day, so that the first day lists too.
    m_aDate->setMinimumDate(QDate(1900, 1, 1));
    // Happens before bindEvents connects dateChanged, and ADateChange skips the minimum date
    // besides, so building the window lists nothing. FormCreate recognises a window without a day
    // by this same value.
    m_aDate->setDate(m_aDate->minimumDate());
    m_aDate->setToolTip(LangText(1649));
    m_speedButton2 = new QToolButton(m_panel1);
    m_speedButton2->setObjectName(u"SpeedButton2"_s);
    m_speedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_speedButton2->setToolTip(LangText(1651));
    for (QWidget* w : std::initializer_list<QWidget*>{dayLabel, m_speedButton1, m_aDate, m_speedButton2})
        row->addWidget(w);
    // Beside the navigator, before the stretch that keeps the tool bar at the far edge.
    auto* top = static_cast<QBoxLayout*>(TPanel()->layout());
    top->insertWidget(top->count() - 2, m_panel1);

    // The base's top panel must hold a button of this name: it is shown here, and buildNoteMenu
    // later ties the print command to it.
    m_printBtn = TPanel()->findChild<QToolButton*>(u"PrintBtn"_s);
    m_printBtn->show();
}

void TSendFrm::buildHeaderPanel()
{
    QWidget* panel = HPanel();
    panel->setMinimumHeight(119);
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    m_edtClient = edit(panel, u"EdtClient"_s, 180);
    m_branchLabel = label(panel, u"Label3"_s, 1637);
    m_edtBranch = edit(panel, u"edtBranch"_s, 150);
    m_dateLabel = label(panel, u"Label4"_s, 1492);
    m_date2 = edit(panel, u"Date2"_s, 90);
    m_date2->setToolTip(LangText(1652));
    m_documentNo = edit(panel, u"DocumentNo"_s, 80);
    m_documentNo->setReadOnly(true);
    m_extNo = edit(panel, u"ExtNo"_s);
    m_remarks2 = edit(panel, u"Remarks2"_s, 200);
    m_driverName = edit(panel, u"DriverName"_s);
    m_truckNo = edit(panel, u"TruckNo"_s, 90);
    m_truckLeavingTime = edit(panel, u"TruckLeavingTime"_s, 90);
    m_label12 = label(panel, u"Label12"_s, 2042);
    m_pickDate = edit(panel, u"PickDate"_s, 90);
    m_toWarhsLabel = label(panel, u"Label13"_s, 4037);
    m_toWarhs = edit(panel, u"ToWarhs"_s, 150);
    m_containerLabel = label(panel, u"Label14"_s, 4035);
    m_container = edit(panel, u"Container"_s);
    m_closureLabel = label(panel, u"Label15"_s, 4036);
    m_closure = edit(panel, u"Closure"_s);
    m_cbClosed = box(panel, u"CBClosed"_s, 1643);
    m_cbCancelled = box(panel, u"CBCancelled"_s, 4030);
    m_cbNotCharged = box(panel, u"CBNotCharged"_s, 4031);
    m_cbOriginal = box(panel, u"CBOriginal"_s, 4032);
    m_cbServices = box(panel, u"CBServices"_s, 4033);
    m_transmitedAt = new QLabel(panel);
    m_transmitedAt->setObjectName(u"TransmitedAt"_s);
    m_transmitedAt->hide();
    m_btnSendToMarketer = new QPushButton(LangText(1641), panel);
    m_btnSendToMarketer->setObjectName(u"btnSendToMarketer"_s);
    m_lblPack = link(panel, u"lblPack"_s, 1642);
    m_addPickActivitylbl = link(panel, u"AddPickActivitylbl"_s, 2031);
    // These boxes show names from lookup fields, which cannot be typed. The code behind each is
    // changed through pick.
    for (QLineEdit* lookup : {m_edtClient, m_edtBranch, m_toWarhs}) {
        lookup->setReadOnly(true);
        OpenPickerOnEnter(*lookup, [this, lookup] { pick(*lookup); });
    }
    // They show the state of the note and take no clicks; NotForDebit, for one, is changed by its
    // command in the menu.
    for (QCheckBox* shown : {m_cbCancelled, m_cbNotCharged, m_cbOriginal})
        shown->setEnabled(false);

    const std::pair<QWidget*, const char16_t*> bound[] = {
        {m_edtClient, u"LuClient"}, {m_edtBranch, u"LuBranch"}, {m_date2, u"ADate"}, {m_remarks2, u"Remarks"},
        {m_documentNo, u"SendNo"}, {m_extNo, u"ExtNo"}, {m_driverName, u"DriverName"}, {m_truckNo, u"TruckNo"},
        {m_truckLeavingTime, u"TruckLeavingTime"}, {m_pickDate, u"PickDate"}, {m_cbClosed, u"Closed"},
        {m_cbCancelled, u"Cancelled"}, {m_cbNotCharged, u"NotForDebit"}, {m_cbOriginal, u"PrintOriginal"},
        {m_cbServices, u"ServiceBill"}, {m_toWarhs, u"LuToBranch"}, {m_container, u"ContainerNum"},
        {m_closure, u"ClosureNum"}, {m_transmitedAt, u"TransmitedAt"}};
    for (const auto& [control, field] : bound)
        bindField(*control, HQry(), QString::fromUtf16(field));

    // Puts the label in the given column and its control in the next one, so pairs start at
    // columns 0, 2 and 4. The check boxes follow in 6 and 7, and the empty column 8 takes the
    // spare width.
    const auto pair = [&](QLabel* l, QWidget* w, int row, int column) {
        grid->addWidget(l, row, column);
        grid->addWidget(w, row, column + 1);
    };
    pair(label(panel, u"Label2"_s, 1636), m_edtClient, 0, 0);
    pair(m_branchLabel, m_edtBranch, 0, 2);
    pair(label(panel, u"Label5"_s, 1639), m_documentNo, 1, 0);
    pair(label(panel, u"Label6"_s, 1640), m_extNo, 1, 2);
    pair(label(panel, u"Label7"_s, 1638), m_remarks2, 1, 4);
    pair(label(panel, u"Label8"_s, 2280), m_driverName, 2, 0);
    pair(label(panel, u"Label9"_s, 2281), m_truckNo, 2, 2);
    pair(label(panel, u"Label10"_s, 2282), m_truckLeavingTime, 2, 4);
    if (CardType == 11) {
        // The transfer's receiving warehouse takes the date's place; the date goes below.
        pair(m_toWarhsLabel, m_toWarhs, 0, 4);
        pair(m_dateLabel, m_date2, 3, 0);
        pair(m_containerLabel, m_container, 3, 2);
        pair(m_closureLabel, m_closure, 3, 4);
    } else {
        pair(m_dateLabel, m_date2, 0, 4);
        pair(m_label12, m_pickDate, 3, 0);
        // Both links lie in the same cells, because each column set shows one of them:
        // SetupMarketingColumns the pick activity, SetupFlowersColumns the packing items.
        grid->addWidget(m_addPickActivitylbl, 3, 2, 1, 2);
        grid->addWidget(m_lblPack, 3, 2, 1, 2);
        for (QWidget* w : std::initializer_list<QWidget*>{m_toWarhsLabel, m_toWarhs, m_containerLabel, m_container,
                                                          m_closureLabel, m_closure})
            w->hide();
    }
    // These cells also hold the closure number of type 11. The two do not meet, as the button is
    // shown for types 3 and 10.
    grid->addWidget(m_btnSendToMarketer, 3, 4, 1, 2, Qt::AlignLeading);
    grid->addWidget(m_cbClosed, 0, 6);
    grid->addWidget(m_cbCancelled, 1, 6);
    grid->addWidget(m_cbNotCharged, 2, 6);
    grid->addWidget(m_cbOriginal, 3, 6);
    grid->addWidget(m_cbServices, 0, 7);
    grid->setColumnStretch(8, 1);
    // Shown by the column sets and the opener where the card type has them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_label12, m_pickDate, m_addPickActivitylbl, m_lblPack,
                                                      m_cbCancelled, m_cbNotCharged, m_cbOriginal})
        w->hide();

    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &QWidget::customContextMenuRequested, this, [this, panel](const QPoint& at) {
        m_popupMenu1->popup(panel->mapToGlobal(at));
    });
}

void TSendFrm::buildBottomPanel()
{
    QWidget* panel = BPanel();
    panel->setMinimumHeight(41);
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 4, 8, 4);
    auto* totals = new QHBoxLayout;
    // The members are passed by reference to the pointer, so the call both creates the two labels
    // and stores them in the window. The caption's object name is the value's name with Lbl added.
    const auto total = [&](QLabel*& caption, QLabel*& value, const QString& name, int text) {
        caption = label(panel, name + u"Lbl"_s, text);
        value = new QLabel(u"0"_s, panel);
        value->setObjectName(name);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        totals->addWidget(caption);
        totals->addWidget(value);
        totals->addSpacing(30);
    };
    total(m_amountLabel, m_totalAmount, u"TotalAmount"_s, 1645);
    total(m_weightLabel, m_totalWeight, u"TotalWeight"_s, 1646);
    total(m_sumLabel, m_totalSum, u"TotalSum"_s, 2290);
    totals->addStretch();
    m_printStickerslbl = link(panel, u"PrintStickerslbl"_s, 4043);
    m_pritStickersForLineLbl = link(panel, u"PritStickersForLineLbl"_s, 4044);
    totals->addWidget(m_printStickerslbl);
    totals->addSpacing(20);
    totals->addWidget(m_pritStickersForLineLbl);
    rows->addLayout(totals);
    m_lblChangeCardType = new QLabel(LangText(4042), panel);
    m_lblChangeCardType->setObjectName(u"lblChangeCardType"_s);
    m_lblChangeCardType->setWordWrap(true);
    m_lblChangeCardType->setStyleSheet(u"color: #8b0000;"_s);
    m_lblChangeCardType->hide();
    rows->addWidget(m_lblChangeCardType);
}

QAction* TSendFrm::makeItem(const QString& name, int text, const QKeySequence& shortcut)
{
    auto* item = new QAction(LangText(text), this);
    // PopupMenu1Popup and the column sets find the items by this name, so a name changed here
    // breaks them without any compile error.
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    item->setEnabled(false);   // until its command is wired
    // The item is added to the window as well as to the menu: its shortcut works while the focus
    // is in a widget that owns the action, and so anywhere in the window, with the menu closed.
    addAction(item);
    m_popupMenu1->addAction(item);
    return item;
}

void TSendFrm::makeSeparator(const QString& name)
{
    m_popupMenu1->addSeparator()->setObjectName(name);
}

// Puts an action behind a button or a link. A click triggers the action, and each change of the
// action passes its enabled state back to the control, so code should enable the action and not
// the control. A control that is neither button nor label gets no connection and stays disabled.
QAction* TSendFrm::makeCommand(QWidget& control)
{
    auto* command = new QAction(this);
    command->setEnabled(false);
    control.setEnabled(false);
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        connect(button, &QAbstractButton::clicked, command, &QAction::trigger);
        connect(command, &QAction::changed, button, [command, button] { button->setEnabled(command->isEnabled()); });
    } else if (auto* l = qobject_cast<QLabel*>(&control)) {
        connect(l, &QLabel::linkActivated, command, &QAction::trigger);
        connect(command, &QAction::changed, l, [command, l] { setLinkEnabled(*l, command->isEnabled()); });
    }
    return command;
}

void TSendFrm::buildNoteMenu()
{
    m_popupMenu1 = new QMenu(HPanel());
    m_popupMenu1->setObjectName(u"PopupMenu1"_s);
    m_popupMenu1->setLayoutDirection(layoutDirection());
    // What the menu shows is settled anew at each opening, from the note that is current at that
    // moment.
    connect(m_popupMenu1, &QMenu::aboutToShow, this, [this] { runGuarded([this] { PopupMenu1Popup(); }); });
    // In the order the menu rules show them.
    makeItem(u"N14"_s, 4050, QKeySequence(Qt::ALT | Qt::Key_Q));
    makeItem(u"N15"_s, 4051, QKeySequence(Qt::ALT | Qt::Key_W));
    makeItem(u"MnuGetPalletsFromWarhs"_s, 4052);
    makeItem(u"MnuTransferPalletsWarhs"_s, 4053);
    makeSeparator(u"Separator1"_s);
    m_convertAct = makeItem(u"ConvertCardType3ToCardType2Act"_s, 4054);
    makeSeparator(u"Separator2"_s);
    makeItem(u"MnuSendPalletToQV"_s, 4055, QKeySequence(Qt::ALT | Qt::Key_S));
    makeItem(u"MnuSendCardToQV"_s, 4056, QKeySequence(Qt::ALT | Qt::Key_A));
    makeSeparator(u"Separator3"_s);
    m_updatePricesAct = makeItem(u"UpdatePricesAct"_s, 4063);
    m_notForDebitAct = makeItem(u"NotForDebitAct"_s, 4064);
    m_cancelAndReturnAct = makeItem(u"CancelAndReturnAct"_s, 4065);
    m_setCopiesAct = makeItem(u"SetCopiesAct"_s, 4057);
    makeItem(u"N18"_s, 4058, QKeySequence(Qt::ALT | Qt::Key_G));
    makeItem(u"N20"_s, 4059, QKeySequence(Qt::ALT | Qt::Key_F));
    makeItem(u"MnuReprintQVsticker"_s, 4060);
    makeSeparator(u"Separator4"_s);
    makeItem(u"MnuDeletePalletFromQV"_s, 4061, QKeySequence(Qt::ALT | Qt::Key_D));
    makeSeparator(u"Separator5"_s);
    makeItem(u"N17"_s, 4062, QKeySequence(Qt::ALT | Qt::Key_L));
    m_openClosedCardAct = makeItem(u"OpenClosedCardAct"_s, 4066);

    m_printAct = makeCommand(*m_printBtn);
    m_sendToMarketerAct = makeCommand(*m_btnSendToMarketer);
    m_packItemsAct = makeCommand(*m_lblPack);
    m_addPickActivityAct = makeCommand(*m_addPickActivitylbl);
    m_printStickersAct = makeCommand(*m_printStickerslbl);
    m_printLineStickersAct = makeCommand(*m_pritStickersForLineLbl);
}

void TSendFrm::bindEvents()
{
    TTvADODataSet& h = HQry();
    h.BeforeInsert = [this](TDataSet&) { HQryBeforeInsert(); };
    h.OnNewRecord = [this](TDataSet&) { HQryNewRecord(); };
    h.AfterInsert = [this](TDataSet&) {
        HQryAfterInsert();
        loadLines();   // a new note has no lines yet
    };
    h.BeforeEdit = [this](TDataSet&) { HQryBeforeEdit(); };
    // While a new note is entered, @PMaster is 0. If its write gives it key 57, the two differ and
    // the lines are loaded. A later edit of note 57 finds 57 in both and leaves the lines and
    // their position alone.
    h.AfterPost = [this](TDataSet&) {
        // A note just written for the first time shows its own, empty, lines.
        if (DQry().ParamByName(u"@PMaster"_s).asInteger() != HQry().FieldByName(u"UserSerial"_s).asInteger())
            loadLines();
    };
    h.AfterOpen = [this](TDataSet&) { HQryAfterOpen(); };
    h.OnCalcFields = [this](TDataSet&) { HQryCalcFields(); };
    TField& client = h.FieldByName(u"ClientCode"_s);
    // Validation runs before the new value is stored, so the field still gives the old client
    // here. HQryClientCodeChange needs it to compare, and to put it back when the user refuses.
    client.OnValidate = [this](TField& f, const QVariant&) { m_clientBefore = f.asInteger(); };
    client.OnChange = [this](TField&) { HQryClientCodeChange(); };

    TTvADODataSet& d = DQry();
    d.BeforeInsert = [this](TDataSet&) { DQryBeforeInsert(); };
    d.OnNewRecord = [this](TDataSet&) { DQryNewRecord(); };
    d.BeforeEdit = [this](TDataSet&) { DQryBeforeEdit(); };
    d.AfterPost = [this](TDataSet&) { DQryAfterPost(); };
    d.OnCalcFields = [this](TDataSet&) { DQryCalcFields(); };

    // Turns a handler of this window into a slot that runs it through runGuarded. The inner lambda
    // takes the handler by value because it outlives this call.
    const auto guarded = [this](void (TSendFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_aDate, &QDateEdit::dateChanged, this, guarded(&TSendFrm::ADateChange));
    connect(m_speedButton1, &QToolButton::clicked, this, guarded(&TSendFrm::SpeedButton1Click));
    connect(m_speedButton2, &QToolButton::clicked, this, guarded(&TSendFrm::SpeedButton2Click));
}

void TSendFrm::FormCreate()
{
    TTvBasicMasterDetailFrm::FormCreate();
    // As wide as the screen it opens on, kept on it.
    if (const QScreen* shown = screen(); shown && shown->availableGeometry().width() > 800) {
        // Leaves one pixel free at each side: on an area 1920 wide starting at 0 the window is
        // 1918 wide and stands at 1.
        const QRect area = shown->availableGeometry();
        resize(area.width() - 2, height());
        // std::clamp needs an upper bound that is not below the lower one. For a window taller
        // than the area, bottom minus height would fall above the top, so std::max raises it and
        // the window stands at the top edge.
        move(area.left() + 1, std::clamp(y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    ClosedPriceEdit = DiscountBusy = PriceBusy = false;
    DefaultExtPalletCode = 0;
    // A window no opener gave a day lists today.
    if (PickDateFilter.isNull() && m_aDate->date() == m_aDate->minimumDate())
        m_aDate->setDate(QDate::currentDate());
}

// --- the column sets ------------------------------------------------------------------------

void TSendFrm::SetupMarketingColumns()
{
    // The constructor has already declared a set of columns; without clearing it, the new columns
    // would be added to the old ones.
    clearLineColumns();
    declareMarketingColumns(1);
    // buildHeaderPanel creates these and hides them, so a card type that does not call this method
    // does not show them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_label12, m_pickDate, m_addPickActivitylbl, m_cbCancelled,
                                                      m_cbNotCharged, m_cbOriginal})
        w->show();
    if (DQry().Active())
        reloadLines();
}

void TSendFrm::SetupSortingColumns()
{
    clearLineColumns();
    declareMarketingColumns(4);
    // This is the state before the menu first opens. PopupMenu1Popup then decides again at each
    // opening, by the type stored in the current note.
    for (const char16_t* name : {u"MnuReprintQVsticker", u"MnuDeletePalletFromQV"})
        findChild<QAction*>(QString::fromUtf16(name))->setVisible(false);
    if (DQry().Active())
        reloadLines();
}

void TSendFrm::SetupFlowersColumns()
{
    m_lblPack->show();
    // The amount and weight totals are hidden, not removed: UpdateTotals goes on writing to their
    // labels whatever the column set.
    m_amountLabel->hide();
    m_totalAmount->hide();
    // The flowers' total is the sum alone.
    m_weightLabel->hide();
    m_totalWeight->hide();
    m_sumLabel->setText(LangText(2407));
    clearLineColumns();
    addLineColumn(u"LuLine"_s, 4001).width(36).readOnly();
    addLineColumn(u"LuMarketerProduct"_s, 4002).width(170).picker().readOnly();
    addLineColumn(u"MPCodeDisplay"_s, 1922).width(70).picker().readOnly();
    addLineColumn(u"Length"_s, 2401).width(55);
    addLineColumn(u"LuPack"_s, 4005).width(100).picker().readOnly();
    addLineColumn(u"Amount"_s, 2040).width(100);
    addLineColumn(u"AmountInPack"_s, 2402).width(55);
    addLineColumn(u"Trols"_s, 2403).width(55);
    addLineColumn(u"Cont"_s, 2404).width(55);
    addLineColumn(u"AmountInCont"_s, 2405).width(55);
    addLineColumn(u"Weight"_s, 4019).width(55);
    addLineColumn(u"FullPallet"_s, 4020).width(50);
    addLineColumn(u"calcFieldNo"_s, 4012).width(50).picker();
    addLineColumn(u"BrutoPrice"_s, 2283).width(55);
    addLineColumn(u"DiscountPercent"_s, 2284).width(55);
    addLineColumn(u"DiscountValue"_s, 2285).width(55);
    addLineColumn(u"Price"_s, 4015).width(55);
    addLineColumn(u"Total"_s, 4016).width(55).readOnly();
    if (DQry().Active())
        reloadLines();
}

void TSendFrm::SetupMarketerColumns()
{
    m_lblPack->hide();
    // UsesQuorvane is read here for captions, menu and columns, so it must be right before this
    // call; the constructor sets it.
    if (UsesQuorvane)
        m_branchLabel->setText(LangText(CardType == 11 ? 4038 : 4037));
    // What the card type lets the menu offer; the menu rules show them.
    const auto named = [this](const char16_t* name) { return findChild<QAction*>(QString::fromUtf16(name)); };
    // allow just lifts or sets a refusal. An item allowed here still stays disabled until
    // setCommand has given it something to do.
    if (CardType == 3) {
        allow(named(u"MnuReprintQVsticker"), true);
        allow(named(u"MnuDeletePalletFromQV"), true);
        allow(named(u"N18"), UsesQuorvane);
        allow(named(u"N20"), UsesQuorvane);
        allow(named(u"N17"), UsesQuorvane && MarketerCode == 130);
    } else if (CardType == 10) {
        allow(named(u"N14"), true);
        allow(named(u"N15"), true);
        for (const char16_t* refused : {u"N18", u"N20", u"MnuReprintQVsticker", u"MnuDeletePalletFromQV"})
            allow(named(refused), false);
    } else if (CardType == 11) {
        allow(named(u"MnuGetPalletsFromWarhs"), true);
    }
    // A transfer between warehouses goes without weights, hats, plots and the time of
    // transmission; its lines keep product, amount, pallet type and receipt.
    const bool transfer = CardType == 11;
    clearLineColumns();
    addLineColumn(u"LuLine"_s, 4001).width(33).readOnly();
    if (!transfer)
        addLineColumn(u"PalletNo"_s, 4014).width(70);
    // In a transfer this column takes the caption 4014, which PalletNo has in the other types,
    // because PalletNo is left out there.
    if (UsesQuorvane)
        addLineColumn(u"ExtPalletNo"_s, transfer ? 4014 : 4017).width(70);
    addLineColumn(u"LuMarketerProduct"_s, 4002).width(UsesQuorvane ? 240 : 180).picker().readOnly();
    addLineColumn(u"Amount"_s, 4004).width(50);
    if (!transfer) {
        addLineColumn(u"Weight"_s, 4006).width(50);
        addLineColumn(u"PalletsNo"_s, 4007).width(55);
    }
    addLineColumn(u"LuPallet"_s, 4008).width(90).picker().readOnly();
    if (!transfer) {
        addLineColumn(u"HatsNo"_s, 4010).width(50);
        addLineColumn(u"FullPallet"_s, 1923).width(50);
        addLineColumn(u"calcFieldNo"_s, 4012).width(50).picker().readOnly();
        addLineColumn(u"Transmited"_s, 1924).width(120).readOnly();
    }
    addLineColumn(u"Recieved"_s, 1925).width(120).readOnly();
    addLineColumn(u"InternalRemarks"_s, 2406).width(200).readOnly();
    if (!transfer)
        addLineColumn(u"BruttoWeight"_s, 4018).width(50);
    if (!UsesQuorvane)
        addLineColumn(u"ExtProductCode"_s, 1922).width(60).picker();
    if (DQry().Active())
        reloadLines();
}

// --- listing notes ---------------------------------------------------------------------------

void TSendFrm::openHeaders(const QString& procedure, const std::function<void(TTvADODataSet&)>& params)
{
    TTvADODataSet& h = HQry();
    // Open entries are written before Close would drop them, the line ahead of its header. If a
    // write throws, the old listing is still open, since nothing has been closed yet.
    postPending(DQry());
    postPending(h);
    h.Close();
    h.CommandText = procedure;
    // The listings take different parameters, so the former ones are cleared. @PUser is common to
    // them, and the caller's function adds the rest.
    h.clearParams();
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    params(h);
    h.Open();
}

void TSendFrm::listDay()
{
    const QDateTime day(m_aDate->date(), QTime(0, 0));
    openHeaders(u"SP502sA_SendH;1"_s, [&](TTvADODataSet& h) {
        h.addParam(u"@PADate"_s, ftDateTime, pdInput, day);
        h.addParam(u"@PCardType"_s, ftInteger, pdInput, CardType);
    });
}

void TSendFrm::listAgain()
{
    // A window opened for a pick date goes back to that date; any other goes back to the day in
    // the day panel.
    if (PickDateFilter.isValid())
        OpenByPickDate(PickDateFilter);
    else
        listDay();
}

void TSendFrm::OpenByPickDate(const QDate& PickDate)
{
    // Remembered for later: listAgain repeats this listing, new notes take this day, and the day
    // panel stays hidden when a search ends.
    PickDateFilter = PickDate;
    // No card type is passed, so the listing is not narrowed by it here. This is one reason why
    // commands look at the type stored in the note.
    openHeaders(u"SP502sPickDate_SendH;1"_s, [&](TTvADODataSet& h) {
        h.addParam(u"@PPickDate"_s, ftDateTime, pdInput, QDateTime(PickDate, QTime(0, 0)));
    });
}

void TSendFrm::ADateChange()
{
    // The minimum date stands for "no day given yet" and lists nothing.
    if (m_aDate->date() != m_aDate->minimumDate())
        listDay();
}

void TSendFrm::SpeedButton1Click()
{
    // No listing is asked for here: the changed date sends dateChanged, and ADateChange does it.
    // At the minimum date nothing changes, so nothing is listed.
    m_aDate->setDate(m_aDate->date().addDays(-1));
}

void TSendFrm::SpeedButton2Click()
{
    m_aDate->setDate(m_aDate->date().addDays(1));
}

void TSendFrm::BtnSearchClick()
{
    TTvBasicMasterDetailFrm::BtnSearchClick();
    // The button is a switch. Releasing it ends the search and brings back the earlier listing,
    // with the day panel unless a pick date rules the window.
    if (!searchMode()) {
        m_panel1->setVisible(PickDateFilter.isNull());
        listAgain();
        return;
    }
    TRangeFrm& criteria = EnsureRangeFrm();
    if (criteria.ShowModal({TRangeKind::DateRange, TRangeKind::Clients, TRangeKind::DateRangeCheck,
                            TRangeKind::DocNo}) != mrOk) {
        // Nothing was searched: the window goes on as it was.
        BtnSearch()->setChecked(false);
        return;
    }
    m_panel1->hide();
    // Both dates are passed even with the check box off; @PDateRange carries the state of the box
    // beside them.
    openHeaders(u"SP502sRange_SendH;1"_s, [&](TTvADODataSet& h) {
        h.addParam(u"@PFromDate"_s, ftDateTime, pdInput, QDateTime(criteria.FromDate()->date(), QTime(0, 0)));
        h.addParam(u"@PToDate"_s, ftDateTime, pdInput, QDateTime(criteria.ToDate()->date(), QTime(0, 0)));
        h.addParam(u"@PClients"_s, ftString, pdInput, criteria.ClientsCodes, 4000);
        h.addParam(u"@PCardType"_s, ftInteger, pdInput, CardType);
        h.addParam(u"@PDocNo"_s, ftString, pdInput, criteria.edtDocNo()->text().trimmed(), 50);
        h.addParam(u"@PDateRange"_s, ftBoolean, pdInput, criteria.ChbDateRange()->isChecked());
        h.addParam(u"@PMarketer"_s, ftInteger, pdInput, 0);
    });
}

void TSendFrm::leaveSearchMode()
{
    if (!searchMode())
        return;
    BtnSearch()->setChecked(false);
    m_panel1->setVisible(PickDateFilter.isNull());
}

// Refreshing also ends a search: the list that comes back is that of the day or the pick date, not
// the one found. Clients and products are closed and opened to fetch rows changed elsewhere.
void TSendFrm::btnRetryClick()
{
    leaveSearchMode();
    for (TTvADODataSet* list : {m_data.ClientsQry, m_data.MarketersProductsQry}) {
        list->Close();
        list->Open();
    }
    listAgain();
}

void TSendFrm::loadLines()
{
    const TField& key = HQry().FieldByName(u"UserSerial"_s);
    // Without a current note, or for a new one that has no key yet, the lines are asked for master
    // 0. The totals are worked out right after, from the lines just loaded.
    DQry().ParamByName(u"@PMaster"_s).setValue(HQry().Active() && !HQry().IsEmpty() ? key.asInteger() : 0);
    reloadLines();
    UpdateTotals();
}

// --- header events ----------------------------------------------------------------------------

void TSendFrm::HQryAfterOpen()
{
    TTvBasicMasterDetailFrm::HQryAfterOpen();
    // With no note HQryAfterScroll leaves before it loads lines, so the totals of the previous
    // listing would stay on the screen if they were not set to zero here.
    if (HQry().IsEmpty()) {
        for (QLabel* total : {m_totalAmount, m_totalWeight, m_totalSum})
            total->setText(u"0"_s);
        return;
    }
    const TTvADODataSet& h = HQry();
    m_data.ClientsDQry->Locate(u"ClientCode;Code"_s,
                               QVariantList{h.FieldByName(u"ClientCode"_s).value(), h.FieldByName(u"BranchCode"_s).value()});
    // The first note is current without a scroll.
    HQryAfterScroll();
}

void TSendFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    TTvADODataSet& h = HQry();
    // A note being inserted is handled by the AfterInsert event, which loads its lines itself.
    if (h.State() == dsInsert || h.IsEmpty())
        return;
    if (!m_data.ClientsQry->Active())
        m_data.ClientsQry->Open();
    const int marketer = clientMarketer();
    // Notes of one listing can go to clients of different marketers, so the product list is opened
    // for the current note's marketer. The pallet types follow for types 3 and 10; type 11 keeps
    // those the constructor opened.
    if (marketerType(CardType))
        OpenForMarketer(*m_data.ExtMarketerProductsQry, marketer);
    if (CardType == 3 || CardType == 10)
        OpenForMarketer(*m_data.ExtPalletsQry, marketer);
    const int stored = h.FieldByName(u"CardType"_s).asInteger();
    m_convertAct->setVisible(stored == 3 || stored == 10);
    allow(m_packItemsAct, false);
    // Set back at each note, so that nothing remembered from the lines of the former note carries
    // over into this one.
    LastVornNo = MainFrm ? MainFrm->GrowerCode : 0;
    LastFieldCode = 0;
    loadLines();
}

void TSendFrm::HQryBeforeInsert()
{
    TTvBasicMasterDetailFrm::HQryBeforeInsert();
    // The client has to exist before HQryNewRecord looks it up for the new note. Type 11 is not
    // prepared this way: without a client it gets code 0, which HQryBeforePost refuses.
    if (CardType == 3 || CardType == 10)
        ensureMarketerClient();
}

void TSendFrm::HQryNewRecord()
{
    TTvADODataSet& h = HQry();
    // A new note belongs to the listing on the screen: in a window opened for a pick date both
    // ADate and PickDate get that date, otherwise the day of the panel.
    const QDate day = PickDateFilter.isValid() ? PickDateFilter : m_aDate->date();
    h.FieldByName(u"UserCode"_s).setValue(userCode());
    for (const char16_t* off : {u"Closed", u"NotForDebit", u"Cancelled", u"ServiceBill", u"PrintOriginal"})
        h.FieldByName(QString::fromUtf16(off)).setValue(false);
    h.FieldByName(u"AYear"_s).setValue(QDate::currentDate().year());
    h.FieldByName(u"ADate"_s).setValue(QDateTime(day, QTime(0, 0)));
    h.FieldByName(u"PickDate"_s).setValue(QDateTime(day, QTime(0, 0)));
    h.FieldByName(u"CardType"_s).setValue(CardType);
    // The zero in BranchCode must come before the client is set below. Setting the client runs
    // HQryClientCodeChange, which asks the user about the branch when the code is not 0.
    for (const char16_t* zero : {u"Boxes", u"BranchCode", u"ToBranchCode", u"CarierCode", u"LastInvoiceSerial"})
        h.FieldByName(QString::fromUtf16(zero)).setValue(0);
    if (!marketerType(CardType))
        return;
    TTvADODataSet& clients = *m_data.ClientsQry;
    const QVariant client = clients.Lookup(u"MarketerCode"_s, MarketerCode, u"UserSerial"_s);
    h.FieldByName(u"ClientCode"_s).setValue(client.isNull() ? 0 : client.toInt());
    if (CardType != 11)
        return;
    // The sending warehouse: the client's last branch.
    TDataSet branches;
    // A clone is filtered so that the shared branch list keeps its own filter and position.
    // Branches with ClientCode 0 are offered to each client, and "last" follows the order of the
    // list.
    branches.Clone(*m_data.ClientsDQry, ltReadOnly);
    branches.setFilter(u"ClientCode = %1 or ClientCode = 0"_s.arg(client.toInt()));
    branches.setFiltered(true);
    if (!branches.IsEmpty()) {
        branches.Last();
        h.FieldByName(u"BranchCode"_s).setValue(branches.FieldByName(u"Code"_s).value());
    }
}

void TSendFrm::HQryBeforeEdit()
{
    // Throwing here stops the edit before it begins. The check is left out while FlowerWeightBusy
    // is set, and CheckNoteOpen itself lets internal updates through.
    if (!FlowerWeightBusy)
        CheckNoteOpen(true, false);
}

// Runs from writeHeader before anything is written, so an error here keeps the note out of the
// database and the entry open. The client is needed for any note, the branch just for a marketer
// with UsesQuorvane.
void TSendFrm::HQryBeforePost()
{
    const TTvADODataSet& h = HQry();
    if (h.FieldByName(u"ClientCode"_s).asInteger() == 0)
        throw TDbError(LangText(2062));
    TTvADODataSet& marketers = *m_data.GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    marketers.Locate(u"Code"_s, MarketerCode);
    if (!UsesQuorvane)
        return;
    // In a transfer BranchCode is the sending warehouse and ToBranchCode the receiving one, so
    // type 11 needs both and has a text for each; the other types need the first alone.
    if (h.FieldByName(u"BranchCode"_s).asInteger() == 0)
        throw TDbError(LangText(CardType == 11 ? 4039 : 4040));
    if (CardType == 11 && h.FieldByName(u"ToBranchCode"_s).asInteger() == 0)
        throw TDbError(LangText(4040));
}

void TSendFrm::HQryCalcFields()
{
    const TField& sent = HQry().FieldByName(u"Transmited"_s);
    const QDateTime at = sent.asDateTime();
    // A date at or before kDayZero counts as not transmitted, just like an empty field, and leaves
    // the text empty.
    const bool transmitted = !sent.isNull() && at.date() > kDayZero;
    HQry().FieldByName(u"TransmitedAt"_s)
        .setValue(transmitted ? LangText(4041) + at.toString(u"dd/MM/yyyy HH:mm"_s) : QString());
}

void TSendFrm::HQryClientCodeChange()
{
    // Putting the old client back below changes the field and so calls this method again. The flag
    // stops that second round before it can ask once more.
    if (m_restoringClient)
        return;
    TTvADODataSet& h = HQry();
    TField& client = h.FieldByName(u"ClientCode"_s);
    TField& branch = h.FieldByName(u"BranchCode"_s);
    // Going from client 12 to 15 with branch 3 set asks the user. Yes clears the branch and goes
    // on with the marketer of 15. No restores 12, keeps branch 3 and leaves early, as the
    // marketer's lists are still those of 12. With no branch set there is no question.
    if (m_clientBefore != client.asInteger() && branch.asInteger() != 0) {
        if (tell(mtConfirmation, LangText(1712), mbYes | mbNo) == mrYes) {
            branch.setValue(0);
        } else {
            m_restoringClient = true;
            const auto done = qScopeGuard([this] { m_restoringClient = false; });
            client.setValue(m_clientBefore);
            return;
        }
    }
    followClientMarketer(clientMarketer());
}

// --- what the client decides -------------------------------------------------------------------

int TSendFrm::clientMarketer()
{
    const QVariant marketer = m_data.ClientsQry->Lookup(u"UserSerial"_s, HQry().FieldByName(u"ClientCode"_s).value(),
                                                        u"MarketerCode"_s);
    // A client that is not in the list and a client without a marketer both give 0.
    return marketer.isNull() ? 0 : marketer.toInt();
}

void TSendFrm::followClientMarketer(int marketer)
{
    if (marketerType(CardType))
        OpenForMarketer(*m_data.ExtMarketerProductsQry, marketer);
    // For types 3 and 10 the window takes over the client's marketer. In type 11 only the product
    // list follows, and MarketerCode stays as the opener gave it. UsesQuorvane is read afterwards
    // because it depends on the code set here.
    if (CardType == 3 || CardType == 10) {
        OpenForMarketer(*m_data.ExtPalletsQry, marketer);
        MarketerCode = marketer;
    }
    UsesQuorvane = marketerUsesQuorvane(MarketerCode);
    ShowMarketerTransmitCommands();
}

bool TSendFrm::marketerUsesQuorvane(int marketer) const
{
    TTvADODataSet& marketers = *m_data.GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    // A marketer missing from the list gives an empty value, which reads as false.
    return marketers.Lookup(u"Code"_s, marketer, u"Quorvane"_s).toBool();
}

// A note to a marketer goes to the client that stands for it: made through the clients screen
// when the grower has none yet.
void TSendFrm::ensureMarketerClient()
{
    TTvADODataSet& clients = *m_data.ClientsQry;
    if (!clients.Active())
        clients.Open();
    if (!clients.Lookup(u"MarketerCode"_s, MarketerCode, u"UserSerial"_s).isNull())
        return;
    ScreenRegistry& registry = ScreenRegistry::instance();
    if (registry.has(u"TClientsFrm"_s)) {
        auto* screen = qobject_cast<TTvBasicGridFrm*>(registry.single(u"TClientsFrm"_s, connection()));
        // A registered screen of another class, or one without a dataset, leaves rows null, and
        // the whole attempt is skipped.
        if (TTvADODataSet* rows = screen ? screen->DS1() : nullptr) {
            const QVariant name = m_data.GrowerMarketersQry->Lookup(u"Code"_s, MarketerCode, u"Name"_s);
            try {
                rows->Append();
                rows->FieldByName(u"Name"_s).setValue(name);
                rows->FieldByName(u"MarketerCode"_s).setValue(MarketerCode);
                rows->Post();
            } catch (const TDbError&) {
                // Refused: the client is not there, which the text below says.
                rows->Cancel();
            }
            screen->close();
        }
    }
    // The result is judged by a fresh lookup and not by what happened above, so one check covers a
    // missing screen as well as a refused write. The error comes out of BeforeInsert and so stops
    // the new note.
    if (clients.Lookup(u"MarketerCode"_s, MarketerCode, u"UserSerial"_s).isNull())
        throw TDbError(LangText(1931));
}

void TSendFrm::editHeader()
{
    // An empty listing begins a new note, a note at rest goes into edit, and one already being
    // edited or inserted is left alone. A closed note is refused by HQryBeforeEdit on the way.
    TTvADODataSet& h = HQry();
    if (h.State() == dsBrowse)
        h.IsEmpty() ? h.Append() : h.Edit();
}

// The header's three lists: the client, its branch, the transfer's warehouse.
void TSendFrm::pick(QLineEdit& control)
{
    TTvADODataSet& h = HQry();
    if (!h.Active() || ReadOnlyUser)
        return;
    TList1Frm& picker = TList1Frm::instance(connection());
    TDataSet list;
    QString filter;
    QString keyField = u"Code"_s;
    TField* target = nullptr;
    const QString clientName = h.IsEmpty() ? QString() : h.FieldByName(u"LuClient"_s).asString();
    if (&control == m_edtClient) {
        list.Clone(*m_data.ClientsQry, ltReadOnly);
        // Inactive clients are not offered, though a note that already has one still shows its
        // name.
        filter = u"Active = 1"_s;
        keyField = u"UserSerial"_s;
        picker.setWindowTitle(LangText(1728));
        target = &h.FieldByName(u"ClientCode"_s);
    } else if (&control == m_edtBranch) {
        chooseBranch(false);
        return;
    } else {
        if (!m_toWarhsQry->Active())
            m_toWarhsQry->Open();
        list.Clone(*m_toWarhsQry, ltReadOnly);
        picker.setWindowTitle(LangText(800) + clientName);
        target = &h.FieldByName(u"ToBranchCode"_s);
    }
    picker.setDS1(&list);
    // The picker is shared and outlives this call, while the list is local. The guard takes the
    // list away on each way out, also when editHeader throws, and being declared after the list it
    // runs before the list is destroyed.
    auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
    editHeader();
    // Read after editHeader, since beginning a new note fills in codes of its own. An unchanged
    // choice is not written, which spares the field's change events.
    const int current = target->asInteger();
    const int chosen = picker.ShowList2(&control, current, keyField, filter, false);
    if (chosen != current)
        target->setValue(chosen);
}

void TSendFrm::chooseBranch(bool takeSole)
{
    TTvADODataSet& h = HQry();
    const QVariant client = h.FieldByName(u"ClientCode"_s).value();
    const QString filter = u"ClientCode = %1 or ClientCode = 0"_s.arg(client.toInt());
    TField& branch = h.FieldByName(u"BranchCode"_s);
    editHeader();
    const int current = branch.asInteger();
    std::optional<int> sole;
    // Asks only when there is a choice: no branch gives 0, a single one gives its code, and two or
    // more leave the value unset and open the list. Branches with ClientCode 0 count too, so a
    // client with one of its own and one of those still gets the list.
    if (takeSole) {
        TDataSet offered;
        offered.Clone(*m_data.ClientsDQry, ltReadOnly);
        offered.setFilter(filter);
        offered.setFiltered(true);
        // None leaves the note without one, which its write refuses.
        if (offered.RecordCount() <= 1)
            sole = offered.IsEmpty() ? 0 : offered.FieldByName(u"Code"_s).asInteger();
    }
    int chosen = sole.value_or(current);
    if (!sole) {
        TDataSet list;
        list.Clone(*m_data.ClientsDQry, ltReadOnly);
        TList1Frm& picker = TList1Frm::instance(connection());
        picker.setDS1(&list);
        const auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
        picker.setWindowTitle(LangText(800) + h.FieldByName(u"LuClient"_s).asString());
        chosen = picker.ShowList2(m_edtBranch, current, u"Code"_s, filter, false);
    }
    if (chosen != current)
        branch.setValue(chosen);
    // Keeps the shared branch list on the note's branch, as HQryAfterOpen does after a listing.
    m_data.ClientsDQry->Locate(u"ClientCode;Code"_s, QVariantList{client, chosen});
}

void TSendFrm::EdtClientDblClick()
{
    pick(*m_edtClient);
}

void TSendFrm::edtBranchDblClick()
{
    pick(*m_edtBranch);
}

void TSendFrm::ToWarhsDblClick()
{
    pick(*m_toWarhs);
}

// --- the closed-note guard ----------------------------------------------------------------------

QString TSendFrm::selectedLineField() const
{
    // An empty name means that no dataset field stands behind the current column, for instance
    // when the grid has another kind of model.
    const auto* model = qobject_cast<const TDataSetModel*>(DGrid()->model());
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    return f ? f->fieldName() : QString();
}

// Guards a closed note in one of three ways. Without RaiseError it tells the user and lets the
// caller go on. With it, it throws, so the caller's change does not happen. The exception is a
// type 1 window with a price column current, where it sets ClosedPriceEdit and returns; ForInsert
// rules that exception out, because a new line is more than a price.
void TSendFrm::CheckNoteOpen(bool RaiseError, bool ForInsert)
{
    const TTvADODataSet& h = HQry();
    // Nothing is held back during the program's own updates, without a current note, or when the
    // note is open.
    if (InternalUpdate || !h.Active() || h.IsEmpty() || !h.FieldByName(u"Closed"_s).asBoolean())
        return;
    if (!RaiseError) {
        ShowMessage(LangText(1726));
        return;
    }
    if (!ForInsert && CardType == 1 && priceColumn(selectedLineField())) {
        ClosedPriceEdit = true;
        return;
    }
    throw TDbError(LangText(1725));
}

// --- totals and keys -----------------------------------------------------------------------------

void TSendFrm::UpdateTotals()
{
    double amount = 0;
    double weight = 0;
    double sum = 0;
    if (DQry().Active()) {
        TDataSet lines;
        // The clone has its own position, so adding up does not move the grid. The three field
        // references are taken once and follow the clone from row to row.
        lines.Clone(DQry(), ltReadOnly);
        const TField& a = lines.FieldByName(u"Amount"_s);
        const TField& w = lines.FieldByName(u"Weight"_s);
        const TField& p = lines.FieldByName(u"Price"_s);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // Amounts are rounded line by line, not at the end: two lines of 1.6 give 2 + 2 = 4
            // and not 3.2. Weights are added as they stand.
            amount += RoundHalfEven(a.asFloat());
            weight += w.asFloat();
            // The sum is weight times price, without the amount: 10 at a price of 2.5 adds 25.
            sum += w.asFloat() * p.asFloat();
        }
    }
    m_totalAmount->setText(QString::number(qint64(amount)));
    m_totalWeight->setText(totalText(weight));
    m_totalSum->setText(totalText(sum));
}

void TSendFrm::NextCardActExecute()
{
    TTvADODataSet& d = DQry();
    // A line begun and left empty goes, rather than stopping the new note.
    if (d.Active() && d.State() == dsInsert && RoundHalfEven(d.FieldByName(u"Amount"_s).asFloat()) == 0
        && RoundHalfEven(d.FieldByName(u"Weight"_s).asFloat()) == 0)
        d.Cancel();
    TTvBasicMasterDetailFrm::NextCardActExecute();
    m_edtClient->setFocus();
}

// --- the note menu and the window's commands ------------------------------------------------------

void TSendFrm::setCommand(QAction& item, std::function<void()> command)
{
    // The action has to be in the wired set before refreshCommand runs, or it would stay disabled.
    // Call this once for an action: each call connects a further handler, and a click would run
    // them all.
    m_wired.insert(&item);
    connect(&item, &QAction::triggered, this, [command = std::move(command)] { runGuarded(command); });
    refreshCommand(item);
}

void TSendFrm::allow(QAction* command, bool allowed)
{
    // Callers pass what findChild returns, which is null for a name that is not in the window.
    if (!command)
        return;
    if (allowed)
        m_refused.remove(command);
    else
        m_refused.insert(command);
    refreshCommand(*command);
}

void TSendFrm::refreshCommand(QAction& command)
{
    // Wiring and refusal are kept apart, so they can come in any order. An item that is allowed
    // but not wired stays disabled, and so does one that is wired but refused.
    command.setEnabled(m_wired.contains(&command) && !m_refused.contains(&command));
}

void TSendFrm::ShowMarketerTransmitCommands()
{
    if (CardType == 3 || CardType == 10)
        m_btnSendToMarketer->show();
}

void TSendFrm::PopupMenu1Popup()
{
    const auto item = [this](const char16_t* name) { return findChild<QAction*>(QString::fromUtf16(name)); };
    const auto show = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names)
            if (QAction* shown = item(name))
                shown->setVisible(true);
    };
    // Everything goes first, separators included, because the code below just shows. A separator
    // is listed with the group it stands before, so no group appears without its line.
    for (QAction* each : m_popupMenu1->actions())
        each->setVisible(false);
    if (CardType == 10) {
        show({u"N14", u"N15"});
        m_printBtn->hide();
    } else if (CardType == 11) {
        show({u"MnuGetPalletsFromWarhs", u"MnuTransferPalletsWarhs"});
    }
    const TTvADODataSet& h = HQry();
    const bool note = h.Active() && !h.IsEmpty();
    // The first two cases went by the window's type; from here the type stored in the note
    // decides. Without a note it is 0, which fits no case.
    const int stored = note ? h.FieldByName(u"CardType"_s).asInteger() : 0;
    if (stored == 3 && UsesQuorvane) {
        show({u"Separator1", u"ConvertCardType3ToCardType2Act", u"Separator2", u"MnuSendPalletToQV", u"MnuSendCardToQV", u"Separator3"});
        // Marketer 114 goes without these four, yet keeps sending and deleting pallets; marketer
        // 130 gets one item more at the end.
        if (MarketerCode != 114)
            show({u"SetCopiesAct", u"N18", u"N20", u"MnuReprintQVsticker"});
        show({u"Separator4", u"MnuDeletePalletFromQV"});
        if (MarketerCode == 130)
            show({u"Separator5", u"N17"});
    } else if (stored == 3) {
        show({u"Separator1", u"ConvertCardType3ToCardType2Act", u"Separator2", u"SetCopiesAct"});
    } else if (stored == 1 || stored == 2) {
        show({u"Separator3", u"UpdatePricesAct", u"NotForDebitAct", u"CancelAndReturnAct", u"SetCopiesAct"});
    } else if (stored == 4) {
        show({u"Separator3", u"CancelAndReturnAct", u"SetCopiesAct"});
    }
    // Offered for any closed note. Whether it may really be reopened is checked when the command
    // runs, and a printed, invoiced or cancelled note gets an error there.
    if (note && h.FieldByName(u"Closed"_s).asBoolean())
        show({u"OpenClosedCardAct"});
}

// --- writes -------------------------------------------------------------------------------------

void TSendFrm::writeHeader(TTvADODataSet&, bool inserting)
{
    // The checks come first: when they throw, neither the insert nor the update is reached.
    HQryBeforePost();
    inserting ? InsertHeader() : UpdateHeader();
}

void TSendFrm::removeHeader(TTvADODataSet&)
{
    // Where the guard throws, DeleteHeader is not reached and the note stays.
    CheckNoteOpen(true, false);
    DeleteHeader();
}

void TSendFrm::writeLine(TTvADODataSet& line, bool inserting)
{
    // A new line gets the key of its note here, before DQryBeforePost takes the row. An existing
    // line keeps the key it has.
    if (inserting)
        line.FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
    DQryBeforePost(inserting);
}

void TSendFrm::removeLine(TTvADODataSet&)
{
    CheckNoteOpen(true, false);
    DeleteLine();
}
