/*
 * Keeps a table in memory column by column: a cell lives in the one typed array that its column's
 * storage kind uses, and a bitmap beside it says which rows are null. Text cells hold a 32-bit id
 * into the column's own pool, where repeated texts normally share one entry. Columns come first or
 * later, rows are added with appendRow as nulls, and a setter then stores the value and clears the
 * null bit. The setters and readers check neither indexes nor, for the most part, the column's
 * kind, so the caller must pick the one that fits. The QVariant calls at the end choose it from
 * the column.
 */
#include "recordstore.h"
#include "dberror.h"

#include <QHashFunctions>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
// The seed is fixed because intern and rehash must get the same hash for the same text.
size_t hashText(QStringView value)
{
    return qHash(value, 0x5eedu);
}

// A slot holds the value's id + 1 in its low bits and the top of its hash above them, so a
// probe passes other values without reading their text.
constexpr uint32_t kSlotId = (1u << 24) - 1;

// With a top hash byte of 0xA7, the text with id 4 is kept as 0xA7000005. Storing id + 1 lets a
// slot of 0 mean empty, even for id 0 with a zero tag.
uint32_t slotTag(size_t hash)
{
    return uint32_t(uint64_t(hash) >> 56) << 24;
}
} // namespace

// Past this many values a column that repeats almost none of them stops looking for repeats.
constexpr size_t kUniqueCheck = 32768;

// Adds the text without looking for an equal one; intern decides whether that is wanted. An empty
// text still gets an id, with length 0.
uint32_t RecordStore::TextColumn::append(QStringView value)
{
    const uint32_t id = uint32_t(lengths.size());
    offsets.push_back(uint32_t(chars.size()));
    lengths.push_back(uint32_t(value.size()));
    if (!value.isEmpty())
        chars.insert(chars.end(), value.utf16(), value.utf16() + value.size());
    return id;
}

// Returns the id of an equal text already in the pool, or adds the text. It probes the hash table
// linearly, comparing characters only where the tag and the length agree.
uint32_t RecordStore::TextColumn::intern(QStringView value)
{
    ++values;
    if (unique)
        return append(value);
    // Keeps the table at most half full, so the probe below always meets an empty slot and ends.
    // With 64 slots, the 33rd text needs 66 and doubles the table to 128.
    if (slots.size() < (lengths.size() + 1) * 2) {
        // Tested only when the table is about to grow. At 32768 stored texts the column gives up
        // if they came from at most 36408 values, which is more than nine in ten being new.
        if ((lengths.size() >= kUniqueCheck && lengths.size() * 10 > values * 9) || lengths.size() >= kSlotId - 1) {
            unique = true;
            // Ids given out so far stay valid, since they index the pool and not the slots. From
            // here on a repeated text gets a new entry each time.
            slots = {};
            return append(value);
        }
        rehash(std::max<size_t>(64, slots.size() * 2));
    }
    const size_t mask = slots.size() - 1;
    const size_t hash = hashText(value);
    const uint32_t tag = slotTag(hash);
    size_t i = hash & mask;
    while (uint32_t slot = slots[i]) {
        if ((slot & ~kSlotId) == tag) {
            const uint32_t id = (slot & kSlotId) - 1;
            if (lengths[id] == uint32_t(value.size())
                && (value.isEmpty()
                    || std::memcmp(chars.data() + offsets[id], value.utf16(),
                                   size_t(value.size()) * sizeof(char16_t)) == 0))
                return id;
        }
        i = (i + 1) & mask;
    }
    const uint32_t id = append(value);
    // The search stopped at the empty slot i, and append does not touch the slots, so the text
    // goes where the next search for it will look.
    slots[i] = tag | (id + 1);
    return id;
}

// Rebuilds the slots from the pool; ids do not change. The size must be a power of two, because
// size - 1 serves as the mask. No texts are compared, as those in the pool are still distinct
// while the table is in use.
void RecordStore::TextColumn::rehash(size_t size)
{
    slots.assign(size, 0);
    const size_t mask = size - 1;
    for (uint32_t id = 0; id < lengths.size(); ++id) {
        const size_t hash = hashText(QStringView(chars.data() + offsets[id], lengths[id]));
        size_t i = hash & mask;
        while (slots[i])
            i = (i + 1) & mask;
        slots[i] = slotTag(hash) | (id + 1);
    }
}

int RecordStore::addColumn(const QString& name, TFieldType type, int size)
{
    Column column;
    column.info = {name, type, size};
    column.kind = storageKindOf(type);
    if (column.kind == StorageKind::Text)
        column.text = std::make_unique<TextColumn>();
    growColumn(column, m_capacity);
    // One bit per row of capacity, set for null: a capacity of 130 takes 3 words. Bits beyond the
    // current rows are already set for rows to come.
    column.nulls.assign((size_t(m_capacity) + 63) / 64, ~uint64_t(0));
    m_columns.push_back(std::move(column));
    // Changes here and in retypeColumn but not in appendRow or clear, so it follows the columns
    // and not the rows.
    ++m_layoutVersion;
    // Rows that exist already are null in the new column; resize the typed array to match.
    Column& added = m_columns.back();
    switch (added.kind) {
    case StorageKind::Int: case StorageKind::Bool: case StorageKind::DateTime:
        added.ints.resize(m_rowCount); break;
    case StorageKind::Float: added.floats.resize(m_rowCount); break;
    case StorageKind::Text: added.textIds.resize(m_rowCount); break;
    case StorageKind::Blob: added.blobs.resize(m_rowCount); break;
    }
    return int(m_columns.size()) - 1;
}

// Ignores case and gives the first match, or -1. addColumn accepts a name that exists already, and
// the later column is then reachable by index only.
int RecordStore::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].info.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Within one storage kind only the label changes and the values stay. A change of kind swaps the
// typed array, so it is refused unless every row is null.
void RecordStore::retypeColumn(int column, TFieldType type, int size)
{
    Column& c = m_columns[column];
    const StorageKind kind = storageKindOf(type);
    ++m_layoutVersion;
    if (kind == c.kind) {
        c.info.type = type;
        c.info.size = size;
        return;
    }
    // Full words are compared whole, and the rows left over one by one, as the last word may hold
    // bits beyond the last row. With 130 rows that is words 0 and 1, then rows 128 and 129.
    for (size_t w = 0; w < size_t(m_rowCount) / 64; ++w)
        if (c.nulls[w] != ~uint64_t(0))
            throw TDbError(u"Column '%1' cannot change its type once it holds values"_s.arg(c.info.name));
    for (int row = m_rowCount / 64 * 64; row < m_rowCount; ++row)
        if (!isNull(column, row))
            throw TDbError(u"Column '%1' cannot change its type once it holds values"_s.arg(c.info.name));
    c.info.type = type;
    c.info.size = size;
    c.kind = kind;
    c.ints.clear();
    c.floats.clear();
    c.textIds.clear();
    c.blobs.clear();
    c.text = kind == StorageKind::Text ? std::make_unique<TextColumn>() : nullptr;
    growColumn(c, m_capacity);
    const auto rows = size_t(m_rowCount);
    switch (kind) {
    case StorageKind::Int: case StorageKind::Bool: case StorageKind::DateTime: c.ints.resize(rows); break;
    case StorageKind::Float: c.floats.resize(rows); break;
    case StorageKind::Text: c.textIds.resize(rows); break;
    case StorageKind::Blob: c.blobs.resize(rows); break;
    }
}

void RecordStore::growColumn(Column& column, int rows)
{
    switch (column.kind) {
    case StorageKind::Int: case StorageKind::Bool: case StorageKind::DateTime:
        column.ints.reserve(rows); break;
    case StorageKind::Float: column.floats.reserve(rows); break;
    case StorageKind::Text: column.textIds.reserve(rows); break;
    case StorageKind::Blob: column.blobs.reserve(rows); break;
    }
}

// Only sets room aside; the row count stays as it is, and a smaller number than before does
// nothing.
void RecordStore::reserve(int rows)
{
    if (rows <= m_capacity)
        return;
    m_capacity = rows;
    for (Column& column : m_columns) {
        growColumn(column, rows);
        column.nulls.reserve((size_t(rows) + 63) / 64);
    }
}

int RecordStore::appendRow()
{
    const int row = m_rowCount++;
    // addColumn sizes its bitmap by m_capacity, so the capacity must never fall below the row
    // count, even when nobody called reserve.
    if (m_rowCount > m_capacity)
        m_capacity = m_rowCount;
    const size_t words = (size_t(m_rowCount) + 63) / 64;
    for (Column& column : m_columns) {
        // A new word is needed once per 64 rows, unless addColumn already made it for the
        // capacity.
        if (column.nulls.size() < words)
            column.nulls.push_back(~uint64_t(0));
        else
            column.nulls[size_t(row) / 64] |= uint64_t(1) << (row % 64);
        switch (column.kind) {
        case StorageKind::Int: case StorageKind::Bool: case StorageKind::DateTime:
            column.ints.push_back(0); break;
        case StorageKind::Float: column.floats.push_back(0); break;
        // Id 0 is a mere placeholder and may not exist in the pool; the null bit keeps textAt from
        // following it.
        case StorageKind::Text: column.textIds.push_back(0); break;
        case StorageKind::Blob: column.blobs.emplace_back(); break;
        }
    }
    return row;
}

// Drops the rows but keeps the columns and the capacity. Text pools are replaced whole, so a
// column that had stopped looking for repeats looks for them again.
void RecordStore::clear()
{
    m_rowCount = 0;
    for (Column& column : m_columns) {
        column.nulls.clear();
        column.ints.clear();
        column.floats.clear();
        column.textIds.clear();
        column.blobs.clear();
        if (column.text)
            column.text = std::make_unique<TextColumn>();
    }
}

// Row 70 is bit 6 of word 1.
bool RecordStore::isNull(int column, int row) const
{
    return (m_columns[column].nulls[size_t(row) / 64] >> (row % 64)) & 1;
}

// Sets the bit only; the old value stays in its array.
void RecordStore::setNull(int column, int row)
{
    m_columns[column].nulls[size_t(row) / 64] |= uint64_t(1) << (row % 64);
}

static inline void clearNull(std::vector<uint64_t>& nulls, int row)
{
    nulls[size_t(row) / 64] &= ~(uint64_t(1) << (row % 64));
}

// The view points into the pool, so adding text to this column, retyping it or clearing the store
// can leave it dangling.
QStringView RecordStore::textAt(int column, int row) const
{
    const Column& c = m_columns[column];
    if (c.kind != StorageKind::Text || isNull(column, row))
        return {};
    const uint32_t id = c.textIds[row];
    return QStringView(c.text->chars.data() + c.text->offsets[id], c.text->lengths[id]);
}

// Counts pool entries, not texts in use: an overwritten text stays, and repeats count again once
// the column has stopped looking for them. Other kinds of column give 0.
int RecordStore::distinctTextCount(int column) const
{
    const Column& c = m_columns[column];
    return c.text ? int(c.text->lengths.size()) : 0;
}

// The column must be a text column and the id below distinctTextCount.
QStringView RecordStore::distinctText(int column, uint32_t id) const
{
    const TextColumn& t = *m_columns[column].text;
    return QStringView(t.chars.data() + t.offsets[id], t.lengths[id]);
}

QByteArray RecordStore::blobAt(int column, int row) const
{
    return m_columns[column].blobs[row];
}

// Serves integer, boolean and date-time columns, which share one array. In a boolean column any
// value but 0 is stored as 1.
void RecordStore::setInt(int column, int row, int64_t value)
{
    Column& c = m_columns[column];
    c.ints[row] = c.kind == StorageKind::Bool ? int64_t(value != 0) : value;
    clearNull(c.nulls, row);
}

void RecordStore::setFloat(int column, int row, double value)
{
    Column& c = m_columns[column];
    c.floats[row] = value;
    clearNull(c.nulls, row);
}

void RecordStore::setText(int column, int row, QStringView value)
{
    Column& c = m_columns[column];
    c.textIds[row] = c.text->intern(value);
    clearNull(c.nulls, row);
}

void RecordStore::setTextUtf8(int column, int row, const char* utf8, int length)
{
    // Most texts are short: convert on the stack, without a QString per cell.
    char16_t buffer[256];
    // No UTF-8 form gives more UTF-16 units than it has bytes, so 256 bytes always fit the buffer.
    if (length <= 256) {
        char16_t* out = buffer;
        bool ascii = true;
        for (int i = 0; i < length; ++i) {
            const unsigned char ch = static_cast<unsigned char>(utf8[i]);
            if (ch >= 0x80) {
                ascii = false;
                break;
            }
            *out++ = ch;
        }
        if (ascii) {
            setText(column, row, QStringView(buffer, length));
            return;
        }
        // Decode UTF-8 by hand for the common two- and three-byte forms (Hebrew is two).
        out = buffer;
        int i = 0;
        bool ok = true;
        // Starts over from the first byte. The bytes D7 90 give 0x5D0, and E2 82 AC give 0x20AC. A
        // lead byte whose sequence runs past the end falls to the last branch.
        while (i < length) {
            const unsigned char c0 = static_cast<unsigned char>(utf8[i]);
            if (c0 < 0x80) {
                *out++ = c0;
                ++i;
            } else if ((c0 & 0xE0) == 0xC0 && i + 1 < length) {
                *out++ = char16_t(((c0 & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
                i += 2;
            } else if ((c0 & 0xF0) == 0xE0 && i + 2 < length) {
                *out++ = char16_t(((c0 & 0x0F) << 12)
                                  | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6)
                                  | (static_cast<unsigned char>(utf8[i + 2]) & 0x3F));
                i += 3;
            } else {
                ok = false;   // four-byte forms and malformed input: let Qt decode
                break;
            }
        }
        if (ok) {
            setText(column, row, QStringView(buffer, out - buffer));
            return;
        }
    }
    setText(column, row, QString::fromUtf8(utf8, length));
}

void RecordStore::setBlob(int column, int row, const QByteArray& value)
{
    Column& c = m_columns[column];
    c.blobs[row] = value;
    clearNull(c.nulls, row);
}

// The variant's type can differ within one integer column: unless it is ftLargeint, 7 comes back
// as an int but 3000000000 as a qlonglong.
QVariant RecordStore::value(int column, int row) const
{
    if (isNull(column, row))
        return {};
    const Column& c = m_columns[column];
    switch (c.kind) {
    case StorageKind::Int:
        // A stored value beyond 32 bits stays whole: cut, it would read as another number.
        if (c.info.type == ftLargeint || c.ints[row] != int(c.ints[row]))
            return QVariant(qlonglong(c.ints[row]));
        return QVariant(int(c.ints[row]));
    case StorageKind::Bool: return QVariant(c.ints[row] != 0);
    case StorageKind::DateTime: return QVariant(DbDateTime::toDateTime(c.ints[row]));
    case StorageKind::Float: return QVariant(c.floats[row]);
    case StorageKind::Text: return QVariant(textAt(column, row).toString());
    case StorageKind::Blob: return QVariant(c.blobs[row]);
    }
    return {};
}

void RecordStore::setValue(int column, int row, const QVariant& value)
{
    const Column& c = m_columns[column];
    // Conversion comes before any change to the cell, so if it throws, the old value is still
    // there.
    const QVariant v = convertValue(value, c.info.type, c.info.name);
    if (v.isNull()) {
        setNull(column, row);
        return;
    }
    switch (c.kind) {
    case StorageKind::Int: setInt(column, row, v.toLongLong()); break;
    case StorageKind::Bool: setInt(column, row, v.toBool()); break;
    case StorageKind::DateTime: setInt(column, row, DbDateTime::fromDateTime(v.toDateTime())); break;
    case StorageKind::Float: setFloat(column, row, v.toDouble()); break;
    case StorageKind::Text: setText(column, row, v.toString()); break;
    case StorageKind::Blob: setBlob(column, row, v.toByteArray()); break;
    }
}

// Counts the capacity of the arrays, not the part in use, so room set aside by reserve shows up
// before any row exists.
size_t RecordStore::memoryUsage() const
{
    size_t bytes = 0;
    for (const Column& c : m_columns) {
        bytes += c.nulls.capacity() * sizeof(uint64_t) + c.ints.capacity() * sizeof(int64_t)
            + c.floats.capacity() * sizeof(double) + c.textIds.capacity() * sizeof(uint32_t);
        for (const QByteArray& blob : c.blobs)
            bytes += sizeof(QByteArray) + size_t(blob.capacity());
        if (c.text)
            bytes += c.text->chars.capacity() * sizeof(char16_t)
                + (c.text->offsets.capacity() + c.text->lengths.capacity() + c.text->slots.capacity())
                    * sizeof(uint32_t);
    }
    return bytes;
}
