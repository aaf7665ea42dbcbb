/*
 * Lists open spray instructions in a read-only grid from which the diary editor is opened. The
 * constructor declares the query, its columns and its event handlers; each opening of the query
 * then fills the parameters beforehand and rebuilds the row colours afterwards. Attempts to insert
 * or edit in the grid are cancelled, and changes go through the editor or DeleteDiaryRow instead.
 * Both are followed by btnRetryClick, which reads the list again.
 */
#include "sprayinstructionsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TSprayInstructionsFrm* SprayInstructionsFrm = nullptr;

TSprayInstructionsFrm::TSprayInstructionsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"SprayInstructionsFrm"_s, parent)
{
    SprayInstructionsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"הוראות ריסוס פתוחות"_s);
    resize(1100, 520);

    // The parameters and fields are declared before any opening, since Qry1BeforeOpen looks the
    // parameters up by name and the columns name these fields.
    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP35sl_OpenSprayInstructions;1"_s);
    rows.CommandTimeout = 60;
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PLang"_s, ftInteger, pdInput);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput);
    for (const char* name : {"UserSerial", "UserCode", "FieldCode"})
        rows.addField(QString::fromLatin1(name), ftInteger).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"BeginTime"_s, ftDateTime).setRequired();
    rows.addField(u"EndTime"_s, ftDateTime).setRequired();
    rows.addField(u"SprayMetirialCode"_s, ftInteger).setRequired();
    rows.addField(u"AmountPerDunam"_s, ftFloat).setRequired();
    rows.addField(u"COLUMN1"_s, ftInteger).setReadOnly();
    rows.addField(u"COLUMN2"_s, ftWideString, 250).setReadOnly();
    rows.addField(u"LuFieldOp"_s, ftWideString, 50).setReadOnly();
    rows.addField(u"LuProduct1"_s, ftWideString, 50).setReadOnly();
    rows.addField(u"FK"_s, ftInteger);
    rows.addField(u"ManagerWorkerCode"_s, ftInteger);
    rows.addField(u"Workers"_s, ftWideString, 4000);
    rows.addField(u"Remarks"_s, ftWideString, 4000);
    rows.addField(u"FieldSubOpCode"_s, ftInteger);
    rows.addField(u"LuSubOp"_s, ftWideString, 50);
    rows.addField(u"LuManager"_s, ftWideString, 50);
    rows.addField(u"FieldNo"_s, ftWideString, 20);
    rows.addField(u"LuInstractor"_s, ftWideString, 50);
    addColumn(u"ADate"_s, 1001).readOnly().width(85);
    addColumn(u"LuSubOp"_s, 1002).readOnly().width(130);
    addColumn(u"FieldNo"_s, 1003).readOnly().width(55);
    addColumn(u"BeginTime"_s, 1004).readOnly().displayMask(u"HH:mm"_s).width(55);
    addColumn(u"LuProduct1"_s, 1005).readOnly().width(200);
    addColumn(u"AmountPerDunam"_s, 1006).readOnly().displayMask(u"###,###.#"_s).width(80);
    addColumn(u"FK"_s, 1007).readOnly().width(85);
    addColumn(u"Workers"_s, 1008).readOnly().width(170);
    addColumn(u"LuManager"_s, 1009).readOnly().width(90);
    addColumn(u"LuInstractor"_s, 1990).readOnly().width(160);
    addColumn(u"Remarks"_s, 1010).readOnly().width(200);
    // These handlers hold this form's pointer. Opening is prepared and followed up here, while
    // BeforeInsert and BeforeEdit stop the grid from changing rows itself.
    rows.BeforeOpen = [this](TDataSet&) { Qry1BeforeOpen(); };
    rows.AfterOpen = [this](TDataSet&) { Qry1AfterOpen(); };
    rows.BeforeInsert = [this](TDataSet&) { Qry1BeforeInsert(); };
    rows.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    // The painter is tied to m_colours once; later loads only refill it, in Qry1AfterOpen.
    PaintByInstruction(*gridModel(), rows, m_colours);

    ShowDiaryNavigator(*Nav1());

    // The button joins the panel that the base form has already built; both the name Panel1 and
    // its horizontal box layout are relied on here.
    auto* top = findChild<QWidget*>(u"Panel1"_s);
    m_btnEdit = new QPushButton(top);
    m_btnEdit->setObjectName(u"btnEdit"_s);
    static_cast<QHBoxLayout*>(top->layout())->insertWidget(2, m_btnEdit);
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnEditClick(); }); });
    // A save in the editor can change what belongs in this list, so it is read again rather than
    // patched.
    ReloadAfterEachSave(*this, [this] { btnRetryClick(); });
}

// Cleared only when it still names this form, so a newer instance is not lost.
TSprayInstructionsFrm::~TSprayInstructionsFrm()
{
    if (SprayInstructionsFrm == this)
        SprayInstructionsFrm = nullptr;
}

// The base class goes first, as the grid titles are adjusted after its set-up. Under language 1
// the window title stays as the constructor set it, while the button's texts are read in every
// language.
void TSprayInstructionsFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    // A read-only login revises nothing here either.
    m_btnEdit->setEnabled(!ReadOnlyUser);
    if (language() != 1)
        setWindowTitle(LangText(1000));
    m_btnEdit->setText(LangText(1015));
    m_btnEdit->setToolTip(LangText(1016));
    SetTwoLineTitles(*dbGrid1());
}

// The two-line titles are applied again after each reload, just as they are after the first
// set-up.
void TSprayInstructionsFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    SetTwoLineTitles(*dbGrid1());
}

// caFree is set after the base class has run, so it has the last word and the closed form is
// destroyed.
void TSprayInstructionsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    action = caFree;
}

// Runs before every opening, so a reload takes the language and user as they are then.
void TSprayInstructionsFrm::Qry1BeforeOpen()
{
    Qry1().ParamByName(u"@PLang"_s).setValue(language());
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
}

// The colours belong to the rows just read, so each load rebuilds them.
void TSprayInstructionsFrm::Qry1AfterOpen()
{
    m_colours.rebuild(Qry1());
}

// Opens the current row's instruction, found by FK and UserSerial together. An empty or closed
// list has no current row to read them from, and a read-only login is turned away here as well as
// by the disabled button.
void TSprayInstructionsFrm::btnEditClick()
{
    TTvADODataSet& rows = Qry1();
    if (!rows.Active() || rows.IsEmpty() || ReadOnlyUser)
        return;
    // Every row here is a spray: it loads as one, and the list is read again after, also when
    // the load failed.
    ShowEditorForUpdate(connection(), 5, 2, rows.FieldByName(u"FK"_s).asInteger(),
                        rows.FieldByName(u"UserSerial"_s).asInteger(), [this] { btnRetryClick(); }, false);
}

// Adding in the grid opens the editor on a new entry for today instead. Abort follows in either
// case, so no blank row is added to the list, and a read-only login gets no editor.
void TSprayInstructionsFrm::Qry1BeforeInsert()
{
    if (!ReadOnlyUser)
        ShowEditorForNew(connection(), QDate::currentDate());
    Abort();
}

void TSprayInstructionsFrm::Qry1BeforeEdit()
{
    // Only btnEdit opens an instruction; the grid's own edit is cancelled.
    Abort();
}

// The deletion is left to DeleteDiaryRow, which is given the reload to run, so the list shows what
// is stored afterwards.
void TSprayInstructionsFrm::removeRow(TTvADODataSet& rows)
{
    DeleteDiaryRow(connection(), rows, 2, [this] { btnRetryClick(); });
}
