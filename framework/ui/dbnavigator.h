// The record navigator of a grid: first, previous, next, last, add, delete, edit, save, cancel
// and refresh, enabled by the dataset's state.
#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <array>

class TDataSet;

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    static constexpr int kButtonCount = 10;

    explicit TDBNavigator(QWidget* parent = nullptr);

    void setDataSet(TDataSet* dataSet);
    TDataSet* dataSet() const { return m_dataSet; }
    QToolButton* button(Button which) const { return m_buttons[size_t(which)]; }
    // Hints in button order.
    void setHints(const QStringList& hints);

Q_SIGNALS:
    // Before the dataset acts on a click; the delete button asks its question here.
    void aboutToAct(Button which, bool& allowed);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setIcons();
    void act(Button which);
    void updateButtons();

    QPointer<TDataSet> m_dataSet;
    std::array<QToolButton*, kButtonCount> m_buttons{};
};

// The navigator's hints in the language: texts 706 to 715.
void SetNavigatorHints(TDBNavigator& navigator, int lang);
