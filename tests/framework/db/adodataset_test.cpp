// The dataset and stored-procedure classes on the real local database.
#include "plotsfixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/waitfrm.h"
#include "support/fetchbatch.h"
#include "support/testseams.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTableView>
#include <functional>

// Once the dataset has let go of its connection, closing that connection must leave the rows
// readable and the cursor usable. The second row covers a null date and a false flag.
TEST_F(PlotsDatabaseTest, OpensOnAProcedureAndKeepsRowsWhenDetached)
{
    TTvADODataSet ds;
    openPlots(ds);
    conn().Close();
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName(u"Name"_s).asString(), u"צפון"_s);
    EXPECT_EQ(ds.FieldByName(u"PlantDate"_s).dataType(), ftDateTime);
    EXPECT_EQ(ds.FieldByName(u"PlantDate"_s).asDateTime(), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(ds.FieldByName(u"Active"_s).dataType(), ftBoolean);
    ds.Next();
    EXPECT_TRUE(ds.FieldByName(u"PlantDate"_s).isNull());
    EXPECT_FALSE(ds.FieldByName(u"Active"_s).asBoolean());
}

// The counterpart of the detached case: here the connection stays assigned after Open, so its
// Close takes the dataset down too.
TEST_F(PlotsDatabaseTest, AttachedDatasetClosesWithTheConnection)
{
    TTvADODataSet ds;
    ds.CommandText = u"SPT_Plots_s;1"_s;
    ds.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    ds.setConnection(&conn());
    ds.Open();
    conn().Close();
    EXPECT_FALSE(ds.Active());
}

// Declared fields decide both which columns exist and their types: two declarations give two
// fields, and the number 3.5 is read as the text "3.5".
TEST_F(PlotsDatabaseTest, DeclaredFieldsFixTypesAndMissingOnesFail)
{
    TTvADODataSet ds;
    ds.addField(u"Code"_s, ftInteger);
    ds.addField(u"Dunams"_s, ftWideString, 20);   // declared as text: the rows convert
    openPlots(ds);
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.FieldByName(u"Dunams"_s).asString(), u"3.5"_s);

    // A declared field that the result lacks fails the opening itself, and the dataset must be
    // left closed rather than half open.
    TTvADODataSet bad;
    bad.addField(u"NoSuchColumn"_s, ftInteger);
    EXPECT_THROW(openPlots(bad), TDbError);
    EXPECT_FALSE(bad.Active());
}

// Covers the two ways a procedure can fail: a refusal, which fills @PError and lets ExecProc
// return normally, and an error, which makes ExecProc throw.
TEST_F(PlotsDatabaseTest, StoredProcOutputsAndErrors)
{
    TTvADOStoredProc insert(conn(), u"SPT_Plots_i;1"_s);
    insert.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    insert.addParam(u"@PName"_s, ftString, pdInput, u"חדשה"_s, 50);
    insert.addParam(u"@PDunams"_s, ftFloat, pdInput, 1.5);
    insert.addParam(u"@PSerial"_s, ftInteger, pdOutput);
    insert.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    insert.ExecProc();
    EXPECT_EQ(insert.ParamByName(u"@PSerial"_s).asInteger(), 5);
    EXPECT_NO_THROW(insert.raiseOnPError());
    EXPECT_EQ(db().scalar(u"SELECT Name FROM TestPlots WHERE Code = 5"_s).toString(), u"חדשה"_s);

    insert.ExecProc();   // the same name again: the procedure refuses
    EXPECT_EQ(insert.ParamByName(u"@PError"_s).asString(), u"Plot name exists"_s);
    try {
        // raiseOnPError turns the refusal into an exception that carries both the text and the
        // procedure's name; FAIL is reached just when it does not throw.
        insert.raiseOnPError();
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"Plot name exists"_s);
        EXPECT_EQ(e.procedure(), u"SPT_Plots_i;1"_s);
    }
    // Still five plots: the first call added the fifth, and the refused second call added none.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestPlots"_s).toInt(), 5);

    TTvADOStoredProc wrongType(conn(), u"SPT_Plots_i;1"_s);
    // Text that is no number cannot serve as an integer parameter, so the call fails instead of
    // passing some default.
    wrongType.addParam(u"@PUser"_s, ftInteger, pdInput, u"five"_s);
    EXPECT_THROW(wrongType.ExecProc(), TDbError);
    EXPECT_THROW(insert.ParamByName(u"@PNoSuch"_s), TDbError);

    TTvADOStoredProc fail(conn(), u"SPT_Fail;1"_s);
    fail.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    EXPECT_THROW(fail.ExecProc(), TDbError);
    // No row named 'half' may be left behind by the procedure that failed.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestPlots WHERE Name = 'half'"_s).toInt(), 0);
}

// Moving off a record stores its values as the snapshot, and CopyFieldFromSnapshot then brings
// single fields into the record being edited.
TEST_F(PlotsDatabaseTest, SnapshotFollowsScrollsAndCopiesFields)
{
    TDataSet protocols;
    protocols.addField(u"Code"_s, ftInteger);
    protocols.addField(u"Name"_s, ftWideString);
    // The lookup dataset is left without rows on purpose of the check below: no lookup text can be
    // found, so a copied Protocol of 10 can come from the key alone.
    protocols.CreateDataSet();
    TTvADODataSet ds;
    ds.addField(u"Code"_s, ftInteger).setReadOnly();
    ds.addField(u"Name"_s, ftWideString);
    ds.addField(u"Dunams"_s, ftFloat);
    ds.addField(u"Protocol"_s, ftInteger);
    ds.addLookupField(u"LuProtocol"_s, ftWideString, 50, u"Protocol"_s, &protocols, u"Code"_s, u"Name"_s);
    openPlots(ds);

    ds.Edit();
    // The dataset is in edit here, so the missing snapshot is what makes the copy throw.
    EXPECT_THROW(CopyFieldFromSnapshot(ds, u"Name"_s), TDbError);   // no scroll yet
    ds.Cancel();

    ds.Next();   // snapshot: plot 1
    ds.Edit();
    CopyFieldFromSnapshot(ds, u"Dunams"_s);
    CopyFieldFromSnapshot(ds, u"LuProtocol"_s);   // a lookup copies its key
    CopyFieldFromSnapshot(ds, u"Code"_s);         // read-only: left alone
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"Dunams"_s).asFloat(), 3.5);
    EXPECT_EQ(ds.FieldByName(u"Protocol"_s).asInteger(), 10);
    // The snapshot holds Code 1 from the first plot; the value staying 2 shows that the read-only
    // field was skipped without an error.
    EXPECT_EQ(ds.FieldByName(u"Code"_s).asInteger(), 2);
    ds.Post();
    ds.First();   // snapshot: plot 2 as edited

    // An empty dataset keeps the snapshot it had.
    ds.setFilter(u"Code = 99"_s);
    ds.setFiltered(true);
    ds.First();
    ds.Next();
    EXPECT_TRUE(ds.hasSnapshot());
    // Index 0 is Code, the first declared field. The filter matches no row, so First and Next
    // leave no record and the snapshot of plot 2 stands.
    EXPECT_EQ(ds.snapshot()[0].toInt(), 2);
}

// A result of -1 means that the question does not apply, as for a read-only lock or a closed
// dataset, while 0 means an open dataset with nothing changed.
TEST_F(PlotsDatabaseTest, PendingUpdatesCount)
{
    TTvADODataSet readOnly;
    openPlots(readOnly);
    readOnly.setLockType(ltReadOnly);
    EXPECT_EQ(readOnly.PendingUpdatesCount(), -1);
    TTvADODataSet closed;
    closed.setLockType(ltBatchOptimistic);
    EXPECT_EQ(closed.PendingUpdatesCount(), -1);

    TTvADODataSet ds;
    openPlots(ds);
    EXPECT_EQ(ds.PendingUpdatesCount(), 0);
    ds.Edit();
    ds.FieldByName(u"Name"_s).setValue(u"edited"_s);
    ds.Post();
    ds.Append();
    ds.FieldByName(u"Name"_s).setValue(u"new"_s);
    ds.Post();
    ds.setFilter(u"Name = 'new'"_s);
    ds.setFiltered(true);
    // One edited and one appended row make 2, although the filter shows just the new one: pending
    // changes are counted past the filter.
    EXPECT_EQ(ds.PendingUpdatesCount(), 2);
    EXPECT_EQ(ds.RecordCount(), 1);   // its own filter is untouched
}

// Duplicating starts from the record current in the filtered and sorted view, not from the one at
// the same position in the stored rows.
TEST_F(PlotsDatabaseTest, DuplicateRecordCopiesTheVisibleRecordButNotReadOnlyFields)
{
    TTvADODataSet ds;
    ds.addField(u"Code"_s, ftInteger).setReadOnly();
    ds.addField(u"Name"_s, ftWideString);
    ds.addField(u"Dunams"_s, ftFloat);
    openPlots(ds);
    ds.setSort(u"Dunams DESC"_s);
    ds.setFilter(u"Dunams < 3"_s);
    ds.setFiltered(true);
    ds.Last();   // of the filtered, sorted view: darom (1.0)
    ds.DuplicateRecord();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.FieldByName(u"Name"_s).asString(), u"darom"_s);
    // Code is read-only, so the copy leaves it null instead of repeating the key of the source
    // row.
    EXPECT_TRUE(ds.FieldByName(u"Code"_s).isNull());

    TTvADODataSet empty;
    // User 99 has no plots. With no record to copy, the call does nothing and the dataset stays in
    // browse.
    openPlots(empty, 99);
    EXPECT_NO_THROW(empty.DuplicateRecord());
    EXPECT_EQ(empty.State(), dsBrowse);
}

// After Append all the required fields are empty. Code is declared before Name, so if read-only
// fields were not skipped the message would name Code instead.
TEST_F(PlotsDatabaseTest, CheckRequiredSkipsReadOnlyAndCalculatedFields)
{
    TTvADODataSet ds;
    ds.addField(u"Code"_s, ftInteger).setReadOnly().setRequired();
    ds.addField(u"Name"_s, ftWideString).setRequired().setDisplayLabel(u"שם"_s);
    ds.addField(u"Dunams"_s, ftFloat);
    ds.addCalculatedField(u"Calc"_s, ftWideString).setRequired();
    openPlots(ds);
    bool focused = false;
    // The field's focus handler must have run by the time the error is caught, so that the user
    // lands on the field to fill in.
    ds.FieldByName(u"Name"_s).focusHandler = [&] { focused = true; };
    ds.Append();
    try {
        ds.CheckRequired();
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"Field 'שם' must have a value"_s);
    }
    EXPECT_TRUE(focused);
    ds.FieldByName(u"Name"_s).setValue(u"x"_s);
    EXPECT_NO_THROW(ds.CheckRequired());
}

// Visibility is sampled in AfterOpen, which runs while Open is still under way; afterwards the
// form still exists but is hidden.
TEST_F(PlotsDatabaseTest, WaitFormShowsOnlyWhileOpening)
{
    TTvADODataSet ds;
    ds.ShowAction = true;
    bool shownDuringOpen = false;
    ds.AfterOpen = [&](TDataSet&) { shownDuringOpen = WaitFrm && WaitFrm->isVisible(); };
    openPlots(ds);
    EXPECT_TRUE(shownDuringOpen);
    ASSERT_TRUE(WaitFrm);
    EXPECT_FALSE(WaitFrm->isVisible());

    TTvADODataSet failing;
    failing.ShowAction = true;
    failing.CommandText = u"SPT_NoSuchProcedure;1"_s;
    failing.setConnection(&conn());
    EXPECT_THROW(failing.RequeryWithWait(), TDbError);
    EXPECT_FALSE(WaitFrm->isVisible());   // a failed open hides it too
}

// --- lists read in batches ---------------------------------------------------------------

namespace {
// Every value of every row, by field, in the dataset's order.
QStringList contents(TDataSet& ds)
{
    QStringList rows;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        QStringList cells;
        for (int f = 0; f < ds.fieldCount(); ++f) {
            // Reading by store row leaves the cursor where it is. The type name goes in front of
            // the text, so that the same number held as a 32-bit and as a 64-bit value counts as a
            // difference.
            const QVariant v = ds.field(f).valueAtRow(ds.storeRowAt(i));
            cells << (v.isNull() ? u"NULL"_s : QString::fromLatin1(v.typeName()) + u':' + v.toString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}
} // namespace

// Twenty rows of user 5: columns typed by their first value, one null in the first rows and
// one that outgrows 32 bits late, a procedure that fails at row 6 and one that writes.
class ListFetchTest : public PlotsDatabaseTest {
protected:
    QString extraSchema() const override
    {
        // Names run against the codes: code 1 is 'plot 20' and code 20 is 'plot 1', so sorting by
        // name brings late rows to the front. Dunams is half the code, from 0.5 to 10.
        return PlotsDatabaseTest::extraSchema() + uR"sql(
CREATE TABLE TestRows (Code INTEGER PRIMARY KEY, UserCode INTEGER, Name NVARCHAR(50), Dunams REAL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
INSERT INTO TestRows SELECT i, 5, 'plot ' || (21 - i), i * 0.5 FROM n;
)sql"_s;
    }
    QString extraProcedures() const override
    {
        // Late is null up to code 12 and then 130 to 200; Big passes 32 bits from code 18, with
        // 5000000018. In the broken procedure the error is raised as row 6 is computed, after five
        // good rows.
        return PlotsDatabaseTest::extraProcedures() + uR"sql(
-- procedure SPT_Rows_s;1
SELECT Code, Name, Dunams, CASE WHEN Code > 12 THEN Code * 10 END AS Late,
    CASE WHEN Code > 17 THEN 5000000000 + Code ELSE Code END AS Big
FROM TestRows WHERE UserCode = @PUser ORDER BY Code;

-- procedure SPT_Rows_Broken;1
SELECT Code, CASE WHEN Code = 6 THEN raise_error('Row 6 cannot be read') ELSE Name END AS Name
FROM TestRows WHERE UserCode = @PUser ORDER BY Code;

-- procedure SPT_Rows_i;1
INSERT INTO TestRows (UserCode, Name, Dunams) VALUES (@PUser, @PName, 1);
)sql"_s;
    }

    // Opens the list and detaches it at once, with the rest of the rows possibly still to come. It
    // can be called again on the same dataset, so the parameter is added just the first time.
    void openRows(TTvADODataSet& ds, const QString& procedure = u"SPT_Rows_s;1"_s)
    {
        ds.setObjectName(u"RowsQry"_s);
        ds.CommandText = procedure;
        ds.setLockType(ltBatchOptimistic);
        if (!ds.FindParam(u"@PUser"_s))
            ds.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        ds.setConnection(&conn());
        ds.Open();
        ds.setConnection(nullptr);
    }

    void insertRow(const QString& name)
    {
        TTvADOStoredProc insert(conn(), u"SPT_Rows_i;1"_s);
        insert.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        insert.addParam(u"@PName"_s, ftString, pdInput, name, 50);
        insert.ExecProc();
    }
};

// Reads the list whole as the reference, then in batches with a model, a grid and a navigator
// attached, and expects the same contents, types and current cell at the end.
TEST_F(ListFetchTest, ABatchedListHoldsWhatAWholeReadHoldsAndTheGridKeepsItsPlace)
{
    QStringList whole;
    {
        FetchBatch rows(1000);
        TTvADODataSet ds;
        openRows(ds);
        ASSERT_FALSE(ds.isFetching());   // twenty rows fit the first batch
        whole = contents(ds);
        EXPECT_EQ(ds.FieldByName(u"Late"_s).dataType(), ftInteger);
        EXPECT_EQ(ds.FieldByName(u"Big"_s).dataType(), ftLargeint);
    }
    ASSERT_EQ(whole.size(), 20);

    // One row at a time, an uneven split, one row left over, and exactly all the rows. With 20 the
    // list still counts as fetching after the opening, because its end has not been met yet.
    for (const int batch : {1, 3, 19, 20}) {
        SCOPED_TRACE(batch);
        FetchBatch rows(batch);
        TTvADODataSet ds;
        // Model, grid and navigator are attached before the opening, so they live through each
        // later batch; the tester aborts on a model signal that breaks the Qt rules.
        TDataSetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QTableView grid;
        grid.setModel(&model);
        TDBNavigator navigator;
        navigator.setDataSet(&ds);
        int told = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++told; });
        openRows(ds);
        EXPECT_TRUE(ds.isFetching());
        // Asking the model for its row count does not pull in the rest, unlike RecordCount on the
        // dataset.
        EXPECT_EQ(model.rowCount(), batch);
        EXPECT_EQ(ds.FieldByName(u"Code"_s).asInteger(), 1);
        grid.setCurrentIndex(model.index(0, 1));
        EXPECT_TRUE(navigator.button(TDBNavigator::nbLast)->isEnabled());   // more rows to come

        letRowsArrive(ds);
        EXPECT_FALSE(ds.isFetching());
        EXPECT_FALSE(ds.isIncomplete());
        EXPECT_EQ(model.rowCount(), 20);
        // The rows left after the first batch, divided by the batch size and rounded up. For 3
        // that is 17 rows in 6 batches, for 19 it is 1, and for 20 it is 0, since the last read
        // brings nothing.
        EXPECT_EQ(told, (20 - batch + batch - 1) / batch);   // once per batch that brought rows
        EXPECT_EQ(grid.currentIndex(), model.index(0, 1));
        EXPECT_TRUE(grid.selectionModel()->isSelected(model.index(0, 1)));
        EXPECT_EQ(ds.RecNo(), 1);
        ds.Last();
        // With the list complete and the cursor on its last row, there is nowhere further to go;
        // before the rest arrived the same button had to stay enabled.
        EXPECT_FALSE(navigator.button(TDBNavigator::nbLast)->isEnabled());
        ds.First();
        // Columns typed by a late first value or a late large one end as a whole read types them.
        EXPECT_EQ(ds.FieldByName(u"Late"_s).dataType(), ftInteger);
        // With a batch of 3 the opening sees just nulls in Late and small numbers in Big, so both
        // types have to be settled again as later rows arrive.
        EXPECT_EQ(ds.FieldByName(u"Big"_s).dataType(), ftLargeint);
        EXPECT_EQ(contents(ds), whole);
    }
}

// Each case starts with two rows loaded and performs one operation that cannot be answered from
// those two. The fetch must be over when the operation returns.
TEST_F(ListFetchTest, WhatNeedsEveryRowReadsTheRestFirst)
{
    FetchBatch rows(2);
    // act triggers the reading and check looks at the result afterwards; an empty check means that
    // act has already tested everything.
    struct Case {
        const char* name;
        std::function<void(TTvADODataSet&)> act;
        std::function<void(TTvADODataSet&)> check;
    };
    const auto code = [](TTvADODataSet& ds) { return ds.FieldByName(u"Code"_s).asInteger(); };
    const Case cases[] = {
        {"count", [](TTvADODataSet& ds) { EXPECT_EQ(ds.RecordCount(), 20); }, {}},
        {"last", [](TTvADODataSet& ds) { ds.Last(); }, [&](TTvADODataSet& ds) {
             EXPECT_EQ(code(ds), 20);
             EXPECT_TRUE(ds.Eof());
         }},
        {"next to the end", [](TTvADODataSet& ds) {
             int seen = 0;
             for (ds.First(); !ds.Eof(); ds.Next())
                 ++seen;
             EXPECT_EQ(seen, 20);
         }, {}},
        {"record number", [](TTvADODataSet& ds) { ds.setRecNo(15); }, [&](TTvADODataSet& ds) { EXPECT_EQ(code(ds), 15); }},
        {"locate", [](TTvADODataSet& ds) { EXPECT_TRUE(ds.Locate(u"Name"_s, u"plot 3"_s)); },
         [&](TTvADODataSet& ds) { EXPECT_EQ(code(ds), 18); }},
        {"lookup", [](TTvADODataSet& ds) { EXPECT_EQ(ds.Lookup(u"Code"_s, 19, u"Name"_s).toString(), u"plot 2"_s); }, {}},
        {"filter", [](TTvADODataSet& ds) {
             ds.setFilter(u"Dunams > 8"_s);
             // Dunams above 8 means codes 17 to 20, four rows, none of them in the first batch.
             ds.setFiltered(true);
         }, [](TTvADODataSet& ds) { EXPECT_EQ(ds.RecordCount(), 4); }},
        {"sort", [](TTvADODataSet& ds) { ds.setSort(u"Name"_s); }, [&](TTvADODataSet& ds) {
             ds.First();
             EXPECT_EQ(code(ds), 20);   // "plot 1" sorts first; it is the last row read
             ds.Last();
             // The names sort as text, so 'plot 9' comes after 'plot 20'; it belongs to code 21 -
             // 9 = 12.
             EXPECT_EQ(code(ds), 12);   // "plot 9"
         }},
        {"clone", [](TTvADODataSet& ds) {
             TDataSet clone;
             clone.Clone(ds);
             EXPECT_EQ(clone.RecordCount(), 20);
         }, {}},
        {"pending count", [](TTvADODataSet& ds) { EXPECT_EQ(ds.PendingUpdatesCount(), 0); }, {}},
        {"bookmark", [](TTvADODataSet& ds) { EXPECT_TRUE(ds.BookmarkValid(ds.GetBookmark())); }, {}},
        {"append", [](TTvADODataSet& ds) { ds.Append(); }, [](TTvADODataSet& ds) {
             EXPECT_EQ(ds.RecNo(), 21);   // after the whole list
             ds.Cancel();
         }},
        {"batch update", [](TTvADODataSet& ds) { ds.UpdateBatch(); }, [](TTvADODataSet& ds) { EXPECT_EQ(ds.RecordCount(), 20); }},
        {"delete the last read", [](TTvADODataSet& ds) {
             // Next stands on row 2, the last one loaded. Deleting it must bring up code 3, which
             // means that the rest is read before the cursor is placed.
             ds.Next();
             ds.Delete();   // the record after it moves up, though it was not read yet
         }, [&](TTvADODataSet& ds) { EXPECT_EQ(code(ds), 3); }},
        {"output values", [](TTvADODataSet& ds) { ds.ParamByName(u"@PUser"_s); }, {}},
        {"close", [](TTvADODataSet& ds) {
             int seen = 0;
             // The handler sees all 20 rows, so an ordinary Close completes the list before
             // BeforeClose runs.
             ds.BeforeClose = [&](TDataSet& d) { seen = d.loadedCount(); };
             ds.Close();
             EXPECT_EQ(seen, 20);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTvADODataSet ds;
        openRows(ds);
        ASSERT_TRUE(ds.isFetching());
        // loadedCount reports the rows held so far without reading more, which is why it is used
        // here and not RecordCount.
        ASSERT_EQ(ds.loadedCount(), 2);
        c.act(ds);
        EXPECT_FALSE(ds.isFetching());
        if (c.check)
            c.check(ds);
    }
}

// An unfinished list still occupies its connection, so other work on that connection first reads
// the list to its end, even though the dataset itself was detached.
TEST_F(ListFetchTest, AnyOtherCommandOnTheConnectionCompletesTheListFirst)
{
    FetchBatch rows(2);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a procedure call", [this] { insertRow(u"late"_s); }},
        {"another list", [this] {
             TTvADODataSet other;
             openPlots(other);
         }},
        {"a transaction", [this] {
             // The row is committed, so it really is in the table and the DELETE after each case
             // has to remove it.
             TTvTransaction tx(conn());
             insertRow(u"late"_s);
             tx.commit();
         }},
        {"the connection's close", [this] { conn().Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTvADODataSet ds;
        openRows(ds);   // detached after opening, as the screens' lists are
        ASSERT_TRUE(ds.isFetching());
        EXPECT_EQ(ds.Connection(), nullptr);
        db().clearCalls();
        c.act();
        EXPECT_FALSE(ds.isFetching());
        // An insert adds a 21st row to the table, yet the list holds 20. Reading it with
        // loadedCount keeps the check from starting a read of its own.
        EXPECT_EQ(ds.loadedCount(), 20);   // read before the call, which may add a row
        EXPECT_TRUE(ds.Active());
        // Brings the table back to twenty rows; otherwise the next case would find 21 and fail its
        // count.
        db().exec(u"DELETE FROM TestRows WHERE Code > 20"_s);
    }
}

// Three ways for a half-read list to end: the dataset is destroyed, it is closed without reading
// on, or its connection goes away. The connection or the rows must stay usable after each.
TEST_F(ListFetchTest, AListDroppedHalfWayFreesTheConnection)
{
    FetchBatch rows(2);
    {
        TTvADODataSet ds;
        openRows(ds);
        ASSERT_TRUE(ds.isFetching());
    }
    EXPECT_NO_THROW(insertRow(u"after"_s));
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestRows"_s).toInt(), 21);

    // Closed unread, to be read again: nothing more is read, and the next read is whole.
    {
        TTvADODataSet again;
        int seen = -1;
        again.BeforeClose = [&seen](TDataSet& d) { seen = d.loadedCount(); };
        openRows(again);
        ASSERT_TRUE(again.isFetching());
        // CloseUnread drops the remaining rows where Close would read them, so BeforeClose sees
        // the two already loaded and not twenty.
        again.CloseUnread();
        EXPECT_EQ(seen, 2);
        EXPECT_FALSE(again.Active());
        EXPECT_NO_THROW(insertRow(u"unread"_s));
        openRows(again);
        // Twenty seeded rows plus 'after' and 'unread': the second opening starts afresh and
        // includes both inserts.
        EXPECT_EQ(again.RecordCount(), 22);
    }
    // Removes 'unread', which got code 22, and keeps 'after' with code 21, hence the 21 rows
    // expected at the end.
    db().exec(u"DELETE FROM TestRows WHERE Code > 21"_s);

    // A connection going away reads the rest first: the list stays whole.
    TTvADODataSet ds;
    {
        // The connection lives in the inner block and the dataset outside it, so the connection is
        // destroyed first, while the list is still fetching.
        TTvADOConnection own;
        own.ConnectionString = conn().ConnectionString;
        ds.CommandText = u"SPT_Rows_s;1"_s;
        ds.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        ds.setConnection(&own);
        ds.Open();
        ds.setConnection(nullptr);
        ASSERT_TRUE(ds.isFetching());
    }
    EXPECT_FALSE(ds.isFetching());
    EXPECT_EQ(ds.RecordCount(), 21);
}

// The same failure at row 6 is met twice: once with rows arriving on the event loop, where no
// caller can catch it, and once inside a call, where the caller gets the exception.
TEST_F(ListFetchTest, AReadThatFailsHalfWayShowsItsErrorAndMarksTheList)
{
    FetchBatch rows(2);
    ScriptedQuestions questions;
    {
        // On the event loop: the error box, and the rows read so far marked as short.
        TTvADODataSet ds;
        TDataSetModel model(&ds);
        openRows(ds, u"SPT_Rows_Broken;1"_s);
        ASSERT_TRUE(ds.isFetching());
        letRowsArrive(ds);
        EXPECT_FALSE(ds.isFetching());
        EXPECT_TRUE(ds.isIncomplete());
        EXPECT_EQ(questions.errors, QList<QString>{u"Row 6 cannot be read"_s});
        // Batches of two load rows 1 to 4; the third batch yields row 5 and then fails. Row 5 is
        // kept, so five rows remain.
        EXPECT_EQ(ds.RecordCount(), 5);
        EXPECT_EQ(model.rowCount(), 5);
        // Index 4 is the last of the five rows; its header shows an ellipsis so that the user can
        // see the list is cut short.
        EXPECT_EQ(model.headerData(4, Qt::Vertical).toString(), u"\u2026"_s);
        // The opening succeeded, but the recorded call must end up as failed, because its rows
        // could not all be read.
        EXPECT_FALSE(db().calls().last().succeeded);
        EXPECT_EQ(db().calls().last().procedure, u"SPT_Rows_Broken;1"_s);
    }
    // Cleared so that the empty check further down speaks for the second block alone.
    questions.errors.clear();
    {
        // Where a caller needs the rows, the error is the caller's, once.
        TTvADODataSet ds;
        openRows(ds, u"SPT_Rows_Broken;1"_s);
        try {
            ds.Last();
            FAIL();
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), u"Row 6 cannot be read"_s);
            EXPECT_EQ(e.procedure(), u"SPT_Rows_Broken;1"_s);
        }
        EXPECT_TRUE(ds.isIncomplete());
        EXPECT_EQ(ds.RecordCount(), 5);
        // The error has been reported once, so a second Last does not throw again and simply goes
        // to the last row that was read.
        ds.Last();
        EXPECT_EQ(ds.FieldByName(u"Code"_s).asInteger(), 5);
        EXPECT_TRUE(questions.errors.isEmpty());
        EXPECT_NO_THROW(insertRow(u"after"_s));   // the connection is free again
    }
}

TEST_F(ListFetchTest, AHandlerOfTheOpenMayReadEveryRowAtOnce)
{
    // A picker refilled as its list opens counts the rows before the rest is read.
    FetchBatch rows(2);
    TTvADODataSet ds;
    int counted = -1;
    // The reset signal arrives inside Open, before openRows has detached the dataset. The Active
    // check passes over resets signalled while the list is not open.
    QObject::connect(&ds, &TDataSet::datasetReset, [&] {
        if (ds.Active())
            counted = ds.RecordCount();
    });
    openRows(ds);
    EXPECT_EQ(counted, 20);
    EXPECT_FALSE(ds.isFetching());
    // Lets anything queued for the fetch run. Since the handler has already read the whole list,
    // no row may be added a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.RecordCount(), 20);
}
