/*
 * Shows a dataset as a tree of groups with their rows and sums. The model wraps a flat
 * TDataSetModel: rebuild() makes the whole tree in m_nodes, appendRows() merges rows that arrive
 * at the list's end, and without groups the rows pass straight through. Nodes are added or all
 * cleared together, never removed one by one, so an index can carry its node's position. The grid
 * around it opens groups, fits columns, and keeps the view's current row and the dataset's cursor
 * together in both directions.
 */
#include "groupinggrid.h"
#include "gridfooter.h"

#include "../db/dataset.h"
#include "../db/datasetmodel.h"
#include "../texts/langstrings.h"
#include "../ui/gridutils.h"
#include "../ui/questions.h"
#include "../utils/textutils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
// The grid's own texts.
constexpr int kGroupPromptText = 2680;
constexpr int kGroupByText = 2681;
constexpr int kUngroupText = 2682;
constexpr int kUngroupAllText = 2683;
constexpr int kExpandAllText = 2684;
constexpr int kCollapseAllText = 2685;
constexpr int kRowsText = 2686;
constexpr int kColumnsText = 2687;

const QColor kGroupBackground(228, 228, 228);
// The internal id of a row outside the tree. Tree rows carry their node number plus one, so node 0
// gets id 1 and can't be taken for a flat row.
constexpr quintptr kFlatRow = 0;

// Nulls first, then numbers, dates and texts each in their own order.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    // Null against 5 gives 0 - 1 = -1, so the null stands first; two nulls give 0 and fall into
    // one group.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Rome and ROME compare equal here, so they fall into one group, captioned with the value of
    // its first row.
    default:
        // By the letters, whatever their case: the locale's collation costs too much per row.
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }
}
} // namespace

// One row of the tree; which fields count depends on kind. Nodes refer to each other by their
// position in m_nodes and not by pointer, because the vector may move its contents as it grows.
struct TGroupingModel::Node {
    RowKind kind = DataRow;
    int level = 0;
    int viewRow = -1;         // a data row's place in the dataset's order
    int parent = -1;          // the group that holds it
    // Must equal the node's place in its parent's children, or in m_top for a top group: the
    // indexes given to the views are made from it.
    int row = 0;              // its row under that group
    QVariant value;           // a group's value
    std::vector<int> children;
    // One sum for each entry of m_summaries, in the same order; left empty on data and footer
    // rows.
    std::vector<double> totals;   // a group's summaries
};

TGroupingModel::TGroupingModel(QObject* parent) : QAbstractItemModel(parent), m_rows(new TDataSetModel(nullptr, this))
{
    connect(m_rows, &QAbstractItemModel::modelReset, this, &TGroupingModel::rebuild);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Rows read on after the open come at the end of the list: they join their groups and
        // sums as they arrive. A row added anywhere else makes the groups and sums again.
        const TDataSet* ds = dataSet();
        // Two things must hold at once: the new rows start where the known ones end, and the
        // dataset is only browsing. With 200 rows known, first must be 200; a row added at the end
        // in another state doesn't count as read on.
        const bool readOn = first == m_flatRows && ds && ds->State() == dsBrowse;
        if (!readOn && groupsOrSums())
            return rebuild();
        if (grouped())
            return appendRows(first, last);
        beginInsertRows({}, first, last);
        m_flatRows += last - first + 1;
        endInsertRows();
        if (!m_summaries.empty()) {
            for (int r = first; r <= last; ++r)
                addTotals(m_totals, r);
            Q_EMIT totalsChanged();
        }
        Q_EMIT batchArrived();
    });
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (groupsOrSums())
            return rebuild();
        beginRemoveRows({}, first, last);
        m_flatRows -= last - first + 1;
        endRemoveRows();
    });
    connect(m_rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // A changed value may move its row to another group and changes the sums.
                if (groupsOrSums())
                    return rebuild();
                // Indexes of m_rows belong to that model alone, so the corners are made again as
                // indexes of this one.
                Q_EMIT dataChanged(index(topLeft.row(), topLeft.column()),
                                   index(bottomRight.row(), bottomRight.column()));
            });
    // The rows' own marks (the vertical header) are the table's; the tree shows only the titles.
    connect(m_rows, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation, int first, int last) {
        if (orientation == Qt::Horizontal)
            Q_EMIT headerDataChanged(orientation, first, last);
    });
    connect(m_rows, &TDataSetModel::currentRowChanged, this, &TGroupingModel::currentRowChanged);
}

TGroupingModel::~TGroupingModel()
{
    // A model freed with its view must not rebuild into the view's half-destroyed slots.
    m_rows->disconnect(this);
    m_rows->setDataSet(nullptr);
}

TDataSet* TGroupingModel::dataSet() const
{
    return m_rows->dataSet();
}

void TGroupingModel::setDataSet(TDataSet* dataSet, const QStringList& columns)
{
    // Keeps the resets of m_rows from rebuilding once for the dataset and again for the columns;
    // the one rebuild() at the end covers both. The dataset's fetchFinished goes straight to
    // allRowsIn and isn't held back by this.
    const QSignalBlocker quiet(m_rows);
    if (TDataSet* before = m_rows->dataSet())
        disconnect(before, &TDataSet::fetchFinished, this, &TGroupingModel::allRowsIn);
    if (dataSet)
        connect(dataSet, &TDataSet::fetchFinished, this, &TGroupingModel::allRowsIn);
    m_rows->setDataSet(dataSet);
    m_rows->setColumns(columns);
    rebuild();
}

void TGroupingModel::setColumns(const QStringList& fieldNames)
{
    const QSignalBlocker quiet(m_rows);
    m_rows->setColumns(fieldNames);
    rebuild();
}

TField* TGroupingModel::fieldAt(int column) const
{
    return m_rows->fieldAt(column);
}

int TGroupingModel::columnOf(const QString& fieldName) const
{
    return m_rows->columnOf(fieldName);
}

void TGroupingModel::setGroupFields(const QStringList& fieldNames)
{
    if (fieldNames == m_groupFields)
        return;
    m_groupFields = fieldNames;
    rebuild();
}

void TGroupingModel::setSummaries(const std::vector<TGridSummary>& summaries)
{
    m_summaries = summaries;
    rebuild();
}

// --- building the tree ------------------------------------------------------------------

void TGroupingModel::addTotals(std::vector<double>& totals, int viewRow) const
{
    // Needs a dataset, and totals must already have one entry for each summary. viewRow is a place
    // in the shown order; storeRowAt gives the row that valueAtRow reads.
    const TDataSet* ds = dataSet();
    const int stored = ds->storeRowAt(viewRow);
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        const TField* f = ds->FindField(m_summaries[i].fieldName);
        if (!f)
            continue;
        const QVariant v = f->valueAtRow(stored);
        if (v.isNull() || !v.isValid())
            continue;
        // Nulls were passed over above, so Count counts the rows that hold a value: 4, null and 6
        // give a count of 2 and a sum of 10.
        totals[i] += m_summaries[i].kind == TSummaryKind::Count ? 1.0 : v.toDouble();
    }
}

bool TGroupingModel::groupFooters() const
{
    return std::any_of(m_summaries.begin(), m_summaries.end(), [](const TGridSummary& s) { return s.groupFooter; });
}

// Names the dataset doesn't know are passed over. False means that no key is left: rebuild() then
// shows the rows flat, and appendRows() falls back to rebuild().
bool TGroupingModel::keyFields(std::vector<const TField*>& fields) const
{
    fields.clear();
    for (const QString& name : m_groupFields)
        if (const TField* f = dataSet()->FindField(name))
            fields.push_back(f);
    return !fields.empty();
}

// Reads the range's keys once, before the sort compares them many times. They lie row after row in
// one vector, counted from m_keysFrom: with first = 100 and two levels, the second key of row 103
// is at (103 - 100) * 2 + 1 = 7. They are cleared once the tree is done, so they can be used only
// while building or merging.
void TGroupingModel::readKeys(const std::vector<const TField*>& fields, int first, int last)
{
    const TDataSet* ds = dataSet();
    m_levels = int(fields.size());
    m_keysFrom = first;
    m_groupKeys.assign(size_t(last - first + 1) * fields.size(), QVariant());
    for (int r = first; r <= last; ++r)
        for (size_t l = 0; l < fields.size(); ++l)
            m_groupKeys[size_t(r - first) * fields.size() + l] = fields[l]->valueAtRow(ds->storeRowAt(r));
}

// Gives the view rows sorted by their keys, level by level; readKeys() must have read the same
// range first. The sort is stable, so rows with equal keys keep the dataset's order inside their
// group. build() and merge() rely on equal keys standing side by side.
std::vector<int> TGroupingModel::groupOrder(int first, int last) const
{
    std::vector<int> order(static_cast<size_t>(last - first + 1));
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        for (int l = 0; l < m_levels; ++l)
            if (const int c = compareValues(key(a, l), key(b, l)); c != 0)
                return c < 0;
        return false;
    });
    return order;
}

// Makes the whole tree again inside one model reset, so the indexes handed out before are void
// afterwards.
void TGroupingModel::rebuild()
{
    // A call that comes back here while the tree is being made is dropped: a second reset must not
    // start inside the first.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    const auto done = qScopeGuard([this] { m_rebuilding = false; });
    TDataSet* ds = dataSet();
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    m_nodeOfRow.clear();
    m_totals.assign(m_summaries.size(), 0.0);
    // A dataset that isn't active counts as having no rows. The smaller of the two counts is
    // taken, so that a row is read only when m_rows and the dataset's loaded rows both have it.
    const int count = ds && ds->Active() ? std::min(m_rows->rowCount(), ds->loadedCount()) : 0;
    // Kept for a grouped tree too: the next batch is known as read on by starting at this number.
    m_flatRows = count;
    for (int r = 0; r < count; ++r)
        addTotals(m_totals, r);
    std::vector<const TField*> fields;
    if (grouped() && count > 0 && keyFields(fields)) {
        readKeys(fields, 0, count - 1);
        std::vector<int> order = groupOrder(0, count - 1);
        m_nodes.reserve(size_t(count) * 2);
        m_nodeOfRow.assign(size_t(count), -1);
        build(order, 0, count, 0, -1, m_top);
        m_groupKeys.clear();
    }
    endResetModel();
}

// Splits the rows from `from` up to but not including `to` into runs of equal keys at this level,
// makes a group of each run and hands it to the next level. The group's number goes into `into`,
// the parent's children. Keys A, A, B at the last level make group A over two rows and group B
// over one. The order must come from groupOrder().
void TGroupingModel::build(std::vector<int>& order, int from, int to, int level, int parent, std::vector<int>& into)
{
    const bool footers = groupFooters();
    int i = from;
    while (i < to) {
        int j = i + 1;
        while (j < to && compareValues(key(order[size_t(j)], level), key(order[size_t(i)], level)) == 0)
            ++j;
        const int group = int(m_nodes.size());
        Node node;
        node.kind = GroupRow;
        node.level = level;
        node.parent = parent;
        node.row = int(into.size());
        node.value = key(order[size_t(i)], level);
        node.totals.assign(m_summaries.size(), 0.0);
        // Stored before its children, so that they can name it as their parent. From here on it is
        // reached by number: the push_backs that follow may move m_nodes and void a reference to
        // it.
        m_nodes.push_back(std::move(node));
        into.push_back(group);

        std::vector<int> children;
        if (level + 1 < m_levels) {
            build(order, i, j, level + 1, group, children);
        } else {
            for (int k = i; k < j; ++k) {
                Node row;
                row.kind = DataRow;
                row.level = level + 1;
                row.viewRow = order[size_t(k)];
                row.parent = group;
                row.row = int(children.size());
                m_nodeOfRow[size_t(row.viewRow)] = int(m_nodes.size());
                children.push_back(int(m_nodes.size()));
                m_nodes.push_back(std::move(row));
            }
        }
        // Each level adds up its own run of rows, so an outer group's sums don't depend on those
        // of its inner groups.
        std::vector<double> totals(m_summaries.size(), 0.0);
        for (int k = i; k < j; ++k)
            addTotals(totals, order[size_t(k)]);
        // The footer must be the last child: findGroup() and merge() find it by that place alone.
        if (footers) {
            Node footer;
            footer.kind = GroupFooterRow;
            footer.level = level + 1;
            footer.parent = group;
            footer.row = int(children.size());
            children.push_back(int(m_nodes.size()));
            m_nodes.push_back(std::move(footer));
        }
        m_nodes[size_t(group)].children = std::move(children);
        m_nodes[size_t(group)].totals = std::move(totals);
        i = j;
    }
}


// Joins the rows to the tree without a reset, so the view keeps its open groups. When there is no
// tree yet, or the number of group fields found differs from the one it was built with, only a
// rebuild will do.
void TGroupingModel::appendRows(int first, int last)
{
    std::vector<const TField*> fields;
    if (m_top.empty() || !keyFields(fields) || int(fields.size()) != m_levels)
        return rebuild();
    readKeys(fields, first, last);
    const std::vector<int> order = groupOrder(first, last);
    m_nodeOfRow.resize(size_t(last) + 1, -1);
    m_flatRows = last + 1;
    // m_totals is complete before merge() sends its first signal, so a listener that reads
    // footerText() meanwhile gets the new sums.
    for (int r = first; r <= last; ++r)
        addTotals(m_totals, r);
    merge(order, 0, int(order.size()), 0, -1);
    m_groupKeys.clear();
    if (!m_summaries.empty())
        Q_EMIT totalsChanged();
    Q_EMIT batchArrived();
}

// A binary search for the first group not less than value, giving its place and whether it is
// equal. Among Bern, Oslo and Rome, the value Oslo gives {1, true} and Paris gives {2, false}, the
// place where a new group goes in. It works only while the groups stay in the order of
// compareValues().
std::pair<int, bool> TGroupingModel::findGroup(int parent, const QVariant& value) const
{
    const std::vector<int>& siblings = parent < 0 ? m_top : m_nodes[size_t(parent)].children;
    // Under a group its footer comes after the groups.
    const int groups = int(siblings.size()) - (parent >= 0 && groupFooters() ? 1 : 0);
    int low = 0, high = groups;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (compareValues(m_nodes[size_t(siblings[size_t(mid)])].value, value) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return {low, low < groups && compareValues(m_nodes[size_t(siblings[size_t(low)])].value, value) == 0};
}

std::vector<int>& TGroupingModel::childrenOf(int parent)
{
    return parent < 0 ? m_top : m_nodes[size_t(parent)].children;
}

// Node -1, the parent of the top groups, gives the invalid index, which stands for the root in
// Qt's models.
QModelIndex TGroupingModel::indexOfNode(int node, int column) const
{
    return node < 0 ? QModelIndex() : createIndex(m_nodes[size_t(node)].row, column, quintptr(node + 1));
}

// The counterpart of build() for a tree already shown: each run of equal keys either becomes a new
// group or joins the one found, and the recursion goes down only into groups that exist. The views
// are told of each insertion as it happens.
void TGroupingModel::merge(const std::vector<int>& order, int from, int to, int level, int parent)
{
    const bool footers = groupFooters();
    const int lastColumn = std::max(columnCount() - 1, 0);
    int i = from;
    while (i < to) {
        int j = i + 1;
        while (j < to && compareValues(key(order[size_t(j)], level), key(order[size_t(i)], level)) == 0)
            ++j;
        const auto [place, found] = findGroup(parent, key(order[size_t(i)], level));
        if (!found) {
            // A group new to the list, made as a rebuild makes it, then put in its place.
            std::vector<int> made;
            // build() gets a copy of the run alone, counted from 0. Its new nodes stay unseen, as
            // no list of children names the new group yet, so beginInsertRows() can still follow.
            std::vector<int> rows(order.begin() + i, order.begin() + j);
            build(rows, 0, int(rows.size()), level, parent, made);
            beginInsertRows(indexOfNode(parent), place, place);
            // Taken after build(), whose push_backs may have moved the parent node.
            std::vector<int>& siblings = childrenOf(parent);
            siblings.insert(siblings.begin() + place, made.front());
            // The groups after the new one move down by one, and their row must be right before
            // endInsertRows(), when the views start to ask.
            for (size_t r = size_t(place); r < siblings.size(); ++r)
                m_nodes[size_t(siblings[r])].row = int(r);
            endInsertRows();
            i = j;
            continue;
        }
        const int group = childrenOf(parent)[size_t(place)];
        // Each level on the way down adds the rows to its own sums; m_totals already had them in
        // appendRows().
        for (int k = i; k < j; ++k)
            addTotals(m_nodes[size_t(group)].totals, order[size_t(k)]);
        if (level + 1 < m_levels) {
            merge(order, i, j, level + 1, group);
        } else {
            // The rows go after the group's rows, before its footer.
            const int at = int(m_nodes[size_t(group)].children.size()) - (footers ? 1 : 0);
            // With three rows and a footer, `at` is 3: two new rows take places 3 and 4, and the
            // footer moves from 3 to 5.
            beginInsertRows(indexOfNode(group), at, at + (j - i) - 1);
            std::vector<int> added;
            for (int k = i; k < j; ++k) {
                Node row;
                row.kind = DataRow;
                row.level = level + 1;
                row.viewRow = order[size_t(k)];
                row.parent = group;
                row.row = at + (k - i);
                m_nodeOfRow[size_t(row.viewRow)] = int(m_nodes.size());
                added.push_back(int(m_nodes.size()));
                m_nodes.push_back(std::move(row));
            }
            // Taken as a reference only now, as the push_backs above may have moved the nodes.
            std::vector<int>& children = m_nodes[size_t(group)].children;
            children.insert(children.begin() + at, added.begin(), added.end());
            if (footers)
                m_nodes[size_t(children.back())].row = int(children.size()) - 1;
            endInsertRows();
        }
        // The group's own row and its footer show its new sums.
        Q_EMIT dataChanged(indexOfNode(group), indexOfNode(group, lastColumn));
        if (footers) {
            const int footer = m_nodes[size_t(group)].children.back();
            Q_EMIT dataChanged(indexOfNode(footer), indexOfNode(footer, lastColumn));
        }
        i = j;
    }
}

// Null stands for the root as well as for a flat row, so callers that must tell them apart test
// index.isValid() first. The pointer holds only until m_nodes next grows or is cleared.
const TGroupingModel::Node* TGroupingModel::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == kFlatRow)
        return nullptr;
    const size_t n = size_t(index.internalId() - 1);
    return n < m_nodes.size() ? &m_nodes[n] : nullptr;
}

// --- what the views ask -----------------------------------------------------------------

TGroupingModel::RowKind TGroupingModel::kindOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->kind : DataRow;
}

// The row in the dataset's order, or -1 for the root, a group and a footer. A flat row is its own
// view row.
int TGroupingModel::viewRowOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    const Node* node = nodeOf(index);
    if (!node)
        return index.row();
    return node->kind == DataRow ? node->viewRow : -1;
}

// The way back from viewRowOf(). Without a tree the view row is the row itself; in a tree
// m_nodeOfRow gives the node, and a row not yet merged gives an invalid index.
QModelIndex TGroupingModel::indexOfViewRow(int viewRow, int column) const
{
    if (viewRow < 0)
        return {};
    if (!grouped() || m_nodeOfRow.empty())
        return index(viewRow, column);
    if (size_t(viewRow) >= m_nodeOfRow.size() || m_nodeOfRow[size_t(viewRow)] < 0)
        return {};
    const int n = m_nodeOfRow[size_t(viewRow)];
    return createIndex(m_nodes[size_t(n)].row, column, quintptr(n + 1));
}

int TGroupingModel::groupLevel(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->level : 0;
}

QModelIndexList TGroupingModel::groupIndexes() const
{
    QModelIndexList out;
    for (size_t n = 0; n < m_nodes.size(); ++n)
        if (m_nodes[n].kind == GroupRow)
            out << createIndex(m_nodes[n].row, 0, quintptr(n + 1));
    return out;
}

// Counts are added up as double like the other sums and shown as whole numbers; a sum without a
// format shows up to 15 significant digits.
QString TGroupingModel::summaryText(const TGridSummary& summary, double value) const
{
    if (summary.kind == TSummaryKind::Count)
        return QString::number(qint64(value));
    return summary.format.isEmpty() ? QString::number(value, 'g', 15) : FormatFloat(summary.format, value);
}

QString TGroupingModel::groupCaption(const QModelIndex& index) const
{
    return caption(index, false);
}

// With a group field labelled City, the value Rome and a sum of 120.5 labelled Amount, the text is
// "City : Rome   (Amount 120.5)". Without a summary marked groupRow the brackets are left out.
// data() asks for the invisible direction marks round each sum for the screen; groupCaption()
// gives the text without them.
QString TGroupingModel::caption(const QModelIndex& index, bool sumsLeftToRight) const
{
    const Node* node = nodeOf(index);
    if (!node || node->kind != GroupRow || node->level >= m_groupFields.size())
        return {};
    const TField* f = dataSet() ? dataSet()->FindField(m_groupFields[node->level]) : nullptr;
    if (!f)
        return {};
    QString text = f->displayLabel() + u" : "_s + f->formatValue(node->value);
    QStringList parts;
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        const TGridSummary& s = m_summaries[i];
        if (!s.groupRow)
            continue;
        // Shown, a sum reads from the left in every language (".5" too): embedded left to right.
        const QString sum = sumsLeftToRight ? QChar(0x202A) + summaryText(s, node->totals[i]) + QChar(0x202C)
                                            : summaryText(s, node->totals[i]);
        if (s.kind == TSummaryKind::Count) {
            parts << LangText(kRowsText).arg(sum);
        } else {
            const TField* summed = dataSet()->FindField(s.fieldName);
            parts << (summed ? summed->displayLabel() : s.fieldName) + u" "_s + sum;
        }
    }
    if (!parts.isEmpty())
        text += u"   ("_s + parts.join(u", "_s) + u')';
    return text;
}

// `place` picks the flag to test, footer or groupFooter, so the grid's footer and the groups'
// footers share this. Several sums of one field stand in one cell, two spaces apart.
QString TGroupingModel::sumsUnder(int column, const std::vector<double>& totals, bool TGridSummary::*place) const
{
    const TField* f = fieldAt(column);
    if (!f)
        return {};
    QStringList parts;
    for (size_t i = 0; i < m_summaries.size(); ++i)
        if (m_summaries[i].*place && m_summaries[i].fieldName.compare(f->fieldName(), Qt::CaseInsensitive) == 0)
            parts << summaryText(m_summaries[i], totals[i]);
    return parts.join(u"  "_s);
}

QString TGroupingModel::footerText(int column) const
{
    return sumsUnder(column, m_totals, &TGridSummary::footer);
}

// The first summary of that field and kind counts; 0 is also the answer when there is none.
double TGroupingModel::total(const QString& fieldName, TSummaryKind kind) const
{
    for (size_t i = 0; i < m_summaries.size(); ++i)
        if (m_summaries[i].kind == kind && m_summaries[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return m_totals[i];
    return 0;
}

QModelIndex TGroupingModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    // Grouping without top groups, for want of rows or of a known group field, is treated as flat.
    // rowCount() must take the same branch, or the views would ask for rows that index() doesn't
    // give.
    if (!grouped() || m_top.empty()) {
        if (parent.isValid() || row >= m_flatRows)
            return {};
        return createIndex(row, column, kFlatRow);
    }
    const std::vector<int>* rows = &m_top;
    if (parent.isValid()) {
        const Node* node = nodeOf(parent);
        if (!node)
            return {};
        rows = &node->children;
    }
    if (size_t(row) >= rows->size())
        return {};
    // The id is the child's node number plus one, which nodeOf() turns back.
    return createIndex(row, column, quintptr((*rows)[size_t(row)] + 1));
}

QModelIndex TGroupingModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeOf(child);
    if (!node || node->parent < 0)
        return {};
    return createIndex(m_nodes[size_t(node->parent)].row, 0, quintptr(node->parent + 1));
}

int TGroupingModel::rowCount(const QModelIndex& parent) const
{
    if (!grouped() || m_top.empty())
        return parent.isValid() ? 0 : m_flatRows;
    if (!parent.isValid())
        return int(m_top.size());
    if (parent.column() > 0)
        return 0;
    const Node* node = nodeOf(parent);
    return node ? int(node->children.size()) : 0;
}

int TGroupingModel::columnCount(const QModelIndex&) const
{
    return m_rows->columnCount();
}

QVariant TGroupingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    if (!node || node->kind == DataRow) {
        const int viewRow = node ? node->viewRow : index.row();
        return m_rows->data(m_rows->index(viewRow, index.column()), role);
    }
    const bool group = node->kind == GroupRow;
    switch (role) {
    case Qt::DisplayRole:
        // A group's footer: its sums under their columns.
        return group ? caption(index, true)
                     : sumsUnder(index.column(), m_nodes[size_t(node->parent)].totals, &TGridSummary::groupFooter);
    case Qt::ToolTipRole:
        return group ? caption(index, true) : QVariant();
    case Qt::BackgroundRole:
        return group ? kGroupBackground : TGridFooter::background();
    case Qt::TextAlignmentRole:
        return group ? QVariant() : QVariant(int(Qt::AlignTrailing | Qt::AlignVCenter));
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant TGroupingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole && m_twoLineTitles)
        return TwoLineTitle(m_rows->headerData(section, orientation, role).toString());
    return m_rows->headerData(section, orientation, role);
}

Qt::ItemFlags TGroupingModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Node* node = nodeOf(index);
    if (!node || node->kind == DataRow)
        return m_rows->flags(m_rows->index(node ? node->viewRow : index.row(), index.column()));
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool TGroupingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Groups and footers give -1 and refuse the value. If m_rows answers the write with
    // dataChanged, a grouped tree is rebuilt, and index is void after the call.
    const int viewRow = viewRowOf(index);
    if (viewRow < 0)
        return false;
    return m_rows->setData(m_rows->index(viewRow, index.column()), value, role);
}

// Cells with the grid's lines.
class TGroupingDelegate final : public QStyledItemDelegate {
public:
    TGroupingDelegate(TGroupingGridView& grid) : QStyledItemDelegate(grid.view()), m_grid(grid) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A group's sums read from the left in every language, at their cells' trailing side.
        if (m_grid.model()->kindOf(index) == TGroupingModel::GroupFooterRow) {
            // The side is settled with the real direction before that is overwritten. In a
            // right-to-left grid trailing means left; asked after the change, it would come out as
            // right.
            option->displayAlignment = QStyle::visualAlignment(option->direction, option->displayAlignment);
            option->direction = Qt::LeftToRight;
        }
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid.gridColor().isValid())
            return;
        painter->save();
        painter->setPen(m_grid.gridColor());
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        // A group's row spans the columns, so only the other rows get a line at the cell's
        // trailing edge: the right one, or the left one in a right-to-left grid.
        if (m_grid.model()->kindOf(index) != TGroupingModel::GroupRow)
            painter->drawLine(option.direction == Qt::RightToLeft ? r.topLeft() : r.topRight(),
                              option.direction == Qt::RightToLeft ? r.bottomLeft() : r.bottomRight());
        painter->restore();
    }

private:
    TGroupingGridView& m_grid;
};

// --- the grid ---------------------------------------------------------------------------

TGroupingGridView::TGroupingGridView(QWidget* parent)
    : QWidget(parent), m_model(new TGroupingModel(this))
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_groupBox = new QWidget(this);
    m_groupBox->setObjectName(u"GroupBox"_s);
    m_groupBox->setFixedHeight(28);
    m_groupBox->setAutoFillBackground(true);
    QPalette box = m_groupBox->palette();
    box.setColor(QPalette::Window, QColor(214, 214, 214));
    m_groupBox->setPalette(box);
    auto* boxLayout = new QHBoxLayout(m_groupBox);
    boxLayout->setContentsMargins(6, 2, 6, 2);
    m_groupPrompt = new QLabel(m_groupBox);
    m_groupPrompt->setObjectName(u"GroupPrompt"_s);
    m_groupPrompt->setStyleSheet(u"color: #505050;"_s);
    boxLayout->addWidget(m_groupPrompt);
    boxLayout->addStretch();
    root->addWidget(m_groupBox);

    m_view = new QTreeView(this);
    // Must come before the connections below. The view has a selectionModel() only from here on,
    // and its own slots, connected first, run before this class's: modelRebuilt() and
    // rowsArrived() then find the view already up to date.
    m_view->setModel(m_model);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setItemDelegate(new TGroupingDelegate(*this));
    m_view->setRootIsDecorated(false);
    m_view->setIndentation(0);
    QHeaderView* titles = m_view->header();
    titles->setSectionsMovable(true);
    titles->setStretchLastSection(false);
    titles->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont titleFont = titles->font();
    titleFont.setBold(true);
    titles->setFont(titleFont);
    root->addWidget(m_view, 1);

    m_footer = new TGridFooter(
        *m_view, *titles, [this](int column) { return m_model->footerText(column); },
        [this] { return m_gridColor; }, this);
    m_footer->setObjectName(u"Footer"_s);
    m_footer->hide();
    root->addWidget(m_footer);

    m_titleMenu = new QMenu(this);
    m_titleMenu->setObjectName(u"TitleMenu"_s);

    // The user's order, widths and hidden columns stay over a regrouping or a reading again.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_headerState = m_model->columnCount() > 0 ? header()->saveState() : QByteArray();
        m_headerColumns = m_model->columnCount();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TGroupingGridView::modelRebuilt);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TGroupingGridView::rowsArrived);
    connect(m_model, &TGroupingModel::batchArrived, this, &TGroupingGridView::batchArrived);
    connect(m_model, &TGroupingModel::totalsChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &TGroupingModel::allRowsIn, this, &TGroupingGridView::openGroupsIfFew);
    connect(titles, &QWidget::customContextMenuRequested, this, &TGroupingGridView::showTitleMenu);
    connect(m_model, &TGroupingModel::currentRowChanged, this, &TGroupingGridView::followDataSet);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        TDataSet* ds = dataSet();
        const int viewRow = m_model->viewRowOf(current);
        // Nothing is sent to the dataset when the move came from it, when none is open, or when
        // the row is a group, a footer or the cursor's own. Without the first test, following the
        // dataset would start another scroll.
        if (m_followingDataSet || !ds || !ds->Active() || viewRow < 0 || viewRow == ds->currentIndex())
            return;
        // A refused scroll keeps the cursor, and the grid follows it back.
        if (!runGuarded([&] { ds->setRecNo(viewRow + 1); }))
            followDataSet(ds->currentIndex());
    });
    showGroupBox();
}

TGroupingGridView::~TGroupingGridView()
{
    // Lets go of the dataset while the grid's own slots can still run; the model itself is freed
    // later, with the widget's children.
    m_model->setDataSet(nullptr);
}

QHeaderView* TGroupingGridView::header() const
{
    return m_view->header();
}

QWidget* TGroupingGridView::footer() const
{
    return m_footer;
}

void TGroupingGridView::setDataSet(TDataSet* dataSet, const QStringList& columns)
{
    m_model->setDataSet(dataSet, columns);
}

TDataSet* TGroupingGridView::dataSet() const
{
    return m_model->dataSet();
}

void TGroupingGridView::groupBy(const QString& fieldName, int level)
{
    QStringList fields = m_model->groupFields();
    // Taken out first, so a field already grouped moves and isn't doubled. From A, B, C,
    // groupBy(A, 1) goes through B, C to B, A, C; a negative level or one past the end puts the
    // field last.
    fields.removeIf([&](const QString& f) { return f.compare(fieldName, Qt::CaseInsensitive) == 0; });
    fields.insert(level < 0 || level > fields.size() ? fields.size() : level, fieldName);
    setGroupFields(fields);
}

void TGroupingGridView::ungroup(const QString& fieldName)
{
    QStringList fields = m_model->groupFields();
    fields.removeIf([&](const QString& f) { return f.compare(fieldName, Qt::CaseInsensitive) == 0; });
    setGroupFields(fields);
}

void TGroupingGridView::setGroupFields(const QStringList& fieldNames)
{
    // An unchanged list ends here, so groupingChanged goes out only for a real change. The model
    // is rebuilt before the signal, and listeners find the new tree.
    if (fieldNames == m_model->groupFields())
        return;
    m_model->setGroupFields(fieldNames);
    showGroupBox();
    Q_EMIT groupingChanged();
}

const QStringList& TGroupingGridView::groupFields() const
{
    return m_model->groupFields();
}

void TGroupingGridView::setSummaries(const std::vector<TGridSummary>& summaries)
{
    m_model->setSummaries(summaries);
    m_footer->setVisible(std::any_of(summaries.begin(), summaries.end(), [](const TGridSummary& s) { return s.footer; }));
}

void TGroupingGridView::setRowColor(std::function<QColor(int)> color)
{
    m_model->rows().setRowColor(std::move(color));
}

void TGroupingGridView::setGroupBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
}

void TGroupingGridView::setQuickColumns(int limit)
{
    m_quickColumns = limit;
}

void TGroupingGridView::setGridColor(const QColor& color)
{
    m_gridColor = color;
    m_view->viewport()->update();
    m_footer->update();
}

void TGroupingGridView::setTwoLineTitles(bool on)
{
    m_model->setTwoLineTitles(on);
    const int lines = on ? 2 : 1;
    header()->setFixedHeight(lines * header()->fontMetrics().height() + 10);
    header()->viewport()->update();
}

void TGroupingGridView::fitColumns(int widest)
{
    m_fitWidest = widest;
    constexpr size_t kRowsMeasured = 300;   // enough to see the texts a column holds
    const QFontMetrics metrics(m_view->font());
    const std::vector<int> rows = rowsInOrder(kRowsMeasured);
    const int levels = int(m_model->groupFields().size());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_view->isColumnHidden(column))
            continue;
        int wanted = header()->sectionSizeHint(column);
        for (size_t i = 0; i < rows.size(); ++i) {
            // The texts come from the flat rows by view row, so group captions, which span the
            // columns, and group footers don't widen a column.
            const QModelIndex cell = m_model->rows().index(rows[i], column);
            int width = metrics.horizontalAdvance(cell.data().toString()) + 14;
            if (cell.data(Qt::CheckStateRole).isValid())
                width += 22;
            wanted = std::max(wanted, width);
        }
        // The tree's own column carries the groups' indentation and their branch marks.
        if (header()->visualIndex(column) == 0 && levels > 0)
            wanted += (levels + 1) * m_view->indentation();
        // A column already wide enough keeps its width. At 100 wide with widest at 300, a wish of
        // 180 gives 180 and one of 450 gives 300.
        if (wanted > m_view->columnWidth(column))
            m_view->setColumnWidth(column, std::min(wanted, widest));
    }
}

void TGroupingGridView::modelRebuilt()
{
    if (!m_headerState.isEmpty() && m_headerColumns == m_model->columnCount())
        header()->restoreState(m_headerState);
    const bool grouped = !m_model->groupFields().isEmpty();
    m_view->setRootIsDecorated(grouped);
    m_view->setIndentation(grouped ? 14 : 0);
    // A reset makes the view forget which rows span its columns, so the groups are marked again.
    for (const QModelIndex& group : m_model->groupIndexes())
        m_view->setFirstColumnSpanned(group.row(), group.parent(), true);
    // While the dataset is still fetching, the groups stay closed here; allRowsIn opens them later
    // through the same function.
    if (TDataSet* ds = dataSet(); !ds || !ds->isFetching())
        openGroupsIfFew();
    // The reset also cleared the view's current row, so it is set again from the dataset's cursor.
    if (TDataSet* ds = dataSet(); ds && ds->Active())
        followDataSet(ds->currentIndex());
    // A grid once fitted stays so as its rows and groups change.
    if (m_fitWidest > 0)
        fitColumns(m_fitWidest);
    m_footer->update();
}

void TGroupingGridView::openGroupsIfFew()
{
    // The groups open when their rows are few enough to go through; a long list shows its
    // groups' rows with their sums, each opening on a click. A list still arriving keeps them
    // closed until its last row is in.
    constexpr int kOpenGroupsUpTo = 2000;
    // The count is of data rows, not of groups: 2000 rows open, 2001 stay as they are. Nothing
    // here closes a group.
    if (!m_model->groupFields().isEmpty() && m_model->rows().rowCount() <= kOpenGroupsUpTo)
        m_view->expandAll();
}

void TGroupingGridView::rowsArrived(const QModelIndex& parent, int first, int last)
{
    // A group new to the list spans its row as the others do, its inner groups too.
    const std::function<void(const QModelIndex&, int, int)> span = [&](const QModelIndex& under, int from, int to) {
        for (int row = from; row <= to; ++row) {
            const QModelIndex at = m_model->index(row, 0, under);
            if (m_model->kindOf(at) != TGroupingModel::GroupRow)
                continue;
            m_view->setFirstColumnSpanned(row, under, true);
            // A new group comes with its inner groups in one insertion, so no signal of their own
            // announces them.
            span(at, 0, m_model->rowCount(at) - 1);
        }
    };
    span(parent, first, last);
}

void TGroupingGridView::batchArrived()
{
    // Once a batch, however many groups its rows went to.
    if (m_fitWidest > 0)
        fitColumns(m_fitWidest);
    m_footer->update();
}

void TGroupingGridView::followDataSet(int viewRow)
{
    const QModelIndex target = m_model->indexOfViewRow(viewRow, std::max(m_view->currentIndex().column(), 0));
    if (!target.isValid() || m_view->currentIndex() == target)
        return;
    // Tells the currentChanged handler that this move comes from the dataset, so it isn't sent
    // back as a scroll.
    m_followingDataSet = true;
    m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_followingDataSet = false;
}

void TGroupingGridView::expandAll()
{
    m_view->expandAll();
}

void TGroupingGridView::collapseAll()
{
    m_view->collapseAll();
}

std::vector<int> TGroupingGridView::viewRowsInOrder() const
{
    return rowsInOrder(std::numeric_limits<size_t>::max());
}

// Walks the model, so rows in closed groups count as well; groups and footers give no entry. Each
// entry is a view row, in the order of the tree, and the walk stops at `most` rows.
std::vector<int> TGroupingGridView::rowsInOrder(size_t most) const
{
    std::vector<int> out;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent) && out.size() < most; ++r) {
            const QModelIndex at = m_model->index(r, 0, parent);
            if (m_model->kindOf(at) == TGroupingModel::DataRow)
                out.push_back(m_model->viewRowOf(at));
            else if (m_model->kindOf(at) == TGroupingModel::GroupRow)
                walk(at);
        }
    };
    walk({});
    return out;
}

void TGroupingGridView::showGroupBox()
{
    auto* layout = static_cast<QHBoxLayout*>(m_groupBox->layout());
    for (QToolButton* chip : m_groupBox->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        layout->removeWidget(chip);
        delete chip;
    }
    const QStringList& fields = m_model->groupFields();
    m_groupPrompt->setText(LangText(kGroupPromptText));
    m_groupPrompt->setVisible(fields.isEmpty());
    for (int i = 0; i < fields.size(); ++i) {
        const TField* f = dataSet() ? dataSet()->FindField(fields[i]) : nullptr;
        auto* chip = new QToolButton(m_groupBox);
        chip->setObjectName(u"Group_"_s + fields[i]);
        chip->setText((f ? f->displayLabel() : fields[i]) + u"  \u2715"_s);
        chip->setToolTip(LangText(kUngroupText));
        chip->setAutoRaise(false);
        const QString field = fields[i];
        connect(chip, &QToolButton::clicked, this, [this, field] { ungroup(field); });
        layout->insertWidget(1 + i, chip);
    }
}

void TGroupingGridView::showTitleMenu(const QPoint& at)
{
    const int column = header()->logicalIndexAt(at);
    const TField* f = m_model->fieldAt(column);
    m_titleMenu->clear();
    m_titleMenu->setLayoutDirection(layoutDirection());
    const auto add = [this](const QString& name, int text, std::function<void()> action) {
        QAction* a = m_titleMenu->addAction(LangText(text));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, std::move(action));
    };
    const QStringList& grouped = m_model->groupFields();
    if (f) {
        const QString name = f->fieldName();
        if (grouped.contains(name, Qt::CaseInsensitive))
            add(u"Ungroup"_s, kUngroupText, [this, name] { ungroup(name); });
        else
            add(u"GroupByColumn"_s, kGroupByText, [this, name] { groupBy(name); });
    }
    if (!grouped.isEmpty()) {
        add(u"UngroupAll"_s, kUngroupAllText, [this] { setGroupFields({}); });
        m_titleMenu->addSeparator();
        add(u"ExpandAll"_s, kExpandAllText, [this] { expandAll(); });
        add(u"CollapseAll"_s, kCollapseAllText, [this] { collapseAll(); });
    }
    // m_quickColumns is both switch and limit: 0 leaves the submenu out, and 10 lists at most the
    // model's first ten columns, in its order and not the user's.
    if (m_quickColumns > 0) {
        QMenu* columns = m_titleMenu->addMenu(LangText(kColumnsText));
        columns->setObjectName(u"QuickColumns"_s);
        for (int c = 0; c < m_model->columnCount() && columns->actions().size() < m_quickColumns; ++c) {
            const TField* shown = m_model->fieldAt(c);
            QAction* a = columns->addAction(shown->displayLabel());
            a->setObjectName(u"Column_"_s + shown->fieldName());
            a->setCheckable(true);
            // Set before the connection is made, so presetting the mark doesn't hide or show a
            // column.
            a->setChecked(!m_view->isColumnHidden(c));
            connect(a, &QAction::toggled, this, [this, c](bool on) { m_view->setColumnHidden(c, !on); });
        }
    }
    if (!m_titleMenu->isEmpty())
        m_titleMenu->popup(header()->viewport()->mapToGlobal(at));
}
