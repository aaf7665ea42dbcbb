/*
 * Runs a modal dialog of report criteria in which a caller names the kinds of rows it needs and
 * later reads the chosen codes, dates and season from the dialog. The rows stand in a table built
 * once by the constructor; showing the dialog hides the old rows, loads the lists the requested
 * kinds need, places the rows from the top down and sets the height to fit. A choose button opens
 * a multi-select list and turns its ticks into two comma lists, codes for the program and text for
 * the user. The season is kept as the current record of the seasons data set, with SeasonCode as
 * the fallback. Data sets are connected only while they open and are read detached afterwards.
 */
#include "rangefrm.h"

#include "list1frm.h"
#include "selectfrm.h"

#include "../data/dm.h"
#include "../db/datasetmodel.h"
#include "../db/dberror.h"
#include "../forms/formhelpers.h"
#include "../forms/gridexport.h"
#include "../printing/pageprinter.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/dateedit.h"
#include "../ui/questions.h"
#include "../utils/commalist.h"
#include "../utils/datasetutils.h"
#include "../utils/procwrappers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TRangeFrm* RangeFrm = nullptr;

// Makes the shared dialog on first use from the logged-in user's settings and throws when there is
// no data module or main form to take them from. The dialog hides on closing, so later calls get
// the same object with the codes and texts of its last use.
TRangeFrm& EnsureRangeFrm()
{
    if (!RangeFrm) {
        if (!Data || !MainFrm)
            throw TDbError(u"The criteria dialog needs a connection"_s);
        auto* frm = new TRangeFrm(*Data->Conn1, MainFrm->UserCode, MainFrm->AYear, MainFrm->GrowerCode,
                                  MainFrm->MarketerCode, 0);
        if (!RangeFrm)
            RangeFrm = frm;
    }
    return *RangeFrm;
}

// Borrows the shared dialog's plot choice without showing the dialog itself. The temporary line
// edit is there because SelectFromList reads and writes a QLineEdit. When the list is cancelled,
// the codes stay as they came.
void ChooseActivePlots(QPlainTextEdit& plots, QString& codes)
{
    TRangeFrm& range = EnsureRangeFrm();
    // Comes before the choice because the list is read for the season the dialog stands on, which
    // may be left over from an earlier use.
    range.SetYear(MainFrm ? MainFrm->AYear : range.AYear);
    // ActiveFieldsOnly makes openList ask for the active plots. ExplicitList keeps the codes
    // written out even when every plot is ticked, where an empty list would otherwise be given.
    range.Kinds = {TRangeKind::Fields, TRangeKind::ActiveFieldsOnly, TRangeKind::ExplicitList};
    QLineEdit numbers;
    numbers.setText(plots.toPlainText());
    range.SelectFromList(numbers, TRangeKind::Fields, codes);
    plots.setPlainText(numbers.text());
}

namespace {
// The first row starts below the two column headings, which stand at 20.
constexpr int kFirstRowTop = 55;
constexpr int kRowHeight = 32;
// Two rows of 32, one for each date.
constexpr int kDateRangeHeight = 64;
// The sort combo starts 18 below the row's top and is 24 high, so it ends at 42; 50 leaves the
// same gap of 8 that a 24-pixel edit has in a 32-pixel row.
constexpr int kSortHeight = 50;
constexpr int kSortComboOffset = 18;
constexpr int kLabelDrop = 2;
constexpr int kLabelRight = 100;      // left-to-right: labels end here
constexpr int kLabelMargin = 8;       // the least room a label keeps from the dialog's edge
// Edits run from 115 to 275, the choose button from 283 to 343, and the season label follows at
// 353. A wide label shifts all of these by the same indent.
constexpr int kEditLeft = 115;
constexpr int kEditWidth = 160;
constexpr int kEditHeight = 24;
constexpr int kButtonLeft = 283;
constexpr int kButtonWidth = 60;
constexpr int kSeasonGap = 10;
constexpr int kSeasonComboWidth = 120;
constexpr int kPanelWidth = 620;
constexpr int kBottomPanelHeight = 41;
// Room between the last row and the bottom panel. The dialog's height and the note's position are
// both computed from it, so they must go on using the same value.
constexpr int kExtraHeight = 82;
constexpr int kNoteAbovePanel = 20;
constexpr int kAllDaysText = 956;

} // namespace

// One row of the dialog, in the order the rows stand from the top.
struct TRangeFrm::Row {
    // Several kinds may have a row over the same widgets, so a widget does not identify its kind.
    TRangeKind kind;
    QLabel* label = nullptr;
    QWidget* edit = nullptr;
    QToolButton* button = nullptr;
    int listType = 0;               // a list kind's @PQryType; 0 for the other rows
    // Also marks a list kind: when it is set, edit is a QLineEdit and button exists. The casts in
    // editOf and in the click handler depend on that.
    QString TRangeFrm::*codes = nullptr;
};

// The order matters. The controls must exist before the seasons fill their combo, the parameters
// before the data sets open, and the seasons before SetYear looks for the year among them. Hiding
// the rows comes last, so the dialog starts with no kinds requested.
TRangeFrm::TRangeFrm(TTvADOConnection& connection, int userCode, int ayear, int growerCode, int marketerCode,
                     int extraCode, QWidget* parent)
    : TTVBasicFrm(connection, u"RangeFrm"_s, QSize(kPanelWidth, 400), parent), UserCode(userCode),
      UserCodeText(QString::number(userCode)), AYear(ayear), GrowerCode(growerCode), MarketerCode(marketerCode),
      ExtraCode(extraCode), Conn2(connection)
{
    DestroyOnClose = false;
    SeasonCode = ayear;
    setWindowTitle(u"הגדרת קריטריונים"_s);
    buildControls();
    loadTexts();

    const QDate today = QDate::currentDate();
    // The date handlers are already connected here, but they do nothing because no kinds are
    // requested yet.
    m_fromDate->setDate(today);
    m_toDate->setDate(today);

    for (TTvADODataSet* ds : {&UserInfoQry, &SeasonsQry, &BankAccountsQry, &ProtocolsQry, &DepartmentsQry,
                              &ExcelQry}) {
        ds->setParent(this);
        ds->CommandType = cmdStoredProc;
        // The rows are read after the connection has been taken away, which is the use batch
        // locking is meant for.
        ds->setLockType(ltBatchOptimistic);
    }
    UserInfoQry.CommandText = u"SP12s_UserInfo;1"_s;
    UserInfoQry.addParam(u"@PUser"_s, ftInteger, pdInput, UserCode);
    // The profile is given only to the account's own login.
    UserInfoQry.addParam(u"@Pass"_s, ftString, pdInput, MainFrm ? MainFrm->UserPassword : QString(), 50);
    SeasonsQry.CommandText = u"SP1000s_Seasons;1"_s;
    SeasonsQry.addParam(u"@PUser"_s, ftInteger, pdInput, UserCode);
    BankAccountsQry.CommandText = u"SP39s_BankAccounts;1"_s;
    BankAccountsQry.addParam(u"@PUser"_s, ftInteger, pdInput, UserCode);
    ProtocolsQry.CommandText = u"SP106_GetUserMenagmentSystems;1"_s;
    ProtocolsQry.addParam(u"@PUser"_s, ftInteger, pdInput, UserCode);
    ProtocolsQry.addParam(u"@PLang"_s, ftInteger, pdInput, FormHelpers::language());
    DepartmentsQry.CommandText = u"SP26sl_Departments;1"_s;
    DepartmentsQry.addParam(u"@PLang"_s, ftInteger, pdInput, FormHelpers::language());

    reopenUserInfo();
    openSeasons();
    SetYear(ayear);
    HideAllItems();
}

// Calls FormDestroy itself, so the global pointer is cleared even when the dialog is deleted
// directly. A virtual call made in a destructor reaches this class's version.
TRangeFrm::~TRangeFrm()
{
    FormDestroy();
}

// Clears the global only when it points at this object, so the end of another instance leaves the
// shared one in place.
void TRangeFrm::FormDestroy()
{
    TTVBasicFrm::FormDestroy();
    if (RangeFrm == this)
        RangeFrm = nullptr;
}

// --- Controls -------------------------------------------------------------------------------

void TRangeFrm::buildControls()
{
    // The upper panel has no layout: placeRow gives its widgets their geometry by hand. The outer
    // layout only stacks it above the button panel.
    m_sPanel1 = new QFrame(this);
    m_sPanel1->setObjectName(u"sPanel1"_s);
    m_panel1 = new QFrame(this);
    m_panel1->setObjectName(u"Panel1"_s);
    m_panel1->setFixedHeight(kBottomPanelHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sPanel1, 1);
    layout->addWidget(m_panel1);

    // The controls must be direct children of this panel, since hideRows looks for them at that
    // level only.
    QWidget* panel = m_sPanel1;
    auto label = [panel](const QString& name, const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(name);
        return l;
    };
    auto edit = [panel](const QString& name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        return e;
    };
    auto combo = [panel](const QString& name) {
        auto* c = new QComboBox(panel);
        c->setObjectName(name);
        return c;
    };
    auto dateEdit = [panel](const QString& name) {
        auto* d = new QDateEdit(panel);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        SetDateFormat(*d);
        return d;
    };

    m_label1 = label(u"Label1"_s, u"אובייקטים"_s);
    m_label2 = label(u"Label2"_s, u"ערך"_s);
    m_note1lbl = label(u"Note1lbl"_s, QString());
    m_fromDateLbl = label(u"FromDateLbl"_s, LangText(513));
    m_toDateLbl = label(u"ToDateLbl"_s, LangText(514));
    m_fromDate = dateEdit(u"FromDate"_s);
    m_toDate = dateEdit(u"ToDate"_s);
    m_chbDateRange = new QCheckBox(panel);
    m_chbDateRange->setObjectName(u"ChbDateRange"_s);
    m_edtFields = edit(u"edtFields"_s);
    m_lblYear = label(u"lblYear"_s, LangText(537));
    m_cmbYear = combo(u"cmbYear"_s);
    m_edtAYear = edit(u"edtAYear"_s);
    m_edtFieldOp = edit(u"edtFieldOp"_s);
    m_edtFieldSubOp = edit(u"edtFieldSubOp"_s);
    m_edtFamilies = edit(u"edtFamilies"_s);
    m_edtTypes = edit(u"edtTypes"_s);
    m_edtSuppliers = edit(u"edtSuppliers"_s);
    m_edtProducts = edit(u"edtProducts"_s);
    m_edtDepartments1 = edit(u"edtDepartments1"_s);
    m_cmbDepartment = combo(u"cmbDepartment"_s);
    m_edtVorns = edit(u"edtVorns"_s);
    m_edtClients = edit(u"edtClients"_s);
    m_edtBranches = edit(u"edtBranches"_s);
    m_edtSubjects = edit(u"edtSubjects"_s);
    m_edtMarketer = edit(u"edtMarketer"_s);
    m_edtMarketerProducts = edit(u"edtMarketerProducts"_s);
    m_edtMaintGroup = edit(u"edtMaintGroup"_s);
    m_edtMaint = edit(u"edtMaint"_s);
    m_edtProtocol = combo(u"edtProtocol"_s);
    m_edtTypesMarket = edit(u"edtTypesMarket"_s);
    m_edtDays = edit(u"edtDays"_s);
    m_edtWorkers = edit(u"edtWorkers"_s);
    m_lblShonot = label(u"lblShonot"_s, LangText(728));
    m_edtShonot = edit(u"edtShonot"_s);
    m_edtDocNo = edit(u"edtDocNo"_s);
    m_lblSum = label(u"lblSum"_s, LangText(730));
    m_edtSum = edit(u"edtSum"_s);
    m_edtCardTypes = edit(u"edtCardTypes"_s);
    m_edtBudgetClauses = edit(u"edtBudgetClauses"_s);
    m_edtExpenseType = edit(u"edtExpenseType"_s);
    m_cmbOpType = combo(u"CMBOpType"_s);
    m_cmbPrinter = combo(u"cmbPrinter"_s);
    m_cmbAccount = combo(u"cmbAccount"_s);
    m_sortLbl = label(u"SortLbl"_s, LangText(738));
    m_cmbSort = combo(u"CmbSort"_s);
    m_cmbLang = combo(u"cmbLang"_s);
    m_cmbLang->addItems({u"Hebrew"_s, u"English"_s});
    m_cmbLang->setCurrentIndex(0);
    m_chbNewPage = new QCheckBox(panel);
    m_chbNewPage->setObjectName(u"CHBNewPage"_s);
    // No row uses this edit, so it stays hidden; text set into it from code still reaches
    // SeasonCode through the handler below.
    m_edtAYear->setVisible(false);

    m_btnOk = new QPushButton(m_panel1);
    m_btnOk->setObjectName(u"BtnOk"_s);
    m_btnOk->setText(LangText(405));
    m_btnCancel = new QPushButton(m_panel1);
    m_btnCancel->setObjectName(u"BtnCancel"_s);
    m_btnCancel->setText(LangText(717));
    auto* buttons = new QHBoxLayout(m_panel1);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();

    // The rows in the order they stand. A row of a list kind gets a choose button.
    auto add = [this, label](TRangeKind kind, const QString& labelName, const QString& labelText, QWidget* editor,
                             int listType = 0, QString TRangeFrm::*codes = nullptr) {
        Row row;
        row.kind = kind;
        // A row without a label name either shows no label or borrows one, as the date rows and
        // DepartmentAll do.
        row.label = labelName.isEmpty() ? nullptr : label(labelName, labelText);
        row.edit = editor;
        row.listType = listType;
        row.codes = codes;
        if (codes) {
            row.button = new QToolButton(m_sPanel1);
            // The name follows the edit's, so "edtFields" gives "btnFields".
            row.button->setObjectName(u"btn"_s + editor->objectName().mid(3));
            QLineEdit* target = static_cast<QLineEdit*>(editor);
            // The handler captures the edit, the kind and the member pointer, not the row, because
            // rows appended later may move the stored ones in memory.
            connect(row.button, &QToolButton::clicked, this, [this, target, kind, codes] {
                runGuarded([&] { SelectFromList(*target, kind, this->*codes); });
            });
        }
        m_rows.append(row);
    };
    // The three date kinds and the check box must come before the other rows, and the check box
    // after the dates, because it is placed beside the date edit at the position that edit has
    // just been given.
    add(TRangeKind::UpToDate, {}, {}, m_fromDate);
    add(TRangeKind::StartDate, {}, {}, m_fromDate);
    add(TRangeKind::DateRange, {}, {}, m_fromDate);
    add(TRangeKind::DateRangeCheck, {}, {}, m_chbDateRange);
    add(TRangeKind::Fields, u"lblFields"_s, LangText(553), m_edtFields, 15, &TRangeFrm::FieldsCodes);
    add(TRangeKind::FieldOp, u"lblFieldOp"_s, LangText(1611), m_edtFieldOp, 6, &TRangeFrm::FieldOpCodes);
    add(TRangeKind::FieldSubOp, u"lblFieldSubOp"_s, LangText(1612), m_edtFieldSubOp, 7, &TRangeFrm::FieldSubOpCodes);
    add(TRangeKind::Families, u"lblFamilies"_s, LangText(727), m_edtFamilies, 18, &TRangeFrm::FamiliesCodes);
    add(TRangeKind::Types, u"lblTypes"_s, LangText(564), m_edtTypes, 2, &TRangeFrm::TypesCodes);
    add(TRangeKind::Suppliers, u"lblSuppliers"_s, LangText(301), m_edtSuppliers, 12, &TRangeFrm::SuppliersCodes);
    add(TRangeKind::Products, u"lblProducts"_s, LangText(769), m_edtProducts, 11, &TRangeFrm::ProductsCodes);
    add(TRangeKind::Departments, u"lblDepartments1"_s, u"מחלקות"_s, m_edtDepartments1, 10,
        &TRangeFrm::DepartmentsCodes);
    add(TRangeKind::Department, u"lblDepartment"_s, LangText(739), m_cmbDepartment);
    // Uses the same combo as the row above; layoutRows lets only one of the two take space.
    add(TRangeKind::DepartmentAll, {}, {}, m_cmbDepartment);
    add(TRangeKind::Vorns, u"lblVorns"_s, LangText(767), m_edtVorns, 17, &TRangeFrm::VornsCodes);
    add(TRangeKind::Clients, u"lblClients"_s, LangText(302), m_edtClients, 4, &TRangeFrm::ClientsCodes);
    add(TRangeKind::Branches, u"lblBranches"_s, LangText(770), m_edtBranches, 13, &TRangeFrm::BranchesCodes);
    add(TRangeKind::Subjects, u"lblSubjects"_s, Lang > 1 ? LangText(771) : u"נושאים"_s, m_edtSubjects, 9, &TRangeFrm::SubjectsCodes);
    add(TRangeKind::Marketer, u"lblMarketer"_s, LangText(768), m_edtMarketer, 1, &TRangeFrm::MarketerCodes);
    add(TRangeKind::MarketerProducts, u"lblMarketerProducts"_s, LangText(769), m_edtMarketerProducts, 5,
        &TRangeFrm::MarketerProductsCodes);
    add(TRangeKind::MaintGroup, u"lblMaintGroup"_s, LangText(1239), m_edtMaintGroup, 28, &TRangeFrm::MaintGroupCodes);
    add(TRangeKind::Maint, u"lblMaint"_s, LangText(732), m_edtMaint, 16, &TRangeFrm::MaintCodes);
    add(TRangeKind::Protocol, u"lblProtocol"_s, LangText(735), m_edtProtocol);
    add(TRangeKind::TypesMarket, u"lblTypesMarket"_s, LangText(729), m_edtTypesMarket, 19,
        &TRangeFrm::TypesMarketCodes);
    // List type 0 is not sent to the server for this row: SelectFromList turns to the day picker
    // before any list is opened.
    add(TRangeKind::Days, u"lblDays"_s, u"ימים"_s, m_edtDays, 0, &TRangeFrm::DaysCodes);
    add(TRangeKind::Workers, u"lblWorkers"_s, LangText(731), m_edtWorkers, 8, &TRangeFrm::WorkersCodes);
    // The explicit copy keeps append from being handed a reference into the list it is growing.
    // The copied row has the same button, whose click still passes the kind Workers.
    m_rows.append(Row{m_rows.last()});   // kind 37 shares the workers row
    m_rows.last().kind = TRangeKind::Workers2;
    // The label is a member made earlier, so the row is put together directly; add would create a
    // second one. The same goes for Sum and Sort.
    m_rows.append(Row{TRangeKind::Shonot, m_lblShonot, m_edtShonot});
    add(TRangeKind::DocNo, u"lblDocNo"_s, LangText(776), m_edtDocNo);
    m_rows.append(Row{TRangeKind::Sum, m_lblSum, m_edtSum});
    add(TRangeKind::CardTypes, u"lblCardTypes"_s, LangText(2039), m_edtCardTypes, 20, &TRangeFrm::CardTypesCodes);
    add(TRangeKind::BudgetClauses, u"lblBudgetClauses"_s, LangText(696), m_edtBudgetClauses, 26,
        &TRangeFrm::BudgetClausesCodes);
    add(TRangeKind::ExpenseType, u"lblExpenseType"_s, u"מקור עלות"_s, m_edtExpenseType, 27,
        &TRangeFrm::ExpenseTypeCodes);
    add(TRangeKind::OpType, u"lblOpType"_s, LangText(734), m_cmbOpType);
    add(TRangeKind::Printer, {}, {}, m_cmbPrinter);
    add(TRangeKind::Account, u"lblAccount"_s, LangText(733), m_cmbAccount);
    m_rows.append(Row{TRangeKind::Sort, m_sortLbl, m_cmbSort});
    add(TRangeKind::ReportLang, {}, {}, m_cmbLang);
    add(TRangeKind::NewPage, {}, {}, m_chbNewPage);

    // Leaving one of these edits makes eventFilter translate the plot numbers again.
    for (QLineEdit* e : {m_edtFields, m_edtFieldOp, m_edtFieldSubOp, m_edtDocNo})
        e->installEventFilter(this);
    connect(m_fromDate, &QDateEdit::dateChanged, this, &TRangeFrm::dateChanged);
    connect(m_toDate, &QDateEdit::dateChanged, this, &TRangeFrm::dateChanged);
    // activated comes only from the user's choice, so filling the combo from code does not end up
    // here. The data set must move along with the combo because chosenSeason reads its current
    // record; index 0 is record 1.
    connect(m_cmbYear, &QComboBox::activated, this, [this](int index) {
        SeasonsQry.setRecNo(index + 1);
        SeasonCode = m_cmbYear->itemData(index).toInt();
    });
    // Text that is not a number gives season code 0.
    connect(m_edtAYear, &QLineEdit::textChanged, this, [this](const QString& text) { SeasonCode = text.toInt(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// Needs the rows built first, since it also labels their choose buttons. The layout direction is
// touched only for languages above 1; otherwise it stays as it was inherited.
void TRangeFrm::loadTexts()
{
    setWindowTitle(LangText(775));
    m_label1->setText(LangText(725));
    m_label1->setToolTip(LangText(773));
    m_label2->setText(LangText(726));
    m_label2->setToolTip(LangText(774));
    m_chbDateRange->setToolTip(LangText(772));
    m_chbNewPage->setText(LangText(736));
    m_chbNewPage->setToolTip(LangText(737));
    for (const Row& row : std::as_const(m_rows))
        if (row.button)
            row.button->setText(LangText(724));
    if (Lang > 1)
        setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// The three single and double date kinds answer with the shared "from" label, which a caller may
// retitle. Kinds without a label of their own, DepartmentAll among them, give null.
QLabel* TRangeFrm::rowLabel(TRangeKind kind) const
{
    if (kind == TRangeKind::DateRange || kind == TRangeKind::StartDate || kind == TRangeKind::UpToDate)
        return m_fromDateLbl;
    for (const Row& row : m_rows)
        if (row.kind == kind)
            return row.label;
    return nullptr;
}

// Null for a kind whose row is not a list, such as a combo or a date.
QToolButton* TRangeFrm::chooseButton(TRangeKind kind) const
{
    for (const Row& row : m_rows)
        if (row.kind == kind)
            return row.button;
    return nullptr;
}

// Gives a pointer into this dialog, so a caller may both read and preset the codes, and must not
// keep it longer than the dialog. Null for kinds without codes.
QString* TRangeFrm::codesOf(TRangeKind kind)
{
    for (const Row& row : std::as_const(m_rows))
        if (row.kind == kind && row.codes)
            return &(this->*row.codes);
    return nullptr;
}

// Only rows with codes are sure to hold a QLineEdit, so the test on codes is what makes the cast
// valid; combos and dates give null.
QLineEdit* TRangeFrm::editOf(TRangeKind kind) const
{
    for (const Row& row : m_rows)
        if (row.kind == kind && row.codes)
            return static_cast<QLineEdit*>(row.edit);
    return nullptr;
}

TField& TRangeFrm::SeasonsQryCode() const
{
    return SeasonsQry.FieldByName(u"Code"_s);
}

TField& TRangeFrm::SeasonsQryName() const
{
    return SeasonsQry.FieldByName(u"Name"_s);
}

// The current record of the seasons wins over SeasonCode, which counts only when no seasons are
// loaded. With the data set on 2023 and SeasonCode at 2024 the answer is 2023, so whatever changes
// the season has to move the data set too.
int TRangeFrm::chosenSeason() const
{
    return SeasonsQry.Active() && !SeasonsQry.IsEmpty() ? SeasonsQryCode().asInteger() : SeasonCode;
}

QString TRangeFrm::chosenSeasonName() const
{
    return SeasonsQry.Active() && !SeasonsQry.IsEmpty() ? SeasonsQryName().asString() : QString();
}

// An empty string and "12,7" pass, while "12,", "12, 7" and "-1" raise the error.
QString TRangeFrm::conditionText() const
{
    // Only codes leave the dialog: whatever reads the condition can take it as a list.
    static const QRegularExpression codeList(u"^([0-9]+(,[0-9]+)*)?$"_s);
    if (!codeList.match(FieldsCodes).hasMatch())
        throw TDbError(LangText(1987));
    return FieldsCodes;
}

// Builds the text in a language of the caller's choosing, which may differ from the dialog's. With
// no plots chosen only the season is named.
QString TRangeFrm::criteriaDescription(int lang) const
{
    // Text numbers are offset by language: language 2 and text 553 give 20553.
    const auto text = [lang](int number) { return LoadLangString(lang * 10000 + number); };
    const QString season = chosenSeasonName();
    return FieldsCodes.isEmpty() ? QStringList{text(536), season}.join(u' ')
                                 : QStringList{text(553), m_edtFields->text(), text(537), season}.join(u' ');
}

// --- Showing and layout ---------------------------------------------------------------------

int TRangeFrm::ShowModal(const TRangeKinds& kinds)
{
    // Must be set first: the data loading, the layout and the handlers all ask it which rows are
    // in use.
    Kinds = kinds;
    SetFormFields();
    FormShow();
    return TTVBasicFrm::ShowModal();
}

// Refreshes what may have changed since the last showing. The user's profile is read again only
// when UserCode differs from the one it was read for or the data set is closed; the seasons are
// read each time.
void TRangeFrm::FormShow()
{
    if (UserInfoQry.ParamByName(u"@PUser"_s).asInteger() != UserCode || !UserInfoQry.Active()) {
        UserInfoQry.ParamByName(u"@PUser"_s).setValue(UserCode);
        reopenUserInfo();
    }
    // Remembered before openSeasons, which refills the combo and loses the choice. If the season
    // is no longer in the list, the combo stays where the refill left it.
    const int shown = m_cmbYear->currentIndex() >= 0 ? m_cmbYear->currentData().toInt() : AYear;
    openSeasons();
    if (SeasonsQry.Locate(u"Code"_s, shown))
        m_cmbYear->setCurrentIndex(SeasonsQry.RecNo() - 1);
    // From here on a date change counts as the user's and may tick the range box.
    m_shown = true;
}

// Places one row at top, moves top down by the height the row took and appends its focusable
// widgets to tabOrder in reading order. The kinds with an unusual shape return from the switch;
// the rest share the code after it.
void TRangeFrm::placeRow(const Row& row, int& top, QList<QWidget*>& tabOrder)
{
    // Placed from the left in a left-to-right dialog and as its mirror image otherwise, where
    // each label stands 10 pixels past the edits' leading edge.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int panelWidth = width();
    const int editLeft = kEditLeft + m_labelsIndent;
    const int buttonLeft = kButtonLeft + m_labelsIndent;
    auto place = [&](QWidget* w, int x, int y, int wide, int high) {
        // In a 620-wide dialog an edit at 115 with width 160 mirrors to 620 - 115 - 160 = 345.
        w->setGeometry(rtl ? panelWidth - x - wide : x, y, wide, high);
        w->setVisible(true);
    };
    auto placeLabel = [&](QLabel* label, int y) {
        // The label takes its final size first, because the left-to-right position is counted back
        // from its right edge: a label 60 wide that ends at 100 starts at 40.
        label->adjustSize();
        if (rtl)
            label->move(panelWidth - editLeft + 10, y + kLabelDrop);
        else
            label->move(kLabelRight + m_labelsIndent - label->width(), y + kLabelDrop);
        label->setVisible(true);
    };
    auto placeEdit = [&](QWidget* w, int y) {
        place(w, editLeft, y, kEditWidth, kEditHeight);
        tabOrder << w;
    };

    switch (row.kind) {
    case TRangeKind::UpToDate:
    case TRangeKind::StartDate:
        placeLabel(m_fromDateLbl, top);
        placeEdit(m_fromDate, top);
        top += kRowHeight;
        return;
    case TRangeKind::DateRange:
        placeLabel(m_fromDateLbl, top);
        placeEdit(m_fromDate, top);
        placeLabel(m_toDateLbl, top + kRowHeight);
        placeEdit(m_toDate, top + kRowHeight);
        top += kDateRangeHeight;
        return;
    case TRangeKind::DateRangeCheck: {
        // Beside the date row laid out last; no row of its own.
        const QSize hint = m_chbDateRange->sizeHint();
        place(m_chbDateRange, buttonLeft, m_fromDate->y(), hint.width(), kEditHeight);
        // The box goes right after the first date in the tab order, so a range is walked as from
        // date, box, to date. Without a date row it goes to the end.
        const int at = tabOrder.indexOf(m_fromDate);
        tabOrder.insert(at < 0 ? tabOrder.size() : at + 1, m_chbDateRange);
        return;
    }
    case TRangeKind::Sort:
        placeLabel(m_sortLbl, top);
        placeEdit(m_cmbSort, top + kSortComboOffset);
        top += kSortHeight;
        return;
    case TRangeKind::NewPage:
        place(m_chbNewPage, editLeft, top, m_chbNewPage->sizeHint().width(), kEditHeight);
        tabOrder << m_chbNewPage;
        top += kRowHeight;
        return;
    default:
        break;
    }
    if (row.label)
        placeLabel(row.label, top);
    placeEdit(row.edit, top);
    if (row.button) {
        place(row.button, buttonLeft, top, kButtonWidth, kEditHeight);
        tabOrder << row.button;
    }
    // The season choice has no kind of its own; it appears at the end of the plots row.
    if (row.kind == TRangeKind::Fields) {
        m_lblYear->adjustSize();
        const int labelLeft = buttonLeft + kButtonWidth + kSeasonGap;
        place(m_lblYear, labelLeft, top + kLabelDrop, m_lblYear->width(), m_lblYear->height());
        place(m_cmbYear, labelLeft + m_lblYear->width() + kSeasonGap, top, kSeasonComboWidth, kEditHeight);
        tabOrder << m_cmbYear;
    }
    top += kRowHeight;
}

// Prepares the dialog for the current Kinds: fills the combos those rows need, lays the rows out
// and fixes the height. Lists for rows not requested are not read.
void TRangeFrm::SetFormFields()
{
    // The single-date texts swap; a caller's own label text for the date stays.
    if (Kinds.contains(TRangeKind::UpToDate) && !Kinds.contains(TRangeKind::StartDate)
        && !Kinds.contains(TRangeKind::DateRange))
        m_fromDateLbl->setText(LangText(2301));
    else if (m_fromDateLbl->text() == LangText(2301))
        m_fromDateLbl->setText(LangText(513));

    // One data set and one combo serve both kinds, so the command is chosen anew at each call and
    // the set must be closed before it changes.
    if (Kinds.contains(TRangeKind::Department) || Kinds.contains(TRangeKind::DepartmentAll)) {
        const bool one = Kinds.contains(TRangeKind::Department);
        DepartmentsQry.Close();
        DepartmentsQry.CommandText = one ? u"SP26sl_Departments;1"_s : u"SP26s_Departments_All;1"_s;
        DepartmentsQry.ParamByName(u"@PLang"_s).setValue(FormHelpers::language());
        DepartmentsQry.setConnection(&connection());
        DepartmentsQry.Open();
        DepartmentsQry.setConnection(nullptr);
        fillCombo(*m_cmbDepartment, DepartmentsQry, u"Code"_s, u"Name"_s);
        // Code 0 is preselected for DepartmentAll and code 1 otherwise. When the list lacks that
        // code, findData gives -1 and the combo shows no choice.
        const int preset = Kinds.contains(TRangeKind::DepartmentAll) ? 0 : 1;
        m_cmbDepartment->setCurrentIndex(m_cmbDepartment->findData(preset));
    }
    // The accounts are read once in the dialog's life, unlike departments and protocols. The flag
    // is set last, so an opening that throws is tried again next time.
    if (Kinds.contains(TRangeKind::Account) && !m_bankAccountsOpened) {
        BankAccountsQry.setConnection(&connection());
        BankAccountsQry.Open();
        BankAccountsQry.setConnection(nullptr);
        fillCombo(*m_cmbAccount, BankAccountsQry, u"UserSerial"_s, u"AccountNo"_s);
        m_bankAccountsOpened = true;
    }
    if (Kinds.contains(TRangeKind::Protocol)) {
        ProtocolsQry.Close();
        ProtocolsQry.setConnection(&connection());
        ProtocolsQry.Open();
        ProtocolsQry.setConnection(nullptr);
        fillCombo(*m_edtProtocol, ProtocolsQry, u"Code"_s, u"Name"_s);
    }
    if (Kinds.contains(TRangeKind::Printer)) {
        m_cmbPrinter->clear();
        m_cmbPrinter->addItems(pagePrinter().printerNames());
        // No choice is shown when the default printer is not among the names.
        m_cmbPrinter->setCurrentIndex(m_cmbPrinter->findText(pagePrinter().defaultPrinterName()));
    }
    if (Kinds.contains(TRangeKind::Sort))
        m_cmbSort->setCurrentIndex(m_cmbSort->count() > 0 ? 0 : -1);

    const int bottom = layoutRows();
    m_btnOk->setDefault(true);
    m_panel1->setVisible(true);
    m_btnOk->setVisible(true);
    m_btnCancel->setVisible(true);
    // With two plain rows the layout ends at 55 + 64 = 119 and the height becomes 41 + 119 + 82 =
    // 242. A changed height brings a resize event that lays the rows out again, which the
    // right-to-left note needs, as it is placed from the dialog's height.
    setFixedHeight(m_panel1->height() + bottom + kExtraHeight);
}

// Positions the requested rows and returns the y just below the last one. It starts by hiding
// everything, so it can be repeated at any time, as resizeEvent does.
int TRangeFrm::layoutRows()
{
    hideRows();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A label wider than the room before the edits (a longer translation, a wider font) moves
    // the edits over, so that none runs off the dialog's edge.
    int widest = m_label1->sizeHint().width();
    // Rows without a label of their own are measured by the label they borrow: the date kinds
    // through rowLabel, DepartmentAll through Department.
    for (const Row& row : std::as_const(m_rows))
        if (Kinds.contains(row.kind))
            if (QLabel* label = row.label ? row.label
                                          : rowLabel(row.kind == TRangeKind::DepartmentAll ? TRangeKind::Department
                                                                                            : row.kind))
                widest = std::max(widest, label->sizeHint().width());
    // The second date's label belongs to no row, so the loop above does not see it.
    if (Kinds.contains(TRangeKind::DateRange))
        widest = std::max(widest, m_toDateLbl->sizeHint().width());
    // Labels have 100 - 8 = 92 pixels. A widest label of 130 shifts the edits by 38, to 153; one
    // of 80 shifts nothing.
    m_labelsIndent = std::max(0, widest - (kLabelRight - kLabelMargin));
    const int editLeft = kEditLeft + m_labelsIndent;
    m_label1->adjustSize();
    m_label2->adjustSize();
    if (rtl) {
        m_label1->move(width() - editLeft + 10, 20);
        m_label2->move(width() - editLeft - m_label2->width(), 20);
    } else {
        m_label1->move(kLabelRight + m_labelsIndent - m_label1->width(), 20);
        m_label2->move(editLeft, 20);
    }

    int top = kFirstRowTop;
    QList<QWidget*> tabOrder;
    bool workersPlaced = false;
    for (const Row& row : std::as_const(m_rows)) {
        if (!Kinds.contains(row.kind))
            continue;
        // Both kinds hold the same combo, so placing the second would move it down and leave an
        // empty row behind.
        if (row.kind == TRangeKind::DepartmentAll && Kinds.contains(TRangeKind::Department))
            continue;
        if (row.kind == TRangeKind::Workers || row.kind == TRangeKind::Workers2) {
            // For the same reason the workers row is placed once, whichever of its two kinds comes
            // first.
            if (workersPlaced)
                continue;
            workersPlaced = true;
        }
        if (row.kind == TRangeKind::DepartmentAll) {
            // A copy is changed, so the stored row keeps its null label.
            Row shared = row;   // the same combo and label as one department
            shared.label = rowLabel(TRangeKind::Department);
            placeRow(shared, top, tabOrder);
            continue;
        }
        placeRow(row, top, tabOrder);
    }
    tabOrder << m_btnOk << m_btnCancel;
    // Qt sets the tab order pair by pair, so the pairs are chained from first to last, ending with
    // the two buttons.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    m_note1lbl->setText(LangText(2036));
    m_note1lbl->adjustSize();
    // Left to right, the note ends 20 pixels above the button panel: with top at 119 and a note 16
    // high it starts at 119 + 82 - 20 - 16 = 165 and ends at 181, and the panel begins at 201.
    // Right to left it is counted up from the dialog's present height and ends 5 above the panel.
    const int noteTop = rtl ? height() - m_panel1->height() - 5 - m_note1lbl->height()
                            : top + kExtraHeight - kNoteAbovePanel - m_note1lbl->height();
    m_note1lbl->move(rtl ? width() - 10 - m_note1lbl->width() : 10, noteTop);
    m_note1lbl->setVisible(true);
    return top;
}

// Mirrored positions depend on the width, so the rows are placed again. With no kinds requested
// there is nothing to place, and a layout would bring the note back into an emptied dialog.
void TRangeFrm::resizeEvent(QResizeEvent* event)
{
    TTVBasicFrm::resizeEvent(event);
    if (!Kinds.empty())
        layoutRows();
}

void TRangeFrm::hideRows()
{
    // Direct children only: hiding deeper ones would take away the inner parts of the combos and
    // date edits, which placeRow does not show again.
    for (QWidget* w : m_sPanel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Plain frames stay. QLabel derives from QFrame, so labels need the second test to be
        // hidden with their rows.
        if (qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        if (w == m_label1 || w == m_label2)
            continue;
        w->setVisible(false);
    }
}

// Emptying Kinds also silences resizeEvent and the date handler until new kinds are set.
void TRangeFrm::HideAllItems()
{
    Kinds.clear();
    hideRows();
}

// The codes, texts and dates survive closing, so the caller can read them after ShowModal; the
// kinds do not. The action is set after the base call, so the dialog is hidden whatever the base
// class chose.
void TRangeFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    HideAllItems();
    m_shown = false;
    action = caHide;
}

// --- Data -----------------------------------------------------------------------------------

void TRangeFrm::reopenUserInfo()
{
    // The connection is lent for the opening only; the rows stay readable without it. The other
    // data sets here are opened the same way.
    UserInfoQry.Close();
    UserInfoQry.setConnection(&connection());
    UserInfoQry.Open();
    UserInfoQry.setConnection(nullptr);
}

// The user parameter is written each time because UserCode may have changed since the last
// opening.
void TRangeFrm::openSeasons()
{
    SeasonsQry.Close();
    SeasonsQry.ParamByName(u"@PUser"_s).setValue(UserCode);
    SeasonsQry.setConnection(&connection());
    SeasonsQry.Open();
    SeasonsQry.setConnection(nullptr);
    fillSeasonsCombo();
}

// Combo entries stand in record order, so entry and record differ by one: record 3 is index 2.
// SetYear, FormShow and the combo's handler all depend on this.
void TRangeFrm::fillSeasonsCombo()
{
    fillCombo(*m_cmbYear, SeasonsQry, u"Code"_s, u"Name"_s);
    m_cmbYear->setCurrentIndex(SeasonsQry.IsEmpty() ? -1 : SeasonsQry.RecNo() - 1);
}

// Reads the values by row and leaves the current record where it is, which fillSeasonsCombo needs
// when it asks for the record number afterwards. The key goes into the item data, where findData
// and currentData find it.
void TRangeFrm::fillCombo(QComboBox& combo, TTvADODataSet& dataSet, const QString& keyField,
                          const QString& nameField)
{
    combo.clear();
    const TField& key = dataSet.FieldByName(keyField);
    const TField& name = dataSet.FieldByName(nameField);
    for (int i = 0; i < dataSet.RecordCount(); ++i) {
        const int row = dataSet.storeRowAt(i);
        combo.addItem(name.valueAtRow(row).toString(), key.valueAtRow(row));
    }
}

// Sets the season in its three places: SeasonCode, the hidden year edit and the seasons data set
// with its combo.
void TRangeFrm::SetYear(int year)
{
    SeasonCode = year;
    {
        // Keeps the edit's own handler from writing SeasonCode a second time.
        const QSignalBlocker quiet(m_edtAYear);
        m_edtAYear->setText(QString::number(year));
    }
    int code = year;
    if (Data && Data->SeasonsQry && Data->SeasonsQry->Active()) {
        // This moves the current record of the data module's shared seasons. The code is then read
        // from the row that set stands on, so it can differ from the year asked for when that year
        // is not in the list.
        Data->SeasonsQry->Locate(u"Code"_s, year);
        if (!Data->SeasonsQry->IsEmpty())
            code = Data->SeasonsQry->FieldByName(u"Code"_s).asInteger();
    }
    // When the season is not found, the combo keeps its entry.
    if (SeasonsQry.Active() && SeasonsQry.Locate(u"Code"_s, code))
        m_cmbYear->setCurrentIndex(SeasonsQry.RecNo() - 1);
}

// A date the user edits is taken as a wish to limit by date, so the box is ticked for them. It is
// not unticked here.
void TRangeFrm::dateChanged()
{
    if (m_shown && Kinds.contains(TRangeKind::DateRangeCheck) && !m_chbDateRange->isChecked())
        m_chbDateRange->setChecked(true);
}

bool TRangeFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The check runs as a side effect: the event still goes on to the base class, so the edit
    // handles its loss of focus as usual.
    if (event->type() == QEvent::FocusOut
        && (watched == m_edtFields || watched == m_edtFieldOp || watched == m_edtFieldSubOp
            || watched == m_edtDocNo))
        runGuarded([this] { edtFieldsExit(); });
    return TTVBasicFrm::eventFilter(watched, event);
}

// Turns the plot numbers typed by the user into codes, so typing and choosing from the list both
// end in FieldsCodes.
void TRangeFrm::edtFieldsExit()
{
    if (m_edtFields->text().isEmpty())
        return;
    // The numbers name plots of the season the dialog shows, the one the plots list offers.
    const int season = chosenSeason();
    const QString codes = GetFieldsCodeFromFieldsNo(connection(), m_edtFields->text(), UserCode, season,
                                                    m_cmbOpType->currentIndex() == 1 ? 1 : 0,
                                                    FormHelpers::language());
    // "-1" is the lookup's answer for numbers it does not accept. The codes are dropped, so no
    // earlier choice stays behind the new text, and the focus returns to the edit with the text
    // kept for correction.
    if (codes == u"-1"_s) {
        FieldsCodes.clear();
        m_edtFields->setFocus();
        return;
    }
    FieldsCodes = codes;
}

// --- List choice ----------------------------------------------------------------------------

std::unique_ptr<TTvADODataSet> TRangeFrm::openList(TRangeKind kind)
{
    // Reads the list of one kind and hands it over open, detached and owned by the caller. A kind
    // without codes keeps list type 0.
    int listType = 0;
    for (const Row& row : std::as_const(m_rows))
        if (row.kind == kind && row.codes)
            listType = row.listType;
    // Some lists depend on another row: Maint is given the chosen maintenance groups and Branches
    // the chosen clients, so a choice made there affects what is offered here.
    QString extraInfo;
    if (kind == TRangeKind::TypesMarket)
        extraInfo = QString::number(GrowerCode);
    else if (kind == TRangeKind::Maint)
        extraInfo = MaintGroupCodes;
    else if (kind == TRangeKind::Vorns)
        extraInfo = QString::number(ExtraCode);
    else if (kind == TRangeKind::Branches)
        extraInfo = ClientsCodes;
    const int season = chosenSeason();
    // The data module's profile is preferred while it is open; the dialog's own copy stands in
    // otherwise. A profile without StatusCode sends status 0.
    TTvADODataSet* profile = Data && Data->UserInfoQry && Data->UserInfoQry->Active() ? Data->UserInfoQry
                                                                                        : &UserInfoQry;
    const TField* status = profile->Active() ? profile->FindField(u"StatusCode"_s) : nullptr;

    auto list = std::make_unique<TTvADODataSet>();
    list->CommandType = cmdStoredProc;
    list->CommandText = u"SP100_RangeSelect;1"_s;
    list->setLockType(ltBatchOptimistic);
    list->addParam(u"@PQryType"_s, ftInteger, pdInput, listType);
    list->addParam(u"@PLang"_s, ftInteger, pdInput, FormHelpers::language());
    list->addParam(u"@PUser"_s, ftInteger, pdInput, UserCode);
    list->addParam(u"@PExtraInfo"_s, ftString, pdInput, extraInfo, 4000);
    list->addParam(u"@PSortBy"_s, ftInteger, pdInput, 0);
    list->addParam(u"@PYear"_s, ftInteger, pdInput, season);
    list->addParam(u"@PFromDate"_s, ftDateTime, pdInput, m_fromDate->date().startOfDay());
    list->addParam(u"@PToDate"_s, ftDateTime, pdInput, m_toDate->date().startOfDay());
    // 1 is sent only for the plots list with ActiveFieldsOnly requested, 2 in the other cases.
    list->addParam(u"@Active"_s, ftInteger, pdInput,
                   listType == 15 && Kinds.contains(TRangeKind::ActiveFieldsOnly) ? 1 : 2);
    list->addParam(u"@PMarketer"_s, ftInteger, pdInput, 0);
    list->addParam(u"@PStatus"_s, ftInteger, pdInput, status ? status->asInteger() : 0);
    list->setConnection(&connection());
    list->Open();
    list->setConnection(nullptr);
    return list;
}

// Entry 0 of the picker means all days, so day n is entry n and no offset is needed. Days 3 and 15
// give "3,15" as both codes and text. Ticking entry 0, or nothing, gives an empty list; cancelling
// leaves both as they were.
void TRangeFrm::selectDays(QLineEdit& edit, QString& codes)
{
    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    picker.addItem(LangText(kAllDaysText), edit.text().isEmpty());
    // An invalid year or month gives 0 days, which leaves only the first entry. February 2024
    // gives 29.
    const int days = QDate(DaysYear, DaysMonth, 1).isValid() ? QDate(DaysYear, DaysMonth, 1).daysInMonth() : 0;
    for (int day = 1; day <= days; ++day)
        picker.addItem(QString::number(day), IsInCommaList(QString::number(day), codes));
    if (picker.ShowModal() != mrOk)
        return;
    codes.clear();
    QStringList ticked;
    if (!picker.isChecked(0))
        for (int day = 1; day <= days; ++day)
            if (picker.isChecked(day))
                ticked << QString::number(day);
    codes = ticked.join(u',');
    edit.setText(codes);
}

// Lets the user tick rows and writes the outcome to codes and edit; a cancelled list leaves both
// untouched. For plots the codes come from Serial and the text from Code; for the other list kinds
// they come from Code and Name.
void TRangeFrm::SelectFromList(QLineEdit& edit, TRangeKind kind, QString& codes)
{
    TSelectFrm::instance();
    if (kind == TRangeKind::Days) {
        selectDays(edit, codes);
        return;
    }

    const bool plots = kind == TRangeKind::Fields;
    std::unique_ptr<TTvADODataSet> list;
    // The plots are kept between calls and reused only while season and user match the ones they
    // were read for. ClearFieldsCache forces a new reading.
    if (plots && FieldsCache && FieldsCache->Active()
        && FieldsCache->ParamByName(u"@PYear"_s).asInteger() == SeasonCode
        && FieldsCache->ParamByName(u"@PUser"_s).asInteger() == UserCode) {
        // The filter comes off first, because a filtered set would offer only its matching rows to
        // the flag setting.
        FieldsCache->setFiltered(false);
        SetBooleanFieldOnAllRecords(*FieldsCache, u"Select"_s, 1);
        list = std::make_unique<TTvADODataSet>();
        list->Clone(*FieldsCache);
    } else {
        list = openList(kind);
        if (plots) {
            if (FieldsCache)
                FieldsCache->Close();
            FieldsCache = std::make_unique<TTvADODataSet>();
            // The cache is not opened through a command of its own, so these parameters are added
            // by hand as a record of what it was read for; the test above compares them. The year
            // is the one the list was really asked with.
            FieldsCache->addParam(u"@PYear"_s, ftInteger, pdInput, list->ParamByName(u"@PYear"_s).value());
            FieldsCache->addParam(u"@PUser"_s, ftInteger, pdInput, UserCode);
            FieldsCache->Clone(*list);
        }
    }

    // Declared after the list, so it is destroyed first and does not outlive the rows it shows.
    TList1Frm chooser(connection());
    chooser.setDS1(list.get());
    if (plots)
        chooser.ShowCategoryFilters();
    const int result = chooser.ListSelect(codes, plots ? u"Serial"_s : u"Code"_s, plots);
    if (result != mrOk)
        return;

    // Settles a row still being edited, so that a last tick is counted.
    list->CheckBrowseMode();
    // Searching in the list may have left a filter on. Without this, ticked rows outside it would
    // be missed and RecordCount would be too small for the comparison below.
    list->setFiltered(false);
    const TField& select = list->FieldByName(u"Select"_s);
    const TField& code = list->FieldByName(u"Code"_s);
    // Serial and ExtraInfo1 are asked for only with plots, so the other lists need not have them.
    const TField* serial = plots ? &list->FieldByName(u"Serial"_s) : nullptr;
    const TField* area = plots ? &list->FieldByName(u"ExtraInfo1"_s) : nullptr;
    const TField& name = list->FieldByName(u"Name"_s);
    QStringList tickedCodes;
    QStringList tickedTexts;
    double tickedArea = 0;
    double allArea = 0;
    for (int i = 0; i < list->RecordCount(); ++i) {
        const int row = list->storeRowAt(i);
        const double rowArea = area ? area->valueAtRow(row).toDouble() : 0;
        allArea += rowArea;
        if (!select.valueAtRow(row).toBool())
            continue;
        tickedArea += rowArea;
        if (plots) {
            tickedCodes << serial->valueAtRow(row).toString();
            tickedTexts << code.valueAtRow(row).toString();
        } else {
            tickedCodes << code.valueAtRow(row).toString();
            tickedTexts << name.valueAtRow(row).toString();
        }
    }
    // Ticking nothing and ticking everything both mean no restriction. Of 10 rows, 3 ticked give
    // three codes, while 0 or 10 give an empty list. With ExplicitList the ticks are written as
    // they are, so 10 ticked give ten codes.
    const bool some = !tickedCodes.isEmpty() && tickedCodes.size() < list->RecordCount();
    if (some || Kinds.contains(TRangeKind::ExplicitList)) {
        codes = tickedCodes.join(u',');
        edit.setText(tickedTexts.join(u','));
        if (plots)
            FieldsTotalArea = tickedArea;
    } else {
        // An unrestricted choice covers every plot listed, so the area is the sum of all rows, not
        // only of the ticked ones.
        codes.clear();
        edit.clear();
        if (plots)
            FieldsTotalArea = allArea;
    }
}

// Only plots are cached, so a call for another kind does nothing. The next plot choice reads the
// list from the server again.
void TRangeFrm::ClearFieldsCache(TRangeKind kind)
{
    if (kind == TRangeKind::Fields && FieldsCache && FieldsCache->Active()) {
        FieldsCache->Close();
        FieldsCache.reset();
    }
}

// Exports the rows ExcelQry holds at the time, so the caller fills it first. The view is never
// shown; it only tells the exporter which columns to leave out, namely those whose field is not
// visible. The model is declared first so that it outlives the view using it.
void TRangeFrm::ExportToExcel(const QString& fileName)
{
    TDataSetModel model(&ExcelQry);
    QTableView view;
    view.setModel(&model);
    for (int column = 0; column < model.columnCount(); ++column)
        if (const TField* field = model.fieldAt(column); field && !field->visible())
            view.setColumnHidden(column, true);
    ExportGridToXlsx(view, ExcelQry, fileName, IsRightToLeft);
}
