/*
 * Edits one plot's pest checks for one day, with the plot and the date as parameters of the list
 * procedure. Two code lists are opened first, since the lookup columns take their names from them.
 * Grid edits run through beforePost, which remembers values for the next new row, and then
 * writeRow, which sends the row to an insert or update procedure. The pickers change the fields of
 * the current row, so their choices are saved the same way, while Label7Click copies whole days by
 * a procedure of its own.
 */
#include "diarypetsmonitorfrm.h"
#include "recordgrids.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/datasetutils.h"
#include "framework/utils/dateparts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Set by the constructor to the newest screen, null when that one is gone.
TDiaryPetsMonitorFrm* DiaryPetsMonitorFrm = nullptr;

namespace {
// Goes into FieldOpCode of each new row.
constexpr int kPestMonitoringOp = 8;

struct Column {
    const char16_t* field;
    int tag;
    int width;
};
// In the grid's order; column i is titled by text 1340 + i.
const Column kColumns[] = {
    {u"ATime", 1340, 55},          {u"FieldUnit", 1341, 90},  {u"PreformerName", 1342, 110},
    {u"LuPatsMonitorType", 1343, 120}, {u"Name", 1344, 160},  {u"LuSpread", 1345, 115},
    {u"Treatment", 1346, 170},     {u"TreatmentDate", 1347, 110}, {u"Remarks", 1348, 170},
};

// A code list of the screen: Code and Name in the user's language, kept in memory.
void setUpList(TTvADODataSet& list, const QString& name, const QString& procedure, TTvADOConnection& connection)
{
    SetUpReadOnlyList(list, name, procedure, connection);
    // Only a first value: FormCreate sets the language again before it opens the list.
    list.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    list.addField(u"Code"_s, ftInteger).setRequired();
    list.addField(u"Name"_s, ftWideString, 50).setRequired();
}
} // namespace

TDiaryPetsMonitorFrm::TDiaryPetsMonitorFrm(TData& data, QWidget* parent)
    : TTvBasicFieldFrm(*data.Conn1, u"DiaryPetsMonitorFrm"_s, nullptr, parent), m_data(data),
      m_spreadListQry(std::make_unique<TTvADODataSet>()), m_pestMonitorTypeQry(std::make_unique<TTvADODataSet>())
{
    DiaryPetsMonitorFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"יומן פיקוח מזיקים ומחלות"_s);
    resize(1200, 560);
    // Both lists are set up before buildRows, which hands them to the lookup fields.
    setUpList(*m_spreadListQry, u"SpreadListQry"_s, u"SP113sl_GetSpreadList;1"_s, connection());
    setUpList(*m_pestMonitorTypeQry, u"PestMonitorTypeQry"_s, u"SP19sl_PetsMonitorTypes;1"_s, connection());
    buildRows();
    showDateFilter();

    m_label7 = new QLabel(this);
    m_label7->setObjectName(u"Label7"_s);
    m_label7->setTextFormat(Qt::RichText);
    m_label7->setCursor(Qt::PointingHandCursor);
    // Needs the base's Panel1 with a horizontal layout that holds the date edit.
    auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout());
    top->insertWidget(top->indexOf(Date()) + 1, m_label7);
    // The spacing takes the label's index and pushes the label on. With the date at 3 the label
    // goes in at 4; the gap then takes 4 and the label moves to 5.
    top->insertSpacing(top->indexOf(m_label7), 12);
    // The signal comes from the anchor in the label's text, which FormCreate sets; plain text
    // would not emit it.
    connect(m_label7, &QLabel::linkActivated, this, [this] { runGuarded([this] { Label7Click(); }); });
}

TDiaryPetsMonitorFrm::~TDiaryPetsMonitorFrm()
{
    // An older screen closing must leave a newer one's pointer alone.
    if (DiaryPetsMonitorFrm == this)
        DiaryPetsMonitorFrm = nullptr;
}

void TDiaryPetsMonitorFrm::buildRows()
{
    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP19s_DiaryPetsMonitor;1"_s);
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PField"_s, ftInteger, pdInput, 0);
    // Given no value here; FormCreate supplies today's date before the rows open.
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput);
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"ATime"_s, ftDateTime).setRequired();
    rows.addField(u"FieldCode"_s, ftInteger).setRequired();
    rows.addField(u"FieldUnit"_s, ftWideString, 50);
    rows.addField(u"PreformerName"_s, ftWideString, 100).setRequired();
    rows.addField(u"OpType"_s, ftInteger).setRequired();
    rows.addField(u"Name"_s, ftWideString, 50).setRequired();
    rows.addField(u"SpreadCode"_s, ftInteger).setRequired();
    rows.addField(u"Treatment"_s, ftWideString, 50);
    rows.addField(u"TreatmentDate"_s, ftDateTime);
    rows.addField(u"Remarks"_s, ftWideString, 100);
    rows.addField(u"FieldOpCode"_s, ftInteger).setRequired();
    // Shows the Name of the list row whose Code equals SpreadCode. The record stores the code, so
    // a choice has to be written to SpreadCode, not to this field. The lookup holds a bare
    // pointer, so the list must live as long as the rows are read.
    rows.addLookupField(u"LuSpread"_s, ftWideString, 50, u"SpreadCode"_s, m_spreadListQry.get(), u"Code"_s, u"Name"_s);
    rows.addLookupField(u"LuPatsMonitorType"_s, ftWideString, 50, u"OpType"_s, m_pestMonitorTypeQry.get(), u"Code"_s,
                        u"Name"_s);
    for (const Column& c : kColumns) {
        const QString name = QString::fromUtf16(c.field);
        // The third language has no titles of its own: it keeps the Hebrew ones.
        rows.FieldByName(name).setDisplayLabel(MessageText(c.tag));
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        // Gives each column its editor: ATime a time, TreatmentDate a date mask, and the two
        // lookups and Name a picker button. Other columns are typed freely.
        if (name == u"ATime"_s)
            column.time();
        else if (name == u"TreatmentDate"_s)
            column.editMask(kDateEditMask);
        else if (name.startsWith(u"Lu"_s) || name == u"Name"_s)
            column.picker();
    }
    // What the required-field message names, in every language.
    rows.FieldByName(u"SpreadCode"_s).setDisplayLabel(MessageText(1345));
    rows.FieldByName(u"OpType"_s).setDisplayLabel(MessageText(1343));

    rows.OnNewRecord = [this](TDataSet& d) { Qry1NewRecord(d); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

void TDiaryPetsMonitorFrm::FormCreate()
{
    for (TTvADODataSet* list : {m_spreadListQry.get(), m_pestMonitorTypeQry.get()}) {
        // Closed first so that the new language parameter takes effect when the list opens.
        list->Close();
        list->ParamByName(u"@PLang"_s).setValue(language());
        list->Open();
    }
    // The rows open once, for the current plot and today.
    const QDate today = QDate::currentDate();
    // The filter and the date edit are set apart and must agree: the filter selects the rows,
    // while new rows and the copy read the date edit.
    setDateFilter(today);
    {
        // setDate would otherwise emit its change signal and set off whatever listens to it before
        // the form is ready.
        const QSignalBlocker quiet(Date());
        Date()->setDate(today);
    }
    TTvBasicFieldFrm::FormCreate();
    // Escaped because the label reads rich text: a < or & in the message would be taken as markup.
    m_label7->setText(u"<a href=\"copy\">%1</a>"_s.arg(MessageText(1371).toHtmlEscaped()));
    m_label7->setToolTip(MessageText(1372));
    if (auto* panel = findChild<QLabel*>(u"StatusPanel0"_s))
        panel->setText(MessageText(1349));
    if (language() > 1)
        translate();
}

void TDiaryPetsMonitorFrm::translate()
{
    setWindowTitle(MessageText(163));
    Label5()->setText(MessageText(1315));
    Label1()->setText(MessageText(1314));
    Panel2()->setToolTip(MessageText(826));
}

// --- rows -------------------------------------------------------------------------------

void TDiaryPetsMonitorFrm::Qry1NewRecord(TDataSet& rows)
{
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    // New rows belong to the day shown on the screen, not to today, at midnight; the time of the
    // check is kept apart in ATime.
    rows.FieldByName(u"ADate"_s).setValue(QDateTime(Date()->date(), QTime(0, 0)));
    rows.FieldByName(u"FieldCode"_s).setValue(currentPlot());
    rows.FieldByName(u"FieldOpCode"_s).setValue(kPestMonitoringOp);
    // A placeholder until writeRow fetches the real serial.
    rows.FieldByName(u"UserSerial"_s).setValue(-1);
    // 00:00 is no time: the next check's time is typed.
    if (m_lastTime != QTime(0, 0))
        rows.FieldByName(u"ATime"_s).setValue(TimeOfDay(m_lastTime));
    // Saves retyping during a round of checks: after a row for unit A at 07:30, the next one
    // starts with 07:30, unit A, the same person and the same group. The pest name, spread and
    // treatment are left to be entered for each check.
    if (!m_lastFieldUnit.isEmpty())
        rows.FieldByName(u"FieldUnit"_s).setValue(m_lastFieldUnit);
    if (!m_lastPreformerName.isEmpty())
        rows.FieldByName(u"PreformerName"_s).setValue(m_lastPreformerName);
    if (m_lastOpType != 0)
        rows.FieldByName(u"OpType"_s).setValue(m_lastOpType);
}

bool TDiaryPetsMonitorFrm::beforePost(TTvADODataSet& rows)
{
    // A row the base refuses leaves the remembered values as they were.
    if (!TTvBasicFieldFrm::beforePost(rows))
        return false;
    const TField& time = rows.FieldByName(u"ATime"_s);
    // An empty time is kept as 00:00, which Qry1NewRecord treats as nothing to repeat. Edited rows
    // are remembered as well as new ones.
    m_lastTime = time.isNull() ? QTime(0, 0) : time.asDateTime().time();
    m_lastFieldUnit = rows.FieldByName(u"FieldUnit"_s).asString();
    m_lastOpType = rows.FieldByName(u"OpType"_s).asInteger();
    m_lastPreformerName = rows.FieldByName(u"PreformerName"_s).asString();
    return true;
}

void TDiaryPetsMonitorFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (!inserting) {
        UpdateMonitorRecord();
        return;
    }
    // Has to come before the insert, which takes its parameters from this row and would otherwise
    // send the placeholder serial.
    m_data.GetNextUserSerial(rows, u"DiaryPetsMonitor"_s, u"UserSerial"_s);
    InsertMonitorRecord();
}

void TDiaryPetsMonitorFrm::removeRow(TTvADODataSet&)
{
    DeleteMonitorRecord();
}

void TDiaryPetsMonitorFrm::InsertMonitorRecord()
{
    writeMonitorRecord(u"SP19i_DiaryPetsMonitor;1"_s);
}

void TDiaryPetsMonitorFrm::UpdateMonitorRecord()
{
    writeMonitorRecord(u"SP19u_DiaryPetsMonitor;1"_s);
}

void TDiaryPetsMonitorFrm::writeMonitorRecord(const QString& procedure)
{
    // Insert and update send the same parameters and differ only in the procedure. TreatmentDate
    // alone goes through field instead of fieldOrZero, so an empty one stays without a date.
    TRowWriter writer(connection(), procedure, Qry1());
    RecordGrids::plotRecordParams(writer)
        .fieldOrZero(u"@PPreformerName"_s, u"PreformerName"_s, ftWideString, 100)
        .fieldOrZero(u"@POpType"_s, u"OpType"_s, ftInteger)
        .fieldOrZero(u"@PName"_s, u"Name"_s, ftWideString, 50)
        .fieldOrZero(u"@PSpreadCode"_s, u"SpreadCode"_s, ftInteger)
        .fieldOrZero(u"@PTreatment"_s, u"Treatment"_s, ftWideString, 50)
        .field(u"@PTreatmentDate"_s, u"TreatmentDate"_s, ftDateTime)   // none: NULL
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 100);
    writer.exec();
}

void TDiaryPetsMonitorFrm::DeleteMonitorRecord()
{
    // Takes its key from the current row, as the insert and update take their values.
    RecordGrids::deleteByKey(connection(), u"SP19d_DiaryPetsMonitor;1"_s, Qry1());
}

// --- pickers ----------------------------------------------------------------------------

void TDiaryPetsMonitorFrm::dbGrid1EditButtonClick()
{
    TTvBasicFieldFrm::dbGrid1EditButtonClick();
    // The cell may have no field, which the test below catches.
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    TTvADODataSet& rows = Qry1();
    // An empty grid has no row to take a choice.
    if (!f || ReadOnlyUser || !rows.Active() || (rows.State() == dsBrowse && rows.IsEmpty()))
        return;
    const QString& name = f->fieldName();
    // The two lookup columns write a code to the field behind them; Name holds plain text and has
    // its own picker. Any other column ends here, after the base has had its turn.
    if (name == u"LuSpread"_s)
        PickCode(connection(), dbGrid1(), *m_spreadListQry, 1350, rows, u"SpreadCode"_s);
    else if (name == u"LuPatsMonitorType"_s)
        PickCode(connection(), dbGrid1(), *m_pestMonitorTypeQry, 1352, rows, u"OpType"_s);
    else if (name == u"Name"_s)
        pickPestName();
}

// The names of the row's group: the group is chosen first.
void TDiaryPetsMonitorFrm::pickPestName()
{
    TTvADODataSet& rows = Qry1();
    // The row goes into edit state before the picker opens, so the chosen name can be set straight
    // afterwards.
    rows.Edit();
    // A query shared through TData: it is closed and its parameters are cleared before it takes
    // this procedure, as it may still hold those of another use.
    TTvADODataSet& names = *m_data.GenQrySP;
    names.Close();
    names.CommandType = cmdStoredProc;
    names.CommandText = u"SP115sl_GetDiaryPetsNameByUser;1"_s;
    names.clearParams();
    names.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The group of the current row narrows the names, so changing OpType changes what this list
    // offers.
    names.addParam(u"@POp"_s, ftInteger, pdInput, rows.FieldByName(u"OpType"_s).asInteger());
    names.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    names.Open();
    TList1Frm& picker = TList1Frm::instance(connection());
    picker.setWindowTitle(MessageText(1351));
    picker.setDS1(&names);
    // The picker is a shared instance, so it must let go of the query on every way out, an
    // exception included.
    auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
    TField& name = rows.FieldByName(u"Name"_s);
    QString chosen;
    picker.ShowList1(dbGrid1(), name.asString(), QString(), chosen);
    // Choosing the same name again writes nothing to the field.
    if (chosen != name.asString())
        name.setValue(chosen);
}

// --- copy -------------------------------------------------------------------------------

void TDiaryPetsMonitorFrm::Label7Click()
{
    TRangeFrm& range = EnsureRangeFrm();
    // Anything but OK ends here, before the shared procedure is touched.
    if (range.ShowModal(TRangeKinds{TRangeKind::UpToDate, TRangeKind::Fields, TRangeKind::ActiveFieldsOnly}) != mrOk)
        return;
    TTvADOStoredProc& sp = *m_data.SP1;
    sp.Close();
    sp.clearParams();
    sp.CommandText = u"SP1022_CopyPetsMonitor;1"_s;
    // The source plot's parameter is @FromField, without the P the other three have.
    sp.addParam(u"@FromField"_s, ftInteger, pdInput, currentPlot());
    // The dialog's list as it gives it: empty means every plot.
    sp.addParam(u"@PToFields"_s, ftString, pdInput, range.FieldsCodes, 4000);
    // The source day is the one on the screen, and the dialog's FromDate is the target. With day 3
    // on the screen and day 10 in the dialog, the checks of day 3 are copied to day 10.
    sp.addParam(u"@PFromDate"_s, ftDateTime, pdInput, QDateTime(Date()->date(), QTime(0, 0)));
    sp.addParam(u"@PToDate"_s, ftDateTime, pdInput, QDateTime(range.FromDate()->date(), QTime(0, 0)));
    sp.ExecProc();
    // Shown only when ExecProc returned without an exception.
    ShowMessage(MessageText(1802));
}

// --- keys -------------------------------------------------------------------------------

bool TDiaryPetsMonitorFrm::FormKeyDown(QKeyEvent& event)
{
    // F2 alone moves the focus; with Shift, Ctrl or Alt it goes to the base like any other key.
    // True marks the key as handled.
    if (event.key() == Qt::Key_F2 && event.modifiers() == Qt::NoModifier) {
        focusNextArea();
        return true;
    }
    return TTvBasicFieldFrm::FormKeyDown(event);
}

void TDiaryPetsMonitorFrm::focusNextArea()
{
    QWidget* focused = focusWidget();
    // The order is plot, date, grid and back to the plot. The date edit's inner line edit may be
    // what holds the focus, so its children count as the date. The last branch takes everything
    // else, including the grid, a cell being edited and no focus at all.
    if (focused == edtField())
        Date()->setFocus();
    else if (focused == Date() || Date()->isAncestorOf(focused))
        dbGrid1()->setFocus();
    else
        edtField()->setFocus();
}
