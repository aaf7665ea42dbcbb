// The dataset engine on in-memory rows: states, events, calculated and lookup fields,
// ordering, locate, bookmarks, clones and the batch bookkeeping.
#include "framework/db/dataset.h"
#include "framework/db/dberror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Plots: Code, Name, Dunams, Protocol, Active.
void makePlots(TDataSet& ds, TLockType lock = ltBatchOptimistic)
{
    ds.setObjectName(u"PlotsQry"_s);
    ds.addField(u"Code"_s, ftInteger);
    ds.addField(u"Name"_s, ftWideString, 50);
    ds.addField(u"Dunams"_s, ftFloat);
    ds.addField(u"Protocol"_s, ftInteger);
    ds.addField(u"Active"_s, ftBoolean);
    ds.setLockType(lock);
    // Comes after all field definitions. A test that needs calculated or lookup fields adds them
    // before it calls makePlots.
    ds.CreateDataSet();
    struct Row { int code; const char16_t* name; double dunams; int protocol; bool active; };
    // The expected orders, filters and lookups in the tests rest on these values: Dunams differs
    // in every row, protocol 10 occurs twice, and only row 2 is inactive. Changing a row means
    // reworking those expectations.
    const Row rows[] = {{1, u"צפון", 3.5, 10, true}, {2, u"darom", 1.0, 20, false},
                        {3, u"Maarav", 2.5, 10, true}, {4, u"מזרח", 5.0, 30, true}};
    for (const Row& r : rows) {
        ds.Append();
        ds.FieldByName(u"Code"_s).setValue(r.code);
        ds.FieldByName(u"Name"_s).setValue(QString::fromUtf16(r.name));
        ds.FieldByName(u"Dunams"_s).setValue(r.dunams);
        ds.FieldByName(u"Protocol"_s).setValue(r.protocol);
        ds.FieldByName(u"Active"_s).setValue(r.active);
        ds.Post();
    }
    ds.UpdateBatch();   // loaded rows count as written
    // The appends leave the cursor on the last row; the tests count on starting at Code 1.
    ds.First();
}

QList<int> codes(TDataSet& ds)
{
    // Reads the visible rows in view order. storeRowAt turns a position in the sorted and filtered
    // view into a store row, so the cursor stays where it is and no scroll event or implied post
    // is set off.
    QList<int> result;
    for (int i = 0; i < ds.RecordCount(); ++i)
        result << ds.FieldByName(u"Code"_s).valueAtRow(ds.storeRowAt(i)).toInt();
    return result;
}
} // namespace

TEST(DataSet, ClosedDatasetRefusesWithClearErrors)
{
    TDataSet ds;
    ds.setObjectName(u"ClosedQry"_s);
    ds.addField(u"Code"_s, ftInteger);
    EXPECT_THROW(ds.Edit(), TDbError);
    EXPECT_THROW(ds.Next(), TDbError);
    try {
        ds.FieldByName(u"Missing"_s);
        FAIL();
    } catch (const TDbError& e) {
        // The message has to name both the field and the dataset, so that a wrong name can be
        // traced to its query.
        EXPECT_TRUE(e.text().contains(u"Missing"_s)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(u"ClosedQry"_s));
    }
    // Unlike Edit and Next, reading a field of a closed dataset is allowed and gives null.
    EXPECT_TRUE(ds.FieldByName(u"code"_s).isNull());   // names match without case
}

TEST(DataSet, EditPostCancelAndNavigation)
{
    TDataSet ds;
    makePlots(ds);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_TRUE(ds.Bof());
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    // Moving on from the end keeps the cursor on the last row: RecNo counts from 1 and stays at 4.
    ds.Next();
    EXPECT_EQ(ds.RecNo(), 4);

    ds.First();
    ds.Edit();
    ds.FieldByName(u"Name"_s).setValue(u"changed"_s);
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(u"Name"_s).asString(), u"צפון"_s);

    ds.Edit();
    ds.FieldByName(u"Dunams"_s).setValue(u"4.25"_s);   // text converts to the field's type
    ds.Next();                                          // scrolling posts the edit
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.First();
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"Dunams"_s).asFloat(), 4.25);
    // Posting only stores the change in the batch; the row counts as modified until the batch is
    // written or cancelled.
    EXPECT_EQ(ds.UpdateStatus(), usModified);

    ds.Append();
    // A listener that moves the cursor off the removed row (as a grid does) must not post it.
    int posts = 0;
    ds.BeforePost = [&](TDataSet&) { ++posts; };
    // Scrolling posts a record that is being edited. Cancel must therefore be back in dsBrowse
    // before it emits rowRemoved, or the setRecNo in this listener would try to post the record
    // just thrown away.
    QObject::connect(&ds, &TDataSet::rowRemoved, &ds, [&](int row) {
        EXPECT_EQ(ds.State(), dsBrowse);
        ds.setRecNo(row);
    });
    ds.Cancel();   // a cancelled insert leaves no row behind
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(ds.RecordCount(), 4);
    // The one pending change is the earlier Dunams edit; the cancelled insert adds none.
    EXPECT_EQ(ds.pendingCount(), 1);
    ds.BeforePost = nullptr;
    QObject::disconnect(&ds, &TDataSet::rowRemoved, nullptr, nullptr);

    EXPECT_THROW(ds.FieldByName(u"Name"_s).setValue(u"x"_s), TDbError);   // browsing
    ds.Edit();
    // Text is accepted only if it converts: "4.25" suited the float field above, while "abc" is no
    // integer.
    EXPECT_THROW(ds.FieldByName(u"Code"_s).setValue(u"abc"_s), TDbError);
}

TEST(DataSet, EventsCanRefuseAndRunInOrder)
{
    TDataSet ds;
    makePlots(ds);
    QStringList log;
    ds.BeforeEdit = [&](TDataSet&) { log << u"BeforeEdit"_s; };
    ds.BeforePost = [&](TDataSet& d) {
        // Logged before the check, so a refused post leaves an entry as well.
        log << u"BeforePost"_s;
        if (d.FieldByName(u"Name"_s).asString().isEmpty())
            throw TDbError(u"Name is required"_s);
    };
    ds.AfterPost = [&](TDataSet&) { log << u"AfterPost"_s; };
    ds.BeforeScroll = [&](TDataSet&) { log << u"BeforeScroll"_s; };
    ds.AfterScroll = [&](TDataSet&) { log << u"AfterScroll"_s; };
    ds.BeforeDelete = [&](TDataSet&) { Abort(); };

    ds.Edit();
    ds.FieldByName(u"Name"_s).clear();
    EXPECT_THROW(ds.Post(), TDbError);
    EXPECT_EQ(ds.State(), dsEdit);   // the record stays in edit after a refused post
    ds.FieldByName(u"Name"_s).setValue(u"ok"_s);
    ds.Post();
    ds.Next();
    // BeforePost stands twice, for the refused and the accepted post, but AfterPost only once.
    // Next finds nothing left to post and adds just the two scroll events.
    EXPECT_EQ(log, (QStringList{u"BeforeEdit"_s, u"BeforePost"_s, u"BeforePost"_s, u"AfterPost"_s,
                                u"BeforeScroll"_s, u"AfterScroll"_s}));

    EXPECT_THROW(ds.Delete(), EAbort);
    EXPECT_EQ(ds.RecordCount(), 4);

    TField& name = ds.FieldByName(u"Name"_s);
    // Runs before the value is stored, so throwing here keeps the old one. The cursor is on row 2
    // after Next, hence "darom" below.
    name.OnValidate = [](TField&, const QVariant& v) {
        if (v.toString() == u"typed"_s)
            throw TDbError(u"You must enter value from list"_s);
    };
    ds.Edit();
    EXPECT_THROW(name.setValue(u"typed"_s), TDbError);
    EXPECT_EQ(name.asString(), u"darom"_s);
}

TEST(DataSet, CalculatedAndLookupFields)
{
    // Declared before ds so that it is destroyed after it: the lookup field is given this
    // dataset's address.
    TDataSet protocols;
    protocols.addField(u"Code"_s, ftInteger);
    protocols.addField(u"Name"_s, ftWideString);
    protocols.CreateDataSet();
    for (auto [code, name] : {std::pair{10, u"Citrus"_s}, {20, u"Vegetables"_s}}) {
        protocols.Append();
        protocols.FieldByName(u"Code"_s).setValue(code);
        protocols.FieldByName(u"Name"_s).setValue(name);
        protocols.Post();
    }

    TDataSet ds;
    ds.addCalculatedField(u"Label"_s, ftWideString);
    // Protocol in ds is matched against Code in protocols, and the Name found there is shown. Row
    // 1 has protocol 10 and so shows "Citrus".
    ds.addLookupField(u"LuProtocol"_s, ftWideString, 50, u"Protocol"_s, &protocols, u"Code"_s, u"Name"_s);
    // Inside this handler a calculated field may be written; the same write from outside is
    // refused further down, even during an edit.
    ds.OnCalcFields = [](TDataSet& d) {
        d.FieldByName(u"Label"_s).setValue(d.FieldByName(u"Name"_s).asString() + u" ("_s
                                           + d.FieldByName(u"Dunams"_s).asString() + u")"_s);
    };
    makePlots(ds);
    EXPECT_EQ(ds.FieldByName(u"Label"_s).asString(), u"צפון (3.5)"_s);
    EXPECT_EQ(ds.FieldByName(u"LuProtocol"_s).asString(), u"Citrus"_s);
    ds.Last();
    EXPECT_TRUE(ds.FieldByName(u"LuProtocol"_s).isNull());   // protocol 30 is not in the list

    ds.Edit();
    ds.FieldByName(u"LuProtocol"_s).setValue(u"Vegetables"_s);   // writing the text sets the key
    // "Vegetables" is looked up backwards: its row in the list has Code 20, which replaces the 30
    // in Protocol.
    EXPECT_EQ(ds.FieldByName(u"Protocol"_s).asInteger(), 20);
    ds.FieldByName(u"Dunams"_s).setValue(6);
    // The label is recalculated while the record is still being edited, before any Post.
    EXPECT_EQ(ds.FieldByName(u"Label"_s).asString(), u"מזרח (6)"_s);
    EXPECT_THROW(ds.FieldByName(u"Label"_s).setValue(u"x"_s), TDbError);
    ds.Post();

    // A change in the lookup list shows at once.
    protocols.First();
    protocols.Edit();
    // Citrus moves from code 10 to 30. Row 1 still has protocol 10, so it loses its match although
    // ds itself was not edited.
    protocols.FieldByName(u"Code"_s).setValue(30);
    protocols.Post();
    ds.First();
    EXPECT_TRUE(ds.FieldByName(u"LuProtocol"_s).isNull());
}

TEST(DataSet, SortFilterLocateAndBookmarks)
{
    TDataSet ds;
    makePlots(ds);
    struct Case { const char* sort; QList<int> order; };
    // DESC belongs only to the field it follows: in "Protocol, Dunams DESC" the two rows with
    // protocol 10 come first, 3.5 before 2.5, giving 1, 3, 2, 4. Names sort without case, so
    // "darom" precedes "Maarav", with the Hebrew names after them. An empty sort restores the
    // order of entry.
    const Case cases[] = {{"Dunams", {2, 3, 1, 4}}, {"Dunams DESC", {4, 1, 3, 2}},
                          {"Protocol, Dunams DESC", {1, 3, 2, 4}}, {"Name", {2, 3, 4, 1}},
                          {"", {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        ds.setSort(QString::fromUtf8(c.sort));
        EXPECT_EQ(codes(ds), c.order);
    }
    EXPECT_THROW(ds.setSort(u"NoSuchField"_s), TDbError);

    ds.setSort(u"Dunams"_s);
    ds.setFilter(u"Active = True AND Dunams > 2"_s);
    ds.setFiltered(true);
    // Row 2 drops out, being inactive and only 1.0. The others have 2.5, 3.5 and 5.0, which gives
    // 3, 1, 4.
    EXPECT_EQ(codes(ds), (QList<int>{3, 1, 4}));   // the sort holds under the filter
    EXPECT_THROW(ds.setFilter(u"Dunams >"_s), TDbError);
    EXPECT_EQ(codes(ds), (QList<int>{3, 1, 4}));   // a bad filter leaves the old one
    ds.setFiltered(false);

    EXPECT_TRUE(ds.Locate(u"Name"_s, u"MAARAV"_s, loCaseInsensitive));
    EXPECT_EQ(ds.FieldByName(u"Code"_s).asInteger(), 3);
    // The stored name is "Maarav", so without the option the capitals do not match.
    EXPECT_FALSE(ds.Locate(u"Name"_s, u"MAARAV"_s, 0));
    // Several key fields are separated by semicolons, and the list holds their values in the same
    // order.
    EXPECT_TRUE(ds.Locate(u"Protocol;Active"_s, QVariantList{10, true}, 0));
    EXPECT_TRUE(ds.Locate(u"Name"_s, u"מז"_s, loPartialKey));
    EXPECT_EQ(ds.FieldByName(u"Code"_s).asInteger(), 4);
    EXPECT_EQ(ds.Lookup(u"Code"_s, 2, u"Name"_s).toString(), u"darom"_s);

    // Lookup fetched a value from row 2 without moving the cursor, so the bookmark marks Code 4,
    // found by the last Locate.
    const TBookmark mark = ds.GetBookmark();
    ds.First();
    ds.setSort(u"Dunams DESC"_s);
    // A bookmark follows the record, not its position: Code 4 was last in the ascending sort and
    // is first in the descending one.
    ds.GotoBookmark(mark);
    EXPECT_EQ(ds.FieldByName(u"Code"_s).asInteger(), 4);
}

TEST(DataSet, BatchStatusCloneAndCancelBatch)
{
    TDataSet ds;
    makePlots(ds);
    ds.Edit();
    ds.FieldByName(u"Name"_s).setValue(u"edited"_s);
    ds.Post();
    ds.Last();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"Code"_s).setValue(9);
    ds.Post();
    // One edit (Code 1), one delete (Code 4) and one insert (Code 9).
    EXPECT_EQ(ds.pendingCount(), 3);

    TDataSet clone;
    // The clone sees the same records, with their pending changes, but has a filter of its own. It
    // lists 1, 4 and 9, while ds goes on showing 1, 2, 3 and 9.
    clone.Clone(ds);
    clone.setFilterGroup(fgPendingRecords);
    EXPECT_EQ(clone.RecordCount(), 3);   // the deleted record is pending too
    EXPECT_EQ(ds.RecordCount(), 4);      // the dataset's own view is untouched

    ds.CancelBatch();
    // All three changes are undone: the deleted row returns to its old place and the inserted one
    // disappears.
    EXPECT_EQ(codes(ds), (QList<int>{1, 2, 3, 4}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"Name"_s).asString(), u"צפון"_s);
    EXPECT_EQ(ds.pendingCount(), 0);
}

TEST(DataSet, ReadOnlyLockRefusesChanges)
{
    TDataSet ds;
    makePlots(ds, ltBatchOptimistic);
    // Set only after loading, because makePlots itself has to append rows.
    ds.setLockType(ltReadOnly);
    EXPECT_THROW(ds.Edit(), TDbError);
    EXPECT_THROW(ds.Append(), TDbError);
    EXPECT_THROW(ds.Delete(), TDbError);
}

TEST(DataSet, DisabledControlsHearOfABatchOnceItEnds)
{
    TDataSet ds;
    makePlots(ds);
    int states = 0, resets = 0, rows = 0;
    QObject::connect(&ds, &TDataSet::stateChanged, [&] { ++states; });
    QObject::connect(&ds, &TDataSet::datasetReset, [&] { ++resets; });
    QObject::connect(&ds, &TDataSet::rowChanged, [&] { ++rows; });
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(u"Dunams"_s).setValue(ds.FieldByName(u"Dunams"_s).asFloat() * 2);
        ds.Post();
    }
    // Four edits and posts have run without a single signal reaching the listeners.
    EXPECT_EQ(states + resets + rows, 0);
    ds.EnableControls();
    // However many changes were held back, listeners get one state signal and one reset, enough to
    // read everything afresh.
    EXPECT_EQ(states, 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(ds.State(), dsBrowse);
    // Enabled again, every change is heard.
    ds.First();
    ds.Edit();
    EXPECT_EQ(states, 2);
}

TEST(DataSet, ANewRecordAndTheCancelOfOneScrollLikeAMove)
{
    struct Case {
        const char* name;
        std::function<void(TDataSet&)> act;
        QStringList scrolls;   // the code and the state each after-scroll sees
    };
    // All cases start on Code 2, which tells the two cancels apart: a cancelled append ends on the
    // last row, Code 4, a cancelled insert back on Code 2. Cancelling an edit moves nothing and
    // must not scroll.
    const Case cases[] = {
        {"append", [](TDataSet& d) { d.Append(); }, {u"9 new"_s}},
        {"insert", [](TDataSet& d) { d.Insert(); }, {u"9 new"_s}},
        {"an appended record cancelled", [](TDataSet& d) { d.Append(); d.Cancel(); }, {u"9 new"_s, u"4 browse"_s}},
        {"an inserted record cancelled", [](TDataSet& d) { d.Insert(); d.Cancel(); }, {u"9 new"_s, u"2 browse"_s}},
        {"an edit cancelled", [](TDataSet& d) { d.Edit(); d.Cancel(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataSet ds;
        makePlots(ds);
        ds.Locate(u"Code"_s, 2);
        // Runs before the after-scroll event, which therefore already sees code 9 in the new
        // record.
        ds.OnNewRecord = [](TDataSet& d) { d.FieldByName(u"Code"_s).setValue(9); };
        QStringList scrolls;
        // Attached after Locate, so that the move to the starting row is not recorded.
        ds.AfterScroll = [&](TDataSet& d) {
            scrolls << d.FieldByName(u"Code"_s).asString() + (d.State() == dsInsert ? u" new"_s : u" browse"_s);
        };
        c.act(ds);
        EXPECT_EQ(scrolls, c.scrolls);
    }
}
