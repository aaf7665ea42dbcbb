/*
 * Lets the user pick a day from a calendar in a frameless window that is kept and shown again.
 * instance() creates the form on first use and the global DateObjFrm holds it; closing only hides
 * it, and destroying it clears the global. A caller may set a starting day with setDate, runs
 * ShowModal and reads date() when the result is mrOk.
 */
#include "dateobjfrm.h"


#include "../session/globals.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDateObjFrm* DateObjFrm = nullptr;

TDateObjFrm::TDateObjFrm(TTvADOConnection& connection, QWidget* parent)
    : TTVBasicFrm(connection, u"DateObjFrm"_s, {309, 280}, parent),
      m_monthCalendar1(new QCalendarWidget(this)), m_panel2(new QFrame(this)),
      m_btnOk(new QPushButton(m_panel2)), m_btnCancel(new QPushButton(m_panel2))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_monthCalendar1->setObjectName(u"MonthCalendar1"_s);
    // The Israeli week: it starts on Sunday and rests on Friday and Saturday.
    m_monthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    // Plain days are written as well as rest days: Qt colours Saturday and Sunday red by default,
    // so without this Sunday would stay red.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const auto weekday = Qt::DayOfWeek(day);
        const bool rest = weekday == Qt::Friday || weekday == Qt::Saturday;
        m_monthCalendar1->setWeekdayTextFormat(weekday, rest ? weekend : QTextCharFormat());
    }
    // Runs once per form, not per showing: when the shared form is shown again it still has the
    // last selected day unless setDate is called.
    m_monthCalendar1->setSelectedDate(QDate::currentDate());

    m_panel2->setObjectName(u"Panel2"_s);
    m_panel2->setFixedHeight(46);
    QPalette silver = m_panel2->palette();
    silver.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    m_panel2->setPalette(silver);
    // A child widget does not fill its own background by default, so the palette colour alone
    // would not show.
    m_panel2->setAutoFillBackground(true);
    m_btnOk->setObjectName(u"BtnOk"_s);
    m_btnOk->setText(u"אישור"_s);
    m_btnOk->setDefault(true);
    m_btnCancel->setObjectName(u"BtnCancel"_s);
    m_btnCancel->setText(u"ביטול"_s);
    if (Lang > 1) {
        m_btnOk->setText(LangText(405));
        m_btnCancel->setText(LangText(717));
    }

    auto* buttons = new QHBoxLayout(m_panel2);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_monthCalendar1, 1);
    layout->addWidget(m_panel2);

    connect(m_btnOk, &QPushButton::clicked, this, &TDateObjFrm::BtnOkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TDateObjFrm::BtnCancelClick);
    // The calendar keeps Enter for itself: a day chosen with Enter or a double click is the
    // default button's OK.
    connect(m_monthCalendar1, &QCalendarWidget::activated, this, &TDateObjFrm::BtnOkClick);
}

TDateObjFrm::~TDateObjFrm()
{
    // Inside a destructor the call resolves to this class's FormDestroy, even for an object of a
    // derived class.
    FormDestroy();
}

// The connection counts only for the call that creates the form; later calls get the existing form
// with its first connection.
TDateObjFrm& TDateObjFrm::instance(TTvADOConnection& connection)
{
    if (!DateObjFrm)
        DateObjFrm = new TDateObjFrm(connection);
    return *DateObjFrm;
}

int TDateObjFrm::ShowModal()
{
    return TTVBasicFrm::ShowModal();
}

QDateTime TDateObjFrm::date() const
{
    // The time part is always midnight, so callers that need a time of day must add it themselves.
    return QDateTime(m_monthCalendar1->selectedDate(), QTime(0, 0));
}

void TDateObjFrm::setDate(const QDate& date)
{
    m_monthCalendar1->setSelectedDate(date);
}

void TDateObjFrm::BtnOkClick()
{
    setModalResult(mrOk);
}

void TDateObjFrm::BtnCancelClick()
{
    // The calendar is not set back, so after a cancel date() gives the day last selected, not the
    // one the form was opened with.
    setModalResult(mrCancel);
}

void TDateObjFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    // Set after the base call so that hiding wins. Were the form freed instead, each use would
    // build a new one and lose the selected day.
    action = caHide;
}

void TDateObjFrm::FormDestroy()
{
    TTVBasicFrm::FormDestroy();
    // The constructor does not set the global, so a form made outside instance() can exist beside
    // the shared one; destroying it must leave the shared pointer alone. Once cleared, the next
    // instance() call builds a new form.
    if (DateObjFrm == this)
        DateObjFrm = nullptr;
}
