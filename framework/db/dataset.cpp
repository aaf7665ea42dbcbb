/*
 * Keeps records in a store shared with any clones and shows them through m_view, a list of store
 * row numbers. Filtering, sorting and deleting change the view or a row's status mark, while store
 * rows keep their numbers, so bookmarks and edit bookkeeping can rely on them. Open reads a first
 * batch through fetchRows, binds fields to columns and builds the view; a timer then pulls the
 * rest through pullRows, and operations that need the whole list call fetchAll first. Edit copies
 * the row so that Cancel can put it back, and Post in batch mode files that copy for CancelBatch.
 * Signals to controls are held back between DisableControls and EnableControls, which ends with a
 * full reset.
 */
#include "dataset.h"
#include "dberror.h"
#include "../ui/questions.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
QStringList splitFieldList(const QString& list)
{
    QStringList names;
    for (const QString& part : list.split(u';', Qt::SkipEmptyParts)) {
        // Blanks around a name and empty parts are dropped: " ID ; ;Name" gives ID and Name, and
        // an empty text gives no names at all.
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// A key for the lookup index: the value in a form that compares equal across int/double/text.
QString keyText(const QVariant& value)
{
    // The control character keeps a null apart from the text "null". Two null keys give the same
    // text and so match each other.
    if (value.isNull() || !value.isValid())
        return u"\x1fnull"_s;
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // A whole number stored as a double is written like an integer, so 5.0 and an integer 5
        // both give "5". Other values get 17 digits, enough to keep two different doubles apart.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QMetaType::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::QDateTime:
        return QString::number(DbDateTime::fromDateTime(value.toDateTime()));
    case QMetaType::QString:
        // Lookup keys match whatever their case, unlike Locate, which ignores case only when
        // loCaseInsensitive is given.
        return value.toString().toCaseFolded();
    default:
        return value.toString();
    }
}

QVariantList keyValueList(const QVariant& values, int count)
{
    // A single key takes the value as it stands. Several keys need a list, whose length lookupRow
    // checks against the number of key fields.
    if (count == 1)
        return {values};
    return values.toList();
}

inline char16_t foldChar(char16_t c)
{
    // ASCII capitals lie 32 below their small letters, so 'A' (65) becomes 'a' (97) without a call
    // into Qt's tables.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

// Case-insensitive order, folding only where the two texts differ.
int compareText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue;
        const char16_t fa = foldChar(pa[i]), fb = foldChar(pb[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first: "ab" sorts before "ABC". Texts that
    // differ only in case give 0, which applySort relies on to give them one rank.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Rows per read: a first batch fills a screen; each later one is sized from the one before to
// take about a frame of the event loop, so the grid paints and answers between them however
// wide the rows. VORN_FETCH_BATCH fixes every batch; the tests' second run sets 1, so every
// list is read row by row.
constexpr int kFirstBatch = 256;
constexpr int kLaterBatch = 4096;          // the first of the later ones
constexpr int kLargestBatch = 65536;
constexpr qint64 kTurnNsecs = 12'000'000;

int fixedBatch()
{
    // Zero when the variable is unset or not a number. Callers take zero or less to mean that the
    // batch is sized by the code itself.
    return qEnvironmentVariableIntValue("VORN_FETCH_BATCH");
}

} // namespace

// Builds a key from the field's own row and finds it in an index kept inside the target dataset.
// The result is an empty variant when the target is missing or closed, when a named field does not
// exist, or when no row has the key.
QVariant lookupFieldValue(const TField& field, int storeRow)
{
    TDataSet* target = field.lookupDataSet();
    if (!target || !target->Active())
        return {};
    if (target->isFetching()) {
        // Read here while a grid paints: the error waits for the event loop to show it.
        try {
            target->fetchAll();
        } catch (const TDbError& e) {
            // The error is captured by copy, because the message is shown from the event loop
            // after this catch block has ended.
            QTimer::singleShot(0, [e] { questions().showError(e.userText(), e.details()); });
        }
    }
    const QStringList keys = splitFieldList(field.keyFields());
    QString key;
    for (const QString& name : keys) {
        const TField* keyField = field.dataSet().FindField(name);
        if (!keyField)
            return {};
        // The separator after each part keeps composite keys apart: "ab" with "c" must not equal
        // "a" with "bc".
        key += keyText(keyField->valueAtRow(storeRow)) + u'\x1e';
    }
    // One index per key list, rebuilt only when the target's rows change.
    TDataSet::KeyIndex* index = nullptr;
    for (auto& candidate : target->m_keyIndexes)
        if (candidate.keyFields == field.lookupKeyFields())
            index = &candidate;
    if (!index) {
        target->m_keyIndexes.push_back({});
        index = &target->m_keyIndexes.back();
        index->keyFields = field.lookupKeyFields();
    }
    if (index->version != target->version() || index->viewSize != target->RecordCount()) {
        index->rows.clear();
        std::vector<const TField*> targetKeys;
        for (const QString& name : splitFieldList(field.lookupKeyFields())) {
            const TField* f = target->FindField(name);
            if (!f)
                return {};
            targetKeys.push_back(f);
        }
        // Walks backwards so that an earlier row overwrites the entry of a later one with the same
        // key. It goes through the target's view, so a row that the target filters out is not put
        // in the index.
        for (int i = target->RecordCount() - 1; i >= 0; --i) {
            const int row = target->storeRowAt(i);
            QString k;
            for (const TField* f : targetKeys)
                k += keyText(f->valueAtRow(row)) + u'\x1e';
            index->rows.insert(k, row);   // the first row with a key wins
        }
        index->version = target->version();
        index->viewSize = target->RecordCount();
    }
    const auto it = index->rows.constFind(key);
    if (it == index->rows.constEnd())
        return {};
    const TField* result = target->FindField(field.lookupResultField());
    return result ? result->valueAtRow(*it) : QVariant();
}

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

QString TDataSet::errorPrefix() const
{
    return objectName().isEmpty() ? QString() : objectName() + u": "_s;
}

TField& TDataSet::addFieldOfKind(const QString& name, TFieldType type, int size, TFieldKind kind)
{
    // Fields get their store columns in bindFields during Open, so one added later would have no
    // column.
    if (Active())
        throw TDbError(errorPrefix() + u"Cannot add field '%1' to an open dataset"_s.arg(name));
    // FindField also matches without regard to case, so "Id" is refused when "ID" exists.
    if (FindField(name))
        throw TDbError(errorPrefix() + u"Duplicate field name '%1'"_s.arg(name));
    m_fields.push_back(std::make_unique<TField>(*this, name, type, size, kind));
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    m_fieldIndex.clear();
    if (kind == fkCalculated)
        m_hasCalcFields = true;
    return *m_fields.back();
}

TField& TDataSet::addField(const QString& name, TFieldType type, int size)
{
    if (m_defaultFields) {
        m_fields.clear();
        m_fieldIndex.clear();
        m_defaultFields = false;
    }
    return addFieldOfKind(name, type, size, fkData);
}

TField& TDataSet::addCalculatedField(const QString& name, TFieldType type, int size)
{
    return addFieldOfKind(name, type, size, fkCalculated);
}

TField& TDataSet::addLookupField(const QString& name, TFieldType type, int size,
                                 const QString& keyFields, TDataSet* lookupDataSet,
                                 const QString& lookupKeyFields, const QString& lookupResultField)
{
    TField& f = addFieldOfKind(name, type, size, fkLookup);
    f.setLookup(lookupDataSet, keyFields, lookupKeyFields, lookupResultField);
    return f;
}

TField* TDataSet::FindField(const QString& name) const
{
    // Built at the first search after the fields changed. An entry is a position in m_fields, so
    // code that adds, removes or reorders fields must clear the index, or a name would lead to the
    // wrong field.
    if (m_fieldIndex.isEmpty()) {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            // The first of two names that differ only in case wins, as a scan would find it.
            for (const QString& key : {m_fields[i]->fieldName(), m_fields[i]->fieldName().toCaseFolded()})
                if (!m_fieldIndex.contains(key))
                    m_fieldIndex.insert(key, int(i));
        }
    }
    // The name is tried as spelled first; it is folded only when that fails.
    auto it = m_fieldIndex.constFind(name);
    if (it == m_fieldIndex.constEnd())
        it = m_fieldIndex.constFind(name.toCaseFolded());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

TField& TDataSet::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return *f;
    throw TDbError(errorPrefix() + u"Field '%1' not found"_s.arg(name));
}

QStringList TDataSet::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->fieldName();
    return names;
}

void TDataSet::checkActive() const
{
    if (!Active())
        throw TDbError(errorPrefix() + u"Cannot perform this operation on a closed dataset"_s);
}

void TDataSet::checkCanModify() const
{
    if (m_lockType == ltReadOnly)
        throw TDbError(errorPrefix() + u"Cannot modify a read-only dataset"_s);
}

void TDataSet::checkEditing(const TField& field) const
{
    checkActive();
    if (!isEditing())
        throw TDbError(errorPrefix() + u"Dataset not in edit or insert mode"_s);
    if (field.readOnly() || (field.fieldKind() == fkCalculated && !field.editableCalculated()))
        throw TDbError(errorPrefix() + u"Field '%1' cannot be modified"_s.arg(field.fieldName()));
}

int TDataSet::activeRow() const
{
    // The result is a store row, not a view position. While recalcRow runs it is the row being
    // calculated, so an OnCalcFields handler works on that row without the cursor moving.
    if (m_calcRow >= 0)
        return m_calcRow;
    if (m_pos < 0 || m_state == dsInactive)
        return -1;
    return int(m_view[size_t(m_pos)]);
}

// --- opening ---------------------------------------------------------------------------

void TDataSet::DoBeforeOpen() { if (BeforeOpen) BeforeOpen(*this); }
void TDataSet::DoAfterOpen() { if (AfterOpen) AfterOpen(*this); }
void TDataSet::DoBeforeInsert() { if (BeforeInsert) BeforeInsert(*this); }
void TDataSet::DoBeforeEdit() { if (BeforeEdit) BeforeEdit(*this); }
void TDataSet::DoBeforeDelete() { if (BeforeDelete) BeforeDelete(*this); }
void TDataSet::DoBeforeScroll() { if (BeforeScroll) BeforeScroll(*this); }
void TDataSet::DoAfterScroll() { if (AfterScroll) AfterScroll(*this); }

// A subclass with a source fills the store here and returns true while more rows are to come. A
// row count of 0 asks for the whole list. The base has no source, so its list is complete at once.
bool TDataSet::fetchRows(RecordStore&, int)
{
    return false;
}

// The answer has the opposite sense of fetchRows: true means that the last row is in. A thrown
// TDbError ends the fetch as well, see pullRows.
bool TDataSet::fetchMoreRows(RecordStore&, int)
{
    return true;
}

// Called when a fetch ends. The error is null when the rows ran out or the rest was dropped, and
// set when reading failed.
void TDataSet::fetchEnded(const TDbError*) {}

void TDataSet::Open()
{
    if (Active())
        return;
    DoBeforeOpen();
    // The rows go into a local record set first. If fetchRows throws, m_data has not been touched
    // and the dataset stays closed.
    auto data = std::make_shared<SharedRecordset>();
    // Declared data fields fix their columns' types before any row arrives.
    for (const auto& f : m_fields)
        if (f->fieldKind() == fkData)
            data->store.addColumn(f->fieldName(), f->dataType(), f->size());
    // A sorted or filtered view needs every row before it can show the first.
    const bool whole = !m_sort.trimmed().isEmpty() || (m_filtered && !m_filter.isEmpty())
        || m_filterGroup != fgNone;
    // CreateDataSet skips the read, which leaves a store with just the declared columns and no
    // rows. Otherwise the answer tells whether rows remain for the timer to fetch.
    const bool more = !m_creatingEmpty
        && fetchRows(data->store, whole ? 0 : fixedBatch() > 0 ? fixedBatch() : kFirstBatch);
    // The status list is indexed by store row, so it must keep the same length as the store:
    // whatever appends a row has to append a status too.
    data->status.assign(size_t(data->store.rowCount()), usUnmodified);
    m_data = std::move(data);
    m_fetching = more;
    m_incomplete = false;
    m_laterBatch = kLaterBatch;
    try {
        bindFields();
    } catch (...) {
        // A field the rows do not have: the dataset stays closed, holding nothing.
        if (m_fetching)
            dropFetch();
        m_data.reset();
        dropDefaultFields();
        throw;
    }
    // Taken after bindFields, which may add columns for calculated fields. takeFetchedRows
    // compares against it to notice that a column changed its type.
    m_storeLayout = m_data->store.layoutVersion();
    m_state = dsBrowse;
    m_modified = false;
    // Calculated values must be in the store before the view is built, because a filter or sort
    // may use them.
    recalcAll();
    rebuildView();
    m_pos = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyReset();
    if (m_fetching) {
        if (!m_fetchTimer) {
            m_fetchTimer = new QTimer(this);
            m_fetchTimer->setInterval(0);   // between the events, so the grid paints and answers
            connect(m_fetchTimer, &QTimer::timeout, this, &TDataSet::fetchInBackground);
        }
        m_fetchTimer->start();
    }
    // Rows may still be arriving here, so a handler can find just the first batch in the view.
    // Calls such as Last, Locate or fetchAll read the rest.
    DoAfterOpen();
    notifyState();
}

// --- rows still arriving ----------------------------------------------------------------

void TDataSet::fetchAll()
{
    // Zero asks for everything that remains. If reading fails, pullRows clears m_fetching before
    // it throws, so a second call returns at once and leaves the rows that did arrive.
    while (m_fetching)
        pullRows(0);
}

void TDataSet::fetchInBackground()
{
    if (!m_fetching)
        return;
    const int fixed = fixedBatch();
    const int rows = fixed > 0 ? fixed : m_laterBatch;
    QElapsedTimer turn;
    turn.start();
    runGuarded([&] { pullRows(rows); });
    // At least one nanosecond, so that the division below never divides by zero.
    const qint64 spent = std::max<qint64>(turn.nsecsElapsed(), 1);
    // Scales the batch to the time it took: 4096 rows in 24 ms give 2048 next time, and 4096 rows
    // in 0.5 ms would give 98304, which is cut to 65536. The lower limit of 256 keeps very slow
    // rows from shrinking the batch to nothing.
    m_laterBatch = int(std::clamp<qint64>(rows * kTurnNsecs / spent, kFirstBatch, kLargestBatch));
}

void TDataSet::pullRows(int rows)
{
    RecordStore& store = m_data->store;
    const int before = store.rowCount();
    // A read error is held back until the rows that came before it are in the view and the end of
    // the fetch has been announced. It is then thrown to whoever asked for the rows.
    std::optional<TDbError> error;
    bool done = false;
    try {
        done = fetchMoreRows(store, rows);
    } catch (const TDbError& e) {
        error = e;
        done = true;
    }
    if (done) {
        // Cleared before any signal goes out, so a handler that calls fetchAll while the last
        // batch is being announced does not start another read.
        m_fetching = false;
        m_incomplete = error.has_value();
        // A handler of the open's reset may read every row before the timer is made.
        if (m_fetchTimer)
            m_fetchTimer->stop();
    }
    takeFetchedRows(before);
    if (done) {
        // Comes after the new rows have been taken in. Nothing below may use m_data, which is gone
        // if the dataset was closed in this call.
        fetchEnded(error ? &*error : nullptr);   // a reconnect it starts may close this dataset
        Q_EMIT fetchFinished();
    }
    if (error)
        throw *error;
}

void TDataSet::dropFetch()
{
    if (!m_fetching)
        return;
    m_fetching = false;
    // The rows read so far stay, but the list is not whole. Giving up on the rest is no failure,
    // so fetchEnded gets no error.
    m_incomplete = true;
    m_fetchTimer->stop();
    fetchEnded(nullptr);
}

void TDataSet::takeFetchedRows(int firstRow)
{
    SharedRecordset& data = *m_data;
    const int rows = data.store.rowCount();
    // A last batch may bring nothing. The version then stays the same, so lookup indexes remain
    // good and controls are not told of rows.
    if (rows <= firstRow)
        return;
    data.status.resize(size_t(rows), usUnmodified);
    ++data.version;
    if (m_defaultFields && data.store.layoutVersion() != m_storeLayout) {
        // A column null until now took the type of its first value, or an integer one grew.
        for (const auto& f : m_fields)
            if (f->fieldKind() == fkData && f->m_column >= 0) {
                f->m_type = data.store.columnInfo(f->m_column).type;
                f->m_size = data.store.columnInfo(f->m_column).size;
            }
    }
    m_storeLayout = data.store.layoutVersion();
    // New rows go to the end of the view without a filter or sort. That holds because Open reads
    // the whole list when either is set, and refilter and setSort call fetchAll before they
    // rebuild. With 256 rows shown and 4096 arriving, controls are told of positions 256 to 4351.
    const int first = int(m_view.size());
    for (int row = firstRow; row < rows; ++row)
        m_view.push_back(uint32_t(row));
    // There was no current record until now, so the cursor goes to the first row that arrived.
    if (m_pos < 0) {
        m_pos = 0;
        m_bof = true;
        m_eof = false;
    }
    // Controls hear of the rows even when a calculated field fails on one of them.
    struct Tell {
        TDataSet* ds;
        int first;
        ~Tell()
        {
            if (ds->ControlsDisabled())
                ds->m_resetPending = true;
            else
                Q_EMIT ds->rowsAppended(first, int(ds->m_view.size()) - 1);
        }
    } tell{this, first};
    if (m_hasCalcFields && OnCalcFields)
        for (int row = firstRow; row < rows; ++row)
            recalcRow(row);
}

void TDataSet::CreateDataSet()
{
    Close();
    m_creatingEmpty = true;
    // The flag is reset even when Open throws. Left on, it would make the next ordinary Open skip
    // its read and come up empty.
    const auto done = qScopeGuard([this] { m_creatingEmpty = false; });
    Open();
}

void TDataSet::bindFields()
{
    RecordStore& store = m_data->store;
    bool hasDataFields = false;
    for (const auto& f : m_fields)
        hasDataFields |= f->fieldKind() == fkData;
    if (!hasDataFields) {
        // Default fields: one per column, ahead of any calculated or lookup field.
        std::vector<std::unique_ptr<TField>> fields;
        for (int c = 0; c < store.columnCount(); ++c) {
            const auto& info = store.columnInfo(c);
            fields.push_back(std::make_unique<TField>(*this, info.name, info.type, info.size, fkData));
        }
        for (auto& f : m_fields)
            fields.push_back(std::move(f));
        m_fields = std::move(fields);
        // Marks the data fields as made from the columns, so that Close removes them and the next
        // Open can build them from whatever columns it gets.
        m_defaultFields = store.columnCount() > 0;
        m_fieldIndex.clear();
    }
    for (size_t i = 0; i < m_fields.size(); ++i) {
        TField& f = *m_fields[i];
        f.m_index = int(i);
        // Stays -1 for a lookup field, which has no column in the store. applySort tests for this
        // and asks the field for its value instead.
        f.m_column = -1;
        if (f.fieldKind() == fkData) {
            f.m_column = store.columnIndex(f.fieldName());
            if (f.m_column < 0)
                throw TDbError(errorPrefix() + u"Field '%1' not found"_s.arg(f.fieldName()));
        } else if (f.fieldKind() == fkCalculated) {
            // The rows may already bring a column of this name, which is then used. Otherwise the
            // field gets a column of its own, so calculated values are stored and sorted like
            // data.
            f.m_column = store.columnIndex(f.fieldName());
            if (f.m_column < 0)
                f.m_column = store.addColumn(f.fieldName(), f.dataType(), f.size());
        }
    }
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // Reads the rest first, so BeforeClose sees the whole list; CloseUnread is the way to skip
    // that. A read error is thrown before anything has been closed, and the next Close gets past
    // this point because the fetch is over.
    fetchAll();
    if (BeforeClose)
        BeforeClose(*this);
    m_state = dsInactive;
    // Gives up this dataset's share of the record set. A clone that holds the same rows keeps
    // them.
    m_data.reset();
    m_view.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_editRow = -1;
    m_keyIndexes.clear();
    dropDefaultFields();
    notifyReset();
    if (AfterClose)
        AfterClose(*this);
    notifyState();
}

void TDataSet::CloseUnread()
{
    dropFetch();
    Close();
}

void TDataSet::dropDefaultFields()
{
    if (!m_defaultFields)
        return;
    // This destroys the field objects, so a pointer or reference to a default field must not be
    // kept across Close. Calculated and lookup fields stay and are renumbered below.
    std::erase_if(m_fields, [](const auto& f) { return f->fieldKind() == fkData; });
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
    m_fieldIndex.clear();
    m_defaultFields = false;
}

void TDataSet::Requery()
{
    // A closed dataset is simply opened: BeforeRefresh is skipped, but AfterRefresh still runs.
    // After the reopening the cursor is on the first record, not on the one it stood on before.
    if (BeforeRefresh && Active())
        BeforeRefresh(*this);
    Close();
    Open();
    if (AfterRefresh)
        AfterRefresh(*this);
}

// --- views ------------------------------------------------------------------------------

void TDataSet::rebuildView()
{
    // Positions in the old view mean nothing afterwards, so each caller sets m_pos again itself.
    m_view.clear();
    if (!m_data)
        return;
    const auto& status = m_data->status;
    const int rows = m_data->store.rowCount();
    m_view.reserve(size_t(rows));
    const bool useFilter = m_filtered && !m_filter.isEmpty();
    TDataSetRowSource source(*this);
    if (useFilter)
        m_filter.bind(source);
    for (int row = 0; row < rows; ++row) {
        const uint8_t s = status[size_t(row)];
        if (s == SharedRecordset::Discarded)
            continue;
        // The pending group shows inserted, modified and deleted rows alike. In the other groups a
        // deleted row is hidden, though its status still counts as pending.
        if (m_filterGroup == fgPendingRecords) {
            if (s == usUnmodified)
                continue;
        } else if (s == usDeleted) {
            continue;
        }
        if (useFilter && !m_filter.matches(source, row))
            continue;
        m_view.push_back(uint32_t(row));
    }
    applySort();
}

void TDataSet::applySort()
{
    const QString text = m_sort.trimmed();
    if (text.isEmpty() || !m_data)
        return;
    struct Key { const TField* field; int column; StorageKind kind; bool desc; std::vector<uint32_t> rank; };
    std::vector<Key> keys;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        bool desc = false;
        // The last word is a direction only when it reads ASC or DESC; otherwise it goes back to
        // the name. So "Unit Price" is one field, and "[Unit Price] DESC" is that field in
        // descending order once the brackets are off.
        if (words.size() > 1) {
            const QString dir = words.takeLast();
            if (dir.compare(u"DESC"_s, Qt::CaseInsensitive) == 0)
                desc = true;
            else if (dir.compare(u"ASC"_s, Qt::CaseInsensitive) != 0)
                words << dir;
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const TField& f = FieldByName(name);
        keys.push_back({&f, f.m_column,
                        f.m_column >= 0 ? storageKindOf(m_data->store.columnInfo(f.m_column).type)
                                        : StorageKind::Text,
                        desc, {}});
    }
    const RecordStore& store = m_data->store;
    // Text sorts by the rank of each distinct value, so rows compare as integers.
    for (Key& k : keys) {
        if (k.column < 0 || k.kind != StorageKind::Text)
            continue;
        const int distinct = store.distinctTextCount(k.column);
        std::vector<uint32_t> ids(static_cast<size_t>(distinct));
        for (int i = 0; i < distinct; ++i)
            ids[size_t(i)] = uint32_t(i);
        std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
            return compareText(store.distinctText(k.column, a), store.distinctText(k.column, b)) < 0;
        });
        // For the distinct texts "b", "A" and "a" the ranks are 1, 0 and 0. Texts that differ only
        // in case share a rank, so the next sort key decides between their rows.
        k.rank.assign(size_t(distinct), 0);
        uint32_t rank = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i > 0 && compareText(store.distinctText(k.column, ids[i - 1]),
                                     store.distinctText(k.column, ids[i])) != 0)
                ++rank;
            k.rank[ids[i]] = rank;
        }
    }
    auto compare = [&](uint32_t a, uint32_t b) {
        for (const Key& k : keys) {
            int c = 0;
            // A field without a column, such as a lookup, has its value fetched anew for each
            // comparison, which costs far more than comparing stored values.
            if (k.column < 0) {
                const QVariant va = k.field->valueAtRow(int(a)), vb = k.field->valueAtRow(int(b));
                c = QVariant::compare(va, vb) == QPartialOrdering::Less ? -1
                    : QVariant::compare(va, vb) == QPartialOrdering::Greater ? 1 : 0;
                if (va.typeId() == QMetaType::QString && vb.typeId() == QMetaType::QString)
                    c = va.toString().compare(vb.toString(), Qt::CaseInsensitive);
            } else {
                const bool na = store.isNull(k.column, int(a)), nb = store.isNull(k.column, int(b));
                if (na || nb) {
                    c = na == nb ? 0 : (na ? -1 : 1);   // nulls first
                } else {
                    switch (k.kind) {
                    case StorageKind::Int: case StorageKind::Bool: case StorageKind::DateTime: {
                        const int64_t x = store.intAt(k.column, int(a)), y = store.intAt(k.column, int(b));
                        c = x < y ? -1 : (x > y ? 1 : 0);
                        break;
                    }
                    case StorageKind::Float: {
                        const double x = store.floatAt(k.column, int(a)), y = store.floatAt(k.column, int(b));
                        c = x < y ? -1 : (x > y ? 1 : 0);
                        break;
                    }
                    case StorageKind::Text: {
                        const uint32_t x = k.rank[store.textIdAt(k.column, int(a))];
                        const uint32_t y = k.rank[store.textIdAt(k.column, int(b))];
                        c = x < y ? -1 : (x > y ? 1 : 0);
                        break;
                    }
                    // Blobs count as equal, so the next key decides, or the order stays as it was.
                    case StorageKind::Blob:
                        break;
                    }
                }
            }
            // DESC reverses the null rule as well: nulls come first in ascending order and last in
            // descending order.
            if (c != 0)
                return k.desc ? c > 0 : c < 0;
        }
        return false;
    };
    // Rows equal on every key keep the order they had, which after rebuildView is the store's
    // order.
    std::stable_sort(m_view.begin(), m_view.end(), compare);
}

int TDataSet::viewIndexOf(int storeRow) const
{
    // A negative row must be stopped here, since the cast below would turn it into a huge row
    // number. The search goes through the view one by one, so it takes longer as the list grows.
    if (storeRow < 0)
        return -1;
    const auto it = std::find(m_view.begin(), m_view.end(), uint32_t(storeRow));
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void TDataSet::setFilter(const QString& text)
{
    // The new filter is parsed, and bound when in use, before anything is stored. If either step
    // throws, the old filter and its text stay in force.
    FilterExpression parsed = FilterExpression::parse(text);
    if (Active() && m_filtered) {
        TDataSetRowSource source(*this);
        parsed.bind(source);
    }
    m_filterText = text;
    m_filter = std::move(parsed);
    if (Active() && m_filtered)
        refilter();
}

void TDataSet::refilter()
{
    // The rest is read first because rows that arrive later are appended unfiltered. An open edit
    // is settled next, as it belongs to the cursor position that the rebuild is about to change.
    fetchAll();
    CheckBrowseMode();
    rebuildView();
    setPosition(m_view.empty() ? -1 : 0, false);
    m_bof = true;
    m_eof = m_view.empty();
    notifyReset();
}

void TDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (Active())
        refilter();
}

void TDataSet::setFilterGroup(TFilterGroup group)
{
    if (m_filterGroup == group)
        return;
    m_filterGroup = group;
    if (Active())
        refilter();
}

void TDataSet::setSort(const QString& sort)
{
    const QString previous = m_sort;
    m_sort = sort;
    if (!Active())
        return;
    fetchAll();
    CheckBrowseMode();
    const int current = activeRow();
    try {
        // Without a sort the store's order has to be restored, which takes a full rebuild. With
        // one, the rows already in view just change places.
        if (m_sort.trimmed().isEmpty())
            rebuildView();
        else
            applySort();
    } catch (...) {
        // applySort looks up the named fields before it moves a row, so an unknown name leaves the
        // view as it was and only the text has to be put back.
        m_sort = previous;
        throw;
    }
    // The cursor follows its record to the new position, found by its store row.
    const int pos = viewIndexOf(current);
    m_pos = pos >= 0 ? pos : (m_view.empty() ? -1 : 0);
    notifyReset();
    Q_EMIT currentChanged(m_pos);
}

// --- navigation -------------------------------------------------------------------------

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    if (m_fetching)
        fetchAllRows();
    return viewIndexOf(bookmark) >= 0;
}

void TDataSet::setPosition(int pos, bool events)
{
    // Staying in place raises no scroll events and no signal. In a real move BeforeScroll runs
    // before m_pos changes, so an exception from it leaves the cursor where it was.
    if (pos == m_pos)
        return;
    if (events)
        DoBeforeScroll();
    m_pos = pos;
    if (events)
        DoAfterScroll();
    Q_EMIT currentChanged(m_pos);
}

void TDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    setPosition(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void TDataSet::Last()
{
    checkActive();
    fetchAll();
    CheckBrowseMode();
    setPosition(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    if (distance == 0)
        return;
    // Moving past the rows read so far waits for the rest: the end is the list's own.
    if (m_fetching && m_pos + distance > int(m_view.size()) - 1)
        fetchAll();
    const int last = int(m_view.size()) - 1;
    // With 10 records and the cursor at 8, moving by 5 aims at 13, stops at 9 and sets m_eof.
    // Landing exactly on the last record does not set it, so a loop that calls Next until the end
    // still handles that record.
    int target = m_pos + distance;
    m_bof = m_eof = false;
    if (target < 0) {
        target = 0;
        m_bof = true;
    } else if (target > last) {
        target = last;
        m_eof = true;
    }
    setPosition(target);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::setRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    if (m_fetching && recNo > int(m_view.size()))
        fetchAll();
    // Record numbers start at 1. One outside the list is ignored and leaves the cursor and its end
    // flags alone.
    if (recNo < 1 || recNo > int(m_view.size()))
        return;
    setPosition(recNo - 1);
    m_bof = m_eof = false;
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    checkActive();
    fetchAll();
    // A bookmark is a store row number, so it survives a new sort order. It is not found while a
    // filter or a deletion keeps its row out of the view.
    const int pos = viewIndexOf(bookmark);
    if (pos < 0)
        throw TDbError(errorPrefix() + u"Record not found"_s);
    CheckBrowseMode();
    setPosition(pos);
    m_bof = m_eof = false;
}

// --- editing ----------------------------------------------------------------------------

void TDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyState();
}

void TDataSet::Edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no record to edit, editing starts a new one instead.
    if (m_view.empty()) {
        Append();
        return;
    }
    checkCanModify();
    DoBeforeEdit();
    m_editRow = activeRow();
    // Copies all columns, calculated ones included. Cancel writes the copy back, and Post in batch
    // mode may keep it as the row's original.
    m_editBuffer.resize(size_t(m_data->store.columnCount()));
    for (int c = 0; c < m_data->store.columnCount(); ++c)
        m_editBuffer[size_t(c)] = m_data->store.value(c, m_editRow);
    m_modified = false;
    setState(dsEdit);
    if (AfterEdit)
        AfterEdit(*this);
}

void TDataSet::beginInsert(bool append)
{
    checkActive();
    fetchAll();   // a new record goes after the whole list, as it would once every row is in
    CheckBrowseMode();
    checkCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    // The new row goes to the end of the store even for Insert. Only its place in the view
    // differs.
    const int row = m_data->store.appendRow();
    m_data->status.push_back(usInserted);
    ++m_data->version;
    // Insert puts the record before the current one: with the cursor at 3 the new row takes
    // position 3 and the old one moves to 4. Append, or an empty view, puts it at the end.
    const int pos = append || m_pos < 0 ? int(m_view.size()) : m_pos;
    m_view.insert(m_view.begin() + pos, uint32_t(row));
    m_pos = pos;
    m_editRow = row;
    m_modified = false;
    m_bof = m_eof = false;
    // Set directly and not through setState, so that controls hear of the new row and the cursor
    // before they hear of the new state.
    m_state = dsInsert;
    if (!ControlsDisabled())
        Q_EMIT rowInserted(pos);
    Q_EMIT currentChanged(pos);
    notifyState();
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // A handler that fails must not leave a half-filled record behind, so the insert is undone
        // before the error goes on.
        Cancel();
        throw;
    }
    recalcRow(row);
    if (AfterInsert)
        AfterInsert(*this);
    DoAfterScroll();
}

void TDataSet::Append() { beginInsert(true); }
void TDataSet::Insert() { beginInsert(false); }

void TDataSet::Post()
{
    checkActive();
    if (!isEditing())
        return;
    Q_EMIT aboutToPost();
    // A handler of the signal above may itself have posted or cancelled, and then nothing is left
    // to do.
    if (!isEditing())
        return;
    if (BeforePost)
        BeforePost(*this);
    const int row = m_editRow;
    if (m_state == dsEdit && m_modified) {
        uint8_t& status = m_data->status[size_t(row)];
        // The original is filed only at the first change of an unmodified row. If a value goes
        // from 10 to 20 and in a later edit to 30, CancelBatch brings back 10. An inserted row
        // needs no original, because undoing it removes it.
        if (m_lockType == ltBatchOptimistic && status == usUnmodified) {
            m_data->originals[row] = m_editBuffer;
            status = usModified;
        }
    }
    // Outside batch mode a posted row counts as settled at once, so inserted rows lose their mark
    // here as well.
    if (m_lockType != ltBatchOptimistic)
        m_data->status[size_t(row)] = usUnmodified;
    ++m_data->version;
    recalcRow(row);
    m_editBuffer.clear();
    m_editRow = -1;
    m_modified = false;
    setState(dsBrowse);
    notifyRow(m_pos);
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::Cancel()
{
    if (!isEditing())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    const int row = m_editRow;
    const bool inserting = m_state == dsInsert;
    int removed = -1;
    if (inserting) {
        // The row stays in the store under this mark. Removing it would shift the rows after it
        // and break views, bookmarks and originals that hold row numbers.
        m_data->status[size_t(row)] = SharedRecordset::Discarded;
        removed = viewIndexOf(row);
        if (removed >= 0)
            m_view.erase(m_view.begin() + removed);
        // An insert cancelled in the middle leaves the cursor on the record it was placed before.
        // A cancelled append leaves it on the last record, or at -1 when none is left.
        m_pos = std::min(m_pos, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
    } else {
        for (int c = 0; c < int(m_editBuffer.size()); ++c)
            m_data->store.setValue(c, row, m_editBuffer[size_t(c)]);
        notifyRow(m_pos);
    }
    ++m_data->version;
    m_editBuffer.clear();
    m_editRow = -1;
    m_modified = false;
    setState(dsBrowse);
    // Told only once the insert is over: a grid that moves its cursor off the removed row
    // would otherwise post the row it was cancelling.
    if (removed >= 0 && !ControlsDisabled())
        Q_EMIT rowRemoved(removed);
    Q_EMIT currentChanged(m_pos);
    if (AfterCancel)
        AfterCancel(*this);
    // The new record is gone: the cursor stands on another one, as after a move.
    if (inserting)
        DoAfterScroll();
}

void TDataSet::CheckBrowseMode()
{
    if (isEditing()) {
        // A new record is posted even if nothing was typed into it, while an untouched edit is
        // cancelled and so raises no BeforePost.
        if (m_modified || m_state == dsInsert)
            Post();
        else
            Cancel();
    }
}

void TDataSet::Delete()
{
    checkActive();
    // A record not yet posted is just cancelled, without the delete events.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    // The record after the last one read is still to come: wait for it, so the cursor lands
    // where it would on the whole list.
    if (m_fetching && (m_view.empty() || m_pos == int(m_view.size()) - 1))
        fetchAll();
    if (m_view.empty())
        throw TDbError(errorPrefix() + u"Cannot perform this operation on an empty dataset"_s);
    checkCanModify();
    DoBeforeDelete();
    // Puts the row's values back first, so that a delete undone by CancelBatch does not return
    // half-typed ones.
    if (m_state == dsEdit)
        Cancel();
    const int row = activeRow();
    uint8_t& status = m_data->status[size_t(row)];
    // A row added in this batch is dropped for good, since CancelBatch has no earlier state to
    // return it to. Other rows in batch mode are marked deleted and stay pending; outside batch
    // mode they are discarded at once.
    if (status == usInserted)
        status = SharedRecordset::Discarded;
    else if (m_lockType == ltBatchOptimistic)
        status = usDeleted;
    else
        status = SharedRecordset::Discarded;
    ++m_data->version;
    const int pos = m_pos;
    m_view.erase(m_view.begin() + pos);
    if (!ControlsDisabled())
        Q_EMIT rowRemoved(pos);
    // The cursor ends up on the record that followed the deleted one. After deleting the last of 5
    // records, at position 4, it moves to 3.
    m_pos = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    if (AfterDelete)
        AfterDelete(*this);
    DoAfterScroll();
    Q_EMIT currentChanged(m_pos);
}

void TDataSet::fieldWritten(TField&)
{
    m_modified = true;
    // A new version makes lookup fields that point at this dataset rebuild their index at the next
    // lookup.
    ++m_data->version;
    recalcRow(activeRow());
    notifyRow(m_pos);
}

void TDataSet::calculatedFieldTyped()
{
    // Unlike fieldWritten this leaves m_modified alone, so typing into a calculated field does not
    // by itself make CheckBrowseMode post.
    recalcRow(activeRow());
    notifyRow(m_pos);
}

// --- calculated fields ------------------------------------------------------------------

void TDataSet::recalcRow(int row)
{
    if (!m_hasCalcFields || !OnCalcFields || row < 0)
        return;
    // Cleared first, so a handler that sets a field only under some condition leaves no old value
    // in it.
    for (const auto& f : m_fields)
        if (f->fieldKind() == fkCalculated)
            m_data->store.setNull(f->m_column, row);
    // The previous value is restored, not simply -1, so a calculation started inside another
    // returns to the outer row. It is restored after an exception too; otherwise activeRow would
    // go on giving this row in place of the cursor's.
    const int saved = m_calcRow;
    m_calcRow = row;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_calcRow = saved;
        throw;
    }
    m_calcRow = saved;
}

void TDataSet::recalcAll()
{
    if (!m_hasCalcFields || !OnCalcFields)
        return;
    for (int row = 0; row < m_data->store.rowCount(); ++row)
        recalcRow(row);
}

// --- batch status -----------------------------------------------------------------------

TUpdateStatus TDataSet::UpdateStatus() const
{
    const int row = activeRow();
    if (row < 0)
        return usUnmodified;
    const uint8_t s = m_data->status[size_t(row)];
    // Discarded is a mark of the store and no TUpdateStatus, so it is reported as unmodified.
    return s == SharedRecordset::Discarded ? usUnmodified : TUpdateStatus(s);
}

int TDataSet::pendingCount() const
{
    if (!m_data)
        return 0;
    // Counts over the store and not the view, so pending rows hidden by a filter are included, as
    // are deleted ones.
    return int(std::count_if(m_data->status.begin(), m_data->status.end(), [](uint8_t s) {
        return s == usModified || s == usInserted || s == usDeleted;
    }));
}

void TDataSet::UpdateBatch()
{
    checkActive();
    fetchAll();
    CheckBrowseMode();
    for (uint8_t& s : m_data->status)
        if (s == usModified || s == usInserted)
            s = usUnmodified;
        else if (s == usDeleted)
            s = SharedRecordset::Discarded;
    // After this CancelBatch has nothing to return to: the values as they stand are the new
    // starting point.
    m_data->originals.clear();
    ++m_data->version;
    // Just the pending view loses rows here, as none of them is pending any more. In the other
    // groups deleted rows were already out of the view.
    if (m_filterGroup == fgPendingRecords) {
        rebuildView();
        m_pos = m_view.empty() ? -1 : 0;
        notifyReset();
    }
}

void TDataSet::CancelBatch()
{
    checkActive();
    fetchAll();
    // The open edit is cancelled and not settled through CheckBrowseMode, which could post it into
    // the batch that is being undone.
    if (isEditing())
        Cancel();
    const int current = activeRow();
    for (size_t row = 0; row < m_data->status.size(); ++row) {
        uint8_t& s = m_data->status[row];
        if (s == usInserted) {
            s = SharedRecordset::Discarded;
        } else if (s == usModified || s == usDeleted) {
            // A row deleted without having been changed has no original. Its values are still
            // right, and resetting its status brings it back.
            const auto it = m_data->originals.find(int(row));
            if (it != m_data->originals.end())
                for (int c = 0; c < int(it->second.size()); ++c)
                    m_data->store.setValue(c, int(row), it->second[size_t(c)]);
            s = usUnmodified;
        }
    }
    m_data->originals.clear();
    ++m_data->version;
    // The restored values may change calculated ones, and a filter may use those, so this comes
    // before the view is rebuilt.
    recalcAll();
    rebuildView();
    const int pos = viewIndexOf(current);
    m_pos = pos >= 0 ? pos : (m_view.empty() ? -1 : 0);
    m_bof = m_eof = m_view.empty();
    notifyReset();
}

// --- locate, lookup, clone --------------------------------------------------------------

int TDataSet::lookupRow(const QString& keyFields, const QVariant& keyValues,
                        TLocateOptions options, int fromView)
{
    checkActive();
    fetchAll();
    const QStringList names = splitFieldList(keyFields);
    if (names.isEmpty())
        return -1;
    const QVariantList values = keyValueList(keyValues, int(names.size()));
    if (values.size() != names.size())
        throw TDbError(errorPrefix() + u"Locate needs one value for each of '%1'"_s.arg(keyFields));
    std::vector<const TField*> fields;
    std::vector<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        const TField& f = FieldByName(names[i]);
        fields.push_back(&f);
        const QVariant& v = values[i];
        // Text fields, and any field searched by partial key, are compared as text. For the others
        // the wanted value is converted to the field's type once, before the loop over the rows.
        if (isTextType(f.dataType()) || (options & loPartialKey))
            wanted.push_back(v.isNull() ? QVariant() : QVariant(v.toString()));
        else
            wanted.push_back(convertValue(v, f.dataType(), f.fieldName()));
    }
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = fromView; i < int(m_view.size()); ++i) {
        const int row = int(m_view[size_t(i)]);
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const QVariant have = fields[k]->valueAtRow(row);
            const QVariant& want = wanted[k];
            if (want.isNull() || have.isNull()) {
                // A null matches another null and nothing else, also with a partial key.
                match = want.isNull() && have.isNull();
            } else if (want.typeId() == QMetaType::QString) {
                // A partial key on a field that is not text is tested against the text the field
                // would display.
                const QString text = have.typeId() == QMetaType::QString ? have.toString()
                    : TField::displayTextOf(have, fields[k]->dataType());
                match = (options & loPartialKey) ? text.startsWith(want.toString(), cs)
                                                 : text.compare(want.toString(), cs) == 0;
            } else {
                match = QVariant::compare(have, want) == QPartialOrdering::Equivalent;
            }
        }
        if (match)
            return i;
    }
    return -1;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    // An open edit is settled before the search, so it is posted or cancelled even if nothing is
    // found. A failed search leaves the cursor where it is.
    CheckBrowseMode();
    const int pos = lookupRow(keyFields, keyValues, options, 0);
    if (pos < 0)
        return false;
    setPosition(pos);
    m_bof = m_eof = false;
    return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues,
                          const QString& resultFields)
{
    // Searches without moving the cursor, so no scroll events are raised. The match is exact, case
    // included. One result field gives its plain value, several give a list in the order they were
    // named.
    const int pos = lookupRow(keyFields, keyValues, 0, 0);
    if (pos < 0)
        return {};
    const int row = int(m_view[size_t(pos)]);
    const QStringList names = splitFieldList(resultFields);
    if (names.size() == 1)
        return FieldByName(names.first()).valueAtRow(row);
    QVariantList list;
    for (const QString& name : names)
        list << FieldByName(name).valueAtRow(row);
    return list;
}

void TDataSet::Clone(TDataSet& source, TLockType lockType)
{
    source.checkActive();
    // The source must be complete first: later batches are added only to the view of the dataset
    // that fetches them, so a clone would not show them. If the read fails, this dataset has not
    // been changed yet.
    source.fetchAll();
    Close();
    m_fields.clear();
    m_fieldIndex.clear();
    m_hasCalcFields = false;
    // The rows, their statuses and the originals are shared, so a change made through one dataset
    // is in the other's data too. View, cursor and fields belong to each dataset alone.
    m_data = source.m_data;
    for (int c = 0; c < m_data->store.columnCount(); ++c) {
        const auto& info = m_data->store.columnInfo(c);
        // Each column becomes a data field, so the source's calculated columns arrive as stored
        // values and are not calculated again here.
        m_fields.push_back(std::make_unique<TField>(*this, info.name, info.type, info.size, fkData));
        TField& f = *m_fields.back();
        f.m_index = c;
        f.m_column = c;
        if (TField* original = source.FindField(info.name))
            f.setReadOnly(original->readOnly()).setRequired(original->required());
    }
    m_defaultFields = true;
    m_lockType = lockType == ltUnspecified ? source.m_lockType : lockType;
    m_state = dsBrowse;
    rebuildView();
    m_pos = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyReset();
}

// --- controls ---------------------------------------------------------------------------

void TDataSet::DisableControls()
{
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    // Calls nest, and only the outermost one tells the controls; one call too many is ignored. The
    // reset goes out even if nothing changed meanwhile, which is why notifyRow can drop its
    // signals while controls are disabled.
    if (m_disableCount > 0 && --m_disableCount == 0) {
        m_resetPending = false;
        Q_EMIT datasetReset();
        Q_EMIT currentChanged(m_pos);
        if (m_statePending) {
            m_statePending = false;
            Q_EMIT stateChanged(m_state);
        }
    }
}

void TDataSet::notifyState()
{
    // Controls hear of the state once their dataset lets them again, not at every row of a
    // batch (each edit and post of a loop).
    if (ControlsDisabled()) {
        m_statePending = true;
        return;
    }
    Q_EMIT stateChanged(m_state);
}

void TDataSet::notifyReset()
{
    if (ControlsDisabled()) {
        m_resetPending = true;
        return;
    }
    Q_EMIT datasetReset();
}

void TDataSet::notifyRow(int viewIndex)
{
    if (viewIndex < 0 || ControlsDisabled())
        return;
    Q_EMIT rowChanged(viewIndex);
}
