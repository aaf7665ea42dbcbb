/*
 * Checks the helpers that sum a field or set a boolean over a whole dataset, and the state they
 * leave it in. The tests start from the same four rows, built by makeRows, and the results are
 * read back by column, which does not move the cursor. Signals of the dataset are counted to see
 * whether a helper would make attached views refresh.
 */
#include "framework/db/dataset.h"
#include "framework/db/dberror.h"
#include "framework/utils/datasetutils.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Code, Qty, Active: (1, 2.5, true) (2, null, false) (3, 4.25, null) (4, 100, false).
void makeRows(TDataSet& ds)
{
    ds.addField(u"Code"_s, ftInteger);
    ds.addField(u"Qty"_s, ftFloat);
    ds.addField(u"Active"_s, ftBoolean);
    // Batch locking keeps changes pending until UpdateBatch, which gives the sum test its pending
    // delete.
    ds.setLockType(ltBatchOptimistic);
    ds.CreateDataSet();
    const QVariant rows[][3] = {{1, 2.5, true}, {2, {}, false}, {3, 4.25, {}}, {4, 100.0, false}};
    for (const auto& row : rows) {
        ds.Append();
        for (int f = 0; f < 3; ++f)
            ds.field(f).setValue(row[f]);
        ds.Post();
    }
    ds.UpdateBatch();
    ds.First();
}

QVariantList column(TDataSet& ds, const QString& name)
{
    QVariantList values;
    // storeRowAt turns a record's position into its stored row, so values are read without making
    // each record current.
    for (int i = 0; i < ds.RecordCount(); ++i)
        values << ds.FieldByName(name).valueAtRow(ds.storeRowAt(i));
    return values;
}
} // namespace

TEST(DataSetUtils, SumsEveryRecordWithoutTouchingTheDataSet)
{
    TDataSet ds;
    makeRows(ds);
    ds.Last();
    ds.Delete();                          // pending delete: no longer a record
    ds.setFilter(u"Code > 2"_s);
    ds.setFiltered(true);
    ds.First();
    ds.Append();                          // an unposted record counts as it stands
    ds.FieldByName(u"Code"_s).setValue(10);
    ds.FieldByName(u"Qty"_s).setValue(0.25);
    int notifications = 0;
    // Connected only after the edits above, so the count holds nothing but what the sums cause.
    QObject::connect(&ds, &TDataSet::currentChanged, [&] { ++notifications; });
    QObject::connect(&ds, &TDataSet::datasetReset, [&] { ++notifications; });

    // 2.5 + null + 4.25 + 0.25 = 7 and 1 + 2 + 3 + 10 = 16: the filtered-out codes 1 and 2 count,
    // the deleted 4 does not, and null adds nothing.
    EXPECT_DOUBLE_EQ(SumFloatField(ds, u"Qty"_s), 7.0);
    EXPECT_EQ(SumIntegerField(ds, u"Code"_s), 16);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(ds.State(), dsInsert);
    // The filter shows only code 3, so the unposted record stands second.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(ds.Filtered());
    EXPECT_THROW(SumFloatField(ds, u"Nope"_s), TDbError);
}

TEST(DataSetUtils, SetsBooleanOnAllRecords)
{
    struct Case { int mode; QVariantList expected; };
    // Mode 0 sets true, 1 sets false and 2 inverts, so true, false, null, false becomes false,
    // true, true, true.
    const Case cases[] = {
        {0, {true, true, true, true}},
        {1, {false, false, false, false}},
        {2, {false, true, true, true}},   // null counts as false
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TDataSet ds;
        makeRows(ds);
        // Starts away from the first record, so that the check for record 1 below shows a real
        // move.
        ds.setRecNo(3);
        int resets = 0;
        QObject::connect(&ds, &TDataSet::datasetReset, [&] { ++resets; });
        SetBooleanFieldOnAllRecords(ds, u"Active"_s, c.mode);
        EXPECT_EQ(column(ds, u"Active"_s), c.expected);
        EXPECT_EQ(ds.RecNo(), 1);
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_FALSE(ds.ControlsDisabled());
        EXPECT_EQ(resets, 1);   // one refresh when the controls come back
    }
}

TEST(DataSetUtils, SetBooleanPassesTheErrorOnAndStillRestores)
{
    TDataSet ds;
    makeRows(ds);
    ds.BeforePost = [](TDataSet& d) {
        if (d.FieldByName(u"Code"_s).asInteger() == 2)
            throw TDbError(u"refused"_s);
    };
    try {
        SetBooleanFieldOnAllRecords(ds, u"Active"_s, 0);
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"refused"_s);
    }
    // The first record was set, the refused one cancelled, the rest not reached.
    EXPECT_EQ(column(ds, u"Active"_s), QVariantList({true, false, QVariant(), false}));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_FALSE(ds.ControlsDisabled());
}
