// A grid that groups its rows by columns: the user groups by a column from its title's menu (a
// screen may group in code), each group shows its value with its counts and sums and opens and
// closes, a group may end in a footer of its sums, and a footer under the grid sums every row.
// The rows stay the dataset's: the grid only orders them into groups, never copies them. A long
// list's rows still arriving join their groups and sums as they come.
#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QHeaderView;
class QLabel;
class QMenu;
class QTreeView;
class TDataSet;
class TDataSetModel;
class TField;
class TGridFooter;

enum class TSummaryKind { Count, Sum };

// A count or sum of one column's values, and where it shows.
struct TGridSummary {
    QString fieldName;
    TSummaryKind kind = TSummaryKind::Sum;
    QString format;            // a FormatFloat format ("###,###.0"); empty: the number as it is
    bool footer = true;        // under the grid, below its column
    bool groupRow = false;     // in each group's own row
    bool groupFooter = false;  // in a row under each group's rows, below its column
};

// The rows of a dataset as a tree: groups by the group fields, in order of their values (rows
// keep the dataset's order inside a group), the rows under them, and a footer row after each
// group's rows when a summary asks for one. Without group fields, a flat list of the rows.
class TGroupingModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum RowKind { GroupRow, DataRow, GroupFooterRow };

    explicit TGroupingModel(QObject* parent = nullptr);
    ~TGroupingModel() override;

    TDataSet* dataSet() const;
    // The fields shown, by name; empty shows every visible field.
    void setDataSet(TDataSet* dataSet, const QStringList& columns = {});
    void setColumns(const QStringList& fieldNames);
    // The data rows as a table: their texts, formats and check boxes.
    TDataSetModel& rows() const { return *m_rows; }
    TField* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;

    void setGroupFields(const QStringList& fieldNames);
    const QStringList& groupFields() const { return m_groupFields; }
    void setSummaries(const std::vector<TGridSummary>& summaries);
    const std::vector<TGridSummary>& summaries() const { return m_summaries; }
    void setTwoLineTitles(bool on) { m_twoLineTitles = on; }

    RowKind kindOf(const QModelIndex& index) const;
    // The data row's place in the dataset's order; -1 for a group or footer row.
    int viewRowOf(const QModelIndex& index) const;
    QModelIndex indexOfViewRow(int viewRow, int column = 0) const;
    int groupLevel(const QModelIndex& index) const;
    // Every group row, outer groups before their inner ones.
    QModelIndexList groupIndexes() const;
    // A group row's text: the column's title, its value and the group's summaries.
    QString groupCaption(const QModelIndex& index) const;
    // The footer's text under a column; empty when it sums nothing there.
    QString footerText(int column) const;
    // The value a summary comes to over the rows read so far, as the footer shows it: a list
    // still arriving is not read on for it.
    double total(const QString& fieldName, TSummaryKind kind) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The dataset's cursor moved to this data row.
    void currentRowChanged(int viewRow);
    // Rows that arrived changed the sums of the footer.
    void totalsChanged();
    // A batch of rows read on has joined its groups and sums: once a batch, after its inserts.
    void batchArrived();
    // The dataset's last row is in.
    void allRowsIn();

private:
    struct Node;
    void rebuild();
    // The group fields the dataset has; false for none.
    bool keyFields(std::vector<const TField*>& fields) const;
    // Each row's group values from `first` to `last`, once per row, not once per comparison.
    void readKeys(const std::vector<const TField*>& fields, int first, int last);
    // The rows in the order of their group values, each group's rows in the dataset's order.
    std::vector<int> groupOrder(int first, int last) const;
    void build(std::vector<int>& rows, int from, int to, int level, int parent, std::vector<int>& into);
    // Rows read on, at the end of the dataset's order: each goes to the end of its group, a group
    // new to the list takes its place among the others.
    void appendRows(int first, int last);
    void merge(const std::vector<int>& order, int from, int to, int level, int parent);
    // A group's place among its parent's groups (they are in order of value), or where it goes.
    std::pair<int, bool> findGroup(int parent, const QVariant& value) const;
    std::vector<int>& childrenOf(int parent);
    QModelIndex indexOfNode(int node, int column = 0) const;
    void addTotals(std::vector<double>& totals, int viewRow) const;
    QString summaryText(const TGridSummary& summary, double value) const;
    // The group's caption; shown, its sums read from the left.
    QString caption(const QModelIndex& index, bool sumsLeftToRight) const;
    // The sums of a column shown at `place` (the footer, a group's footer), from these totals.
    QString sumsUnder(int column, const std::vector<double>& totals, bool TGridSummary::*place) const;
    bool grouped() const { return !m_groupFields.isEmpty(); }
    bool groupsOrSums() const { return grouped() || !m_summaries.empty(); }
    bool groupFooters() const;
    const Node* nodeOf(const QModelIndex& index) const;
    const QVariant& key(int viewRow, int level) const
    {
        return m_groupKeys[size_t(viewRow - m_keysFrom) * size_t(m_levels) + size_t(level)];
    }

    TDataSetModel* m_rows;
    QStringList m_groupFields;
    std::vector<TGridSummary> m_summaries;
    std::vector<Node> m_nodes;
    std::vector<int> m_top;          // grouped: the outer groups' nodes
    std::vector<int> m_nodeOfRow;    // grouped: each data row's node
    std::vector<double> m_totals;    // every row's, in summary order
    std::vector<QVariant> m_groupKeys;   // while building: each row's group values
    int m_keysFrom = 0;                  // the first row they are of
    bool m_twoLineTitles = false;
    bool m_rebuilding = false;
    int m_flatRows = 0;   // the rows the model holds: those read so far
    int m_levels = 0;
};

// The grouping grid: a box above it that lists the group columns (each with a button that
// ungroups it), the rows, and the footer. The title's menu groups and ungroups, opens and
// closes every group and, when a screen allows it, shows and hides columns.
class TGroupingGridView final : public QWidget {
    Q_OBJECT
public:
    explicit TGroupingGridView(QWidget* parent = nullptr);
    ~TGroupingGridView() override;

    QTreeView* view() const { return m_view; }
    QHeaderView* header() const;
    TGroupingModel* model() const { return m_model; }
    QWidget* groupBox() const { return m_groupBox; }
    QWidget* footer() const;
    QMenu* titleMenu() const { return m_titleMenu; }

    void setDataSet(TDataSet* dataSet, const QStringList& columns = {});
    TDataSet* dataSet() const;

    // Groups by the field at this level (-1: after the others); a grouped field moves there.
    void groupBy(const QString& fieldName, int level = -1);
    void ungroup(const QString& fieldName);
    void setGroupFields(const QStringList& fieldNames);
    const QStringList& groupFields() const;
    void setSummaries(const std::vector<TGridSummary>& summaries);
    // A data row's background by its stored row; an invalid colour keeps the grid's.
    void setRowColor(std::function<QColor(int storeRow)> color);
    void setGroupBoxVisible(bool visible);
    // The title menu's list of columns to show and hide, the first `limit` of them (0: none).
    void setQuickColumns(int limit);
    void setGridColor(const QColor& color);
    // Long titles on two lines, the header two lines high.
    void setTwoLineTitles(bool on);
    // Widens every shown column that its title or its rows' texts do not fit, up to `widest`
    // pixels, now and whenever the rows or groups change; no column narrows.
    void fitColumns(int widest = 240);
    QColor gridColor() const { return m_gridColor; }

    // The data rows in the order the grid shows them, every group open.
    std::vector<int> viewRowsInOrder() const;

    void expandAll();
    void collapseAll();

Q_SIGNALS:
    void groupingChanged();

private:
    void modelRebuilt();
    void rowsArrived(const QModelIndex& parent, int first, int last);
    void batchArrived();
    void openGroupsIfFew();
    // The first `most` data rows in the order the grid shows them, every group open.
    std::vector<int> rowsInOrder(size_t most) const;
    void showGroupBox();
    void showTitleMenu(const QPoint& at);
    void followDataSet(int viewRow);

    TGroupingModel* m_model;
    QTreeView* m_view;
    TGridFooter* m_footer;
    QWidget* m_groupBox;
    QLabel* m_groupPrompt;
    QMenu* m_titleMenu;
    int m_quickColumns = 0;
    int m_fitWidest = 0;   // the widest a fitted column grows; 0 while the grid is not fitted
    QByteArray m_headerState;
    int m_headerColumns = 0;
    QColor m_gridColor;
    bool m_followingDataSet = false;
};
