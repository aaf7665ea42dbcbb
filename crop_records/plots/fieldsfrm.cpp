/*
 * Shows the season's plots in a grid over the data module's shared dataset, which the card edits
 * as well. The constructor lays out the columns and the header, and FormCreate then sets titles,
 * widths and the filter box, once the category names are known. Cells with a picker go through
 * dbGrid1EditButtonClick, which chooses the list by field name, and rows are written by free
 * functions that the write routines call. Both season imports demand an empty season and end by
 * reopening the plots. Dataset signals start a timer that sums the total area.
 */
#include "fieldsfrm.h"
#include "fields1frm.h"
#include "fieldwrites.h"
#include "plotpickers.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/pickers/typeselectfrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "framework/ui/waitfrm.h"
#include "shell/webreports/webreportcommands.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The live screen or null, set by the constructor and cleared by the destructor.
TFieldsFrm* FieldsFrm = nullptr;

namespace {
// A language number below 1 is taken as language 1.
int language() { return Lang < 1 ? 1 : Lang; }
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }
// Like the account, -1 when there is no main form.
int season() { return MainFrm ? MainFrm->AYear : -1; }

// The family's picture in its cell, scaled to the row; no text, and never edited in the grid
// (the field itself stays writable for the data module's copy of the pictures).
class PictureDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        QStyledItemDelegate::paint(painter, background, QModelIndex());
        // The edit role hands over the field's raw bytes, from which the image is decoded at each
        // paint.
        const QByteArray bytes = index.data(Qt::EditRole).toByteArray();
        QImage image;
        // An empty field, or bytes that do not decode, leave the cell with its background alone.
        if (bytes.isEmpty() || !image.loadFromData(bytes))
            return;
        // Two pixels less each way leave a margin of about one pixel around: a cell 28 wide and 22
        // high gives the picture at most 26 by 20, with its proportions kept.
        const QImage scaled = image.scaled(option.rect.size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QRect target(QPoint(), scaled.size());
        target.moveCenter(option.rect.center());
        painter->drawImage(target, scaled);
    }
};

// Index n stands for category n + 1, in both tables and in showCategoryColumns. The digit inside
// the names is also what the edit button reads to tell which category to pick.
const char16_t* const kCategoryCodes[] = {u"Category1Code", u"Category2Code", u"Category3Code"};
const char16_t* const kCategoryLookups[] = {u"LuCategory1", u"LuCategory2", u"LuCategory3"};
} // namespace

TFieldsFrm::TFieldsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"FieldsFrm"_s, parent), m_data(data), m_cmbFilter(new QComboBox(this)),
      m_edtSearch(new QLineEdit(this)), m_label1(new QLabel(this)), m_bitBtn1(new QPushButton(this)),
      m_bitBtn2(new QPushButton(this)), m_lblTotalDunams(new QLabel(this)),
      m_fieldsTetailsAct(new QAction(this))
{
    FieldsFrm = this;
    DestroyOnClose = true;
    // Language times 10000 plus the text's number: this is text 553 in language 1, number 10553.
    // FormCreate forms the picture column's title in the same way, 28622 for language 2.
    setWindowTitle(LoadLangString(10000 + 553));
    // The dataset is the data module's own, so its cursor, its filter and a pending edit are
    // shared with the card and remain when this screen is gone.
    setSharedDataSet(*data.FieldsQry);

    addColumn(u"FieldNo"_s, 600).width(60);
    addColumn(u"FieldDesc"_s, 603).width(110);
    addColumn(u"LuType"_s, 601).width(120).picker();
    addColumn(u"Pic"_s, 0).width(28);
    addColumn(u"TypeInfo"_s, 602).width(90);
    addColumn(u"Dunams"_s, 608).width(70);
    addColumn(u"LuMenagment"_s, 735).width(150).picker();
    addColumn(u"LuFieldType"_s, 610).width(90).picker();
    addColumn(u"LuSoilType"_s, 611).width(90).picker();
    addColumn(u"LuWaterType"_s, 624).width(90).picker();
    addColumn(u"PlantingInfo"_s, 607).width(120);
    addColumn(u"Density"_s, 609).width(70);
    addColumn(u"FromLineNo"_s, 605).width(55);
    addColumn(u"UntilLineNo"_s, 606).width(55);
    addColumn(u"FieldLocation"_s, 604).width(100);
    addColumn(u"PlantDate"_s, 613).width(85).editMask(kDateEditMask);
    addColumn(u"FirstPickDate"_s, 614).width(85).editMask(kDateEditMask);
    addColumn(u"LastPickDate"_s, 615).width(85).editMask(kDateEditMask);
    addColumn(u"NewField"_s, 616).width(60);
    addColumn(u"Organic"_s, 617).width(55);
    addColumn(u"Active"_s, 618).width(50);
    addColumn(u"LuWorker"_s, 612).width(100).picker();
    addColumn(u"Remarks"_s, 619).width(150);
    // All six category columns are always added. showCategoryColumns hides the pairs that are not
    // in use.
    for (int n = 0; n < 3; ++n) {
        addColumn(QString::fromUtf16(kCategoryCodes[n]), 0).width(60).picker();
        addColumn(QString::fromUtf16(kCategoryLookups[n]), 0).width(90).picker();
    }
    addColumn(u"GIS"_s, 0).width(70);
    addColumn(u"Cordinates"_s, 2561).width(140).picker();
    // Column 3 is Pic, counted from 0 after FieldNo, FieldDesc and LuType. A column added or moved
    // before it needs this number changed too.
    dbGrid1()->setItemDelegateForColumn(3, new PictureDelegate(dbGrid1()));

    // The header: the card link and the two season buttons by the navigator, the search and
    // the filter by the toolbar.
    m_label1->setObjectName(u"Label1"_s);
    m_label1->setText(u"פרטי חלקה (F5)"_s);
    m_label1->setCursor(Qt::PointingHandCursor);
    m_label1->setStyleSheet(u"QLabel { color: navy; text-decoration: underline; }"_s);
    m_label1->installEventFilter(this);
    m_bitBtn1->setObjectName(u"BitBtn1"_s);
    m_bitBtn1->setText(u"יבוא חלקות"_s);
    m_bitBtn1->setToolTip(u"יבוא חלקות משנה קודמת"_s);
    m_bitBtn2->setObjectName(u"BitBtn2"_s);
    m_bitBtn2->setText(u"יבוא נתונים"_s);
    m_bitBtn2->setToolTip(u"החלף שנת עבודה לחלקות נבחרות"_s);
    m_edtSearch->setObjectName(u"edtSearch"_s);
    m_edtSearch->setToolTip(u"Search field By No"_s);
    m_edtSearch->setFixedWidth(80);
    m_edtSearch->setClearButtonEnabled(true);
    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    m_cmbFilter->addItems({u"כל החלקות בעונה"_s, u"חלקות פעילות בלבד"_s});
    m_cmbFilter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);   // its texts whole
    m_cmbFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);          // in the language's words too
    fitFilterWidth();
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        // Each insertion moves the later items along, so the fixed positions 2 to 6 hold only in
        // this order.
        top->insertSpacing(2, 12);
        top->insertWidget(3, m_label1);
        top->insertSpacing(4, 12);
        top->insertWidget(5, m_bitBtn1);
        top->insertWidget(6, m_bitBtn2);
        // after the stretch, before the toolbar
        top->insertWidget(top->count() - 1, m_edtSearch);
        // The layout has grown by the search edit, so one before the end is now the place after
        // it: the filter follows the search, and the toolbar stays last.
        top->insertWidget(top->count() - 1, m_cmbFilter);
    }
    PrintBtn()->show();
    m_lblTotalDunams->setObjectName(u"lblTotalDunams"_s);
    if (auto* status = findChild<QStatusBar*>(u"StatusBar1"_s))
        status->addPermanentWidget(m_lblTotalDunams);

    m_fieldsTetailsAct->setObjectName(u"FieldsTetailsAct"_s);
    m_fieldsTetailsAct->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 works while the focus is in this screen or in one of its children, which also requires
    // the action to be added to the screen itself.
    m_fieldsTetailsAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_fieldsTetailsAct);

    // Turns a member function into a slot that calls it through runGuarded. The handler is
    // captured by value, since the slot outlives this constructor.
    const auto guarded = [this](void (TFieldsFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_fieldsTetailsAct, &QAction::triggered, this, guarded(&TFieldsFrm::FieldsTetailsActExecute));
    connect(m_bitBtn1, &QPushButton::clicked, this, guarded(&TFieldsFrm::BitBtn1Click));
    connect(m_bitBtn2, &QPushButton::clicked, this, guarded(&TFieldsFrm::BitBtn2Click));
    connect(PrintBtn(), &QToolButton::clicked, this, guarded(&TFieldsFrm::PrintBtnClick));
    connect(m_edtSearch, &QLineEdit::textChanged, this, guarded(&TFieldsFrm::edtSearchChange));
    // This signal also fires when code changes the index, which is why FormCreate blocks it while
    // it sets the box.
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, guarded(&TFieldsFrm::cmbFilterChange));

    // The total sums the whole list: once after a run of changes, not after each row of a
    // batch (the login's picture copy edits every plot).
    m_totalTimer.setSingleShot(true);
    // With an interval of 0 the timer fires when control is back in the event loop, and starting
    // it again merely restarts it. A batch that touches 300 rows in one go therefore costs one
    // sum.
    m_totalTimer.setInterval(0);
    connect(&m_totalTimer, &QTimer::timeout, this, &TFieldsFrm::updateTotal);
    TTvADODataSet* plots = data.FieldsQry;
    const auto later = [this] { m_totalTimer.start(); };
    connect(plots, &TDataSet::datasetReset, this, later);
    connect(plots, &TDataSet::stateChanged, this, later);
    connect(plots, &TDataSet::rowChanged, this, later);
    connect(plots, &TDataSet::rowRemoved, this, later);
}

TFieldsFrm::~TFieldsFrm()
{
    // Left alone when a later screen has already put itself there.
    if (FieldsFrm == this)
        FieldsFrm = nullptr;
}

// --- write routines ---------------------------------------------------------------------

void TFieldsFrm::InsertFieldRow()
{
    ::InsertFieldRow(connection(), *m_data.FieldsQry);
}

// The leading :: picks the free function. Without it the member of the same name would hide that
// function.
void TFieldsFrm::UpdateFieldRow()
{
    ::UpdateFieldRow(connection(), *m_data.FieldsQry);
}

void TFieldsFrm::DeleteFieldRow()
{
    ::DeleteFieldRow(connection(), *m_data.FieldsQry);
}

// --- creation and closing ---------------------------------------------------------------

void TFieldsFrm::FormCreate()
{
    // The base class comes first, and the order after it matters: the category titles and the
    // translation must be in place before the widths are measured from the titles.
    TTvBasicGridFrm::FormCreate();
    // The family's picture: a column with a title like every other.
    m_data.FieldsQry->FieldByName(u"Pic"_s).setDisplayLabel(LoadLangString(language() * 10000 + 8622));
    m_data.FieldsQry->FieldByName(u"GIS"_s).setDisplayLabel(u"GIS"_s);   // the card's caption, in every language
    showCategoryColumns();
    if (language() > 1)
        translateHeader();
    m_edtSearch->setPlaceholderText(LangText(600).remove(u':').trimmed());
    // No title is cut: a column is at least as wide as its title.
    QHeaderView* titles = dbGrid1()->horizontalHeader();
    for (int column = 0; column < gridModel()->columnCount(); ++column) {
        const QString title = gridModel()->headerData(column, Qt::Horizontal).toString();
        // A column only ever grows here: 60 wide with a title of 70 becomes 84, while one of 150
        // with that title stays 150.
        dbGrid1()->setColumnWidth(column, std::max(dbGrid1()->columnWidth(column),
                                                   titles->fontMetrics().horizontalAdvance(title) + 14));
    }
    if (!IsRightToLeft && language() > 1)
        m_label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        const QSignalBlocker block(m_cmbFilter);
        // The filter lives in the shared dataset and may still be on from an earlier visit, so the
        // box is set from it. The signal is blocked, as nothing has to be filtered again.
        m_cmbFilter->setCurrentIndex(m_data.FieldsQry->Filtered() ? 1 : 0);
    }
    updateTotal();
}

// Shows a category's code and name columns when the category exists and has at least one value,
// titled with the user's own name for it, and hides the pair otherwise. The search moves the
// cursor of the shared names dataset and does not put it back.
void TFieldsFrm::showCategoryColumns()
{
    TTvADODataSet& names = *m_data.CategoriesNamesQry;
    if (!names.Active())
        names.Open();
    TTvADODataSet* values[] = {m_data.Category1Qry, m_data.Category2Qry, m_data.Category3Qry};
    for (int n = 0; n < 3; ++n) {
        const QString codeName = QString::fromUtf16(kCategoryCodes[n]);
        const QString lookupName = QString::fromUtf16(kCategoryLookups[n]);
        const int codeColumn = gridModel()->columnOf(codeName);
        const int lookupColumn = gridModel()->columnOf(lookupName);
        bool shown = false;
        // Categories are numbered from 1, so index 0 looks for category 1.
        if (names.Locate(u"CategoryCode"_s, n + 1) && names.FieldByName(u"Records"_s).asInteger() > 0) {
            shown = true;
            const QString name = names.FieldByName(u"Name"_s).asString();
            const QString code = LangText(2061);
            // The word for code stands before the category's name in language 1 and after it in
            // the others.
            m_data.FieldsQry->FieldByName(codeName).setDisplayLabel(language() == 1 ? code + u' ' + name
                                                                                     : name + u' ' + code);
            m_data.FieldsQry->FieldByName(lookupName).setDisplayLabel(name);
            // The value list of a shown category must be open for its lookup. The lists of hidden
            // categories are not opened.
            if (!values[n]->Active())
                values[n]->Open();
        }
        dbGrid1()->setColumnHidden(codeColumn, !shown);
        dbGrid1()->setColumnHidden(lookupColumn, !shown);
    }
    // The display labels changed on the fields, not through the model, so the header has to be
    // told to read its titles again.
    gridModel()->headerDataChanged(Qt::Horizontal, 0, gridModel()->columnCount() - 1);
}

void TFieldsFrm::fitFilterWidth()
{
    // A narrower window squeezes a control down to its minimum: the minimum holds the texts.
    m_cmbFilter->setMinimumWidth(std::max(150, m_cmbFilter->sizeHint().width()));
}

void TFieldsFrm::translateHeader()
{
    m_cmbFilter->setItemText(0, LangText(1532));
    m_cmbFilter->setItemText(1, LangText(1533));
    // The translated entries may be wider than the Hebrew ones the constructor measured.
    fitFilterWidth();
    setWindowTitle(LangText(595));
    m_label1->setText(LangText(595));
    m_bitBtn1->setText(LangText(598));
    m_bitBtn1->setToolTip(LangText(599));
    m_bitBtn2->setText(LangText(2307));
    m_bitBtn2->setToolTip(LangText(2308));
}

void TFieldsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    TTvADODataSet& plots = *m_data.FieldsQry;
    // Changes still pending in the batch are settled here, as the dataset stays open after the
    // screen is gone.
    if (plots.Active())
        plots.UpdateBatch();
    // The variety picker is rebuilt with fresh lists next time.
    delete TypeSelectFrm;
    // And the criteria dialog's plots choice reads the plots again.
    if (RangeFrm)
        RangeFrm->ClearFieldsCache(TRangeKind::Fields);
    // Closing and opening makes the list read its rows again. A list that was not open stays
    // closed.
    if (m_data.GrowersFamiliesQry->Active()) {
        m_data.GrowersFamiliesQry->Close();
        m_data.GrowersFamiliesQry->Open();
    }
    action = caFree;
}

// The window's activation is the moment to catch up with changes made on other screens. The event
// then takes its normal way through the base class.
bool TFieldsFrm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        runGuarded([this] { FormActivate(); });
    return TTvBasicGridFrm::event(event);
}

void TFieldsFrm::FormActivate()
{
    if (!m_data.ProtocolsChanged)
        return;
    m_data.ManagmentSystemsQry->Close();
    m_data.ManagmentSystemsQry->Open();
    // Lowered last, so that if reading the list throws, the next activation tries again.
    m_data.ProtocolsChanged = false;
}

// --- header ----------------------------------------------------------------------------

void TFieldsFrm::cmbFilterChange()
{
    TTvADODataSet& plots = *m_data.FieldsQry;
    if (m_cmbFilter->currentIndex() == 1) {
        plots.setFilter(u"Active = 1"_s);
        plots.setFiltered(true);
    } else {
        plots.setFiltered(false);
    }
}

void TFieldsFrm::edtSearchChange()
{
    // Only the whole number: typing "1" does not stop at plot 12.
    const QString text = m_edtSearch->text().trimmed();
    // An emptied search leaves the current plot where it is, and so does a number that matches
    // none.
    if (!text.isEmpty() && m_data.FieldsQry->Active())
        m_data.FieldsQry->Locate(u"FieldNo"_s, text);
}

void TFieldsFrm::PrintBtnClick()
{
    FieldsRActExecute();
}

void TFieldsFrm::FieldsTetailsActExecute()
{
    TTvADODataSet& plots = *m_data.FieldsQry;
    // The current plot's code is kept before the card is created and located again afterwards, so
    // the card opens on the plot the user was on whatever its creation does to the cursor. It is
    // null when there is no plot to return to.
    const QVariant code = plots.Active() ? plots.FieldByName(u"Code"_s).value() : QVariant();
    TFields1Frm* card = Fields1Frm ? Fields1Frm : new TFields1Frm(m_data);
    if (!code.isNull())
        plots.Locate(u"Code"_s, code);
    card->ShowModal();
}

// Reads the plots for the present account, season and language. The parameters are set while the
// dataset is closed, as they take effect when it opens.
void TFieldsFrm::reopenPlots()
{
    TTvADODataSet& plots = *m_data.FieldsQry;
    plots.Close();
    plots.ParamByName(u"@PUser"_s).setValue(userCode());
    plots.ParamByName(u"@PAYear"_s).setValue(season());
    plots.ParamByName(u"@PLang"_s).setValue(Lang);
    plots.Open();
}

void TFieldsFrm::BitBtn1Click()
{
    // Inactive plots hidden by the filter count too: a season is imported once.
    TDataSet all;
    all.Clone(*m_data.FieldsQry);
    // An import goes only into a season without plots. The exception ends the handler before
    // anything is asked or written.
    if (!all.IsEmpty())
        throw TDbError(LangText(622));
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbOK | mbCancel, LangText(623)) != mrOk)
        return;
    // Lives until the handler returns, so it covers the procedure and the reopening, also when one
    // of them throws.
    const TBusyCursor busy;
    TTvADOStoredProc& sp = *m_data.SP1;
    sp.Close();
    // SP1 is shared through the data module, so parameters left by its last user have to go before
    // these are added.
    sp.clearParams();
    sp.CommandText = u"SP62_ImportFields;1"_s;
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PYear"_s, ftInteger, pdInput, season());
    sp.ExecProc();
    reopenPlots();
}

// Moves chosen plots from another season into the working one. The working season must be empty,
// and the user first confirms and then chooses the plots; a cancel at either step changes nothing.
void TFieldsFrm::BitBtn2Click()
{
    TDataSet all;
    // A clone again, so that the active-only filter cannot make a season with plots look empty.
    all.Clone(*m_data.FieldsQry);
    if (!all.IsEmpty())
        throw TDbError(LangText(2310));
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtWarning, mbOK | mbCancel, LangText(2309)) != mrOk)
        return;
    TRangeFrm& range = EnsureRangeFrm();
    if (range.ShowModal(TRangeKinds{TRangeKind::Fields, TRangeKind::ActiveFieldsOnly}) != mrOk)
        return;
    const TBusyCursor busy;
    TTvADOStoredProc& sp = *m_data.SP1;
    sp.Close();
    sp.clearParams();
    sp.CommandText = u"SP62_ChangeFiledsSeason;1"_s;
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The chosen plots travel as one string of codes, with room for 4000 characters.
    sp.addParam(u"@PFields"_s, ftString, pdInput, range.FieldsCodes, 4000);
    sp.addParam(u"@PNewYear"_s, ftInteger, pdInput, season());
    // The old season is the one chosen in the criteria dialog, while the new one is the main
    // form's working season.
    sp.addParam(u"@POldYear"_s, ftInteger, pdInput, range.SeasonCode);
    sp.ExecProc();
    reopenPlots();
}

// After the base class's own retry, the lookup lists are refreshed first and the plots read after
// them. The water types are only opened when closed, whereas the protocols are always read again.
void TFieldsFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    m_data.ManagmentSystemsQry->Close();
    m_data.ManagmentSystemsQry->Open();
    if (!m_data.WaterTypesQry->Active())
        m_data.WaterTypesQry->Open();
    reopenPlots();
    // Comes last, because reopening replaces the rows that the pictures are copied into.
    m_data.CopyFamilyPicturesToFields();
}

void TFieldsFrm::DuplicateRecordActExecute()
{
    // The base class's duplication runs inside the call, so the list check is held off for just as
    // long as the copy takes.
    PlotPickers::withListCheckSuppressed(m_data, [this] { TTvBasicGridFrm::DuplicateRecordActExecute(); });
}

void TFieldsFrm::updateTotal()
{
    const TTvADODataSet& plots = *m_data.FieldsQry;
    double total = 0;
    if (plots.Active()) {
        const TField& dunams = plots.FieldByName(u"Dunams"_s);
        // Reads each row by its stored position, so summing does not move the user's current plot.
        // An area that is null adds 0: rows of 12.5, null and 7.25 show as 19.75.
        for (int i = 0; i < plots.RecordCount(); ++i)
            total += dunams.valueAtRow(plots.storeRowAt(i)).toDouble();
    }
    m_lblTotalDunams->setText(u"%1: %2"_s.arg(LangText(608), QString::number(total, 'f', 2)));
}

// --- pickers ---------------------------------------------------------------------------

bool TFieldsFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The label acts as a link when the mouse button is released over it. Returning true ends the
    // event here.
    if (watched == m_label1 && event->type() == QEvent::MouseButtonRelease) {
        runGuarded([this] { FieldsTetailsActExecute(); });
        return true;
    }
    return TTvBasicGridFrm::eventFilter(watched, event);
}

// Opens the picker for the current cell's field. Fields without a branch of their own go to the
// base class, and so does every cell for a read-only user or while the plots are closed.
void TFieldsFrm::dbGrid1EditButtonClick()
{
    TTvADODataSet& plots = *m_data.FieldsQry;
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    if (!f || !plots.Active() || ReadOnlyUser) {
        TTvBasicGridFrm::dbGrid1EditButtonClick();
        return;
    }
    using namespace PlotPickers;
    TTvADOConnection& c = connection();
    QObject* sender = dbGrid1();
    const QString name = f->fieldName();
    if (name == u"LuType"_s) {
        pickVariety(m_data, c);
    } else if (name == u"LuMenagment"_s) {
        pickFromList(m_data, c, sender, *m_data.ManagmentSystemsQry, u"MenagmentSystemCode"_s, u"פרוטוקול"_s,
                     u"Protocol"_s);
    } else if (name == u"LuFieldType"_s) {
        pickFromList(m_data, c, sender, *m_data.FieldsTypesQry, u"FieldTypeCode"_s, u"צורת גידול"_s, u"Field type"_s);
    } else if (name == u"LuWorker"_s || name == u"WorkerCode"_s) {
        pickWorker(m_data, c, sender, true, u"Workers List"_s);
    } else if (name == u"LuSoilType"_s || name == u"SoilTypeCode"_s) {
        pickFromList(m_data, c, sender, *m_data.SoilTypesQry, u"SoilTypeCode"_s, u"בחר מצע"_s, u"Soil types"_s);
    } else if (name == u"LuWaterType"_s) {
        pickFromList(m_data, c, sender, *m_data.WaterTypesQry, u"WaterTypeCode"_s, u"סוגי מים"_s, u"Water types"_s,
                     u"UserSerial"_s);
    } else if (name.startsWith(u"Category"_s) || name.startsWith(u"LuCategory"_s)) {
        // Finds the category's digit by its place from the end. "LuCategory2" has it last, so 1 is
        // taken from the length; "Category2Code" has four letters after it, so 5 is.
        pickCategory(m_data, c, sender, name.at(name.size() - (name.startsWith(u"Lu"_s) ? 1 : 5)).digitValue());
    } else if (name == u"Cordinates"_s && !plots.FieldByName(u"Cordinates"_s).asString().trimmed().isEmpty()) {
        opener().openUrl(mapUrl(plots.FieldByName(u"Cordinates"_s).asString()));
    } else {
        TTvBasicGridFrm::dbGrid1EditButtonClick();
    }
}

QUrl TFieldsFrm::mapUrl(const QString& coordinates)
{
    QUrl url(u"https://www.google.com/maps"_s);
    // The text is encoded by hand and StrictMode takes it as encoded already, so a comma or a
    // blank arrives as part of the value: "1.5, 2.5" becomes q=1.5%2C%202.5.
    url.setQuery(u"q="_s + QString::fromLatin1(QUrl::toPercentEncoding(coordinates.trimmed())), QUrl::StrictMode);
    return url;
}
