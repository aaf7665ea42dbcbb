/*
 * Writes what a diary activity says about its plots into the shared plots list and, on request,
 * closes plots and opens copies of them. Each update first collects the codes of the named plots
 * with the filter off, then goes back to each plot by code to edit and post it; PlotsWalk prepares
 * the list for this and restores it. The update functions open no transaction of their own.
 * SaveWithPlotUpdates supplies one, runs the chosen updates in a fixed order and inserts the
 * activity last.
 */
#include "activityplotupdates.h"

#include "crop_records/plots/plotpickers.h"
#include "framework/data/dm.h"
#include "framework/pickers/typeselectfrm.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// The plots list without its filter for the length of an update, with the hourglass and its
// controls quiet; the filter and the current plot come back afterwards, also after an error.
class PlotsWalk {
public:
    // Filter and current plot are read before the filter is switched off, since both change from
    // then on. The plot is kept by its code, not by its position, because posts and inserts can
    // shift rows. On an empty list m_current stays invalid and the destructor skips its Locate.
    explicit PlotsWalk(TData& data) : m_plots(*data.FieldsQry)
    {
        if (!m_plots.Active())
            m_plots.Open();
        m_plots.CheckBrowseMode();
        m_filter = m_plots.Filter();
        m_filtered = m_plots.Filtered();
        if (!m_plots.IsEmpty())
            m_current = m_plots.FieldByName(u"Code"_s).value();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_plots.DisableControls();
        m_plots.setFiltered(false);
    }
    // The order matters: a row left in edit or insert state by an exception is cancelled first,
    // then the filter returns, and the old plot is looked up last, in the filtered view. Controls
    // and cursor are restored even if the list was closed meanwhile.
    ~PlotsWalk()
    {
        if (m_plots.State() != dsBrowse && m_plots.Active())
            m_plots.Cancel();
        if (m_plots.Active()) {
            m_plots.setFilter(m_filter);
            m_plots.setFiltered(m_filtered);
            if (m_current.isValid())
                m_plots.Locate(u"Code"_s, m_current);
        }
        m_plots.EnableControls();
        QApplication::restoreOverrideCursor();
    }
    PlotsWalk(const PlotsWalk&) = delete;
    PlotsWalk& operator=(const PlotsWalk&) = delete;

    // The codes of the plots the list names, in the list's order.
    QList<int> named(const QString& fieldCodes)
    {
        // Collected in full before the first change: locate, Post and DuplicateRecord all move the
        // cursor, so editing during this walk could skip plots or run into fresh copies.
        QList<int> codes;
        m_plots.First();
        while (!m_plots.Eof()) {
            const TField& code = m_plots.FieldByName(u"Code"_s);
            if (!code.isNull() && IsInCommaList(code.asString(), fieldCodes))
                codes.append(code.asInteger());
            m_plots.Next();
        }
        return codes;
    }
    bool locate(int code) { return m_plots.Locate(u"Code"_s, code); }
    TTvADODataSet& plots() { return m_plots; }

private:
    TTvADODataSet& m_plots;
    QString m_filter;
    bool m_filtered = false;
    QVariant m_current;
};

// A code that can no longer be located is skipped. If `change` throws, the row is still in edit
// state and the destructor of `walk` cancels it.
void editEach(TData& data, const QString& fieldCodes, const std::function<void(TTvADODataSet&)>& change)
{
    PlotsWalk walk(data);
    for (const int code : walk.named(fieldCodes)) {
        if (!walk.locate(code))
            continue;
        walk.plots().Edit();
        change(walk.plots());
        walk.plots().Post();
    }
}

void reopenPlots(TData& data)
{
    data.FieldsQry->Close();
    data.FieldsQry->Open();
}
} // namespace

bool ChoosePlotVariety(TTvADOConnection& connection, PlotVariety& chosen)
{
    TTypeSelectFrm& picker = TTypeSelectFrm::instance(connection);
    picker.edtTypeSub()->show();
    picker.lblTypeSub()->show();
    // The picker is a shared instance, so the extra field must be hidden on every way out, or the
    // next screen to use it would show it.
    auto hide = qScopeGuard([&] {
        picker.edtTypeSub()->hide();
        picker.lblTypeSub()->hide();
    });
    if (picker.ShowModal() != mrOk || !picker.typeChosen())
        return false;
    // Written on acceptance alone; after a cancel the caller's value is as it was.
    chosen = {picker.SelectedTypeCode, picker.SelectedTypeName, picker.edtTypeSub()->text(), picker.protocolCode()};
    return true;
}

void UpdatePlotVarieties(TData& data, const QString& fieldCodes, const PlotVariety& variety)
{
    editEach(data, fieldCodes, [&](TTvADODataSet& plots) {
        plots.FieldByName(u"TypeCode"_s).setValue(variety.typeCode);
        PlotPickers::withListCheckSuppressed(data, [&] {
            plots.FieldByName(u"LuType"_s).setValue(variety.typeName);
        });
        plots.FieldByName(u"TypeInfo"_s).setValue(variety.typeInfo);
        plots.FieldByName(u"MenagmentSystemCode"_s).setValue(variety.protocol);
    });
}

void UpdatePlotPlantDates(TData& data, const QString& fieldCodes, const QDateTime& date)
{
    editEach(data, fieldCodes, [&](TTvADODataSet& plots) { plots.FieldByName(u"PlantDate"_s).setValue(date); });
}

void UpdatePlotLastPickDates(TData& data, const QString& fieldCodes, const QDateTime& date)
{
    editEach(data, fieldCodes, [&](TTvADODataSet& plots) { plots.FieldByName(u"LastPickDate"_s).setValue(date); });
}

QList<int> ClosePlotsAndOpenCopies(TData& data, const QString& fieldCodes)
{
    PlotsWalk walk(data);
    TTvADODataSet& plots = walk.plots();
    QList<int> copies;
    for (const int code : walk.named(fieldCodes)) {
        if (!walk.locate(code))
            continue;
        // Read before the duplication, because afterwards the fields belong to the copy. A plot of
        // 12.5 whose copy comes out with 0 gets 12.5 back below.
        const QVariant area = plots.FieldByName(u"Dunams"_s).value();
        PlotPickers::withListCheckSuppressed(data, [&] { plots.DuplicateRecord(); });
        for (const QString& name : {u"PlantDate"_s, u"FirstPickDate"_s, u"LastPickDate"_s})
            plots.FieldByName(name).clear();
        plots.FieldByName(u"Active"_s).setValue(true);
        if (plots.FieldByName(u"Dunams"_s).asFloat() == 0)
            plots.FieldByName(u"Dunams"_s).setValue(area);
        plots.Post();   // the insert writes the copy's new code into the row
        copies.append(plots.FieldByName(u"Code"_s).asInteger());
        // The copy is the current row after its Post, so the original has to be found again by
        // code before it is made inactive.
        if (walk.locate(code)) {
            plots.Edit();
            plots.FieldByName(u"Active"_s).setValue(false);
            plots.Post();
        }
    }
    return copies;
}

void SaveWithPlotUpdates(TData& data, const QString& fieldCodes, const QDateTime& date,
                         const PlotUpdates& updates, const std::function<void()>& insertActivity)
{
    try {
        // Declared inside the try block so that unwinding ends it before the handler runs;
        // otherwise the list would be read again with the failed edits still pending in the
        // database.
        TTvTransaction transaction(*data.Conn1);
        if (updates.variety)
            UpdatePlotVarieties(data, fieldCodes, *updates.variety);
        if (updates.plantDates)
            UpdatePlotPlantDates(data, fieldCodes, date);
        if (updates.lastPickDates)
            UpdatePlotLastPickDates(data, fieldCodes, date);
        // Runs after the date updates: the closed plot keeps the last-pick date just written,
        // while its copy has that date cleared.
        if (updates.closeAndCopy)
            ClosePlotsAndOpenCopies(data, fieldCodes);
        insertActivity();
        transaction.commit();
    } catch (...) {
        // The transaction is rolled back by now; the list still holds the edits it made.
        if (updates.any())
            reopenPlots(data);
        throw;
    }
    // This comes after the commit, so an error while reading the list again reaches the caller
    // with the activity already stored.
    if (updates.closeAndCopy)
        reopenPlots(data);
}
