/*
 * Sends a range of days, a window of two times, one target time and a choice of two kinds to a
 * stored procedure that rounds the time sheets in the database. The hub sets the days and times
 * through the accessors before it shows the form, and a button here fills the worker list. A
 * commit reads the hub's month again, checks the days against it, asks for confirmation and only
 * then calls the server.
 */
#include "workershoursroundfrm.h"
#include "payrollmonth.h"
#include "workersseleryfrm.h"
#include "staff_finance/workers/workersscreens.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/bidimessagedlg.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// The open form or null. The constructor sets it and the destructor clears it, so the hub can
// raise an open form instead of making a second.
TWorkersHoursRoundFrm* WorkersHoursRoundFrm = nullptr;

namespace {
// The worker list's parameter holds 1000 characters.
constexpr int kWorkersSize = 1000;

QLabel* label(QWidget* parent, const QString& name, int text)
{
    auto* label = new QLabel(LangText(text).trimmed(), parent);
    label->setObjectName(name);
    return label;
}
} // namespace

// The hub is held by a QPointer, which turns null if the hub goes first. The data module is a
// plain reference and must outlive the form.
TWorkersHoursRoundFrm::TWorkersHoursRoundFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"WorkersHoursRoundFrm"_s, QSize(420, 330), parent), m_data(data), m_hub(&hub),
      m_fromTime(new QTimeEdit(this)), m_toTime(new QTimeEdit(this)), m_setTime(new QTimeEdit(this)),
      m_cxRadioButton1(new QRadioButton(LangText(5274).trimmed(), this)),
      m_cxRadioButton2(new QRadioButton(LangText(5275).trimmed(), this)), m_fromDate(new QDateEdit(this)),
      m_toDate(new QDateEdit(this)), m_jvXPButton1(new QPushButton(LangText(5278), this)),
      m_btnCommit(new QPushButton(LangText(5279), this)), m_btnRollBack(new QPushButton(LangText(5280), this))
{
    WorkersHoursRoundFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(5270));

    const std::pair<QTimeEdit*, const char16_t*> times[] = {
        {m_fromTime, u"FromTime"}, {m_toTime, u"ToTime"}, {m_setTime, u"SetTime"}};
    for (const auto& [edit, name] : times) {
        edit->setObjectName(QString::fromUtf16(name));
        SetDateFormat(*edit, u"HH:mm"_s);
    }
    for (const auto& [edit, name] : {std::pair{m_fromDate, u"FromDate"}, {m_toDate, u"ToDate"}}) {
        edit->setObjectName(QString::fromUtf16(name));
        edit->setCalendarPopup(true);
        SetDateFormat(*edit);
    }
    m_cxRadioButton1->setObjectName(u"cxRadioButton1"_s);
    m_cxRadioButton2->setObjectName(u"cxRadioButton2"_s);
    m_cxRadioButton1->setChecked(true);
    // The group makes the two kinds exclusive. With the first one checked above, a commit finds
    // exactly one choice.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_cxRadioButton1, 1);
    kinds->addButton(m_cxRadioButton2, 2);
    m_jvXPButton1->setObjectName(u"JvXPButton1"_s);
    m_jvXPButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_btnCommit->setDefault(true);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    setDefaultButton(m_btnCommit);
    setCancelButton(m_btnRollBack);

    // Each entry on a row of its own, its label before it.
    const auto rows = [](QGroupBox* box, const std::initializer_list<std::pair<QLabel*, QWidget*>>& entries) {
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const auto& [caption, edit] : entries) {
            grid->addWidget(caption, row, 0);
            grid->addWidget(edit, row++, 1);
        }
        // The third column takes the spare width, which keeps the edits beside their captions.
        grid->setColumnStretch(2, 1);
        return grid;
    };
    auto* hours = new QGroupBox(LangText(5286), this);
    hours->setObjectName(u"GroupBoxTimes"_s);
    QGridLayout* hoursGrid = rows(hours, {{label(hours, u"lblFromTime"_s, 5271), m_fromTime},
                                          {label(hours, u"lblToTime"_s, 5272), m_toTime},
                                          {label(hours, u"lblSetTime"_s, 5273), m_setTime}});
    // The three times fill rows 0 to 2, so the radio buttons start at row 3. Another time entry
    // would have to push them down.
    hoursGrid->addWidget(m_cxRadioButton1, 3, 0, 1, 3);
    hoursGrid->addWidget(m_cxRadioButton2, 4, 0, 1, 3);
    auto* dates = new QGroupBox(LangText(5287), this);
    dates->setObjectName(u"GroupBoxDates"_s);
    rows(dates, {{label(dates, u"lblFromDate"_s, 5276), m_fromDate}, {label(dates, u"lblToDate"_s, 5277), m_toDate}});

    auto* workers = new QHBoxLayout;
    workers->addWidget(m_jvXPButton1);
    workers->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnRollBack);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 10, 14, 10);
    root->addWidget(hours);
    root->addWidget(dates);
    root->addLayout(workers);
    root->addStretch();
    root->addLayout(buttons);
    // Fixed only after the layouts are filled, since the hint measures what they hold; the form is
    // at least 360 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(360, 300)));

    // Clicks go through runGuarded because a handler such as BtnCommitClick can throw, and Qt does
    // not support exceptions leaving a slot.
    const auto guarded = [this](void (TWorkersHoursRoundFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_jvXPButton1, &QPushButton::clicked, this, guarded(&TWorkersHoursRoundFrm::JvXPButton1Click));
    connect(m_btnCommit, &QPushButton::clicked, this, guarded(&TWorkersHoursRoundFrm::BtnCommitClick));
    connect(m_btnRollBack, &QPushButton::clicked, this, guarded(&TWorkersHoursRoundFrm::BtnRollBackClick));
}

TWorkersHoursRoundFrm::~TWorkersHoursRoundFrm()
{
    if (WorkersHoursRoundFrm == this)
        WorkersHoursRoundFrm = nullptr;
}

void TWorkersHoursRoundFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    // Set after the base class has run, so its choice is overridden and closing frees the form.
    action = caFree;
}

void TWorkersHoursRoundFrm::BtnRollBackClick()
{
    close();
}

// --- the workers ------------------------------------------------------------------------

void TWorkersHoursRoundFrm::JvXPButton1Click()
{
    ChooseWorkers(*m_data.WorkersQry, LangText(5281), WorkerList);
}

// --- rounding ---------------------------------------------------------------------------

void TWorkersHoursRoundFrm::BtnCommitClick()
{
    if (!m_hub)
        return;
    // Read at commit time: the hub shows this form without blocking, so its month can change while
    // the form is open.
    const TPayrollMonth month = m_hub->payrollMonth();
    // For a hub on April, a start of 31 March stops here and an end of 1 May stops at the next
    // check. The focus moves before the throw, which leaves the method.
    if (m_fromDate->date() < MonthFirstDay(month)) {
        m_fromDate->setFocus();
        throw TDbError(LangText(5282));
    }
    if (m_toDate->date() > MonthLastDay(month)) {
        m_toDate->setFocus();
        throw TDbError(LangText(5283));
    }
    // The limit is the size the @PWorkers parameter is declared with below, so the two must stay
    // equal.
    CheckCodeListFits(WorkerList, kWorkersSize, kChoiceTooLong);
    if (BiDiMessageDlg(LangText(5284), mtConfirmation, mbOK | mbCancel, 0) != mrOk)
        return;
    TTvADOStoredProc sp(connection(), u"SP22ARound_WorkersTimeSheet;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // Both days go as their first moment, so the last day is sent as its start and not its end.
    sp.addParam(u"@PFromDate"_s, ftDateTime, pdInput, m_fromDate->date().startOfDay());
    sp.addParam(u"@PToDate"_s, ftDateTime, pdInput, m_toDate->date().startOfDay());
    sp.addParam(u"@PFromTime"_s, ftFloat, pdInput, DayFraction(m_fromTime->time()));
    sp.addParam(u"@PToTime"_s, ftFloat, pdInput, DayFraction(m_toTime->time()));
    sp.addParam(u"@PSetTime"_s, ftFloat, pdInput, DayFraction(m_setTime->time()));
    // The buttons are exclusive, so an unchecked first button means the second: 1 or 2, nothing
    // else.
    sp.addParam(u"@POpType"_s, ftInteger, pdInput, m_cxRadioButton1->isChecked() ? 1 : 2);
    sp.addParam(u"@PWorkers"_s, ftString, pdInput, WorkerList, kWorkersSize);
    sp.ExecProc();
    // Reached only if ExecProc did not throw. The form stays open, so another window can be
    // rounded for the same workers.
    ShowMessage(LangText(5285));
}
