/*
 * Checks a store that keeps typed columns and numbered rows, with no dataset or server in between.
 * A test adds columns and rows, then writes and reads cells through a (column, row) pair of
 * indexes. The cases cover nulls, text kept once per distinct value, columns added or retyped when
 * rows already exist, and refusals, which come as TDbError.
 */
#include "framework/db/dberror.h"
#include "framework/db/recordstore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(RecordStore, TypedColumnsRoundTripValuesAndNulls)
{
    RecordStore store;
    const int id = store.addColumn(u"Code"_s, ftInteger);
    const int area = store.addColumn(u"Dunams"_s, ftFloat);
    const int name = store.addColumn(u"Name"_s, ftWideString, 50);
    const int when = store.addColumn(u"PlantDate"_s, ftDateTime);
    const int active = store.addColumn(u"Active"_s, ftBoolean);

    const int r0 = store.appendRow();
    store.setValue(id, r0, 7);
    store.setValue(area, r0, 2.5);
    store.setValue(name, r0, u"חלקה צפונית"_s);
    // The 250 ms must come back too, so a date column that kept whole seconds would fail here.
    store.setValue(when, r0, QDateTime(QDate(2026, 3, 1), QTime(6, 30, 0, 250)));
    store.setValue(active, r0, true);
    const int r1 = store.appendRow();   // all null

    EXPECT_EQ(store.value(id, r0).toInt(), 7);
    EXPECT_DOUBLE_EQ(store.value(area, r0).toDouble(), 2.5);
    EXPECT_EQ(store.value(name, r0).toString(), u"חלקה צפונית"_s);
    EXPECT_EQ(store.value(when, r0).toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(6, 30, 0, 250)));
    EXPECT_TRUE(store.value(active, r0).toBool());
    for (int c = 0; c < store.columnCount(); ++c)
        EXPECT_TRUE(store.value(c, r1).isNull()) << c;

    store.setNull(name, r0);
    EXPECT_TRUE(store.isNull(name, r0));
    // Text that is no number is refused for an integer column with an exception; it does not turn
    // into 0 or null.
    EXPECT_THROW(store.setValue(id, r1, u"abc"_s), TDbError);
}

TEST(RecordStore, RepeatedTextIsStoredOnceAndUtf8DecodesLikeQt)
{
    RecordStore store;
    const int name = store.addColumn(u"Name"_s, ftWideString);
    // The tomato is one code point outside the 16-bit range, so two QChars. "bad \xC3" ends in a
    // lead byte without its continuation, where the store must give the same replacement as
    // QString::fromUtf8.
    const QByteArray samples[] = {"plain", "עגבניות שרי", "mixed ש-1", "\xF0\x9F\x8D\x85 tomato",
                                  "bad \xC3", ""};
    for (int i = 0; i < 1000; ++i) {
        const QByteArray& s = samples[i % std::size(samples)];
        store.setTextUtf8(name, store.appendRow(), s.constData(), int(s.size()));
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(store.textAt(name, i).toString(), QString::fromUtf8(samples[i])) << i;
    // 1000 rows of six distinct texts: the text buffer holds each once.
    EXPECT_LT(store.memoryUsage(), size_t(1000 * 8 + 4096));
}

TEST(RecordStore, ColumnAddedAfterRowsIsNullForThem)
{
    RecordStore store;
    store.addColumn(u"A"_s, ftInteger);
    for (int i = 0; i < 70; ++i)
        store.setInt(0, store.appendRow(), i);
    const int b = store.addColumn(u"B"_s, ftWideString);
    EXPECT_TRUE(store.isNull(b, 69));
    // Row 65 is written while its neighbour 64 must stay null: setting one cell may not disturb
    // the null state of the next.
    store.setText(b, 65, u"x"_s);
    EXPECT_EQ(store.textAt(b, 65), u"x"_s);
    EXPECT_TRUE(store.isNull(b, 64));
    EXPECT_EQ(store.intAt(0, 69), 69);
}

TEST(RecordStore, AColumnChangesItsTypeOnlyWhereNoValueChanges)
{
    RecordStore store;
    const int late = store.addColumn(u"Late"_s, ftWideString);
    const int big = store.addColumn(u"Big"_s, ftInteger);
    for (int i = 0; i < 70; ++i)
        store.setInt(big, store.appendRow(), i);
    const uint32_t layout = store.layoutVersion();

    store.retypeColumn(late, ftInteger, 0);   // null in every row so far: takes its first value's type
    store.setInt(late, 69, 130);
    store.retypeColumn(big, ftLargeint, 0);   // the same storage: the values stay
    // 5000000020 does not fit in 32 bits, so it survives only if the retyped column holds 64-bit
    // numbers.
    store.setInt(big, 69, 5000000020);
    EXPECT_NE(store.layoutVersion(), layout);
    EXPECT_EQ(store.value(late, 69), QVariant(130));
    EXPECT_TRUE(store.isNull(late, 68));
    EXPECT_EQ(store.value(big, 68), QVariant(qlonglong(68)));
    EXPECT_EQ(store.value(big, 69), QVariant(qlonglong(5000000020)));

    // The refusal must leave the column as it was, which the next line checks by reading 130
    // again.
    EXPECT_THROW(store.retypeColumn(late, ftWideString, 0), TDbError);   // it holds a value now
    EXPECT_EQ(store.value(late, 69), QVariant(130));
}

TEST(RecordStore, TextOfNearlyAllDifferentValuesStopsLookingForRepeats)
{
    // A plot number per row, then a description that repeats only after its first thousands.
    RecordStore store;
    const int number = store.addColumn(u"FieldNo"_s, ftWideString);
    const int desc = store.addColumn(u"FieldDesc"_s, ftWideString);
    constexpr int rows = 50000;
    // Descriptions are all new for the first 5000 rows and then repeat, ten uses each in 50000
    // rows, while the numbers never repeat. The look-up must therefore stop for one column and go
    // on for the other.
    for (int i = 0; i < rows; ++i) {
        const int row = store.appendRow();
        store.setText(number, row, QString::number(i));
        store.setText(desc, row, u"חלקה %1 ליד הבאר"_s.arg(i % 5000));
    }
    EXPECT_EQ(store.textAt(number, 0), u"0"_s);
    EXPECT_EQ(store.textAt(number, rows - 1), QString::number(rows - 1));
    EXPECT_EQ(store.textAt(desc, rows - 1), u"חלקה 4999 ליד הבאר"_s);
    EXPECT_EQ(store.distinctTextCount(number), rows);
    EXPECT_EQ(store.distinctTextCount(desc), 5000);   // repeats still kept once
    // A number written again after the look-up stopped is stored again, and reads the same.
    const int again = store.appendRow();
    store.setText(number, again, u"7"_s);
    EXPECT_EQ(store.textAt(number, again), u"7"_s);
    EXPECT_EQ(store.distinctTextCount(number), rows + 1);
}
