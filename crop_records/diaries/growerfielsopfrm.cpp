/*
 * Edits the grower's own activity types, one kind at a time. Choosing a kind closes the list and
 * reads that kind's types; the other combo only filters the rows already loaded. The grid works on
 * m_fieldOpDQry, which is attached to the connection just while it is being read, so posts and
 * deletes go through separate procedure calls in writeRow and removeRow. The kinds offered come
 * from a filtered clone of a shared list.
 */
#include "growerfielsopfrm.h"

#include "framework/data/dm.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TGrowerFielsOpFrm* GrowerFielsOpFrm = nullptr;

namespace {
const QString kActiveOnly = u"Active = 1"_s;
const QString kMoney = u"#,##0.00"_s;
} // namespace

TGrowerFielsOpFrm::TGrowerFielsOpFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"GrowerFielsOpFrm"_s, parent), m_data(data),
      m_fieldOpDQry(new TTvADODataSet(this)), m_departments(new TDataSet(this))
{
    GrowerFielsOpFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"רשימת פעילויות"_s);
    resize(720, 480);

    TTvADODataSet& types = *m_fieldOpDQry;
    types.setObjectName(u"FieldOpDQry"_s);
    types.CommandType = cmdStoredProc;
    types.CommandText = u"SP63s_FieldsOpD;1"_s;
    types.setLockType(ltBatchOptimistic);
    types.ShowAction = true;
    types.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // Kind 0 is a placeholder until cmbDepartmentsChange sends the chosen one. The parameter also
    // serves as the record of which kind is loaded.
    types.addParam(u"@POp"_s, ftInteger, pdInput, 0);
    types.addField(u"UserCode"_s, ftInteger).setRequired();
    // Not required, unlike its neighbours: a new row has no serial until the insert procedure
    // returns one.
    types.addField(u"UserSerial"_s, ftInteger);
    types.addField(u"MasterSerial"_s, ftInteger).setRequired();
    types.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(u"שם הפעילות"_s);
    types.addField(u"HourCost"_s, ftFloat).setDisplayLabel(u"מחיר שעה"_s);
    types.addField(u"Remarks"_s, ftWideString, 50).setDisplayLabel(u"הערות"_s);
    types.addField(u"DunamCost"_s, ftFloat).setDisplayLabel(u"מחיר לדונם"_s);
    types.addField(u"Active"_s, ftBoolean).setDisplayLabel(u"פעיל"_s);
    types.OnNewRecord = [this](TDataSet&) { FieldOpDQryNewRecord(); };
    // A type retired while only the active ones are shown leaves the grid; any other stays current.
    types.AfterPost = [this](TDataSet& rows) {
        if (m_cmbFilter->currentIndex() == 1 && !rows.FieldByName(u"Active"_s).asBoolean())
            cmbFilterChange();
    };
    // Puts this query in the place of the base's own list, so the base's grid works on the types.
    setDataSet(types);
    // No kind is chosen at first: the grid stays empty until one is.
    setOpenAtCreate(false);
    addColumn(u"Name"_s, 780).width(190);
    addColumn(u"HourCost"_s, 781).displayMask(kMoney).width(90);
    addColumn(u"DunamCost"_s, 782).displayMask(kMoney).width(90);
    addColumn(u"Remarks"_s, 619).width(200);
    addColumn(u"Active"_s, 2372).width(50);

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel2"_s);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(15, 6, 15, 6);
    row->setSpacing(10);
    m_label1 = new QLabel(panel);
    m_label1->setObjectName(u"Label1"_s);
    m_cmbDepartments = new TLookupCombo(panel);
    m_cmbDepartments->setObjectName(u"cmbDepartments"_s);
    m_cmbDepartments->setMinimumWidth(200);
    row->addWidget(m_label1);
    row->addWidget(m_cmbDepartments);
    row->addStretch();
    // Position 1 puts the kind panel just below the first item of the base's layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, panel);

    // The filter sits on the lower panel, whose own buttons this screen does without.
    m_cmbFilter = new QComboBox(bPannel());
    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    m_cmbFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    static_cast<QHBoxLayout*>(bPannel()->layout())->insertWidget(0, m_cmbFilter);
    btnCommit()->hide();
    btnRollBack()->hide();
    // Shown explicitly because the filter sits on it, even with both of its buttons hidden.
    bPannel()->show();

    connect(m_cmbDepartments, &TLookupCombo::keyValueChanged, this,
            [this] { runGuarded([this] { cmbDepartmentsChange(); }); });
    // This signal also follows changes made by code, which FormCreate uses to apply the first
    // filter.
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { cmbFilterChange(); }); });
}

TGrowerFielsOpFrm::~TGrowerFielsOpFrm()
{
    if (GrowerFielsOpFrm == this)
        GrowerFielsOpFrm = nullptr;
}

void TGrowerFielsOpFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    if (language() > 1)
        setWindowTitle(LangText(123));
    m_label1->setText(LangText(739));
    {
        // Adding items to an empty combo selects the first one and signals it; the block keeps the
        // filter from running at that point.
        const QSignalBlocker block(m_cmbFilter);
        m_cmbFilter->addItems({LangText(2470), LangText(2471)});
    }
    TTvADODataSet& kinds = *m_data.FieldOpQry;
    if (!kinds.Active())
        kinds.Open();
    // The kinds whose types are the grower's own.
    m_departments->Clone(kinds);
    m_departments->setFilter(u"UserCanEdit = 1"_s);
    m_departments->setFiltered(true);
    m_cmbDepartments->setListSource(m_departments, u"Code"_s, u"Name"_s);
    m_cmbDepartments->fill();
    // The index goes from 0 to 1 with signals on, so cmbFilterChange runs and the active-only
    // filter is in force before any types are read.
    m_cmbFilter->setCurrentIndex(1);
}

void TGrowerFielsOpFrm::cmbDepartmentsChange()
{
    TTvADODataSet& types = *m_fieldOpDQry;
    // An edit under way belongs to the kind it was typed in; a refused one keeps that kind shown.
    try {
        // Settles a pending edit while the old kind's rows and parameter are still in place; it
        // throws when the row is refused.
        types.CheckBrowseMode();
    } catch (...) {
        // If kind 3 is loaded and the user picks 5 over a refused row, @POp still holds 3 and the
        // combo returns to it. The block stops that step from starting this method again, and the
        // error is passed on to the guard around the handler.
        const QSignalBlocker block(m_cmbDepartments);
        m_cmbDepartments->setKeyValue(types.ParamByName(u"@POp"_s).value());
        throw;
    }
    types.Close();
    // With no kind chosen the list stays closed and the grid empty.
    if (m_cmbDepartments->keyValue().isNull())
        return;
    types.setConnection(&connection());
    // Detaches the query on every way out, also when Open throws.
    auto detach = qScopeGuard([&] { types.setConnection(nullptr); });
    types.ParamByName(u"@PUser"_s).setValue(userCode());
    types.ParamByName(u"@POp"_s).setValue(m_cmbDepartments->keyValue());
    types.Open();
}

void TGrowerFielsOpFrm::cmbFilterChange()
{
    TTvADODataSet& types = *m_fieldOpDQry;
    if (m_cmbFilter->currentIndex() == 1) {
        types.setFilter(kActiveOnly);
        // Switched off and on so that each row is tested again. After a post the filter text is
        // the same as before, but the row's Active may have changed.
        types.setFiltered(false);
        types.setFiltered(true);
    } else {
        types.setFiltered(false);
    }
}

// A new type belongs to the kind shown in the combo. It starts active, so the active-only filter
// does not hide it, and with both costs at 0.
void TGrowerFielsOpFrm::FieldOpDQryNewRecord()
{
    TTvADODataSet& types = *m_fieldOpDQry;
    types.FieldByName(u"UserCode"_s).setValue(userCode());
    types.FieldByName(u"MasterSerial"_s).setValue(m_cmbDepartments->keyValue());
    types.FieldByName(u"HourCost"_s).setValue(0);
    types.FieldByName(u"DunamCost"_s).setValue(0);
    types.FieldByName(u"Active"_s).setValue(true);
}

// The shared kinds are reopened along with the types, and the filter is applied again to the newly
// read rows.
void TGrowerFielsOpFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    TTvADODataSet& kinds = *m_data.FieldOpQry;
    kinds.Close();
    kinds.Open();
    cmbFilterChange();
}

// The dataset handed in is not used, since the grid's list is always m_fieldOpDQry. Inserts and
// updates have a procedure each but share the parameters set in writeType.
void TGrowerFielsOpFrm::writeRow(TTvADODataSet&, bool inserting)
{
    writeType(inserting ? u"SP63iA_FieldsOpD;1"_s : u"SP63uA_FieldsOpD;1"_s, inserting);
}

void TGrowerFielsOpFrm::writeType(const QString& procedure, bool inserting)
{
    TTvADODataSet& types = *m_fieldOpDQry;
    TRowWriter writer(connection(), procedure, types);
    writer.value(u"@PUser"_s, ftInteger, userCode());
    // The insert sends 0 and is given the new type's serial.
    writer.proc().addParam(u"@PSerial"_s, ftInteger, inserting ? pdOutput : pdInput,
                           inserting ? QVariant(0) : types.FieldByName(u"UserSerial"_s).value());
    writer.fieldOrZero(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PName"_s, u"Name"_s, ftString, 50)
        .fieldOrZero(u"@PHourCost"_s, u"HourCost"_s, ftFloat)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 50)
        .fieldOrZero(u"@PDunamCost"_s, u"DunamCost"_s, ftFloat)
        .fieldOrZero(u"@Active"_s, u"Active"_s, ftBoolean);
    writer.exec();
    // The serial can be read only after the procedure has run. Putting it into the row matters for
    // what comes next: a later update or delete of the same row sends this serial to say which
    // type is meant.
    if (inserting)
        types.FieldByName(u"UserSerial"_s).setValue(writer.proc().ParamByName(u"@PSerial"_s).value());
}

// The type is identified by user and serial alone, and the procedure runs on the screen's
// connection because the list itself is detached.
void TGrowerFielsOpFrm::removeRow(TTvADODataSet& rows)
{
    TTvADOStoredProc sp(connection(), u"SP63d_FieldsOpD;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, rows.FieldByName(u"UserSerial"_s).value());
    sp.ExecProc();
}
