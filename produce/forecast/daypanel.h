// The day a day-based screen shows: its date box between the previous-day and next-day buttons.
// A change of the box reads the day; a reading that fails puts the box back on the day shown, so
// the rows and the date never disagree.
#pragma once

#include <QDate>
#include <QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QToolButton;

class TDayPanel final : public QWidget {
    Q_OBJECT
public:
    // Stands under the toolbar of a grid screen; `dateName` is the date box's component name,
    // `labelText` the number of its label's text, `read` what reading a day does (it throws to
    // refuse the day).
    TDayPanel(QWidget& screen, const QString& dateName, int labelText, std::function<void(const QDate&)> read);

    QDateEdit* dateEdit() const { return m_date; }
    QToolButton* SpeedButton1() const { return m_next; }    // next day
    QToolButton* SpeedButton2() const { return m_prior; }   // previous day

    // The day whose rows are shown; invalid while none is.
    QDate shownDay() const { return m_shown; }
    // Reads the day; false when the reading failed (its error is shown).
    bool setDay(const QDate& day);
    // The box shows no day until one is chosen.
    void clear();
    // The day shown moved by `days` (from today while none is shown).
    void step(int days);
    void SpeedButton1Click() { step(1); }
    void SpeedButton2Click() { step(-1); }

private:
    void dateChanged(const QDate& chosen);
    void showInBox(const QDate& day);

    QLabel* m_label;
    QToolButton* m_prior;
    QDateEdit* m_date;
    QToolButton* m_next;
    std::function<void(const QDate&)> m_read;
    QDate m_shown;
};
