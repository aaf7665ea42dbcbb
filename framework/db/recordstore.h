// The rows of a result set, kept column by column: plain arrays for numbers, dates and
// Booleans, one UTF-16 buffer per text column with repeated values stored once, and a null
// mask. Datasets and their clones share one store; each keeps its own order and position.
// A text column whose values turn out nearly all different (plot numbers, remarks) stops
// looking for repeats: the look-up would cost more than it saves.
#pragma once

#include "dbtypes.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class RecordStore {
public:
    struct ColumnInfo {
        QString name;
        TFieldType type = ftUnknown;
        int size = 0;
    };

    int addColumn(const QString& name, TFieldType type, int size = 0);
    int columnCount() const { return int(m_columns.size()); }
    const ColumnInfo& columnInfo(int column) const { return m_columns[column].info; }
    int columnIndex(const QString& name) const;   // case-insensitive; -1 when absent
    // Changes a column's type while it holds no value (a declared field wins over a guess; a
    // column that was null so far takes the type of its first value), or to a type kept in
    // the same storage (an integer column widening to 64 bits).
    void retypeColumn(int column, TFieldType type, int size);
    // Bumped by every change of the columns, so a reader can tell that its types moved.
    uint32_t layoutVersion() const { return m_layoutVersion; }

    int rowCount() const { return m_rowCount; }
    void reserve(int rows);
    // A new row with every column null.
    int appendRow();
    void clear();   // rows only; columns stay

    bool isNull(int column, int row) const;
    void setNull(int column, int row);

    int64_t intAt(int column, int row) const { return m_columns[column].ints[row]; }
    double floatAt(int column, int row) const { return m_columns[column].floats[row]; }
    QStringView textAt(int column, int row) const;
    // A text column keeps each value once, or each row's value once when they are nearly all
    // different: its id per row, and the values by id.
    uint32_t textIdAt(int column, int row) const { return m_columns[column].textIds[row]; }
    int distinctTextCount(int column) const;
    QStringView distinctText(int column, uint32_t id) const;
    QByteArray blobAt(int column, int row) const;

    // Typed setters for the column's own storage kind; they clear the null bit.
    void setInt(int column, int row, int64_t value);        // Int, Bool, DateTime columns
    void setFloat(int column, int row, double value);
    void setText(int column, int row, QStringView value);
    void setTextUtf8(int column, int row, const char* utf8, int length);
    void setBlob(int column, int row, const QByteArray& value);

    // The interface in QVariant terms, converting to and from the column's type.
    QVariant value(int column, int row) const;
    void setValue(int column, int row, const QVariant& value);   // throws TDbError when it does not convert

    // Bytes held by the rows, for the benchmark's memory figure.
    size_t memoryUsage() const;

private:
    struct TextColumn {
        std::vector<char16_t> chars;
        std::vector<uint32_t> offsets;   // per distinct value
        std::vector<uint32_t> lengths;
        std::vector<uint32_t> slots;     // open addressing: hash tag and distinct id + 1, 0 empty
        size_t values = 0;               // values interned, repeats included
        bool unique = false;             // repeats are rare: every value is appended
        uint32_t intern(QStringView value);
        uint32_t append(QStringView value);
        void rehash(size_t size);
    };
    struct Column {
        ColumnInfo info;
        StorageKind kind = StorageKind::Text;
        std::vector<uint64_t> nulls;     // one bit per row, set when null
        std::vector<int64_t> ints;
        std::vector<double> floats;
        std::vector<uint32_t> textIds;
        std::unique_ptr<TextColumn> text;
        std::vector<QByteArray> blobs;
    };
    void growColumn(Column& column, int rows);

    std::vector<Column> m_columns;
    int m_rowCount = 0;
    int m_capacity = 0;
    uint32_t m_layoutVersion = 0;
};

using RecordStorePtr = std::shared_ptr<RecordStore>;
