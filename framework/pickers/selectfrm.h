// The user ticks items of a check list, whose first item may stand for "all"; the grids'
// column choosers and many screens fill it.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

class TSelectFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TSelectFrm(QWidget* parent = nullptr);
    ~TSelectFrm() override;

    // The shared instance, made on first use and hidden, not freed, when closed.
    static TSelectFrm& instance();

    // Modal: gives mrOk or mrCancel; callers read the checks on OK.
    int ShowModal();

    // Callers clear clb1 and fill it; a checkable item for each text.
    QListWidgetItem* addItem(const QString& text, bool checked = false);
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);

    QListWidget* clb1() const { return m_clb1; }
    QLabel* lblInvertSelection() const { return m_lblInvertSelection; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }
    QToolButton* btnFilter() const { return m_btnFilter; }

    // The user clicked the check of item `index` (not when code sets a check).
    void clb1ClickCheck(int index);
    void lblInvertSelectionClick();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool firstIsAll() const;

    QListWidget* m_clb1;
    QLabel* m_lblInvertSelection;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
    QToolButton* m_btnFilter;
};

extern TSelectFrm* SelectFrm;
