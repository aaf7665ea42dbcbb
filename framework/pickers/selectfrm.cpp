/*
 * Shows a check list in a shared modal dialog and keeps an "all" item apart from the single ones.
 * Callers fill the list, run ShowModal and read the checks afterwards. A check the user toggles
 * passes through the item delegate to clb1ClickCheck, which clears whatever contradicts it. Checks
 * set by code skip that path, so callers must themselves set a consistent start.
 */
#include "selectfrm.h"

#include "../session/globals.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSelectFrm* SelectFrm = nullptr;

namespace {
// Tells a check the user toggled (mouse or Space) from one that code set.
class ClickCheckDelegate final : public QStyledItemDelegate {
public:
    // The form reference stays valid because the delegate belongs to the list, which belongs to
    // the form.
    ClickCheckDelegate(TSelectFrm& form, QObject* parent) : QStyledItemDelegate(parent), m_form(form) {}

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The base class also reports events as handled when they change nothing, such as a press
        // on the check box before its release. Comparing the state before and after leaves just
        // the real toggles.
        const QVariant before = index.data(Qt::CheckStateRole);
        const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
        if (handled && index.data(Qt::CheckStateRole) != before)
            m_form.clb1ClickCheck(index.row());
        return handled;
    }

private:
    TSelectFrm& m_form;
};

// Both ends are included: texts 956, 957, 958 and 959 count as "all" when they stand first in the
// list.
constexpr int kFirstAllText = 956;
constexpr int kLastAllText = 959;
} // namespace

TSelectFrm::TSelectFrm(QWidget* parent)
    : QDialog(parent), m_clb1(new QListWidget(this)), m_lblInvertSelection(new QLabel(this)),
      m_btnCommit(new QPushButton(this)), m_btnRollBack(new QPushButton(this)),
      m_btnFilter(new QToolButton(this))
{
    setObjectName(u"SelectFrm"_s);
    setLayoutDirection(Qt::RightToLeft);
    setFont(QFont(u"David"_s));
    setWindowTitle(u"בחירה"_s);
    resize(496, 287);

    m_clb1->setObjectName(u"clb1"_s);
    m_clb1->setLayoutDirection(Qt::RightToLeft);
    // setItemDelegate does not take ownership, so the list is given as the delegate's parent to
    // have it deleted.
    m_clb1->setItemDelegate(new ClickCheckDelegate(*this, m_clb1));
    m_lblInvertSelection->setObjectName(u"lblInvertSelection"_s);
    m_lblInvertSelection->setText(u"הפוך בחירה"_s);
    m_lblInvertSelection->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse button's release.
    m_lblInvertSelection->installEventFilter(this);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setText(u"אישור"_s);
    m_btnCommit->setDefault(true);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setText(u"ביטול"_s);
    m_btnFilter->setObjectName(u"btnFilter"_s);
    m_btnFilter->setToolTip(u"פילטר"_s);
    // Starts hidden; a caller that wants this button shows it and connects it through btnFilter().
    m_btnFilter->setVisible(false);

    // The Hebrew texts and right-to-left layout set above stay for Lang up to 1; a higher number
    // replaces them all.
    if (Lang > 1) {
        setLayoutDirection(Qt::LeftToRight);
        m_clb1->setLayoutDirection(Qt::LeftToRight);
        setWindowTitle(LangText(724));
        m_btnCommit->setText(LangText(405));
        m_btnRollBack->setText(LangText(717));
        m_lblInvertSelection->setText(LangText(1506));
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_btnFilter);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lblInvertSelection);
    bottom->addStretch();
    bottom->addWidget(m_btnCommit);
    bottom->addWidget(m_btnRollBack);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_clb1, 1);
    layout->addLayout(bottom);

    connect(m_btnCommit, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(m_btnRollBack, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TSelectFrm::~TSelectFrm()
{
    if (SelectFrm == this)
        SelectFrm = nullptr;
}

TSelectFrm& TSelectFrm::instance()
{
    if (!SelectFrm)
        SelectFrm = new TSelectFrm;
    return *SelectFrm;
}

int TSelectFrm::ShowModal()
{
    return questions().execDialog(*this);
}

void TSelectFrm::reject()
{
    // Escape and the window's close button arrive here and give the same result as the cancel
    // button.
    done(mrCancel);
}

QListWidgetItem* TSelectFrm::addItem(const QString& text, bool checked)
{
    // The constructor appends the item to the list, which then owns it. Clearing clb1 deletes it,
    // so the pointer returned must not be kept beyond that.
    auto* item = new QListWidgetItem(text, m_clb1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool TSelectFrm::isChecked(int index) const
{
    // The index must lie within the list: item() gives null outside it, and that is not tested
    // here or in setChecked.
    return m_clb1->item(index)->checkState() == Qt::Checked;
}

void TSelectFrm::setChecked(int index, bool checked)
{
    m_clb1->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TSelectFrm::firstIsAll() const
{
    if (m_clb1->count() == 0)
        return false;
    // The match is on the exact text in the current language, so a caller gets the "all" behaviour
    // only by taking the first item's text from LangText.
    const QString first = m_clb1->item(0)->text();
    for (int number = kFirstAllText; number <= kLastAllText; ++number)
        if (first == LangText(number))
            return true;
    return false;
}

void TSelectFrm::clb1ClickCheck(int index)
{
    // Removing a check changes nothing else, so the user can end with no item ticked; "all" does
    // not come back by itself.
    if (index < 0 || index >= m_clb1->count() || !isChecked(index) || !firstIsAll())
        return;
    // Ticking "all" clears the single items, and ticking a single item clears "all". The
    // setChecked calls do not come back here, because they bypass the delegate.
    if (index == 0) {
        for (int i = 1; i < m_clb1->count(); ++i)
            setChecked(i, false);
    } else {
        setChecked(0, false);
    }
}

void TSelectFrm::lblInvertSelectionClick()
{
    if (m_clb1->count() == 0)
        return;
    // The first item is cleared and not inverted. With "all", A and B in the list and just A
    // ticked, B alone is ticked afterwards; with just "all" ticked, the result is A and B.
    setChecked(0, false);
    for (int i = 1; i < m_clb1->count(); ++i)
        setChecked(i, !isChecked(i));
}

bool TSelectFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblInvertSelection && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblInvertSelectionClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
