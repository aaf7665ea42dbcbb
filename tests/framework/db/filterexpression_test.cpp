/*
 * Checks FilterExpression from text to selected rows: parse reads the text, bind resolves its
 * fields and literals against a row source, and matches then decides one row at a time. The tests
 * walk tables of cases over one shared in-memory source of four rows, so an expected result is a
 * list of zero-based row indexes. Syntax errors are expected from parse, while unknown fields and
 * values that do not fit a field are expected from bind. Both kinds of message must end with a
 * one-based position in the filter text.
 */
#include "framework/db/dberror.h"
#include "framework/db/filterexpression.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The entries of values are the rows, so the columns of one table need equal lengths: rowCount()
// measures only the first column, and value() indexes the others without a check.
struct Column {
    QString name;
    TFieldType type;
    std::vector<QVariant> values;
};

class TableSource : public FilterRowSource {
public:
    explicit TableSource(std::vector<Column> columns) : m_columns(std::move(columns)) {}

    // Compares names without case and returns the first match. -1 reports an unknown field and
    // must not be passed on to fieldType() or value(), where the cast to size_t would turn it into
    // a huge index.
    int fieldIndex(const QString& name) const override
    {
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    TFieldType fieldType(int index) const override { return m_columns[size_t(index)].type; }
    QVariant value(int index, int row) const override { return m_columns[size_t(index)].values[size_t(row)]; }
    // Calls front(), so a source needs at least one column.
    int rowCount() const { return int(m_columns.front().values.size()); }

private:
    std::vector<Column> m_columns;
};

// The time defaults to midnight, which is what a date literal without a time has to equal:
// at(2024, 3, 1) is the row found by #2024-03-01#.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// across tests. Row 3 is NULL in six columns and Notes is NULL in row 1; these gaps show which
// comparisons skip NULL.
const TableSource& plots()
{
    // Some values are chosen to tell close behaviours apart. Big starts with 9007199254740993,
    // which a double cannot hold, so "Big > 9007199254740992" finds row 0 only if integers are
    // compared as integers. "shade_net" and "shadeXnet" differ only where an underscore taken as a
    // wildcard would match both.
    static const TableSource source({
        {u"Id"_s, ftInteger, {1, 2, 3, 4}},
        {u"Dunams"_s, ftFloat, {2.5, 1.0, 4.75, QVariant()}},
        {u"Name"_s, ftWideString, {u"O'Brien"_s, u"Cohen"_s, u"cohen-levi"_s, u"Levi"_s}},
        {u"Planted"_s, ftDateTime, {at(2024, 3, 1), at(2024, 3, 15, 10, 30), at(2023, 12, 31, 23, 59, 59), QVariant()}},
        {u"Active"_s, ftBoolean, {true, false, true, QVariant()}},
        {u"Notes"_s, ftString, {u"north field"_s, QVariant(), u"50% shade_net"_s, u"shadeXnet"_s}},
        {u"Big"_s, ftLargeint, {qlonglong(9007199254740993), qlonglong(1), qlonglong(-3), QVariant()}},
        {u"Code"_s, ftString, {u"5"_s, u"05"_s, u"12"_s, u"x"_s}},
        {u"Plot Name"_s, ftString, {u"A 1"_s, u"B 2"_s, u"C 3"_s, u"D 4"_s}},
        {u"גידול"_s, ftWideString, {u"עגבניה"_s, u"מלפפון"_s, u"עגבניה שרי"_s, QVariant()}},
        {u"Photo"_s, ftBlob, {QByteArray("a"), QByteArray("b"), QByteArray("c"), QVariant()}},
    });
    return source;
}

// Binds once and then tests the rows in ascending order, so expected lists must be ascending too.
// A parse or bind error leaves as an exception and ends the calling test.
std::vector<int> matchingRows(const QString& text, const TableSource& source = plots())
{
    FilterExpression filter = FilterExpression::parse(text);
    filter.bind(source);
    std::vector<int> rows;
    for (int row = 0; row < source.rowCount(); ++row)
        if (filter.matches(source, row))
            rows.push_back(row);
    return rows;
}

// Turns a missing error into a text that holds none of the expected messages, so the caller's own
// checks fail and print it. Exceptions other than TDbError pass through.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TDbError& e) {
        return e.text();
    }
    return u"(no error)"_s;
}

} // namespace

// Precedence shows in the pair with and without parentheses. In "Active = True OR Id = 2 AND Id =
// 3" the AND part is false for all rows, which leaves rows 0 and 2 from Active; with the OR in
// parentheses only row 2 passes both sides.
TEST(FilterExpression, SelectsTheRowsTheExpressionDescribes)
{
    // Exactly 200 levels, the deepest nesting accepted; the malformed cases below use 201.
    const QString deep = QString(200, u'(') + u"Id = 1"_s + QString(200, u')');
    // A number compared with a text field is compared as text: "Code > 3" takes "5" and "x" but
    // not "05" or "12", which sort before "3". In LIKE the pieces around a star may not overlap,
    // so 'levi*vi' misses "Levi": the first piece has used up all four letters.
    const struct {
        QString text;
        std::vector<int> rows;
    } cases[] = {
        {u""_s, {0, 1, 2, 3}},
        {u" \t "_s, {0, 1, 2, 3}},
        // every comparison on integers, floats and both mixed
        {u"Id = 2"_s, {1}},
        {u"Id <> 2"_s, {0, 2, 3}},
        {u"Id < 3"_s, {0, 1}},
        {u"Id > 3"_s, {3}},
        {u"Id <= 2"_s, {0, 1}},
        {u"Id >= 3"_s, {2, 3}},
        {u"Dunams > 2"_s, {0, 2}},
        {u"Dunams = 1"_s, {1}},
        {u"Id < 2.5"_s, {0, 1}},
        {u"Dunams >= -1.5"_s, {0, 1, 2}},
        {u"Big > 9007199254740992"_s, {0}},
        {u"Big = -3"_s, {2}},
        // AND binds tighter than OR; NOT binds tightest
        {u"Active = True OR Id = 2 AND Id = 3"_s, {0, 2}},
        {u"(Active = True OR Id = 2) AND Id = 3"_s, {2}},
        {u"NOT Id = 1 AND Id < 3"_s, {1}},
        {u"NOT (Id = 1 OR Id = 2)"_s, {2, 3}},
        {u"((Id = 1) OR ((Id = 4)))"_s, {0, 3}},
        {u"Id = 1 OR Id = 2 OR Id = 3 AND NOT Active = True"_s, {0, 1}},
        {deep, {0}},
        // keywords, field names and text compare without case
        {u"not ID = 1 and NAME like 'c*'"_s, {1, 2}},
        {u"Name = 'cohen'"_s, {1}},
        {u"Name <> 'COHEN'"_s, {0, 2, 3}},
        {u"Name > 'd'"_s, {0, 3}},
        {u"Name = 'O''Brien'"_s, {0}},
        {u"Name = \"O'Brien\""_s, {0}},
        {u"  [plot name]='a 1'  "_s, {0}},
        {u"גידול = 'עגבניה'"_s, {0}},
        {u"\u200F[גידול] = 'מלפפון'\u200F"_s, {1}},
        // LIKE: * and % anywhere, whole value, _ is literal
        {u"Name LIKE 'c*'"_s, {1, 2}},
        {u"Name LIKE '%LEVI'"_s, {2, 3}},
        {u"Name LIKE 'co*vi'"_s, {2}},
        {u"Name LIKE '*e*e*'"_s, {2}},
        {u"Name LIKE 'levi*vi'"_s, {}},
        {u"Name LIKE 'coh'"_s, {}},
        {u"Name LIKE '*'"_s, {0, 1, 2, 3}},
        {u"Name NOT LIKE 'c%'"_s, {0, 3}},
        {u"Notes LIKE '*shade_net*'"_s, {2}},
        {u"[גידול] LIKE 'עגבניה*'"_s, {0, 2}},
        {u"Planted LIKE '2024-03*'"_s, {0, 1}},
        // dates in ISO and US form, with and without a time
        {u"Planted = #2024-03-01#"_s, {0}},
        {u"Planted > #3/1/2024#"_s, {1}},
        {u"Planted < #2024-03-15 10:30#"_s, {0, 2}},
        {u"Planted >= #3/15/2024 10:30:00#"_s, {1}},
        {u"Planted < #3/1/2024 12:00 AM#"_s, {2}},
        {u"Planted = #12/31/2023 11:59:59 PM#"_s, {2}},
        // Booleans
        {u"Active = True"_s, {0, 2}},
        {u"Active = false"_s, {1}},
        {u"Active = 1"_s, {0, 2}},
        {u"Active = 0"_s, {1}},
        {u"Active = 'TRUE'"_s, {0, 2}},
        // NULL: only = NULL and <> NULL see it
        {u"Dunams = NULL"_s, {3}},
        {u"Dunams <> null"_s, {0, 1, 2}},
        {u"Notes <> 'x'"_s, {0, 2, 3}},
        {u"Dunams < 100"_s, {0, 1, 2}},
        {u"Photo = NULL"_s, {3}},
        // literals take the field's type
        {u"Id = '2'"_s, {1}},
        {u"Dunams = ' 4.75 '"_s, {2}},
        {u"Planted = '2024-03-15 10:30'"_s, {1}},
        {u"Code = 5"_s, {0}},
        {u"Code > 3"_s, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(matchingRows(c.text), c.rows);
    }
}

// When the text ends too early the position is one past its end: "Id = 1 AND" has 10 characters
// and reports 11. An unterminated string, date or bracket is reported where it opens instead. NOT
// counts as a nesting level: 200 of them fill 800 characters, so the 201st, at 801, is refused,
// and the remaining thousands are never followed.
TEST(FilterExpression, MalformedTextNamesTheProblemAndWhere)
{
    const struct {
        QString text;
        QString problem;
        int position;
    } cases[] = {
        {u"Name = 'abc"_s, u"unterminated string"_s, 8},
        {u"(Id = 1"_s, u"missing ')'"_s, 8},
        {u"Id == 1"_s, u"unknown operator '=='"_s, 4},
        {u"Id IS NULL"_s, u"unknown operator 'IS'"_s, 4},
        {u"Id"_s, u"missing operator after 'Id'"_s, 3},
        {u"Name NOT = 'x'"_s, u"LIKE expected after NOT"_s, 10},
        {u"Id ="_s, u"missing value after '='"_s, 5},
        {u"Name = Cohen"_s, u"value expected, found 'Cohen'"_s, 8},
        {u"Id = 1 AND"_s, u"missing condition"_s, 11},
        {u"Id = 1 AND OR Id = 2"_s, u"missing condition before 'OR'"_s, 12},
        {u"()"_s, u"missing condition"_s, 2},
        {u"Id = 1 Name = 'x'"_s, u"trailing text 'Name'"_s, 8},
        {u"Id = 1)"_s, u"unexpected ')'"_s, 7},
        {u"5 = Id"_s, u"field name expected, found '5'"_s, 1},
        {u"Planted = #2024-02-30#"_s, u"invalid date '#2024-02-30#'"_s, 11},
        {u"Planted = #2024-01-01"_s, u"unterminated date"_s, 11},
        {u"[Plot Name = 1"_s, u"unterminated field name"_s, 1},
        {u"Id < NULL"_s, u"NULL can only be compared with = or <>"_s, 6},
        {u"Name LIKE 5"_s, u"LIKE needs a quoted pattern"_s, 11},
        {u"Id = 1 & Id = 2"_s, u"unexpected character '&'"_s, 8},
        {u"Id = 12abc"_s, u"invalid number '12abc'"_s, 6},
        {QString(201, u'(') + u"Id = 1"_s, u"nesting deeper than 200 levels"_s, 201},
        {u"NOT "_s.repeated(100000) + u"Id = 1"_s, u"nesting deeper than 200 levels"_s, 801},
    };
    for (const auto& c : cases) {
        // Shortened because the last case is over 400,000 characters long.
        SCOPED_TRACE(c.text.left(60).toStdString());
        const QString error = errorOf([&] { FilterExpression::parse(c.text); });
        // The message quotes the filter between its prefix and the problem, so the text is checked
        // in three parts rather than as a whole.
        EXPECT_TRUE(error.startsWith(u"Filter \""_s)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.problem)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(u" at position %1"_s.arg(c.position))) << error.toStdString();
    }
}

// A bad field is reported at the field, a bad value at the literal. The field named "%1" looks
// like a QString::arg placeholder and must come through the message unchanged, not be replaced by
// a later argument. Photo is refused here with a value, although "Photo = NULL" is accepted above.
TEST(FilterExpression, BindRejectsUnknownFieldsAndValuesTheFieldCannotHold)
{
    const struct {
        QString text;
        QString problem;
        int position;
    } cases[] = {
        {u"Nope = 1"_s, u"unknown field 'Nope'"_s, 1},
        {u"Id = 1 OR [%1] = 2"_s, u"unknown field '%1'"_s, 11},
        {u"Id = 'abc'"_s, u"'abc' is not a valid Integer value for field 'Id'"_s, 6},
        {u"Planted = 5"_s, u"5 is not a valid DateTime value for field 'Planted'"_s, 11},
        {u"Active = 'maybe'"_s, u"not a valid Boolean value for field 'Active'"_s, 10},
        {u"Active = 2"_s, u"not a valid Boolean value for field 'Active'"_s, 10},
        {u"Photo = 'x'"_s, u"field 'Photo' of type Blob cannot be filtered"_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Parsed outside errorOf, so a syntax error here ends the test instead of passing for a
        // bind error.
        FilterExpression filter = FilterExpression::parse(c.text);
        const QString error = errorOf([&] { filter.bind(plots()); });
        EXPECT_TRUE(error.contains(c.problem)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(u" at position %1"_s.arg(c.position))) << error.toStdString();
    }
}

// Name is column 2 in plots() but column 1 in the other source. If a copy shared its binding with
// the original, binding the copy last would make the original read Dunams instead.
TEST(FilterExpression, CopiesBindIndependently)
{
    const TableSource other({
        {u"Extra"_s, ftInteger, {0, 0}},
        {u"NAME"_s, ftString, {u"levi"_s, u"Cohen"_s}},
    });
    FilterExpression original = FilterExpression::parse(u"Name = 'Levi'"_s);
    // Copied before any bind, so it must stay unbound when the original is bound; matches() then
    // throws rather than giving an answer.
    const FilterExpression unbound = original;
    original.bind(plots());
    FilterExpression copy = original;
    copy.bind(other);

    EXPECT_TRUE(original.matches(plots(), 3));
    EXPECT_FALSE(original.matches(plots(), 0));
    EXPECT_TRUE(copy.matches(other, 0));
    EXPECT_FALSE(copy.matches(other, 1));
    EXPECT_THROW(unbound.matches(plots(), 0), TDbError);
}
