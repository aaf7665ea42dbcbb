/*
 * Turns each change of a date box into a guarded reading of that day, and remembers the last day
 * that was read. The user's typing, the two arrow buttons and setDay all end in m_read, and
 * m_shown moves only after it succeeds. When the box must change without a reading, showInBox
 * blocks its signals first.
 */
#include "daypanel.h"

#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The day before every real one: the box shows it as empty.
const QDate kNoDay(1900, 1, 1);

QToolButton* dayButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, int hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    button->setToolTip(LangText(hint));
    button->setAutoRaise(true);
    return button;
}
} // namespace

TDayPanel::TDayPanel(QWidget& screen, const QString& dateName, int labelText, std::function<void(const QDate&)> read)
    : QWidget(&screen), m_label(new QLabel(LangText(labelText), this)),
      m_prior(dayButton(this, u"SpeedButton2"_s, QStyle::SP_ArrowBack, 1650)), m_date(new QDateEdit(this)),
      m_next(dayButton(this, u"SpeedButton1"_s, QStyle::SP_ArrowForward, 1651)), m_read(std::move(read))
{
    setObjectName(u"DayPanel"_s);
    m_label->setObjectName(u"lblDate"_s);
    m_label->setBuddy(m_date);
    SetUpDateEdit(*m_date, dateName);
    m_date->setMinimumDate(kNoDay);
    // Qt shows this text only at the minimum date, hence the minimum above; a space is needed
    // because an empty text turns the feature off.
    m_date->setSpecialValueText(u" "_s);
    {
        const QSignalBlocker quiet(m_date);
        m_date->setDate(kNoDay);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(m_label);
    row->addWidget(m_prior);
    row->addWidget(m_date);
    row->addWidget(m_next);
    row->addStretch();
    // Index 1 puts the panel right after the layout's first item; with another kind of layout it
    // is not placed.
    if (auto* column = qobject_cast<QVBoxLayout*>(screen.layout()))
        column->insertWidget(1, this);

    connect(m_date, &QDateEdit::dateChanged, this, &TDayPanel::dateChanged);
    connect(m_next, &QToolButton::clicked, this, &TDayPanel::SpeedButton1Click);
    connect(m_prior, &QToolButton::clicked, this, &TDayPanel::SpeedButton2Click);
}

void TDayPanel::dateChanged(const QDate& chosen)
{
    if (chosen == kNoDay)
        return;
    // m_shown still holds the previous day here, so a failure can restore it.
    if (!runGuarded([&] { m_read(chosen); })) {
        showInBox(m_shown);
        return;
    }
    m_shown = chosen;
}

bool TDayPanel::setDay(const QDate& day)
{
    if (m_date->date() != day) {
        // The signal runs dateChanged before setDate returns, so m_shown already tells whether the
        // reading worked.
        m_date->setDate(day);
        return m_shown == day;
    }
    // The same day read again.
    if (!runGuarded([&] { m_read(day); }))
        return false;
    m_shown = day;
    return true;
}

void TDayPanel::clear()
{
    m_shown = {};
    showInBox({});
}

void TDayPanel::step(int days)
{
    // From 31 March, step(1) reads 1 April; after clear, step(-1) reads yesterday.
    setDay((m_shown.isValid() ? m_shown : QDate::currentDate()).addDays(days));
}

void TDayPanel::showInBox(const QDate& day)
{
    const QSignalBlocker quiet(m_date);
    m_date->setDate(day.isValid() ? day : kNoDay);
}
