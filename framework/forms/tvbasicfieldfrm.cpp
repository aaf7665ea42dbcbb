/*
 * Shows the records of one plot at a time, in a grid screen with a plot panel added to its top
 * bar. Picking a plot from the list or moving with the keys sets the current row of m_plots, and
 * followPlot carries it on: edit, labels, then edtFieldChange, which calls reload when the plot
 * changed or a date filter is set. reload fills the query's parameters and leaves the opening to
 * the base's refresh. m_plots may be the shared Data->FieldsQry, or null, in which case the screen
 * works with plot 0.
 */
#include "tvbasicfieldfrm.h"

#include "../data/dm.h"
#include "../pickers/list1frm.h"
#include "../texts/langstrings.h"
#include "../ui/dateedit.h"
#include "../ui/pickeredit.h"
#include "../ui/questions.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

TTvBasicFieldFrm::TTvBasicFieldFrm(TTvADOConnection& connection, const QString& componentName,
                                   TTvADODataSet* plots, QWidget* parent)
    : TTvBasicGridFrm(connection, componentName, parent),
      m_plots(plots ? plots : (Data ? Data->FieldsQry : nullptr))
{
    buildPlotPanel();
}

void TTvBasicFieldFrm::buildPlotPanel()
{
    auto* top = findChild<QWidget*>(u"Panel1"_s);
    // The base must already have built Panel1 with a horizontal layout; both are used below
    // without a check.
    auto* topLayout = qobject_cast<QHBoxLayout*>(top->layout());

    m_panel2 = new QWidget(top);
    m_panel2->setObjectName(u"Panel2"_s);
    m_panel2->setToolTip(u"פרטי חלקה, לחץ על Enter על מנת לבחור את החלקה מתוך רשימה"_s);
    auto* plot = new QHBoxLayout(m_panel2);
    plot->setContentsMargins(0, 0, 0, 0);
    m_label1 = new QLabel(u"חלקה"_s, m_panel2);
    m_label1->setObjectName(u"Label1"_s);
    m_edtField = new QLineEdit(m_panel2);
    m_edtField->setObjectName(u"edtField"_s);
    // The number is not typed: the plot is picked from the list, which Enter opens, or reached
    // with the record keys.
    m_edtField->setReadOnly(true);
    m_edtField->setFixedWidth(60);
    m_dbText1 = new QLabel(m_panel2);
    m_dbText1->setObjectName(u"DBText1"_s);
    m_dbText2 = new QLabel(m_panel2);
    m_dbText2->setObjectName(u"DBText2"_s);
    for (QWidget* w : {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_edtField),
                       static_cast<QWidget*>(m_dbText1), static_cast<QWidget*>(m_dbText2)})
        plot->addWidget(w);

    m_label5 = new QLabel(u"תאריך"_s, top);
    m_label5->setObjectName(u"Label5"_s);
    m_date = new QDateEdit(top);
    SetUpDateEdit(*m_date, u"Date"_s);
    // Out of sight until a descendant or opener calls showDateFilter.
    m_label5->hide();
    m_date->hide();

    // After the close button and the navigator, before the stretch.
    topLayout->insertWidget(2, m_panel2);
    topLayout->insertWidget(3, m_label5);
    topLayout->insertWidget(4, m_date);

    OpenPickerOnEnter(*m_edtField, [this] { edtFieldDblClick(); });
    // Connected after SetUpDateEdit, so whatever value that sets does not start a reload.
    connect(m_date, &QDateEdit::dateChanged, this, [this] { runGuarded([this] { DateChange(); }); });
    if (m_plots) {
        // A move of the plot set made elsewhere refreshes only the two labels; the edit and the
        // records wait for followPlot.
        connect(m_plots, &TDataSet::currentChanged, this, &TTvBasicFieldFrm::showPlotLabels);
        connect(m_plots, &TDataSet::datasetReset, this, &TTvBasicFieldFrm::showPlotLabels);
        connect(m_plots, &TDataSet::rowChanged, this, &TTvBasicFieldFrm::showPlotLabels);
    }
}

void TTvBasicFieldFrm::showDateFilter()
{
    m_label5->show();
    m_date->show();
}

void TTvBasicFieldFrm::showPlotLabels()
{
    const bool onPlot = m_plots && m_plots->Active() && !m_plots->IsEmpty();
    m_dbText1->setText(onPlot ? m_plots->FieldByName(u"AYear"_s).asString() : QString());
    m_dbText2->setText(onPlot ? PlotCaption(*m_plots) : QString());
}

// --- creation and closing ---------------------------------------------------------------

void TTvBasicFieldFrm::FormCreate()
{
    // Starting from 0 makes the first real plot count as a change, so followPlot loads it. With no
    // plot both stay 0, nothing is loaded there, and the base opens the rows.
    m_currentPlot = 0;
    m_previousPlot = 0;
    if (!Qry1().FindParam(u"@PField"_s))
        Qry1().addParam(u"@PField"_s, ftInteger, pdInput, 0);   // no plot: the base opens plot 0
    // The plot's rows are loaded first, so the base's own opening finds them open and the
    // procedure runs once, with its plot.
    const bool loaded = runGuarded([this] { followPlot(); });
    if (loaded) {
        TTvBasicGridFrm::FormCreate();
    } else {
        // Already reported: the base's opening would only repeat the error.
        try {
            TTvBasicGridFrm::FormCreate();
        } catch (...) {
        }
    }
}

void TTvBasicFieldFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Set after the base's handler, so the form is freed whatever action the base chose.
    action = caFree;
}

// --- the plot and its records -----------------------------------------------------------

void TTvBasicFieldFrm::followPlot()
{
    const bool onPlot = m_plots && m_plots->Active() && !m_plots->IsEmpty();
    m_edtField->setText(onPlot ? m_plots->FieldByName(u"FieldNo"_s).asString() : QString());
    showPlotLabels();
    edtFieldChange();
}

void TTvBasicFieldFrm::edtFieldChange()
{
    m_previousPlot = m_currentPlot;
    // The plot's key, not the number the edit shows: numbers repeat across plots.
    const bool onPlot = m_plots && m_plots->Active() && !m_plots->IsEmpty();
    m_currentPlot = onPlot ? m_plots->FieldByName(u"Code"_s).asInteger() : 0;
    // Going from plot 12 to plot 15 reloads, while picking 12 again does not. With a valid date
    // filter it always reloads, because the date may have changed while the plot stayed the same.
    if (m_currentPlot != m_previousPlot || m_dateFilter.isValid())
        reload();
    m_previousPlot = m_currentPlot;
}

void TTvBasicFieldFrm::reload()
{
    TTvADODataSet& rows = Qry1();
    rows.Close();
    // The query holds the connection only while it loads; it is taken away again below, on success
    // and on failure alike.
    rows.setConnection(&connection());
    TParameter* field = rows.FindParam(u"@PField"_s);
    if (!field)
        field = &rows.addParam(u"@PField"_s, ftInteger, pdInput);
    field->setValue(m_currentPlot);
    TParameter* date = rows.FindParam(u"@PDate"_s);
    if (!date && m_dateFilter.isValid())
        date = &rows.addParam(u"@PDate"_s, ftDateTime, pdInput);
    // A cleared filter must not leave the last date behind.
    if (date)
        date->setValue(m_dateFilter.isValid() ? QVariant(QDateTime(m_dateFilter, QTime(0, 0))) : QVariant());
    // The base's refresh opens and applies the declared columns to the new fields.
    try {
        // The base's version has to be named: a plain btnRetryClick() would be this class's own,
        // which calls reload again without end.
        TTvBasicGridFrm::btnRetryClick();
    } catch (...) {
        rows.setConnection(nullptr);
        throw;
    }
    rows.setConnection(nullptr);
}

void TTvBasicFieldFrm::btnRetryClick()
{
    // Refreshing goes through reload, so the connection and the current plot and date are set
    // before the query runs.
    reload();
}

void TTvBasicFieldFrm::DateChange()
{
    // Once this is valid, edtFieldChange reloads even though the plot is the same.
    m_dateFilter = m_date->date();
    edtFieldChange();
}

void TTvBasicFieldFrm::edtFieldDblClick()
{
    if (!m_plots || !m_plots->Active())
        return;
    TList1Frm& list = TList1Frm::instance(connection());
    list.setWindowTitle(LangText(621));
    list.setDS1(m_plots);
    // The list opens on the current plot's key and gives back the chosen one, which Locate turns
    // into the current row before followPlot reads it.
    const int code = list.ShowList(m_edtField, m_plots->FieldByName(u"Code"_s).value(), QString());
    m_plots->Locate(u"Code"_s, code);
    followPlot();
}

// --- keys -------------------------------------------------------------------------------

bool TTvBasicFieldFrm::focusInGrid() const
{
    const QWidget* w = QApplication::focusWidget();
    if (!w)
        return false;
    // Grids are recognised by object name, so a further grid on the screen counts too if its name
    // contains the word.
    if (w->objectName().contains(u"Grid"_s) || w->objectName().contains(u"grid"_s))
        return true;
    return dbGrid1()->isAncestorOf(w);   // the grid's cell editor
}

bool TTvBasicFieldFrm::FormKeyDown(QKeyEvent& event)
{
    // Both are read before the base handles the key, since that may move the focus or close the
    // form.
    const bool inGrid = focusInGrid();
    const bool wasOpen = Qry1().Active();
    bool handled = TTvBasicGridFrm::FormKeyDown(event);
    if (event.key() == Qt::Key_Escape) {
        if (wasOpen && !isVisible())
            return true;   // the base has closed the form
        // Escape works in two steps: from the grid it goes back to the plot edit, and from
        // anywhere else it closes the form.
        if (inGrid)
            m_edtField->setFocus();
        else
            close();
        return true;
    }
    // Inside the grid the base's answer stands; outside it the record keys move between plots
    // instead of rows.
    if (inGrid || !m_plots || !m_plots->Active())
        return handled;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_PageUp:
        ctrl ? m_plots->First() : m_plots->Prior();
        break;
    case Qt::Key_PageDown:
        ctrl ? m_plots->Last() : m_plots->Next();
        break;
    case Qt::Key_Home:
        // Without Ctrl, Home keeps its usual meaning and the base's answer is passed on; End does
        // the same below.
        if (!ctrl)
            return handled;
        m_plots->First();
        break;
    case Qt::Key_End:
        if (!ctrl)
            return handled;
        m_plots->Last();
        break;
    default:
        return handled;
    }
    // At the last plot Page Down may leave the row where it was; the plot key is then unchanged
    // and, without a date filter, nothing is reloaded.
    followPlot();
    return true;
}

