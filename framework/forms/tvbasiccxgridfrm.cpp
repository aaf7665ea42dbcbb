/*
 * Builds a grid screen and keeps its column layout in step with the stored one. The constructor
 * makes the widgets, a descendant hands over its rows with setDataSet, and createScreen titles and
 * fits the columns. Window activation then applies the stored layout and deactivation saves it,
 * both under m_layoutKey. The column chooser reads and writes the same stored rows through
 * m_screensQry, which the layout code shares. Two tables of header states, applied and stored, let
 * activations and deactivations that change nothing skip the database.
 */
#include "tvbasiccxgridfrm.h"
#include "formhelpers.h"
#include "../ui/gridutils.h"
#include "../ui/textdirection.h"
#include "gridexport.h"
#include "groupinggrid.h"

#include "../db/adodataset.h"
#include "../layouts/screenlayout.h"
#include "../pickers/selectfrm.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/dbnavigator.h"
#include "../ui/questions.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// Columns after this many, in view order, are not offered by the chooser.
constexpr int kMaxChooserItems = 51;
} // namespace

TTvBasicCXGridFrm::TTvBasicCXGridFrm(TTvADOConnection& connection, const QString& componentName, QWidget* parent)
    : TTVBasicFrm(connection, componentName, QSize(899, 579), parent),
      m_screensQry(std::make_unique<TTvADODataSet>())
{
    // The key takes the suffix the opener left for this screen only.
    m_layoutKey = MakeScreenName(objectName(), MainFrm ? MainFrm->ScreenNameSuffix : QString());
    if (MainFrm)
        MainFrm->ScreenNameSuffix.clear();
    buildComponents();
}

TTvBasicCXGridFrm::~TTvBasicCXGridFrm()
{
    // The grid outlives nothing it reads.
    m_grid->setDataSet(nullptr);
}

QTreeView* TTvBasicCXGridFrm::DGridDBTableView1() const
{
    return m_grid->view();
}

TGroupingModel* TTvBasicCXGridFrm::viewModel() const
{
    return m_grid->model();
}

void TTvBasicCXGridFrm::buildComponents()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The tool bar's place follows the form's width (FormResize), so the top panel has no layout.
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(u"Panel1"_s);
    m_panel1->setFixedHeight(50);
    m_btnClose = toolButton(m_panel1, u"BtnClose"_s, u"סגירת המסך"_s, VornIcon::Close);
    m_btnClose->move(4, 5);
    m_nav1 = new TDBNavigator(m_panel1);
    m_nav1->setObjectName(u"Nav1"_s);
    // The buttons that change or reload rows are hidden; reloading has a button of its own on the
    // tool bar.
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                   TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        m_nav1->button(b)->hide();
    m_nav1->move(50, 5);
    m_toolBar1 = new QWidget(m_panel1);
    m_toolBar1->setObjectName(u"ToolBar1"_s);
    auto* tools = new QHBoxLayout(m_toolBar1);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    m_designBtn = toolButton(m_toolBar1, u"DesignBtn"_s, u"עיצוב גריד"_s, VornIcon::Columns);
    m_btnExcel = toolButton(m_toolBar1, u"btnExcel"_s, u"יצוא נתונים"_s, VornIcon::Export);
    m_printBtn = toolButton(m_toolBar1, u"PrintBtn"_s, u"הדפסה"_s, VornIcon::Print);
    m_btnRetry = toolButton(m_toolBar1, u"btnRetry"_s, u"רענון נתונים"_s, VornIcon::Refresh);
    for (QToolButton* b : {m_designBtn, m_btnExcel, m_printBtn, m_btnRetry})
        tools->addWidget(b);
    // Hidden before adjustSize, so the bar's width leaves this button out. FormResize places the
    // bar by that width, so showing the button later needs the bar sized again.
    m_printBtn->hide();
    m_toolBar1->adjustSize();
    // Only the height counts here; FormResize sets the horizontal place.
    m_toolBar1->move(0, 5);
    root->addWidget(m_panel1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"Pages"_s);
    m_page1 = new QWidget(m_pages);
    m_page1->setObjectName(u"Page1"_s);
    m_pages->addTab(m_page1, QString());
    // One pixel high, so a screen that adds further pages shows no usable tabs and has to switch
    // pages from code.
    m_pages->tabBar()->setFixedHeight(1);
    m_pages->setTabBarAutoHide(true);   // a lone page shows no stub of a tab
    auto* pageLayout = new QVBoxLayout(m_page1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new TGroupingGridView(m_page1);
    m_grid->setObjectName(u"DGrid"_s);
    m_grid->view()->setObjectName(u"DGridDBTableView1"_s);
    pageLayout->addWidget(m_grid);
    root->addWidget(m_pages, 1);

    m_panel3 = new QWidget(this);
    m_panel3->setObjectName(u"Panel3"_s);
    m_panel3->setFixedHeight(64);
    auto* bottom = new QHBoxLayout(m_panel3);
    m_jvXPContainer1 = new QWidget(m_panel3);
    m_jvXPContainer1->setObjectName(u"JvXPContainer1"_s);
    auto* buttons = new QHBoxLayout(m_jvXPContainer1);
    m_jvXPButton1 = new QPushButton(u"אישור"_s, m_jvXPContainer1);
    m_jvXPButton1->setObjectName(u"JvXPButton1"_s);
    m_jvXPButton1->setDefault(true);
    m_jvXPButton2 = new QPushButton(u"ביטול"_s, m_jvXPContainer1);
    m_jvXPButton2->setObjectName(u"JvXPButton2"_s);
    buttons->addWidget(m_jvXPButton1);
    buttons->addWidget(m_jvXPButton2);
    bottom->addStretch();
    bottom->addWidget(m_jvXPContainer1);
    root->addWidget(m_panel3);

    m_fileSaveDialog1 = MakeExportDialog(this, u"FileSaveDialog1"_s);

    connect(m_btnClose, &QToolButton::clicked, this, &TTvBasicCXGridFrm::BtnCloseClick);
    connect(m_btnExcel, &QToolButton::clicked, this, [this] { runGuarded([this] { BtnExcelClick(); }); });
    connect(m_designBtn, &QToolButton::clicked, this, [this] { runGuarded([this] { SetGridColumnsActExecute(); }); });
}

void TTvBasicCXGridFrm::setDataSet(TDataSet& dataSet, const QStringList& columns)
{
    // A plain pointer that is not owned here. Until this has been called, export and the column
    // chooser do nothing.
    m_dataSet = &dataSet;
    m_grid->setDataSet(&dataSet, columns);
    m_nav1->setDataSet(&dataSet);
}

// --- creation, activation -------------------------------------------------------------

void TTvBasicCXGridFrm::createScreen()
{
    // Runs first, so that grids and rows set up by a descendant's override are there when the loop
    // below goes through the columns.
    FormCreate();
    // The views' columns as the grid base's: titled, and wide enough for their titles and
    // values (a stored layout follows at activation); each grid keeps them so as its rows
    // change. A screen's further grids too, on pages of their own.
    for (TGroupingGridView* grid : findChildren<TGroupingGridView*>()) {
        // A column whose field TitleGridField turns down is hidden rather than shown without a
        // proper title.
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (TField* f = grid->model()->fieldAt(column); f && !TitleGridField(*f, grid->dataSet()))
                grid->view()->setColumnHidden(column, true);
        grid->fitColumns();
    }
}

void TTvBasicCXGridFrm::FormCreate()
{
    m_grid->setLayoutDirection(layoutDirection());
    // The hints given in buildComponents are Hebrew, which is language 1; higher language numbers
    // replace them here.
    if (language() > 1) {
        m_btnRetry->setToolTip(LangText(702));
        m_printBtn->setToolTip(LangText(703));
        m_btnExcel->setToolTip(LangText(704));
        m_btnClose->setToolTip(LangText(705));
        SetNavigatorHints(*m_nav1, Lang);
    }
    // Puts the tool bar in place without waiting for the first resize event.
    FormResize();
}

bool TTvBasicCXGridFrm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        runGuarded([this] {
            // Creation has to come before the layout: fitColumns would otherwise overwrite the
            // widths just applied. Both calls share one guard, so when creation throws,
            // FormActivate is skipped.
            ensureCreated();
            FormActivate();
        });
    } else if (event->type() == QEvent::WindowDeactivate) {
        runGuarded([this] { FormDeactivate(); });
    }
    return TTVBasicFrm::event(event);
}

void TTvBasicCXGridFrm::openScreensQry(const QString& screenName)
{
    // Leaves the query open on the rows of one screen name, ready for Locate by field name. It is
    // closed before the parameter changes, so that Open runs it again with the new name.
    PrepareScreensQry(*m_screensQry, connection(), userCode());
    m_screensQry->Close();
    m_screensQry->ParamByName(u"@ScreenName"_s).setValue(screenName);
    m_screensQry->Open();
}

namespace {
TColumnField columnFields(const TGroupingGridView& grid)
{
    // The function keeps a bare pointer to the grid's model, so it must not be used after the grid
    // is gone.
    return [model = grid.model()](int column) { return model->fieldAt(column); };
}
} // namespace

void TTvBasicCXGridFrm::applyLayout(TGroupingGridView& grid, const QString& screenName)
{
    // Applying again what was applied or stored last gives the columns they have now.
    if (layoutInStep(m_layoutsApplied, grid, screenName) || layoutInStep(m_layoutsStored, grid, screenName))
        return;
    // Reached when the header differs from both remembered states, or when nothing is remembered
    // for this name yet.
    PrepareScreensQry(*m_screensQry, connection(), userCode());
    ApplyCxGridLayout(*m_screensQry, screenName, *grid.header(), columnFields(grid));
    // Taken after the layout is applied, since the header's resulting state is what the next
    // activation compares with.
    m_layoutsApplied.insert(screenName, {&grid, grid.header()->saveState()});
    // When the stored rows already describe these columns, the state counts as stored too, and a
    // deactivation with nothing moved writes nothing. Otherwise the next saveLayout writes the
    // rows even if the user touched no column.
    if (CxGridLayoutStored(*m_screensQry, *grid.header(), columnFields(grid)))
        m_layoutsStored.insert(screenName, {&grid, grid.header()->saveState()});
}

void TTvBasicCXGridFrm::saveLayout(TGroupingGridView& grid, const QString& screenName)
{
    if (layoutInStep(m_layoutsStored, grid, screenName))
        return;
    // If the save throws, the line below is not reached, so the layout does not count as stored
    // and the next deactivation tries again.
    SaveCxGridLayout(connection(), userCode(), screenName, *grid.header(), columnFields(grid));
    m_layoutsStored.insert(screenName, {&grid, grid.header()->saveState()});
}

bool TTvBasicCXGridFrm::layoutInStep(const LayoutStates& states, const TGroupingGridView& grid,
                                     const QString& screenName) const
{
    const auto at = states.constFind(screenName);
    // The grid is compared as well as the name, so a state remembered for one grid never answers
    // for another. The saved header state covers order, widths, hidden columns and the sort
    // indicator, so a change in any of these breaks the match.
    return at != states.constEnd() && at->first == &grid && at->second == grid.header()->saveState();
}

void TTvBasicCXGridFrm::FormActivate()
{
    if (language() == 1)
        applyLayout(*m_grid, m_layoutKey);
}

void TTvBasicCXGridFrm::FormDeactivate()
{
    if (language() == 1)
        saveLayout(*m_grid, m_layoutKey);
}

void TTvBasicCXGridFrm::resizeEvent(QResizeEvent* event)
{
    TTVBasicFrm::resizeEvent(event);
    FormResize();
}

void TTvBasicCXGridFrm::FormResize()
{
    // Keeps the bar's right edge 20 pixels inside the form's: with a form 899 wide and a bar 120
    // wide, x is 899 - 120 - 20 = 759. The vertical place stays as it was.
    m_toolBar1->move(width() - m_toolBar1->width() - 20, m_toolBar1->y());
}

// --- handlers ---------------------------------------------------------------------------

void TTvBasicCXGridFrm::BtnCloseClick()
{
    close();
}

void TTvBasicCXGridFrm::BtnExcelClick()
{
    // Without open rows the click does nothing, and no file dialog is asked for.
    if (!m_dataSet || !m_dataSet->Active())
        return;
    // An empty name leaves the name of the last written file in place.
    if (const QString written = ExportGridAsked(*m_grid, *m_fileSaveDialog1, objectName(), language() == 1);
        !written.isEmpty())
        m_exportFileName = written;
}

QList<int> TTvBasicCXGridFrm::chooserColumns(TGroupingGridView& grid) const
{
    QList<int> out;
    const QHeaderView* header = grid.header();
    // Used below without a check, so the grid must have a dataset; chooseColumns makes sure of it
    // before calling.
    TDataSet* rows = grid.dataSet();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const TField* f = grid.model()->fieldAt(column);
        // Left out are columns without a field, fields with an empty or compound name (one holding
        // a semicolon) and required fields, which the user therefore cannot hide here.
        if (!f || f->fieldName().isEmpty() || f->fieldName().contains(u';') || f->required())
            continue;
        // A lookup field counts as required when its key field is: the key is what the row really
        // stores.
        if (f->fieldKind() == fkLookup)
            if (const TField* key = rows->FindField(f->keyFields()); key && key->required())
                continue;
        out << column;
    }
    return out;
}

void TTvBasicCXGridFrm::SetGridColumnsActExecute()
{
    if (m_dataSet)
        chooseColumns(*m_grid, m_layoutKey);
}

void TTvBasicCXGridFrm::chooseColumns(TGroupingGridView& grid, const QString& screenName)
{
    if (!grid.dataSet())
        return;
    // Forgetting both states makes the saveLayout call at the end write, whatever the columns look
    // like. If the user cancels, the next activation or deactivation goes to the database again as
    // well.
    m_layoutsApplied.remove(screenName);   // its rows are written here
    m_layoutsStored.remove(screenName);
    openScreensQry(screenName);
    TSelectFrm& picker = TSelectFrm::instance();
    // The picker is a shared instance and may still hold the items of an earlier showing.
    picker.clb1()->clear();
    const QList<int> columns = chooserColumns(grid);
    for (int column : columns) {
        if (picker.clb1()->count() >= kMaxChooserItems)
            break;   // the rest keep their visibility
        const TField* f = grid.model()->fieldAt(column);
        // The grid's present state is only the fallback; a stored row's Visible value wins where
        // there is one.
        bool checked = !grid.view()->isColumnHidden(column);
        if (m_screensQry->Locate(u"FieldName"_s, f->fieldName()))
            checked = m_screensQry->FieldByName(u"Visible"_s).asBoolean();
        QListWidgetItem* item = picker.addItem(grid.model()->headerData(column, Qt::Horizontal).toString(), checked);
        item->setData(Qt::UserRole, column);
    }
    // Any other answer leaves the grid's columns and the stored rows untouched.
    if (picker.ShowModal() != mrOk)
        return;
    // A column without a stored row gets one under the screen's own name; a second view's rows are
    // its own name's.
    const QString rowsName = screenName == m_layoutKey ? objectName() : screenName;
    for (int column : columns) {
        const TField* f = grid.model()->fieldAt(column);
        if (!m_screensQry->Locate(u"FieldName"_s, f->fieldName())) {
            // The new row takes the column's present width, position and visibility; the user's
            // choice is applied to the grid below and reaches the store with saveLayout.
            SaveScreenLayout(connection(), userCode(), rowsName, f->fieldName(), grid.view()->columnWidth(column),
                             grid.header()->visualIndex(column), !grid.view()->isColumnHidden(column),
                             f->readOnly(), 0, 0, 0, 0, 0);
            // Reopened so that the next Locate searches the rows as they now stand, including
            // those just added.
            m_screensQry->Close();
            m_screensQry->Open();
        }
        const QString caption = grid.model()->headerData(column, Qt::Horizontal).toString();
        // Items are matched by caption. A column past the chooser's limit has no item of its own
        // to match, so its visibility stays.
        for (int i = 0; i < picker.clb1()->count(); ++i) {
            if (picker.clb1()->item(i)->text() == caption) {
                grid.view()->setColumnHidden(column, !picker.isChecked(i));
                break;
            }
        }
    }
    // Comes after the loop, so that every visibility change is in the header state being saved.
    saveLayout(grid, screenName);
    m_screensQry->Close();
    m_screensQry->Open();
}
