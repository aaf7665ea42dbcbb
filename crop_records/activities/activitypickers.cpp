// The activity editor's pickers: the read-only edits that open a list on a double click or
// Enter, what each writes back, the choices remembered per user, the Enter path through the
// entry and the remarks pop-up.
#include "activitypickers.h"
#include "diaryworkeditaddfrm.h"
#include "remarksfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Without a main form the code is -1, so the registry keys and query parameters built from it
// still have a number to use.
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

// isVisible is also false when a parent is hidden, so a box inside a group that is not shown is
// passed over without testing the group itself.
bool canFocus(const QWidget* widget)
{
    return widget && widget->isEnabled() && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus;
}

// The cast is unchecked: call it only for an event whose type is already known to be a key event.
// Key_Return is the main Enter key and Key_Enter the keypad's, and both count.
bool isEnter(const QEvent* event)
{
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

namespace ActivityPickers {
// Each user has a subkey of his own, so user 5 reads and writes under WorkDiary\5 and one user's
// last choices do not show up in another's entry.
QString WorkDiaryKey(int userCode)
{
    return kVornKey + u"\\WorkDiary\\"_s + QString::number(userCode);
}

QString UserOptionsKey(int userCode)
{
    return userKey(userCode);
}

// Reads the same key that remember() writes, so a name must be spelled alike in both calls.
QString remembered(const QString& name)
{
    return RegReadString(RegRoot::CurrentUser, WorkDiaryKey(userCode()), name);
}

void remember(const QString& name, const QString& value)
{
    RegWriteString(RegRoot::CurrentUser, WorkDiaryKey(userCode()), name, value);
}
} // namespace ActivityPickers

using ActivityPickers::Picker;
using ActivityPickers::remember;

// --- the ten pickers ----------------------------------------------------------------------

void TDiaryWorkEditAddFrm::edtOpCodeDblClick()
{
    TTvADODataSet& types = *m_data.FieldOpQry;
    int chosen = OpCode;
    {
        // The picker lives only inside this block, so it is gone before the edit is filled and the
        // focus moves on. The restore guard is declared after it and therefore runs first, putting
        // the filter back while the picker still exists.
        Picker picker(connection(), types, 917);
        // Irrigation, pest monitoring and tests have their own screens: hidden while the list is open.
        const QString filter = types.Filter();
        const bool filtered = types.Filtered();
        auto restore = qScopeGuard([&] {
            // Filtering goes off before the text is swapped, so the old text is not applied until
            // the saved flag is set again, and stays unapplied if the flag was off.
            types.setFiltered(false);
            types.setFilter(filter);
            types.setFiltered(filtered);
        });
        types.setFilter(u"(Code <> 7) and (Code <> 8) and (Code <> 9)"_s);
        types.setFiltered(true);
        chosen = picker->ShowList(m_edtOpCode, OpCode, QString());
    }
    // The code is set before the text because changing the text sets off the change handling that
    // shows the kind's group. The focus comes last, since which boxes are visible depends on that
    // group.
    OpCode = chosen;
    if (types.Locate(u"Code"_s, chosen))
        m_edtOpCode->setText(types.FieldByName(u"Name"_s).asString());
    focusFirst({m_edtSubOp, m_edtFields, m_edtWorkers});
}

void TDiaryWorkEditAddFrm::edtSubOpDblClick()
{
    if (!m_subOpQry->Active())
        return;
    // Only the active sub-types are offered; the narrowing is added once.
    QString filter = m_subOpQry->Filter();
    // An empty filter becomes "Active = 1", and "MasterSerial = 3" becomes "MasterSerial = 3 AND
    // Active = 1". A second double click finds the condition, in whatever letter case, and leaves
    // the filter alone.
    if (!filter.contains(u"Active = 1"_s, Qt::CaseInsensitive))
        filter = filter.isEmpty() ? u"Active = 1"_s : filter + u" AND Active = 1"_s;
    m_subOpQry->setFilter(filter);
    m_subOpQry->setFiltered(true);
    QString name;
    {
        Picker picker(connection(), *m_subOpQry, 917);
        picker->AddItemsDepartment = OpCode;
        picker->bindAddItems(&TList1Frm::AddFieldOperations);
        picker->ShowList1(m_edtSubOp, m_edtSubOp->text(), u"Active = 1"_s, name);
    }
    // An empty name means nothing was chosen, and the earlier sub-type keeps both its text and its
    // serial.
    if (!name.isEmpty()) {
        m_edtSubOp->setText(name);
        // Setting the text can run edtSubOpChange, which takes its serial from the row of
        // m_fieldOpDQry. The chosen row's serial is therefore located and assigned afterwards, so
        // that it has the last word.
        const int serial = m_subOpQry->FieldByName(u"UserSerial"_s).asInteger();
        m_fieldOpDQry->Locate(u"UserSerial"_s, serial);
        SubOpSerial = serial;
    }
    focusFirst({m_edtBeginTime});
}

void TDiaryWorkEditAddFrm::edtFieldsDblClick()
{
    const QString skip = RegReadString(RegRoot::CurrentUser, ActivityPickers::UserOptionsKey(userCode()),
                                       u"SkipFieldsChangeMessageYoman"_s);
    // The message needs all three: a stored value of exactly "0", material rows already in the
    // spray, and type 5, the spray.
    if (skip == u"0"_s && !m_sprayQry->IsEmpty() && OpCode == 5)
        ShowMessage(LangText(918));
    ChooseActivePlots(*m_edtFields, FieldCodes);
    focusFirst({m_edtWorkers});
}

void TDiaryWorkEditAddFrm::edtWorkersDblClick()
{
    TTvADODataSet& amounts = *m_workersAmountsQry;
    TList1Frm& list = TList1Frm::instance(connection());
    // The codes travel through the list's own member: set before SelectWorkers and read back after
    // it. Leaving this out would open the list with the codes of its previous use.
    list.SelectedWorkerCodes = WorkerCodes;
    // Only an entry with UpdateMode 0 and no workers shown drops the amounts; otherwise an open
    // table keeps its rows for the list to start from. A closed table goes to the second branch in
    // either case, as there is nothing to clear.
    const bool startAfresh = UpdateMode == 0 && m_edtWorkers->text().isEmpty();
    if (startAfresh && amounts.Active()) {
        ClearWorkerAmounts();
    } else if (!amounts.Active()) {
        // An empty table with its columns.
        amounts.ParamByName(u"@PUser"_s).setValue(-1);
        for (const QString& name : {u"@POpCode"_s, u"@PUserSerial"_s, u"@PFK"_s})
            amounts.ParamByName(name).setValue(0);
        amounts.Open();
    }
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    list.setWindowTitle(LangText(2124));
    list.SelectWorkers(amounts);
    WorkerCodes = list.SelectedWorkerCodes;
    m_edtWorkers->setText(WorkerNamesFromCodes(WorkerCodes));
    focusFirst({m_edtDetails, m_edtManager});
}

void TDiaryWorkEditAddFrm::edtManagerDblClick()
{
    TTvADODataSet& workers = *m_data.WorkersQry;
    int chosen = ManagerCode;
    {
        Picker picker(connection(), workers, 2125);
        // Language 2 lists the English names, and the edit is filled from EngName under the same
        // test below; the two tests must stay alike.
        chosen = Lang == 2 ? picker->ShowListE(m_edtManager, ManagerCode, QString())
                           : picker->ShowList(m_edtManager, ManagerCode, QString());
    }
    // Set before the text, because edtManagerChange stores whatever ManagerCode holds at that
    // moment. In the other order the previous manager would be the one remembered.
    ManagerCode = chosen;
    if (chosen >= 1 && workers.Locate(u"Code"_s, chosen))
        m_edtManager->setText(workers.FieldByName(Lang == 2 ? u"EngName"_s : u"Name"_s).asString());
    // focusFirst would not do here: the fallback is a whole chain of choices, not one more widget.
    if (canFocus(m_edtInstractor))
        m_edtInstractor->setFocus();
    else
        focusAfterAdviser();
}

void TDiaryWorkEditAddFrm::edtInstractorDblClick()
{
    TTvADODataSet& advisers = *m_data.InstractorsQry;
    int chosen = InstructorSerial;
    {
        Picker picker(connection(), advisers, 917);
        picker->bindAddItems(&TList1Frm::AddInstractors);
        chosen = picker->ShowList2(m_edtInstractor, InstructorSerial, u"UserSerial"_s, QString(), false);
    }
    InstructorSerial = chosen;
    m_edtInstractor->setText(advisers.Lookup(u"UserSerial"_s, chosen, u"Name"_s).toString());
    focusAfterAdviser();
}

void TDiaryWorkEditAddFrm::edtSprayMethodDblClick()
{
    TTvADODataSet& methods = *m_data.SprayMethodQry;
    QString name;
    {
        Picker picker(connection(), methods, 843);
        picker->ShowList1(m_edtSprayMethod, m_edtSprayMethod->text(), QString(), name);
    }
    if (!name.isEmpty()) {
        m_edtSprayMethod->setText(name);
        // The picker returns only the name; the code is read from the row the table stands on, so
        // nothing may move the table between the choice and this line. The choice is remembered
        // here, whereas wind and temperature are remembered in their change handlers.
        SprayMethodCode = methods.FieldByName(u"Code"_s).asInteger();
        remember(u"SprayMethod"_s, QString::number(SprayMethodCode));
    }
    focusFirst({m_edtSprayer});
}

void TDiaryWorkEditAddFrm::edtSprayerDblClick()
{
    TTvADODataSet& sprayers = *m_data.SprayersQry;
    QString name;
    {
        Picker picker(connection(), sprayers, 844);
        picker->ShowList1(m_edtSprayer, m_edtSprayer->text(), QString(), name);
    }
    if (!name.isEmpty()) {
        m_edtSprayer->setText(name);
        SprayerSerial = sprayers.FieldByName(u"UserSerial"_s).asInteger();
        remember(u"SprayCmdSprayer"_s, QString::number(SprayerSerial));
        // The chosen sprayer's volume replaces whatever was in the edit, and does so before the
        // fills are set.
        m_edtSprayerVolume->setText(sprayers.FieldByName(u"Volume"_s).asString());
        setSprayerFills();
    }
    focusFirst({m_edtWind});
}

void TDiaryWorkEditAddFrm::edtWindDblClick()
{
    TTvADODataSet& winds = *m_data.WindSpeedQry;
    int chosen = WindSpeedCode;
    {
        Picker picker(connection(), winds, 893);
        chosen = picker->ShowList(m_edtWind, WindSpeedCode, QString());
    }
    // Code and text change together or not at all: a code the table does not hold leaves the
    // earlier wind in place. The code goes first because edtWindChange stores WindSpeedCode when
    // the text changes.
    if (winds.Locate(u"Code"_s, chosen)) {
        WindSpeedCode = chosen;
        m_edtWind->setText(winds.FieldByName(u"Name"_s).asString());
    }
    focusFirst({m_edtTemp});
}

void TDiaryWorkEditAddFrm::edtTempDblClick()
{
    TTvADODataSet& temperatures = *m_data.TemperatureQry;
    int chosen = TemperatureCode;
    {
        Picker picker(connection(), temperatures, 894);
        chosen = picker->ShowList(m_edtTemp, TemperatureCode, QString());
    }
    // The same order as for the wind: edtTempChange stores TemperatureCode, so it must already be
    // the new one.
    if (temperatures.Locate(u"Code"_s, chosen)) {
        TemperatureCode = chosen;
        m_edtTemp->setText(temperatures.FieldByName(u"Name"_s).asString());
    }
    focusFirst({m_edtGear});
}

// --- change handlers ----------------------------------------------------------------------

void TDiaryWorkEditAddFrm::edtSubOpChange()
{
    // Emptying the edit is what unsets the sub-type, and the hourly cost it brought goes back to
    // 0.
    if (m_edtSubOp->text().isEmpty()) {
        SubOpSerial = -1;
        m_edit3->setText(u"0"_s);
        return;
    }
    // The copy follows the sub-types list only when the list's row belongs to the current type. A
    // row left over from another type would otherwise bring in a foreign serial and cost.
    if (m_subOpQry->Active() && !m_subOpQry->IsEmpty()
        && m_subOpQry->FieldByName(u"MasterSerial"_s).asInteger() == OpCode)
        m_fieldOpDQry->Locate(u"UserSerial"_s, m_subOpQry->FieldByName(u"UserSerial"_s).value());
    if (!m_fieldOpDQry->Active() || m_fieldOpDQry->IsEmpty())
        return;
    SubOpSerial = m_fieldOpDQry->FieldByName(u"UserSerial"_s).asInteger();
    // This overwrites the cost in m_edit3. loadGeneral therefore fills m_edit3 after loadSubType,
    // so that the saved cost replaces this one.
    m_edit3->setText(m_fieldOpDQry->FieldByName(u"HourCost"_s).asString());
}

void TDiaryWorkEditAddFrm::edtInstractorChange()
{
    // The serial comes from the row the table stands on, not from the text. Code that sets the
    // text must have the table on the right row or assign InstructorSerial afterwards, as
    // loadManagerAndAdviser does.
    TTvADODataSet& advisers = *m_data.InstractorsQry;
    if (m_edtInstractor->text().isEmpty() || !advisers.Active() || advisers.IsEmpty())
        InstructorSerial = -1;
    else
        InstructorSerial = advisers.FieldByName(u"UserSerial"_s).asInteger();
}

void TDiaryWorkEditAddFrm::edtManagerChange()
{
    // With the code at -1 nothing is stored below, so clearing the edit keeps the last remembered
    // manager for later.
    if (m_edtManager->text().isEmpty())
        ManagerCode = -1;
    // A manager who is not in the workers list is not remembered.
    TTvADODataSet& workers = *m_data.WorkersQry;
    if (ManagerCode != -1 && workers.Active() && workers.Locate(u"Code"_s, ManagerCode))
        remember(u"Manager"_s, QString::number(ManagerCode));
}

void TDiaryWorkEditAddFrm::edtWindChange()
{
    // Clearing resets the code but leaves the remembered wind as it was.
    if (m_edtWind->text().isEmpty())
        WindSpeedCode = -1;
    else
        remember(u"WindSpeed"_s, QString::number(WindSpeedCode));
}

void TDiaryWorkEditAddFrm::edtTempChange()
{
    if (m_edtTemp->text().isEmpty())
        TemperatureCode = -1;
    else
        remember(u"Temperature"_s, QString::number(TemperatureCode));
}

// --- the pick grid ------------------------------------------------------------------------

void TDiaryWorkEditAddFrm::DbGrid2EditButtonClick()
{
    const QModelIndex at = m_dbGrid2->currentIndex();
    // Null when there is no current cell. The method then goes on only if the grid has no rows,
    // while with a current cell it goes on only in the LuField column.
    const TField* column = at.isValid() ? m_pickModel->fieldAt(at.column()) : nullptr;
    // An empty grid has no cell yet: its first row starts at the plot.
    if (column ? column->fieldName() != u"LuField"_s : !m_pickMemoQry->IsEmpty())
        return;
    TDataSet& rows = *m_pickMemoQry;
    // A row already being inserted or edited keeps its state; only a browsed row has to be opened
    // for the change.
    if (rows.State() == dsBrowse)
        rows.Edit();
    TField& plot = rows.FieldByName(u"FieldCode"_s);
    // Picking plot 12 again on a row that holds 12 writes nothing. A row without a plot takes any
    // choice, which is why null is tested before the numbers are compared.
    if (const std::optional<int> chosen = PickActivePlot(connection(), m_dbGrid2, *m_data.FieldsQry, plot.value());
        chosen && (plot.isNull() || *chosen != plot.asInteger()))
        plot.setValue(*chosen);
}

void TDiaryWorkEditAddFrm::PickMemoQryFieldCodeChange()
{
    // The row's Dunams follow its plot: the value looked up for the new code replaces the one that
    // was there.
    const QVariant code = m_pickMemoQry->FieldByName(u"FieldCode"_s).value();
    m_pickMemoQry->FieldByName(u"Dunams"_s).setValue(m_data.FieldsQry->Lookup(u"Code"_s, code, u"Dunams"_s));
}

// --- the remarks pop-up -------------------------------------------------------------------

void TDiaryWorkEditAddFrm::btnRemarksClick()
{
    // The button works as a toggle: with the pop-up already open, a click closes it and no second
    // one is made.
    if (RemarksFrm) {
        RemarksFrm->close();
        return;
    }
    auto* remarks = new TRemarksFrm(connection());
    // The caller's name and the present text go in before ShowModal, which does not return until
    // the pop-up is done.
    remarks->CallerName = u"DiaryWorkEditAddFrm"_s;
    remarks->Memo1()->setPlainText(m_edtRemarks->toPlainText());
    remarks->ShowModal();
}

// --- focus and keys -----------------------------------------------------------------------

void TDiaryWorkEditAddFrm::focusFirst(std::initializer_list<QWidget*> candidates)
{
    // The order of the list is the order of preference. If no candidate can take the focus, it
    // stays where it is.
    for (QWidget* w : candidates) {
        if (canFocus(w)) {
            w->setFocus();
            return;
        }
    }
}

void TDiaryWorkEditAddFrm::focusAfterAdviser()
{
    // Remarks come first, then the control of whichever pick group is visible, then the check box,
    // and the commit button when nothing else can take the focus.
    if (canFocus(m_edtRemarks))
        m_edtRemarks->setFocus();
    else if (m_groupPick->isVisible() && canFocus(m_dbGrid2))
        m_dbGrid2->setFocus();
    else if (m_groupPick1->isVisible() && canFocus(m_btnAddDNtoSort))
        m_btnAddDNtoSort->setFocus();
    else if (canFocus(m_checkBox1))
        m_checkBox1->setFocus();
    else
        focusFirst({m_btnCommit});
}

void TDiaryWorkEditAddFrm::edtRemarksExit()
{
    // The first visible group decides where the entry goes on. With none of them visible the focus
    // is not moved.
    if (m_groupGeneral->isVisible())
        focusFirst({m_cmbProducts[0], m_edtAmount[0], m_edit1});
    else if (m_groupSpray->isVisible())
        focusFirst({m_edtSprayMethod});
    else if (m_groupPick->isVisible())
        focusFirst({m_dbGrid2});
    else if (m_groupPick1->isVisible())
        focusFirst({m_btnAddDNtoSort});
}

void TDiaryWorkEditAddFrm::Edit5Exit()
{
    focusFirst({m_btnCommit});
}

bool TDiaryWorkEditAddFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The spray rows see the event first, and pickerKey is not called once they have taken it.
    // Returning true keeps the event from the widget itself.
    if (sprayRowsEvent(watched, event) || pickerKey(watched, event))
        return true;
    return TTvOneFrm::eventFilter(watched, event);
}

bool TDiaryWorkEditAddFrm::pickerKey(QObject* watched, QEvent* event)
{
    using Handler = void (TDiaryWorkEditAddFrm::*)();
    // A filter sees every event of the widgets it watches, paints and mouse moves included, so all
    // but these four types are turned away at once.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress && type != QEvent::FocusIn
        && type != QEvent::FocusOut)
        return false;

    // Returns true so that a branch can run its handler and swallow the event in one statement.
    const auto run = [this](Handler handler) {
        runGuarded([this, handler] { (this->*handler)(); });
        return true;
    };
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == m_dbGrid2->viewport()) {
            // The event comes from the viewport, so its position is already in the coordinates
            // indexAt expects.
            const QModelIndex at = m_dbGrid2->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            const TField* field = at.isValid() ? m_pickModel->fieldAt(at.column()) : nullptr;
            // A double click outside the cells is passed on as well; the handler then decides from
            // the current cell, or from the grid being empty, whether to open the plots.
            if (!at.isValid() || (field && field->fieldName() == u"LuField"_s)) {
                // The handler looks at the current cell, not at the mouse, so the clicked cell has
                // to become current first.
                if (at.isValid())
                    m_dbGrid2->setCurrentIndex(at);
                return run(&TDiaryWorkEditAddFrm::DbGrid2EditButtonClick);
            }
        }
        return false;
    }

    if (type == QEvent::KeyPress) {
        if (!isEnter(event))
            return false;
        // A widget on the current cell means an editor is open there. Enter then belongs to the
        // editor: the test fails, no pair in the path below matches the grid, and the key goes
        // through.
        if (watched == m_dbGrid2 && !m_dbGrid2->indexWidget(m_dbGrid2->currentIndex())) {
            const QModelIndex at = m_dbGrid2->currentIndex();
            const TField* field = at.isValid() ? m_pickModel->fieldAt(at.column()) : nullptr;
            if (!at.isValid() || (field && field->fieldName() == u"LuField"_s))
                return run(&TDiaryWorkEditAddFrm::DbGrid2EditButtonClick);
            return false;
        }
        // The Enter path through the costs and the product lines.
        const std::pair<QObject*, QWidget*> path[] = {
            {m_edit1, m_edit2}, {m_edit2, m_edit3}, {m_edit3, m_edit4}, {m_edit4, m_edit5},
            {m_edtAmount[0], m_cmbOrder[0]}, {m_edtAmount[1], m_cmbOrder[1]}, {m_edtAmount[2], m_cmbOrder[2]},
            {m_cmbOrder[1], m_cmbProducts[2]}, {m_edtDetails, m_edtManager}};
        // Enter in m_edit1 leads to m_edit2 and so on up to m_edit5, which has no pair and ends
        // the chain. A matched key is swallowed even when its target cannot take the focus.
        for (const auto& [from, to] : path) {
            if (watched == from) {
                if (canFocus(to))
                    to->setFocus();
                return true;
            }
        }
        return false;
    }

    // Only the two focus types are left at this point, which is what makes the cast valid.
    auto* focus = static_cast<QFocusEvent*>(event);
    if (type == QEvent::FocusIn) {
        // The selection waits for the event loop, because the mouse press that brought the focus
        // would otherwise place the cursor afterwards and undo it. The edit is the timer's
        // context, so nothing runs if it has been destroyed.
        for (QLineEdit* edit : {m_edtPSI, m_edtPTO, m_edtGear, m_edtKMh, m_edit9, m_edit6, m_edit10, m_edtSprayerVolume})
            if (watched == edit)
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
    // Leaving by Tab moves on to the entry's own box; a click elsewhere goes where it was aimed.
    const auto later = [this](Handler handler) {
        // Moving the focus from inside a FocusOut would clash with the change still under way, so
        // the handler runs once that has finished.
        QTimer::singleShot(0, this, [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    };
    // Shift+Tab carries a different reason and so still goes backwards. The plots edit has no such
    // test: its exit handler runs however it is left.
    if (watched == m_edtRemarks && focus->reason() == Qt::TabFocusReason)
        later(&TDiaryWorkEditAddFrm::edtRemarksExit);
    else if (watched == m_edit5 && focus->reason() == Qt::TabFocusReason)
        later(&TDiaryWorkEditAddFrm::Edit5Exit);
    else if (watched == m_edtFields)
        later(&TDiaryWorkEditAddFrm::edtFieldsExit);
    // The widget still has to get its own focus event, to draw or drop its cursor, so focus events
    // are never swallowed here.
    return false;
}
