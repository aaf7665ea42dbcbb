/*
 * Builds an editable grid over one dataset and keeps the view's current cell and the dataset's
 * cursor on the same row, each following the other. A descendant declares columns, a dataset and
 * write procedures; the first showing then opens the data, applies the declarations to the fields,
 * fits the widths and lays a stored layout over them. Edits run from the cell delegate through the
 * model into the dataset, whose BeforePost and BeforeDelete handlers call the stored procedures.
 * Keys, menu items and buttons end in the same handlers, mostly run through runGuarded, and most
 * of these test for an open dataset first.
 */
#include "tvbasicgridfrm.h"
#include "../ui/dateedit.h"
#include "formhelpers.h"
#include "gridfooter.h"
#include "recordkeys.h"
#include "gridexport.h"

#include "../db/datasetmodel.h"
#include "../db/dberror.h"
#include "../db/rowwriter.h"
#include "../dialogs/tvdialogfrm.h"
#include "../layouts/screenlayout.h"
#include "../pickers/dateobjfrm.h"
#include "../pickers/searchfrm.h"
#include "../pickers/selectfrm.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/dbnavigator.h"
#include "../ui/gridutils.h"
#include "../ui/opener.h"
#include "../ui/textdirection.h"
#include "../ui/questions.h"
#include "../utils/datasetutils.h"
#include "../utils/dateparts.h"
#include "../utils/files.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// The tag is kept as a property because translate() reads it from the menu's items to find their
// texts; a tag of 0 leaves the caption as given here. The shortcut works while the focus is on the
// action's widget or one of its children.
QAction* makeAction(QObject* parent, const QString& name, const QString& caption, int tag,
                    const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setProperty("Tag", tag);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

// A status panel shows its whole text: the window grows rather than cut it.
void fitToText(QLabel& panel)
{
    // The minimum is worked out from the design width each time, not from the last minimum: with a
    // design width of 150, a text that needs 180 gives 180, and a shorter translation later brings
    // it back to 150.
    panel.setMinimumWidth(std::max(panel.property("DesignWidth").toInt(), panel.sizeHint().width()));
}

// A pure time field is left out on purpose: the date picker and the footer's sum of durations
// depend on this test.
bool isDateField(const TField& field)
{
    return field.dataType() == ftDate || field.dataType() == ftDateTime;
}

// Restores a flag when the scope ends, also by an exception.
struct ClearOnExit {
    // Held by reference, so the flag must outlive this object. It ends as false whatever it was
    // before the scope began.
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

const QString kTimeFormat = u"HH:mm"_s;

// Nothing typed but the mask's separators: no value.
bool noDigits(const QString& text)
{
    // An empty text passes as well, since none_of is true for no characters.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Cell editors: a text takes no more than its field holds, and a field with an edit mask is
// typed through it (a date as dd/mm/yyyy, a time as hh:mm, blank for none).
class TGridDelegate final : public TDataItemDelegate {
public:
    TGridDelegate(TTvBasicGridFrm& owner, TDataSetModel& model, QObject* parent)
        : TDataItemDelegate(parent), m_owner(owner), m_model(model) {}

    // The same test, typed(), guards all three editor methods, so a field that gets this line edit
    // is also read and written through it. A field without a mask and without a text size, such as
    // a number, goes to the inherited editor in all three.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TField* f = m_model.fieldAt(index.column());
        if (!f || !typed(*f))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        // The mask wins over the size: it already fixes how many characters fit, so a length is
        // set just for the unmasked text.
        if (!f->editMask().isEmpty())
            edit->setInputMask(f->editMask());
        else
            edit->setMaxLength(f->size());
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const TField* f = m_model.fieldAt(index.column());
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!f || !edit || !typed(*f)) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const QVariant value = index.data(Qt::EditRole);
        // A null date empties the editor; with a mask the separators stay in view. setModelData
        // finds no digits there and writes null back, so opening and leaving a blank cell leaves
        // it blank.
        if (!isDate(*f))
            edit->setText(value.toString());
        else if (value.isNull())
            edit->setText(QString());
        else
            edit->setText(value.toDateTime().toString(m_owner.isTimeColumn(*f) ? kTimeFormat : kDateFormat));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const TField* f = m_model.fieldAt(index.column());
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!f || !edit || !typed(*f)) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString text = edit->text();
        if (!isDate(*f)) {
            model->setData(index, text);
            return;
        }
        // This comes before parsing: otherwise a mask left blank would fail as a date and reach
        // the model as the text of its separators instead of null.
        if (noDigits(text)) {
            model->setData(index, QVariant());
            return;
        }
        // Blanks left by the mask are taken out, so that one-digit parts parse: " 5/ 3/2024"
        // becomes "5/3/2024" and gives 5 March 2024 at 00:00. A text that is no date, such as
        // "31/2/2024", is handed to the model as typed, so the entry is not silently turned into
        // null.
        const QString digits = text.simplified().remove(u' ');
        if (m_owner.isTimeColumn(*f)) {
            // "7:5" gives 07:05. The value stored is what TimeOfDay makes of the time, and a text
            // such as "25:00" goes on unparsed, as with dates.
            const QTime time = QTime::fromString(digits, u"H:m"_s);
            model->setData(index, time.isValid() ? QVariant(TimeOfDay(time)) : QVariant(text));
            return;
        }
        const QDate date = QDate::fromString(digits, u"d/M/yyyy"_s);
        model->setData(index, date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant(text));
    }

private:
    static bool isDate(const TField& f) { return isDateType(f.dataType()); }
    static bool typed(const TField& f)
    {
        return !f.editMask().isEmpty() || (isTextType(f.dataType()) && f.size() > 0);
    }
    TTvBasicGridFrm& m_owner;
    TDataSetModel& m_model;
};
} // namespace

// The grid's model: each title in its column's style, and the cells as their columns show them.
class TGridModel final : public TDataSetModel {
public:
    TGridModel(TTvBasicGridFrm& owner, const QFont& titleFont) : TDataSetModel(nullptr, &owner),
        m_owner(owner), m_titleFont(titleFont) {}

    // The order of the tests is the order of precedence: a link's blue wins over the column's own
    // text colour, and both come before the words for a boolean. Anything not decided here falls
    // through to the dataset model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TGridColumn* column = columnAt(index.column());
        if (!column
            || (role != Qt::DisplayRole && role != Qt::CheckStateRole && role != Qt::ForegroundRole
                && role != Qt::FontRole))
            return TDataSetModel::data(index, role);
        if (column->isLink() && role == Qt::ForegroundRole)
            return QBrush(Qt::blue);
        if (column->isLink() && role == Qt::FontRole) {
            QFont font = m_owner.dbGrid1()->font();
            font.setBold(true);
            font.setUnderline(true);
            return font;
        }
        if (role == Qt::ForegroundRole && column->textColour()) {
            // The colour function gets the raw edit value, not the formatted text. An invalid
            // colour from it means no wish, and the empty answer leaves the view its own colour.
            const QColor colour = column->textColour()(TDataSetModel::data(index, Qt::EditRole));
            return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
        }
        // The words replace the check box, so the check state is answered with nothing, or the
        // view would draw both. Null shows an empty text, true the first word and false the
        // second. The field cannot be null here, because the column was found through it.
        if (const auto& words = column->booleanTexts(); words && fieldAt(index.column())->dataType() == ftBoolean) {
            if (role == Qt::CheckStateRole)
                return {};
            if (role == Qt::DisplayRole) {
                const QVariant value = TDataSetModel::data(index, Qt::EditRole);
                return value.isNull() ? QString() : value.toBool() ? words->first : words->second;
            }
        }
        return TDataSetModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // A boolean shown in words has no box to click, so the flag that lets a click toggle it is
        // taken away; its other flags stay.
        const TGridColumn* column = columnAt(index.column());
        const Qt::ItemFlags flags = TDataSetModel::flags(index);
        return column && column->booleanTexts() ? flags & ~Qt::ItemIsUserCheckable : flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal
            || (role != Qt::FontRole && role != Qt::ForegroundRole && role != Qt::BackgroundRole))
            return TDataSetModel::headerData(section, orientation, role);
        // A title whose field was not declared with addColumn gets the default style. The column
        // is found by field name, so the style stays with its field when the set or order of
        // columns changes.
        const TField* f = fieldAt(section);
        const TGridColumn* column = f ? m_owner.declaredColumn(f->fieldName()) : nullptr;
        const TTitleStyle style = column ? column->style() : TTitleStyle{};
        if (role == Qt::ForegroundRole)
            return QBrush(style.color);
        if (role == Qt::BackgroundRole)
            return style.background.isValid() ? QVariant(QBrush(style.background)) : QVariant();
        QFont font = m_titleFont;
        font.setBold(style.bold);
        font.setUnderline(style.underline);
        return font;
    }

private:
    const TGridColumn* columnAt(int section) const
    {
        const TField* f = fieldAt(section);
        return f ? m_owner.declaredColumn(f->fieldName()) : nullptr;
    }

    TTvBasicGridFrm& m_owner;
    QFont m_titleFont;
};

TGridColumn& TGridColumn::picker()
{
    return picker(true);
}

// Either way the whole title style is replaced, so a style given to the column before this call is
// lost. The teal, bold, underlined title is what tells the user that the column offers a list.
TGridColumn& TGridColumn::picker(bool on)
{
    m_picker = on;
    m_titleStyle = on ? TTitleStyle{QColor(0, 128, 128), true, true, {}} : TTitleStyle{};
    return *this;
}

// Both masks are replaced here and reach the field in applyColumns. The mark also keeps a
// date-and-time field from opening the date picker, since isDatePickerColumn leaves time columns
// out, and makes the delegate parse it as hours and minutes.
TGridColumn& TGridColumn::time()
{
    m_time = true;
    m_displayMask = kTimeFormat;
    m_editMask = kTimeEditMask;
    return *this;
}

// The base constructor has already placed the window and made ScreenName from the same name and
// suffix. The suffix must therefore still be there until this body has made its own key from it.
// No data is opened here: that waits for createScreen at the first showing.
TTvBasicGridFrm::TTvBasicGridFrm(TTvADOConnection& connection, const QString& componentName, QWidget* parent,
                                 QSize designSize)
    : TTVBasicFrm(connection, componentName, designSize, parent),
      m_qry1(std::make_unique<TTvADODataSet>(this)),
      m_screensQry(std::make_unique<TTvADODataSet>())
{
    // The key takes the suffix the opener left for this screen only.
    m_layoutKey = MakeScreenName(objectName(), MainFrm ? MainFrm->ScreenNameSuffix : QString());
    if (MainFrm)
        MainFrm->ScreenNameSuffix.clear();
    m_qry1->setObjectName(u"Qry1"_s);
    buildComponents();
}

// The model is a child of the form, so Qt deletes it after the form's members, its own query among
// them, are gone. Detaching it first keeps it from reading a dataset that no longer exists.
TTvBasicGridFrm::~TTvBasicGridFrm()
{
    // The model outlives nothing it reads.
    m_model->setDataSet(nullptr);
}

// Runs once from the constructor, before a descendant has bound a dataset, so the handlers
// connected here have to cope with a null m_dataSet. The model is set on the grid before its
// selection model is connected, because setModel gives the view a new one.
void TTvBasicGridFrm::buildComponents()
{
    setFocusPolicy(Qt::StrongFocus);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(u"Panel1"_s);
    m_panel1->setFixedHeight(47);
    auto* top = new QHBoxLayout(m_panel1);
    top->setContentsMargins(4, 4, 4, 4);
    m_btnClose = toolButton(m_panel1, u"BtnClose"_s, u"סגירת המסך"_s, VornIcon::Close);
    m_nav1 = new TDBNavigator(m_panel1);
    m_nav1->setObjectName(u"Nav1"_s);
    m_toolBar1 = new QWidget(m_panel1);
    m_toolBar1->setObjectName(u"ToolBar1"_s);
    auto* tools = new QHBoxLayout(m_toolBar1);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    m_designBtn = toolButton(m_toolBar1, u"DesignBtn"_s, u"עיצוב גריד"_s, VornIcon::Columns);
    m_btnExcel = toolButton(m_toolBar1, u"btnExcel"_s, u"יצוא נתונים"_s, VornIcon::Export);
    m_printBtn = toolButton(m_toolBar1, u"PrintBtn"_s, u"הדפסה"_s, VornIcon::Print);
    m_printBtn->setLayoutDirection(Qt::LeftToRight);
    m_btnRetry = toolButton(m_toolBar1, u"btnRetry"_s, u"רענון נתונים"_s, VornIcon::Refresh);
    for (QToolButton* b : {m_designBtn, m_btnExcel, m_printBtn, m_btnRetry})
        tools->addWidget(b);
    m_printBtn->hide();   // a printing descendant shows it
    top->addWidget(m_btnClose);
    top->addWidget(m_nav1);
    top->addStretch();
    top->addWidget(m_toolBar1);
    root->addWidget(m_panel1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"Pages"_s);
    m_page1 = new QWidget(m_pages);
    m_page1->setObjectName(u"Page1"_s);
    m_pages->addTab(m_page1, QString());
    m_pages->tabBar()->setObjectName(u"PagesTab"_s);
    m_pages->tabBar()->setFixedHeight(1);
    m_pages->setTabBarAutoHide(true);   // a lone page shows no stub of a tab
    auto* pageLayout = new QVBoxLayout(m_page1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_dbGrid1 = new QTableView(m_page1);
    m_dbGrid1->setObjectName(u"dbGrid1"_s);
    QFont titleFont(u"Tahoma"_s);
    titleFont.setBold(true);
    m_model = new TGridModel(*this, titleFont);   // the titles' colours and weights by column
    m_dbGrid1->setModel(m_model);
    m_dbGrid1->setItemDelegate(new TGridDelegate(*this, *m_model, m_dbGrid1));
    // FormCreate replaces these triggers with none for a read-only user. For the columns that open
    // a picker or a link, eventFilter swallows the double click before it can start the inline
    // editor.
    m_dbGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    m_dbGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_dbGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* titles = m_dbGrid1->horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setFixedHeight(24);
    titles->setFont(titleFont);
    m_dbGrid1->verticalHeader()->setDefaultSectionSize(20);
    setMultiSelect(false);
    pageLayout->addWidget(m_dbGrid1);
    // The footer asks for a text by column, and the lookup goes through the field name to what
    // recalcFooter stored. A total so stays with its field when the columns are set anew. The
    // invalid colour states no colour of its own.
    m_footer = new TGridFooter(
        *m_dbGrid1, *titles,
        [this](int column) {
            const TField* f = m_model->fieldAt(column);
            return f ? m_footerTexts.value(f->fieldName()) : QString();
        },
        [] { return QColor(); }, m_page1);
    m_footer->setObjectName(u"Footer"_s);
    m_footer->hide();
    pageLayout->addWidget(m_footer);
    root->addWidget(m_pages, 1);

    m_bPannel = new QWidget(this);
    m_bPannel->setObjectName(u"bPannel"_s);
    m_bPannel->setFixedHeight(50);
    auto* bottom = new QHBoxLayout(m_bPannel);
    m_btnCommit = new QPushButton(u"אישור"_s, m_bPannel);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setDefault(true);
    m_btnCommit->setEnabled(false);
    m_btnRollBack = new QPushButton(u"ביטול"_s, m_bPannel);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setEnabled(false);
    bottom->addStretch();
    bottom->addWidget(m_btnCommit);
    bottom->addWidget(m_btnRollBack);
    m_bPannel->hide();
    root->addWidget(m_bPannel);

    m_statusBar1 = new QStatusBar(this);
    m_statusBar1->setObjectName(u"StatusBar1"_s);
    // Its panels run in the screen's direction, as every panel of it does.
    m_statusBar1->setSizeGripEnabled(false);
    const QString panels[] = {QString(), u"למחיקת שורה - Ctrl + Delete"_s,
                              u"עמודות עם כותרת מודגשת - לחץ Enter על מנת לבחור מתוך רשימה"_s};
    const int panelWidths[] = {100, 150, 150};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(panels[i], m_statusBar1);
        label->setObjectName(u"StatusPanel%1"_s.arg(i));
        // Stored on the label because fitToText needs it again after translate() has changed the
        // text.
        label->setProperty("DesignWidth", panelWidths[i]);
        fitToText(*label);
        m_statusBar1->addWidget(label);
        m_statusPanels.push_back(label);
    }
    root->addWidget(m_statusBar1);

    // BasicActions: they live on the form so their keys work from any of its controls.
    m_duplicateRecordAct = makeAction(this, u"DuplicateRecordAct"_s, QString(), 0, QKeySequence(Qt::ALT | Qt::Key_C));
    m_searchColumnAct = makeAction(this, u"SearchColumnAct"_s, u"חיפוש"_s, 0, QKeySequence(Qt::CTRL | Qt::Key_F));
    m_setGridColumnsAct = makeAction(this, u"SetGridColumnsAct"_s, QString(), 0);
    m_sumColumnAct = makeAction(this, u"SumColumnAct"_s, u"סיכום עמודה"_s, 2325, QKeySequence(Qt::CTRL | Qt::Key_A));
    m_copyValueAct = makeAction(this, u"CopyValueAct"_s, u"העתק ערך"_s, 2326, QKeySequence(Qt::Key_F10));
    m_newLineAct = makeAction(this, u"NewLineAct"_s, QString(), 0, QKeySequence(Qt::CTRL | Qt::Key_Return));
    addActions({m_duplicateRecordAct, m_searchColumnAct, m_setGridColumnsAct, m_sumColumnAct,
                m_copyValueAct, m_newLineAct});
    // The handler is called through a member pointer, which still dispatches virtually: a
    // descendant's override of btnRetryClick is the one that runs. The wrapper catches what the
    // handler throws, so no exception travels through Qt's signal delivery.
    const auto guarded = [this](void (TTvBasicGridFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_duplicateRecordAct, &QAction::triggered, this, guarded(&TTvBasicGridFrm::DuplicateRecordActExecute));
    connect(m_searchColumnAct, &QAction::triggered, this, guarded(&TTvBasicGridFrm::SearchColumnActExecute));
    connect(m_setGridColumnsAct, &QAction::triggered, this, guarded(&TTvBasicGridFrm::SetGridColumnsActExecute));
    connect(m_sumColumnAct, &QAction::triggered, this, guarded(&TTvBasicGridFrm::SumColumnActExecute));
    connect(m_copyValueAct, &QAction::triggered, this, guarded(&TTvBasicGridFrm::CopyValueActExecute));
    connect(m_newLineAct, &QAction::triggered, this, guarded(&TTvBasicGridFrm::NewLineActExecute));

    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(u"GridMenu"_s);
    m_gridMenu->setLayoutDirection(Qt::RightToLeft);
    m_clearField = makeAction(m_gridMenu, u"ClearField"_s, u"מחק ערך"_s, 2320);
    m_newlineRecord1 = makeAction(m_gridMenu, u"NewlineRecord1"_s, u"שורה חדשה"_s, 2321);
    m_deleteline1 = makeAction(m_gridMenu, u"Deleteline1"_s, u"מחק שורה"_s, 2322);
    m_selectall1 = makeAction(m_gridMenu, u"Selectall1"_s, u"בחר הכל"_s, 2323);
    m_unselectall1 = makeAction(m_gridMenu, u"Unselectall1"_s, u"בטל בחירה"_s, 2324);
    // The menu's twins have no shortcut of their own and trigger the form's actions. Two actions
    // holding the same key would make the press ambiguous, and Qt would then trigger neither in
    // the ordinary way.
    auto* mnuColumnSum = makeAction(m_gridMenu, u"MnuColumnSum"_s, u"סיכום עמודה"_s, 2325);
    auto* mnuCopyValue = makeAction(m_gridMenu, u"MnuCopyValue"_s, u"העתק ערך"_s, 2326);
    connect(mnuColumnSum, &QAction::triggered, m_sumColumnAct, &QAction::trigger);
    connect(mnuCopyValue, &QAction::triggered, m_copyValueAct, &QAction::trigger);
    m_gridMenu->addActions({m_clearField, m_newlineRecord1, m_deleteline1, m_selectall1, m_unselectall1,
                            mnuColumnSum, mnuCopyValue});
    connect(m_clearField, &QAction::triggered, this, guarded(&TTvBasicGridFrm::ClearFieldClick));
    connect(m_newlineRecord1, &QAction::triggered, this, guarded(&TTvBasicGridFrm::NewlineRecord1Click));
    connect(m_deleteline1, &QAction::triggered, this, guarded(&TTvBasicGridFrm::Deleteline1Click));
    connect(m_selectall1, &QAction::triggered, this, guarded(&TTvBasicGridFrm::Selectall1Click));
    connect(m_unselectall1, &QAction::triggered, this, guarded(&TTvBasicGridFrm::Unselectall1Click));
    connect(m_gridMenu, &QMenu::aboutToShow, this, &TTvBasicGridFrm::GridMenuPopup);
    // A scroll area reports the position in its viewport's coordinates, so it is the viewport that
    // maps it; mapping by the grid would shift the menu by the height of the titles.
    connect(m_dbGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_gridMenu->popup(m_dbGrid1->viewport()->mapToGlobal(at));
    });

    // Not wrapped like the others: close() leads to closeEvent, which guards the close handlers
    // itself and keeps the screen open on an error.
    connect(m_btnClose, &QToolButton::clicked, this, &TTvBasicGridFrm::BtnCloseClick);
    connect(m_btnRetry, &QToolButton::clicked, this, guarded(&TTvBasicGridFrm::btnRetryClick));
    connect(m_btnExcel, &QToolButton::clicked, this, guarded(&TTvBasicGridFrm::btnExcelClick));
    connect(m_designBtn, &QToolButton::clicked, this, guarded(&TTvBasicGridFrm::SetGridColumnsActExecute));
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        runGuarded([&] { dbGrid1TitleClick(column); });
    });
    // The navigator deletes by itself, so the question has to be asked before it acts. A refusal
    // leaves ConfirmOrAbort by an exception, runGuarded turns that into false, and the delete is
    // not allowed. Other buttons keep the permission they came with.
    connect(m_nav1, &TDBNavigator::aboutToAct, this, [this](TDBNavigator::Button which, bool& allowed) {
        if (which == TDBNavigator::nbDelete)
            allowed = !m_extOptions.askDelete || runGuarded([] { ConfirmOrAbort(LangText(757)); });
    });

    // The header keeps its order, widths and hidden columns over a resort or a reopening; a
    // state of other columns would leave sections without a field, and without a title. A
    // closed list shows only its calculated and lookup columns: the header kept is the one of
    // the list open.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_headerOfOpenList)
            m_headerState = m_dbGrid1->horizontalHeader()->saveState();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The flag is renewed after each reset and read before the next one, so the state saved is
        // that of the list just shown. Closing and reopening makes two resets: the first saves the
        // header, the second restores it if the field names are the same and in the same order.
        m_headerOfOpenList = m_dataSet && m_dataSet->Active();
        if (m_headerOfOpenList) {
            const QStringList columns = shownFieldNames();
            if (!m_headerState.isEmpty() && m_headerColumns == columns)
                m_dbGrid1->horizontalHeader()->restoreState(m_headerState);
            m_headerColumns = columns;
        }
        if (m_columnsFitted)
            fitColumns(false);   // the columns that had no values to measure yet
        if (m_dataSet)
            syncViewToDataSet(m_dataSet->currentIndex());
    });
    // A long list's first rows come after the open; a new row the user adds has no values yet.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        // During an insert the columns are left alone; fitting on an empty new row would measure
        // nothing.
        if (m_columnsFitted && m_dataSet && m_dataSet->State() != dsInsert)
            fitColumns(false);
    });
    connect(m_model, &TDataSetModel::currentRowChanged, this, &TTvBasicGridFrm::syncViewToDataSet);
    // This is the other half of syncViewToDataSet: the user's move sets the dataset's record, and
    // the dataset's move sets the view's cell. The loop ends because each side stops when the rows
    // already agree. Rows count from 0 and record numbers from 1, so row 4 is record 5.
    connect(m_dbGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // While a row comes or goes (a delete, a new row cancelled) the view moves its
                // cell on its own: the dataset places its cursor, and a cancelled row must not
                // be posted by the move.
                if (!m_dataSet || !m_dataSet->Active() || !current.isValid()
                    || m_model->rowCount() != m_dataSet->loadedCount()
                    || current.row() == m_dataSet->currentIndex())
                    return;
                // A refused post keeps the cursor, and the grid follows it back.
                if (!runGuarded([&] { m_dataSet->setRecNo(current.row() + 1); }))
                    syncViewToDataSet(m_dataSet->currentIndex());
            });

    // Both are watched because Qt sends keys to the grid itself but mouse events to its viewport.
    m_dbGrid1->installEventFilter(this);
    m_dbGrid1->viewport()->installEventFilter(this);
    m_dbGrid1->setFocus();
    // The record keys work from any control of the screen.
    setKeyPreview(true);
}

TDataSetModel* TTvBasicGridFrm::gridModel() const
{
    return m_model;
}

// These are the model's columns in the model's order, also those hidden or moved in the view. The
// reset handler compares this list to decide whether a saved header still fits. Each model column
// must have a field here.
QStringList TTvBasicGridFrm::shownFieldNames() const
{
    QStringList names;
    for (int column = 0; column < m_model->columnCount(); ++column)
        names << m_model->fieldAt(column)->fieldName();
    return names;
}

// Null means the field was not declared. The match ignores case, and with two declarations of one
// field the first is the one found.
const TGridColumn* TTvBasicGridFrm::declaredColumn(const QString& fieldName) const
{
    for (const TGridColumn& column : m_columns)
        if (column.m_fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

// A field counts as a time by its own type or because its column was declared with time(), so a
// date-and-time field can be typed as hh:mm.
bool TTvBasicGridFrm::isTimeColumn(const TField& field) const
{
    const TGridColumn* column = declaredColumn(field.fieldName());
    return field.dataType() == ftTime || (column && column->isTime());
}

bool TTvBasicGridFrm::isDatePickerColumn(const TField& field) const
{
    return isDateField(field) && !isTimeColumn(field);
}

// --- what a descendant declares ---------------------------------------------------------

void TTvBasicGridFrm::setListProcedure(const QString& procedure)
{
    m_qry1->CommandType = cmdStoredProc;
    m_qry1->CommandText = procedure;
    // Held in memory: a reconnect after a failed command elsewhere leaves the rows, the current
    // row and an unposted edit as they are.
    m_qry1->setDetachedConnection(&connection());
    bindDataSet(*m_qry1);
}

void TTvBasicGridFrm::setDataSet(TTvADODataSet& dataSet)
{
    bindDataSet(dataSet);
}

// The dataset keeps its own BeforePost and BeforeDelete, so this screen's write procedures and
// beforePost do not run for it.
void TTvBasicGridFrm::setSharedDataSet(TTvADODataSet& dataSet)
{
    bindDataSet(dataSet, false);
}

// Binds the navigator at once, but the grid's model takes the dataset later, in applyColumns.
// Binding the dataset already in use does nothing, not even when takeWrites differs from the first
// call.
void TTvBasicGridFrm::bindDataSet(TTvADODataSet& dataSet, bool takeWrites)
{
    if (m_dataSet == &dataSet)
        return;
    // Handlers are cleared on the old dataset just when this form had set them; those of a shared
    // dataset belong to others.
    if (m_dataSet && m_writesTaken) {
        m_dataSet->BeforePost = nullptr;
        m_dataSet->BeforeDelete = nullptr;
    }
    m_dataSet = &dataSet;
    m_writesTaken = takeWrites;
    m_nav1->setDataSet(&dataSet);
    if (!takeWrites)
        return;
    dataSet.BeforePost = [this](TDataSet&) {
        // Read before the hook runs, so that the choice between the insert and the update
        // procedure rests on the state the post began with. An exception from the hook or from the
        // procedure leaves BeforePost, and the row is not posted.
        const bool inserting = m_dataSet->State() == dsInsert;
        if (!beforePost(*m_dataSet))
            Abort();
        writeRow(*m_dataSet, inserting);
    };
    // The procedure runs before the row leaves the dataset, while its key can still be read; if it
    // throws, the row stays.
    dataSet.BeforeDelete = [this](TDataSet&) { removeRow(*m_dataSet); };
}

void TTvBasicGridFrm::setWriteProcedures(const TGridWriteProcedures& procedures)
{
    m_writeProcedures = procedures;
}

void TTvBasicGridFrm::setKeyField(const QString& fieldName)
{
    m_keyField = fieldName;
}

// The order of the calls is the order of the columns, as applyColumns passes the names on in it.
// The returned reference lets the caller chain the column's settings.
TGridColumn& TTvBasicGridFrm::addColumn(const QString& fieldName, int titleTag)
{
    m_columns.emplace_back(fieldName, titleTag);
    return m_columns.back();
}

TGridColumn* TTvBasicGridFrm::column(const QString& fieldName)
{
    return const_cast<TGridColumn*>(declaredColumn(fieldName));
}

// --- hooks ------------------------------------------------------------------------------

bool TTvBasicGridFrm::beforePost(TTvADODataSet& rows)
{
    // This checks the required marks that applyColumns put on the fields. A descendant that
    // returns false stops the post by Abort.
    rows.CheckRequired();
    return true;
}

void TTvBasicGridFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    // Without a procedure for the case at hand nothing is sent, and the post concerns the dataset
    // alone.
    const QString& procedure = inserting ? m_writeProcedures.insert : m_writeProcedures.update;
    if (procedure.isEmpty())
        return;
    TRowWriter writer(connection(), procedure, rows);
    // The key goes in separately from the fields, since writtenFields leaves it out, and is told
    // whether the row is new.
    writer.value(u"@PUser"_s, ftInteger, userCode()).fields(writtenFields()).key(m_keyField, inserting).refusal();
    writer.exec();
}

QStringList TTvBasicGridFrm::writtenFields() const
{
    QStringList names;
    // The comparison minds case, unlike declaredColumn: the key has to be spelled alike in
    // addColumn and setKeyField, or it is sent as an ordinary field too.
    for (const TGridColumn& column : m_columns)
        if (column.m_fieldName != m_keyField)
            names << column.m_fieldName;
    return names;
}

void TTvBasicGridFrm::removeRow(TTvADODataSet& rows)
{
    // Both are needed: without a key the procedure could not be told which row to remove. With
    // either one empty the row goes from the dataset alone.
    if (m_writeProcedures.remove.isEmpty() || m_keyField.isEmpty())
        return;
    TRowWriter writer(connection(), m_writeProcedures.remove, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode()).key(m_keyField, false).refusal();
    writer.exec();
}

// --- the footer -------------------------------------------------------------------------

QWidget* TTvBasicGridFrm::footer() const
{
    return m_footer;
}

void TTvBasicGridFrm::setFooterVisible(bool visible)
{
    // Judged by the columns declared at the time of the call, so they must be declared first.
    // Showing the footer does not work out its sums; recalcFooter does.
    const bool sums = std::any_of(m_columns.begin(), m_columns.end(),
                                  [](const TGridColumn& c) { return c.hasFooterSum(); });
    m_footer->setVisible(visible && sums);
}

// The texts are rebuilt from nothing, so a closed dataset or a field that is gone leaves no old
// total behind. Nothing in this class calls it after an edit; whoever shows the footer decides
// when to refresh it.
void TTvBasicGridFrm::recalcFooter()
{
    m_footerTexts.clear();
    if (m_dataSet && m_dataSet->Active()) {
        for (const TGridColumn& column : m_columns) {
            const TField* f = column.hasFooterSum() ? m_dataSet->FindField(column.m_fieldName) : nullptr;
            if (!f)
                continue;
            // Date-typed fields are summed as durations and multiplied by 24, so a sum of 1.5 is
            // passed on as 36. The hook below receives the number and its formatted text and may
            // change the text before it is stored.
            const double sum = isDateField(*f) ? SumDurationField(*m_dataSet, f->fieldName()) * 24
                                               : SumFloatField(*m_dataSet, f->fieldName());
            QString text = f->formatValue(sum);
            dbGrid1DrawFooterCell(*f, sum, text);
            m_footerTexts.insert(f->fieldName(), text);
        }
    }
    m_footer->update();
}

QString TTvBasicGridFrm::footerText(const QString& fieldName) const
{
    // FindField gives the field's own spelling of the name, which is the key recalcFooter stored
    // the text under.
    const TField* f = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    return f ? m_footerTexts.value(f->fieldName()) : QString();
}

void TTvBasicGridFrm::dbGrid1DrawFooterCell(const TField&, double, QString&)
{
}

// --- creation and closing ---------------------------------------------------------------

void TTvBasicGridFrm::createScreen()
{
    // This FormCreate is the grid's own virtual one, separate from the private method the root's
    // constructor runs, so a descendant's override takes part here. It must come first: it makes
    // the columns to fit and prepares the query the layout is read from.
    FormCreate();
    // Once the descendant has given its titles; before a stored layout's widths.
    fitColumns();
    if (layoutsKept())
        ApplyGridLayout(*m_screensQry, m_layoutKey, *m_dbGrid1);
}

bool TTvBasicGridFrm::layoutsKept() const
{
    // FormCreate, createScreen and FormClose all ask this, and they have to agree: the query is
    // prepared, applied and written back under the same condition.
    return language() == 1 && objectName() != u"MarketerMessagesFrm"_s;
}

void TTvBasicGridFrm::openDataSet()
{
    if (!m_dataSet)
        return;
    // A dataset that is already open, such as a shared one, is taken as it stands. With opening at
    // creation switched off the columns are still applied to the fields that exist.
    if (!m_dataSet->Active() && m_openAtCreate)
        m_dataSet->Open();
    applyColumns();
}

// Needs a bound dataset and runs again after each reopening, because the fields are then new and
// have lost their titles, masks and marks. Field settings come first and the model's columns
// after. A declared column whose field is not in the dataset is skipped and leaves no gap.
void TTvBasicGridFrm::applyColumns()
{
    QStringList names;
    for (const TGridColumn& column : m_columns) {
        TField* f = m_dataSet->FindField(column.m_fieldName);
        if (!f)
            continue;
        names << f->fieldName();
        // A tag of 0 leaves the field its own label. Otherwise the language picks the text: tag
        // 300 in language 1 is looked up as 10300, in language 2 as 20300. An empty text changes
        // nothing.
        f->setTag(column.m_tag);
        // The marks are only ever switched on here, so a field that is required or read-only by
        // itself stays so without a declaration.
        if (column.m_required)
            f->setRequired(true);
        if (column.m_readOnly)
            f->setReadOnly(true);
        if (!column.m_displayMask.isEmpty())
            f->setDisplayFormat(column.m_displayMask);
        if (!column.m_editMask.isEmpty())
            f->setEditMask(column.m_editMask);
        // Hebrew captions are the Hebrew texts of the same numbers.
        if (column.m_tag != 0)
            if (const QString title = LoadLangString(column.m_tag + language() * 10000); !title.isEmpty())
                f->setDisplayLabel(title);
    }
    if (m_model->dataSet() != m_dataSet)
        m_model->setDataSet(m_dataSet);
    m_model->setColumns(names);
    // Declared hidden once per set of columns: the user's column chooser or the stored layout
    // may show them later.
    if (names != m_laidOutColumns) {
        m_laidOutColumns = names;
        for (const TGridColumn& declared : m_columns)
            if (const int column = m_model->columnOf(declared.m_fieldName); column >= 0)
                m_dbGrid1->setColumnHidden(column, declared.m_hidden);
    }
    // False during the first run, from FormCreate, so the first fitting waits until a descendant
    // has given its titles. Later runs fit at once.
    if (m_columnsFitted)
        fitColumns();
    syncViewToDataSet(m_dataSet->currentIndex());
}

// From the first call on, model resets and arriving rows fit the columns as well. They pass false,
// because at that moment the new fields do not have their titles yet.
void TTvBasicGridFrm::fitColumns(bool titles)
{
    m_columnsFitted = true;
    for (const TGridColumn& declared : m_columns)
        if (const int column = m_model->columnOf(declared.m_fieldName); column >= 0)
            fitColumn(column, declared, titles);
}

void TTvBasicGridFrm::fitColumn(int column, const TGridColumn& declared, bool titles)
{
    // Titles only once the columns have theirs: a reopening makes the fields anew, before they
    // are given them. Widths once a column has values: later a stored layout or the user's own
    // widths rule.
    if (titles)
        TitleOrHideGridColumn(*m_dbGrid1, column);
    const QString field = m_model->fieldAt(column)->fieldName();
    // A column joins the set once FitGridColumn reports success; until then later calls try again.
    // Names are kept rather than column numbers, so a changed set of columns does not mark the
    // wrong one as done.
    if (!m_fittedColumns.contains(field) && FitGridColumn(*m_dbGrid1, column, declared.m_width))
        m_fittedColumns.insert(field);
}

void TTvBasicGridFrm::FormCreate()
{
    openDataSet();
    // The session's setting is copied here, and the handlers read the copy. Turning off the edit
    // triggers stops the inline editor alone, so each handler that changes data has its own test.
    m_readOnlyUser = ReadOnlyUser;
    if (m_readOnlyUser) {
        m_dbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit,
                       TDBNavigator::nbPost, TDBNavigator::nbCancel})
            m_nav1->button(b)->hide();
    }
    m_dbGrid1->setLayoutDirection(layoutDirection());
    if (language() > 1)
        translate();
    m_designBtn->setVisible(language() == 1);   // the chooser serves Hebrew only
    m_pages->setCurrentWidget(m_page1);
    if (layoutsKept())
        PrepareScreensQry(*m_screensQry, connection(), userCode());
    // The stored layout follows in createScreen, once the columns are fitted.
}

void TTvBasicGridFrm::translate()
{
    m_btnClose->setToolTip(LangText(701));
    m_btnRetry->setToolTip(LangText(702));
    m_printBtn->setToolTip(LangText(703));
    m_btnExcel->setToolTip(LangText(704));
    m_btnClose->setToolTip(LangText(705));
    SetNavigatorHints(*m_nav1, Lang);
    if (m_statusPanels.size() > 1)
        m_statusPanels[1]->setText(LangText(719));
    if (m_statusPanels.size() > 2)
        m_statusPanels[2]->setText(LangText(720));
    // The widths are fitted again after the texts have changed, or a longer translation would be
    // cut.
    for (QLabel* panel : m_statusPanels)
        fitToText(*panel);
    m_btnCommit->setText(LangText(716));
    m_btnRollBack->setText(LangText(717));
    if (QApplication::layoutDirection() == Qt::LeftToRight)
        m_gridMenu->setLayoutDirection(Qt::LeftToRight);
    // The actions of the menu are numbered in the same way as the titles: tag 2320 with Lang 2
    // loads text 22320.
    for (QAction* item : m_gridMenu->actions())
        if (const int tag = item->property("Tag").toInt(); tag != 0)
            item->setText(LoadLangString(tag + Lang * 10000));
}

// An open cell editor writes its text now, so a post takes it and no late commit edits again.
void TTvBasicGridFrm::commitEditor()
{
    // No editor open, or no current cell, gives null and there is nothing to do. The commit is
    // signalled before the close, since closing takes the editor away.
    QWidget* editor = m_dbGrid1->indexWidget(m_dbGrid1->currentIndex());
    if (!editor)
        return;
    QAbstractItemDelegate* delegate = m_dbGrid1->itemDelegateForIndex(m_dbGrid1->currentIndex());
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TTvBasicGridFrm::FormClose(TCloseAction& action)
{
    // The order matters: the editor's text has to reach the row before the row is posted. If the
    // post fails, its exception leads closeEvent to keep the screen open, and the grid's layout is
    // not stored on that attempt; the window's place already is.
    TTVBasicFrm::FormClose(action);
    commitEditor();
    if (m_dataSet && m_dataSet->isEditing())
        m_dataSet->Post();
    if (layoutsKept())
        SaveGridLayout(connection(), userCode(), m_layoutKey, *m_dbGrid1, 0);
}

// --- keys -------------------------------------------------------------------------------

bool TTvBasicGridFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dbGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex at = m_dbGrid1->indexAt(mouse->position().toPoint());
        const TField* f = m_model->fieldAt(at.column());
        if (!f)
            return false;
        // The clicked cell is made current first, because dbGrid1EditButtonClick works on the
        // current column and not on the mouse position.
        m_dbGrid1->setCurrentIndex(at);
        runGuarded([this] { dbGrid1EditButtonClick(); });
        // A date or picker column opens its picker, and a link what it names, instead of the
        // inline editor; a time is typed.
        const TGridColumn* column = declaredColumn(f->fieldName());
        return isDatePickerColumn(*f) || (column && (column->isPicker() || column->isLink()));
    }
    // If the handler throws, handled is still false and the key goes on to the grid as usual.
    if (watched == m_dbGrid1 && event->type() == QEvent::KeyPress) {
        auto& key = *static_cast<QKeyEvent*>(event);
        bool handled = false;
        runGuarded([&] { handled = dbGrid1KeyDown(key); });
        return handled;
    }
    return TTVBasicFrm::eventFilter(watched, event);
}

bool TTvBasicGridFrm::previewKey(QKeyEvent& event)
{
    return FormKeyDown(event);
}

// Gets the keys of every control on the screen through previewKey, before the control does. True
// takes the key away from that control, so keys used in typing, such as plain Delete and plain
// Enter, must come out false here.
bool TTvBasicGridFrm::FormKeyDown(QKeyEvent& event)
{
    if (!m_dataSet || !m_dataSet->Active())
        return false;
    TTvADODataSet& ds = *m_dataSet;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    const bool canInsert = !m_readOnlyUser && !m_extOptions.noInsert;
    // Keys that the actions also hold, for a press that reaches the grid before any shortcut.
    const QKeySequence pressed(event.keyCombination());
    // The modifiers have to match exactly, and a disabled action lets the key pass. The new-line
    // action is not in the list because the switch below handles Ctrl with either Enter key, while
    // the action holds just one of them.
    for (QAction* action : {m_duplicateRecordAct, m_searchColumnAct, m_sumColumnAct, m_copyValueAct}) {
        if (!action->shortcut().isEmpty() && pressed == action->shortcut() && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    if (HandleRecordKey(ds, event.key(), ctrl, canInsert))
        return true;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!ctrl)
            return false;
        NewLineActExecute();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        deleteWithQuestion();
        return true;
    case Qt::Key_Escape:
        // The typed text is committed and an edited row posted before closing. If the post is
        // refused, its exception skips close(), and the user stays on the row.
        commitEditor();
        if (ds.State() == dsEdit)
            ds.Post();
        close();   // the close handler posts a pending insert
        return true;
    default:
        return false;
    }
}

bool TTvBasicGridFrm::dbGrid1KeyDown(QKeyEvent& event)
{
    // The keypad's Enter carries a modifier of its own, so it is masked out and counts as plain.
    // True keeps the key from going on to the screen's default button.
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && plain) {
        dbGrid1EditButtonClick();
        return true;
    }
    return false;
}

// Once confirmed, exactly the selected rows go; a later press asks again.
void TTvBasicGridFrm::deleteWithQuestion()
{
    if (m_readOnlyUser || m_extOptions.noDelete || !m_dataSet || m_dataSet->IsEmpty())
        return;
    TTvADODataSet& ds = *m_dataSet;
    // Outside multiple selection the list stays empty, and the current row alone is deleted. One
    // selected row takes that same path.
    QModelIndexList selected = multiSelect() ? m_dbGrid1->selectionModel()->selectedRows() : QModelIndexList();
    if (selected.size() > 1) {
        ConfirmOrAbort(LangText(756));
        m_multiDelete = true;
        const ClearOnExit clear{m_multiDelete};
        // Rows are remembered by bookmark because row numbers shift as rows go: after row 2 is
        // deleted, the old row 3 is row 2, and deleting by number would hit the wrong one.
        std::vector<TBookmark> rows;
        for (const QModelIndex& index : selected)
            if (index.row() < ds.RecordCount())
                rows.push_back(ds.storeRowAt(index.row()));
        ds.CheckBrowseMode();
        m_dbGrid1->clearSelection();
        // While controls are disabled, syncViewToDataSet returns at once, so the view does not run
        // after each deleted row. They are enabled again on both ways out, or the grid would stop
        // following the dataset.
        ds.DisableControls();
        try {
            for (TBookmark row : rows) {
                if (!ds.BookmarkValid(row))
                    continue;
                ds.GotoBookmark(row);
                // Each delete goes through BeforeDelete and so through the remove procedure. If
                // one throws, the rows before it are already gone, and the rest are left.
                ds.Delete();
            }
        } catch (...) {
            ds.EnableControls();
            throw;
        }
        ds.EnableControls();
        return;
    }
    // A single row is asked about just when the option says so; several rows are asked about in
    // any case.
    if (m_extOptions.askDelete)
        ConfirmOrAbort(LangText(757));
    ds.Delete();
}

// --- handlers ---------------------------------------------------------------------------

void TTvBasicGridFrm::BtnCloseClick()
{
    close();
}

void TTvBasicGridFrm::btnRetryClick()
{
    if (!m_dataSet)
        return;
    // An open edit is posted before the list is closed, so it is not lost by the reload. A refused
    // post leaves by its exception with the list still open.
    if (m_dataSet->isEditing())
        m_dataSet->Post();
    // Without either kind of connection the rows could not be fetched again, so such a dataset
    // keeps what it holds.
    if (m_dataSet->Connection() || m_dataSet->DetachedConnection()) {
        m_dataSet->Close();
        m_dataSet->Open();
        applyColumns();
    }
}

void TTvBasicGridFrm::btnRollBackClick()
{
    ConfirmOrAbort(LangText(718));
    if (m_dataSet)
        m_dataSet->CancelBatch();
    m_btnCommit->setEnabled(false);
    m_btnRollBack->setEnabled(false);
}

void TTvBasicGridFrm::btnExcelClick()
{
    if (!m_dataSet || !m_dataSet->Active())
        return;
    const QString folder = GetMyDocumentsFolder();
    // With a documents folder "D:/Docs" and a form named "OrdersFrm" the file is
    // "D:/Docs/OrdersFrm.xlsx"; with no folder it is "Export.xlsx" in the temporary one. The name
    // does not vary from one export to the next.
    const QString fileName = (folder.isEmpty() ? QDir::tempPath() + u"/Export"_s
                                               : folder + u"/"_s + objectName()) + u".xlsx"_s;
    ExportGridToXlsx(*m_dbGrid1, *m_dataSet, fileName, language() == 1);
    m_exportFileName = fileName;
    opener().openUrl(QUrl::fromLocalFile(fileName));
}

void TTvBasicGridFrm::SetGridColumnsActExecute()
{
    if (language() != 1 || !m_dataSet)
        return;
    // The stored rows of this screen, not of whichever grid loaded the query last.
    PrepareScreensQry(*m_screensQry, connection(), userCode());
    // The screen name is set while the query is closed, so that opening it fetches the rows for
    // this layout key.
    m_screensQry->Close();
    m_screensQry->ParamByName(u"@ScreenName"_s).setValue(m_layoutKey);
    m_screensQry->Open();

    // The dialog is a shared instance and may still hold the items of its last use.
    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    // Picker items and model columns do not run in step, since some columns are skipped. If column
    // 1 is required, items 0 and 1 stand for columns 0 and 2; this list turns an item back into
    // its column.
    std::vector<int> itemColumns;
    constexpr int kMaxItems = 52;
    for (int column = 0; column < m_model->columnCount() && int(itemColumns.size()) < kMaxItems; ++column) {
        const TField* f = m_model->fieldAt(column);
        // A required field is not offered: hidden, it could not be filled in, and the row could
        // not be posted. The same holds for a lookup whose key field is required, which is tested
        // next.
        if (!f || f->fieldName().isEmpty() || f->fieldName().contains(u';') || f->required())
            continue;
        if (f->fieldKind() == fkLookup)
            if (const TField* key = m_dataSet->FindField(f->keyFields()); key && key->required())
                continue;
        bool checked = !m_dbGrid1->isColumnHidden(column);
        // A stored setting wins over what the grid shows at the moment.
        if (m_screensQry->Locate(u"FieldName"_s, f->fieldName()))
            checked = m_screensQry->FieldByName(u"Visible"_s).asBoolean();
        picker.addItem(f->displayLabel(), checked);
        itemColumns.push_back(column);
    }
    if (picker.ShowModal() != mrOk)
        return;
    for (size_t i = 0; i < itemColumns.size(); ++i) {
        const int column = itemColumns[i];
        const TField* f = m_model->fieldAt(column);
        // A column without a stored row gets one now, and the query is reopened so that the next
        // search sees it.
        if (!m_screensQry->Locate(u"FieldName"_s, f->fieldName())) {
            SaveScreenLayout(connection(), userCode(), m_layoutKey, f->fieldName(),
                             m_dbGrid1->columnWidth(column), column, f->visible(), f->readOnly(), 0, 0, 0, 0, 0);
            m_screensQry->Close();
            m_screensQry->Open();
        }
        if (!f->required())
            m_dbGrid1->setColumnHidden(column, !picker.isChecked(int(i)));
    }
    SaveGridLayout(connection(), userCode(), m_layoutKey, *m_dbGrid1, 0);
    m_screensQry->Close();
    m_screensQry->Open();
}

TField* TTvBasicGridFrm::selectedField() const
{
    return m_model->fieldAt(m_dbGrid1->currentIndex().column());
}

void TTvBasicGridFrm::dbGrid1EditButtonClick()
{
    TField* f = selectedField();
    if (!f || !isDatePickerColumn(*f) || !m_dataSet || !m_dataSet->Active() || m_readOnlyUser || f->readOnly())
        return;
    if (!m_dataSet->isEditing())
        m_dataSet->Edit();
    TDateObjFrm& picker = TDateObjFrm::instance(connection());
    // The picker is shared, so for an empty field it keeps the date it already had. The field is
    // written just when the user accepts.
    if (!f->isNull())
        picker.setDate(f->asDateTime().date());
    if (picker.ShowModal() == mrOk)
        f->setValue(picker.date());
}

void TTvBasicGridFrm::dbGrid1TitleClick(int column)
{
    const TField* f = m_model->fieldAt(column);
    if (!f || f->fieldKind() != fkData || !m_dataSet || !m_dataSet->Active())
        return;
    // A first click sorts by "Name", a second finds that same text and sorts by "Name DESC", and a
    // third differs from it again and goes back to ascending. Calculated and lookup fields have
    // been turned away above.
    const bool ascending = m_dataSet->Sort() != f->fieldName();
    m_dataSet->setSort(ascending ? f->fieldName() : f->fieldName() + u" DESC"_s);
    m_dbGrid1->horizontalHeader()->setSortIndicatorShown(true);
    m_dbGrid1->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TTvBasicGridFrm::GridMenuPopup()
{
    // Switching the items off is for the user's eyes; the handlers behind them test the same
    // options themselves.
    if (m_extOptions.noDelete || m_readOnlyUser)
        m_deleteline1->setEnabled(false);
    if (m_extOptions.noInsert || m_readOnlyUser)
        m_newlineRecord1->setEnabled(false);
}

void TTvBasicGridFrm::ClearFieldClick()
{
    TField* f = selectedField();
    if (!f || !m_dataSet || !m_dataSet->Active() || m_readOnlyUser)
        return;
    // Tested for browsing, so a row being inserted stays an insert.
    if (m_dataSet->State() == dsBrowse)
        m_dataSet->Edit();
    // A lookup field shows a value found through its key, so it is emptied by clearing that key.
    if (f->fieldKind() == fkData)
        f->clear();
    else if (f->fieldKind() == fkLookup)
        if (TField* key = m_dataSet->FindField(f->keyFields()))
            key->clear();
}

void TTvBasicGridFrm::NewlineRecord1Click()
{
    if (!m_extOptions.noInsert && !m_readOnlyUser && m_dataSet && m_dataSet->Active())
        m_dataSet->Append();
}

void TTvBasicGridFrm::Deleteline1Click()
{
    // Works on the current row whatever is selected; Ctrl+Delete is the way that takes a
    // selection.
    if (m_extOptions.noDelete || m_readOnlyUser || !m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return;
    if (m_extOptions.askDelete)
        ConfirmOrAbort(LangText(757));
    m_dataSet->Delete();
}

bool TTvBasicGridFrm::multiSelect() const
{
    return m_dbGrid1->selectionMode() == QAbstractItemView::MultiSelection
        || m_dbGrid1->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TTvBasicGridFrm::setMultiSelect(bool on)
{
    // The two settings belong together: deleteWithQuestion asks for selectedRows(), which counts a
    // row just when it is selected as a whole.
    m_dbGrid1->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_dbGrid1->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TTvBasicGridFrm::Selectall1Click()
{
    // The mode stays on after the selection is cleared, so the user can go on picking rows.
    if (!multiSelect())
        setMultiSelect(true);
    m_dbGrid1->selectAll();
}

void TTvBasicGridFrm::Unselectall1Click()
{
    m_dbGrid1->clearSelection();
}

void TTvBasicGridFrm::SumColumnActExecute()
{
    const TField* f = selectedField();
    if (!f || !m_dataSet || !m_dataSet->Active())
        return;
    QString text;
    // Sums the column of the current cell. A column that is neither integer nor float ends without
    // a message.
    if (isIntegerType(f->dataType()))
        text = f->formatValue(SumIntegerField(*m_dataSet, f->fieldName()));
    else if (isFloatType(f->dataType()))
        text = f->formatValue(SumFloatField(*m_dataSet, f->fieldName()));
    else
        return;
    Question message;
    message.type = mtInformation;
    message.text = text;
    message.buttons = mbOK;
    message.box = QuestionBox::MessageForm;
    questions().ask(message);
}

void TTvBasicGridFrm::CopyValueActExecute()
{
    const TField* f = selectedField();
    if (!f || !m_dataSet || !m_dataSet->Active() || m_readOnlyUser)
        return;
    if (!m_dataSet->isEditing())
        m_dataSet->Edit();
    CopyFieldFromSnapshot(*m_dataSet, f->fieldName());
}

void TTvBasicGridFrm::DuplicateRecordActExecute()
{
    if (m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty() && !m_readOnlyUser && !m_extOptions.noInsert)
        m_dataSet->DuplicateRecord();
}

void TTvBasicGridFrm::SearchColumnActExecute()
{
    if (const TField* f = selectedField(); f && m_dataSet && m_dataSet->Active())
        ShowSearch(*m_dataSet, f->fieldName());
}

void TTvBasicGridFrm::NewLineActExecute()
{
    // With no focused control at all the grid is taken as focused. From another control, such as a
    // text box of a descendant, no row is added.
    const bool focused = m_dbGrid1->hasFocus() || m_dbGrid1->isAncestorOf(QApplication::focusWidget())
        || QApplication::focusWidget() == nullptr;
    if (!focused || !m_dataSet || !m_dataSet->Active() || m_readOnlyUser || m_extOptions.noInsert)
        return;
    // A pending edit is settled first; if that fails, its exception comes before the new row is
    // made.
    m_dataSet->CheckBrowseMode();
    m_dataSet->Append();
    // The cell is the first one as the user sees it: if the column with index 2 was dragged to the
    // front, logicalIndex(0) is 2.
    m_dbGrid1->setCurrentIndex(m_model->index(m_dataSet->currentIndex(), m_dbGrid1->horizontalHeader()->logicalIndex(0)));
}

void TTvBasicGridFrm::syncViewToDataSet(int row)
{
    // The row can be -1 without a current record, or beyond the rows the model has loaded so far;
    // neither has a cell to go to.
    if (!m_dataSet || m_dataSet->ControlsDisabled() || row < 0 || row >= m_model->rowCount())
        return;
    // With no current cell the view's column is -1 and the first title's column is taken; if the
    // header is empty too, the -1 becomes 0 below.
    const int column = std::max(m_dbGrid1->currentIndex().column(), m_dbGrid1->horizontalHeader()->logicalIndex(0));
    const QModelIndex target = m_model->index(row, std::max(column, 0));
    if (m_dbGrid1->currentIndex() == target)
        return;
    // In multiple selection the current cell moves without touching the selected rows, which a
    // delete may be about to use. In single selection the highlight moves along with it.
    m_dbGrid1->selectionModel()->setCurrentIndex(
        target, multiSelect() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
}
