/*
 * Shows supplier orders as a master list with their lines beneath, and writes both through stored
 * procedures. One header dataset serves two sources, the closed/open filter and the range search;
 * opening it or moving in it passes the order's number to the lines and rereads them. Fields and
 * columns must be declared before the controls that bind to them, and the shared lists opened
 * before the orders whose lookups read them. Posted rows go out at once through UpdateBatch, and a
 * posted line may also cause the shared input list to be reread for its new price.
 */
#include "productsordersfrm.h"
#include "productorderrfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/dateobjfrm.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Set by the constructor and cleared by the destructor, so it is null while no such screen exists.
TProductsOrdersFrm* ProductsOrdersFrm = nullptr;

namespace {
// The first of the lines' receipt columns: the strip's second section starts there.
const QString kFirstReceiptColumn = u"SupplyDate"_s;

// The text is a message number, resolved when the label is built. The parent owns the label, so
// callers need not delete it.
QLabel* label(QWidget* parent, const QString& name, int text)
{
    auto* l = new QLabel(MessageText(text), parent);
    l->setObjectName(name);
    return l;
}
} // namespace

// Over the lines grid: "order details" over the order's columns and "receipt details" over the
// receipt's, wherever the user moved, widened or scrolled them.
class TOrderColumnsStrip final : public QWidget {
public:
    // The strip keeps no positions of its own: a resize, a move, a geometry change or a scroll of
    // the titles just asks for a repaint, and paintEvent measures again. It holds the grid by
    // reference, so the grid must live as long as the strip can paint.
    TOrderColumnsStrip(QTableView& grid, QWidget* parent) : QWidget(parent), m_grid(grid)
    {
        setObjectName(u"HeaderControl1"_s);
        setFixedHeight(22);
        QHeaderView* titles = grid.horizontalHeader();
        for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
            connect(titles, signal, this, [this] { update(); });
        connect(titles, &QHeaderView::geometriesChanged, this, [this] { update(); });
        connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }

protected:
    // Works in two passes: the first measures how far each of the two parts reaches over the
    // visible titles, the second draws a titled box for each part that has something to show.
    void paintEvent(QPaintEvent*) override
    {
        QHeaderView* titles = m_grid.horizontalHeader();
        const auto* model = qobject_cast<const TDataSetModel*>(m_grid.model());
        if (!model)
            return;
        // The border between the parts is where the first receipt column stands now, not where it
        // was declared. If the model lacks that column the border lies past the last title, and
        // all titles fall under the order part.
        const int receipt = model->columnOf(kFirstReceiptColumn);
        const int receiptPlace = receipt < 0 ? titles->count() : titles->visualIndex(receipt);
        // Each part's extent over the sections shown, in this strip's own coordinates.
        int left[2] = {INT_MAX, INT_MAX};
        // Left starts at the largest integer and right at the smallest, so the first visible title
        // replaces both. A part with no visible title keeps left greater than right, which is how
        // the drawing loop knows to skip it.
        int right[2] = {INT_MIN, INT_MIN};
        for (int visual = 0; visual < titles->count(); ++visual) {
            const int logical = titles->logicalIndex(visual);
            if (titles->isSectionHidden(logical))
                continue;
            // Membership goes by place on screen. With the first receipt column at place 8, places
            // 0 to 7 count as order and 8 onwards as receipt, so a column dragged across that
            // border changes part.
            const int part = visual < receiptPlace ? 0 : 1;
            const int x = titles->sectionViewportPosition(logical);
            // The header's viewport and this strip are different widgets with different origins,
            // so the position travels through global coordinates. If the viewport begins 20 pixels
            // to the right of the strip, a title at 0 is drawn here at 20.
            const QPoint from = mapFromGlobal(titles->viewport()->mapToGlobal(QPoint(x, 0)));
            left[part] = std::min(left[part], from.x());
            right[part] = std::max(right[part], from.x() + titles->sectionSize(logical));
        }
        QPainter painter(this);
        const int texts[2] = {1436, 1437};
        for (int part = 0; part < 2; ++part) {
            if (left[part] > right[part])
                continue;
            // Clipping to the strip first keeps the centred title within the part still in view
            // when the grid is scrolled. The last pixel is then taken off because drawRect
            // outlines one pixel beyond the width and height: a part from 0 to 210 in a strip 22
            // high becomes 209 by 21, and its outline covers exactly 210 by 22.
            const QRect r = QRect(left[part], 0, right[part] - left[part], height()).intersected(rect()).adjusted(0, 0, -1, -1);
            // A part scrolled wholly out of view has an empty intersection, and its width is zero
            // or less here.
            if (r.width() <= 0)
                continue;
            painter.fillRect(r, palette().button());
            painter.setPen(palette().mid().color());
            painter.drawRect(r);
            QFont f = font();
            f.setBold(true);
            painter.setFont(f);
            painter.setPen(QColor(0, 0, 128));
            painter.drawText(r, Qt::AlignCenter, MessageText(texts[part]));
        }
    }

private:
    QTableView& m_grid;
};

// The order of the last three calls matters: buildHeader binds controls to the header's fields and
// places the strip over the lines grid, so both datasets are declared first. The supplier's input
// query is only prepared here; loadSupplierProducts gives it its parameters and opens it.
TProductsOrdersFrm::TProductsOrdersFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"ProductsOrdersFrm"_s, parent), m_data(data),
      m_productsQry(new TTvADODataSet(this))
{
    ProductsOrdersFrm = this;
    setWindowTitle(MessageText(1430));
    m_productsQry->setObjectName(u"ProductsQry"_s);
    m_productsQry->CommandType = cmdStoredProc;
    m_productsQry->CommandText = u"SP27s_ProductsBySupplier;1"_s;
    m_productsQry->setLockType(ltBatchOptimistic);
    m_productsQry->setDetachedConnection(data.Conn1);
    m_productsQry->addParam(u"@PUser"_s, ftInteger, pdInput);
    m_productsQry->addParam(u"@PSupplier"_s, ftInteger, pdInput);
    declareHeader();
    declareLines();
    buildHeader();
}

TProductsOrdersFrm::~TProductsOrdersFrm()
{
    // Another instance may have taken the global pointer since, and it must keep it.
    if (ProductsOrdersFrm == this)
        ProductsOrdersFrm = nullptr;
}

// Declares the header's fields and events but no command: openOrders and BtnSearchClick each set
// their own procedure and parameters on this same dataset, so both must return rows that fit these
// fields.
void TProductsOrdersFrm::declareHeader()
{
    TTvADODataSet& h = HQry();
    h.CommandType = cmdStoredProc;
    h.setLockType(ltBatchOptimistic);
    h.addField(u"UserCode"_s, ftInteger).setRequired();
    // Read-only for the user, because the number comes from the insert procedure's output
    // parameter in writeHeaderRow.
    h.addField(u"UserSerial"_s, ftInteger).setReadOnly().setDisplayLabel(MessageText(1433));
    h.addField(u"ADate"_s, ftDateTime).setRequired().setDisplayLabel(MessageText(1432));
    h.addField(u"SupplierCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(1431));
    // Shows the supplier's name by matching SupplierCode with UserSerial in the shared supplier
    // list. SupplierCode is what gets stored; this field is only for display, which is why the
    // list must be open before the orders are.
    h.addLookupField(u"LuSupplier"_s, ftWideString, 100, u"SupplierCode"_s, m_data.SuppliersQry, u"UserSerial"_s,
                     u"Name"_s)
        .setDisplayLabel(MessageText(1431));
    h.addField(u"Closed"_s, ftBoolean).setDisplayLabel(MessageText(1434));
    h.addField(u"Remarks"_s, ftWideString, 100).setDisplayLabel(MessageText(1467));
    setHeaderKeyField(u"UserSerial"_s);
    h.BeforeInsert = [this](TDataSet&) { HQryBeforeInsert(); };
    h.AfterOpen = [this](TDataSet&) {
        HQryAfterOpen();
        loadLines();
    };
    h.OnNewRecord = [this](TDataSet& d) { HQryNewRecord(d); };
    h.BeforeEdit = [this](TDataSet&) { HQryBeforeEdit(); };
    h.FieldByName(u"SupplierCode"_s).OnChange = [this](TField&) { HQrySupplierCodeChange(); };
    // Every change is written at once: the local copy holds nothing back.
    h.AfterPost = [this](TDataSet&) { HQry().UpdateBatch(); };
    // A deletion also stays in the local batch until UpdateBatch sends it.
    h.AfterDelete = [this](TDataSet&) { HQry().UpdateBatch(); };
}

// Declares the lines' fields, then the grid columns over them, then the events. A field shown
// through a lookup has a stored code beside it, such as ProductCode for LuProduct, and it is the
// code that the write procedures receive.
void TProductsOrdersFrm::declareLines()
{
    TTvADODataSet& d = DQry();
    d.CommandType = cmdStoredProc;
    d.CommandText = u"SP29s_ProductsOrdersD;1"_s;
    d.setLockType(ltBatchOptimistic);
    d.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    d.addParam(u"@PMaster"_s, ftInteger, pdInput);
    d.addField(u"UserCode"_s, ftInteger).setRequired();
    d.addField(u"UserSerial"_s, ftInteger);
    d.addField(u"MasterSerial"_s, ftInteger).setRequired().setDisplayLabel(MessageText(1433));
    d.addField(u"ProductCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(1438));
    d.addLookupField(u"LuProduct"_s, ftWideString, 100, u"ProductCode"_s, m_data.ProductsQry, u"UserSerial"_s,
                     u"Name"_s)
        .setDisplayLabel(MessageText(1438));
    d.addLookupField(u"LuProductId"_s, ftWideString, 50, u"ProductCode"_s, m_data.ProductsQry, u"UserSerial"_s,
                     u"ProductId"_s);
    d.addField(u"OrderDesc"_s, ftWideString, 50).setDisplayLabel(MessageText(1439));
    d.addField(u"OrderSize"_s, ftWideString, 50).setDisplayLabel(MessageText(1440));
    d.addField(u"OrderAmount"_s, ftFloat).setDisplayLabel(MessageText(1441));
    d.addField(u"OrderDate"_s, ftDateTime).setRequired().setDisplayLabel(MessageText(1442));
    d.addField(u"Price"_s, ftFloat).setDisplayLabel(MessageText(1443));
    d.addField(u"FieldCode"_s, ftInteger).setDisplayLabel(MessageText(1444));
    d.addLookupField(u"LuField"_s, ftWideString, 20, u"FieldCode"_s, m_data.FieldsQry, u"Code"_s, u"FieldNo"_s)
        .setDisplayLabel(MessageText(1444));
    d.addField(u"Remarks"_s, ftWideString, 100).setDisplayLabel(MessageText(1445));
    d.addField(u"SupplyDate"_s, ftDateTime).setDisplayLabel(MessageText(1447));
    d.addField(u"SupplyAmount"_s, ftFloat).setDisplayLabel(MessageText(1448));
    d.addField(u"SendNo"_s, ftWideString, 50).setDisplayLabel(MessageText(1449));
    d.addField(u"OK"_s, ftBoolean).setDisplayLabel(MessageText(1450));
    d.addField(u"PackClean"_s, ftBoolean).setDisplayLabel(MessageText(1451));
    d.addField(u"PackOK"_s, ftBoolean).setDisplayLabel(MessageText(1452));
    d.addField(u"ExamOK"_s, ftBoolean).setDisplayLabel(MessageText(1453));
    d.addField(u"ExamRemarks"_s, ftWideString, 50).setDisplayLabel(MessageText(1454));
    setLineKeyField(u"UserSerial"_s);

    // A column marked as a picker needs its own branch in DGridEditButtonClick, which recognises
    // it by this field name.
    addLineColumn(u"LuProduct"_s, 1438).width(210).picker();
    addLineColumn(u"OrderDesc"_s, 1439).width(140);
    addLineColumn(u"OrderSize"_s, 1440).width(120);
    addLineColumn(u"OrderAmount"_s, 1441).width(70).displayMask(u"###,##0.##"_s);
    addLineColumn(u"OrderDate"_s, 1442).width(90).editMask(kDateEditMask);
    addLineColumn(u"Price"_s, 1443).width(70);
    addLineColumn(u"LuField"_s, 1444).width(60).picker();
    addLineColumn(u"Remarks"_s, 1445).width(150);
    // The strip looks for this same constant to find where its second part starts, so a column
    // added before this one comes under the order's title and one added after it under the
    // receipt's.
    addLineColumn(kFirstReceiptColumn, 1447).width(90).editMask(kDateEditMask);
    addLineColumn(u"SupplyAmount"_s, 1448).width(80).displayMask(u"###,##0.##"_s);
    addLineColumn(u"SendNo"_s, 1449).width(90);
    // Nothing is listed for this picker column: its button turns the flag over.
    addLineColumn(u"OK"_s, 1450).width(55).picker();
    addLineColumn(u"PackClean"_s, 1451).width(85);
    addLineColumn(u"PackOK"_s, 1452).width(85);
    addLineColumn(u"ExamOK"_s, 1453).width(115);
    addLineColumn(u"ExamRemarks"_s, 1454).width(150);

    d.OnNewRecord = [this](TDataSet& line) { DQryNewRecord(line); };
    d.FieldByName(u"ProductCode"_s).OnChange = [this](TField&) { DQryProductCodeChange(); };
    // Keeps the price as it was before editing, for writeLine to compare with. An inserted line
    // does not depend on it, since writeLine treats insertion as a case of its own.
    d.BeforeEdit = [this](TDataSet& line) { m_priceBeforeEdit = line.FieldByName(u"Price"_s).value(); };
    d.AfterPost = [this](TDataSet&) { DQryAfterPost(); };
}

// Creates the controls, lays them out, binds them to the header's fields and only then connects
// their signals. That order keeps filling the filter box, which selects its first item, from
// reading the orders while the form is still being built.
void TProductsOrdersFrm::buildHeader()
{
    QWidget* panel = HPanel();
    panel->setFixedHeight(48);
    m_lblSupplier = label(panel, u"lblSupplier"_s, 1431);
    m_edtSupplier = new QLineEdit(panel);
    m_edtSupplier->setObjectName(u"edtSupplier"_s);
    // The box shows a looked-up name, so it cannot be typed in: the supplier is changed by picking
    // one, which writes SupplierCode.
    m_edtSupplier->setReadOnly(true);
    m_edtSupplier->setMinimumWidth(260);
    m_edtSupplier->setToolTip(MessageText(1460));
    m_lblDate = label(panel, u"lblDate"_s, 1432);
    m_edtDate = new QLineEdit(panel);
    m_edtDate->setObjectName(u"edtDate"_s);
    m_edtDate->setFixedWidth(95);
    // Keeps day, month and year in their order when the screen itself runs from right to left.
    m_edtDate->setLayoutDirection(Qt::LeftToRight);
    m_btnDate = new QToolButton(panel);
    m_btnDate->setObjectName(u"btnDate"_s);
    m_btnDate->setArrowType(Qt::DownArrow);
    // Clicking the arrow leaves the focus where it was instead of moving it to the button.
    m_btnDate->setFocusPolicy(Qt::NoFocus);
    m_lblOrderNo = label(panel, u"lblOrderNo"_s, 1433);
    m_edtOrderNo = new QLineEdit(panel);
    m_edtOrderNo->setObjectName(u"edtOrderNo"_s);
    m_edtOrderNo->setReadOnly(true);
    m_edtOrderNo->setFixedWidth(70);
    m_edtOrderNo->setFocusPolicy(Qt::NoFocus);
    m_chbClosed = new QCheckBox(MessageText(1434), panel);
    m_chbClosed->setObjectName(u"chbClosed"_s);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblSupplier, m_edtSupplier})
        row->addWidget(w);
    row->addSpacing(20);
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblDate, m_edtDate, m_btnDate})
        row->addWidget(w);
    row->addSpacing(20);
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblOrderNo, m_edtOrderNo})
        row->addWidget(w);
    row->addSpacing(20);
    row->addWidget(m_chbClosed);
    row->addStretch();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->addLayout(row);
    column->addStretch();
    // Right over the lines' titles.
    m_strip = new TOrderColumnsStrip(*DGrid(), DGrid()->parentWidget());
    if (auto* page = qobject_cast<QBoxLayout*>(DGrid()->parentWidget()->layout()))
        page->insertWidget(0, m_strip);
    // The header's first control is the supplier: a new order starts there.
    panel->setFocusProxy(m_edtSupplier);
    OpenPickerOnEnter(*m_edtSupplier, [this] { edtSupplierDblClick(); });

    QWidget* bottom = BPanel();
    m_lblRemarks = label(bottom, u"lblRemarks"_s, 1467);
    m_edtRemarks = new QLineEdit(bottom);
    m_edtRemarks->setObjectName(u"edtRemarks"_s);
    m_cmbFilter = new QComboBox(bottom);
    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    // The order of these two items is part of the query: openOrders sends the index itself as
    // @PClosed, 0 for the first and 1 for the second. Swapping or inserting items changes which
    // orders are read.
    m_cmbFilter->addItems({MessageText(1466), MessageText(1465)});
    m_cmbFilter->setToolTip(MessageText(1468));
    m_cmbFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* line = new QHBoxLayout(bottom);
    line->setContentsMargins(8, 4, 8, 4);
    line->addWidget(m_lblRemarks);
    line->addWidget(m_edtRemarks, 1);
    line->addSpacing(20);
    line->addWidget(m_cmbFilter);

    TTvADODataSet& h = HQry();
    bindField(*m_edtSupplier, h, u"LuSupplier"_s);
    bindField(*m_edtDate, h, u"ADate"_s);
    bindField(*m_edtOrderNo, h, u"UserSerial"_s);
    bindField(*m_chbClosed, h, u"Closed"_s);
    bindField(*m_edtRemarks, h, u"Remarks"_s);

    BtnSearch()->show();
    m_printBtn = findChild<QToolButton*>(u"PrintBtn"_s);
    m_printBtn->show();
    // One action serves both the header panel's context menu and the grid's menu, so a single
    // connection covers the two.
    m_n1 = new QAction(MessageText(1470), this);
    m_n1->setObjectName(u"N1"_s);
    panel->setContextMenuPolicy(Qt::ActionsContextMenu);
    panel->addAction(m_n1);
    if (auto* menu = findChild<QMenu*>(u"GridMenu"_s)) {
        menu->addSeparator();
        menu->addAction(m_n1);
    }
    // Turns a member handler into a slot that runs inside runGuarded. The returned lambda copies
    // the handler pointer and this, because it is called long after buildHeader has returned and
    // its locals are gone.
    const auto guarded = [this](void (TProductsOrdersFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, guarded(&TProductsOrdersFrm::cmbFilterChange));
    connect(m_printBtn, &QToolButton::clicked, this, guarded(&TProductsOrdersFrm::PrintBtnClick));
    connect(m_btnDate, &QToolButton::clicked, this, guarded(&TProductsOrdersFrm::pickDate));
    connect(m_n1, &QAction::triggered, this, guarded(&TProductsOrdersFrm::N1Click));
}

// --- creation and closing ---------------------------------------------------------------

void TProductsOrdersFrm::FormCreate()
{
    // The open orders, read once, before the base lays out their lines.
    {
        // Without the blocker, moving the box to its first item could run cmbFilterChange by
        // signal, and the explicit call below would then read the orders a second time.
        const QSignalBlocker block(m_cmbFilter);
        m_cmbFilter->setCurrentIndex(0);
    }
    cmbFilterChange();
    TTvBasicMasterDetailFrm::FormCreate();
    if (const QScreen* display = screen())
        resize(display->availableGeometry().width(), height());
}

void TProductsOrdersFrm::FormClose(TCloseAction& action)
{
    // The base runs first and the action is set afterwards, so whatever the base chose, the form
    // is freed on closing.
    TTvBasicMasterDetailFrm::FormClose(action);   // posts the order and the line being edited
    action = caFree;
}

// --- the orders ---------------------------------------------------------------------------

void TProductsOrdersFrm::openSharedLists()
{
    // A list that is already open is left as it stands, so changing the filter does not read it
    // again. Code that needs fresh rows must close the list first, as DQryAfterPost does.
    for (TTvADODataSet* list : {m_data.SuppliersQry, m_data.ProductsQry, m_data.FieldsQry})
        if (!list->Active())
            list->Open();
}

// Reads the orders of the filter. The dataset is closed before its command changes, and the
// parameters are cleared because a search leaves its own, longer set on it. Opening fires
// AfterOpen, which brings the lines of the current order.
void TProductsOrdersFrm::openOrders()
{
    TTvADODataSet& h = HQry();
    h.Close();
    h.CommandText = u"SP29s_ProductsOrdersH;1"_s;
    h.clearParams();
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    h.addParam(u"@PClosed"_s, ftInteger, pdInput, m_cmbFilter->currentIndex());
    h.Open();
}

// An order being edited is posted first, since openOrders closes the dataset that holds it.
void TProductsOrdersFrm::cmbFilterChange()
{
    if (HQry().isEditing())
        HQry().Post();
    openSharedLists();
    openOrders();
    m_edtSupplier->setFocus();
}

void TProductsOrdersFrm::btnRetryClick()
{
    // A refresh shows the orders of the filter: the search's results are left.
    if (searchMode()) {
        BtnSearch()->setChecked(false);
        m_cmbFilter->show();
    }
    // Reopening through the filter also puts the filter's procedure back in place of the search's.
    cmbFilterChange();
    // The supplier's inputs are reread only if they were read before; otherwise the first press of
    // a grid button loads them. This comes after the orders are reopened, so the supplier is that
    // of the order now current.
    if (m_productsQry->Active())
        loadSupplierProducts(true);
}

void TProductsOrdersFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    loadLines();
}

// Runs after the header opens and after each move to another order. With no order it returns
// without touching the lines, so a caller that wants them gone closes them itself, as
// BtnSearchClick does for an empty result.
void TProductsOrdersFrm::loadLines()
{
    TTvADODataSet& h = HQry();
    if (!h.Active() || h.IsEmpty())
        return;
    DQry().ParamByName(u"@PUser"_s).setValue(userCode());
    DQry().ParamByName(u"@PMaster"_s).setValue(h.FieldByName(u"UserSerial"_s).value());
    reloadLines();
}

void TProductsOrdersFrm::HQryNewRecord(TDataSet& header)
{
    header.FieldByName(u"UserCode"_s).setValue(userCode());
    header.FieldByName(u"Closed"_s).setValue(false);
    // Midnight at the start of today: the field holds a date and time, but an order is dated by
    // day.
    header.FieldByName(u"ADate"_s).setValue(QDate::currentDate().startOfDay());
}

void TProductsOrdersFrm::HQryBeforeEdit()
{
    // Kept so that HQrySupplierCodeChange can put the supplier back if the user declines the
    // change.
    SupplierBeforeEdit = HQry().FieldByName(u"SupplierCode"_s).value();
}

void TProductsOrdersFrm::HQrySupplierCodeChange()
{
    // Only an order saved with lines asks: they were ordered from the supplier before.
    if (RevertingSupplier || HQry().State() != dsEdit || !DQry().Active() || DQry().IsEmpty())
        return;
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtWarning, mbOK | mbCancel, LangText(1602)) == mrOk)
        return;
    // Putting the old supplier back fires this same handler again, and the flag makes that inner
    // call return at once instead of asking a second time. For a change from 12 to 15 that is
    // declined, the inner call is the one that sets 12. The guard lowers the flag even if setting
    // the value throws.
    RevertingSupplier = true;
    const auto done = qScopeGuard([this] { RevertingSupplier = false; });
    HQry().FieldByName(u"SupplierCode"_s).setValue(SupplierBeforeEdit);
}

// The pick writes the chosen supplier's UserSerial into SupplierCode, so it passes through
// HQrySupplierCodeChange and may be declined there for an order that has lines.
void TProductsOrdersFrm::edtSupplierDblClick()
{
    if (ReadOnlyUser)
        return;
    openSharedLists();
    PickActive(connection(), m_edtSupplier, *m_data.SuppliersQry, 1460, HQry(), u"SupplierCode"_s, u"UserSerial"_s);
}

void TProductsOrdersFrm::pickDate()
{
    if (ReadOnlyUser)
        return;
    TTvADODataSet& h = HQry();
    // The header is put into edit state before the picker opens, so the chosen date can be set on
    // the field directly; the bound box shows it from there.
    h.Edit();
    TField& date = h.FieldByName(u"ADate"_s);
    TDateObjFrm& picker = TDateObjFrm::instance(connection());
    if (!date.isNull())
        picker.setDate(date.asDateTime().date());
    if (picker.ShowModal() == mrOk)
        date.setValue(picker.date());
}

// --- search ---------------------------------------------------------------------------------

void TProductsOrdersFrm::BtnSearchClick()
{
    TTvBasicMasterDetailFrm::BtnSearchClick();
    // The base has handled the click by now, so searchMode tells which way the button went: off
    // means going back to the filter's orders, on means asking for the search's ranges.
    if (!searchMode()) {
        leaveSearchMode();
        return;
    }
    // The ranges are asked for before anything is posted, hidden or closed, which is what lets a
    // cancelled search simply return.
    TRangeFrm& range = EnsureRangeFrm();
    if (range.ShowModal({TRangeKind::DateRange, TRangeKind::Suppliers, TRangeKind::DateRangeCheck,
                         TRangeKind::Products, TRangeKind::DocNo})
        != mrOk) {
        // A cancelled search leaves the orders as they were.
        BtnSearch()->setChecked(false);
        return;
    }
    if (HQry().isEditing())
        HQry().Post();
    // The closed/open filter has no part in the search's parameters, so it is hidden until the
    // search is left.
    m_cmbFilter->hide();
    TTvADODataSet& h = HQry();
    // The search runs on the same header dataset with its own procedure. Both dates are sent even
    // when the date range is unticked; @PDateRange tells the procedure whether that box was
    // ticked.
    h.Close();
    h.CommandText = u"SP29sRange_ProductsOrdersH;1"_s;
    h.clearParams();
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    h.addParam(u"@PDateRange"_s, ftBoolean, pdInput, range.ChbDateRange()->isChecked());
    h.addParam(u"@PFromDate"_s, ftDateTime, pdInput, range.FromDate()->date().startOfDay());
    h.addParam(u"@PToDate"_s, ftDateTime, pdInput, range.ToDate()->date().startOfDay());
    h.addParam(u"@PSuppliers"_s, ftString, pdInput, range.SuppliersCodes, 4000);
    h.addParam(u"@PProducts"_s, ftString, pdInput, range.ProductsCodes, 4000);
    h.addParam(u"@PDocNo"_s, ftString, pdInput, range.edtDocNo()->text(), 50);
    h.Open();
    // For an empty result loadLines returns early and would leave the previous order's lines in
    // the grid, so they are closed here.
    if (h.IsEmpty()) {
        ShowMessage(MessageText(1469));
        DQry().Close();
    }
}

// The filter box kept its index while hidden, so the orders that come back are those of the last
// filter chosen.
void TProductsOrdersFrm::leaveSearchMode()
{
    m_cmbFilter->show();
    openOrders();
}

// --- lines ----------------------------------------------------------------------------------

void TProductsOrdersFrm::DQryNewRecord(TDataSet& line)
{
    line.FieldByName(u"UserCode"_s).setValue(userCode());
    // MasterSerial is required and ties the line to its order. The header gets its UserSerial when
    // it is inserted, so an order has to be written before lines can be added to it.
    line.FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
    // The order's own date is the starting value; each line keeps a date of its own and can be
    // changed apart from it.
    line.FieldByName(u"OrderDate"_s).setValue(HQry().FieldByName(u"ADate"_s).value());
    for (const QString& flag : {u"PackClean"_s, u"OK"_s, u"PackOK"_s, u"ExamOK"_s})
        line.FieldByName(flag).setValue(false);
}

// Brings the catalogue price of the newly chosen input into the line. The lookup gives null for an
// unknown input or one without a price, and the line then keeps the price it has: with 12 in the
// line, a catalogue price of 9.5 replaces it, while none leaves 12.
void TProductsOrdersFrm::DQryProductCodeChange()
{
    TTvADODataSet& products = *m_data.ProductsQry;
    if (!products.Active())
        products.Open();
    const QVariant price = products.Lookup(u"UserSerial"_s, DQry().FieldByName(u"ProductCode"_s).value(), u"Price"_s);
    if (!price.isNull())
        DQry().FieldByName(u"Price"_s).setValue(price);
}

void TProductsOrdersFrm::DQryAfterPost()
{
    // The line is sent before the catalogue is reread, since a list read any earlier would still
    // hold the old price.
    DQry().UpdateBatch();
    if (!m_reloadCataloguePrices)
        return;
    // The server took the line's price into the input's: the shared list shows it.
    m_reloadCataloguePrices = false;
    // Closing is what forces the new read: openSharedLists passes over a list that is still open.
    m_data.ProductsQry->Close();
    m_data.ProductsQry->Open();
}

void TProductsOrdersFrm::DQryAfterDelete()
{
    TTvBasicMasterDetailFrm::DQryAfterDelete();
    DQry().UpdateBatch();
}

// Reads the inputs of the current order's supplier, and skips the read while it would bring the
// same rows. Two picks in orders of supplier 12 cost one read; moving to an order of supplier 15
// costs another. The argument forces a read, as does ProductsChanged, which is lowered only once
// the list has been opened. With no current order the supplier is null.
void TProductsOrdersFrm::loadSupplierProducts(bool always)
{
    TTvADODataSet& products = *m_productsQry;
    const TTvADODataSet& h = HQry();
    const QVariant supplier = h.Active() && !h.IsEmpty() ? h.FieldByName(u"SupplierCode"_s).value() : QVariant();
    if (!always && !ProductsChanged && products.Active() && products.ParamByName(u"@PSupplier"_s).value() == supplier)
        return;
    products.Close();
    products.ParamByName(u"@PUser"_s).setValue(userCode());
    products.ParamByName(u"@PSupplier"_s).setValue(supplier);
    products.Open();
    ProductsChanged = false;
}

void TProductsOrdersFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();   // the calendar of the date columns
    TTvADODataSet& lines = DQry();
    if (!lines.Active() || ReadOnlyUser)
        return;
    // Done before the column is known, so a button in another column can load the list too; later
    // presses for the same supplier are then answered from memory.
    loadSupplierProducts(false);
    const auto* model = qobject_cast<const TDataSetModel*>(DGrid()->model());
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    if (!f)
        return;
    // The branches go by field name, so adding or reordering columns does not change what a button
    // does.
    const QString name = f->fieldName();
    if (name == u"LuProduct"_s) {
        pickProduct(lines);
    } else if (name == u"OK"_s) {
        lines.Edit();
        TField& ok = lines.FieldByName(u"OK"_s);
        ok.setValue(!ok.asBoolean());
    } else if (name == u"LuField"_s) {
        // The pick goes into FieldCode, and LuField shows the matching field number by lookup.
        PickCode(connection(), DGrid(), *m_data.FieldsQry, 1462, lines, u"FieldCode"_s);
    }
}

// Offers the supplier's active inputs and puts the chosen one into the line. The filter is set on
// a clone, so the supplier's own query stays complete. The clone is declared outside the block of
// the list, because the list points to it and must be gone first.
void TProductsOrdersFrm::pickProduct(TTvADODataSet& lines)
{
    TDataSet offered;
    offered.setObjectName(u"ProductsQry"_s);
    offered.Clone(*m_productsQry);
    offered.setFilter(u"Active = 1"_s);
    offered.setFiltered(true);
    lines.Edit();
    TField& product = lines.FieldByName(u"ProductCode"_s);
    const QVariant current = product.value();
    int chosen = 0;
    {
        // A list of the screen's own, which the catalogue it opens cannot take for its pickers.
        TList1Frm list(connection());
        list.setObjectName(u"ListFrmA"_s);
        ListFrmA = &list;
        list.setWindowTitle(LangText(1461));
        list.setDS1(&offered);
        list.bindAddItems(&TList1Frm::AddProducts);
        chosen = list.ShowList2(DGrid(), current, u"UserSerial"_s, QString(), false);
    }
    // The code is set only when it really differs, because setting it runs DQryProductCodeChange,
    // which would put the catalogue price over one typed by hand. An empty line with 0 returned is
    // left alone, 7 with 7 returned is left alone, and 7 with 9 returned becomes 9.
    if (current.isNull() ? chosen != 0 : chosen != current.toInt())
        product.setValue(chosen);
}

// --- writes -----------------------------------------------------------------------------------

void TProductsOrdersFrm::writeHeader(TTvADODataSet&, bool inserting)
{
    inserting ? InsertOrderHeader() : UpdateOrderHeader();
}

void TProductsOrdersFrm::removeHeader(TTvADODataSet&)
{
    DeleteOrderHeader();
}

// Insert and update share their parameters except for the serial: an insert receives the new
// number as output into UserSerial, while an update sends the existing number to say which order
// to change.
void TProductsOrdersFrm::writeHeaderRow(const QString& procedure, bool inserting)
{
    TRowWriter writer(connection(), procedure, HQry());
    writer.value(u"@PUser"_s, ftInteger, userCode());
    if (inserting)
        writer.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        writer.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.field(u"@PSupplierCode"_s, u"SupplierCode"_s, ftInteger)
        .field(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .field(u"@PClosed"_s, u"Closed"_s, ftBoolean)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100);
    writer.exec();
}

void TProductsOrdersFrm::InsertOrderHeader()
{
    writeHeaderRow(u"SP29iA_ProductsOrdersH;1"_s, true);
}

void TProductsOrdersFrm::UpdateOrderHeader()
{
    writeHeaderRow(u"SP29u_ProductsOrdersH;1"_s, false);
}

void TProductsOrdersFrm::DeleteOrderHeader()
{
    TRowWriter writer(connection(), u"SP29d_ProductsOrdersH;1"_s, HQry());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .value(u"@PLang"_s, ftInteger, Lang)
        .refusal();
    writer.exec();
}

// Tells whether the user's profile lets order prices pass into the catalogue. A profile that is
// absent, closed or empty counts as no. It is asked both when deciding on the reload and when
// filling the procedure's parameter, so the two go by the same setting.
bool TProductsOrdersFrm::updatesCataloguePrices() const
{
    const TTvADODataSet* profile = m_data.UserInfoQry;
    return profile && profile->Active() && !profile->IsEmpty()
        && profile->FieldByName(u"UpdateOrdersPricesInProducts"_s).asBoolean();
}

// Decides on the catalogue reload before the write, and DQryAfterPost acts on it after. With the
// profile's setting on, an edited line that goes from 10 to 12 causes a reload, while one that
// stays at 10 with new remarks does not.
void TProductsOrdersFrm::writeLine(TTvADODataSet& line, bool inserting)
{
    // A new line always brings its price; an edited one when its price changed.
    m_reloadCataloguePrices = updatesCataloguePrices()
        && (inserting || line.FieldByName(u"Price"_s).value() != m_priceBeforeEdit);
    inserting ? InsertOrderLine() : UpdateOrderLine();
}

void TProductsOrdersFrm::removeLine(TTvADODataSet&)
{
    DeleteOrderLine();
}

// As with the header, only the direction of @PSerial separates an insert from an update.
void TProductsOrdersFrm::writeLineRow(const QString& procedure, bool inserting)
{
    TRowWriter writer(connection(), procedure, DQry());
    writer.value(u"@PUser"_s, ftInteger, userCode());
    if (inserting)
        writer.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        writer.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    // The whole row is sent whichever field changed, so a stored field added in declareLines also
    // needs a parameter here and in both procedures.
    writer.field(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger)
        .field(u"@PProductCode"_s, u"ProductCode"_s, ftInteger)
        .field(u"@POrderDesc"_s, u"OrderDesc"_s, ftString, 50)
        .field(u"@POrderSize"_s, u"OrderSize"_s, ftString, 50)
        .field(u"@POrderAmount"_s, u"OrderAmount"_s, ftFloat)
        .field(u"@POrderDate"_s, u"OrderDate"_s, ftDateTime)
        .field(u"@PSupplyDate"_s, u"SupplyDate"_s, ftDateTime)   // null while nothing arrived
        .field(u"@PSupplyAmount"_s, u"SupplyAmount"_s, ftFloat)
        .field(u"@POK"_s, u"OK"_s, ftBoolean)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100)
        .field(u"@PPrice"_s, u"Price"_s, ftFloat)
        .field(u"@PField"_s, u"FieldCode"_s, ftInteger)
        .field(u"@PPackClean"_s, u"PackClean"_s, ftBoolean)
        .field(u"@PPackOK"_s, u"PackOK"_s, ftBoolean)
        .field(u"@PExamOK"_s, u"ExamOK"_s, ftBoolean)
        .field(u"@PExamRemarks"_s, u"ExamRemarks"_s, ftWideString, 50)
        .field(u"@PSendNo"_s, u"SendNo"_s, ftString, 50)
        .value(u"@PUpdateOrdersPricesInProducts"_s, ftBoolean, updatesCataloguePrices());
    writer.exec();
}

void TProductsOrdersFrm::InsertOrderLine()
{
    writeLineRow(u"SP29iD_ProductsOrdersD;1"_s, true);
}

void TProductsOrdersFrm::UpdateOrderLine()
{
    writeLineRow(u"SP29uC_ProductsOrdersD;1"_s, false);
}

void TProductsOrdersFrm::DeleteOrderLine()
{
    TRowWriter writer(connection(), u"SP29d_ProductsOrdersD;1"_s, DQry());
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

// --- duplicate and print --------------------------------------------------------------------

void TProductsOrdersFrm::N1Click()
{
    TTvADODataSet& h = HQry();
    if (!h.Active() || h.IsEmpty())
        return;
    // The copying is done on the server, which gets only the order's number. The orders on screen
    // are not reread here; a refresh or a change of filter does that.
    TTvADOStoredProc duplicate(connection(), u"SP66_DuplicateOrder;1"_s);
    duplicate.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    duplicate.addParam(u"@PSerial"_s, ftInteger, pdInput, h.FieldByName(u"UserSerial"_s).value());
    duplicate.ExecProc();
    ShowMessage(MessageText(1464));
}

void TProductsOrdersFrm::PrintBtnClick()
{
    // Moving the focus ends the typing in whichever box had it, before the remarks are read below.
    m_edtSupplier->setFocus();
    TTvADODataSet& h = HQry();
    if (!h.Active() || h.IsEmpty())
        return;
    // Remarks made up only of spaces count as missing. The question is put only then: Yes stops
    // the printing and goes to the remarks box, No prints without them.
    if (h.FieldByName(u"Remarks"_s).asString().trimmed().isEmpty()
        && TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, LangText(1463)) == mrYes) {
        m_edtRemarks->setFocus();
        return;
    }
    // The report reads its rows from the server by order number, so the pending line and then the
    // pending order are posted before it runs.
    if (DQry().isEditing())
        DQry().Post();
    if (h.isEditing())
        h.Post();
    TRangeFrm& range = EnsureRangeFrm();
    // An existing report form is used again, and one is created only when there is none. Its rows
    // may therefore still be open from an earlier print, so they are closed before the connection
    // and parameters change.
    TProductOrderRFrm& report = ProductOrderRFrm ? *ProductOrderRFrm : *new TProductOrderRFrm(range);
    TTvADODataSet& rows = report.Qry1;
    rows.Close();
    rows.setConnection(m_data.Conn1);
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PSerial"_s).setValue(h.FieldByName(u"UserSerial"_s).value());
    rows.Open();
    // The connection is needed only for the read. The preview then works from the rows held in
    // memory.
    rows.setConnection(nullptr);
    report.Preview();
}
