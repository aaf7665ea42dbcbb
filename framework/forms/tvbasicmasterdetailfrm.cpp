/*
 * A document screen holds one header dataset and one lines dataset, and gives the lines an
 * embedded grid whose events and writes are routed back to the form. Focus drives the control
 * flow: entering the grid posts the header and turns the navigator to the lines, and leaving it
 * posts the line and turns the navigator back. Posts and deletes of both kinds end in one routine
 * that fills a stored procedure's parameters and runs it. A header's key must exist before its
 * lines are inserted, since a new line copies it. Deleting a header removes its lines first, in
 * the same transaction.
 */
#include "tvbasicmasterdetailfrm.h"
#include "../ui/icons.h"
#include "formhelpers.h"
#include "recordkeys.h"

#include "../db/dberror.h"
#include "../db/rowwriter.h"
#include "../dialogs/tvdialogfrm.h"
#include "../layouts/screenlayout.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/dbnavigator.h"
#include "../ui/questions.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// Fields whose parameter names the login values take: those go from the login state.
QStringList withoutLoginNames(QStringList names)
{
    // A field named Year would go out as @PYear, the name that already carries the login year.
    // {Item, Year, Qty} therefore comes back as {Item, Qty}. The match is case-sensitive, so a
    // field named "year" stays in.
    for (const QString& login : {u"User"_s, u"Year"_s, u"Lang"_s, u"Error"_s})
        names.removeAll(login);
    return names;
}

QAction* makeAction(QObject* parent, const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The key works only while the focus is in the widget the action is added to, or in one of its
    // children, so two open documents do not answer the same key. It also means the action does
    // nothing by key until addActions has attached it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

QToolButton* picture(QWidget* parent, const QString& name, Qt::ArrowType arrow, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFixedSize(18, 18);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(hint);
    // Clicking an arrow must not take the focus from the grid: focusMoved would see the grid left,
    // and DGridExit would post the line and reset the navigator by itself.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

// The lines grid is a grid base without its own top and status bars; its keys go to the
// document form first.
class TLinesGrid final : public TTvBasicGridFrm {
public:
    TLinesGrid(TTvADOConnection& connection, const QString& componentName, TTvBasicMasterDetailFrm& owner)
        : TTvBasicGridFrm(connection, componentName, &owner), m_owner(owner)
    {
        // Makes the grid form an embedded child widget, so that it can sit in the document's
        // layout instead of opening as a window.
        setWindowFlags(Qt::Widget);
    }
    using TTvBasicGridFrm::addColumn;
    using TTvBasicGridFrm::clearColumns;
    using TTvBasicGridFrm::setDataSet;
    using TTvBasicGridFrm::setKeyField;
    using TTvBasicGridFrm::setLayoutKey;
    using TTvBasicGridFrm::writtenFields;

    // The document's handlers stand in for the grid's own.
    void dbGrid1EditButtonClick() override { m_owner.DGridEditButtonClick(); }
    void dbGrid1TitleClick(int column) override { m_owner.DGridTitleClick(column); }
    void btnRetryClick() override { m_owner.btnRetryClick(); }
    // These three call the base class by name, not through the virtual method. The overrides above
    // go to the document, whose default handlers come back here, so a virtual call would send the
    // two round in an endless loop.
    void gridEditButtonClick() { TTvBasicGridFrm::dbGrid1EditButtonClick(); }
    void gridTitleClick(int column) { TTvBasicGridFrm::dbGrid1TitleClick(column); }
    void gridRetryClick() { TTvBasicGridFrm::btnRetryClick(); }

protected:
    bool FormKeyDown(QKeyEvent& event) override
    {
        return m_owner.linesKeyDown(event) || TTvBasicGridFrm::FormKeyDown(event);
    }
    // The lines are written as the header is, by the document.
    void writeRow(TTvADODataSet& line, bool inserting) override { m_owner.writeLine(line, inserting); }
    // The argument can be dropped because the grid is bound to DQry, the dataset DQryBeforeDelete
    // works on.
    void removeRow(TTvADODataSet&) override { m_owner.DQryBeforeDelete(); }

private:
    TTvBasicMasterDetailFrm& m_owner;
};

TTvBasicMasterDetailFrm::TTvBasicMasterDetailFrm(TTvADOConnection& connection, const QString& componentName,
                                                 QWidget* parent)
    : TTVBasicFrm(connection, componentName, QSize(781, 466), parent),
      m_hQry(std::make_unique<TTvADODataSet>(this)),
      m_dQry(std::make_unique<TTvADODataSet>(this))
{
    DestroyOnClose = true;   // a document screen is never kept hidden
    // Without a main form the suffix is empty. FormCreate uses the value later to build the layout
    // key, so an opener can still change it after construction.
    m_screenNameSuffix = MainFrm ? MainFrm->ScreenNameSuffix : QString();
    m_hQry->setObjectName(u"HQry"_s);
    m_dQry->setObjectName(u"DQry"_s);
    // Held in memory: a reconnect after a failed command elsewhere leaves the document as the
    // user has it.
    m_hQry->setDetachedConnection(&connection);
    m_dQry->setDetachedConnection(&connection);
    // Comes before the event handlers because it creates the lines grid, which setDataSet below
    // needs and which the scroll handler repaints.
    buildComponents();

    m_hQry->AfterInsert = [this](TDataSet&) { HQryAfterInsert(); };
    m_hQry->AfterScroll = [this](TDataSet&) { HQryAfterScroll(); };
    m_hQry->BeforeDelete = [this](TDataSet&) { HQryBeforeDelete(); };
    m_hQry->BeforePost = [this](TDataSet&) {
        // The state is read first, as it alone decides between the insert and the update
        // procedure. Required fields are checked before the database is called, so an incomplete
        // header never reaches the procedure.
        const bool inserting = m_hQry->State() == dsInsert;
        m_hQry->CheckRequired();
        writeHeader(*m_hQry, inserting);
    };
    m_lines->setDataSet(*m_dQry);   // binds the lines' writes to writeLine and DQryBeforeDelete
    m_dQry->BeforeClose = [this](TDataSet&) { DQryBeforeClose(); };
    m_dQry->AfterDelete = [this](TDataSet&) { DQryAfterDelete(); };
}

TTvBasicMasterDetailFrm::~TTvBasicMasterDetailFrm()
{
    // The application outlives this form and reports focus changes for all windows. Destroying the
    // child widgets can move the focus, which would call focusMoved on a half-destroyed form.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The lines grid goes first: its model reads DQry.
    delete m_lines;
    m_lines = nullptr;
    // The datasets outlive the grid for a moment. A scroll would repaint through the null m_lines,
    // and a close would try to post a line during destruction, so the handlers are taken off
    // first.
    m_hQry->AfterScroll = nullptr;
    m_dQry->BeforeClose = nullptr;
    m_dQry->AfterDelete = nullptr;
}

void TTvBasicMasterDetailFrm::buildComponents()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_tPanel = new QWidget(this);
    m_tPanel->setObjectName(u"TPanel"_s);
    m_tPanel->setFixedHeight(50);
    auto* top = new QHBoxLayout(m_tPanel);
    top->setContentsMargins(4, 4, 4, 4);
    m_btnClose = new QToolButton(m_tPanel);
    m_btnClose->setObjectName(u"BtnClose"_s);
    m_btnClose->setToolTip(u"סגירת המסך"_s);
    m_btnClose->setIcon(vornIcon(VornIcon::Close));
    m_btnClose->setIconSize(QSize(24, 24));
    m_btnClose->setFixedSize(39, 39);
    m_dbNavigator1 = new TDBNavigator(m_tPanel);
    m_dbNavigator1->setObjectName(u"DBNavigator1"_s);
    m_imgUp = picture(m_tPanel, u"imgUp"_s, Qt::UpArrow,
                      u"סרגל הנווט מקושר לכותרת התעודה, בחירת שורה תקשר אותו לשורות התעודה"_s);
    m_imgDown = picture(m_tPanel, u"imgDown"_s, Qt::DownArrow,
                        u"סרגל הנווט מקושר לשורות התעודה, לחיצה על אחד משדות הכותרת תקשר אותו לכותרת התעודה"_s);
    m_imgDown->hide();
    top->addWidget(m_btnClose);
    top->addWidget(m_dbNavigator1);
    top->addWidget(m_imgUp);
    top->addWidget(m_imgDown);
    top->addStretch();
    root->addWidget(m_tPanel);

    m_hPanel = new QWidget(this);
    m_hPanel->setObjectName(u"HPanel"_s);
    m_hPanel->setFixedHeight(119);
    m_hPanel->setFocusPolicy(Qt::StrongFocus);   // the header takes the focus even without controls
    root->addWidget(m_hPanel);

    m_lines = new TLinesGrid(connection(), objectName(), *this);
    // Its own top bar and status bar give way to this form's; its tool bar moves up here.
    m_lines->findChild<QWidget*>(u"Panel1"_s)->hide();
    m_lines->findChild<QWidget*>(u"StatusBar1"_s)->hide();
    // The names are cleared so that a search by name from this form finds its own BtnClose and not
    // the grid's. Panel1 has to be looked up and hidden before this, since it can no longer be
    // found by name afterwards.
    for (const QString& name : {u"BtnClose"_s, u"Nav1"_s, u"Panel1"_s})
        m_lines->findChild<QWidget*>(name)->setObjectName(QString());
    m_lines->findChild<QTabWidget*>(u"Pages"_s)->setObjectName(u"TabControl1"_s);
    m_lines->dbGrid1()->setObjectName(u"DGrid"_s);
    // Ctrl+F belongs to the search mode here.
    m_lines->findChild<QAction*>(u"SearchColumnAct"_s)->setShortcut(QKeySequence());
    auto* toolBar1 = m_lines->findChild<QWidget*>(u"ToolBar1"_s);
    m_btnSearch = new QToolButton(toolBar1);
    m_btnSearch->setObjectName(u"BtnSearch"_s);
    m_btnSearch->setToolTip(u"חיפוש (F3)"_s);
    m_btnSearch->setIcon(vornIcon(VornIcon::Search));
    m_btnSearch->setIconSize(QSize(24, 24));
    m_btnSearch->setFixedSize(39, 39);
    m_btnSearch->setCheckable(true);
    m_btnSearch->hide();   // a descendant that offers search mode shows it
    // Index 1 makes it the second item of the tool bar. The cast is unchecked, so the grid base
    // must keep a box layout on ToolBar1.
    static_cast<QBoxLayout*>(toolBar1->layout())->insertWidget(1, m_btnSearch);
    // Adding the tool bar to this layout also gives it a new parent, the top panel. From here on
    // m_lines->findChild no longer finds it or its buttons, and deleting the grid does not delete
    // it.
    top->addWidget(toolBar1);
    root->addWidget(m_lines, 1);

    m_bPanel = new QWidget(this);
    m_bPanel->setObjectName(u"BPanel"_s);
    m_bPanel->setFixedHeight(41);
    root->addWidget(m_bPanel);

    m_nextCardAct = makeAction(this, u"NextCardAct"_s, QString(), QKeySequence(Qt::Key_F2));
    m_nextCardAct->setToolTip(u"יצירת תעודה חדשה, מקש חם"_s);
    m_closeAct = makeAction(this, u"CloseAct"_s, u"סגירת טופס"_s, QKeySequence(Qt::CTRL | Qt::Key_F4));
    m_searchAct = makeAction(this, u"SearchAct"_s, QString(), QKeySequence(Qt::CTRL | Qt::Key_F));
    m_searchAct->setToolTip(u"חיפוש"_s);
    m_setRangeAct = makeAction(this, u"SetRangeAct"_s, QString(), QKeySequence(Qt::CTRL | Qt::Key_R));
    addActions({m_nextCardAct, m_closeAct, m_searchAct, m_setRangeAct});
    connect(m_nextCardAct, &QAction::triggered, this, [this] { runGuarded([this] { NextCardActExecute(); }); });
    connect(m_searchAct, &QAction::triggered, this, [this] { runGuarded([this] { SearchActExecute(); }); });
    connect(m_btnSearch, &QToolButton::clicked, this, [this] {
        // The click already pressed or released it; the handler inverts the state itself.
        m_btnSearch->setChecked(!m_btnSearch->isChecked());
        runGuarded([this] { BtnSearchClick(); });
    });
    connect(m_btnClose, &QToolButton::clicked, this, &TTvBasicMasterDetailFrm::BtnCloseClick);
    connect(m_imgUp, &QToolButton::clicked, this, &TTvBasicMasterDetailFrm::imgUpClick);
    connect(m_imgDown, &QToolButton::clicked, this, &TTvBasicMasterDetailFrm::imgDownClick);
    connect(m_dbNavigator1, &TDBNavigator::aboutToAct, this, [this](TDBNavigator::Button which, bool& allowed) {
        // The header's delete handler asks its own question.
        if (which == TDBNavigator::nbDelete && m_dbNavigator1->dataSet() == m_dQry.get())
            allowed = runGuarded([] { ConfirmOrAbort(LangText(757)); });
    });
    // The starting state matches serveLines(false): header in the navigator, up arrow shown, down
    // arrow hidden.
    m_dbNavigator1->setDataSet(m_hQry.get());
    connect(qApp, &QApplication::focusChanged, this, &TTvBasicMasterDetailFrm::focusMoved);
    // The header's keys work from any of its controls.
    setKeyPreview(true);
}

QTableView* TTvBasicMasterDetailFrm::DGrid() const
{
    return m_lines->dbGrid1();
}

const QString& TTvBasicMasterDetailFrm::layoutKey() const
{
    return m_lines->layoutKey();
}

void TTvBasicMasterDetailFrm::setLineWriteProcedures(const TGridWriteProcedures& procedures)
{
    // Kept here and not handed to the grid, because the grid's writeRow and removeRow are
    // overridden to come back to writeLine and removeLine, which choose the procedure.
    m_lineProcedures = procedures;
}

void TTvBasicMasterDetailFrm::setLineKeyField(const QString& fieldName)
{
    m_lineKeyField = fieldName;
    m_lines->setKeyField(fieldName);   // kept out of the written columns
}

TGridColumn& TTvBasicMasterDetailFrm::addLineColumn(const QString& fieldName, int titleTag)
{
    // The grid keeps its columns by value in a vector, so use the returned reference at once for
    // chained settings. Adding another column may move them and leave the reference dangling.
    return m_lines->addColumn(fieldName, titleTag);
}

void TTvBasicMasterDetailFrm::clearLineColumns()
{
    m_lines->clearColumns();
}

void TTvBasicMasterDetailFrm::reloadLines()
{
    m_lines->gridRetryClick();
}

void TTvBasicMasterDetailFrm::btnRetryClick()
{
    reloadLines();
}

// --- creation, activation and closing -------------------------------------------------

void TTvBasicMasterDetailFrm::createScreen()
{
    FormCreate();
    m_lines->ensureCreated();
}

void TTvBasicMasterDetailFrm::FormCreate()
{
    // A second window of a screen is named by its opener after it was made: its lines keep
    // their layout under its own name.
    m_lines->setLayoutKey(MakeScreenName(objectName(), m_screenNameSuffix));
    // At language 1 the texts set in buildComponents stay as they are; higher languages replace
    // them with stored texts.
    if (language() > 1) {
        m_btnClose->setToolTip(LangText(701));
        m_btnClose->setToolTip(LangText(705));
        SetNavigatorHints(*m_dbNavigator1, Lang);
        m_btnSearch->setToolTip(LangText(751));
        m_imgDown->setToolTip(LangText(753));
        m_imgUp->setToolTip(LangText(758));
    }
    // A descendant may have opened the header already, or may have given it no command; in both
    // cases it is left alone.
    if (!m_hQry->Active() && !m_hQry->CommandText.isEmpty())
        m_hQry->Open();
    // The lines grid's own creation, once the header has loaded its lines: read-only users,
    // the translated hints, titles and menu, the chooser button for Hebrew only and the
    // stored column layout.
    m_lines->ensureCreated();
    DGrid()->setLayoutDirection(layoutDirection());
    // Runs last because the stored size is looked up under the layout key set at the top of this
    // method.
    applyGridFontSize();
}

void TTvBasicMasterDetailFrm::applyGridFontSize()
{
    TTvADODataSet sizes;
    sizes.CommandType = cmdStoredProc;
    sizes.CommandText = u"SP1050s_ScreensSizes;1"_s;
    sizes.setLockType(ltBatchOptimistic);
    sizes.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    sizes.addParam(u"@ScreenName"_s, ftString, pdInput, layoutKey(), 100);
    sizes.addParam(u"@ScrType"_s, ftInteger, pdInput, -1);
    sizes.setConnection(&connection());
    sizes.Open();
    // Disconnected once the rows are in memory; the rest reads only the local copy.
    sizes.setConnection(nullptr);
    if (sizes.IsEmpty())
        return;
    sizes.First();
    const TField* size = sizes.FindField(u"ScrGridFontSize"_s);
    // A missing field and a stored 0 both mean no preference, and the grid keeps its font. A
    // stored 12 changes only the point size of a copy of the current font, so family and weight
    // stay.
    if (const int points = size ? size->asInteger() : 0; points != 0) {
        QFont f = DGrid()->font();
        f.setPointSize(points);
        DGrid()->setFont(f);
    }
}

void TTvBasicMasterDetailFrm::changeEvent(QEvent* event)
{
    // The lines layout is kept each time the screen loses activation.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && created() && language() == 1)
        runGuarded([this] { SaveGridLayout(connection(), userCode(), layoutKey(), *DGrid(), 0); });
    TTVBasicFrm::changeEvent(event);
}

void TTvBasicMasterDetailFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    // The header is posted before the line, which may need its key. If either post throws, the
    // method leaves before it sets the close action.
    if (m_hQry->isEditing())
        m_hQry->Post();
    if (m_dQry->isEditing())
        m_dQry->Post();
    action = DestroyOnClose ? caFree : caHide;
}

void TTvBasicMasterDetailFrm::BtnCloseClick()
{
    close();
}

// --- the navigator between header and lines -------------------------------------------

void TTvBasicMasterDetailFrm::keepNavigatorOnHeader()
{
    // From now on DGridEnter's serveLines(true) leaves the navigator on the header too, and both
    // arrows stay hidden.
    m_navigatorOnHeader = true;
    serveLines(false);
}

void TTvBasicMasterDetailFrm::serveLines(bool lines)
{
    if (m_navigatorOnHeader) {
        m_dbNavigator1->setDataSet(m_hQry.get());
        m_imgUp->hide();
        m_imgDown->hide();
        return;
    }
    m_dbNavigator1->setDataSet(lines ? static_cast<TDataSet*>(m_dQry.get()) : m_hQry.get());
    // The arrow shows where the navigator is, not where a click takes it: up while it serves the
    // header, and clicking it moves to the lines.
    m_imgUp->setVisible(!lines);
    m_imgDown->setVisible(lines);
}

void TTvBasicMasterDetailFrm::imgUpClick()
{
    serveLines(true);
}

void TTvBasicMasterDetailFrm::imgDownClick()
{
    serveLines(false);
}

void TTvBasicMasterDetailFrm::DGridEnter()
{
    // Lines cannot be entered without an open header. Sending the focus back makes focusMoved run
    // again, this time for leaving the grid.
    if (!m_hQry->Active()) {
        m_hPanel->setFocus();
        return;
    }
    if (m_hQry->isEditing()) {
        try {
            // A new header gets its key from this post, and writeLine copies that key into new
            // lines. If the post fails, the user is returned to the header and the error goes on
            // to the caller, with the navigator not yet turned to the lines.
            m_hQry->Post();
        } catch (...) {
            m_hPanel->setFocus();
            throw;
        }
    }
    serveLines(true);
}

void TTvBasicMasterDetailFrm::DGridExit()
{
    // If the post throws, the navigator stays on the lines, where the unsaved row is.
    if (m_dQry->isEditing())
        m_dQry->Post();
    serveLines(false);
}

// The grid counts as left only when the focus leaves it and its cell editors.
void TTvBasicMasterDetailFrm::focusMoved(QWidget* from, QWidget* to)
{
    // Cell editors are children of the grid, so moving between cells and editors counts as neither
    // entering nor leaving. When the focus goes to another window or to nothing, DGridExit does
    // not run and the line stays in edit; coming back runs DGridEnter again.
    const auto inGrid = [this](QWidget* w) { return w && (w == DGrid() || DGrid()->isAncestorOf(w)); };
    if (inGrid(to) && !inGrid(from))
        runGuarded([this] { DGridEnter(); });
    // A picker over the grid does not leave it.
    else if (inGrid(from) && !inGrid(to) && to && to->window() == this)
        runGuarded([this] { DGridExit(); });
}

// --- new document and search mode ------------------------------------------------------

void TTvBasicMasterDetailFrm::NextCardActExecute()
{
    // The open line belongs to the current document, so it is posted before the header moves on. A
    // post that throws stops here, and no new document is started.
    if (m_dQry->isEditing())
        m_dQry->Post();
    if (m_hQry->Active() && m_hQry->State() != dsBrowse)
        m_hQry->Post();
    m_hQry->Append();
    m_hPanel->setFocus();
}

bool TTvBasicMasterDetailFrm::searchMode() const
{
    // The button's checked state is the mode itself; there is no separate flag to keep in step.
    return m_btnSearch->isChecked();
}

void TTvBasicMasterDetailFrm::SearchActExecute()
{
    // The click handler inverts it back, so it runs with the state from before the key.
    m_btnSearch->setChecked(!m_btnSearch->isChecked());
    BtnSearchClick();
}

void TTvBasicMasterDetailFrm::BtnSearchClick()
{
    // Traced for a click with the mode off: Qt checks the button, the click lambda unchecks it,
    // and this line checks it again, so the mode ends on.
    m_btnSearch->setChecked(!m_btnSearch->isChecked());
}

void TTvBasicMasterDetailFrm::HQryBeforeInsert()
{
    if (!searchMode())
        return;
    ShowMessage(LangText(754));
    Abort();
}

void TTvBasicMasterDetailFrm::HQryAfterInsert()
{
    if (DGrid()->hasFocus())
        m_hPanel->setFocus();
}

void TTvBasicMasterDetailFrm::HQryAfterOpen()
{
    if (m_hQry->IsEmpty())
        m_dQry->Close();
}

void TTvBasicMasterDetailFrm::HQryAfterScroll()
{
    // Only repaints the visible cells; no lines are read here.
    DGrid()->viewport()->update();
}

void TTvBasicMasterDetailFrm::DQryBeforeClose()
{
    if (m_dQry->isEditing())
        m_dQry->Post();
}

void TTvBasicMasterDetailFrm::DQryBeforeDelete()
{
    // Reached through the grid's removeRow, before the row leaves the dataset.
    removeLine(*m_dQry);
}

void TTvBasicMasterDetailFrm::DQryAfterDelete()
{
}

void TTvBasicMasterDetailFrm::DGridEditButtonClick()
{
    m_lines->gridEditButtonClick();
}

void TTvBasicMasterDetailFrm::DGridTitleClick(int column)
{
    m_lines->gridTitleClick(column);
}

// --- writing and deleting ----------------------------------------------------------------

void TTvBasicMasterDetailFrm::addHeaderValues(TRowWriter&, TTvADODataSet&, TWriteKind)
{
}

// Called for inserts, updates and deletes alike, after the standard parameters are set and just
// before the procedure runs. An override should look at the kind before it adds values a delete
// does not take.
void TTvBasicMasterDetailFrm::addLineValues(TRowWriter&, TTvADODataSet&, TWriteKind)
{
}

void TTvBasicMasterDetailFrm::writeDocumentRow(const QString& procedure, TTvADODataSet& row, bool line,
                                               TWriteKind kind)
{
    const QString& keyField = line ? m_lineKeyField : m_headerKeyField;
    QStringList names;
    if (kind != TWriteKind::Delete) {
        // A line sends only the columns declared in the grid, while a header sends all the fields
        // of its dataset. The key and the line's header field are taken out because they are added
        // separately below. With key LineNo and header field DocNo, the columns {LineNo, DocNo,
        // Item, Qty} leave {Item, Qty}. A delete sends no ordinary fields.
        names = withoutLoginNames(line ? m_lines->writtenFields() : row.fieldNames());
        names.removeAll(keyField);
        if (line)
            names.removeAll(m_lineHeaderField);
    }
    TRowWriter writer(connection(), procedure, row);
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .value(u"@PYear"_s, ftInteger, MainFrm ? MainFrm->AYear : -1)
        .value(u"@PLang"_s, ftInteger, language())
        .refusal();
    // Goes with deletes too, so the line procedures receive the owning document for all three
    // kinds of write.
    if (line && !m_lineHeaderField.isEmpty())
        writer.field(u"@P"_s + m_lineHeaderField, m_lineHeaderField, row.FieldByName(m_lineHeaderField).dataType());
    // The last argument is true only on insert, where the key is read back from the procedure;
    // update and delete pass the existing key.
    writer.fields(names).key(keyField, kind == TWriteKind::Insert);
    line ? addLineValues(writer, row, kind) : addHeaderValues(writer, row, kind);
    writer.exec();
}

void TTvBasicMasterDetailFrm::writeHeader(TTvADODataSet& header, bool inserting)
{
    const QString& procedure = inserting ? m_headerProcedures.insert : m_headerProcedures.update;
    if (!procedure.isEmpty())
        writeDocumentRow(procedure, header, false, inserting ? TWriteKind::Insert : TWriteKind::Update);
}

void TTvBasicMasterDetailFrm::removeHeader(TTvADODataSet& header)
{
    if (!m_headerProcedures.remove.isEmpty() && !m_headerKeyField.isEmpty())
        writeDocumentRow(m_headerProcedures.remove, header, false, TWriteKind::Delete);
}

void TTvBasicMasterDetailFrm::writeLine(TTvADODataSet& line, bool inserting)
{
    const QString& procedure = inserting ? m_lineProcedures.insert : m_lineProcedures.update;
    if (procedure.isEmpty())
        return;
    // A new line belongs to the header it is typed under.
    if (inserting && !m_lineHeaderField.isEmpty() && !m_headerKeyField.isEmpty()) {
        TField& owner = line.FieldByName(m_lineHeaderField);
        // The field linking a line to its header may be read-only for the user, so the flag is
        // lifted just for this assignment. The scope guard restores it even when setValue throws.
        const bool readOnly = owner.readOnly();
        owner.setReadOnly(false);
        const auto restore = qScopeGuard([&] { owner.setReadOnly(readOnly); });
        owner.setValue(m_hQry->FieldByName(m_headerKeyField).value());
    }
    writeDocumentRow(procedure, line, true, inserting ? TWriteKind::Insert : TWriteKind::Update);
}

void TTvBasicMasterDetailFrm::removeLine(TTvADODataSet& line)
{
    // Without a procedure or a key the database is not called, and the line is removed only from
    // memory.
    if (!m_lineProcedures.remove.isEmpty() && !m_lineKeyField.isEmpty())
        writeDocumentRow(m_lineProcedures.remove, line, true, TWriteKind::Delete);
}

void TTvBasicMasterDetailFrm::HQryBeforeDelete()
{
    m_deletingHeader = false;
    // Asked before the transaction begins, so none is held open while the question waits. A
    // refusal leaves everything untouched.
    ConfirmOrAbort(LangText(755));
    std::exception_ptr failure;
    {
        // The lines and the header go together or not at all.
        TTvTransaction tx(connection());
        m_deletingHeader = true;
        try {
            if (m_dQry->Active() && !m_dQry->IsEmpty()) {
                m_dQry->First();
                // Each Delete goes through the grid to removeLine and shortens the list, so the
                // loop ends once it is empty. A delete that throws leaves the loop at once and
                // skips the commit.
                while (!m_dQry->IsEmpty())
                    m_dQry->Delete();   // the lines' delete procedure, no question
            }
            removeHeader(*m_hQry);
            tx.commit();
        } catch (...) {
            failure = std::current_exception();
        }
        m_deletingHeader = false;
    }
    if (!failure)
        return;
    // Rolled back: the lines are still in the database, so the grid shows them again.
    if (m_dQry->Active())
        runGuarded([this] { reloadLines(); });
    std::rethrow_exception(failure);
}

// --- keys -------------------------------------------------------------------------------

bool TTvBasicMasterDetailFrm::linesGridActive() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == DGrid() || DGrid()->isAncestorOf(focus));
}

// Keys of the lines grid that belong to the document: Esc back to the header, F2 and Ctrl+F.
bool TTvBasicMasterDetailFrm::linesKeyDown(QKeyEvent& event)
{
    // The comparison includes the modifiers, so a plain F does not start a search. Returning true
    // keeps the key from the grid, where F2 is Qt's usual key for opening a cell editor.
    const QKeySequence pressed(event.keyCombination());
    for (QAction* action : {m_nextCardAct, m_searchAct}) {
        if (pressed == action->shortcut()) {
            action->trigger();
            return true;
        }
    }
    if (event.key() != Qt::Key_Escape)
        return false;
    if (m_dQry->Active() && m_dQry->State() == dsEdit)
        m_dQry->Post();
    // The focus change also runs DGridExit, which posts a line still being edited and gives the
    // navigator back to the header. Esc in the lines therefore steps back to the header, while Esc
    // in the header closes the screen.
    m_hPanel->setFocus();
    return true;
}

bool TTvBasicMasterDetailFrm::previewKey(QKeyEvent& event)
{
    // The lines grid previews its own keys.
    return !linesGridActive() && FormKeyDown(event);
}

bool TTvBasicMasterDetailFrm::FormKeyDown(QKeyEvent& event)
{
    // With the header closed no key is handled here, not even Esc.
    if (!m_hQry->Active())
        return false;
    TTvADODataSet& ds = *m_hQry;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    const bool canInsert = !ReadOnlyUser;
    if (HandleRecordKey(ds, event.key(), ctrl, canInsert))
        return true;
    switch (event.key()) {
    case Qt::Key_Delete:
        // Plain Delete is left to the focused control, where it erases text; only Ctrl+Delete
        // removes the document.
        if (!ctrl)
            return false;
        if (!ds.IsEmpty() && !ReadOnlyUser)
            ds.Delete();   // the header's delete handler asks
        Abort();
    case Qt::Key_Escape:
        // An edited header is saved before closing, so Esc does not discard changes. If the post
        // throws, close is not reached and the screen stays open.
        if (ds.State() == dsEdit)
            ds.Post();
        close();
        return true;
    default:
        return false;
    }
}
