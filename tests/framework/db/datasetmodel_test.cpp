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
    ds.addField(u"Code"_s, ftInteger).setReadOnly();
    ds.addField(u"Name"_s, ftWideString).setDisplayLabel(u"שם"_s);
    ds.addField(u"Active"_s, ftBoolean);
    ds.addField(u"Hidden"_s, ftInteger).setVisible(false);
    ds.setLockType(ltBatchOptimistic);
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName(u"Name"_s).setValue(u"plot %1"_s.arg(i));
        ds.FieldByName(u"Active"_s).setValue(i != 2);
        ds.Post();
    }
}
} // namespace

TEST(DataSetModel, FollowsTheDatasetThroughEditsInsertsDeletesAndResets)
{
    TDataSet ds;
    TDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(ds);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);   // the hidden field is not a column
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"שם"_s);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);

    ASSERT_TRUE(model.setData(model.index(2, 1), u"renamed"_s));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Post();
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), u"renamed"_s);
    ASSERT_TRUE(model.setData(model.index(1, 2), int(Qt::Checked), Qt::CheckStateRole));
    ds.Post();
    EXPECT_TRUE(ds.FieldByName(u"Active"_s).asBoolean());

    ds.Append();
    EXPECT_EQ(model.rowCount(), 4);
    ds.Cancel();
    EXPECT_EQ(model.rowCount(), 3);
    ds.First();
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 2);
    ds.setSort(u"Name DESC"_s);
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
    ds.FieldByName(u"Name"_s).OnValidate = [](TField&, const QVariant&) {
        throw TDbError(u"You must enter value from list"_s);
    };
    EXPECT_FALSE(model.setData(model.index(0, 1), u"typed"_s));
    ASSERT_EQ(questions.errors.size(), 1);
    EXPECT_EQ(questions.errors.first(), u"You must enter value from list"_s);
}
