/*
 * Shows a shared plot list as a board of fixed-size cells coloured for one planned moment.
 * reloadSource fills the list FieldsInfoQry for a user, season, marketer and market; buildPlan
 * clones it and filters the clone, and layOutBoard derives columns and rows from the clone's count
 * and the viewport's width. Painting then reads the clone by record number through CellColour and
 * CellLines, so nothing drawn is cached. A market change or a refresh runs that whole chain, a
 * family change starts at buildPlan, and a date or hour change only repaints. The right-click
 * position is kept until the menu action turns it back into a record.
 */
#include "pickplanfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TPickPlanFrm* PickPlanFrm = nullptr;

namespace {
const QColor kTooEarly(255, 0, 0);
const QColor kNeverPicked(128, 128, 128);
const QColor kPicked(0, 128, 0);
// The board font's size in points (10 for its 13 pixels), and 4.
constexpr int kLineStep = 14;
// The narrowest a line is drawn, in percent of the board font's width.
constexpr int kNarrowest = 80;
const QString kDateOnly = u"dd/MM/yyyy"_s;

// A label centred over its control.
QWidget* labelled(QWidget* parent, QLabel* label, QWidget* control)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addWidget(control, 0, Qt::AlignHCenter);
    return box;
}

// Reads a field by the record's position in the filtered plan: storeRowAt turns that position into
// the row of the underlying store. The plan is const here, so painting leaves its current record
// alone. The callers check the record against RecordCount first.
QVariant valueOf(const TDataSet& plan, int record, const QString& field)
{
    return plan.FieldByName(field).valueAtRow(plan.storeRowAt(record));
}
} // namespace

// --- the board ------------------------------------------------------------------------------

TDrawGrid::TDrawGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so the columns that fit do not change as rows come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(DefaultRowHeight);
}

// The scroll range depends on the row count, so it is recomputed before the repaint is asked for.
void TDrawGrid::setGridSize(int colCount, int rowCount)
{
    m_colCount = colCount;
    m_rowCount = rowCount;
    updateScrollBar();
    viewport()->update();
}

// The range covers only what does not fit: 10 rows take 600 pixels, so a viewport 400 high scrolls
// from 0 to 200. With fewer rows than fit, the maximum is held at 0 instead of going negative.
void TDrawGrid::updateScrollBar()
{
    const int height = viewport()->height();
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setRange(0, std::max(0, m_rowCount * DefaultRowHeight - height));
}

// Column 0 is at the reading side. In a viewport 580 wide it starts at x = 435 right-to-left and
// at 0 left-to-right; width left over falls at the far side. The result is in viewport
// coordinates, so y is negative for rows scrolled off the top.
QRect TDrawGrid::CellRect(int col, int row) const
{
    const int x = layoutDirection() == Qt::RightToLeft ? viewport()->width() - (col + 1) * DefaultColWidth
                                                       : col * DefaultColWidth;
    return {x, row * DefaultRowHeight - verticalScrollBar()->value(), DefaultColWidth, DefaultRowHeight};
}

// The inverse of CellRect, sharing its mirroring and scroll offset; a change to one needs the same
// change in the other. The extra 1 is there because the rightmost pixel of a viewport 580 wide is
// 579, which must give 0 and so column 0.
bool TDrawGrid::MouseToCell(const QPoint& at, int& col, int& row) const
{
    const int x = layoutDirection() == Qt::RightToLeft ? viewport()->width() - 1 - at.x() : at.x();
    const int y = at.y() + verticalScrollBar()->value();
    // Tested before dividing, because integer division rounds towards zero and a point just
    // outside would otherwise count as column or row 0. On this return col and row keep the
    // caller's values.
    if (x < 0 || y < 0)
        return false;
    col = x / DefaultColWidth;
    row = y / DefaultRowHeight;
    return col < m_colCount && row < m_rowCount;
}

// Draws only the rows that show. Scrolled by 90 in a viewport 400 high, these are rows 1 (90 / 60)
// to 8 (490 / 60), if the board has that many. With no rows lastRow is -1 and the loop does not
// run.
void TDrawGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int scrolled = verticalScrollBar()->value();
    const int firstRow = scrolled / DefaultRowHeight;
    const int lastRow = std::min(m_rowCount - 1, (scrolled + viewport()->height()) / DefaultRowHeight);
    const QPen line(palette().color(QPalette::Mid));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < m_colCount; ++col) {
            // The lines run along each cell's far edges, inside its width.
            const QRect cell = CellRect(col, row);
            const QRect inner = cell.adjusted(0, 0, -1, -1);
            if (OnDrawCell) {
                // Each cell starts from the same painter: the clip, pen and font set while drawing
                // it are undone, so they reach neither the lines below nor the next cell.
                painter.save();
                painter.setClipRect(inner);
                OnDrawCell(painter, col, row, inner);
                painter.restore();
            }
            painter.setPen(line);
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        }
    }
}

// A new height changes both the page step and how far the board can scroll.
void TDrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

// CellRect reads the scroll bar's value at paint time, so a scroll needs nothing but a repaint.
void TDrawGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

// --- the screen -----------------------------------------------------------------------------

TPickPlanFrm::TPickPlanFrm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"PickPlanFrm"_s, QSize(1000, 600), parent), m_data(data)
{
    PickPlanFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"תיכנון קטיף ואספקה"_s);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto* top = new QHBoxLayout(panel);
    top->setContentsMargins(8, 4, 20, 4);
    top->setSpacing(30);

    // The object name is set apart from the text, as FormCreate replaces the text with that of the
    // user's language.
    const auto label = [panel](const char* name, const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_label1 = label("Label1", u"משפחת גידול"_s);
    m_label2 = label("Label2", u"יום קטיף"_s);
    m_label3 = label("Label3", u"שעת קטיף"_s);
    m_sLabel1 = label("sLabel1", u"ימי המתנה ל"_s);
    m_cmbFamilies = new TLookupCombo(panel);
    m_cmbFamilies->setObjectName(u"cmbFamilies"_s);
    m_cmbFamilies->setMinimumWidth(160);
    m_cbShowAll = new QCheckBox(u"הצג הכל"_s, panel);
    m_cbShowAll->setObjectName(u"cbShowAll"_s);
    m_cmbDate = new QDateEdit(QDate::currentDate(), panel);
    SetUpDateEdit(*m_cmbDate, u"cmbDate"_s);
    // Only a time of day can be typed: the board is never drawn for an hour that is none.
    m_maskEdit1 = new QTimeEdit(QTime(6, 0), panel);
    m_maskEdit1->setObjectName(u"MaskEdit1"_s);
    SetDateFormat(*m_maskEdit1, u"HH:mm"_s);
    m_jvXPButton1 = new QPushButton(u"עכשיו"_s, panel);
    m_jvXPButton1->setObjectName(u"JvXPButton1"_s);
    m_cmbExpOrLoc = new QComboBox(panel);
    m_cmbExpOrLoc->setObjectName(u"cmbExpOrLoc"_s);
    m_cmbExpOrLoc->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_btnRetry = toolButton(panel, u"btnRetry"_s, u"רענון נתונים"_s, VornIcon::Refresh);
    m_btnClose = toolButton(panel, u"BtnClose"_s, u"סגירת המסך"_s, VornIcon::Close);

    auto* toolBar = new QWidget(panel);
    toolBar->setObjectName(u"ToolBar1"_s);
    auto* tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    tools->addWidget(m_btnRetry);
    tools->addWidget(m_btnClose);
    const QList<QWidget*> controls{labelled(panel, m_label1, m_cmbFamilies), m_cbShowAll,
                                   labelled(panel, m_label2, m_cmbDate), labelled(panel, m_label3, m_maskEdit1),
                                   m_jvXPButton1, labelled(panel, m_sLabel1, m_cmbExpOrLoc)};
    // The toolbar keeps to the right edge; the controls run from it in a right-to-left layout
    // and from the left in a left-to-right one.
    if (IsRightToLeft)
        top->addWidget(toolBar);
    for (QWidget* control : controls)
        top->addWidget(control, 0, Qt::AlignBottom);
    top->addStretch();
    if (!IsRightToLeft)
        top->addWidget(toolBar);
    root->addWidget(panel);

    m_drawGrid1 = new TDrawGrid(this);
    m_drawGrid1->setObjectName(u"DrawGrid1"_s);
    QFont board(u"David CLM"_s);
    board.setPixelSize(13);
    m_drawGrid1->setFont(board);
    // The board knows nothing of plots; it calls back here for each visible cell. The callback
    // holds this form's pointer, which is why the destructor clears it.
    m_drawGrid1->OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect) {
        DrawGrid1DrawCell(painter, col, row, rect);
    };
    // Mouse presses and resizes arrive at the viewport, not at the board widget itself, so
    // eventFilter watches the viewport.
    m_drawGrid1->viewport()->installEventFilter(this);
    m_drawGrid1->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(m_drawGrid1, 1);

    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(u"PopupMenu1"_s);
    m_n1 = m_popupMenu1->addAction(u"תקציר פעילות לחלקה"_s);
    m_n1->setObjectName(u"N1"_s);

    // Wraps a handler so that it runs inside runGuarded when its signal fires. The member pointer
    // is copied into the returned lambda, which outlives this constructor.
    const auto guarded = [this](void (TPickPlanFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_cmbFamilies, &TLookupCombo::keyValueChanged, this, guarded(&TPickPlanFrm::cmbFamiliesChange));
    // clicked fires only on the user's action, so setting the box from code does not rebuild the
    // board.
    connect(m_cbShowAll, &QCheckBox::clicked, this, guarded(&TPickPlanFrm::cmbFamiliesChange));
    connect(m_cmbExpOrLoc, &QComboBox::currentIndexChanged, this, guarded(&TPickPlanFrm::cmbExpOrLocChange));
    connect(m_cmbDate, &QDateEdit::dateChanged, this, guarded(&TPickPlanFrm::cmbDateChange));
    connect(m_maskEdit1, &QTimeEdit::timeChanged, this, guarded(&TPickPlanFrm::cmbDateChange));
    connect(m_jvXPButton1, &QPushButton::clicked, this, guarded(&TPickPlanFrm::JvXPButton1Click));
    connect(m_btnRetry, &QToolButton::clicked, this, guarded(&TPickPlanFrm::btnRetryClick));
    connect(m_btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(m_n1, &QAction::triggered, this, guarded(&TPickPlanFrm::N1Click));
    connect(m_drawGrid1->viewport(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_popupMenu1->popup(m_drawGrid1->viewport()->mapToGlobal(at));
    });
}

// The board is a child widget, deleted by the base class only after this class's own members are
// gone; without its callback a late paint cannot reach them. The global pointer is cleared only if
// it still names this form, so a newer instance keeps its own.
TPickPlanFrm::~TPickPlanFrm()
{
    m_drawGrid1->OnDrawCell = nullptr;
    if (PickPlanFrm == this)
        PickPlanFrm = nullptr;
}

void TPickPlanFrm::createScreen()
{
    FormCreate();
}

// Sets the texts, makes sure both lists are loaded and builds the first board. Signals are blocked
// while the combos are filled, so their change handlers do not run half-way and the board is built
// once, by the last call.
void TPickPlanFrm::FormCreate()
{
    // Under language 1 these texts stay as the constructor set them; the labels and buttons after
    // this block are read from the language texts in every language.
    if (language() != 1) {
        setWindowTitle(LangText(135));
        m_btnRetry->setToolTip(LangText(702));
        m_btnClose->setToolTip(LangText(705));
        m_n1->setText(LangText(157));
        m_sLabel1->setText(LangText(905));
    }
    for (auto [text, number] : {std::pair{m_label1, 806}, {m_label2, 807}, {m_label3, 1608}})
        text->setText(LangText(number));
    m_cbShowAll->setText(LangText(1607));
    m_jvXPButton1->setText(LangText(1609));
    {
        // Without this, choosing the first entry would run cmbExpOrLocChange and load the list.
        // The order of the entries matters: the index itself is sent as @PExpOrLoc, 0 for export
        // and 1 for the local market.
        const QSignalBlocker quiet(m_cmbExpOrLoc);
        m_cmbExpOrLoc->addItems(language() == 1 ? QStringList{u"ייצוא"_s, u"שוק מקומי"_s}
                                                : QStringList{LangText(2360), LangText(2361)});
        m_cmbExpOrLoc->setCurrentIndex(0);
    }
    TTvADODataSet& families = *m_data.GrowersFamiliesQry;
    if (!families.Active())
        families.Open();
    // The list stays as last loaded when the plan closes; opened again, the plan starts on
    // export, and shows no list of another market, account or season under its names.
    TTvADODataSet& source = *m_data.FieldsInfoQry;
    // The parameters still hold the values of the last load, so comparing them tells whether the
    // open list can be used again. The marketer is not compared.
    const bool current = source.Active() && source.ParamByName(u"@PExpOrLoc"_s).asInteger() == 0
                         && source.ParamByName(u"@PUser"_s).asInteger() == userCode()
                         && source.ParamByName(u"@PYear"_s).asInteger() == (MainFrm ? MainFrm->AYear : 0);
    if (!current)
        reloadSource(source.ParamByName(u"@PMarketer"_s).asInteger(), 0);
    {
        // setKeyValue would otherwise build the board here, before the call below does. With no
        // families no key is set, and unless everything is shown the filter then matches no plot.
        const QSignalBlocker quiet(m_cmbFamilies);
        m_cmbFamilies->setListSource(&families, u"Code"_s, u"Name"_s);
        m_cmbFamilies->fill();
        if (!families.IsEmpty())
            m_cmbFamilies->setKeyValue(families.FieldByName(u"Code"_s).value());
    }
    cmbFamiliesChange();
}

// The base class runs first and may set the action; caFree then replaces its choice, so a closed
// form is destroyed.
void TPickPlanFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    action = caFree;
}

// Loads the shared list anew. It is closed before its connection and parameters change, and
// borrows this form's connection only while loading.
void TPickPlanFrm::reloadSource(int marketerCode, int market)
{
    TTvADODataSet& source = *m_data.FieldsInfoQry;
    source.Close();
    source.setConnection(&connection());
    // Runs on every way out, also when Open throws, so the shared list never keeps the connection
    // of a form that may be destroyed before it.
    auto detach = qScopeGuard([&] { source.setConnection(nullptr); });
    source.ParamByName(u"@PUser"_s).setValue(userCode());
    source.ParamByName(u"@PYear"_s).setValue(MainFrm ? MainFrm->AYear : 0);
    source.ParamByName(u"@PMarketer"_s).setValue(marketerCode);
    source.ParamByName(u"@PExpOrLoc"_s).setValue(market);
    source.Open();
}

// Replaces the plan with a fresh clone of the shared list. The old plan goes first, so when the
// list is not open the board is left as one blank cell.
void TPickPlanFrm::buildPlan()
{
    m_drawGrid1->setGridSize(1, 1);
    m_plan.reset();
    TTvADODataSet& source = *m_data.FieldsInfoQry;
    if (!source.Active())
        return;
    // Becomes m_plan only once it is cloned and filtered; if either step throws, m_plan stays null
    // and nothing is drawn. The filter is set on the clone, so the shared list's own filter is
    // untouched.
    auto plan = std::make_unique<TDataSet>();
    plan->Clone(source);
    // Showing all drops both conditions, so plots of every family and inactive ones appear.
    // Otherwise family 12 gives "FamilyCode = 12 and Active = 1".
    if (!m_cbShowAll->isChecked()) {
        // No family chosen: no plot is the family's.
        const QVariant family = m_cmbFamilies->keyValue();
        plan->setFilter(u"FamilyCode = %1 and Active = 1"_s.arg(family.isNull() ? -1 : family.toInt()));
        plan->setFiltered(true);
    }
    m_plan = std::move(plan);
}

// Fits as many whole columns as the width allows and rounds the rows up. A width of 1000 gives 6
// columns; 20 plots then fill 3 rows and, since 18 is less than 20, need a fourth. At least one
// column is kept, which also prevents a division by zero in a narrow viewport. No plots give no
// rows.
void TPickPlanFrm::layOutBoard()
{
    const int plots = m_plan ? m_plan->RecordCount() : 0;
    const int cols = std::max(1, m_drawGrid1->viewport()->width() / TDrawGrid::DefaultColWidth);
    m_drawGrid1->setGridSize(cols, plots / cols + (cols * (plots / cols) < plots ? 1 : 0));
}

void TPickPlanFrm::cmbFamiliesChange()
{
    buildPlan();
    layOutBoard();
}

// The list is loaded for one market at a time, so the other market needs a new load, and then a
// new plan, as the present one was cloned from the previous load.
void TPickPlanFrm::cmbExpOrLocChange()
{
    reloadSource(MainFrm ? MainFrm->MarketerCode : 0, m_cmbExpOrLoc->currentIndex());
    cmbFamiliesChange();
}

void TPickPlanFrm::btnRetryClick()
{
    TTvADODataSet& families = *m_data.GrowersFamiliesQry;
    families.Close();
    families.Open();
    {
        // Refilling the combo must not build a plan from the list that is about to be reloaded.
        const QSignalBlocker quiet(m_cmbFamilies);
        m_cmbFamilies->fill();
    }
    reloadSource(MainFrm ? MainFrm->MarketerCode : 0, m_cmbExpOrLoc->currentIndex());
    cmbFamiliesChange();
}

// Neither the filter nor the cell count depends on the planned moment; only colours and lines do,
// and they are worked out at each paint.
void TPickPlanFrm::cmbDateChange()
{
    if (m_plan)
        m_drawGrid1->viewport()->update();
}

// Seconds are dropped so that the moment compared is the one displayed: pressed at 14:37:52, it
// plans for 14:37:00.
void TPickPlanFrm::JvXPButton1Click()
{
    const QTime now = QTime::currentTime();
    m_maskEdit1->setTime(QTime(now.hour(), now.minute()));
    m_cmbDate->setDate(QDate::currentDate());
}

QDateTime TPickPlanFrm::PlannedMoment() const
{
    return QDateTime(m_cmbDate->date(), m_maskEdit1->time());
}

// Too early outranks the other two, even for a plot already picked. A plot allowed from 08:00 is
// red at 06:00, and at 08:00 exactly it is no longer red. Without a first picking date it is never
// red, and the last picking date alone decides between grey and green.
QColor TPickPlanFrm::CellColour(int record) const
{
    const QDateTime first = valueOf(*m_plan, record, u"FirstPickDate"_s).toDateTime();
    if (first.isValid() && PlannedMoment() < first)
        return kTooEarly;
    return valueOf(*m_plan, record, u"LastPickDate"_s).isNull() ? kNeverPicked : kPicked;
}

// Gives two to four lines. Four take 2 + 4 * 14 = 58 pixels of the 59 a cell has inside its lines,
// so a fifth would be clipped.
QStringList TPickPlanFrm::CellLines(int record) const
{
    const TDataSet& plan = *m_plan;
    QStringList lines;
    lines << LangText(808) + valueOf(plan, record, u"FieldNo"_s).toString() + u"   ("_s
                 + QString::number(valueOf(plan, record, u"Dunams"_s).toDouble(), 'g', 12) + LangText(803);
    const QDateTime planted = valueOf(plan, record, u"PlantDate"_s).toDateTime();
    lines << valueOf(plan, record, u"LuType"_s).toString() + u"  ("_s
                 + (planted.isValid() ? planted.toString(kDateOnly) : QString()) + u")"_s;
    // Compared with the start of the planned day, not the planned hour. With picking allowed from
    // 08:00 and planned for 10:00 that day, the cell is not red but still shows this line.
    const QDateTime first = valueOf(plan, record, u"FirstPickDate"_s).toDateTime();
    // Allowed later on the planned day: the hour it is allowed from.
    if (first.isValid() && QDateTime(m_cmbDate->date(), QTime(0, 0)) < first)
        lines << LangText(809) + first.toString(u"dd/MM/yyyy HH:mm"_s);
    const QDateTime last = valueOf(plan, record, u"LastPickDate"_s).toDateTime();
    if (last.isValid())
        lines << LangText(804) + last.toString(kDateOnly);
    return lines;
}

// Cells count along the rows: with 6 columns, row 2 and column 3 is record 15. The last row may
// have cells past the last plot, which stay blank, as does the single cell shown when there is no
// plan.
void TPickPlanFrm::DrawGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    const int record = row * m_drawGrid1->ColCount() + col;
    if (!m_plan || record >= m_plan->RecordCount())
        return;
    painter.fillRect(rect, CellColour(record));
    painter.setPen(Qt::black);
    const QFont font = painter.font();
    int y = rect.top() + 2;
    for (const QString& text : CellLines(record)) {
        const QRect line(rect.left() + 2, y, rect.width() - 4, kLineStep);
        // A line wider than the cell is drawn narrower, and cut only past that.
        QFont narrower = font;
        // The line is 140 pixels wide. A text of 160 is drawn at 87 percent; one of 200 would need
        // 70, so it gets 80 and elidedText takes out its middle.
        if (const int width = QFontMetrics(font).horizontalAdvance(text); width > line.width())
            narrower.setStretch(std::max(kNarrowest, 100 * line.width() / width));
        painter.setFont(narrower);
        // AlignAbsolute keeps the text at the right edge whatever the layout direction, which
        // would otherwise mirror AlignRight.
        painter.drawText(line, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop,
                         QFontMetrics(narrower).elidedText(text, Qt::ElideMiddle, line.width()));
        y += kLineStep;
    }
    painter.setFont(font);
}

// Remembers where the menu was asked for; when its action runs, the pointer is over the menu, no
// longer over the plot.
void TPickPlanFrm::DrawGrid1MouseDown(Qt::MouseButton button, const QPoint& at)
{
    if (button == Qt::RightButton)
        m_mouseDownAt = at;
}

// Moves the shared plots list to the clicked plot before the summary is shown; the summary is not
// handed a plot. A click outside the plots leaves that list where it was, and the summary opens
// all the same.
void TPickPlanFrm::N1Click()
{
    int col = 0;
    int row = 0;
    if (m_plan && m_drawGrid1->MouseToCell(m_mouseDownAt, col, row)) {
        const int record = row * m_drawGrid1->ColCount() + col;
        if (record < m_plan->RecordCount()) {
            TTvADODataSet& plots = *m_data.FieldsQry;
            const QVariant code = valueOf(*m_plan, record, u"Code"_s);
            // The filter is dropped only when the plot was not found under it, so a listed plot
            // leaves the user's filter in place. The second search must follow the change of
            // filter.
            if (!plots.Locate(u"Code"_s, code) && plots.Filtered()) {
                // An inactive plot the list leaves out: the list shows every plot then, as the
                // plots screen's own choice of all plots does.
                if (cropRecordsHooks().resetPlotsFilter)
                    cropRecordsHooks().resetPlotsFilter();
                plots.setFiltered(false);
                plots.Locate(u"Code"_s, code);
            }
        }
    }
    QWidget* summary = ScreenRegistry::instance().single(u"TFieldActivitySnapFrm"_s, connection());
    summary->show();
    summary->raise();
    summary->activateWindow();
}

// Only observes: each event still goes on to the base class. A resize can change how many columns
// fit, 5 at a width of 725 and 6 at 870, so the board is laid out again from the same plan.
bool TPickPlanFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_drawGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            DrawGrid1MouseDown(mouse->button(), mouse->position().toPoint());
        } else if (event->type() == QEvent::Resize && m_plan) {
            layOutBoard();
        }
    }
    return TTVBasicFrm::eventFilter(watched, event);
}
