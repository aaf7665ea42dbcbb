/*
 * Lists the materials of a spray protocol with a row for each target, lets the user tick rows, and
 * on OK writes the ticked ones into the two spray tables of the open diary editor. The rows come
 * from the form's own query or from a dataset given to setDS1; the grid, the search boxes, the
 * remarks and the ticks all work on that one dataset, m_ds1. createScreen fills and places the
 * controls, and FormClose stores the widths and the grouping it restores. The hand-over copies the
 * editor's rows first, so a failure halfway can put them back.
 */
#include "sprayasistfrm.h"
#include "gridfilterrow.h"
#include "sprayprotocolrfrm.h"

#include "crop_records/activities/activitytexts.h"
#include "crop_records/activities/diaryworkeditaddfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/gridexport.h"
#include "framework/forms/groupinggrid.h"
#include "framework/forms/modalhost.h"
#include "framework/layouts/screenlayout.h"
#include "framework/settings/registry.h"
#include "framework/session/settingskeys.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TSprayAsistFrm* SprayAsistFrm = nullptr;

namespace {
// The grid's columns in reading order: the layout key, the field, the Hebrew title and the
// title's text in other languages.
struct Column {
    const char16_t* key;
    const char16_t* field;
    const char16_t* title;
    int text;
    int width;
};
const Column kColumns[] = {
    {u"cxGrid1DBTableView1LuCategory", u"LuCategory", u"קטגוריה", 2083, 110},
    {u"cxGrid1DBTableView1Column1", u"Name", u"חומר", 1820, 170},
    {u"cxGrid1DBTableView1Target", u"LuPest", u"מטרה", 1821, 170},
    {u"cxGrid1DBTableView1Column6", u"DoSelect", u"בחר", 1822, 50},
    {u"cxGrid1DBTableView1Column3", u"MaxAmountPerDunam", u"כמות מירבית לדונם", 1823, 110},
    {u"cxGrid1DBTableView1Column4", u"LuUnits", u"יחידות", 1824, 70},
    {u"cxGrid1DBTableView1Column5", u"WaitingDays", u"ימי המתנה", 1825, 80},
    {u"cxGrid1DBTableView1WaitingDaysLocal", u"WaitingDaysLocal", u"ימי המתנה שוק מקומי", 2084, 140},
};
// These are positions in kColumns, as are the 0 and 2 given to fieldOf for grouping by category
// and by target. A column moved in the table needs all of them changed with it.
constexpr int kSelectColumn = 3;
constexpr int kMaterialColumn = 1;
// A dose of this unit is a percentage of the spray water.
constexpr int kPercentUnits = 10;

// There is no range check here, unlike columnKey: the column must be an index into kColumns.
QString fieldOf(int column) { return QString::fromUtf16(kColumns[column].field); }

// Equal materials one under the other read as one cell: only the first shows its name.
class TMergedMaterialDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The first row under a parent has no sibling above it, so it shows its name even when the
        // group before ended with the same material. Rows reading A, A, B are painted as A, blank,
        // B.
        const QModelIndex above = index.siblingAtRow(index.row() - 1);
        const auto* model = qobject_cast<const TGroupingModel*>(index.model());
        if (!above.isValid() || !model || model->kindOf(above) != TGroupingModel::DataRow
            || above.data() != index.data())
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem blank = option;
        // The text is cleared after initStyleOption, which would fill it in again. The rest of the
        // option stays, so a blanked cell still shows its background and selection.
        initStyleOption(&blank, index);
        blank.text.clear();
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &blank, painter, widget);
    }
};

// Puts a control where the right-to-left design has it (x from the left edge of that design),
// mirrored when the screen reads from the left.
void put(QWidget& control, int x, int panelWidth, int panelHeight, bool rightToLeft)
{
    const QSize size = control.sizeHint().expandedTo(control.minimumSize());
    const int w = size.width();
    // On a panel 900 wide, a control 100 wide with x 10 stands at 10 from right to left, and at
    // 900 - 10 - 100 = 790 from left to right.
    control.setGeometry(rightToLeft ? x : panelWidth - x - w, (panelHeight - size.height()) / 2, w, size.height());
}

QString link(int text)
{
    // The message is escaped so that a "<" or "&" in it shows as written; the empty target "#" is
    // there only to make the label emit linkActivated.
    return u"<a href=\"#\">%1</a>"_s.arg(MessageText(text).toHtmlEscaped());
}

// The handlers of the editor's fields, off while its rows are put back as they were.
class TMutedFields {
public:
    explicit TMutedFields(TDataSet& rows) : m_rows(rows)
    {
        for (int i = 0; i < rows.fieldCount(); ++i) {
            TField& f = rows.field(i);
            // The exchange empties the handler and keeps the old one in a single step. The
            // handlers are kept by field position, so the fields must not be reordered while this
            // object lives.
            m_saved.push_back({std::exchange(f.OnChange, nullptr), std::exchange(f.OnValidate, nullptr)});
        }
        m_beforeDelete = std::exchange(rows.BeforeDelete, nullptr);
    }
    ~TMutedFields()
    {
        // The second bound keeps the loop within what was saved if the dataset has gained fields
        // since.
        for (int i = 0; i < m_rows.fieldCount() && size_t(i) < m_saved.size(); ++i) {
            m_rows.field(i).OnChange = std::move(m_saved[size_t(i)].first);
            m_rows.field(i).OnValidate = std::move(m_saved[size_t(i)].second);
        }
        m_rows.BeforeDelete = std::move(m_beforeDelete);
    }

private:
    TDataSet& m_rows;
    std::vector<std::pair<std::function<void(TField&)>, std::function<void(TField&, const QVariant&)>>> m_saved;
    TDataSet::TDataSetNotifyEvent m_beforeDelete;
};

// The data fields of every row of a client table, to put back.
using TRowsCopy = std::vector<std::vector<std::pair<QString, QVariant>>>;
TRowsCopy copyRows(TDataSet& rows)
{
    TRowsCopy copy;
    // With a filter on, the hidden rows would be missing from the copy and lost when it is put
    // back. The filter stays off afterwards.
    rows.setFiltered(false);
    for (int i = 0; i < rows.RecordCount(); ++i) {
        const int stored = rows.storeRowAt(i);
        auto& row = copy.emplace_back();
        for (int f = 0; f < rows.fieldCount(); ++f)
            if (rows.field(f).fieldKind() == fkData)
                row.emplace_back(rows.field(f).fieldName(), rows.field(f).valueAtRow(stored));
    }
    return copy;
}

void emptyRows(TDataSet& rows)
{
    // Under a filter IsEmpty could be true while hidden rows were still there, and they would stay
    // behind.
    rows.setFiltered(false);
    rows.First();
    while (!rows.IsEmpty())
        rows.Delete();
}

void putBack(TDataSet& rows, const TRowsCopy& copy)
{
    // A row left half entered by the failure is dropped first, so that it is neither posted nor
    // mixed with the rows put back.
    if (rows.State() != dsBrowse)
        rows.Cancel();
    // The handlers stay off until the function ends, by an exception too. Left on, they could
    // change the values just restored, or stop the deletes.
    TMutedFields quiet(rows);
    emptyRows(rows);
    for (const auto& row : copy) {
        rows.Append();
        for (const auto& [name, value] : row)
            rows.FieldByName(name).setValue(value);
        rows.Post();
    }
    rows.First();
}
} // namespace

TSprayAsistFrm::TSprayAsistFrm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"SprayAsistFrm"_s, {900, 560}, parent), m_data(data)
{
    SprayAsistFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"בחירת חומרים ומטרה"_s);

    m_qry1.setObjectName(u"Qry1"_s);
    m_qry1.CommandType = cmdStoredProc;
    m_qry1.CommandText = u"SP112sl_GetSprayMetirialForProtocolNew"_s;
    // Posted ticks stay in the client's copy of the rows: batch locking holds changes back until a
    // batch update, and this form makes none.
    m_qry1.setLockType(ltBatchOptimistic);
    m_qry1.setDetachedConnection(&connection());
    m_qry1.addParam(u"@PMS"_s, ftInteger, pdInput);
    m_qry1.addParam(u"@PLang"_s, ftInteger, pdInput);
    // The language is set at each opening, so whoever opens the query has only the protocol to
    // give.
    m_qry1.BeforeOpen = [this](TDataSet&) { m_qry1.ParamByName(u"@PLang"_s).setValue(language()); };
    // Rows read anew come without the boxes' filter, so it is put on again. The filter row is made
    // in buildControls, and the query must not be opened before that.
    m_qry1.AfterOpen = [this](TDataSet&) { m_filterRow->apply(); };
    for (const char* name : {"MasterSerial", "Code", "PestCode", "UnitsCode", "FK", "ProductUnits", "Flag", "GroupCode"})
        m_qry1.addField(QString::fromLatin1(name), ftInteger);
    for (const char* name : {"Name", "EngName", "LuPest", "LuUnits", "SystemName", "LuMarketer", "Pest"})
        m_qry1.addField(QString::fromLatin1(name), ftWideString, 100);
    m_qry1.addField(u"GenericName"_s, ftWideString, 100);
    m_qry1.addField(u"LuCategory"_s, ftWideString, 50).setReadOnly();
    m_qry1.addField(u"Remarks"_s, ftWideString, 1000);
    m_qry1.addField(u"LogoURL"_s, ftWideString, 255);
    m_qry1.addField(u"DoSelect"_s, ftBoolean);
    m_qry1.addField(u"NewSystem"_s, ftBoolean);
    for (const char* name : {"MaxAmountPerDunam", "InPrecent", "WaitingDays", "WaitingDaysLocal"})
        m_qry1.addField(QString::fromLatin1(name), ftFloat);
    m_qry1.addField(u"LastUpdateDate"_s, ftDateTime);

    buildControls();
}

TSprayAsistFrm::~TSprayAsistFrm()
{
    // The grid is a child widget and outlives the members of this class, m_qry1 among them, so it
    // has to let go of the rows before they are destroyed.
    m_grid->setDataSet(nullptr);
    if (SprayAsistFrm == this)
        SprayAsistFrm = nullptr;
}

void TSprayAsistFrm::FormDestroy()
{
    TTVBasicFrm::FormDestroy();
    if (SprayAsistFrm == this)
        SprayAsistFrm = nullptr;
}

void TSprayAsistFrm::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_topPanel = new QWidget(this);
    m_topPanel->setObjectName(u"Panel1"_s);
    m_topPanel->setFixedHeight(48);
    m_label2 = new QLabel(u"פרוטוקול"_s, m_topPanel);
    m_label2->setObjectName(u"Label2"_s);
    m_cmbProtocols = new TLookupCombo(m_topPanel);
    m_cmbProtocols->setObjectName(u"CMBProtocols"_s);
    m_cmbProtocols->setFixedWidth(280);
    m_cmbProtocols->setListSource(m_data.ManagmentSystemsQry, u"Code"_s, u"Name"_s);
    m_label2->setBuddy(m_cmbProtocols);
    // The browser's picker shows once the main window's command asks for it.
    m_label2->hide();
    m_cmbProtocols->hide();
    m_btnPrint = toolButton(m_topPanel, u"btnPrint"_s, MessageText(906), VornIcon::Print);
    m_btnExport = toolButton(m_topPanel, u"btnExport"_s, MessageText(2700), VornIcon::Export);
    root->addWidget(m_topPanel);

    m_grid = new TGroupingGridView(this);
    m_grid->setObjectName(u"cxGrid1"_s);
    m_grid->setQuickColumns(int(std::size(kColumns)));
    m_grid->view()->setItemDelegateForColumn(kMaterialColumn, new TMergedMaterialDelegate(m_grid->view()));
    // Keys arrive at the view and mouse events at its viewport, so eventFilter has to watch both.
    m_grid->view()->installEventFilter(this);
    m_grid->view()->viewport()->installEventFilter(this);
    m_filterRow = new TGridFilterRow(*m_grid);
    root->addWidget(m_grid, 1);

    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(u"cxDBMemo1"_s);
    m_remarks->setReadOnly(true);
    m_remarks->setFixedHeight(52);
    root->addWidget(m_remarks);

    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(u"Panel2"_s);
    m_bottomPanel->setFixedHeight(48);
    m_btnOK = new QPushButton(u"אישור"_s, m_bottomPanel);
    m_btnOK->setObjectName(u"btnOK"_s);
    m_btnCancel = new QPushButton(u"ביטול"_s, m_bottomPanel);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    for (QPushButton* button : {m_btnOK, m_btnCancel})
        button->setFixedWidth(100);
    m_lblSelectAll = new QLabel(m_bottomPanel);
    m_lblSelectAll->setObjectName(u"lblSelectAll"_s);
    m_lblClear = new QLabel(m_bottomPanel);
    m_lblClear->setObjectName(u"lblClear"_s);
    root->addWidget(m_bottomPanel);
    setDefaultButton(m_btnOK);
    setCancelButton(m_btnCancel);

    // Each handler runs inside runGuarded, because an exception must not leave a slot and pass
    // through Qt's event loop.
    connect(m_cmbProtocols, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { CMBProtocolsChange(); }); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { runGuarded([this] { btnOKClick(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCancelClick(); }); });
    connect(m_btnExport, &QToolButton::clicked, this, [this] { runGuarded([this] { btnExportClick(); }); });
    connect(m_btnPrint, &QToolButton::clicked, this, [this] { runGuarded([this] { btnPrintClick(); }); });
    connect(m_lblSelectAll, &QLabel::linkActivated, this, [this] { runGuarded([this] { SetSelection(1); }); });
    connect(m_lblClear, &QLabel::linkActivated, this, [this] { runGuarded([this] { SetSelection(0); }); });
}

QString TSprayAsistFrm::columnKey(int column)
{
    // A column outside the table gives an empty key, not a read past its end.
    return column >= 0 && column < int(std::size(kColumns)) ? QString::fromUtf16(kColumns[column].key) : QString();
}

QString TSprayAsistFrm::settingsKey(int userCode)
{
    // Each user has a key of his own: user 7 gets kVornKey followed by \SprayAsist\7.
    return kVornKey + u"\\SprayAsist\\"_s + QString::number(userCode);
}

void TSprayAsistFrm::setDS1(TDataSet& rows)
{
    // Binding the same rows again changes nothing, so what is typed in the search boxes survives a
    // change of protocol.
    if (m_ds1 == &rows)
        return;
    // The filter comes off the old rows before the grid leaves them; otherwise they would stay
    // narrowed for whoever uses them next.
    m_filterRow->release();
    disconnect(m_followRows);
    m_ds1 = &rows;
    titleColumns(rows);
    QStringList fields;
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        fields << fieldOf(i);
    m_grid->setDataSet(&rows, fields);
    m_filterRow->rebuild();
    m_followRows = connect(&rows, &TDataSet::currentChanged, this, &TSprayAsistFrm::showRemarks);
    // This connection is not cut when other rows are bound, so the unique flag keeps a dataset
    // bound twice from being connected twice. A late signal from earlier rows does no more than
    // show the remarks of m_ds1 again.
    connect(&rows, &TDataSet::datasetReset, this, &TSprayAsistFrm::showRemarks, Qt::UniqueConnection);
    showRemarks();
}

void TSprayAsistFrm::bindQry1()
{
    setDS1(m_qry1);
}

void TSprayAsistFrm::titleColumns(TDataSet& rows)
{
    const bool hebrew = language() == 1;
    for (const Column& c : kColumns)
        if (TField* f = rows.FindField(QString::fromUtf16(c.field)))
            f->setDisplayLabel(hebrew ? QString::fromUtf16(c.title) : MessageText(c.text));
}

void TSprayAsistFrm::showRemarks()
{
    TDataSet* rows = m_ds1;
    // No rows bound, a closed or empty dataset, or one without a Remarks field all leave the memo
    // blank.
    const bool current = rows && rows->Active() && !rows->IsEmpty() && rows->FindField(u"Remarks"_s);
    m_remarks->setPlainText(current ? rows->FieldByName(u"Remarks"_s).asString() : QString());
}

// --- creation -----------------------------------------------------------------------------

void TSprayAsistFrm::createScreen()
{
    TTVBasicFrm::createScreen();
    // Rows that a caller bound beforehand are kept; the form's own query is only the fallback.
    if (!m_ds1)
        bindQry1();
    TTvADODataSet& protocols = *m_data.ManagmentSystemsQry;
    if (!protocols.Active())
        protocols.Open();
    {
        // Without the blocker, filling the list and clearing its value could run
        // CMBProtocolsChange, which would replace the caller's rows with the form's own query and
        // close that.
        const QSignalBlocker quiet(m_cmbProtocols);
        m_cmbProtocols->fill();
        m_cmbProtocols->setKeyValue(QVariant());
    }

    // The protocol of the rows the screen opens on.
    QString caption = MessageText(1798);
    if (m_ds1->Active() && !m_ds1->IsEmpty())
        caption += u"  "_s + m_ds1->FieldByName(u"SystemName"_s).asString() + u"  "_s + MessageText(1799) + u' '
                   + m_ds1->FieldByName(u"LastUpdateDate"_s).asDateTime().toString(u"dd/MM/yyyy"_s);
    setWindowTitle(caption);

    const bool hebrew = language() == 1;
    m_btnOK->setText(MessageText(405));
    m_btnCancel->setText(MessageText(717));
    m_lblSelectAll->setText(link(1826));
    m_lblClear->setText(link(1827));
    m_label2->setText(hebrew ? u"פרוטוקול"_s : MessageText(1835));
    m_filterRow->setToolTip(MessageText(2701));
    m_filterRow->rebuild();
    titleColumns(*m_ds1);
    m_grid->setLayoutDirection(layoutDirection());

    // The design widths go first and the user's stored ones over them, so a column with nothing
    // stored keeps its design width.
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        m_grid->view()->setColumnWidth(i, kColumns[i].width);
    applyStoredWidths();
    // No title or text is cut: a column too narrow for them widens.
    m_grid->fitColumns(280);
    // The controls are placed after their texts are set, because the positions are worked out from
    // the size hints.
    placeControls();

    const QString key = settingsKey(userCode());
    // FormClose writes "0" for at most one of the two values, since only one field can be the
    // first group, so normally one grouping at most is restored here.
    if (RegReadString(RegRoot::CurrentUser, key, u"Category"_s) == u"0"_s)
        m_grid->groupBy(fieldOf(0), 0);
    if (RegReadString(RegRoot::CurrentUser, key, u"Target"_s) == u"0"_s)
        m_grid->groupBy(fieldOf(2), 0);
}

void TSprayAsistFrm::applyStoredWidths()
{
    TTvADODataSet& sizes = *m_data.ScreenSizesQry;
    sizes.Close();
    sizes.ParamByName(u"@UserCode"_s).setValue(userCode());
    sizes.ParamByName(u"@ScreenName"_s).setValue(ScreenName);
    sizes.ParamByName(u"@ScrType"_s).setValue(999);
    sizes.setConnection(&connection());
    {
        // The query holds the connection only while it opens, and the guard takes it away even
        // when Open throws. The rows already read are still used below.
        auto detach = qScopeGuard([&] { sizes.setConnection(nullptr); });
        sizes.Open();
    }
    const TField& name = sizes.FieldByName(u"FieldName"_s);
    const TField& width = sizes.FieldByName(u"Width"_s);
    for (int i = 0; i < sizes.RecordCount(); ++i) {
        const int row = sizes.storeRowAt(i);
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            if (columnKey(c) == name.valueAtRow(row).toString() && width.valueAtRow(row).toInt() > 0)
                m_grid->view()->setColumnWidth(c, width.valueAtRow(row).toInt());
    }
    sizes.Close();
}

void TSprayAsistFrm::placeControls()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int middle = width() / 2;
    const int top = m_topPanel->height();
    // Before the first layout a panel may still have no width, and the window's own width stands
    // in for it.
    const int topWidth = m_topPanel->width() > 0 ? m_topPanel->width() : width();
    const int bottom = m_bottomPanel->height();
    const int bottomWidth = m_bottomPanel->width() > 0 ? m_bottomPanel->width() : width();

    const int comboWidth = m_cmbProtocols->width();
    put(*m_cmbProtocols, middle - 20 - comboWidth / 2, topWidth, top, rtl);
    if (rtl) {
        put(*m_label2, m_cmbProtocols->x() + comboWidth + 20, topWidth, top, true);
    } else {
        // The combo's x is already mirrored here, so the label is set from it directly and not
        // through put. On a panel 900 wide the 280 wide combo goes to 900 - 290 - 280 = 330, and
        // the label ends at 324.
        const int labelWidth = m_label2->sizeHint().width();
        m_label2->setGeometry(m_cmbProtocols->x() - 6 - labelWidth, (top - m_label2->sizeHint().height()) / 2,
                              labelWidth, m_label2->sizeHint().height());
    }
    put(*m_btnExport, 10, topWidth, top, rtl);
    put(*m_btnPrint, 10 + m_btnExport->width() + 10, topWidth, top, rtl);

    const int selectAllWidth = m_lblSelectAll->sizeHint().width();
    put(*m_lblSelectAll, bottomWidth - 20 - selectAllWidth, bottomWidth, bottom, rtl);
    put(*m_lblClear, bottomWidth - 20 - selectAllWidth - 20 - m_lblClear->sizeHint().width(), bottomWidth, bottom, rtl);
    put(*m_btnCancel, middle - 10 - m_btnCancel->width(), bottomWidth, bottom, rtl);
    put(*m_btnOK, middle + 20, bottomWidth, bottom, rtl);
}

void TSprayAsistFrm::resizeEvent(QResizeEvent* event)
{
    TTVBasicFrm::resizeEvent(event);
    placeControls();
}

void TSprayAsistFrm::changeEvent(QEvent* event)
{
    TTVBasicFrm::changeEvent(event);
    // The grid takes the focus when the window becomes active, because the space key ticks a row
    // only when the view itself receives it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_grid->view()->setFocus();
    else if (event->type() == QEvent::LayoutDirectionChange)
        placeControls();
}

// --- the protocol and the ticks -----------------------------------------------------------

void TSprayAsistFrm::CMBProtocolsChange()
{
    bindQry1();
    TTvADODataSet& protocols = *m_data.ManagmentSystemsQry;
    const QVariant code = m_cmbProtocols->keyValue();
    // The old rows go first, so that no choice, an unknown code or an older protocol leaves an
    // empty grid and not the materials of the protocol before.
    m_qry1.Close();
    // An older protocol's materials are not per target: its grid stays empty.
    if (!code.isNull() && protocols.Locate(u"Code"_s, code) && protocols.FieldByName(u"UseNewSpraySystem"_s).asBoolean()) {
        m_qry1.ParamByName(u"@PMS"_s).setValue(code);
        m_qry1.Open();
    }
    m_grid->view()->viewport()->update();
}

void TSprayAsistFrm::SetSelection(int Mode)
{
    TDataSet* rows = m_ds1;
    if (!rows || !rows->Active())
        return;
    rows->DisableControls();
    // The guard runs on an exception too, so the controls cannot stay disabled. The cursor returns
    // to the first row before they are enabled, which keeps the grid from following the move.
    auto enable = qScopeGuard([rows] {
        rows->First();
        rows->EnableControls();
    });
    const bool tick = Mode == 1;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        TField& select = rows->FieldByName(u"DoSelect"_s);
        // Rows already in the wanted state are left alone, which spares an edit and a post for
        // each.
        if (select.asBoolean() != tick) {
            rows->Edit();
            select.setValue(tick);
            rows->Post();
        }
    }
}

void TSprayAsistFrm::SelectMaterialPest(int MaterialCode, int PestCode)
{
    TDataSet* rows = m_ds1;
    if (!rows || !rows->Active()
        || !rows->Locate(u"Code;PestCode"_s, QVariantList{MaterialCode, PestCode}))
        return;
    rows->Edit();
    rows->FieldByName(u"DoSelect"_s).setValue(true);
    rows->Post();
}

void TSprayAsistFrm::ToggleCurrentRow()
{
    TDataSet* rows = m_ds1;
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    rows->Edit();
    TField& select = rows->FieldByName(u"DoSelect"_s);
    select.setValue(!select.asBoolean());
    rows->Post();
}

bool TSprayAsistFrm::eventFilter(QObject* watched, QEvent* event)
{
    QTreeView* view = m_grid ? m_grid->view() : nullptr;
    if (view && watched == view && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        runGuarded([this] { ToggleCurrentRow(); });
        // The key is used up here, so the view does not also act on it.
        return true;
    }
    if (view && watched == view->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        // A click on a row's tick turns it over at once.
        const QModelIndex at = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && at.column() == kSelectColumn && m_grid->model()->kindOf(at) == TGroupingModel::DataRow) {
            // The tick turns on the release, while the press and the double click are only
            // swallowed. A double click brings two releases, so it turns the tick twice and leaves
            // it as it was.
            if (event->type() == QEvent::MouseButtonRelease) {
                // ToggleCurrentRow works on the current row, and the swallowed press has not moved
                // there, so the clicked row is made current first.
                view->setCurrentIndex(at);
                runGuarded([this] { ToggleCurrentRow(); });
            }
            return true;
        }
    }
    return TTVBasicFrm::eventFilter(watched, event);
}

// --- OK, cancel, export and print ---------------------------------------------------------

void TSprayAsistFrm::btnOKClick()
{
    // A row still in edit is posted first, so that its tick counts in the hand-over.
    if (m_ds1 && m_ds1->isEditing())
        m_ds1->Post();
    // A window for viewing hands nothing over and sets no modal result, so OK does not close it.
    if (ViewOnly)
        return;
    // The window closes with OK whether the hand-over went through or not.
    try {
        handOver();
    } catch (...) {
        // The result has to be set before the throw, as nothing after it runs; the exception then
        // goes on to the guarded click handler.
        setModalResult(mrOk);
        throw;
    }
    setModalResult(mrOk);
}

void TSprayAsistFrm::handOver()
{
    TDiaryWorkEditAddFrm* editor = DiaryWorkEditAddFrm;
    if (!editor || !m_ds1 || !m_ds1->Active())
        return;
    // The ticked rows in material order, read on a cursor of their own.
    struct Ticked {
        int code;
        int pest;
        QString pestName;
        int units;
        double maxPerDunam;
        QVariant waitingDays, waitingDaysLocal;
    };
    std::vector<Ticked> ticked;
    TDataSet chosen;
    chosen.Clone(*m_ds1);
    // The filter is set on the clone, so the grid's dataset keeps its own filter and its current
    // row.
    chosen.setFilter(u"DoSelect = True"_s);
    chosen.setFiltered(true);
    for (int i = 0; i < chosen.RecordCount(); ++i) {
        const int row = chosen.storeRowAt(i);
        const auto value = [&](const char16_t* field) { return chosen.FieldByName(QString::fromUtf16(field)).valueAtRow(row); };
        ticked.push_back({value(u"Code").toInt(), value(u"PestCode").toInt(), value(u"LuPest").toString(),
                          value(u"UnitsCode").toInt(), value(u"MaxAmountPerDunam").toDouble(), value(u"WaitingDays"),
                          value(u"WaitingDaysLocal")});
    }
    // The sort is stable, so the targets of one material keep the order they had in the rows, and
    // their names are joined in that order.
    std::stable_sort(ticked.begin(), ticked.end(), [](const Ticked& a, const Ticked& b) { return a.code < b.code; });
    // A dose in percent needs the water: a water that is no number stops here, the grids whole.
    double water = 0;
    // The water is read only when a ticked dose needs it, so an empty water box does not stop a
    // choice without percentages.
    if (std::any_of(ticked.begin(), ticked.end(), [](const Ticked& t) { return t.units == kPercentUnits; }))
        water = StrToFloat(editor->Edit9()->text());

    TDataSet& sprays = editor->SprayQry();
    TDataSet& pairs = editor->PestsPerSprayMetirialQry();
    // An open edit is posted before the copy is taken, so that it is among the rows put back after
    // a failure.
    if (sprays.State() != dsBrowse)
        sprays.Post();
    const TRowsCopy oldSprays = copyRows(sprays);
    const TRowsCopy oldPairs = copyRows(pairs);
    try {
        emptyRows(sprays);
        emptyRows(pairs);
        for (const Ticked& t : ticked) {
            pairs.Append();
            pairs.FieldByName(u"SprayMetirialCode"_s).setValue(t.code);
            pairs.FieldByName(u"PestCode"_s).setValue(t.pest);
            pairs.Post();
            // Each ticked row adds a pair, but a material gets a single spray row. Material 12
            // ticked for Aphid and for Mite makes two pairs and one spray row with "Aphid;Mite";
            // its dose and waiting days come from the first of the two.
            if (sprays.Locate(u"Code"_s, t.code)) {
                sprays.Edit();
                TField& against = sprays.FieldByName(u"Aginst"_s);
                against.setValue(against.asString() + u';' + t.pestName);
                sprays.Post();
                continue;
            }
            sprays.Append();
            sprays.FieldByName(u"Code"_s).setValue(t.code);
            if (t.units == kPercentUnits) {
                // With water 200 and a dose of 1.5 percent the amount is 200 * 1.5 * 10 = 3000,
                // and InPercent holds the text "1.5". Fifteen significant digits keep binary
                // rounding out of that text.
                sprays.FieldByName(u"Amount"_s).setValue(water * t.maxPerDunam * 10);
                sprays.FieldByName(u"InPercent"_s).setValue(QString::number(t.maxPerDunam, 'g', 15));
            } else {
                sprays.FieldByName(u"AmountPerDunam"_s).setValue(t.maxPerDunam);
            }
            sprays.FieldByName(u"WaitingDays"_s).setValue(t.waitingDays);
            sprays.FieldByName(u"WaitingDaysLocal"_s).setValue(t.waitingDaysLocal);
            sprays.FieldByName(u"UnitsCode"_s).setValue(t.units);
            sprays.FieldByName(u"Aginst"_s).setValue(t.pestName);
            sprays.Post();
        }
    } catch (...) {
        // Whatever stops the rows half made (a material the grower will not add to the
        // products) leaves the editor's grids as they were.
        putBack(sprays, oldSprays);
        putBack(pairs, oldPairs);
        throw;
    }
    sprays.First();
    pairs.First();
}

void TSprayAsistFrm::btnCancelClick()
{
    // Inside a modal host the result ends the dialog; a window standing on its own has no one
    // waiting for a result and is simply closed.
    if (qobject_cast<TModalHost*>(parentWidget()))
        setModalResult(mrCancel);
    else
        close();
}

void TSprayAsistFrm::btnExportClick()
{
    QFileDialog* dialog = MakeExportDialog(this, u"FileSaveDialog1"_s);
    // The dialog is deleted on every way out, an exception from the export included.
    const auto free = qScopeGuard([dialog] { delete dialog; });
    ExportGridAsked(*m_grid, *dialog, objectName(), layoutDirection() == Qt::RightToLeft);
}

void TSprayAsistFrm::btnPrintClick()
{
    if (!m_ds1 || !m_ds1->Active() || m_ds1->IsEmpty())
        return;
    const int protocol = m_ds1->FieldByName(u"MasterSerial"_s).asInteger();
    auto* report = new TSprayProtocolRFrm(m_data);
    // A report that cannot be read (its logo among it) goes without a preview.
    auto free = qScopeGuard([report] { delete report; });
    report->Open(protocol);
    // Once the report is open the guard is let go, and from here on this method no longer deletes
    // it; only a failed Open does.
    free.dismiss();
    report->Preview();
}

// --- closing ------------------------------------------------------------------------------

void TSprayAsistFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    // The editor's list goes back to it whole.
    m_filterRow->release();
    // A window closed before its screen was made has no layout to store, and the close action
    // stays as the base class left it.
    if (!created())
        return;
    const QHeaderView* header = m_grid->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        // The loop goes by place on the screen and logicalIndex gives the column standing there.
        // If the material column was dragged to the front, visual 0 gives column 1, saved under
        // its own key with place 0.
        const int column = header->logicalIndex(visual);
        SaveScreenLayout(connection(), userCode(), ScreenName, columnKey(column), header->sectionSize(column), 0, true,
                         true, 0, 0, 0, 0, visual);
    }
    const QStringList& groups = m_grid->groupFields();
    const QString first = groups.isEmpty() ? QString() : groups.first();
    const QString key = settingsKey(userCode());
    // Only the outermost group is remembered. Grouped by target and then by category, Category
    // gets "-1" and Target "0", and the next opening groups by target alone.
    RegWriteString(RegRoot::CurrentUser, key, u"Category"_s, first == fieldOf(0) ? u"0"_s : u"-1"_s);
    RegWriteString(RegRoot::CurrentUser, key, u"Target"_s, first == fieldOf(2) ? u"0"_s : u"-1"_s);
    action = caFree;
}
