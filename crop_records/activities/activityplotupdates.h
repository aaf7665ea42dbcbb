// The plots of a new planting or last-pick activity take what the activity says: the variety
// and protocol, the planting date, the last-pick date, or the plot is closed and a fresh copy of
// it opened for another crop in the same season. The updates go through the plots list, whose
// posts write the plots; every plot the activity names is updated, also one the list's filter
// hides, and the list's filter and current plot come back as they were.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TData;
class TTvADOConnection;

struct PlotVariety {
    int typeCode = 0;
    QString typeName;
    QString typeInfo;   // the free variety text
    int protocol = 0;
};

// The variety picker with its free variety text shown (hidden again afterwards); false when it
// was cancelled or closed without a variety.
bool ChoosePlotVariety(TTvADOConnection& connection, PlotVariety& chosen);

// `fieldCodes` is the activity's comma list of plot codes.
void UpdatePlotVarieties(TData& data, const QString& fieldCodes, const PlotVariety& variety);
void UpdatePlotPlantDates(TData& data, const QString& fieldCodes, const QDateTime& date);
void UpdatePlotLastPickDates(TData& data, const QString& fieldCodes, const QDateTime& date);
// Each named plot is made inactive, keeping its dates, after an active copy of it is inserted
// without planting, first-pick or last-pick date (with the plot's area when the copy's came out
// 0). Gives the copies' codes, as the insert returned them, in the order of the plots.
QList<int> ClosePlotsAndOpenCopies(TData& data, const QString& fieldCodes);

// What the user chose to carry over to the plots of the activity.
struct PlotUpdates {
    std::optional<PlotVariety> variety;
    bool plantDates = false;
    bool lastPickDates = false;
    bool closeAndCopy = false;
    bool any() const { return variety || plantDates || lastPickDates || closeAndCopy; }
};

// The chosen updates and then `insertActivity`, in one transaction on the data module's
// connection: when anything fails nothing of it stays, and the plots list is read again so that
// it shows what the database holds; the error goes on to the caller. After a close-and-copy the
// list is read again in any case.
void SaveWithPlotUpdates(TData& data, const QString& fieldCodes, const QDateTime& date,
                         const PlotUpdates& updates, const std::function<void()>& insertActivity);
