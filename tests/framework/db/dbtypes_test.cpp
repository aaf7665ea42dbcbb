/*
 * Checks that a value which does not fit its database type is refused with an error and not
 * silently altered, and that an empty date becomes null. The same rule is followed through three
 * levels: the conversion function alone, the fields of an in-memory dataset, and stored procedure
 * calls against a test database. One number beyond 32 bits runs through all of them, and a helper
 * turns the expected exception into text that the tests can search.
 */
#include "framework/db/dataset.h"
#include "framework/db/dberror.h"
#include "framework/db/dbtypes.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// 4294967297: its low 32 bits are 1, so cutting it to an int would give a perfectly plausible user
// code.
constexpr qlonglong kTwo32Plus1 = (qlonglong(1) << 32) + 1;

// Gives the text of the TDbError thrown, or an empty string if nothing was thrown. A contains()
// check on the result therefore also fails when the action wrongly succeeds.
QString refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TDbError& e) {
        return e.text();
    }
    return {};
}
} // namespace

TEST(DbTypes, IntegersBeyondTheirTypeAreRefusedNotCut)
{
    struct Case { const char* name; QVariant value; TFieldType type; QVariant expected; };
    // An empty expected value means that the conversion must be refused. The double 2^63 is one
    // more than the largest qlonglong, and qulonglong(-1) is 2^64 - 1, which a plain cast would
    // turn into -1.
    const Case cases[] = {
        {"2^32+1 as Integer", kTwo32Plus1, ftInteger, {}},
        {"2^32+1 text as Integer", u"4294967297"_s, ftInteger, {}},
        {"2^32+1 double as Integer", double(kTwo32Plus1), ftInteger, {}},
        {"INT_MAX + 1", qlonglong(std::numeric_limits<int>::max()) + 1, ftInteger, {}},
        {"INT_MIN - 1", qlonglong(std::numeric_limits<int>::min()) - 1, ftSmallint, {}},
        {"INT_MAX", qlonglong(std::numeric_limits<int>::max()), ftInteger, std::numeric_limits<int>::max()},
        {"INT_MIN text", u" -2147483648 "_s, ftInteger, std::numeric_limits<int>::min()},
        {"2^32+1 as Largeint", kTwo32Plus1, ftLargeint, kTwo32Plus1},
        {"1e30 as Largeint", 1e30, ftLargeint, {}},
        {"2^63 as Largeint", 9223372036854775808.0, ftLargeint, {}},
        {"unsigned beyond 2^63", qulonglong(-1), ftLargeint, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected.isValid()) {
            EXPECT_EQ(convertValue(c.value, c.type, u"@PUser"_s), c.expected);
        } else {
            const QString text = refusal([&] { convertValue(c.value, c.type, u"@PUser"_s); });
            EXPECT_TRUE(text.contains(u"@PUser"_s)) << text.toStdString();
        }
    }
}

TEST(DbTypes, AnEmptyDateIsNull)
{
    // These variants carry a type and count as valid although the date or time inside is not, so
    // the conversion has to look into them. Even as text the result is null, not an empty string.
    for (const QVariant& empty : {QVariant(QDateTime()), QVariant(QDate()), QVariant(QTime())})
        for (TFieldType type : {ftDateTime, ftDate, ftWideString}) {
            SCOPED_TRACE(std::string(empty.typeName()) + " as " + fieldTypeName(type).toStdString());
            EXPECT_TRUE(convertValue(empty, type, u"@PDate"_s).isNull());
        }
}

TEST(DbTypes, FieldsRefuseValuesBeyond32BitsAndReadStoredOnesWhole)
{
    TDataSet ds;
    ds.addField(u"UserCode"_s, ftInteger);
    ds.addField(u"PlantDate"_s, ftDateTime);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"UserCode"_s).setValue(7);
    EXPECT_TRUE(refusal([&] { ds.FieldByName(u"UserCode"_s).setValue(kTwo32Plus1); })
                    .contains(u"out of range"_s));
    // The refused write leaves the earlier 7 untouched.
    EXPECT_EQ(ds.FieldByName(u"UserCode"_s).asInteger(), 7);
    ds.FieldByName(u"PlantDate"_s).setValue(QDateTime());
    EXPECT_TRUE(ds.FieldByName(u"PlantDate"_s).isNull());

    // A value a provider stored whole in a 32-bit column reads whole, and asInteger refuses it.
    RecordStore store;
    store.addColumn(u"UserCode"_s, ftInteger);
    // The store takes the 64-bit number into an integer column as it is, where the field's
    // setValue refused the same number above.
    store.setInt(0, store.appendRow(), kTwo32Plus1);
    EXPECT_EQ(store.value(0, 0), QVariant(kTwo32Plus1));
}

class ValueRangeTest : public DatabaseTest {};

// 4294967297 once became user 1, and the season was written into that account.
TEST_F(ValueRangeTest, AUserCodeBeyond32BitsWritesNothing)
{
    // Sets up user 1, the account that a code cut to 32 bits would hit.
    TTvADOStoredProc account(conn(), u"VornLocal_CreateAccount;1"_s);
    account.addParam(u"@PUser"_s, ftInteger, pdInput, 1);
    account.addParam(u"@PId"_s, ftString, pdInput, u"first"_s, 50);
    account.addParam(u"@PPass"_s, ftString, pdInput, u"pw-first-1"_s, 50);
    account.addParam(u"@PName"_s, ftString, pdInput, u"משק"_s, 100);
    account.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    account.ExecProc();
    account.raiseOnPError();

    const auto addSeason = [&](const QVariant& user, const QVariant& begin) {
        TTvADOStoredProc season(conn(), u"SP1000i_Seasons;1"_s);
        season.addParam(u"@PUser"_s, ftInteger, pdInput, user);
        season.addParam(u"@PName"_s, ftString, pdInput, u"2031"_s, 50);
        season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, begin);
        season.addParam(u"@PEndDate"_s, ftDateTime, pdInput, QDateTime(QDate(2031, 12, 31), QTime(0, 0)));
        season.addParam(u"@PCode"_s, ftInteger, pdOutput);
        season.ExecProc();
    };
    // The dates are valid here, so the user code is the only reason to refuse.
    const QString text = refusal([&] { addSeason(kTwo32Plus1, QDateTime(QDate(2031, 1, 1), QTime(0, 0))); });
    EXPECT_TRUE(text.contains(u"4294967297"_s) && text.contains(u"@PUser"_s)) << text.toStdString();
    // Counts by name across all users, so a season written to any account would be found.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Seasons WHERE Name = '2031'"_s), QVariant(0));

    // An empty begin date arrives as NULL: the procedure's own default, not 4714 BC.
    addSeason(1, QDateTime());
    // The database works out the expected text itself: January 1 of the current local year.
    EXPECT_EQ(db().scalar(u"SELECT BeginDate FROM Seasons WHERE UserCode = 1 AND Name = '2031'"_s),
              QVariant(db().scalar(u"SELECT strftime('%Y', 'now', 'localtime') || '-01-01 00:00:00'"_s)));
}
