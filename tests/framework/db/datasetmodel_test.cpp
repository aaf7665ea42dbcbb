// The grid model over a dataset: consistent with Qt's rules, and edits go through the dataset.
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "support/testseams.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
void fill(TDataSet& ds)
{
    // Being read-only, Code is left null in the rows below; it serves to show a column that cannot
    // be edited.
    ds.addField(u"Code"_s, ftInteger).setReadOnly();
    ds.addField(u"Name"_s, ftWideString).setDisplayLabel(u"שם"_s);
    ds.addField(u"Active"_s, ftBoolean);
    ds.addField(u"Hidden"_s, ftInteger).setVisible(false);
    ds.setLockType(ltBatchOptimistic);
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName(u"Name"_s).setValue(u"plot %1"_s.arg(i));
        // Only the second row is inactive.
        ds.FieldByName(u"Active"_s).setValue(i != 2);
        ds.Post();
    }
}
} // namespace

TEST(DataSetModel, FollowsTheDatasetThroughEditsInsertsDeletesAndResets)
{
    TDataSet ds;
    TDataSetModel model(&ds);
    // Checks the model's signals and indexes at every change and aborts on the first breach. The
    // model is attached before the dataset has any fields, so the opening is checked too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(ds);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);   // the hidden field is not a column
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"שם"_s);
    // Columns are counted over visible fields: 0 Code, 1 Name, 2 Active. Model rows count from 0,
    // so row 1 is the inactive "plot 2".
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);

    // setData puts the record into edit and leaves it there; posting is up to the caller.
    ASSERT_TRUE(model.setData(model.index(2, 1), u"renamed"_s));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Post();
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), u"renamed"_s);
    ASSERT_TRUE(model.setData(model.index(1, 2), int(Qt::Checked), Qt::CheckStateRole));
    ds.Post();
    EXPECT_TRUE(ds.FieldByName(u"Active"_s).asBoolean());

    ds.Append();
    // The new record is a model row even before it is posted, so Cancel has to remove it again.
    EXPECT_EQ(model.rowCount(), 4);
    ds.Cancel();
    EXPECT_EQ(model.rowCount(), 3);
    ds.First();
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 2);
    ds.setSort(u"Name DESC"_s);
    // "plot 2" and "renamed" are left, and descending order puts "renamed" on top.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"renamed"_s);
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetModel, RefusedEditIsShownNotThrown)
{
    ScriptedQuestions questions;
    TDataSet ds;
    fill(ds);
    TDataSetModel model(&ds);
    // Attached after fill, whose own writes to Name would otherwise be refused.
    ds.FieldByName(u"Name"_s).OnValidate = [](TField&, const QVariant&) {
        throw TDbError(u"You must enter value from list"_s);
    };
    // The exception must stop inside setData, since Qt's views are not built to have one pass
    // through them. The caller sees false and the user gets the message.
    EXPECT_FALSE(model.setData(model.index(0, 1), u"typed"_s));
    ASSERT_EQ(questions.errors.size(), 1);
    EXPECT_EQ(questions.errors.first(), u"You must enter value from list"_s);
}

TEST(DataSetModel, ACalculatedFieldIsTypedIntoOnlyWhenItAsksAndItsHandlerKeepsWhatItMeans)
{
    // The shown name stands for the name: typing it renames, unless its handler leaves it.
    ScriptedQuestions questions;
    TDataSet ds;
    ds.addField(u"Name"_s, ftWideString);
    // A calculated field is closed to typing unless it asks for it here; Plain does not and serves
    // as the contrast.
    TField& shown = ds.addCalculatedField(u"Shown"_s, ftWideString, 20).setEditableCalculated();
    TField& plain = ds.addCalculatedField(u"Plain"_s, ftWideString, 20);
    ds.OnCalcFields = [](TDataSet& d) {
        d.FieldByName(u"Shown"_s).setValue(d.FieldByName(u"Name"_s).asString().toUpper());
        d.FieldByName(u"Plain"_s).setValue(d.FieldByName(u"Name"_s).asString());
    };
    QString seen;
    // While this runs, the field holds the typed text. Writing Name changes the record, and the
    // calculation then replaces the typed text, so "north" ends up shown as "NORTH".
    shown.OnChange = [&](TField& f) {
        seen = f.asString();
        if (seen == u"BAD"_s)
            throw TDbError(u"No such plot"_s);
        if (seen != u"KEEP"_s)
            f.dataSet().FieldByName(u"Name"_s).setValue(seen);
    };
    ds.setLockType(ltBatchOptimistic);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Name"_s).setValue(u"plot 1"_s);
    ds.Post();
    TDataSetModel model(&ds);
    const QModelIndex shownCell = model.index(0, model.columnOf(u"Shown"_s));
    EXPECT_TRUE(model.flags(shownCell) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, model.columnOf(u"Plain"_s))) & Qt::ItemIsEditable);

    struct Case {
        const char* name;
        const char16_t* typed;
        const char16_t* stored;
        const char16_t* shownAfter;
        bool refused;
    };
    // The cases share one record and run in order: the "north" stored by the first is what the
    // other two must leave in place. The refused case has to stay last, because the collected
    // errors are not cleared between cases.
    const Case cases[] = {
        {"taken by its handler", u"north", u"north", u"NORTH", false},
        {"left by its handler", u"KEEP", u"north", u"NORTH", false},
        {"refused by its handler", u"BAD", u"north", u"NORTH", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model.setData(shownCell, QString::fromUtf16(c.typed)), !c.refused);
        EXPECT_EQ(questions.errors.size(), c.refused ? 1 : 0);
        EXPECT_EQ(seen, QString::fromUtf16(c.typed));   // the handler sees what was typed
        // A refusal by the handler does not end the edit either, so the Post below is valid in
        // every case.
        EXPECT_EQ(ds.State(), dsEdit);
        EXPECT_EQ(ds.FieldByName(u"Name"_s).asString(), QString::fromUtf16(c.stored));
        // Shown as the record gives it, not as typed.
        EXPECT_EQ(model.data(shownCell).toString(), QString::fromUtf16(c.shownAfter));
        ds.Post();
    }
    EXPECT_THROW(shown.setValue(u"x"_s), TDbError);   // only while the record is edited
    ds.Edit();
    EXPECT_THROW(plain.setValue(u"x"_s), TDbError);
    ds.Cancel();
}
