/*
 * Shared helpers that describe and save one row of an irrigation diary: lookup columns, the lists
 * behind them, computed fields, grid details and stored procedure parameters. addLookups ties the
 * name columns to queries of the data module, and openLists opens those same queries. The three
 * parameter functions only append values to a TRowWriter that the caller owns, so the caller
 * supplies the key and decides when to execute. No state is kept here: values are read from the
 * row, the data module or the connection passed in.
 */
#include "diarywaterrows.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DiaryWaterRows {

QString nth(int n)
{
    return n == 1 ? QString() : QString::number(n);
}

void addLookups(TDataSet& rows, TData& data)
{
    rows.addLookupField(u"LuStage"_s, ftWideString, 50, u"FieldStageCode"_s, data.FieldStageQry, u"Code"_s, u"Name"_s);
    for (int n = 1; n <= 3; ++n) {
        // The key column differs by list: fertilisers match on FK and advisers on UserSerial,
        // while the other lists match on Code. Code that fills these columns must store the same
        // key, or the name will not be found.
        rows.addLookupField(u"LuFert"_s + nth(n), ftWideString, 100, u"FertTypeCode"_s + nth(n), data.FertTypesQry,
                            u"FK"_s, u"Name"_s);
        rows.addLookupField(u"LuFertMethod"_s + nth(n), ftWideString, 50, u"FertilizationMethodCode"_s + nth(n),
                            data.FertilizationMethodsQry, u"Code"_s, u"Name"_s);
    }
    rows.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, data.WorkersQry, u"Code"_s, u"Name"_s);
    rows.addLookupField(u"LuInstractor"_s, ftWideString, 50, u"InstractorCode"_s, data.InstractorsQry,
                        u"UserSerial"_s, u"Name"_s);
}

void openLists(TData& data, TTvADOConnection& connection)
{
    // A list that is already open is not read again, so rows added to it since then do not appear;
    // only the fertilisers below are refreshed on each call.
    for (TTvADODataSet* list : {data.FertilizationMethodsQry, data.FieldStageQry, data.WorkersQry,
                                data.InstractorsQry})
        if (!list->Active())
            list->Open();
    // The fertilisers of this account as they are now: the inputs screen may have added some.
    TTvADODataSet& ferts = *data.FertTypesQry;
    ferts.Close();
    ferts.setConnection(&connection);
    // The query is detached again even when Open throws. Its rows are still there to be looked up
    // afterwards, in the same way that LoadForUpdate reads its batch after detaching it.
    auto detach = qScopeGuard([&] { ferts.setConnection(nullptr); });
    ferts.Open();
}

void setComputed(TField& field, const QVariant& value)
{
    // The earlier flag is restored, not simply set to true, so a writable field stays writable;
    // the guard does this even if setValue throws.
    const bool readOnly = field.readOnly();
    field.setReadOnly(false);
    auto restore = qScopeGuard([&] { field.setReadOnly(readOnly); });
    field.setValue(value);
}

QDateTime dateOrZero(const TField& field)
{
    return field.isNull() ? QDateTime(QDate(1899, 12, 30), QTime(0, 0)) : field.asDateTime();
}

int adviserTitle()
{
    return FormHelpers::language() == 1 ? 1995 : 1990;
}

int columnWidth(const QFontMetrics& titles, const QString& title, int least)
{
    // With least 80, a title 70 pixels wide gives 88, while one of 50 gives 68 and the column
    // stays at 80.
    return std::max(least, titles.horizontalAdvance(title) + 18);
}

namespace {
// An empty column is sent as its type's zero: the procedures take no NULL.
int i(const TDataSet& rows, const QString& name) { return rows.FieldByName(name).asInteger(); }
double f(const TDataSet& rows, const QString& name) { return rows.FieldByName(name).asFloat(); }
QString t(const TDataSet& rows, const QString& name) { return rows.FieldByName(name).asString(); }
} // namespace

void periodParams(TRowWriter& writer, const TDataSet& rows, const QDateTime& from, const QDateTime& to)
{
    // The dates arrive as arguments while the rest is read from the row, so a caller with empty
    // date columns can pass them through dateOrZero first.
    writer.value(u"@PFieldStageCode"_s, ftInteger, i(rows, u"FieldStageCode"_s))
        .value(u"@PStageInfo"_s, ftString, t(rows, u"StageInfo"_s), 50)
        .value(u"@PFromDate"_s, ftDateTime, from)
        .value(u"@PToDate"_s, ftDateTime, to)
        .value(u"@PWaterPerDunamPerDay"_s, ftFloat, f(rows, u"WaterPerDunamPerDay"_s))
        .value(u"@PFertPerm3Water"_s, ftFloat, f(rows, u"FertPerm3Water"_s))
        .value(u"@PFertTypeCode"_s, ftInteger, i(rows, u"FertTypeCode"_s))
        .value(u"@PTotWaterPerDunamPerStage"_s, ftFloat, f(rows, u"TotWaterPerDunamPerStage"_s))
        .value(u"@PTotFertPerDunamPerStage"_s, ftFloat, f(rows, u"TotFertPerDunamPerStage"_s));
}

void irrigationParams(TRowWriter& writer, const TDataSet& rows)
{
    writer.value(u"@PFertilizationMethodCode"_s, ftInteger, i(rows, u"FertilizationMethodCode"_s))
        .value(u"@PIrrigationInterval"_s, ftString, t(rows, u"IrrigationInterval"_s), 50)
        .value(u"@PIrrigationMethodCode"_s, ftInteger, i(rows, u"IrrigationMethodCode"_s))
        .value(u"@PWorkerCode"_s, ftInteger, i(rows, u"WorkerCode"_s));
}

void moreFertiliserParams(TRowWriter& writer, const TDataSet& rows, bool applicationTexts)
{
    // @PFK1 is sent as 0 whatever the row holds.
    writer.value(u"@PFK1"_s, ftInteger, 0)
        .value(u"@PFertPerm3Water2"_s, ftFloat, f(rows, u"FertPerm3Water2"_s))
        .value(u"@PFertPerm3Water3"_s, ftFloat, f(rows, u"FertPerm3Water3"_s))
        .value(u"@PFertTypeCode2"_s, ftInteger, i(rows, u"FertTypeCode2"_s))
        .value(u"@PFertTypeCode3"_s, ftInteger, i(rows, u"FertTypeCode3"_s))
        .value(u"@PTotFertPerDunamPerStage2"_s, ftFloat, f(rows, u"TotFertPerDunamPerStage2"_s))
        .value(u"@PTotFertPerDunamPerStage3"_s, ftFloat, f(rows, u"TotFertPerDunamPerStage3"_s))
        .value(u"@PFertilizationMethodCode2"_s, ftInteger, i(rows, u"FertilizationMethodCode2"_s))
        .value(u"@PFertilizationMethodCode3"_s, ftInteger, i(rows, u"FertilizationMethodCode3"_s));
    // The texts come last, so leaving them out does not shift the parameters before them.
    if (!applicationTexts)
        return;
    writer.value(u"@PFertilizationMethod"_s, ftString, t(rows, u"FertilizationMethod"_s), 50)
        .value(u"@PFertilizationMethod2"_s, ftString, t(rows, u"FertilizationMethod2"_s), 50)
        .value(u"@PFertilizationMethod3"_s, ftString, t(rows, u"FertilizationMethod3"_s), 50);
}

[[noreturn]] void refuseAt(TTvBasicGridFrm& frm, const QString& fieldName, int text)
{
    // A column the grid does not show gives a negative index, and then the cursor stays put and
    // only the error is thrown. With no current row, index -1 becomes row 0.
    if (const int column = frm.gridModel()->columnOf(fieldName); column >= 0 && frm.DS1())
        frm.dbGrid1()->setCurrentIndex(frm.gridModel()->index(std::max(frm.DS1()->currentIndex(), 0), column));
    throw TDbError(LangText(text));
}

void deleteRecord(TTvADOConnection& connection, TDataSet& rows)
{
    // Both key values are taken from the row the dataset stands on, so it must be on the record to
    // delete when this is called.
    TRowWriter writer(connection, u"SP21d_DiaryWater;1"_s, rows);
    writer.value(u"@PFieldCode"_s, ftInteger, i(rows, u"FieldCode"_s)).value(u"@PSerial"_s, ftInteger, i(rows, u"UserSerial"_s));
    writer.exec();
}

} // namespace DiaryWaterRows
