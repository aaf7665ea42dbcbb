// What the screens of the workers area share: the grid columns chosen from a list or toggled,
// captions by text number, titles kept whole, and a list opened on the connection only while it
// reads.
#pragma once

#include <QObject>
#include <QStringList>

class TField;
class TTvADOConnection;
class TTvADODataSet;
class TTvBasicGridFrm;

// Enter and a double click on a grid column whose value is chosen (a list, a toggle) run the
// screen's edit-button action, as the grid base does on its date columns.
class TPickerColumns final : public QObject {
public:
    TPickerColumns(TTvBasicGridFrm& screen, QStringList fieldNames);

    bool contains(const TField* field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTvBasicGridFrm& m_screen;
    QStringList m_fieldNames;
};

// A field's caption by its text number: the Hebrew text, then the language's own where it has
// one (the third language keeps the Hebrew).
void SetCaption(TField& field, int number);

// No title is cut: each column of the grid at least as wide as its title.
void FitColumnsToTitles(TTvBasicGridFrm& screen);

// Opens (or reopens) the list on the connection and detaches it, so its rows stay in memory.
void OpenDetached(TTvADODataSet& list, TTvADOConnection& connection);
