// The client-side dataset: fields over an in-memory recordset, a cursor with browse, edit and
// insert states, events that can refuse an action, filters, sorting, locate, bookmarks and
// per-record update status. TTvADODataSet adds the command that fills it.
#pragma once

#include "dbtypes.h"
#include "field.h"
#include "filterexpression.h"
#include "recordstore.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

enum TFilterGroup { fgNone, fgPendingRecords };

using TBookmark = int;   // the stored row; -1 for none

// The rows and their update status, shared by a dataset and its clones.
struct SharedRecordset {
    RecordStore store;
    std::vector<uint8_t> status;                              // TUpdateStatus, or Discarded
    std::unordered_map<int, std::vector<QVariant>> originals;  // values before the first edit
    uint64_t version = 0;                                     // bumped on every change of rows
    static constexpr uint8_t Discarded = 4;                   // an insert that was cancelled
};

class QTimer;
class TDbError;

class TDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // Events, as the screens bind them. A handler refuses the action by throwing (Abort()).
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields, BeforeRefresh, AfterRefresh;

    // Fields. Declared fields are the dataset's persistent fields; a dataset that declares no
    // data field gets one for every column its command returns.
    TField& addField(const QString& name, TFieldType type, int size = 0);
    TField& addCalculatedField(const QString& name, TFieldType type, int size = 0);
    TField& addLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                           TDataSet* lookupDataSet, const QString& lookupKeyFields,
                           const QString& lookupResultField);
    TField& FieldByName(const QString& name) const;   // throws TDbError for an unknown name
    TField* FindField(const QString& name) const;
    int fieldCount() const { return int(m_fields.size()); }
    TField& field(int index) const { return *m_fields[index]; }
    QStringList fieldNames() const;

    // Opening and closing.
    void Open();
    void Close();
    // Closes a list still arriving without reading the rest: for one about to be read again,
    // whose rows nobody will look at. Its BeforeClose sees the rows read so far.
    void CloseUnread();
    bool Active() const { return m_state != dsInactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    // An in-memory dataset of the declared fields, open and empty; a dataset that has a command
    // does not run it.
    void CreateDataSet();
    // Runs the command again; the cursor goes back to the first record.
    void Requery();
    void Refresh() { Requery(); }

    // A long list opens with its first batch of rows and reads the rest on the event loop.
    // Whatever needs every row (the count, the last record, a filter, a sort, locate, lookups,
    // bookmarks, clones, batch updates, closing) reads the rest first, as does any other
    // command on the connection, so no caller sees part of a list.
    bool isFetching() const { return m_fetching; }
    // Reads every row still to come. Throws TDbError when reading fails: the rows read stay,
    // and the list is marked as incomplete.
    void fetchAll();
    // Reading the rows failed part way: the list holds fewer rows than the command gave.
    bool isIncomplete() const { return m_incomplete; }
    // The records read so far, without waiting for the rest: what a grid paints.
    int loadedCount() const { return int(m_view.size()); }

    TDataSetState State() const { return m_state; }
    // A row is being edited or inserted: a change is pending that Post writes.
    bool isEditing() const { return m_state == dsEdit || m_state == dsInsert; }
    bool Modified() const { return m_modified; }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const
    {
        if (m_fetching && m_view.empty())
            fetchAllRows();
        return m_view.empty();
    }
    int RecordCount() const
    {
        if (m_fetching)
            fetchAllRows();
        return int(m_view.size());
    }
    int RecNo() const { return m_pos < 0 ? 0 : m_pos + 1; }   // 1-based; 0 when empty
    void setRecNo(int recNo);

    // Editing.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();   // posts a pending edit or insert

    // Batch-optimistic bookkeeping.
    TLockType LockType() const { return m_lockType; }
    void setLockType(TLockType type) { m_lockType = type; }
    TUpdateStatus UpdateStatus() const;
    void UpdateBatch();   // the pending records count as written
    void CancelBatch();   // every pending change is undone
    int pendingCount() const;

    // Filtering and sorting of the in-memory rows.
    const QString& Filter() const { return m_filterText; }
    void setFilter(const QString& text);   // throws TDbError when it does not parse
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool on);
    TFilterGroup FilterGroup() const { return m_filterGroup; }
    void setFilterGroup(TFilterGroup group);
    const QString& Sort() const { return m_sort; }
    void setSort(const QString& sort);     // "F", "F DESC", "F1, F2 DESC"

    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    TBookmark GetBookmark() const { return activeRow(); }
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark);

    // Another dataset over the same rows, with its own cursor, filter and sort.
    void Clone(TDataSet& source, TLockType lockType = ltUnspecified);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    int Tag = 0;

    // For grids: rows by their place in the current order, without moving the cursor.
    int storeRowAt(int viewIndex) const { return int(m_view[size_t(viewIndex)]); }
    int currentIndex() const { return m_pos; }
    // The stored row the fields read: the current record, or the row being calculated.
    int activeRow() const;
    const SharedRecordset* recordset() const { return m_data.get(); }
    uint64_t version() const { return m_data ? m_data->version : 0; }

Q_SIGNALS:
    void datasetReset();                 // opened, closed, refiltered, resorted, requeried
    void rowChanged(int viewIndex);
    void rowInserted(int viewIndex);
    void rowRemoved(int viewIndex);
    void currentChanged(int viewIndex);
    void stateChanged(TDataSetState state);
    // A post begins: controls write what was typed into them and not written yet.
    void aboutToPost();
    // Rows read on after the dataset opened, at the end of the order.
    void rowsAppended(int firstViewIndex, int lastViewIndex);
    // The last row is in, or reading failed (isIncomplete).
    void fetchFinished();

protected:
    // The steps a descendant may extend; each fires its event.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeInsert();
    virtual void DoBeforeEdit();
    virtual void DoBeforeDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    // Fills the store with the rows, or with the first `firstRows` of them (0: every row);
    // true when more are still to come. The base dataset has none of its own.
    virtual bool fetchRows(RecordStore& store, int firstRows);
    // Appends up to `rows` more rows (all that are left for 0); true once the last is in.
    // Throws TDbError, after which nothing more comes.
    virtual bool fetchMoreRows(RecordStore& store, int rows);
    // The rows stopped coming: all read, reading failed (`error`), or the rest dropped.
    virtual void fetchEnded(const TDbError* error);
    // Drops the rows still to come, for a dataset going away.
    void dropFetch();
    // Refuses edits where the lock type says the rows are read-only.
    virtual void checkCanModify() const;
    QString errorPrefix() const;

private:
    friend class TField;
    TField& addFieldOfKind(const QString& name, TFieldType type, int size, TFieldKind kind);
    void bindFields();
    void dropDefaultFields();   // the fields made from the last result's columns
    void rebuildView();
    void refilter();   // after the filter changed: a new view from the first record
    void applySort();
    void setPosition(int pos, bool events = true);
    void setState(TDataSetState state);
    void recalcRow(int row);
    void recalcAll();
    void fieldWritten(TField& field);
    void calculatedFieldTyped();
    void notifyReset();
    void notifyState();
    void notifyRow(int viewIndex);
    int viewIndexOf(int storeRow) const;
    void checkActive() const;
    void checkEditing(const TField& field) const;
    void beginInsert(bool append);
    void pullRows(int rows);
    void fetchInBackground();
    void takeFetchedRows(int firstRow);
    // The count and the like read the rest too: the rows were the list's all along.
    void fetchAllRows() const { const_cast<TDataSet*>(this)->fetchAll(); }
    int lookupRow(const QString& keyFields, const QVariant& keyValues, TLocateOptions options,
                  int fromView);

    std::vector<std::unique_ptr<TField>> m_fields;
    // Field indexes by name as written and case-folded, built on the first lookup after the
    // fields change: screens look fields up by name in every row they touch.
    mutable QHash<QString, int> m_fieldIndex;
    std::shared_ptr<SharedRecordset> m_data;
    std::vector<uint32_t> m_view;
    int m_pos = -1;
    bool m_bof = true;
    bool m_eof = true;
    TDataSetState m_state = dsInactive;
    TLockType m_lockType = ltOptimistic;
    bool m_modified = false;
    std::vector<QVariant> m_editBuffer;   // the row as it was when editing began
    int m_editRow = -1;
    int m_calcRow = -1;
    bool m_hasCalcFields = false;
    QString m_filterText;
    FilterExpression m_filter;
    bool m_filtered = false;
    TFilterGroup m_filterGroup = fgNone;
    QString m_sort;
    int m_disableCount = 0;
    bool m_statePending = false;
    bool m_resetPending = false;
    bool m_defaultFields = false;        // fields made from the command's columns
    bool m_fetching = false;             // rows are still arriving
    bool m_creatingEmpty = false;        // CreateDataSet: no command is run, whatever the class
    bool m_incomplete = false;           // reading them failed part way
    uint32_t m_storeLayout = 0;          // the store's layout the fields were typed from
    QTimer* m_fetchTimer = nullptr;
    int m_laterBatch = 0;                // rows for the next read on the event loop

    // Lookup fields of other datasets read this dataset through a key index.
    struct KeyIndex {
        uint64_t version = ~uint64_t(0);
        int viewSize = -1;
        QString keyFields;
        QHash<QString, int> rows;
    };
    mutable std::vector<KeyIndex> m_keyIndexes;
    friend QVariant lookupFieldValue(const TField& field, int storeRow);
};

// A dataset's fields as a filter expression reads them.
class TDataSetRowSource final : public FilterRowSource {
public:
    explicit TDataSetRowSource(const TDataSet& dataSet) : m_dataSet(dataSet) {}
    int fieldIndex(const QString& name) const override
    {
        const TField* f = m_dataSet.FindField(name);
        return f ? f->index() : -1;
    }
    TFieldType fieldType(int index) const override { return m_dataSet.field(index).dataType(); }
    QVariant value(int index, int row) const override { return m_dataSet.field(index).valueAtRow(row); }

private:
    const TDataSet& m_dataSet;
};

// The value a lookup field shows for a stored row of its own dataset.
QVariant lookupFieldValue(const TField& field, int storeRow);
