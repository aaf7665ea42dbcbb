/*
 * Shows a data set's rows in a modal grid, lets typed words and category combos narrow them, and
 * hands back the chosen key, name or ticked codes. A caller first gives its data set to setDS1; a
 * picking method then shows either those rows or a working copy, sets filter and columns and calls
 * showModal. Closing the dialog forgets the caller and resets the columns, so setDS1 is needed
 * again before the next pick. SelectCodes and SelectWorkers do without it, since they fill the
 * form's own Qry1. ApplyFilter joins the base filter, the caller's filter, the category choices
 * and the typed words into one text. The functions at the end wrap hand-over, pick and write-back
 * for a single field.
 */
#include "list1frm.h"
#include "../ui/textdirection.h"

#include "../data/dm.h"
#include "../db/adodataset.h"
#include "../db/datasetmodel.h"
#include "../db/dberror.h"
#include "../forms/screenregistry.h"
#include "../forms/tvbasicfrm.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/dbnavigator.h"
#include "../ui/questions.h"
#include "../utils/commalist.h"
#include "../utils/datasetutils.h"
#include "../utils/procwrappers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The destructor resets each of these only when the dying form has the matching object name and is
// also the very form held here.
TList1Frm* List1Frm = nullptr;
TList1Frm* ListFrmA = nullptr;

namespace {
constexpr int kPanelHeight = 36;
// Words after the fourth stay in the search box but take no part in the filter.
constexpr int kMaxWords = 4;
constexpr int kGap = 5;

const QString kCode = u"Code"_s;
const QString kName = u"Name"_s;
const QString kSelect = u"Select"_s;
const QString kAmount = u"Amount"_s;

// The screens the "add items" routines open.
const QString kFieldOperationsScreen = u"TGrowerFielsOpFrm"_s;
const QString kActivityEditorScreen = u"TDiaryWorkEditAddFrm"_s;
const QString kProductsScreen = u"TProductsFrm"_s;
const QString kProductsOrdersScreen = u"TProductsOrdersFrm"_s;
const QString kInstractorsScreen = u"TInstractorsFrm"_s;

// Hebrew letters (alef to tav, code page 1255's 224 to 250).
bool isHebrewLetter(QChar c)
{
    return c.unicode() >= 0x05D0 && c.unicode() <= 0x05EA;
}

// Tests the two ASCII ranges by hand; QChar::isLetter would also accept letters of other scripts.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A typed word as a filter value: numbers stay bare, anything else is quoted.
QString codeLiteral(const QString& word)
{
    // Static, so the pattern is compiled once. "12" and "-3.5" match and stay bare; "12." and
    // "1e5" do not, and become text literals.
    static const QRegularExpression number(u"^-?\\d+(\\.\\d+)?$"_s);
    if (number.match(word).hasMatch())
        return word;
    // A quote inside the word is doubled so that it cannot end the literal: O'Neil becomes
    // 'O''Neil'.
    return u'\'' + QString(word).replace(u'\'', u"''"_s) + u'\'';
}

// Percent signs on both sides make this a "contains" match: ab gives '%ab%'. Quotes are doubled as
// in codeLiteral.
QString likeLiteral(const QString& word)
{
    return u"'%"_s + QString(word).replace(u'\'', u"''"_s) + u"%'"_s;
}

// Empty parts are dropped first, so no AND is left dangling; when all parts are empty the result
// is an empty filter.
QString joinParts(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty())
            kept << part;
    return kept.join(u" AND "_s);
}

// A filter text that is set but switched off counts as no filter.
QString currentFilter(const TDataSet& dataSet)
{
    return dataSet.Filtered() ? dataSet.Filter() : QString();
}

// Shows a screen of another subsystem modally: a root screen through its own modal showing,
// any other dialog through the seam.
void showScreenModally(QWidget& screen)
{
    // The TTVBasicFrm test comes first, so a form that is a QDialog as well still gets its own
    // ShowModal. A widget that is neither raises an error naming the screen.
    if (auto* form = qobject_cast<TTVBasicFrm*>(&screen))
        form->ShowModal();
    else if (auto* dialog = qobject_cast<QDialog*>(&screen))
        questions().execDialog(*dialog);
    else
        throw TDbError(u"The screen %1 cannot be shown modally"_s.arg(screen.objectName()));
}

// Another screen's list read again, on the connection only while it opens.
void reopenDetached(TTvADODataSet& dataSet, TTvADOConnection& connection)
{
    // The connection is set before Open needs it, and Close comes first so that Open reads the
    // rows afresh.
    dataSet.setDetachedConnection(&connection);
    dataSet.Close();
    dataSet.Open();
}
} // namespace

// The grid's model: only the columns a mode makes editable take edits.
class TList1Model final : public TDataSetModel {
public:
    using TDataSetModel::TDataSetModel;

    QStringList editableFields;
    QHash<QString, QString> titles;

    // Takes the base model's flags and removes editing and ticking for a column whose field is not
    // in editableFields. Both flags have to go, or a tick box in a read-only column would still
    // react to a click. With an empty list the whole grid is read-only.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags result = TDataSetModel::flags(index);
        const TField* f = fieldAt(index.column());
        if (!f || !editableFields.contains(f->fieldName(), Qt::CaseInsensitive))
            result &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return result;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // A title is found by the exact field name, case included, unlike editableFields. Fields
        // without an entry, row headers and other roles fall through to the base model.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            if (const TField* f = fieldAt(section))
                if (auto it = titles.constFind(f->fieldName()); it != titles.constEnd())
                    return *it;
        return TDataSetModel::headerData(section, orientation, role);
    }
};

// Builds the form without a data set; the model gets one from setDS1 or a picking method. Texts
// set early are replaced near the end from LangText, some for every language and the rest when
// Lang is above 1. ResetColumns and FormResize run last, so a first showing starts with the same
// columns as one after a close.
TList1Frm::TList1Frm(TTvADOConnection& connection, QWidget* parent)
    : QDialog(parent), m_connection(&connection), m_qry1(new TDataSet(this)), m_model(new TList1Model(nullptr, this)),
      m_panel2(new QFrame(this)), m_label1(new QLabel(m_panel2)), m_edit1(new QLineEdit(m_panel2)),
      m_nav1(new TDBNavigator(m_panel2)), m_cmbTypes(new QComboBox(m_panel2)), m_cmb1(new QComboBox(m_panel2)),
      m_cmb2(new QComboBox(m_panel2)), m_cmb3(new QComboBox(m_panel2)), m_typeslbl(new QLabel(m_panel2)),
      m_category1lbl(new QLabel(m_panel2)), m_category2lbl(new QLabel(m_panel2)),
      m_category3lbl(new QLabel(m_panel2)), m_panel1(new QFrame(this)), m_dbGrid1(new QTableView(m_panel1)),
      m_bPanel(new QFrame(m_panel1)), m_label2(new QLabel(m_bPanel)), m_label3(new QLabel(m_bPanel)),
      m_label4(new QLabel(m_bPanel)), m_showAll(new QCheckBox(m_bPanel)), m_btnAdd(new QPushButton(m_bPanel)),
      m_jvXPButton1(new QPushButton(m_bPanel)), m_jvXPButton2(new QPushButton(m_bPanel))
{
    // A second list gets a name of its own, so that freeing it leaves the shared one's global.
    static int privateCount = 0;
    // While no shared list exists, a private one gets the plain name too, so the name alone does
    // not tell them apart.
    setObjectName(List1Frm ? u"List1Frm_%1"_s.arg(++privateCount) : u"List1Frm"_s);
    setLayoutDirection(Qt::RightToLeft);
    setFont(QFont(u"Tahoma"_s));
    setWindowTitle(u"בחירה"_s);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    resize(661, 644);

    const auto name = [](QObject* object, const char* text) { object->setObjectName(QString::fromLatin1(text)); };
    name(m_panel2, "Panel2");
    name(m_label1, "Label1");
    name(m_edit1, "Edit1");
    name(m_nav1, "Nav1");
    name(m_cmbTypes, "cmbTypes");
    name(m_cmb1, "cmb1");
    name(m_cmb2, "cmb2");
    name(m_cmb3, "cmb3");
    name(m_typeslbl, "Typeslbl");
    name(m_category1lbl, "Category1lbl");
    name(m_category2lbl, "Category2lbl");
    name(m_category3lbl, "Category3lbl");
    name(m_panel1, "Panel1");
    name(m_dbGrid1, "DBGrid1");
    name(m_bPanel, "bPanel");
    name(m_label2, "Label2");
    name(m_label3, "Label3");
    name(m_label4, "Label4");
    name(m_showAll, "ShowAll");
    name(m_btnAdd, "btnAdd");
    name(m_jvXPButton1, "JvXPButton1");
    name(m_jvXPButton2, "JvXPButton2");
    name(m_qry1, "Qry1");

    m_label1->setText(u"סינון/חיפוש"_s);
    // The box takes no typing of its own. Its text changes through setSearchText and
    // clearSearchQuietly, and the keys arrive by way of eventFilter.
    m_edit1->setReadOnly(true);
    m_edit1->installEventFilter(this);
    // The loop starts at nbPrior, so the buttons numbered before it stay visible, and so does
    // nbLast.
    for (int b = TDBNavigator::nbPrior; b < TDBNavigator::kButtonCount; ++b)
        if (b != TDBNavigator::nbLast)
            m_nav1->button(TDBNavigator::Button(b))->setVisible(false);
    m_typeslbl->setText(u"זנים"_s);
    // These stay hidden until ShowCategoryFilters shows them. The hidden state matters beyond
    // looks: ApplyFilter leaves out a hidden combo.
    for (QWidget* w : {static_cast<QWidget*>(m_cmbTypes), static_cast<QWidget*>(m_cmb1),
                       static_cast<QWidget*>(m_cmb2), static_cast<QWidget*>(m_cmb3),
                       static_cast<QWidget*>(m_typeslbl), static_cast<QWidget*>(m_category1lbl),
                       static_cast<QWidget*>(m_category2lbl), static_cast<QWidget*>(m_category3lbl)})
        w->setVisible(false);
    m_panel2->setFixedHeight(kPanelHeight);

    m_dbGrid1->setModel(m_model);
    m_dbGrid1->setItemDelegate(new TDataItemDelegate(m_dbGrid1));
    // A data set handed over resets the grid's columns: the widths asked for come back.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Widths are looked up by field name, because a column's position depends on the list last
        // given to setColumns.
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (const auto it = m_columnWidths.constFind(m_model->fieldAt(c)->fieldName()); it != m_columnWidths.cend())
                m_dbGrid1->setColumnWidth(c, *it);
    });
    m_dbGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbGrid1->horizontalHeader()->setMinimumHeight(24);
    m_dbGrid1->verticalHeader()->setDefaultSectionSize(22);
    // The form sees the grid's keys before the grid does, so letters go to the search instead of
    // the view's built-in keyboard search.
    m_dbGrid1->installEventFilter(this);
    m_dbGrid1->viewport()->installEventFilter(this);

    m_label2->setText(u"בחר הכל"_s);
    m_label3->setText(u"הפוך בחירה"_s);
    m_label4->setText(u"נקה הכל"_s);
    // A QLabel has no clicked signal; eventFilter turns a left button release on one of these into
    // its Label click method.
    for (QLabel* label : {m_label2, m_label3, m_label4}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    m_showAll->setText(u"הצג את כל המוצרים"_s);
    m_showAll->setVisible(false);
    m_btnAdd->setText(u"הוסף פריטים"_s);
    m_btnAdd->setVisible(false);
    m_jvXPButton1->setText(u"אישור"_s);
    m_jvXPButton2->setText(u"ביטול"_s);
    m_bPanel->setVisible(false);

    auto* bottom = new QHBoxLayout(m_bPanel);
    bottom->addWidget(m_label2);
    bottom->addWidget(m_label3);
    bottom->addWidget(m_label4);
    bottom->addWidget(m_showAll);
    bottom->addStretch();
    bottom->addWidget(m_btnAdd);
    bottom->addWidget(m_jvXPButton1);
    bottom->addWidget(m_jvXPButton2);
    auto* client = new QVBoxLayout(m_panel1);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(m_dbGrid1, 1);
    client->addWidget(m_bPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel2);
    layout->addWidget(m_panel1, 1);

    // The Qry1 fields of the worker and code-set modes.
    m_qry1->addField(u"Serial"_s, ftInteger);
    // These calls only declare fields. Rows can be added after CreateDataSet, which SelectCodes
    // and FillWorkersList call on each use.
    m_qry1->addField(kCode, ftInteger);
    m_qry1->addField(kName, ftWideString, 100);
    m_qry1->addField(kSelect, ftBoolean);
    m_qry1->addField(kAmount, ftFloat);
    m_qry1->addField(u"Active"_s, ftBoolean);
    m_qry1->addField(u"ColWidth"_s, ftInteger);
    m_qry1->addField(u"ColPosition"_s, ftInteger);
    m_qry1->addField(u"FieldName"_s, ftWideString, 100);

    // Connected without runGuarded, since Edit1Change catches its own errors; an exception must
    // not travel out of a slot into Qt's event loop.
    connect(m_edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(m_jvXPButton1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(m_jvXPButton2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(m_dbGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(m_dbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runGuarded([&] { DBGrid1TitleClick(column); }); });
    connect(m_showAll, &QCheckBox::clicked, this, [this] { runGuarded([this] { ShowAllClick(m_showAll); }); });
    for (QComboBox* combo : {m_cmbTypes, m_cmb1, m_cmb2, m_cmb3}) {
        // QComboBox emits activated for a user's choice and not for a change made in code, so
        // filling the combos does not start a filter run.
        connect(combo, &QComboBox::activated, this, [this] { runGuarded([this] { cmbTypesChange(); }); });
        // A chosen entry sends the user back to the grid.
        connect(combo, &QComboBox::activated, m_dbGrid1, qOverload<>(&QWidget::setFocus));
    }
    // Cursor and grid follow each other: this link and the next move the grid to the data set's
    // row, and the currentChanged link moves the cursor to the grid's row. The comparison with
    // currentIndex there ends the round trip.
    connect(m_model, &TDataSetModel::currentRowChanged, this, [this](int row) { syncGridRow(row); });
    // A model reset takes away the view's current cell, so it is set again from the data set's
    // cursor.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_ds1 && m_ds1->Active())
            syncGridRow(m_ds1->currentIndex());
    });
    // This selection model came with setModel above; a later setModel would replace it and lose
    // the link. Record numbers count from 1 and grid rows from 0, so a click on row 4 calls
    // setRecNo(5).
    connect(m_dbGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (m_ds1 && m_ds1->Active() && current.isValid() && current.row() != m_ds1->currentIndex())
                    runGuarded([&] { m_ds1->setRecNo(current.row() + 1); });
            });

    // FormCreate.
    m_model->titles = {{kCode, LangText(783)}, {kName, LangText(786)}, {u"EngName"_s, LangText(786)},
                       {kSelect, LangText(1600)}, {kAmount, LangText(1601)}};
    m_label2->setText(LangText(1110));
    m_label4->setText(LangText(1111));
    m_label3->setText(LangText(1112));
    // For a language number of 1 or below, the texts and direction set above stay, apart from the
    // column titles and the three selection labels just filled.
    if (Lang > 1) {
        setWindowTitle(LangText(724));
        m_typeslbl->setText(LangText(2060));
        m_label1->setText(LangText(751));
        m_showAll->setText(LangText(722));
        m_btnAdd->setText(LangText(723));
        m_jvXPButton1->setText(LangText(405));
        m_jvXPButton2->setText(LangText(717));
        setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        SetNavigatorHints(*m_nav1, Lang);
    }
    ResetColumns();
    FormResize();
}

// A form clears a global only if that global points at it. Freeing a private list therefore leaves
// the shared one reachable through instance.
TList1Frm::~TList1Frm()
{
    if (objectName() == u"List1Frm"_s && List1Frm == this)
        List1Frm = nullptr;
    if (objectName() == u"ListFrmA"_s && ListFrmA == this)
        ListFrmA = nullptr;
}

// While the list still has a live connection, the argument is ignored and the first connection
// stays in use. The form is made without a parent, so no parent frees it.
TList1Frm& TList1Frm::instance(TTvADOConnection& connection)
{
    if (!List1Frm)
        List1Frm = new TList1Frm(connection);
    else if (!List1Frm->m_connection)
        List1Frm->m_connection = &connection;   // the connection it was made with is gone
    return *List1Frm;
}

// Sets both the shown data set and the caller, the one picking methods read from and move to the
// chosen row. A null pointer detaches the form from both; use it before a handed-over data set
// dies.
void TList1Frm::setDS1(TDataSet* dataSet)
{
    m_ds1 = dataSet;
    m_model->setDataSet(dataSet);
    m_nav1->setDataSet(dataSet);
    m_caller = dataSet;
}

// Moves the grid to a data set row and keeps the current column where possible. When no column is
// current or it is hidden, the first visible one is taken: with Code hidden and Name shown, column
// 1. The search stops at the last column even if that is hidden. A row of -1, or one past the end,
// changes nothing.
void TList1Frm::syncGridRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = m_dbGrid1->currentIndex().column();
    if (column < 0 || m_dbGrid1->isColumnHidden(column)) {
        column = 0;
        while (column < m_model->columnCount() - 1 && m_dbGrid1->isColumnHidden(column))
            ++column;
    }
    m_dbGrid1->setCurrentIndex(m_model->index(row, column));
}

// Swaps only what the grid and navigator show. The caller stays as it was, so a picking method can
// show a copy and still find the result in the caller's rows.
void TList1Frm::setShownDataSet(TDataSet* dataSet)
{
    m_ds1 = dataSet;
    m_model->setDataSet(dataSet);
    m_nav1->setDataSet(dataSet);
}

QString TList1Frm::searchText() const
{
    return m_search;
}

// Gives the filter in force on the shown rows, or an empty text when it is switched off or nothing
// is shown.
QString TList1Frm::filterText() const
{
    return m_ds1 ? currentFilter(*m_ds1) : QString();
}

// --- showing ----------------------------------------------------------------------------

int TList1Frm::showModal()
{
    // The guard runs FormClose on an exception as well as on a normal end. Afterwards m_caller is
    // null but m_ds1 is still set, so picking methods read the chosen row from m_ds1 and reach the
    // caller through the pointer they took beforehand.
    int result = mrCancel;
    {
        auto closing = qScopeGuard([this] { FormClose(); });
        if (m_ds1 && m_ds1->Active())
            syncGridRow(m_ds1->currentIndex());
        // With focus in the grid the arrow keys work at once, while letters still reach the search
        // through eventFilter.
        m_dbGrid1->setFocus();
        result = questions().execDialog(*this);
    }
    return result;
}

// Qt also calls this when the window is closed by its frame. Going through done gives callers
// mrCancel in that case as well.
void TList1Frm::reject()
{
    done(mrCancel);
}

void TList1Frm::FormClose()
{
    // The next caller hands over its own data set: none is picked into a data set of before.
    m_caller = nullptr;
    // The base filter, the typed words and the working copy are not touched here;
    // PrepareWorkingCopy or the picking method replaces them.
    m_callerFilter.clear();
    m_categoryMode = false;
    m_codeSearchMode = false;
    ResetColumns();
    // Dropping the link keeps the button from running this pick's routine in the next one, which
    // may be for another kind of list.
    if (m_addItemsConnection)
        disconnect(m_addItemsConnection);
    m_addItems = nullptr;
    m_btnAdd->setVisible(false);
    hide();
}

// Empties the search without running Edit1Change, which would refilter the shown rows. Since that
// handler is skipped, m_search is cleared by hand, and m_wordPart is the calling method's job.
void TList1Frm::clearSearchQuietly()
{
    const QSignalBlocker block(m_edit1);
    m_edit1->clear();
    m_search.clear();
}

// Returns a guarded pointer by value: FormClose nulls m_caller during showModal, and the data set
// itself might be destroyed while the dialog is open. Picking without an earlier setDS1 ends in
// this error.
QPointer<TDataSet> TList1Frm::requireCaller() const
{
    if (!m_caller)
        throw TDbError(u"The selection list has no data set"_s);
    return m_caller;
}

void TList1Frm::setSearchText(const QString& text)
{
    // A QLineEdit emits no textChanged for equal text, so the filter is not rebuilt on this path.
    // Methods that reset the search this way call ApplyFilter themselves.
    if (m_edit1->text() == text) {
        m_search = text;
        return;
    }
    m_edit1->setText(text);   // runs Edit1Change
}

// --- columns ----------------------------------------------------------------------------

void TList1Frm::bindFirstColumn(const QString& fieldName)
{
    // Puts the given key field where Code normally stands and hides all columns; the calling
    // method then shows the ones it wants. ResetColumns brings Code back at close.
    QStringList columns = {fieldName, kName, u"Serial"_s, kSelect, kAmount, u"ColWidth"_s, u"ColPosition"_s};
    m_model->setProperty("firstField", fieldName);
    m_model->setColumns(columns);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_dbGrid1->setColumnHidden(c, true);
}

// A width above 0 is remembered even when the model lacks the field at the moment, so the
// modelReset handler can apply it once the column appears. A width of 0 leaves the present one
// alone, and hiding a column does not forget its width.
void TList1Frm::showColumn(const QString& fieldName, bool shown, int width)
{
    if (shown && width > 0)
        m_columnWidths.insert(fieldName, width);
    const int column = m_model->columnOf(fieldName);
    if (column < 0)
        return;
    m_dbGrid1->setColumnHidden(column, !shown);
    if (shown && width > 0)
        m_dbGrid1->setColumnWidth(column, width);
}

// Edit mode selects single cells, so one tick or amount can be current, and Tab moves between
// cells. Otherwise whole rows are selected and no key or click opens an editor.
void TList1Frm::setGridEditable(bool editable, const QStringList& editableFields)
{
    m_model->editableFields = editable ? editableFields : QStringList();
    // A double click is OK in every mode, so it never opens a cell.
    m_dbGrid1->setEditTriggers(editable ? QAbstractItemView::EditTriggers(QAbstractItemView::SelectedClicked
                                                                          | QAbstractItemView::EditKeyPressed
                                                                          | QAbstractItemView::AnyKeyPressed)
                                        : QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    m_dbGrid1->setTabKeyNavigation(editable);
    m_dbGrid1->setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

// The whole bottom panel follows the labels, and with it the OK and Cancel buttons. ShowList1 and
// ShowList2 show the panel alone, to have the buttons without the labels.
void TList1Frm::setSelectLabelsShown(bool shown)
{
    m_label2->setVisible(shown);
    m_label3->setVisible(shown);
    m_label4->setVisible(shown);
    m_bPanel->setVisible(shown);
}

// Returns to the plain state: one Name column 470 wide, no editing, no bottom panel, digits going
// to the search. It runs at creation and at each close, so a picking method sets only what differs
// from this.
void TList1Frm::ResetColumns()
{
    m_digitsToGrid = false;
    // The name column is bound to Name again (ShowListE binds it to EngName).
    QStringList columns = {kCode, kName, u"Serial"_s, kSelect, kAmount, u"ColWidth"_s, u"ColPosition"_s};
    m_model->setColumns(columns);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_dbGrid1->setColumnHidden(c, true);
    showColumn(kName, true, 470);
    setSelectLabelsShown(false);
    setGridEditable(false);
}

// --- filter -----------------------------------------------------------------------------

int TList1Frm::comboValue(const QComboBox& combo) const
{
    // The blank entry carries 0, and a combo without a current item gives an invalid value that
    // also converts to 0. Both mean no choice.
    return combo.currentData().toInt();
}

// Builds the filter from its stored parts and puts it on the shown rows. With the base Active = 1,
// the caller's filter ForSorting = 1 and the word ab, the result is ((Active = 1) AND (ForSorting
// = 1)) AND (Name Like '%ab%'). A caller filter equal to the base is not repeated.
void TList1Frm::ApplyFilter()
{
    if (!m_ds1)
        return;
    TDataSet& shown = *m_ds1;
    // Filtering is off while the text changes and goes on again last, so the rows are filtered
    // once, with the complete text.
    shown.setFiltered(false);
    m_categoryPart.clear();
    QString base = m_baseFilter;
    if (m_categoryMode) {
        // In category mode the filter handed to the picking method is the base, and m_baseFilter
        // takes no part.
        base = m_callerFilter;
        QStringList parts;
        const std::pair<QComboBox*, const char*> combos[] = {
            {m_cmbTypes, "TypeCode"}, {m_cmb1, "Category1Code"}, {m_cmb2, "Category2Code"}, {m_cmb3, "Category3Code"}};
        // isHidden is asked because isVisible is false for every child until the dialog is on
        // screen, and this also runs before showModal. Type 3 with first category 7 gives
        // (TypeCode = 3) AND (Category1Code = 7).
        for (const auto& [combo, field] : combos)
            if (const int value = comboValue(*combo); value != 0 && !combo->isHidden())
                parts << u"(%1 = %2)"_s.arg(QString::fromLatin1(field)).arg(value);
        m_categoryPart = parts.join(u" AND "_s);
    } else if (!m_callerFilter.isEmpty() && m_callerFilter != base) {
        // The caller's filter narrows the rows its data set was handed over with.
        base = base.isEmpty() ? m_callerFilter : u'(' + base + u") AND ("_s + m_callerFilter + u')';
    }
    // The caller's filter keeps its own precedence when more is added to it.
    const QString baseTerm = base.isEmpty() || (m_categoryPart.isEmpty() && m_wordPart.isEmpty())
        ? base : u'(' + base + u')';
    const QString wordTerm = m_wordPart.isEmpty() ? QString() : u'(' + m_wordPart + u')';
    shown.setFilter(joinParts({baseTerm, m_categoryPart, wordTerm}));
    shown.setFiltered(true);
}

// Turns the search text into one condition per word. "red  12" gives Name Like '%red%' AND Name
// Like '%12%', so word order and extra spaces do not matter. In code search mode each word must
// equal MarketerProductCode instead of being contained in Name.
void TList1Frm::Edit1Change()
{
    // The old state is taken before anything changes, because ApplyFilter has already switched
    // filtering off by the time a bad text can fail. The typed text itself is not rolled back.
    const QString previousWords = m_wordPart;
    const QString previousFilter = m_ds1 ? m_ds1->Filter() : QString();
    const bool previousFiltered = m_ds1 && m_ds1->Filtered();
    m_search = m_edit1->text();
    try {
        const QStringList words = m_search.trimmed().split(u' ', Qt::SkipEmptyParts).mid(0, kMaxWords);
        QStringList terms;
        for (const QString& word : words) {
            if (m_codeSearchMode)
                terms << u"MarketerProductCode = "_s + codeLiteral(word);
            else
                terms << u"Name Like "_s + likeLiteral(word);
        }
        m_wordPart = terms.join(u" AND "_s);
        ApplyFilter();
    } catch (const std::exception&) {
        // A filter the rows cannot take leaves the previous one in place.
        m_wordPart = previousWords;
        if (m_ds1) {
            // An error while restoring is swallowed, as this runs inside a slot that has no guard
            // around it.
            try {
                m_ds1->setFiltered(false);
                m_ds1->setFilter(previousFilter);
                m_ds1->setFiltered(previousFiltered);
            } catch (const std::exception&) {
            }
        }
    }
}

// --- keys -------------------------------------------------------------------------------

void TList1Frm::FormKeyPress(QChar key)
{
    // On an empty search Backspace does nothing.
    if (key == u'\b') {
        if (!m_search.isEmpty())
            setSearchText(m_search.chopped(1));
        return;
    }
    // Enter accepts the current row, as a double click does, from the grid as well as from the
    // search box.
    if (key == u'\r' || key == u'\n') {
        done(mrOk);
        return;
    }
    if (key == QChar(27)) {
        done(mrCancel);
        return;
    }
    // The list decides what can get into the search by key: quotes and percent signs are not on
    // it. Digits count only when ASCII, and not while m_digitsToGrid reserves them for the amount
    // cells.
    const bool accepted = key == u' ' || key == u'-' || key == u'.' || key == u':' || isAsciiLetter(key)
        || isHebrewLetter(key) || (key.isDigit() && key.unicode() < 128 && !m_digitsToGrid);
    if (accepted)
        setSearchText(m_search + key);
}

// Named keys are turned into the characters FormKeyPress knows. Enter and Escape do not go on to
// QDialog, where Enter could press a default button. Keys without text, such as the arrows, do go
// on.
void TList1Frm::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace)
        FormKeyPress(u'\b');
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        FormKeyPress(u'\r');
    else if (event->key() == Qt::Key_Escape)
        FormKeyPress(QChar(27));
    else if (text.size() == 1)
        FormKeyPress(text.at(0));
    else
        QDialog::keyPressEvent(event);
}

bool TList1Frm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_dbGrid1 || watched == m_edit1)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // In worker mode a digit passes through to the grid, where it can start an edit of the
        // amount.
        const bool digitForGrid = m_digitsToGrid && text.size() == 1 && text.at(0).isDigit();
        const bool typed = text.size() == 1 && text.at(0).isPrint() && !digitForGrid;
        const bool control = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
        // Keys handled here are swallowed, so the grid or search box does not act on them a second
        // time. Combinations with Ctrl or Alt pass untouched and keep their usual meaning.
        if ((typed || control) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && watched == m_edit1)
        m_edit1->setStyleSheet(u"background-color: yellow;"_s);
    if (event->type() == QEvent::FocusOut && watched == m_edit1)
        m_edit1->setStyleSheet(u"background-color: white;"_s);
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The comma drops the result of runGuarded and returns true, so the release counts as
        // handled whatever the click did.
        if (watched == m_label2)
            return runGuarded([this] { Label2Click(); }), true;
        if (watched == m_label3)
            return runGuarded([this] { Label3Click(); }), true;
        if (watched == m_label4)
            return runGuarded([this] { Label4Click(); }), true;
    }
    return QDialog::eventFilter(watched, event);
}

void TList1Frm::DBGrid1DblClick()
{
    done(mrOk);
}

// The first click on Name sorts by "Name". On the second the sort equals the field name, so it
// becomes "Name DESC"; the third differs again and returns to ascending. Columns whose field is
// not of kind fkData do not sort.
void TList1Frm::DBGrid1TitleClick(int column)
{
    const TField* f = m_model->fieldAt(column);
    if (!f || f->fieldKind() != fkData || !m_ds1 || !m_ds1->Active())
        return;
    const bool ascending = m_ds1->Sort() != f->fieldName();
    m_ds1->setSort(ascending ? f->fieldName() : f->fieldName() + u" DESC"_s);
    m_dbGrid1->horizontalHeader()->setSortIndicatorShown(true);
    m_dbGrid1->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// The last argument of SetBooleanFieldOnAllRecords chooses the action: 0 ticks for this "select
// all" label, 2 inverts for Label3 and 1 clears for Label4.
void TList1Frm::Label2Click()
{
    if (m_ds1)
        SetBooleanFieldOnAllRecords(*m_ds1, kSelect, 0);
}

void TList1Frm::Label3Click()
{
    if (m_ds1)
        SetBooleanFieldOnAllRecords(*m_ds1, kSelect, 2);
}

void TList1Frm::Label4Click()
{
    if (m_ds1)
        SetBooleanFieldOnAllRecords(*m_ds1, kSelect, 1);
}

// The top panel has no layout manager, so its controls must be placed again whenever the width
// changes.
void TList1Frm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TList1Frm::FormResize()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int width = m_panel2->width() > 0 ? m_panel2->width() : this->width();
    const int editWidth = 300;
    const int labelWidth = 90;
    // Right to left: the edit at the right edge with its label to its left, the navigator at
    // the far left; mirrored for left to right.
    const auto place = [&](QWidget* w, int x, int top, int w_, int h) {
        w->setGeometry(rtl ? width - x - w_ : x, top, w_, h);
    };
    int top = kGap;
    place(m_edit1, 10 + labelWidth + 10, top, editWidth, 24);
    place(m_label1, 10, top + 3, labelWidth, 20);
    place(m_nav1, width - 6 - 60, top, 60, 26);
    const std::pair<QComboBox*, QLabel*> rows[] = {
        {m_cmbTypes, m_typeslbl}, {m_cmb1, m_category1lbl}, {m_cmb2, m_category2lbl}, {m_cmb3, m_category3lbl}};
    // QRect's bottom is the last pixel inside: the edit covers 5 to 28, so the next row would
    // start at 33, and the types row is moved to at least 34.
    top = m_edit1->geometry().bottom() + kGap;
    for (const auto& [combo, label] : rows) {
        if (combo == m_cmbTypes)
            top = qMax(top, 34);
        place(combo, 10 + labelWidth + 10, top, editWidth, 24);
        place(label, 10, top, labelWidth, 20);
        // Only a shown combo moves the next row down, so hidden ones leave no gap. isVisibleTo
        // gives the right answer before the form itself is on screen.
        if (combo->isVisibleTo(this))
            top = combo->geometry().bottom() + kGap;
    }
}

// --- category filter ----------------------------------------------------------------------

void TList1Frm::fillLookupCombo(QComboBox& combo, TDataSet* dataSet, int value)
{
    // Refills the combo with signals blocked. The first entry is blank with value 0, and a wanted
    // value that is no longer among the rows falls back to it. A missing or closed data set leaves
    // just the blank entry.
    const QSignalBlocker block(combo);
    combo.clear();
    combo.addItem(QString(), 0);
    if (dataSet && dataSet->Active()) {
        const TField& code = dataSet->FieldByName(kCode);
        const TField& shown = dataSet->FieldByName(kName);
        // Rows by store index, so the data set's cursor stays where it is.
        for (int i = 0; i < dataSet->RecordCount(); ++i) {
            const int row = dataSet->storeRowAt(i);
            combo.addItem(shown.valueAtRow(row).toString(), code.valueAtRow(row).toInt());
        }
    }
    const int index = combo.findData(value);
    combo.setCurrentIndex(index < 0 ? 0 : index);
}

// Fills and shows the types combo and a combo for each category that has records, with the choices
// remembered from earlier lists. It must run before ApplyFilter, which looks at the mode set here
// and at which combos are shown.
void TList1Frm::ShowCategoryFilters()
{
    if (!Data)
        throw TDbError(u"The data module is not created"_s);
    m_categoryMode = true;
    // The type rows are read once and kept in the data module; later lists reuse them while they
    // stay active.
    if (!Data->TypesCategoryQry || !Data->TypesCategoryQry->Active()) {
        std::unique_ptr<TTvADODataSet> types =
            OpenRangeSelect(connection(), MainFrm ? MainFrm->UserCode : -1, Lang, 50, 0,
                            MainFrm ? MainFrm->AYear : -1, 1, QString(), QDateTime(), QDateTime());
        types->setConnection(nullptr);
        types->setObjectName(u"TypesCategoryQry"_s);
        // The data module becomes the owner as parent, the previous closed set is deleted, and
        // release comes last, so that an earlier failure still frees the new one.
        types->setParent(Data);
        delete Data->TypesCategoryQry;
        Data->TypesCategoryQry = types.release();
    }
    fillLookupCombo(*m_cmbTypes, Data->TypesCategoryQry, ListFilterType);
    m_cmbTypes->setVisible(true);
    m_typeslbl->setVisible(true);
    // Counts the height: 34 + 24 = 58 for the types row and 29 for each category row. With all
    // three categories that is 145, and the panel becomes 175 high.
    int bottom = 34 + 24;
    TTvADODataSet* categories[] = {Data->Category1Qry, Data->Category2Qry, Data->Category3Qry};
    QComboBox* combos[] = {m_cmb1, m_cmb2, m_cmb3};
    QLabel* labels[] = {m_category1lbl, m_category2lbl, m_category3lbl};
    const int remembered[] = {ListFilterCategory1, ListFilterCategory2, ListFilterCategory3};
    TTvADODataSet* names = Data->CategoriesNamesQry;
    for (int i = 0; i < 3; ++i) {
        // Categories are numbered from 1. Locate also moves the cursor of names, and the label
        // text further down is read from that same row.
        const bool hasRecords = names && names->Active()
            && names->Locate(u"CategoryCode"_s, i + 1) && names->FieldByName(u"Records"_s).asInteger() > 0;
        if (!hasRecords)
            continue;
        if (categories[i] && !categories[i]->Active())
            reopenDetached(*categories[i], connection());
        fillLookupCombo(*combos[i], categories[i], remembered[i]);
        labels[i]->setText(names->FieldByName(kName).asString());
        combos[i]->setVisible(true);
        labels[i]->setVisible(true);
        bottom += kGap + 24;
    }
    m_panel2->setFixedHeight(bottom + 30);
    FormResize();
}

// Besides hiding the controls, this takes the combos out of the category conditions, as
// ApplyFilter skips hidden ones.
void TList1Frm::HideCategoryFilters()
{
    for (QWidget* w : {static_cast<QWidget*>(m_cmbTypes), static_cast<QWidget*>(m_cmb1),
                       static_cast<QWidget*>(m_cmb2), static_cast<QWidget*>(m_cmb3),
                       static_cast<QWidget*>(m_typeslbl), static_cast<QWidget*>(m_category1lbl),
                       static_cast<QWidget*>(m_category2lbl), static_cast<QWidget*>(m_category3lbl)})
        w->setVisible(false);
    m_panel2->setFixedHeight(kPanelHeight);
}

void TList1Frm::cmbTypesChange()
{
    // The filter comes first, so the remembered choices stay as they were if it throws. The type
    // is remembered even when blank; a category is remembered when an entry is chosen, so blanking
    // one keeps the earlier choice for the next list.
    ApplyFilter();
    ListFilterType = comboValue(*m_cmbTypes);
    if (const int v = comboValue(*m_cmb1); v != 0)
        ListFilterCategory1 = v;
    if (const int v = comboValue(*m_cmb2); v != 0)
        ListFilterCategory2 = v;
    if (const int v = comboValue(*m_cmb3); v != 0)
        ListFilterCategory3 = v;
}

// --- working copy -----------------------------------------------------------------------

void TList1Frm::PrepareWorkingCopy()
{
    // Shows a clone of the caller's data set, so that filters, sorting and cursor moves in the
    // list stay off the caller's own view. It must come before ApplyFilter, since it sets both
    // m_ds1 and the base filter.
    if (!m_caller)
        throw TDbError(u"The selection list has no data set"_s);
    TDataSet& caller = *m_caller;
    auto copy = std::make_unique<TDataSet>();
    copy->setObjectName(caller.objectName());
    copy->Clone(caller);
    // The copy keeps the caller's filter and order.
    copy->setFilter(caller.Filter());
    copy->setFiltered(caller.Filtered());
    if (!caller.Sort().isEmpty())
        copy->setSort(caller.Sort());
    m_baseFilter = currentFilter(caller);
    // The grid moves to the new copy before the assignment below frees the previous one; in the
    // other order the model would still point at a freed data set.
    setShownDataSet(copy.get());
    m_workingCopy = std::move(copy);
}

// --- picking operations -----------------------------------------------------------------

namespace {
// Makes the row whose KeyField is Value current; the first row when there is none.
void locateOrFirst(TDataSet& dataSet, const QString& keyField, const QVariant& value)
{
    if (!dataSet.Active())
        return;
    if (value.isNull() || !value.isValid() || !dataSet.Locate(keyField, value))
        dataSet.First();
}
} // namespace

// Picks by Code and returns it; on cancel or an empty list the given Value comes back, with null
// becoming 0. With UseCallerDataSet the caller's own rows are filtered while the list is open and
// restored afterwards. Otherwise a copy is shown and the caller is moved to the chosen row at the
// end.
int TList1Frm::ShowList(QObject*, const QVariant& Value, const QString& Filter, bool UseCallerDataSet)
{
    QPointer<TDataSet> caller = requireCaller();
    const QString callerFilterText = caller->Filter();
    const bool callerFiltered = caller->Filtered();
    bool chosen = false;
    QVariant code;
    {
        auto restore = qScopeGuard([&] {
            setShownDataSet(nullptr);
            // The list's filter narrowed the caller's own rows only while it was open; the
            // caller stays on the row it was left on.
            if (UseCallerDataSet && caller) {
                // The bookmark is taken before the filter changes, as refiltering can move the
                // cursor. It is used only if the row still exists.
                const TBookmark row = caller->Active() ? caller->GetBookmark() : -1;
                try {
                    caller->setFiltered(false);
                    caller->setFilter(callerFilterText);
                    caller->setFiltered(callerFiltered);
                    if (row >= 0 && caller->BookmarkValid(row))
                        caller->GotoBookmark(row);
                } catch (const std::exception&) {
                }
            }
        });
        if (UseCallerDataSet) {
            // The base is the caller's own filter, not one kept from an earlier data set.
            m_baseFilter = currentFilter(*caller);
            setShownDataSet(caller);
        } else {
            PrepareWorkingCopy();
        }
        m_callerFilter = Filter;
        // The old words are dropped first, because setSearchText skips Edit1Change when the box is
        // already empty. The ApplyFilter call then covers both cases.
        m_wordPart.clear();
        setSearchText(QString());
        ApplyFilter();
        showColumn(kCode, false);
        locateOrFirst(*m_ds1, kCode, Value);
        chosen = showModal() == mrOk && !m_ds1->IsEmpty();
        // The code is read inside this scope, since the guard detaches m_ds1 at its end.
        if (chosen)
            code = m_ds1->FieldByName(kCode).value();
    }
    if (!chosen)
        return Value.toInt();
    if (!UseCallerDataSet && caller)
        caller->Locate(kCode, code);
    return code.toInt();
}

// Works like ShowList on a working copy, with EngName as the visible column. The swapped column
// list lasts until FormClose resets it.
int TList1Frm::ShowListE(QObject*, const QVariant& Value, const QString& Filter)
{
    QPointer<TDataSet> caller = requireCaller();
    PrepareWorkingCopy();
    auto clear = qScopeGuard([this] { setShownDataSet(nullptr); });
    m_callerFilter = Filter;
    m_wordPart.clear();
    clearSearchQuietly();
    ApplyFilter();
    QStringList columns = {kCode, u"EngName"_s, u"Serial"_s, kSelect, kAmount, u"ColWidth"_s, u"ColPosition"_s};
    m_model->setColumns(columns);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_dbGrid1->setColumnHidden(c, true);
    showColumn(u"EngName"_s, true, 470);
    locateOrFirst(*m_ds1, kCode, Value);
    if (showModal() != mrOk || m_ds1->IsEmpty())
        return Value.toInt();
    const QVariant code = m_ds1->FieldByName(kCode).value();
    caller->Locate(kCode, code);
    return code.toInt();
}

// Picks by name. Cancelling, or confirming an empty list, puts CurrentName into ResultName. The
// caller is moved to the current name before the list opens and to the chosen one after OK.
void TList1Frm::ShowList1(QObject*, const QString& CurrentName, const QString& Filter, QString& ResultName)
{
    QPointer<TDataSet> caller = requireCaller();
    m_bPanel->setVisible(true);
    PrepareWorkingCopy();
    auto clear = qScopeGuard([this] { setShownDataSet(nullptr); });
    m_callerFilter = Filter;
    m_wordPart.clear();
    clearSearchQuietly();
    ApplyFilter();
    locateOrFirst(*m_ds1, kName, CurrentName);
    locateOrFirst(*caller, kName, CurrentName);
    if (showModal() != mrOk || m_ds1->IsEmpty()) {
        ResultName = CurrentName;
        return;
    }
    ResultName = m_ds1->FieldByName(kName).asString();
    caller->Locate(kName, ResultName);
}

// Picks by any key field. m_chosenKey is emptied at the start and filled only after OK, so a
// caller can tell a cancel from picking the same value again, which the returned number alone does
// not show.
int TList1Frm::ShowList2(QObject*, const QVariant& Value, const QString& KeyField, const QString& Filter,
                         bool WithCategories)
{
    QPointer<TDataSet> caller = requireCaller();
    m_chosenKey.clear();
    m_bPanel->setVisible(true);
    m_wordPart.clear();
    if (WithCategories)
        ShowCategoryFilters();
    PrepareWorkingCopy();
    auto clear = qScopeGuard([this] { setShownDataSet(nullptr); });
    m_callerFilter = Filter;
    setSearchText(QString());
    ApplyFilter();
    showColumn(kCode, false);
    locateOrFirst(*m_ds1, KeyField, Value);
    locateOrFirst(*caller, KeyField, Value);
    if (showModal() != mrOk || m_ds1->IsEmpty())
        return Value.toInt();
    m_chosenKey = m_ds1->FieldByName(KeyField).value();
    caller->Locate(KeyField, m_chosenKey);
    return m_chosenKey.toInt();
}

// Shows the key field, 80 wide, beside the name. No filter is added at the start: the copy already
// carries the caller's own from PrepareWorkingCopy, and typing brings in ApplyFilter.
int TList1Frm::ShowList2WithCode(QObject*, const QVariant& Value, const QString& KeyField)
{
    QPointer<TDataSet> caller = requireCaller();
    m_wordPart.clear();
    PrepareWorkingCopy();
    m_callerFilter.clear();
    clearSearchQuietly();
    bindFirstColumn(KeyField);
    showColumn(KeyField, true, 80);
    showColumn(kName, true, 470);
    locateOrFirst(*m_ds1, KeyField, Value);
    locateOrFirst(*caller, KeyField, Value);
    if (showModal() != mrOk || m_ds1->IsEmpty())
        return Value.toInt();
    const QVariant key = m_ds1->FieldByName(KeyField).value();
    caller->Locate(KeyField, key);
    return key.toInt();
}

int TList1Frm::ShowList2OnlyCode(QObject*, const QVariant& Value, const QString& KeyField, const QString& Filter,
                                 bool WithCategories)
{
    QPointer<TDataSet> caller = requireCaller();
    m_wordPart.clear();
    // Set before any word is turned into a condition. The guard covers an error raised before
    // showModal, where FormClose would not run to reset it.
    m_codeSearchMode = true;
    auto codeMode = qScopeGuard([this] { m_codeSearchMode = false; });
    if (WithCategories)
        ShowCategoryFilters();
    PrepareWorkingCopy();
    m_callerFilter = Filter;
    setSearchText(QString());
    ApplyFilter();
    showColumn(kCode, true, 80);
    locateOrFirst(*m_ds1, KeyField, Value);
    locateOrFirst(*caller, KeyField, Value);
    if (showModal() != mrOk || m_ds1->IsEmpty())
        return Value.toInt();
    const QVariant key = m_ds1->FieldByName(KeyField).value();
    caller->Locate(KeyField, key);
    return key.toInt();
}

// --- multi-select -----------------------------------------------------------------------

void TList1Frm::multiSelect(bool ShowCode)
{
    // Makes the list one for ticking: Select is the only editable column, and the labels for all
    // rows appear together with the buttons.
    setGridEditable(true, {kSelect});
    showColumn(kCode, ShowCode, 50);
    showColumn(kName, true, 350);
    showColumn(kAmount, false);
    showColumn(kSelect, true);
    setSelectLabelsShown(true);
    // Starts on the tick cell of the current row, so editing keys act there. As the column is
    // visible, syncGridRow keeps it while the row changes.
    if (const int column = m_model->columnOf(kSelect); column >= 0 && m_ds1 && m_ds1->currentIndex() >= 0)
        m_dbGrid1->setCurrentIndex(m_model->index(m_ds1->currentIndex(), column));
}

// Ticks the rows whose field value is in the comma list Codes, then lets the user change the
// ticks. The result is only the dialog's answer; the ticks stay in the shown rows, which remain
// attached after the close.
int TList1Frm::ListSelect(const QString& Codes, const QString& FieldName, bool ShowCode)
{
    PrepareWorkingCopy();
    TDataSet& copy = *m_ds1;
    if (!Codes.isEmpty()) {
        // The controls are off during the run, so the grid does not follow every row. The guard
        // returns to the first row and turns them on again, also after an error.
        copy.DisableControls();
        auto enable = qScopeGuard([&] {
            copy.First();
            copy.EnableControls();
        });
        TField& key = copy.FieldByName(FieldName);
        TField& select = copy.FieldByName(kSelect);
        for (copy.First(); !copy.Eof(); copy.Next()) {
            if (IsInCommaList(key.asString(), Codes)) {
                copy.Edit();
                select.setValue(true);
                copy.Post();
            }
        }
    }
    multiSelect(ShowCode);
    return showModal();
}

// Shows the caller's own rows instead of a copy, starting with the ticks they already carry, so
// the user's changes land in the caller directly.
int TList1Frm::ListSelectA(const QString&, const QString&, bool ShowCode)
{
    if (!m_caller)
        throw TDbError(u"The selection list has no data set"_s);
    setShownDataSet(m_caller);
    multiSelect(ShowCode);
    return showModal();
}

int TList1Frm::ListSelectWarhsPalletsSelect(const QString& Codes, const QString& FieldName, bool ShowCode)
{
    HideCategoryFilters();
    return ListSelectA(Codes, FieldName, ShowCode);
}

namespace {
// The ticked codes of the rows in their order, also the ones the typed words hide.
template <typename Each>
void forEveryRow(TDataSet& dataSet, Each each)
{
    // A fresh clone carries no filter until one is set, so all rows are visited, and the cursor of
    // the shown data set stays put. The order is copied, so results follow the grid.
    TDataSet all;
    all.Clone(dataSet);
    if (!dataSet.Sort().isEmpty())
        all.setSort(dataSet.Sort());
    for (all.First(); !all.Eof(); all.Next())
        each(all);
}
} // namespace

// Lets the user tick codes of any data set. Selected gives the starting ticks and receives the
// result: "3,7", with 7 unticked and 9 ticked, comes back as "3,9" if the rows are in that order.
// Cancel leaves it unchanged.
int TList1Frm::SelectCodes(TDataSet& DataSet, const QString& CodeField, const QString& NameField,
                           const QString& Exclude, QString& Selected)
{
    m_digitsToGrid = false;
    // Qry1 may still hold the worker mode's filter Active = 1 and its sort. They go before
    // filling, as the rows added here leave Active unset and that filter could hide them.
    m_qry1->Close();
    m_qry1->setFiltered(false);
    m_qry1->setFilter(QString());
    m_qry1->setSort(QString());
    m_qry1->CreateDataSet();
    {
        const TField& code = DataSet.FieldByName(CodeField);
        const TField& name = DataSet.FieldByName(NameField);
        // Reading by store row leaves the cursor of the source where it was.
        for (int i = 0; i < DataSet.RecordCount(); ++i) {
            const int row = DataSet.storeRowAt(i);
            const QString value = code.valueAtRow(row).toString();
            if (IsInCommaList(value, Exclude))
                continue;
            m_qry1->Append();
            m_qry1->FieldByName(kCode).setValue(code.valueAtRow(row));
            m_qry1->FieldByName(kName).setValue(name.valueAtRow(row));
            m_qry1->FieldByName(kSelect).setValue(IsInCommaList(value, Selected));
            m_qry1->Post();
        }
        m_qry1->First();
    }
    m_baseFilter.clear();
    m_wordPart.clear();
    setShownDataSet(m_qry1);
    clearSearchQuietly();
    setGridEditable(true, {kSelect});
    showColumn(kCode, true, 60);
    showColumn(kName, true, 400);
    showColumn(kSelect, true);
    resize(520, height());
    setSelectLabelsShown(true);
    if (showModal() != mrOk)
        return mrCancel;
    QStringList ticked;
    forEveryRow(*m_qry1, [&](TDataSet& rows) {
        if (rows.FieldByName(kSelect).asBoolean())
            ticked << rows.FieldByName(kCode).asString();
    });
    Selected = ticked.join(u',');
    return mrOk;
}

// Fills Qry1 with a row for each worker. Those in Amounts are ticked and carry their amount, the
// others get 1 unticked: an Amounts row of worker 5 with 2.5 gives worker 5 ticked at 2.5.
void TList1Frm::FillWorkersList(TDataSet& Amounts, bool OnlyActive)
{
    if (!Data || !Data->WorkersQry)
        throw TDbError(u"The data module is not created"_s);
    TDataSet& workers = *Data->WorkersQry;
    m_qry1->Close();
    m_qry1->setFiltered(false);
    m_qry1->setFilter(QString());
    m_qry1->setSort(QString());
    m_qry1->CreateDataSet();
    // The amounts by worker, read once.
    QHash<int, double> amounts;
    if (Amounts.Active()) {
        const TField& worker = Amounts.FieldByName(u"WorkerCode"_s);
        const TField& amount = Amounts.FieldByName(kAmount);
        for (int i = 0; i < Amounts.RecordCount(); ++i) {
            const int row = Amounts.storeRowAt(i);
            const int code = worker.valueAtRow(row).toInt();
            // When a worker occurs more than once, the first amount counts.
            if (!amounts.contains(code))
                amounts.insert(code, amount.valueAtRow(row).toDouble());
        }
    }
    if (workers.Active()) {
        const TField& code = workers.FieldByName(kCode);
        // The name in the user's language goes into Name, so sorting and typed words work on the
        // text that is shown.
        const TField& name = workers.FieldByName(Lang == 1 ? kName : u"EngName"_s);
        const TField& active = workers.FieldByName(u"Active"_s);
        for (int i = 0; i < workers.RecordCount(); ++i) {
            const int row = workers.storeRowAt(i);
            const int worker = code.valueAtRow(row).toInt();
            m_qry1->Append();
            m_qry1->FieldByName(kCode).setValue(worker);
            m_qry1->FieldByName(kName).setValue(name.valueAtRow(row));
            m_qry1->FieldByName(u"Active"_s).setValue(active.valueAtRow(row).toBool());
            const auto found = amounts.constFind(worker);
            m_qry1->FieldByName(kAmount).setValue(found == amounts.constEnd() ? 1.0 : *found);
            m_qry1->FieldByName(kSelect).setValue(found != amounts.constEnd());
            m_qry1->Post();
        }
    }
    m_qry1->First();
    // Inactive workers are hidden, not left out. One that was in Amounts keeps its tick and is
    // still stored after OK, because forEveryRow ignores the filter.
    if (OnlyActive) {
        m_qry1->setFilter(u"Active = 1"_s);
        m_qry1->setFiltered(true);
    }
}

// Lets the user tick active workers and type their amounts. Amounts is rewritten after OK and left
// alone on cancel.
int TList1Frm::SelectWorkers(TDataSet& Amounts)
{
    FillWorkersList(Amounts, true);
    m_digitsToGrid = true;
    // Typed words narrow the active workers, never widen them to all.
    m_baseFilter = currentFilter(*m_qry1);
    m_wordPart.clear();
    clearSearchQuietly();
    m_qry1->setSort(kName);
    setShownDataSet(m_qry1);
    setGridEditable(true, {kAmount, kSelect});
    m_digitsToGrid = true;
    showColumn(kName, true, 250);
    showColumn(kAmount, true, 80);
    showColumn(kSelect, true);
    setSelectLabelsShown(true);
    // showModal's close resets the columns, and with them where digits go.
    const int result = showModal();
    if (result == mrOk)
        StoreSelectedWorkers(Amounts);
    return result;
}

// Replaces all rows of Amounts with the ticked workers and sets the two global lists. Worker 5
// with 2.5 and worker 8 with 1 give the amounts "5,2.5,8,1" and the codes "5,8".
void TList1Frm::StoreSelectedWorkers(TDataSet& Amounts)
{
    // A row still being edited is settled first, so the amount typed last is in the rows before
    // they are read.
    m_qry1->CheckBrowseMode();
    Amounts.CheckBrowseMode();
    SelectedWorkerAmounts.clear();
    SelectedWorkerCodes.clear();
    Amounts.DisableControls();
    auto enable = qScopeGuard([&] { Amounts.EnableControls(); });
    Amounts.First();
    // Delete leaves the cursor on a remaining row, so the loop needs no Next; one would skip rows.
    while (!Amounts.IsEmpty())
        Amounts.Delete();
    QStringList amounts;
    QStringList codes;
    forEveryRow(*m_qry1, [&](TDataSet& rows) {
        if (!rows.FieldByName(kSelect).asBoolean())
            return;
        const int code = rows.FieldByName(kCode).asInteger();
        const double amount = rows.FieldByName(kAmount).asFloat();
        Amounts.Append();
        Amounts.FieldByName(u"WorkerCode"_s).setValue(code);
        Amounts.FieldByName(kAmount).setValue(amount);
        Amounts.Post();
        amounts << QString::number(code) << QString::number(amount);
        codes << QString::number(code);
    });
    SelectedWorkerAmounts = amounts.join(u',');
    SelectedWorkerCodes = codes.join(u',');
}

// --- show all -----------------------------------------------------------------------------

void TList1Frm::ShowAllClick(QObject*)
{
    // Ticking the box drops the ForSorting condition and keeps Active, so the list grows.
    const QString filter = m_showAll->isChecked() ? u"Active = 1"_s : u"ForSorting = 1 AND Active = 1"_s;
    // While the list is shown the filter is its base: the words typed stay on it.
    if (m_workingCopy && m_ds1 == m_workingCopy.get()) {
        m_baseFilter = filter;
        ApplyFilter();
        return;
    }
    // Without a working copy on screen the filter goes straight onto the shown data set, or onto
    // the caller's if nothing is shown.
    TDataSet* shown = m_ds1 ? m_ds1.data() : m_caller.data();
    if (!shown)
        return;
    shown->setFiltered(false);
    shown->setFilter(filter);
    shown->setFiltered(true);
}

// --- add items ----------------------------------------------------------------------------

bool TList1Frm::canAddItems(AddItemsRoutine routine)
{
    // Tells whether the screen behind an add routine is registered. An unknown routine gives
    // false, and bindAddItems then shows the button disabled.
    const ScreenRegistry& registry = ScreenRegistry::instance();
    if (routine == &TList1Frm::AddFieldOperations)
        return registry.has(kFieldOperationsScreen);
    if (routine == &TList1Frm::AddProducts)
        return registry.has(kProductsScreen);
    if (routine == &TList1Frm::AddInstractors)
        return registry.has(kInstractorsScreen);
    return false;
}

// Ties the add button to one routine, or hides it for null. The previous link goes first, or one
// click would run both. FormClose undoes this, so it must be repeated for each pick.
void TList1Frm::bindAddItems(AddItemsRoutine routine)
{
    if (m_addItemsConnection)
        disconnect(m_addItemsConnection);
    m_addItems = routine;
    if (routine)
        m_addItemsConnection = connect(m_btnAdd, &QPushButton::clicked, this,
                                       [this, routine] { runGuarded([&] { (this->*routine)(); }); });
    m_btnAdd->setEnabled(routine && canAddItems(routine));
    m_btnAdd->setVisible(routine != nullptr);
}

void TList1Frm::showAddItemsScreen(const QString& className)
{
    QWidget* screen = ScreenRegistry::instance().single(className, connection());
    showScreenModally(*screen);
}

void TList1Frm::AddFieldOperations()
{
    QWidget* screen = ScreenRegistry::instance().single(kFieldOperationsScreen, connection());
    if (auto* departments = screen->findChild<QComboBox*>(u"cmbDepartments"_s)) {
        // findData gives -1 for a department that is not in the combo, which leaves the combo
        // without a choice.
        const int index = departments->findData(AddItemsDepartment);
        departments->setCurrentIndex(index);
    }
    showScreenModally(*screen);
    // The editor is looked up, not created: if it does not exist there are no rows to refresh.
    if (QWidget* editor = ScreenRegistry::instance().existing(kActivityEditorScreen)) {
        if (auto* types = editor->findChild<TTvADODataSet*>(u"FieldOpDQry"_s)) {
            reopenDetached(*types, connection());
            // The editor's copy of the sub-types is made again from the fresh rows, narrowed
            // as the editor narrows it.
            if (auto* subTypes = editor->findChild<TDataSet*>(u"SubOpQry"_s)) {
                subTypes->Clone(*types);
                subTypes->setFilter(u"MasterSerial = "_s + QString::number(AddItemsDepartment));
                subTypes->setFiltered(true);
                // The list shown on them offers the type just added.
                if (m_caller == subTypes)
                    showRowsOf(*subTypes);
            }
        }
    }
    // Focus returns to the grid, so typing goes on narrowing the list.
    m_dbGrid1->setFocus();
}

void TList1Frm::AddProducts()
{
    // The list has the stay-on-top flag, so it is sent back before the other screen opens. The
    // guard raises it again even if that screen throws.
    lower();
    {
        auto front = qScopeGuard([this] { raise(); });
        showAddItemsScreen(kProductsScreen);
    }
    if (QWidget* orders = ScreenRegistry::instance().existing(kProductsOrdersScreen))
        if (auto* products = orders->findChild<TTvADODataSet*>(u"ProductsQry"_s)) {
            reopenDetached(*products, connection());
            showRowsOf(*products);
        }
    m_dbGrid1->setFocus();
}

void TList1Frm::showRowsOf(TDataSet& source)
{
    // Does nothing unless a pick is under way on a working copy; the caller is null after a close.
    if (!m_caller || !m_workingCopy)
        return;
    // The orders' list hands over a copy of its inputs: made again from the rows read now.
    if (m_caller != &source) {
        // The filter is saved and set again because Clone takes over the rows anew, and the
        // caller's narrowing should outlast that.
        const QString filter = m_caller->Filter();
        const bool filtered = m_caller->Filtered();
        m_caller->Clone(source);
        m_caller->setFilter(filter);
        m_caller->setFiltered(filtered);
    }
    // A new copy is made from the fresh rows. ApplyFilter then adds the caller's filter, the
    // categories and the words, which are still stored, so the user's search survives the refresh.
    PrepareWorkingCopy();
    ApplyFilter();
}

void TList1Frm::AddInstractors()
{
    lower();
    {
        auto front = qScopeGuard([this] { raise(); });
        showAddItemsScreen(kInstractorsScreen);
    }
    // The advisers' rows are read again whenever the data module has them, even if the list on
    // screen shows something else.
    if (Data && Data->InstractorsQry) {
        reopenDetached(*Data->InstractorsQry, connection());
        // The list shown on them offers the adviser just added.
        showRowsOf(*Data->InstractorsQry);
    }
    m_dbGrid1->setFocus();
}

// Borrows the shared list for one pick: sets title and data set, and lets go of both data set and
// add button when it goes out of scope. A closed ADO data set is opened first; other kinds are
// shown as they are. A second pick needs a new object, because closing the list forgets the
// caller.
TList1Choice::TList1Choice(TTvADOConnection& connection, TDataSet& list, int captionText)
    : m_list(TList1Frm::instance(connection))
{
    if (auto* ado = qobject_cast<TTvADODataSet*>(&list); ado && !ado->Active())
        ado->Open();
    m_list.setWindowTitle(MessageText(captionText));
    m_list.setDS1(&list);
}

// The shared form outlives the handed-over data set, which may be a local variable as in
// PickActive, so the pointers to it must go now.
TList1Choice::~TList1Choice()
{
    m_list.bindAddItems(nullptr);
    m_list.setDS1(nullptr);
}

// Picks a value for one field of the current row. Code uses ShowList and any other key ShowList2
// without category combos.
void PickCode(TTvADOConnection& connection, QObject* sender, TDataSet& list, int captionText, TDataSet& rows,
              const QString& codeField, const QString& listKey, TList1Frm::AddItemsRoutine addItems)
{
    TList1Choice choice(connection, list, captionText);
    if (addItems)
        choice->bindAddItems(addItems);
    // A row already being inserted or edited stays in that state.
    if (rows.State() == dsBrowse)
        rows.Edit();
    TField& code = rows.FieldByName(codeField);
    const int chosen = listKey == u"Code"_s ? choice->ShowList(sender, code.value(), QString())
                                            : choice->ShowList2(sender, code.value(), listKey, QString(), false);
    // Writes only a real change. A null field with the list cancelled gives 0 and stays null;
    // picking 5 over 5 writes nothing.
    if (code.isNull() ? chosen != 0 : chosen != code.asInteger())
        code.setValue(chosen);
}

// Gives a clone narrowed to active rows, leaving the filter of the source alone. The source is
// opened first, since the clone takes its rows.
void CloneActiveWorkers(TDataSet& copy, TTvADODataSet& workers)
{
    if (!workers.Active())
        workers.Open();
    copy.Clone(workers, ltReadOnly);
    copy.setFilter(u"Active = 1"_s);
    copy.setFiltered(true);
}

void PickActive(TTvADOConnection& connection, QObject* sender, TTvADODataSet& list, int captionText,
                TDataSet& rows, const QString& codeField, const QString& listKey)
{
    // This clone outlives the pick: PickCode's TList1Choice detaches the shared list before
    // returning.
    TTvADODataSet active;
    CloneActiveWorkers(active, list);
    PickCode(connection, sender, active, captionText, rows, codeField, listKey);
}

void PickActiveWorker(TTvADOConnection& connection, QObject* sender, TTvADODataSet& workers, int captionText,
                      TDataSet& rows, const QString& codeField)
{
    PickActive(connection, sender, workers, captionText, rows, codeField);
}

// Picks an active plot in a list of its own, so the shared list's data set and filters are not
// disturbed. Returns no value on cancel.
std::optional<int> PickActivePlot(TTvADOConnection& connection, QObject* sender, TDataSet& plots,
                                  const QVariant& current)
{
    if (!plots.Active())
        plots.Open();
    // Declared before the picker, so it is destroyed after it. The guard, declared last, detaches
    // the picker from the copy first.
    TDataSet copy;
    copy.Clone(plots);
    TList1Frm picker(connection);
    picker.setWindowTitle(LangText(621));
    picker.setDS1(&copy);
    const auto clear = qScopeGuard([&picker] { picker.setDS1(nullptr); });
    const int chosen = picker.ShowList2(sender, current, u"Code"_s, u"Active = 1"_s, true);
    // The number alone cannot show a cancel, since ShowList2 then returns the current value; the
    // chosen key stays invalid in that case.
    if (!picker.chosenKey().isValid())
        return std::nullopt;
    return chosen;
}
