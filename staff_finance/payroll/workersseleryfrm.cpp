/*
 * Holds the year, month and current worker that the payroll screens work on, and starts those
 * screens, the reports and the server procedures that act on a whole month. The constructor builds
 * the controls and sets the opening month but opens no data; createScreen has to follow for that.
 * The list view and the worker query keep each other on the same row through signals in both
 * directions. Screens read the month through payrollMonth, which parses the year text on each
 * call, so several actions call it first and stop on a bad year before doing anything.
 */
#include "workersseleryfrm.h"
#include "clockimport.h"
#include "payrollicons.h"
#include "salaryreports.h"
#include "workersdaysofffrm.h"
#include "workershoursroundfrm.h"
#include "workerspaymentsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/rangefrm.h"
#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// The open hub or null, kept by the constructor and the destructor.
TWorkersSeleryFrm* WorkersSeleryFrm = nullptr;

namespace {
// The first of twelve texts in a row: combo index 0 takes 5201 and index 11 takes 5212.
constexpr int kFirstMonthText = 5201;
// The sizes of the copy's code lists.
constexpr int kToWorkersSize = 4000;
// Like the size above, used both for the length check and for the parameter in SpeedButton1Click,
// which have to agree.
constexpr int kDaysSize = 200;

// Returns the button that was pressed. Callers compare it with the one accepting answer, so any
// other way out of the dialog counts as a refusal.
int ask(TMsgDlgType type, TMsgDlgButtons buttons, const QString& text)
{
    return TTvDialogFrm::Execute(Lang, IsRightToLeft, type, buttons, text);
}
} // namespace

TWorkersSeleryFrm::TWorkersSeleryFrm(TData& data, const QDate& today, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"WorkersSeleryFrm"_s, QSize(560, 470), parent), m_data(data),
      m_workersQry(std::make_unique<TTvADODataSet>()), m_memoQry(std::make_unique<TDataSet>()),
      m_workersModel(new TDataSetModel(nullptr, this)), m_edtYear(new QLineEdit(this)),
      m_cmbMonth(new QComboBox(this)), m_workersList(new QListView(this)), m_cmbReportType(new QComboBox(this))
{
    WorkersSeleryFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(5200));

    TTvADODataSet& workers = *m_workersQry;
    workers.setObjectName(u"WorkersQry"_s);
    workers.CommandText = u"SP17sAll_Workers;1"_s;
    workers.setLockType(ltReadOnly);
    workers.setDetachedConnection(&connection());
    workers.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    workers.addField(u"Code"_s, ftInteger);
    workers.addField(u"Name"_s, ftWideString, 50);
    workers.addField(u"EngName"_s, ftWideString, 50);
    workers.addField(u"HoursInWorkingDay"_s, ftFloat);
    workers.addField(u"HoursInSpecialDay"_s, ftFloat);
    workers.addField(u"WorkersGroupCode"_s, ftInteger);
    workers.addField(u"Bonus"_s, ftFloat);
    workers.addField(u"CardNo"_s, ftInteger);
    workers.addField(u"VornNo"_s, ftInteger);
    workers.addField(u"Active"_s, ftBoolean);
    // The names as the shared workers list shows them.
    workers.addCalculatedField(u"FullName"_s, ftWideString, 150);
    // The handler is taken over here, so the data module must have set it before the hub is made.
    workers.OnCalcFields = data.WorkersQry->OnCalcFields;
    // Only active workers reach the list, and so only they can be the current worker or the source
    // of a copy.
    workers.setFilter(u"Active = 1"_s);
    workers.setFiltered(true);

    // The clock's punches, filled by the attendance-clock import.
    TDataSet& memo = *m_memoQry;
    memo.setObjectName(u"MemoQry"_s);
    memo.addField(u"CardNo"_s, ftInteger);
    memo.addField(u"ADate"_s, ftDateTime);
    memo.addField(u"ATime"_s, ftDateTime);
    memo.addField(u"InOut"_s, ftInteger);
    // Created from the fields above with no procedure behind it, so it stands ready and empty
    // before any import.
    memo.CreateDataSet();

    buildControls();

    const TPayrollMonth opening = PreviousMonth(today);
    m_edtYear->setText(QString::number(opening.year));
    {
        // The combo already stands on index 0 after filling, so setting January would send no
        // signal while other months would. Blocking the signal and calling cmbMonthChange once
        // below treats all months alike.
        const QSignalBlocker block(m_cmbMonth);
        // Months count from 1 and entries from 0: month 12 is index 11, and payrollMonth adds the
        // 1 back.
        m_cmbMonth->setCurrentIndex(opening.month - 1);
    }
    cmbMonthChange();
    m_cmbReportType->setCurrentIndex(0);
}

TWorkersSeleryFrm::~TWorkersSeleryFrm()
{
    // The model is a Qt child and outlives the members, the query among them. Detaching it here
    // keeps it from pointing at a destroyed query.
    m_workersModel->setDataSet(nullptr);
    if (WorkersSeleryFrm == this)
        WorkersSeleryFrm = nullptr;
}

QPushButton* TWorkersSeleryFrm::bigButton(const QString& name, int text, const QIcon& icon)
{
    auto* button = new QPushButton(icon, LangText(text), this);
    button->setObjectName(name);
    button->setIconSize(QSize(32, 32));
    button->setMinimumHeight(44);
    return button;
}

// A hint of 0 gives an empty tooltip. The delete button passes 0, since cmbMonthChange writes its
// tooltip with the month's name.
QToolButton* TWorkersSeleryFrm::toolButton(const QString& name, int text, int hint, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(LangText(text));
    button->setToolTip(hint ? LangText(hint) : QString());
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    return button;
}

// Runs once, from the constructor. The combos are filled before the signals are connected at the
// end, so filling them sets off no handler.
void TWorkersSeleryFrm::buildControls()
{
    m_edtYear->setObjectName(u"edtYear"_s);
    m_edtYear->setMaxLength(4);
    m_edtYear->setFixedWidth(60);
    m_cmbMonth->setObjectName(u"cmbMonth"_s);
    for (int month = 0; month < 12; ++month)
        m_cmbMonth->addItem(LangText(kFirstMonthText + month));
    m_cmbMonth->setMinimumWidth(110);
    m_workersList->setObjectName(u"WorkersList"_s);
    // Setting the model also gives the view a new selection model, so this must come before the
    // currentChanged connection below.
    m_workersList->setModel(m_workersModel);
    m_workersList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_workersList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_workersList->setMinimumWidth(230);
    m_cmbReportType->setObjectName(u"cmbReportType"_s);
    // The entries get indexes 0 to 4, which BitBtn3Click casts straight to TSalaryReportType;
    // their order must follow that enum.
    for (int type = 5216; type <= 5220; ++type)
        m_cmbReportType->addItem(LangText(type));
    m_cmbReportType->setToolTip(LangText(5221));

    m_bitBtn1 = bigButton(u"BitBtn1"_s, 5222, payrollIcon(PayrollIcon::TimeSheet));
    m_bitBtn5 = bigButton(u"BitBtn5"_s, 5224, payrollIcon(PayrollIcon::DaysOff));
    m_bitBtn2 = bigButton(u"BitBtn2"_s, 5223, payrollIcon(PayrollIcon::Advances));
    m_bitBtn4 = bigButton(u"BitBtn4"_s, 5225, payrollIcon(PayrollIcon::Salaries));
    m_bitBtn3 = bigButton(u"BitBtn3"_s, 5226, payrollIcon(PayrollIcon::Report));
    m_speedButton1 = toolButton(u"SpeedButton1"_s, 5227, 5228, payrollIcon(PayrollIcon::Copy));
    m_speedButton2 = toolButton(u"SpeedButton2"_s, 5229, 5230, payrollIcon(PayrollIcon::Clock));
    m_speedButton3 = toolButton(u"SpeedButton3"_s, 5231, 5232, payrollIcon(PayrollIcon::Diary));
    m_speedButton4 = toolButton(u"SpeedButton4"_s, 5233, 5234, payrollIcon(PayrollIcon::Round));
    m_btnDeleteAll = toolButton(u"btnDeleteAll"_s, 5235, 0, payrollIcon(PayrollIcon::Delete));
    m_sSpeedButton1 = toolButton(u"sSpeedButton1"_s, 5237, 5238, payrollIcon(PayrollIcon::Calculator));
    // The class's own toolButton hides the shared helper of the same name, so the call has to be
    // qualified.
    m_btnClose = FormHelpers::toolButton(this, u"BtnClose"_s, LangText(5239), VornIcon::Close);
    m_btnClose->setIconSize(QSize(24, 24));
    m_btnClose->setAutoRaise(true);

    // The screens of later parts of the payroll: enabled once the program has them.
    enableByScreen(*m_bitBtn1, u"TWorkersTimeSheetFrm"_s, 0);
    enableByScreen(*m_bitBtn4, u"TWorkersSeleryMainFrm"_s, 0);
    enableByScreen(*m_bitBtn3, u"TWorkersSeleryRFrm"_s, 0);
    // Decided once, when the hub is built: no program in the setting, no button.
    m_sSpeedButton1->setVisible(!Installation::value(QString::fromLatin1(kCalculatorSetting)).trimmed().isEmpty());

    auto* period = new QHBoxLayout;
    auto* yearLabel = new QLabel(LangText(5213), this);
    yearLabel->setObjectName(u"lblYear"_s);
    auto* monthLabel = new QLabel(LangText(5214), this);
    monthLabel->setObjectName(u"lblMonth"_s);
    period->addWidget(yearLabel);
    period->addWidget(m_edtYear);
    period->addSpacing(12);
    period->addWidget(monthLabel);
    period->addWidget(m_cmbMonth);
    period->addStretch();
    period->addWidget(m_btnClose);

    auto* workersLabel = new QLabel(LangText(5215), this);
    workersLabel->setObjectName(u"lblWorkers"_s);
    auto* list = new QVBoxLayout;
    list->addWidget(workersLabel);
    list->addWidget(m_workersList, 1);

    auto* actions = new QVBoxLayout;
    // Moves the buttons down by the height of the list's label, so that the first one lines up
    // with the list and not with its heading.
    actions->addSpacing(workersLabel->sizeHint().height());
    for (QPushButton* b : {m_bitBtn1, m_bitBtn5, m_bitBtn2, m_bitBtn4})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(m_cmbReportType);
    actions->addWidget(m_bitBtn3);

    auto* middle = new QHBoxLayout;
    middle->addLayout(list, 1);
    middle->addSpacing(8);
    middle->addLayout(actions);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    for (QToolButton* b : {m_speedButton1, m_speedButton2, m_speedButton3, m_speedButton4, m_btnDeleteAll})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(m_sSpeedButton1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->addLayout(period);
    root->addLayout(middle, 1);
    root->addLayout(tools);

    // Wraps a handler in runGuarded, because handlers throw, for example on a bad year, and Qt
    // does not support exceptions leaving a slot.
    const auto guarded = [this](void (TWorkersSeleryFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_cmbMonth, &QComboBox::currentIndexChanged, this, guarded(&TWorkersSeleryFrm::cmbMonthChange));
    connect(m_bitBtn1, &QPushButton::clicked, this, guarded(&TWorkersSeleryFrm::BitBtn1Click));
    connect(m_bitBtn2, &QPushButton::clicked, this, guarded(&TWorkersSeleryFrm::BitBtn2Click));
    connect(m_bitBtn3, &QPushButton::clicked, this, guarded(&TWorkersSeleryFrm::BitBtn3Click));
    connect(m_bitBtn4, &QPushButton::clicked, this, guarded(&TWorkersSeleryFrm::BitBtn4Click));
    connect(m_bitBtn5, &QPushButton::clicked, this, guarded(&TWorkersSeleryFrm::BitBtn5Click));
    connect(m_speedButton1, &QToolButton::clicked, this, guarded(&TWorkersSeleryFrm::SpeedButton1Click));
    connect(m_speedButton2, &QToolButton::clicked, this, guarded(&TWorkersSeleryFrm::SpeedButton2Click));
    connect(m_speedButton3, &QToolButton::clicked, this, guarded(&TWorkersSeleryFrm::SpeedButton3Click));
    connect(m_speedButton4, &QToolButton::clicked, this, guarded(&TWorkersSeleryFrm::SpeedButton4Click));
    connect(m_btnDeleteAll, &QToolButton::clicked, this, guarded(&TWorkersSeleryFrm::btnDeleteAllClick));
    connect(m_sSpeedButton1, &QToolButton::clicked, this, guarded(&TWorkersSeleryFrm::sSpeedButton1Click));
    connect(m_btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(m_workersModel, &TDataSetModel::currentRowChanged, this, &TWorkersSeleryFrm::syncListToWorkers);
    // A model reset drops the view's current row, so the query's row is applied again.
    connect(m_workersModel, &QAbstractItemModel::modelReset, this,
            [this] { syncListToWorkers(m_workersQry->currentIndex()); });
    connect(m_workersList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The query moves only when the rows differ, which stops the two signals from
                // chasing each other. Record numbers count from 1, so list row 0 is record 1.
                if (current.isValid() && m_workersQry->Active() && current.row() != m_workersQry->currentIndex())
                    runGuarded([&] { m_workersQry->setRecNo(current.row() + 1); });
            });
}

// Leaves the button alone when the screen's class is registered. Otherwise, or with an empty class
// name, it disables the button and says why in the tooltip.
void TWorkersSeleryFrm::enableByScreen(QWidget& button, const QString& className, int hint)
{
    if (!className.isEmpty() && ScreenRegistry::instance().has(className))
        return;
    button.setEnabled(false);
    const QString unavailable = LangText(5249);
    button.setToolTip(hint ? LangText(hint) + u"\n"_s + unavailable : unavailable);
}

// --- creation and closing ---------------------------------------------------------------

void TWorkersSeleryFrm::createScreen()
{
    // The groups are shared, so a list another screen has already opened is left as it is.
    if (!m_data.WorkersGroupsQry->Active())
        m_data.WorkersGroupsQry->Open();
    openWorkers();
}

// Loads the list or loads it again, and makes the first worker current in both cases.
void TWorkersSeleryFrm::openWorkers()
{
    TTvADODataSet& workers = *m_workersQry;
    workers.ParamByName(u"@PUser"_s).setValue(userCode());
    workers.Close();
    workers.Open();
    // True on the first call only. The model is attached once the query is open and keeps the same
    // query and column afterwards.
    if (m_workersModel->dataSet() != &workers) {
        m_workersModel->setDataSet(&workers);
        m_workersModel->setColumns({u"FullName"_s});
    }
    workers.First();
    // First may find the cursor already on the first row and report no change, so the list is
    // brought there directly.
    syncListToWorkers(workers.currentIndex());
}

void TWorkersSeleryFrm::syncListToWorkers(int row)
{
    // A row out of range, as with no workers, gives an invalid index and is ignored. The
    // comparison keeps the list from being set to the row it is already on.
    const QModelIndex at = m_workersModel->index(row, 0);
    if (at.isValid() && m_workersList->currentIndex() != at)
        m_workersList->setCurrentIndex(at);
}

// The hub keeps no layout: it always opens at its own size.
void TWorkersSeleryFrm::FormClose(TCloseAction& action)
{
    action = caFree;
}

// --- what the payroll screens read --------------------------------------------------------

TPayrollMonth TWorkersSeleryFrm::payrollMonth() const
{
    // The year is read from the text each time and the combo index becomes a month from 1 to 12. A
    // year that is not a number throws here.
    return {PayrollYear(m_edtYear->text()), m_cmbMonth->currentIndex() + 1};
}

QString TWorkersSeleryFrm::monthName() const
{
    return m_cmbMonth->currentText();
}

QString TWorkersSeleryFrm::yearText() const
{
    return m_edtYear->text();
}

int TWorkersSeleryFrm::currentWorkerCode() const
{
    const TTvADODataSet& workers = *m_workersQry;
    // 0 stands for no current worker, when the query is closed or empty and has no record to read.
    return workers.Active() && !workers.IsEmpty() ? workers.FieldByName(u"Code"_s).asInteger() : 0;
}

// --- the month and the screens of the month ----------------------------------------------

void TWorkersSeleryFrm::cmbMonthChange()
{
    // The tooltip names the month the button would clear, so it has to be renewed with every
    // change of the month.
    m_btnDeleteAll->setToolTip(LangText(5236) + monthName());
}

void TWorkersSeleryFrm::BitBtn1Click()
{
    // The time sheet reads the data module's list on the hub's worker.
    TTvADODataSet& shared = *m_data.WorkersQry;
    if (!shared.Active())
        shared.Open();
    // The hub's query and the shared list have separate cursors; picking a worker in the hub does
    // not move this one.
    shared.Locate(u"Code"_s, currentWorkerCode());
    // Each click asks for a new sheet. The cast gives null if no form of this type comes back, and
    // then nothing opens.
    if (auto* sheet = qobject_cast<TTVBasicFrm*>(
            ScreenRegistry::instance().create(u"TWorkersTimeSheetFrm"_s, connection(), this)))
        sheet->ShowModal();
}

void TWorkersSeleryFrm::BitBtn4Click()
{
    // Shown without blocking the hub; raise brings a window that is already open to the front.
    if (QWidget* salaries = ScreenRegistry::instance().single(u"TWorkersSeleryMainFrm"_s, connection(), this)) {
        salaries->show();
        salaries->raise();
    }
}

void TWorkersSeleryFrm::BitBtn2Click()
{
    // Called for its check alone: a bad year throws before a form is made.
    payrollMonth();
    // The global is set only while a form exists, since the form frees itself on close, so a set
    // one can be reused.
    TWorkersPaymentsFrm* frm = WorkersPaymentsFrm ? WorkersPaymentsFrm : new TWorkersPaymentsFrm(m_data, *this, this);
    frm->ShowModal();
}

void TWorkersSeleryFrm::BitBtn3Click()
{
    PrintSalaryReport(m_data, *this, TSalaryReportType(m_cmbReportType->currentIndex()));
}

void TWorkersSeleryFrm::BitBtn5Click()
{
    // The same check of the year as for the payments, before the days-off form is made.
    payrollMonth();
    TWorkersDaysOffFrm* frm = WorkersDaysOffFrm ? WorkersDaysOffFrm : new TWorkersDaysOffFrm(m_data, *this, this);
    frm->ShowModal();
}

void TWorkersSeleryFrm::SpeedButton4Click()
{
    const TPayrollMonth month = payrollMonth();
    TWorkersHoursRoundFrm* frm =
        WorkersHoursRoundFrm ? WorkersHoursRoundFrm : new TWorkersHoursRoundFrm(m_data, *this, this);
    // Filled on every click, so a form that is still open also returns to the hub's month and to
    // the starting times.
    frm->FromDate()->setDate(MonthFirstDay(month));
    frm->ToDate()->setDate(MonthLastDay(month));
    // With these times a start of 5:45 lies in the window and becomes 6:00, while one of 5:30 is
    // left alone. The user can change all three.
    frm->FromTime()->setTime(QTime(5, 31));
    frm->ToTime()->setTime(QTime(6, 29));
    frm->SetTime()->setTime(QTime(6, 0));
    // Not modal, unlike the payments and the days off, so the hub stays usable. The form therefore
    // reads the month again when it commits.
    frm->show();
    frm->raise();
}

// --- the month's time sheets ------------------------------------------------------------

void TWorkersSeleryFrm::SpeedButton1Click()
{
    const TPayrollMonth month = payrollMonth();
    TTvADODataSet& workers = *m_workersQry;
    // Taken before the dialog opens, as it is both the source of the copy and the row to come back
    // to.
    const int source = currentWorkerCode();
    // Kept for the last question. Without a current worker there is no record to read a name from.
    const QString sourceName = source ? workers.FieldByName(u"Name"_s).asString() : QString();
    // Whatever happens, the hub ends on the worker it started on.
    workers.DisableControls();
    // Runs on every return and on an error. The controls are enabled first, so that the move back
    // to the source worker can reach the list.
    auto restore = qScopeGuard([&] {
        workers.EnableControls();
        if (workers.Active())
            workers.Locate(u"Code"_s, source);
    });
    TRangeFrm& range = EnsureRangeFrm();
    // The choice of days belongs to a month, so both values are set before the dialog is shown.
    range.DaysMonth = month.month;
    range.DaysYear = month.year;
    if (range.ShowModal({TRangeKind::Workers, TRangeKind::Days}) != mrOk)
        return;
    // Lists that are too long are turned away before any question is asked.
    CheckCodeListFits(range.WorkersCodes, kToWorkersSize);
    CheckCodeListFits(range.DaysCodes, kDaysSize);
    // Choosing no workers or no days is allowed, but each needs a yes of its own. With both lists
    // empty the user answers three questions, with both filled only the last one.
    if (range.WorkersCodes.isEmpty() && ask(mtConfirmation, mbYes | mbNo, LangText(5240)) != mrYes)
        return;
    if (range.DaysCodes.isEmpty() && ask(mtConfirmation, mbYes | mbNo, LangText(5241)) != mrYes)
        return;
    if (ask(mtWarning, mbYes | mbNo, LangText(5242).arg(sourceName)) != mrYes)
        return;
    TTvADOStoredProc sp(connection(), u"SP22CopyNew_WorkersTimeSheet;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PMonth"_s, ftInteger, pdInput, month.month);
    sp.addParam(u"@PYear"_s, ftInteger, pdInput, month.year);
    sp.addParam(u"@PFromWorker"_s, ftInteger, pdInput, source);
    sp.addParam(u"@PToWorkers"_s, ftString, pdInput, range.WorkersCodes, kToWorkersSize);
    sp.addParam(u"@PDays"_s, ftString, pdInput, range.DaysCodes, kDaysSize);
    sp.ExecProc();
    ShowMessage(LangText(5243));
}

void TWorkersSeleryFrm::SpeedButton2Click()
{
    ImportFromClock(m_data, *this);
}

void TWorkersSeleryFrm::SpeedButton3Click()
{
    // Read before the question, so a bad year stops here and the user is not asked about a month
    // that cannot be used.
    const TPayrollMonth month = payrollMonth();
    if (ask(mtConfirmation, mbYes | mbNo, LangText(5244).arg(monthName())) != mrYes)
        return;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner block restores the cursor before the closing message appears, and the guard
        // does so even when the procedure throws.
        auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        runMonthProcedure(u"sp74s_WorkersActivityToSelery;1"_s, month);
    }
    ShowMessage(LangText(5245));
}

void TWorkersSeleryFrm::btnDeleteAllClick()
{
    const TPayrollMonth month = payrollMonth();
    // Two questions with different buttons, Yes and then OK; the delete runs only when both are
    // accepted.
    if (ask(mtWarning, mbYes | mbNo, LangText(5246).arg(monthName())) != mrYes)
        return;
    if (ask(mtWarning, mbOK | mbCancel, LangText(5247)) != mrOk)
        return;
    runMonthProcedure(u"SP22dAllWorkers_WorkersTimeSheet;1"_s, month);
    ShowMessage(LangText(5248));
}

// Serves SpeedButton3Click and btnDeleteAllClick, so a procedure named here must take exactly
// these three parameters. An error goes up to the caller and skips its message of success.
void TWorkersSeleryFrm::runMonthProcedure(const QString& procedure, const TPayrollMonth& month)
{
    TTvADOStoredProc sp(connection(), procedure);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PYear"_s, ftInteger, pdInput, month.year);
    sp.addParam(u"@PMonth"_s, ftInteger, pdInput, month.month);
    sp.ExecProc();
}

void TWorkersSeleryFrm::sSpeedButton1Click()
{
    // Read again at each click, so a setting emptied since the hub was built does nothing, even
    // though the button still shows.
    const QString program = Installation::value(QString::fromLatin1(kCalculatorSetting)).trimmed();
    if (program.isEmpty())
        return;
    // The program alone, no shell: the setting names a program, not a command line.
    if (!QProcess::startDetached(program, {}))
        throw TDbError(LangText(5250).arg(program));
}
