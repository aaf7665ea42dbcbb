// What the screens of the workers area share: the grid columns chosen from a list or toggled
// and their pickers, captions by text number, titles kept whole, and a list opened on the
// connection only while it reads.
#pragma once

#include <QObject>
#include <QStringList>

class TDataSet;
class TField;
class TTvADOConnection;
class TTvADODataSet;
class TTvBasicGridFrm;

// Enter and a double click on a grid column whose value is chosen (a list, a toggle) run the
// screen's edit-button action, as the grid base does on its date columns.
class TPickerColumns final : public QObject {
public:
    TPickerColumns(TTvBasicGridFrm& screen, QStringList fieldNames);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool contains(const TField* field) const;

    TTvBasicGridFrm& m_screen;
    QStringList m_fieldNames;
};

// A field's caption by its text number: the Hebrew text, then the language's own where it has
// one (the third language keeps the Hebrew).
void SetCaption(TField& field, int number);

// The row in edit, for a value chosen or toggled from the grid.
void EditRow(TDataSet& rows);
// The shared selection list over `list`, titled by its text number; the chosen Code goes into
// the row's `codeField` when it is another one (cancel keeps the current one).
void PickCode(TTvBasicGridFrm& screen, TDataSet& rows, TDataSet& list, int title, const QString& codeField);

// The shared selection list over the active workers of the shared `workers` list (opened when
// closed), as PickCode chooses from a list.
void PickActiveWorker(TTvBasicGridFrm& screen, TDataSet& rows, TTvADODataSet& workers, int title,
                      const QString& codeField);
// The check-list picker over the active workers, its first item `allText` standing for all of
// them: on OK `workerList` becomes the ticked workers' codes joined by ",", empty when all are
// meant; cancel keeps it.
void ChooseWorkers(TTvADODataSet& workers, const QString& allText, QString& workerList);

// No title is cut: each column of the grid at least as wide as its title.
void FitColumnsToTitles(TTvBasicGridFrm& screen);

// Opens (or reopens) the list on the connection and detaches it, so its rows stay in memory.
void OpenDetached(TTvADODataSet& list, TTvADOConnection& connection);
