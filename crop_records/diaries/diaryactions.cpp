/*
 * Opens the activity editor for a diary, deletes diary rows through a stored procedure, and sets
 * up a diary grid's colours, titles and navigator. Both ways into the editor go through one
 * helper, which creates the screen on first need and hands back the shared instance. Deletion
 * either returns, letting the dataset drop the row, or reloads and aborts the dataset's own
 * delete. Row colours depend on a table that must be rebuilt from the rows before the grid can
 * look a number up in it.
 */
#include "diaryactions.h"

#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "framework/db/adodataset.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/screenregistry.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/questions.h"
#include "framework/ui/waitfrm.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
TDiaryWorkEditAddFrm& editor(TTvADOConnection& connection)
{
    if (!DiaryWorkEditAddFrm)
        ScreenRegistry::instance().single(u"TDiaryWorkEditAddFrm"_s, connection);
    // The registry call's result is not used; the global pointer is tested again, so a screen that
    // did not register itself ends in an error, not a null dereference.
    if (!DiaryWorkEditAddFrm)
        throw TDbError(u"The activity editor is not available"_s);
    return *DiaryWorkEditAddFrm;
}
} // namespace

int ActivitySource(int opCode)
{
    switch (opCode) {
    case 5: return 2;
    case 6: return 3;
    default: return 1;
    }
}

bool KeptByOwnScreen(int opCode)
{
    return opCode >= 7 && opCode <= 9;
}

void ShowEditorForNew(TTvADOConnection& connection, const std::optional<QDate>& date)
{
    TDiaryWorkEditAddFrm& e = editor(connection);
    e.UpdateMode = 0;
    e.NewActivityBtn()->setText(LangText(861));
    e.edtState()->setText(LangText(876));
    // Without a date, the date edit is left as it stands at this point.
    if (date)
        e.edtDate()->setDate(*date);
    e.show();
    e.NewActivityBtn()->setChecked(true);
    e.NewActivityActExecute(nullptr);
}

void ShowEditorForUpdate(TTvADOConnection& connection, int opCode, int source, int fk, int serial,
                         const std::function<void()>& afterLoad, bool checkOpCode)
{
    // Checked outside the try block, so this refusal reaches the caller without `afterLoad` being
    // run.
    if (checkOpCode && KeptByOwnScreen(opCode))
        throw TDbError(LangText(966));
    try {
        const TBusyCursor busy;   // restored also when the load fails
        TDiaryWorkEditAddFrm& e = editor(connection);
        e.UpdateMode = 1;
        e.NewActivityBtn()->setText(LangText(967));
        e.NewActivityBtn()->setChecked(true);
        e.LoadActivityActExecute(nullptr);
        e.edtState()->setText(LangText(968));
        e.LoadActivityForUpdate(source, fk, serial);
        if (e.isVisible()) {
            e.raise();
            e.activateWindow();
        } else {
            e.show();
        }
    } catch (...) {
        // The busy cursor has already been restored here, as unwinding destroys it before the
        // handler starts.
        if (afterLoad)
            afterLoad();
        throw;
    }
    // Kept outside the try block: an exception from `afterLoad` itself must not enter the handler
    // and run it a second time.
    if (afterLoad)
        afterLoad();
}

void DeleteDiaryRow(TTvADOConnection& connection, TDataSet& rows, int source, const std::function<void()>& reload)
{
    // Deleted in their own screens, which keep what goes with a row (an irrigation's expenses).
    if (const TField* opCode = rows.FindField(u"FieldOpCode"_s); opCode && KeptByOwnScreen(opCode->asInteger()))
        throw TDbError(LangText(2688));
    // The serial and FK are copied out before anything runs, because a reload may change the
    // current row.
    const TField& serialField = rows.FieldByName(u"UserSerial"_s);
    const TField& fkField = rows.FieldByName(u"FK"_s);
    const int serial = serialField.asInteger();
    const QVariant fk = fkField.value();
    // Counted over the rows as they stand, without moving the cursor through them.
    int instructionRows = 0;
    // With serials 5, 5 and 6 under one FK and the cursor on a 5, instructionRows is 3 and
    // serialRows is 2: the question is asked, and No still ends in a reload.
    int serialRows = 0;
    for (int i = 0; i < rows.RecordCount(); ++i) {
        const int stored = rows.storeRowAt(i);
        instructionRows += fkField.valueAtRow(stored) == fk;
        serialRows += serialField.valueAtRow(stored).toInt() == serial;
    }
    // Stays false for a single-row instruction, which is deleted without a question here.
    bool whole = false;
    if (instructionRows > 1) {
        switch (tell(mtConfirmation, LangText(965), mbYes | mbNo | mbCancel)) {
        case mrYes: whole = true; break;
        case mrNo: break;
        default: Abort();
        }
    }
    TTvADOStoredProc sp(connection, u"SP34dB_FieldsDiary;1"_s);
    // -1 stands in for the user when there is no main form.
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, MainFrm ? MainFrm->UserCode : -1);
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, serial);
    sp.addParam(u"@PFK"_s, ftInteger, pdInput, fk);
    sp.addParam(u"@PDeleteAll"_s, ftBoolean, pdInput, whole);
    sp.addParam(u"@PSource"_s, ftInteger, pdInput, source);
    if (!whole) {
        sp.ExecProc();   // a refusal keeps the row and is shown
        // A normal return is the signal that the dataset may go on with its own removal.
        if (serialRows <= 1)
            return;      // the dataset removes the row
        reload();
        Abort();
    }
    // The grid shows what is left of the day either way; a refusal is told after it.
    try {
        sp.ExecProc();
    } catch (const TDbError&) {
        reload();
        throw;
    }
    reload();
    Abort();
}

void PaintByInstruction(TDataSetModel& grid, TDataSet& rows, const TInstructionColours& colours)
{
    // The lambda holds `rows` and `colours` by reference, so both must outlive its use by the
    // grid. It looks the field up on each call and gives an invalid colour when there is no FK.
    grid.setRowColor([&rows, &colours](int stored) {
        const TField* fk = rows.FindField(u"FK"_s);
        return fk ? colours.colourOf(fk->valueAtRow(stored)) : QColor();
    });
}

void ReloadAfterEachSave(QWidget& diary, const std::function<void()>& reload)
{
    // The diary is the connection's context object, so Qt drops the connection when the diary is
    // destroyed; `reload` is copied into the lambda.
    QObject::connect(&TActivitySaves::instance(), &TActivitySaves::saved, &diary, [&diary, reload] {
        if (diary.isVisible())
            runGuarded(reload);
    });
}

void ShowDiaryNavigator(TDBNavigator& navigator)
{
    for (auto b : {TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        navigator.button(b)->hide();
}

void SetTwoLineTitles(QTableView& grid)
{
    QHeaderView* titles = grid.horizontalHeader();
    // Two text lines plus 8 pixels: a font height of 16 gives 40.
    titles->setFixedHeight(2 * titles->fontMetrics().height() + 8);
    if (const auto* model = qobject_cast<const TDataSetModel*>(grid.model()))
        for (int column = 0; column < model->columnCount(); ++column)
            if (TField* f = model->fieldAt(column))
                f->setDisplayLabel(TwoLineTitle(f->displayLabel()));
    titles->viewport()->update();
}

void TInstructionColours::rebuild(const TDataSet& rows, const QString& fkField)
{
    // Cleared before the checks, so a closed dataset or a missing field leaves an empty table and
    // every number uncoloured.
    m_table.clear();
    const TField* f = rows.Active() ? rows.FindField(fkField) : nullptr;
    if (!f)
        return;
    std::vector<int> numbers;
    numbers.reserve(size_t(rows.RecordCount()));
    for (int i = 0; i < rows.RecordCount(); ++i)
        if (const QVariant v = f->valueAtRow(rows.storeRowAt(i)); !v.isNull() && v.isValid())
            numbers.push_back(v.toInt());
    // Sorting must come first: std::unique removes only neighbouring duplicates, and flagOf's
    // binary search needs ascending order.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    m_table.reserve(numbers.size());
    // The flag is the parity of the position, not of the number: FKs 12, 7, 12, 9 become (7, 0),
    // (9, 1), (12, 0).
    for (size_t i = 0; i < numbers.size(); ++i)
        m_table.emplace_back(numbers[i], int(i % 2));
}

int TInstructionColours::flagOf(const QVariant& fk) const
{
    // Tested before the conversion, since toInt would turn a null into 0 and could match a real
    // entry.
    if (fk.isNull() || !fk.isValid())
        return -1;
    const int number = fk.toInt();
    const auto at = std::lower_bound(m_table.begin(), m_table.end(), number,
                                     [](const std::pair<int, int>& entry, int n) { return entry.first < n; });
    // lower_bound gives the first entry not below the number, so equality is still checked: 8
    // among 7, 9, 12 lands on 9 and yields -1.
    return at != m_table.end() && at->first == number ? at->second : -1;
}

QColor TInstructionColours::colourOf(const QVariant& fk) const
{
    switch (flagOf(fk)) {
    case 0: return QColor(238, 233, 223);
    case 1: return QColor(214, 205, 188);
    default: return {};
    }
}
