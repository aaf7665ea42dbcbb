/*
 * Loads one day's rows through a stored procedure and reads them again whenever the day or the
 * data changes. The first opening is done by the base class with the parameters FormCreate has
 * set; later date changes, refreshes, saves and deletes meet in LoadDiary, which sends the
 * parameters again and reopens the list. Each opening rebuilds the row colours. Inserts and edits
 * are diverted to the activity editor and then aborted, so the grid itself writes no activity.
 */
#include "diaryworkfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TDiaryWorkFrm* DiaryWorkFrm = nullptr;

// Declares the procedure, its fields and the columns, and adds the date controls to the base's top
// panel. No rows are read here, because the parameters have no values until FormCreate.
TDiaryWorkFrm::TDiaryWorkFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"DiaryWorkFrm"_s, parent), m_data(data)
{
    DiaryWorkFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"יומן עבודה יומי"_s);

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP35sl_FieldsDiary;1"_s);
    rows.CommandTimeout = 60;
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput);
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput);
    rows.addParam(u"@PLang"_s, ftInteger, pdInput);
    for (const char* name : {"UserSerial", "UserCode", "FieldCode", "FieldOpCode"})
        rows.addField(QString::fromLatin1(name), ftInteger).setRequired();
    rows.addField(u"FieldOpDesc"_s, ftWideString, 50).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"BeginTime"_s, ftDateTime);
    rows.addField(u"EndTime"_s, ftDateTime);
    rows.addField(u"FK"_s, ftInteger);
    rows.addField(u"Workers"_s, ftWideString, 4000);
    rows.addField(u"FieldSubOpCode"_s, ftInteger);
    rows.addField(u"Product1Code"_s, ftInteger);
    rows.addField(u"Product1Amount"_s, ftFloat);
    rows.addField(u"ManagerWorkerCode"_s, ftInteger);
    rows.addField(u"LuProduct1"_s, ftWideString, 4000);
    rows.addField(u"LuFieldOp"_s, ftWideString, 50);
    rows.addField(u"LuSubOp"_s, ftWideString, 50);
    rows.addField(u"LuManager"_s, ftWideString, 50);
    rows.addField(u"FieldNo"_s, ftWideString, 20);
    rows.addField(u"Remarks"_s, ftWideString, 4000);
    rows.addField(u"InstractorCode"_s, ftInteger);
    rows.addField(u"WorkersByName"_s, ftWideString, 4000);
    // This name does not come from the procedure: it is looked up by matching the row's
    // InstractorCode with UserSerial in the shared InstractorsQry.
    rows.addLookupField(u"LuInstractor"_s, ftWideString, 50, u"InstractorCode"_s, data.InstractorsQry, u"UserSerial"_s,
                        u"Name"_s);
    // The plot's number comes with the row: the shared plots list may be filtered to active plots.
    addColumn(u"BeginTime"_s, 864).readOnly().displayMask(u"HH:mm"_s).width(55);
    addColumn(u"EndTime"_s, 865).readOnly().displayMask(u"HH:mm"_s).width(55);
    addColumn(u"FieldNo"_s, 819).readOnly().width(55);
    addColumn(u"LuFieldOp"_s, 862).readOnly().titleStyle({QColor(0, 128, 128), true, true, {}}).width(150);
    addColumn(u"LuSubOp"_s, 863).readOnly().width(130);
    addColumn(u"LuProduct1"_s, 971).readOnly().width(250);
    addColumn(u"Product1Amount"_s, 869).readOnly().displayMask(u"###,###,###.00"_s).width(70);
    addColumn(u"FieldOpDesc"_s, 866).readOnly().width(170);
    addColumn(u"LuManager"_s, 867).readOnly().width(90);
    addColumn(u"LuInstractor"_s, 1990).readOnly().width(160);
    addColumn(u"Remarks"_s, 619).readOnly().width(230);
    addColumn(u"FK"_s, 972).readOnly().width(60);
    // Typing in the workers opens the row in the editor (dbGrid1KeyDown).
    addColumn(u"WorkersByName"_s, 113).readOnly().width(160);
    rows.AfterOpen = [this](TDataSet&) { Qry1AfterOpen(); };
    rows.BeforeInsert = [this](TDataSet&) { Qry1BeforeInsert(); };
    rows.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    // The painter is given the colours before there are any; Qry1AfterOpen fills them for the rows
    // of each opening.
    PaintByInstruction(*gridModel(), rows, m_colours);

    ShowDiaryNavigator(*Nav1());

    auto* top = findChild<QWidget*>(u"Panel1"_s);
    m_label1 = new QLabel(top);
    m_label1->setObjectName(u"Label1"_s);
    m_speedButton2 = dayButton(top, u"SpeedButton2"_s, QStyle::SP_ArrowBack, LangText(969));
    m_cmbDate = new QDateEdit(top);
    m_cmbDate->setObjectName(u"cmbDate"_s);
    m_cmbDate->setCalendarPopup(true);
    SetDateFormat(*m_cmbDate);
    m_speedButton1 = dayButton(top, u"SpeedButton1"_s, QStyle::SP_ArrowForward, LangText(970));
    m_btnEdit = new QPushButton(top);
    m_btnEdit->setObjectName(u"btnEdit"_s);
    auto* panel = static_cast<QHBoxLayout*>(top->layout());
    // The four widgets take places 2 to 5, the spacing takes 6 and the edit button 7. A change in
    // the base panel's first two items would shift them all.
    int at = 2;   // after the close button and the navigator
    for (QWidget* w : std::initializer_list<QWidget*>{m_label1, m_speedButton2, m_cmbDate, m_speedButton1})
        panel->insertWidget(at++, w);
    panel->insertSpacing(at++, 20);
    panel->insertWidget(at, m_btnEdit);

    const auto guarded = [this](void (TDiaryWorkFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    // Unlike a click signal, dateChanged also follows a setDate from code. The two arrow buttons
    // and ShowWorkDiaryOf rely on this to get their rows read.
    connect(m_cmbDate, &QDateEdit::dateChanged, this, guarded(&TDiaryWorkFrm::cmbDateChange));
    connect(m_speedButton1, &QToolButton::clicked, this, guarded(&TDiaryWorkFrm::SpeedButton1Click));
    connect(m_speedButton2, &QToolButton::clicked, this, guarded(&TDiaryWorkFrm::SpeedButton2Click));
    connect(m_btnEdit, &QPushButton::clicked, this, guarded(&TDiaryWorkFrm::btnEditClick));
    ReloadAfterEachSave(*this, [this] { LoadDiary(); });
}

TDiaryWorkFrm::~TDiaryWorkFrm()
{
    // A newer instance may have taken the pointer, and then it must stay.
    if (DiaryWorkFrm == this)
        DiaryWorkFrm = nullptr;
}

void TDiaryWorkFrm::FormCreate()
{
    {
        // Today's rows are read once, by the base's opening.
        const QSignalBlocker quiet(m_cmbDate);
        m_cmbDate->setDate(QDate::currentDate());
    }
    // The parameters have to be set before the base's FormCreate, since that call opens the list
    // with them. The day is sent as midnight at its start.
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PDate"_s).setValue(QDateTime(m_cmbDate->date(), QTime(0, 0)));
    rows.ParamByName(u"@PLang"_s).setValue(language());
    TTvBasicGridFrm::FormCreate();
    m_btnEdit->setEnabled(!ReadOnlyUser);
    if (const QScreen* s = screen()) {
        const int screenWidth = s->geometry().width();
        // On a screen 1024 wide the form becomes 1020 wide, on one of 1920 it becomes 1200. The
        // height is left as it was.
        resize(screenWidth <= 1200 ? screenWidth - 4 : 1200, height());
    }
    translate();
    SetTwoLineTitles(*dbGrid1());
}

// The window title set in the constructor serves language 1; the label and the button take their
// texts by number in every language.
void TDiaryWorkFrm::translate()
{
    if (language() != 1)
        setWindowTitle(LangText(156));
    m_label1->setText(LangText(825));
    m_btnEdit->setToolTip(LangText(1507));
    m_btnEdit->setText(LangText(967));
}

void TDiaryWorkFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Overrides whatever the base class chose, so that closing frees the form.
    action = caFree;
}

// Takes the day from the picker at the moment it runs. The base's btnRetryClick is called by its
// qualified name because this class overrides it with a call back to LoadDiary, and an unqualified
// call would recurse without end.
void TDiaryWorkFrm::LoadDiary()
{
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PDate"_s).setValue(QDateTime(m_cmbDate->date(), QTime(0, 0)));
    rows.ParamByName(u"@PLang"_s).setValue(language());
    // Closes and opens on the screen's connection, and puts the columns back on the new fields.
    TTvBasicGridFrm::btnRetryClick();
    // The columns have just been put back, so the two-line titles are applied again, as after the
    // first opening.
    SetTwoLineTitles(*dbGrid1());
}

void TDiaryWorkFrm::cmbDateChange()
{
    LoadDiary();
}

// A new date reads its rows through the picker's change.
void TDiaryWorkFrm::SpeedButton1Click()
{
    // Calendar arithmetic carries over month and year ends: 31 January goes to 1 February.
    m_cmbDate->setDate(m_cmbDate->date().addDays(1));
}

void TDiaryWorkFrm::SpeedButton2Click()
{
    m_cmbDate->setDate(m_cmbDate->date().addDays(-1));
}

// Replaces the base's plain reopening, so that a refresh also sends the current user, date and
// language.
void TDiaryWorkFrm::btnRetryClick()
{
    LoadDiary();
}

// A closed or empty list has no row to edit and is passed over. Otherwise Edit triggers
// Qry1BeforeEdit, which opens the editor.
void TDiaryWorkFrm::btnEditClick()
{
    if (Qry1().Active() && !Qry1().IsEmpty())
        Qry1().Edit();
}

void TDiaryWorkFrm::Qry1AfterOpen()
{
    // The colours follow the loaded rows, so those of the previous day cannot be kept.
    m_colours.rebuild(Qry1());
}

void TDiaryWorkFrm::Qry1BeforeInsert()
{
    // A new activity starts on the day shown in the picker. A read-only user gets no editor, yet
    // the insert is aborted all the same.
    if (!ReadOnlyUser)
        ShowEditorForNew(connection(), m_cmbDate->date());
    Abort();   // the grid gets no row: the editor writes the activity
}

// Passes the row's operation code, its source and both keys to the editor. The callback reads
// whichever day the picker shows when it runs, which need not be the day the row was opened from.
void TDiaryWorkFrm::Qry1BeforeEdit()
{
    TTvADODataSet& rows = Qry1();
    const int opCode = rows.FieldByName(u"FieldOpCode"_s).asInteger();
    ShowEditorForUpdate(connection(), opCode, ActivitySource(opCode), rows.FieldByName(u"FK"_s).asInteger(),
                        rows.FieldByName(u"UserSerial"_s).asInteger(), [this] { LoadDiary(); });
    Abort();
}

// Deleting depends on the activity's source, which is worked out from the row's operation code.
// The day is read again through the callback.
void TDiaryWorkFrm::removeRow(TTvADODataSet& rows)
{
    DeleteDiaryRow(connection(), rows, ActivitySource(rows.FieldByName(u"FieldOpCode"_s).asInteger()),
                   [this] { LoadDiary(); });
}

bool TDiaryWorkFrm::dbGrid1KeyDown(QKeyEvent& event)
{
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // A plain letter or digit counts as typing. Arrow keys carry no text, Enter carries a control
    // character, and Ctrl or Alt combinations are commands, so those go to the base class.
    const bool typing = !event.text().isEmpty() && event.text().at(0).isPrint()
                        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typing && f && f->fieldName() == u"WorkersByName"_s && !ReadOnlyUser) {
        btnEditClick();
        // The key is consumed here; the typed character is not handed on to the editor.
        return true;
    }
    return TTvBasicGridFrm::dbGrid1KeyDown(event);
}

void ShowWorkDiaryOf(TTvADOConnection& connection, const QDate& date)
{
    // The cast relies on the registry making a TDiaryWorkFrm under this name.
    auto* diary = static_cast<TDiaryWorkFrm*>(ScreenRegistry::instance().single(u"TDiaryWorkFrm"_s, connection));
    // Shown before the date is set. If the picker already stands on that date, no change is
    // signalled and the loaded rows stay, as when a diary newly opened on today is asked for
    // today.
    diary->show();
    // The picker's change reads that day's rows, so no day's rows stand under another date.
    diary->cmbDate()->setDate(date);
}
