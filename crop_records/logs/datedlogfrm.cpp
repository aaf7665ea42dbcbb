/*
 * Keeps a log that is read for one user and the date in a field above the grid, and stores each
 * change as soon as it is posted. A derived form adds its fields and columns in its constructor;
 * FormCreate then opens the list. Every read goes through btnRetryClick, which sets the parameters
 * and remembers the day in m_loadedDate, so that dateRangeChange can tell a new day from the one
 * on screen. Writes go through writeRow and removeRow to the derived form's own procedures.
 */
#include "datedlogfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
const QString kDayFormat = u"dd/MM/yyyy"_s;

// The input mask keeps its separators in the text even when nothing is typed, so an empty field is
// recognised by having no digits rather than by its length.
bool blank(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}
} // namespace

TDatedLogFrm::TDatedLogFrm(TData& data, const QString& componentName, const TLogSpec& spec, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, componentName, parent), m_data(data), m_spec(spec),
      m_label18(new QLabel(u"הצג מתאריך"_s, this)), m_dateRange(new QLineEdit(this))
{
    DestroyOnClose = true;
    m_label18->setObjectName(u"Label18"_s);
    m_dateRange->setObjectName(u"DateRange"_s);
    m_dateRange->setInputMask(kDateEditMask);
    m_dateRange->setLayoutDirection(Qt::LeftToRight);   // day, month, year from the left
    m_dateRange->setFixedWidth(m_dateRange->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 12);
    auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout());
    // The spacing takes up a layout position of its own, so the label goes in at one past it and
    // the date field at two.
    const int after = top->indexOf(Nav1()) + 1;
    top->insertSpacing(after, 16);
    top->insertWidget(after + 1, m_label18);
    top->insertWidget(after + 2, m_dateRange);

    TTvADODataSet& list = Qry1();
    setListProcedure(spec.selectProcedure);
    list.setLockType(ltBatchOptimistic);
    list.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The date has no value yet; btnRetryClick supplies it, and the user again, before each read.
    list.addParam(u"@PADate"_s, ftDateTime, pdInput);
    list.addField(u"UserCode"_s, ftInteger);
    list.addField(u"UserSerial"_s, ftInteger);
    list.addField(u"ADate"_s, ftDateTime);
    // Logs without workers have neither field, so code that touches LuWorker or the workers list
    // checks this flag first.
    if (spec.workers) {
        list.addField(u"WorkerCode"_s, ftInteger);
        // An existing row's worker is named from every worker, the retired too.
        list.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, data.WorkersQry, u"Code"_s, u"Name"_s);
    }
    // Every change is written at once: the local copy holds nothing back.
    list.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    list.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    // This also fires when setListDate changes the text, so a date set by code rereads an open
    // list just as typing does.
    connect(m_dateRange, &QLineEdit::textChanged, this, [this] { runGuarded([this] { dateRangeChange(); }); });
}

TDatedLogFrm::~TDatedLogFrm() = default;

void TDatedLogFrm::FormCreate()
{
    btnRetryClick();
    TTvBasicGridFrm::FormCreate();
    if (language() > 1)
        m_label18->setText(MessageText(m_spec.dateLabelTag));
}

bool TDatedLogFrm::event(QEvent* event)
{
    // A window can be activated before its set-up has finished, so activations before then are
    // only passed on to the base class.
    if (event->type() == QEvent::WindowActivate && created())
        runGuarded([this] { FormActivate(); });
    return TTvBasicGridFrm::event(event);
}

void TDatedLogFrm::FormActivate()
{
    // If the field already shows today, its text does not change and nothing is read again.
    if (m_spec.todayOnActivation)
        setListDate(QDate::currentDate());
}

// --- the date ---------------------------------------------------------------------------

QDate TDatedLogFrm::listDate() const
{
    const QString text = m_dateRange->text();
    // There are three outcomes: a blank field means today, a whole date is returned as it stands,
    // and a half-typed one gives an invalid date that callers must test for.
    if (blank(text))
        return QDate::currentDate();
    return QDate::fromString(text.simplified().remove(u' '), u"d/M/yyyy"_s);
}

void TDatedLogFrm::setListDate(const QDate& date)
{
    // An invalid date empties the field, which listDate then reads as today.
    m_dateRange->setText(date.isValid() ? date.toString(kDayFormat) : QString());
}

// Read again once the field holds a whole date (or none) of another day than the rows on screen.
void TDatedLogFrm::dateRangeChange()
{
    const QDate date = listDate();
    // An invalid date means the user is still typing. A closed list is left to FormCreate to open,
    // and the day already loaded needs no second read.
    if (!date.isValid() || !Qry1().Active() || date == m_loadedDate)
        return;
    btnRetryClick();
}

void TDatedLogFrm::btnRetryClick()
{
    QDate date = listDate();
    // With a half-typed date in the field, a refresh repeats the last day loaded, or uses today if
    // nothing has been read yet.
    if (!date.isValid())
        date = m_loadedDate.isValid() ? m_loadedDate : QDate::currentDate();
    // Opened ahead of the list, because LuWorker takes its names from this dataset.
    if (m_spec.workers && !m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    TTvADODataSet& list = Qry1();
    list.ParamByName(u"@PUser"_s).setValue(userCode());
    // The parameter is the start of the day, with no time of day in it. It must be set before
    // either branch below reads.
    list.ParamByName(u"@PADate"_s).setValue(QDateTime(date, QTime(0, 0)));
    if (list.Active()) {
        TTvBasicGridFrm::btnRetryClick();   // posts a pending edit, then reads
    } else {
        list.Open();
    }
    // Recorded only after the read has succeeded. If the read throws, the old day stays, and
    // entering the new date again is not mistaken for one already loaded.
    m_loadedDate = date;
}

// --- writes -----------------------------------------------------------------------------

void TDatedLogFrm::writeRow(TTvADODataSet& list, bool inserting)
{
    // Only a new row draws a number, and it does so before writeLogRow, which sends the row's
    // values. An updated row keeps its own.
    if (inserting)
        m_data.GetNextUserSerial(list, m_spec.serialTable, u"UserSerial"_s);
    writeLogRow(inserting);
}

void TDatedLogFrm::removeRow(TTvADODataSet&)
{
    deleteLogRow();
}

TGridColumn& TDatedLogFrm::addLogColumn(const QString& fieldName, int tag, int width)
{
    TField& f = Qry1().FieldByName(fieldName);
    f.setDisplayLabel(MessageText(tag));
    TGridColumn& column = addColumn(fieldName, tag).width(width);
    // Date columns get the same mask as the date field above the grid, and the worker column gets
    // a picker because its name is chosen from a list.
    if (f.dataType() == ftDateTime)
        column.editMask(kDateEditMask);
    else if (fieldName == u"LuWorker"_s)
        column.picker();
    return column;
}

// --- the worker -------------------------------------------------------------------------

void TDatedLogFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // The test below looks at the state as well as at emptiness: while a first row is being
    // entered the list is no longer in dsBrowse, so that row can still take a worker.
    TTvADODataSet& rows = Qry1();
    // An empty grid has no row to take a choice.
    if (m_spec.workers && f && f->fieldName() == u"LuWorker"_s && !ReadOnlyUser && rows.Active()
        && !(rows.State() == dsBrowse && rows.IsEmpty()))
        PickActiveWorker(connection(), dbGrid1(), *m_data.WorkersQry, 1288, rows, u"WorkerCode"_s);
}
