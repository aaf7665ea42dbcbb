/*
 * Drives a dataset from a row of buttons. A click goes to act, which first lets the listeners of
 * aboutToAct refuse it and then calls the matching dataset method. updateButtons derives the
 * enabled buttons from the dataset, after each action and on the dataset's own signals, so a move
 * or an edit made elsewhere shows here too.
 */
#include "dbnavigator.h"
#include "icons.h"
#include "questions.h"
#include "../db/dataset.h"
#include "../texts/langstrings.h"

#include <QHBoxLayout>
#include <QEvent>

using namespace Qt::StringLiterals;

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // These names, the icons in setIcons and the hints are matched to Button by position. A new
    // button needs its entry at the same place in each list and a higher kButtonCount.
    const char16_t* names[kButtonCount] = {u"nbFirst", u"nbPrior", u"nbNext", u"nbLast", u"nbInsert",
                                           u"nbDelete", u"nbEdit", u"nbPost", u"nbCancel", u"nbRefresh"};
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf16(names[i]));
        b->setAutoRaise(true);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] { act(Button(i)); });
        m_buttons[size_t(i)] = b;
    }
    setIcons();
    updateButtons();
}

void TDBNavigator::setIcons()
{
    static constexpr VornIcon icons[kButtonCount] = {
        VornIcon::First, VornIcon::Prior, VornIcon::Next, VornIcon::Last, VornIcon::Insert,
        VornIcon::Delete, VornIcon::Edit, VornIcon::Post, VornIcon::Cancel, VornIcon::Refresh};
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[size_t(i)]->setIcon(vornIcon(icons[i], layoutDirection()));
}

void TDBNavigator::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        setIcons();   // the arrows turn with the screen
    QWidget::changeEvent(event);
}

void TDBNavigator::setDataSet(TDataSet* dataSet)
{
    // Without this the former dataset would go on refreshing the buttons, and setting the same
    // dataset twice would connect each signal twice.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &TDataSet::stateChanged, this, &TDBNavigator::updateButtons);
        connect(m_dataSet, &TDataSet::currentChanged, this, &TDBNavigator::updateButtons);
        connect(m_dataSet, &TDataSet::datasetReset, this, &TDBNavigator::updateButtons);
        connect(m_dataSet, &TDataSet::fetchFinished, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::setHints(const QStringList& hints)
{
    // A shorter list leaves the remaining tooltips as they were; extra hints are ignored.
    for (int i = 0; i < kButtonCount && i < hints.size(); ++i)
        m_buttons[size_t(i)]->setToolTip(hints[i]);
}

void TDBNavigator::act(Button which)
{
    if (!m_dataSet)
        return;
    // The answer is read as soon as the emit returns, so a listener that wants to refuse must be
    // connected directly.
    bool allowed = true;
    Q_EMIT aboutToAct(which, allowed);
    if (!allowed)
        return;
    runGuarded([&] {
        TDataSet& ds = *m_dataSet;
        switch (which) {
        case nbFirst: ds.First(); break;
        case nbPrior: ds.Prior(); break;
        case nbNext: ds.Next(); break;
        case nbLast: ds.Last(); break;
        case nbInsert: ds.Insert(); break;
        case nbDelete: ds.Delete(); break;
        case nbEdit: ds.Edit(); break;
        case nbPost: ds.Post(); break;
        case nbCancel: ds.Cancel(); break;
        case nbRefresh: ds.Refresh(); break;
        }
    });
    updateButtons();
}

// With no dataset, or a closed one, active is false and every button goes off.
void TDBNavigator::updateButtons()
{
    const bool active = m_dataSet && m_dataSet->Active();
    const bool editing = active && m_dataSet->isEditing();
    const bool canModify = active && m_dataSet->LockType() != ltReadOnly;
    const bool hasRows = active && !m_dataSet->IsEmpty();
    // The hasRows test comes first, so RecNo is not asked of a missing dataset, and an empty one
    // counts as both first and last. With 5 rows loaded and RecNo 5, Next and Last are off once
    // fetching has ended but stay on while more rows come.
    const bool atFirst = !hasRows || m_dataSet->RecNo() <= 1;
    // While rows still arrive, the last one read is not the list's last.
    const bool atLast = !hasRows || (m_dataSet->RecNo() >= m_dataSet->loadedCount() && !m_dataSet->isFetching());
    button(nbFirst)->setEnabled(active && !atFirst);
    button(nbPrior)->setEnabled(active && !atFirst);
    button(nbNext)->setEnabled(active && !atLast);
    button(nbLast)->setEnabled(active && !atLast);
    button(nbInsert)->setEnabled(canModify);
    // Delete and Edit need a row to work on, while Insert is allowed in an empty list.
    button(nbDelete)->setEnabled(canModify && hasRows);
    button(nbEdit)->setEnabled(canModify && !editing && hasRows);
    button(nbPost)->setEnabled(editing);
    button(nbCancel)->setEnabled(editing);
    // A refresh has to wait until the open edit is saved or cancelled.
    button(nbRefresh)->setEnabled(active && !editing);
}

void SetNavigatorHints(TDBNavigator& navigator, int lang)
{
    QStringList hints;
    // Ten numbers in button order: in language 2 the first button gets text 20706 and the last
    // 20715. A missing text still adds an empty hint, so the others keep their places.
    for (int n = 706; n <= 715; ++n)
        hints << LoadLangString(lang * 10000 + n);
    navigator.setHints(hints);
}
