/*
 * Edits pack trees as master and detail: the trees in the upper grid, the current tree's packing
 * items below. Opening the trees or moving to another one reads the lines again by that tree's
 * UserSerial. Changes go to the server through stored procedures first, and the local batch is
 * flushed afterwards. Posting a new tree also starts the wizard once the tree is written. Leaving
 * the window reopens the shared list of trees, so that it holds the new names.
 */
#include "packtreesfrm.h"
#include "packtreerows.h"
#include "wzdaddpacktreefrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"

#include <QAction>
#include <QBrush>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TPackTreesFrm* PackTreesFrm = nullptr;

namespace {
// The trees' names and remarks are typed no longer than their fields hold.
class TSizedTextDelegate final : public QStyledItemDelegate {
public:
    // The model is held by reference and must live as long as editors are made; here both are
    // children of the trees' grid.
    TSizedTextDelegate(TDataSetModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const TField* f = m_model.fieldAt(index.column());
        // Only a line editor of a field with a declared size is limited. Name and Remarks are
        // declared with 100, so typing stops at 100 characters; a size of 0 sets no limit.
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && f && f->size() > 0)
            edit->setMaxLength(f->size());
        return editor;
    }

private:
    TDataSetModel& m_model;
};

// The trees' titles look as the grids' do: navy and bold.
class TTreesModel final : public TDataSetModel {
public:
    TTreesModel(TDataSet* trees, QObject* parent) : TDataSetModel(trees, parent) {}
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only the colour and font of the column titles are answered here; everything else, the
        // row headers included, comes from the base model.
        if (orientation == Qt::Horizontal && role == Qt::ForegroundRole)
            return QBrush(QColor(0, 0, 128));
        if (orientation == Qt::Horizontal && role == Qt::FontRole) {
            QFont bold(u"Tahoma"_s);
            bold.setBold(true);
            return bold;
        }
        return TDataSetModel::headerData(section, orientation, role);
    }
};
} // namespace

TPackTreesFrm::TPackTreesFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"PackTreesFrm"_s, parent), m_data(data)
{
    PackTreesFrm = this;
    setWindowTitle(MessageText(2424));
    resize(720, 600);
    // The datasets are declared before the header and the lines bar are built, since the grid's
    // model and the navigator are bound to them.
    declareTrees();
    declareRows();
    buildHeader();
    buildLinesBar();
    BPanel()->hide();
    // The lines have a navigator of their own.
    keepNavigatorOnHeader();
}

TPackTreesFrm::~TPackTreesFrm()
{
    // A newer window may have taken the global over, and then its pointer stays.
    if (PackTreesFrm == this)
        PackTreesFrm = nullptr;
}

void TPackTreesFrm::declareTrees()
{
    TTvADODataSet& h = HQry();
    h.CommandType = cmdStoredProc;
    h.CommandText = u"SP53s_PackTreeH;1"_s;
    h.setLockType(ltBatchOptimistic);
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    h.addParam(u"@PSource"_s, ftInteger, pdInput);   // left empty: every tree
    h.addField(u"UserSerial"_s, ftInteger);
    h.addField(u"UserCode"_s, ftInteger);
    h.addField(u"Name"_s, ftWideString, 100).setRequired().setDisplayLabel(MessageText(2420));
    h.addField(u"Remarks"_s, ftWideString, 100).setDisplayLabel(MessageText(2421));
    // The base form's step comes first; then the lines of the tree the cursor stands on are read.
    h.AfterOpen = [this](TDataSet&) {
        HQryAfterOpen();
        loadRows();
    };
    // Every change is written at once: the local copy holds nothing back.
    h.AfterPost = [this](TDataSet&) { HQry().UpdateBatch(); };
    h.AfterDelete = [this](TDataSet&) { HQry().UpdateBatch(); };
}

void TPackTreesFrm::declareRows()
{
    TTvADODataSet& d = DQry();
    // False leaves the fields optional for the dataset, so it is checkRow, called from writeLine,
    // that refuses a line without an item.
    PackTreeRows::declareFields(d, m_data, false);
    d.addParam(u"@PUser"_s, ftInteger, pdInput);
    d.addParam(u"@PSerial"_s, ftInteger, pdInput);
    // The source is fixed here once, as these lines are always a tree's; the user and the tree are
    // filled in at each opening.
    d.addParam(u"@PSource"_s, ftInteger, pdInput, PackTreeRows::kTreeSource);
    setLineKeyField(u"UserSerial"_s);
    addLineColumn(u"LuBox"_s, 1604).width(260).picker();
    addLineColumn(u"AmountPerBox"_s, 1605).width(110);
    addLineColumn(u"AmountPerPallet"_s, 1606).width(110);
    // Any reopening of the lines reads the tree that is current at that moment. While the trees
    // are closed the serial is null.
    d.BeforeOpen = [this](TDataSet&) {
        DQry().ParamByName(u"@PUser"_s).setValue(userCode());
        DQry().ParamByName(u"@PSerial"_s).setValue(HQry().Active() ? HQry().FieldByName(u"UserSerial"_s).value() : QVariant());
    };
    d.OnNewRecord = [this](TDataSet& row) {
        // The new line takes the key of the current tree as its owner, so the tree must have been
        // written and have its UserSerial by then.
        PackTreeRows::fillNewRow(row, PackTreeRows::kTreeSource, HQry().FieldByName(u"UserSerial"_s).value());
    };
    // The flush after a delete is in DQryAfterDelete, where the base form's own step has to run
    // first.
    d.AfterPost = [this](TDataSet&) { DQry().UpdateBatch(); };
}

void TPackTreesFrm::buildHeader()
{
    QWidget* panel = HPanel();
    panel->setFixedHeight(200);
    m_hGrid = new QTableView(panel);
    m_hGrid->setObjectName(u"HGrid"_s);
    m_trees = new TTreesModel(&HQry(), m_hGrid);
    // These are the only columns, so column 0 is Name, and the current column is what tells the
    // popup's handlers which field to act on.
    m_trees->setColumns({u"Name"_s, u"Remarks"_s});
    m_hGrid->setModel(m_trees);
    m_hGrid->setItemDelegate(new TSizedTextDelegate(*m_trees, m_hGrid));
    m_hGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A read-only user gets no cell editor at all; the others open one by double click, by the
    // edit key or by typing.
    m_hGrid->setEditTriggers(ReadOnlyUser ? QAbstractItemView::NoEditTriggers
                                          : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                | QAbstractItemView::AnyKeyPressed);
    m_hGrid->verticalHeader()->setDefaultSectionSize(20);
    m_hGrid->horizontalHeader()->setStretchLastSection(true);
    m_hGrid->setColumnWidth(0, 280);
    m_hGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid and the dataset move each other. When the dataset moved first, the grid arrives at
    // a row that is already current, and the test on the row ends the exchange there.
    connect(m_hGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& at) {
        if (!at.isValid() || !HQry().Active() || at.row() == HQry().currentIndex())
            return;
        // A refused post of the tree being typed keeps it, and the grid follows back.
        if (!runGuarded([&] { HQry().setRecNo(at.row() + 1); }))
            m_hGrid->setCurrentIndex(m_trees->index(HQry().currentIndex(), at.column()));
    });
    // Moves the grid only to a row the model has, and only if it is elsewhere. With no current
    // cell the column is -1, which max turns into 0, the Name column.
    const auto followTree = [this](int row) {
        if (row >= 0 && row < m_trees->rowCount() && m_hGrid->currentIndex().row() != row)
            m_hGrid->setCurrentIndex(m_trees->index(row, std::max(m_hGrid->currentIndex().column(), 0)));
    };
    connect(m_trees, &TDataSetModel::currentRowChanged, this, followTree);
    // A model reset takes the grid's current cell away, so the grid is set on the dataset's row
    // again.
    connect(m_trees, &QAbstractItemModel::modelReset, this, [this, followTree] { followTree(HQry().currentIndex()); });

    m_btnWzard = new QPushButton(MessageText(2422), panel);
    m_btnWzard->setObjectName(u"btnWzard"_s);
    m_btnWzard->setToolTip(MessageText(797));
    m_btnWzard->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_btnWzard->setEnabled(!ReadOnlyUser);   // the wizard writes the tree's rows
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 6, 8, 6);
    row->addWidget(m_hGrid, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_btnWzard);
    side->addStretch();
    row->addLayout(side);
    // Focus given to the panel goes on to the trees' grid.
    panel->setFocusProxy(m_hGrid);

    // The grid menu's own captions.
    m_gridMenuH = new QMenu(m_hGrid);
    m_gridMenuH->setObjectName(u"GridMenuH"_s);
    m_gridMenuH->setLayoutDirection(QApplication::layoutDirection());
    // Each handler runs inside runGuarded, so a refusal raised in it ends there and does not leave
    // the Qt slot as an exception.
    const auto item = [this](const QString& name, int caption, void (TPackTreesFrm::*handler)()) {
        QAction* action = m_gridMenuH->addAction(MessageText(caption));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, handler] { runGuarded([&] { (this->*handler)(); }); });
    };
    item(u"MenuItem1"_s, 2320, &TPackTreesFrm::MenuItem1Click);
    item(u"MenuItem2"_s, 2321, &TPackTreesFrm::MenuItem2Click);
    item(u"MenuItem3"_s, 2322, &TPackTreesFrm::MenuItem3Click);
    item(u"MenuItem4"_s, 2323, &TPackTreesFrm::MenuItem4Click);
    item(u"MenuItem5"_s, 2324, &TPackTreesFrm::MenuItem5Click);
    QAction* copy = m_gridMenuH->addAction(MessageText(2326));
    copy->setObjectName(u"MenuItem6"_s);
    copy->setShortcut(QKeySequence(Qt::Key_F10));
    copy->setShortcutContext(Qt::WidgetShortcut);
    // The action belongs to the grid as well as to the menu: that lets F10 work while the menu is
    // closed, and the widget context limits it to when the grid has the focus.
    m_hGrid->addAction(copy);
    connect(copy, &QAction::triggered, this, [this] {
        runGuarded([this] {
            TField* f = selectedTreeField();
            // Tested before Edit, so a copy that cannot be made does not put the tree into edit
            // mode.
            if (!f || ReadOnlyUser || HQry().IsEmpty())
                return;
            HQry().Edit();
            CopyFieldFromSnapshot(HQry(), f->fieldName());
        });
    });
    connect(m_hGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_gridMenuH->popup(m_hGrid->viewport()->mapToGlobal(at)); });
    connect(m_btnWzard, &QPushButton::clicked, this, [this] { runGuarded([this] { btnWzardClick(); }); });
}

void TPackTreesFrm::buildLinesBar()
{
    auto* bar = new QWidget(DGrid()->parentWidget());
    bar->setObjectName(u"LinesBar"_s);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(4, 2, 4, 2);
    m_lblItems = new QLabel(MessageText(2423), bar);
    m_lblItems->setObjectName(u"lblItems"_s);
    QFont bold = m_lblItems->font();
    bold.setBold(true);
    m_lblItems->setFont(bold);
    m_linesNavigator = new TDBNavigator(bar);
    m_linesNavigator->setObjectName(u"linesNavigator"_s);
    // Edit and refresh are hidden for everyone. A read-only user also loses the four buttons that
    // write and keeps the rest.
    for (auto b : {TDBNavigator::nbEdit, TDBNavigator::nbRefresh})
        m_linesNavigator->button(b)->hide();
    if (ReadOnlyUser)
        for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbPost, TDBNavigator::nbCancel})
            m_linesNavigator->button(b)->hide();
    if (language() > 1)
        SetNavigatorHints(*m_linesNavigator, Lang);
    m_linesNavigator->setDataSet(&DQry());
    // The signal comes before the button acts. A "no" makes ConfirmOrAbort throw, runGuarded gives
    // false and the line is not deleted; for the other buttons `allowed` stays as it was.
    connect(m_linesNavigator, &TDBNavigator::aboutToAct, this, [](TDBNavigator::Button which, bool& allowed) {
        if (which == TDBNavigator::nbDelete)
            allowed = runGuarded([] { ConfirmOrAbort(LangText(757)); });
    });
    // Both go into the same cell: the title is centred over the whole bar while the navigator
    // keeps to the leading edge.
    grid->addWidget(m_lblItems, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_linesNavigator, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    if (auto* page = qobject_cast<QBoxLayout*>(DGrid()->parentWidget()->layout()))
        page->insertWidget(0, bar);
}

// --- creation, leaving and closing --------------------------------------------------------

void TPackTreesFrm::FormCreate()
{
    // The rows show their items' names.
    if (!m_data.ProductsByDepartmentPacksQry->Active())
        m_data.ProductsByDepartmentPacksQry->Open();
    HQry().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicMasterDetailFrm::FormCreate();
    m_hGrid->setLayoutDirection(layoutDirection());
    m_hGrid->setFocus();
}

void TPackTreesFrm::FormClose(TCloseAction& action)
{
    TTvBasicMasterDetailFrm::FormClose(action);
    // Overrules what the base form chose, so closing frees the window.
    action = caFree;
}

void TPackTreesFrm::changeEvent(QEvent* event)
{
    TTvBasicMasterDetailFrm::changeEvent(event);
    // This event comes on gaining activation as well as on losing it, and only the loss counts.
    // The test of created() keeps the shared list from being read again while the window is still
    // being set up.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && created())
        runGuarded([this] { FormDeactivate(); });
}

// The marketed products' pack-tree column shows new trees and new names.
void TPackTreesFrm::FormDeactivate()
{
    // Closed first because an open list would keep its old rows. It ends up open even if it was
    // closed before.
    m_data.PackTreesQry->Close();
    m_data.PackTreesQry->Open();
}

// --- the trees --------------------------------------------------------------------------

void TPackTreesFrm::loadRows()
{
    // Without a current tree there is no key to read lines by, so nothing is read.
    if (HQry().Active() && !HQry().IsEmpty())
        reloadLines();
}

void TPackTreesFrm::readRowsAgain()
{
    // A line still being typed is dropped, since its row is about to be replaced. A caller that
    // wants to keep it must post it first, as btnWzardClick does with a new line.
    if (DQry().isEditing())
        DQry().Cancel();
    reloadLines();
}

void TPackTreesFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    loadRows();
}

void TPackTreesFrm::writeHeader(TTvADODataSet&, bool inserting)
{
    if (!inserting) {
        UpdatePackTree();
        return;
    }
    // A refused insert throws here, so the wizard is not shown for a tree that was not stored. A
    // successful one has put the key into UserSerial, which the tree's lines need.
    InsertPackTree();
    // The tree is written: whatever befalls the wizard, the post completes, so the tree is
    // never written twice.
    runGuarded([this] { showWizard(); });
}

void TPackTreesFrm::InsertPackTree()
{
    TRowWriter writer(connection(), u"SP53i_PackTreeH;1"_s, HQry());
    // The server gives the tree its key: @PSerial is an output that lands in UserSerial. A line's
    // key, by contrast, is drawn before its insert.
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PName"_s, u"Name"_s, ftString, 100)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100)
        .output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TPackTreesFrm::UpdatePackTree()
{
    TRowWriter writer(connection(), u"SP53u_PackTreeH;1"_s, HQry());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PName"_s, u"Name"_s, ftString, 100)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100);
    writer.exec();
}

void TPackTreesFrm::DeletePackTree()
{
    TRowWriter writer(connection(), u"SP53d_PackTreeH;1"_s, HQry());
    // With refusal() the server can decline the delete. That must leave exec as an exception,
    // because HQryBeforeDelete drops the lines on screen as soon as this returns.
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .value(u"@PLang"_s, ftInteger, Lang)
        .refusal();
    writer.exec();
}

// The tree's delete takes its rows with it; a refusal leaves both. The rows shown are of a tree
// that is gone, so they are dropped and the next tree's are read when the cursor moves to it.
void TPackTreesFrm::HQryBeforeDelete()
{
    // The question and then the server can each stop the delete by throwing. Both come before the
    // lines are touched, so a stopped delete leaves the tree and its lines as they were.
    ConfirmOrAbort(LangText(755));
    DeletePackTree();
    // A line being typed is cancelled and not posted, as its tree no longer exists.
    if (DQry().isEditing())
        DQry().Cancel();
    DQry().Close();
}

void TPackTreesFrm::btnWzardClick()
{
    // A new line is written before the wizard opens, so it is among the tree's rows by then. If it
    // is refused, the exception ends the click and no wizard appears.
    if (DQry().Active() && DQry().State() == dsInsert)
        DQry().Post();
    TTvADODataSet& h = HQry();
    // The post runs writeHeader, which shows the wizard after the insert; without the return it
    // would be shown a second time.
    if (h.Active() && h.State() == dsInsert) {
        h.Post();   // a new tree opens the wizard itself
        return;
    }
    // With no tree there is nothing to build.
    if (!h.Active() || h.IsEmpty())
        return;
    showWizard();
}

void TPackTreesFrm::showWizard()
{
    // A wizard that already exists is used again, so its label is set at each showing and not only
    // when it is made.
    TwzdAddPackTreeFrm* wizard = wzdAddPackTreeFrm ? wzdAddPackTreeFrm : new TwzdAddPackTreeFrm(m_data, *this);
    wizard->lblProduct()->setText(HQry().FieldByName(u"Name"_s).asString());
    wizard->ShowModal();
}

// --- the tree's rows --------------------------------------------------------------------

void TPackTreesFrm::writeLine(TTvADODataSet& line, bool inserting)
{
    // Comes before both procedures: a line with no item, or with both quantities set, throws here
    // and nothing is sent.
    PackTreeRows::checkRow(line);
    inserting ? InsertPackTreeItem() : UpdatePackTreeItem();
}

void TPackTreesFrm::removeLine(TTvADODataSet&)
{
    DeletePackTreeItem();
}

void TPackTreesFrm::InsertPackTreeItem()
{
    // The owner is the tree under the cursor, whatever the line's own MasterSerial says. True asks
    // for the server's refusal; if the insert fails, insertRow gives the line its former key back.
    PackTreeRows::insertRow(m_data, DQry(), HQry().FieldByName(u"UserSerial"_s).value(), true);
}

void TPackTreesFrm::UpdatePackTreeItem()
{
    PackTreeRows::updateRow(connection(), DQry());
}

void TPackTreesFrm::DeletePackTreeItem()
{
    PackTreeRows::deleteRow(connection(), DQry());
}

void TPackTreesFrm::DQryAfterDelete()
{
    TTvBasicMasterDetailFrm::DQryAfterDelete();
    DQry().UpdateBatch();
}

void TPackTreesFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();
    // The cast gives null if the grid has no model of this kind; the field is then null too and
    // the picker stays shut.
    const auto* model = qobject_cast<const TDataSetModel*>(DGrid()->model());
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    // Besides the item's column and the right to write, a current tree is needed, since a line
    // cannot be without its owner.
    if (f && f->fieldName() == u"LuBox"_s && DQry().Active() && !HQry().IsEmpty() && !ReadOnlyUser)
        PackTreeRows::pickItem(m_data, DGrid(), DQry());
}

// --- the trees' popup -------------------------------------------------------------------

TField* TPackTreesFrm::selectedTreeField() const
{
    // The column comes from the current cell and not from the selection, so selecting all rows
    // does not change which field is cleared or copied.
    return m_trees->fieldAt(m_hGrid->currentIndex().column());
}

void TPackTreesFrm::MenuItem1Click()
{
    TField* f = selectedTreeField();
    TTvADODataSet& h = HQry();
    if (!f || ReadOnlyUser || !h.Active() || h.IsEmpty())
        return;
    // This only starts the edit. The tree is written when it is posted, and a cleared Name stops
    // that post because the field is required.
    h.Edit();
    // A lookup shows another list's value, so the code behind it is what has to be cleared. Name
    // and Remarks are plain fields and take the other branch.
    if (f->fieldKind() == fkLookup) {
        if (TField* key = h.FindField(f->keyFields()))
            key->clear();
    } else {
        f->clear();
    }
}

void TPackTreesFrm::MenuItem2Click()
{
    if (!ReadOnlyUser && HQry().Active())
        HQry().Append();
}

void TPackTreesFrm::MenuItem3Click()
{
    if (!ReadOnlyUser && HQry().Active() && !HQry().IsEmpty())
        HQry().Delete();   // the tree's delete asks
}

void TPackTreesFrm::MenuItem4Click()
{
    // The selection may span many trees, but the popup's clear, copy and delete still act on the
    // current one.
    m_hGrid->selectAll();
}

void TPackTreesFrm::MenuItem5Click()
{
    m_hGrid->clearSelection();
}
