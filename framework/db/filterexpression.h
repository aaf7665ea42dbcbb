// The dataset's Filter text, written as ADO writes it: "Active = True AND Dunams > 2",
// LIKE 'Cohen*', dates between #...#, parentheses, NOT. Parsed once, bound to the fields
// of a dataset once, then tested row by row.
#pragma once

#include "dbtypes.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace FilterDetail {
struct Program;
struct Bound;
}

// Where the expression reads its values: the dataset passes itself through this.
class FilterRowSource {
public:
    virtual ~FilterRowSource() = default;
    virtual int fieldIndex(const QString& name) const = 0;   // -1 when no such field; match names case-insensitively
    virtual TFieldType fieldType(int index) const = 0;
    virtual QVariant value(int index, int row) const = 0;     // null QVariant for NULL; qint64/int, double, bool, QString, QDateTime
};

class FilterExpression {
public:
    FilterExpression();                                       // empty: matches every row
    static FilterExpression parse(const QString& text);      // throws TDbError("Filter \"...\": <what is wrong> at position N")
    bool isEmpty() const;
    void bind(const FilterRowSource& source);                 // resolves field names to indexes; throws TDbError naming an unknown field
    bool matches(const FilterRowSource& source, int row) const; // only after bind

private:
    // Both immutable once built, so copies share them; bind() replaces only this copy's.
    std::shared_ptr<const FilterDetail::Program> m_program;
    std::shared_ptr<const FilterDetail::Bound> m_bound;
};
