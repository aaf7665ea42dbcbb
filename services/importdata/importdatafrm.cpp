/*
 * Runs a marketer's import day by day over a range of dates chosen in a fixed-size dialog. The
 * constructor builds the widgets and FormCreate fills in the marketer's name and a default range.
 * The confirm button leads to importRange, which walks the range and calls importDay for each
 * date. That first calls the marketer's service and then runs a stored procedure for the same
 * marketer and day. The work is done on the GUI thread, with a label showing the current date.
 */
#include "services/importdata/importdatafrm.h"

#include "framework/data/dm.h"
#include "framework/db/adodataset.h"
#include "framework/forms/formhelpers.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"
#include "services/onlineservices/onlineservicecalls.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A date picked from the calendar only; typing into it is off.
class TPickedDateEdit final : public QDateEdit {
public:
    explicit TPickedDateEdit(QWidget* parent) : QDateEdit(parent)
    {
        SetDateFormat(*this);
        // Must come before setCalendarWidget, which Qt ignores while the calendar popup is off.
        setCalendarPopup(true);
        // Blocks the keyboard only; setDate still works, which the day buttons rely on.
        lineEdit()->setReadOnly(true);
        auto* calendar = new QCalendarWidget(this);
        QTextCharFormat weekend;
        weekend.setForeground(Qt::red);
        calendar->setWeekdayTextFormat(Qt::Friday, weekend);
        calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
        // Qt's calendar shows Saturday and Sunday in red by default, so Sunday needs an explicit
        // plain format to look like a working day here.
        for (Qt::DayOfWeek day : {Qt::Sunday, Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday})
            calendar->setWeekdayTextFormat(day, QTextCharFormat());
        setCalendarWidget(calendar);
    }
};

// Makes a button that moves the edit's date by the given number of days, negative for back. Month
// ends are handled by addDays: one day before 1 March is the last day of February. The two dates
// are not compared here; importRange does that.
QToolButton* dayButton(QWidget* parent, const QString& name, const QString& hint, const QString& glyph,
                       QDateEdit* edit, int days)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setText(glyph);
    // The edit is the connection's context object, so the lambda is dropped with it and never uses
    // a dead pointer.
    QObject::connect(button, &QToolButton::clicked, edit, [edit, days] { edit->setDate(edit->date().addDays(days)); });
    return button;
}

// One entry per displayed line, joined with line breaks by the constructor; the empty entry makes
// a blank line.
const char16_t* const kExplanation[] = {
    u"תוכנית זו תייבא תעודות כניסה מחברת השווק לתעודות משלוח לשווק",
    u"התוכנית עובדת במספר שלבים",
    u"1. סורקת את טווח התאריכים שנבחרו",
    u"2. לכל יום נבחר מוודאת שהמוצרים בתעודה קיימים בוורן (בתפריט נתוני יסוד - מוצרים לשווק)",
    u"    באם המוצר אינו קיים - המערכת תוסיף אותו לרשימה   ",
    u"3. קולטת את תעודת הכניסה כתעודת משלוח לשווק באם התעודה אינה קיימת במערכת כתעודה סגורה,",
    u"    תעודה הקיימת כטיוטה תימחק ותיקלט מחדש",
    u"",
    u"חשוב לדעת:",
    u"1. רצוי לסנכרן את הפריטים בנפרד מתוך מסך מוצרים לשווק (בתפריט נתוני יסוד) ולהגדיר להם עצי אריזה. בצורה ",
    u"    כזו המערכת תדע לשייך את סוג האריזה והמשטח הנכונים",
    u"2. באם חברת השווק מנהלת חלקות יש לבצע סנכרון חלקות לפני תחילת יבוא הנתונים, הפעולה מתבצעת דרך ",
    u"    תפריט חברת השווק בוורן",
};
} // namespace

// Builds a new window at every call and reuses none. The data module must exist, as its connection
// is dereferenced at once.
TImportDataFrm* TImportDataFrm::CreateForMarketer(QWidget* owner, int marketerCode)
{
    return new TImportDataFrm(*Data->Conn1, marketerCode, owner);
}

TImportDataFrm::TImportDataFrm(TTvADOConnection& connection, int marketerCode, QWidget* parent)
    : TTVBasicFrm(connection, u"ImportDataFrm"_s, {620, 430}, parent), MarketerCode(marketerCode),
      m_lblMarketer(new QLabel(this)), m_lblCurDate(new QLabel(this)), m_fromDate(new TPickedDateEdit(this)),
      m_toDate(new TPickedDateEdit(this)), m_btnCommit(new QPushButton(this)), m_btnRollBack(new QPushButton(this)),
      m_explanation(new QPlainTextEdit(this))
{
    // The factory keeps no pointer to the window, so closing it has to free it.
    DestroyOnClose = true;
    // The same Hebrew texts in every language.
    setWindowTitle(u"יבוא נתונים"_s);
    m_lblMarketer->setObjectName(u"lblMarketer"_s);
    m_lblCurDate->setObjectName(u"lblCurDate"_s);
    m_lblCurDate->hide();
    m_fromDate->setObjectName(u"FromDate"_s);
    m_toDate->setObjectName(u"ToDate"_s);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setText(u"אישור"_s);
    m_btnCommit->setDefault(true);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setText(u"ביטול"_s);
    m_explanation->setObjectName(u"Memo1"_s);
    m_explanation->setReadOnly(true);
    QStringList lines;
    for (const char16_t* line : kExplanation)
        lines << QString::fromUtf16(line);
    m_explanation->setPlainText(lines.join(u'\n'));

    auto* dates = new QGridLayout;
    int row = 0;
    for (QDateEdit* edit : {m_fromDate, m_toDate}) {
        // The button names derive from the edit's own, giving "btnFromDatePrior" and
        // "btnFromDateNext", so the edits must be named before this loop.
        const QString name = edit->objectName();
        dates->addWidget(dayButton(this, u"btn"_s + name + u"Prior"_s, u"יום קודם"_s, u"-"_s, edit, -1), row, 0);
        dates->addWidget(edit, row, 1);
        dates->addWidget(dayButton(this, u"btn"_s + name + u"Next"_s, u"יום הבא"_s, u"+"_s, edit, 1), row, 2);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnRollBack);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblMarketer);
    layout->addLayout(dates);
    layout->addWidget(m_lblCurDate);
    // The stretch of 1 gives the explanation the spare height; the other rows have none.
    layout->addWidget(m_explanation, 1);
    layout->addLayout(buttons);
    setFixedSize(size());   // a fixed-size dialog

    connect(m_btnCommit, &QPushButton::clicked, this, &TImportDataFrm::btnCommitClick);
    connect(m_btnRollBack, &QPushButton::clicked, this, &TImportDataFrm::btnRollBackClick);
    setDefaultButton(m_btnCommit);
    setCancelButton(m_btnRollBack);
    // Comes last because it writes to the widgets set up above.
    FormCreate();
}

void TImportDataFrm::FormCreate()
{
    TDataSet& marketers = *Data->GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    // Moves the current row of the data module's shared list. When the code is not found, the
    // label shows its prefix without a name.
    const bool found = marketers.Locate(u"Code"_s, MarketerCode);
    m_lblMarketer->setText(u"משווק: "_s + (found ? marketers.FieldByName(u"Name"_s).asString() : QString()));
    const QDate today = QDate::currentDate();
    // The default range is the first of this month up to yesterday: on 15 May, 1 to 14 May. On 1
    // May it ends on 30 April, which importRange treats as empty.
    m_fromDate->setDate(QDate(today.year(), today.month(), 1));
    m_toDate->setDate(today.addDays(-1));
}

void TImportDataFrm::btnCommitClick()
{
    runGuarded([this] { importRange(); });
}

void TImportDataFrm::btnRollBackClick()
{
    close();
}

void TImportDataFrm::importRange()
{
    m_lblCurDate->show();
    // Hides the progress label on every way out, including the early return and an exception.
    const auto hide = qScopeGuard([this] { m_lblCurDate->hide(); });
    const QDate first = m_fromDate->date();
    const QDate last = m_toDate->date();
    if (last < first)
        return;
    // Read once, so every day of the range uses the same password.
    const QString webPassword = Data->WebPassword();
    // Both ends are included: 3 to 5 May makes three calls, and equal dates make one. An exception
    // that leaves importDay ends the loop, so the later days are not run.
    for (QDate day = first; day <= last; day = day.addDays(1))
        importDay(day, webPassword);
}

void TImportDataFrm::importDay(const QDate& day, const QString& webPassword)
{
    m_lblCurDate->setText(u"מעבד נתונים בתאריך "_s + day.toString(u"dd/MM/yyyy"_s));
    // The loop does not return to the event loop between days, so the new date must be painted at
    // once; setText alone only schedules a repaint.
    repaint();
    // A message of the service is told and the day is still imported.
    if (const QString message = ImportQuorvaneDailyPallets(webPassword, MarketerCode, day); !message.isEmpty())
        ShowMessage(message);
    TTvADOStoredProc sp(connection(), u"SP2000_ImportPalletsFromQuorvane;1"_s);
    sp.addParam(u"@User"_s, ftInteger, pdInput, FormHelpers::userCode());
    sp.addParam(u"@MarketerCode"_s, ftInteger, pdInput, MarketerCode);
    // The day is passed as a date and time at midnight.
    sp.addParam(u"@ADate"_s, ftDateTime, pdInput, QDateTime(day, QTime(0, 0)));
    sp.ExecProc();
}
