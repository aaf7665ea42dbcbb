// The dataset and stored-procedure classes on the real local database.
#include "plotsfixture.h"

#include "framework/ui/waitfrm.h"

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

TEST_F(PlotsDatabaseTest, DeclaredFieldsFixTypesAndMissingOnesFail)
{
    TTvADODataSet ds;
    ds.addField(u"Code"_s, ftInteger);
    ds.addField(u"Dunams"_s, ftWideString, 20);   // declared as text: the rows convert
    openPlots(ds);
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.FieldByName(u"Dunams"_s).asString(), u"3.5"_s);

    TTvADODataSet bad;
    bad.addField(u"NoSuchColumn"_s, ftInteger);
    EXPECT_THROW(openPlots(bad), TDbError);
    EXPECT_FALSE(bad.Active());
}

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
        insert.raiseOnPError();
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"Plot name exists"_s);
        EXPECT_EQ(e.procedure(), u"SPT_Plots_i;1"_s);
    }
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestPlots"_s).toInt(), 5);

    TTvADOStoredProc wrongType(conn(), u"SPT_Plots_i;1"_s);
    wrongType.addParam(u"@PUser"_s, ftInteger, pdInput, u"five"_s);
    EXPECT_THROW(wrongType.ExecProc(), TDbError);
    EXPECT_THROW(insert.ParamByName(u"@PNoSuch"_s), TDbError);

    TTvADOStoredProc fail(conn(), u"SPT_Fail;1"_s);
    fail.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    EXPECT_THROW(fail.ExecProc(), TDbError);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestPlots WHERE Name = 'half'"_s).toInt(), 0);
}

TEST_F(PlotsDatabaseTest, SnapshotFollowsScrollsAndCopiesFields)
{
    TDataSet protocols;
    protocols.addField(u"Code"_s, ftInteger);
    protocols.addField(u"Name"_s, ftWideString);
    protocols.CreateDataSet();
    TTvADODataSet ds;
    ds.addField(u"Code"_s, ftInteger).setReadOnly();
    ds.addField(u"Name"_s, ftWideString);
    ds.addField(u"Dunams"_s, ftFloat);
    ds.addField(u"Protocol"_s, ftInteger);
    ds.addLookupField(u"LuProtocol"_s, ftWideString, 50, u"Protocol"_s, &protocols, u"Code"_s, u"Name"_s);
    openPlots(ds);

    ds.Edit();
    EXPECT_THROW(CopyFieldFromSnapshot(ds, u"Name"_s), TDbError);   // no scroll yet
    ds.Cancel();

    ds.Next();   // snapshot: plot 1
    ds.Edit();
    CopyFieldFromSnapshot(ds, u"Dunams"_s);
    CopyFieldFromSnapshot(ds, u"LuProtocol"_s);   // a lookup copies its key
    CopyFieldFromSnapshot(ds, u"Code"_s);         // read-only: left alone
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"Dunams"_s).asFloat(), 3.5);
    EXPECT_EQ(ds.FieldByName(u"Protocol"_s).asInteger(), 10);
    EXPECT_EQ(ds.FieldByName(u"Code"_s).asInteger(), 2);
    ds.Post();
    ds.First();   // snapshot: plot 2 as edited

    // An empty dataset keeps the snapshot it had.
    ds.setFilter(u"Code = 99"_s);
    ds.setFiltered(true);
    ds.First();
    ds.Next();
    EXPECT_TRUE(ds.hasSnapshot());
    EXPECT_EQ(ds.snapshot()[0].toInt(), 2);
}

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
    EXPECT_EQ(ds.PendingUpdatesCount(), 2);
    EXPECT_EQ(ds.RecordCount(), 1);   // its own filter is untouched
}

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
    EXPECT_TRUE(ds.FieldByName(u"Code"_s).isNull());

    TTvADODataSet empty;
    openPlots(empty, 99);
    EXPECT_NO_THROW(empty.DuplicateRecord());
    EXPECT_EQ(empty.State(), dsBrowse);
}

TEST_F(PlotsDatabaseTest, CheckRequiredSkipsReadOnlyAndCalculatedFields)
{
    TTvADODataSet ds;
    ds.addField(u"Code"_s, ftInteger).setReadOnly().setRequired();
    ds.addField(u"Name"_s, ftWideString).setRequired().setDisplayLabel(u"שם"_s);
    ds.addField(u"Dunams"_s, ftFloat);
    ds.addCalculatedField(u"Calc"_s, ftWideString).setRequired();
    openPlots(ds);
    bool focused = false;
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
