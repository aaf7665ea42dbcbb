/*
 * Collects a date range, two options and a list of departments and hands them to one stored
 * procedure; no price is worked out here. The constructor builds the widgets and routes their
 * clicks through runGuarded, and createScreen reads the catalogue again and empties
 * DepartmentsList. The department picker then works on that list, while the read-only edit shows
 * the matching names. btnCommitClick checks the plots and the dates before it sends everything in
 * a single call.
 */
#include "tam1frm.h"
#include "expensesrange.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TTam1Frm* Tam1Frm = nullptr;

TTam1Frm::TTam1Frm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"Tam1Frm"_s, QSize(460, 300), parent), m_data(data),
      m_label5(new QLabel(LangText(3121), this)), m_checkBox1(new QCheckBox(LangText(3122), this)),
      m_checkBox2(new QCheckBox(LangText(3123), this)), m_dateEdit1(new QDateEdit(this)),
      m_dateEdit2(new QDateEdit(this)), m_edtProductsDep(new QLineEdit(this)),
      m_btnProductsDep(new QPushButton(LangText(3126), this)), m_btnCommit(new QPushButton(LangText(3127), this)),
      m_btnRollBack(new QPushButton(LangText(3128), this))
{
    Tam1Frm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(3120));

    m_label5->setObjectName(u"Label5"_s);
    QFont heading = m_label5->font();
    heading.setBold(true);
    m_label5->setFont(heading);
    m_checkBox1->setObjectName(u"CheckBox1"_s);
    m_checkBox2->setObjectName(u"CheckBox2"_s);
    // Both dates start at today, so a range left untouched covers one day.
    for (auto [edit, name] : {std::pair{m_dateEdit1, u"DateEdit1"_s}, std::pair{m_dateEdit2, u"DateEdit2"_s}}) {
        SetUpDateEdit(*edit, name);
        edit->setDate(QDate::currentDate());
    }
    m_edtProductsDep->setObjectName(u"edtProductsDep"_s);
    m_edtProductsDep->setReadOnly(true);
    m_btnProductsDep->setObjectName(u"btnProductsDep"_s);
    // Departments are chosen only while the inputs are re-priced.
    m_edtProductsDep->setEnabled(false);
    m_btnProductsDep->setEnabled(false);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    setDefaultButton(m_btnCommit);
    setCancelButton(m_btnRollBack);

    auto* panel = new QGroupBox(this);
    panel->setObjectName(u"Panel1"_s);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(m_label5, 0, 0, 1, 3);
    grid->addWidget(m_checkBox1, 1, 0, 1, 3);
    grid->addWidget(m_edtProductsDep, 2, 0, 1, 2);
    grid->addWidget(m_btnProductsDep, 2, 2);
    grid->addWidget(m_checkBox2, 3, 0, 1, 3);
    const auto label = [panel](const QString& name, int text) {
        auto* l = new QLabel(LangText(text), panel);
        l->setObjectName(name);
        return l;
    };
    // The date edits read left to right in every language; their side is the screen's.
    const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading) | Qt::AlignAbsolute;
    grid->addWidget(label(u"Label1"_s, 3124), 4, 0);
    grid->addWidget(m_dateEdit1, 4, 1, side);
    grid->addWidget(label(u"Label2"_s, 3125), 5, 0);
    grid->addWidget(m_dateEdit2, 5, 1, side);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnRollBack);
    auto* root = new QVBoxLayout(this);
    root->addWidget(panel, 1);
    root->addLayout(buttons);

    // Handlers may throw, as btnCommitClick does on a bad range, and Qt does not support
    // exceptions leaving a slot; each click therefore runs inside runGuarded.
    const auto guarded = [this](void (TTam1Frm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    // clicked fires for the user's clicks but not for setChecked, so code that ticks the box must
    // also bring the department controls into step.
    connect(m_checkBox1, &QCheckBox::clicked, this, guarded(&TTam1Frm::CheckBox1Click));
    connect(m_btnProductsDep, &QPushButton::clicked, this, guarded(&TTam1Frm::btnProductsDepClick));
    connect(m_btnCommit, &QPushButton::clicked, this, guarded(&TTam1Frm::btnCommitClick));
    connect(m_btnRollBack, &QPushButton::clicked, this, guarded(&TTam1Frm::btnRollBackClick));
}

TTam1Frm::~TTam1Frm()
{
    // A newer form may already have taken the global pointer; only the form it still points to
    // clears it.
    if (Tam1Frm == this)
        Tam1Frm = nullptr;
}

void TTam1Frm::createScreen()
{
    // The catalogue as it stands now: its prices are the ones the update takes.
    m_data.ProductsQry->Close();
    m_data.ProductsQry->Open();
    DepartmentsList.clear();
}

void TTam1Frm::FormClose(TCloseAction& action)
{
    // The base runs first, and whatever action it chose is then replaced, so closing frees the
    // form.
    TTVBasicFrm::FormClose(action);
    action = caFree;
}

void TTam1Frm::CheckBox1Click()
{
    // The new state is the opposite of the button's present one, not read from the box. Both start
    // off, so the first tick enables the controls. Unticking keeps the chosen list and names, and
    // ticking again brings them back.
    const bool on = !m_btnProductsDep->isEnabled();
    m_edtProductsDep->setEnabled(on);
    m_btnProductsDep->setEnabled(on);
}

void TTam1Frm::btnProductsDepClick()
{
    TRangeFrm& range = EnsureRangeFrm();
    range.SetYear(MainFrm ? MainFrm->AYear : 0);
    range.Kinds = TRangeKinds{TRangeKind::Departments};
    // The picker gets a scratch edit seeded with the present names, and its text is copied back
    // afterwards. The codes travel apart from the names, in DepartmentsList.
    QLineEdit names(m_edtProductsDep->text());
    range.SelectFromList(names, TRangeKind::Departments, DepartmentsList);
    m_edtProductsDep->setText(names.text());
}

bool TTam1Frm::plotWithoutWaterType() const
{
    // With no plot list open there is nothing to judge by, so no warning is given.
    TTvADODataSet* plots = m_data.FieldsQry;
    if (!plots || !plots->Active())
        return false;
    const TField& water = plots->FieldByName(u"WaterTypeCode"_s);
    // Rows are read by index instead of moving the cursor, which leaves the shared list's current
    // row where it was. A null water type also converts to 0 and counts as missing.
    for (int i = 0; i < plots->RecordCount(); ++i)
        if (water.valueAtRow(plots->storeRowAt(i)).toInt() == 0)
            return true;
    return false;
}

void TTam1Frm::btnCommitClick()
{
    // The question appears only when a plot lacks its water type; any answer but OK stops before
    // anything is sent.
    if (plotWithoutWaterType()
        && TTvDialogFrm::Execute(Lang, IsRightToLeft, mtWarning, mbOK | mbCancel, LangText(2305)) != mrOk)
        return;
    const QDate from = m_dateEdit1->date();
    const QDate to = m_dateEdit2->date();
    // Equal dates pass: 5 March to 5 March is one day, while 6 March to 5 March throws. The end
    // date needs no lower check of its own, since it cannot precede the start.
    if (from < kFirstExpensesDay || from > to)
        throw TDbError(LangText(3129));

    // Set after the checks, so their messages show with the normal cursor; the scope guard
    // restores it even when the call throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TTvADOStoredProc sp(connection(), u"SP1037u_tam;1"_s);
    // Gives the procedure up to 120 seconds before the call times out.
    sp.CommandTimeout = 120;
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PFromDate"_s, ftDateTime, pdInput, from.startOfDay());
    sp.addParam(u"@PToDate"_s, ftDateTime, pdInput, to.startOfDay());
    sp.addParam(u"@PTsumot"_s, ftBoolean, pdInput, m_checkBox1->isChecked());
    sp.addParam(u"@PWork"_s, ftBoolean, pdInput, m_checkBox2->isChecked());
    sp.addParam(u"@PDepartmentsList"_s, ftString, pdInput, DepartmentsList, 4000);
    sp.ExecProc();
}

void TTam1Frm::btnRollBackClick()
{
    // Only closes the form; a run already made by btnCommitClick is not undone.
    close();
}
