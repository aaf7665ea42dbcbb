// What the diaries do with a row of the daily activities: start a new activity in the activity
// editor, open the row's activity there for revision, delete the row or its whole instruction,
// and tell its instruction's colour.
#pragma once

#include <QColor>
#include <QDate>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTableView;
class QWidget;
class TDataSet;
class TDataSetModel;
class TDBNavigator;
class TInstructionColours;
class TTvADOConnection;

// The source the editor's load and the delete take for an op code: 2 a spray, 3 a pick, 1 the rest.
int ActivitySource(int opCode);
// Irrigation, pest monitoring and tests (op codes 7, 8 and 9): rows the diaries list that their
// own screens write, revise and delete.
bool KeptByOwnScreen(int opCode);

// Opens the editor on a new activity, dated `date` when one is given. A read-only user's diary
// never calls it.
void ShowEditorForNew(TTvADOConnection& connection, const std::optional<QDate>& date);

// Opens the saved activity in the editor for revision. Op codes 7, 8 and 9 are kept by their
// own screens and are refused with text 966 unless `checkOpCode` is false. `afterLoad` (a
// diary's reload) runs once the editor has the activity, and also when the load failed.
void ShowEditorForUpdate(TTvADOConnection& connection, int opCode, int source, int fk, int serial,
                         const std::function<void()>& afterLoad = {}, bool checkOpCode = true);

// The grid's delete of the current row of `rows` (its UserSerial and FK): a row kept by its own
// screen is refused with text 2688, nothing asked or deleted; else asks text 965 when its
// instruction has more rows, Cancel ending it silently; deletes the row or, on Yes, the whole
// instruction. After a whole instruction, and after a row whose serial other rows still show (a
// spray's materials), `reload` runs and the dataset's own delete is cancelled silently; a refusal
// of a whole instruction is raised after the reload. Otherwise the dataset removes the row itself.
void DeleteDiaryRow(TTvADOConnection& connection, TDataSet& rows, int source, const std::function<void()>& reload);

// The rows of a diary's grid painted in their instructions' colours, the rows read from `rows`.
void PaintByInstruction(TDataSetModel& grid, TDataSet& rows, const TInstructionColours& colours);
// A diary on screen reads its rows again after each save of the activity editor.
void ReloadAfterEachSave(QWidget& diary, const std::function<void()>& reload);
// A diary's navigator: the moves, the new activity and the delete.
void ShowDiaryNavigator(TDBNavigator& navigator);

// A grid's long titles on two lines, the header two lines high; run again after the titles
// are set anew.
void SetTwoLineTitles(QTableView& grid);

// The instructions of a list by their numbers, in ascending order, each with a flag that
// alternates from one to the next: the rows of one instruction share a colour, and two
// instructions next to each other in number never do.
class TInstructionColours {
public:
    void rebuild(const TDataSet& rows, const QString& fkField = QStringLiteral("FK"));
    bool empty() const { return m_table.empty(); }
    // 0 or 1; -1 for a number not in the table.
    int flagOf(const QVariant& fk) const;
    // The row's background; invalid (the grid's own) for a number not in the table.
    QColor colourOf(const QVariant& fk) const;

private:
    std::vector<std::pair<int, int>> m_table;   // (FK, flag), by FK
};
