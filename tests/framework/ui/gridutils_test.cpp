/*
 * Checks the grid helpers and the record navigator on a small dataset held in memory. One test
 * passes it through a model into a grid, rearranges the columns and reads the export lists; the
 * other drives the dataset's state through the navigator's buttons.
 */
#include "framework/db/datasetmodel.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/gridutils.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Posting the row leaves the dataset browsing with one record, the state in which the navigator
// test starts. Code has no display label set.
void fill(TDataSet& ds)
{
    ds.addField(u"Code"_s, ftInteger);
    ds.addField(u"Name"_s, ftWideString).setDisplayLabel(u"שם"_s);
    ds.addField(u"Dunams"_s, ftFloat).setDisplayLabel(u"דונם"_s);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Code"_s).setValue(1);
    ds.Post();
}
} // namespace

TEST(GridUtils, ColumnByFieldAndExportFollowTheVisibleOrder)
{
    TDataSet ds;
    fill(ds);
    TDataSetModel model(&ds);
    QTableView grid;
    grid.setModel(&model);
    EXPECT_EQ(GetGridColumnIndex(grid, u"dunams"_s), 2);
    EXPECT_EQ(GetGridColumnIndex(grid, u"Missing"_s), -1);

    // Moving a section changes only its visual place: the order becomes Dunams, Code, Name, while
    // Code keeps logical index 0, which the next line relies on to hide it.
    grid.horizontalHeader()->moveSection(2, 0);   // the user put Dunams first
    grid.setColumnHidden(0, true);                // and hid Code
    TSpreadsheetExport exporter;
    FillExportFieldsFromGridView(grid, exporter);
    EXPECT_EQ(exporter.exportedFields, (QStringList{u"Dunams"_s, u"Name"_s}));
    // Each caption pairs the field name with its display label around an equals sign.
    EXPECT_EQ(exporter.captions, (QStringList{u"Dunams=דונם"_s, u"Name=שם"_s}));
}

TEST(DBNavigator, HintsByLanguageAndButtonsByState)
{
    TDataSet ds;
    fill(ds);
    TDBNavigator navigator;
    navigator.setDataSet(&ds);
    SetNavigatorHints(navigator, 2);
    EXPECT_EQ(navigator.button(TDBNavigator::nbFirst)->toolTip(), LoadLangString(20706));
    EXPECT_EQ(navigator.button(TDBNavigator::nbRefresh)->toolTip(), LoadLangString(20715));
    EXPECT_FALSE(navigator.button(TDBNavigator::nbPost)->isEnabled());
    // The click must put the dataset into edit state, which in turn enables Post; Cancel then
    // brings it back to browsing.
    navigator.button(TDBNavigator::nbEdit)->click();
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_TRUE(navigator.button(TDBNavigator::nbPost)->isEnabled());
    navigator.button(TDBNavigator::nbCancel)->click();
    EXPECT_EQ(ds.State(), dsBrowse);
}
