// Arbitrary bytes as a dataset Filter: parse, and when that succeeds bind and test each row.
// Only TDbError may come out; anything else, a crash or a hang is a finding.
#include "framework/db/dberror.h"
#include "framework/db/filterexpression.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Column {
    QString name;
    TFieldType type;
    std::vector<QVariant> values;
};

// One-letter names so the fuzzer finds fields quickly; the rows hold edge values and values
// of the wrong type, which a real provider may also hand over.
class FixedSource : public FilterRowSource {
public:
    FixedSource()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        m_columns = {
            {u"a"_s, ftInteger, {0, -1, std::numeric_limits<int>::max(), QVariant(), u"12"_s}},
            {u"b"_s, ftFloat, {2.5, nan, -inf, QVariant(), 7}},
            {u"c"_s, ftWideString, {u"O'Brien"_s, u""_s, u"עגבניה שרי"_s, QVariant(), 42}},
            {u"d"_s, ftDateTime, {QDateTime(QDate(2024, 3, 1), QTime(10, 30)), QDateTime(),
                                  QDate(1, 1, 1), QVariant(), u"2024-03-01"_s}},
            {u"e"_s, ftBoolean, {true, false, QVariant(), 1, u"maybe"_s}},
            {u"f"_s, ftLargeint, {std::numeric_limits<qlonglong>::min(),
                                  std::numeric_limits<qlonglong>::max(), qulonglong(-1), QVariant(), 0.5}},
            {u"g"_s, ftBlob, {QByteArray("x"), QByteArray(), QVariant(), QByteArray("\0", 1), 1}},
            {u"h"_s, ftString, {u"*%_"_s, u"\U0001F345 tomato"_s, QVariant(), u"a"_s.repeated(300), true}},
        };
    }
    int fieldIndex(const QString& name) const override
    {
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    TFieldType fieldType(int index) const override { return m_columns[size_t(index)].type; }
    QVariant value(int index, int row) const override { return m_columns[size_t(index)].values[size_t(row)]; }
    static constexpr int rowCount = 5;

private:
    std::vector<Column> m_columns;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FixedSource source;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        FilterExpression filter = FilterExpression::parse(text);
        const FilterExpression unbound = filter;
        filter.bind(source);
        for (int row = 0; row < FixedSource::rowCount; ++row)
            (void)filter.matches(source, row);
        (void)unbound.isEmpty();
    } catch (const TDbError&) {
    }
    return 0;
}
