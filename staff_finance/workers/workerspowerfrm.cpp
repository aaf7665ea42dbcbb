/*
 * Shows crate counts of workers for a chosen period and cut, as a read-only list and as a bar
 * chart that can be printed. A cut is chosen in the shared range dialog, remembered, described in
 * the top panel and passed as parameters to one stored procedure. Opening the query clears and
 * then recomputes the total, and redraws the chart if its tab is showing; otherwise the chart is
 * drawn when the tab is entered. The description has to be set before the query opens, because the
 * chart's title is taken from it.
 */
#include "workerspowerfrm.h"

#include "framework/forms/formhelpers.h"
#include "framework/pickers/rangefrm.h"
#include "framework/reports/pagereport.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"
#include "framework/utils/datasetutils.h"
#include "framework/utils/dateparts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TWorkersPowerFrm* WorkersPowerFrm = nullptr;
// Marks the shared range dialog as filled by this screen, so that JvXPButton2Click can tell its
// own list of cuts from another screen's.
const QString TWorkersPowerFrm::kCallerName = u"WorkersPowerFrm"_s;

namespace {
// The screen's own texts are Hebrew in every language; only the grid base's follow it.
QString text(int number)
{
    // The screen's texts lie 10000 above their numbers: text(5600) loads string 15600.
    return LoadLangString(10000 + number);
}

// Numbers for text(), before its 10000 is added. The six cuts must stay consecutive, because
// cutTexts counts up from kFirstCut.
enum Texts {
    kCaption = 5600,      // "תפוקת עובדים"
    kFirstCut = 5601,     // the six cuts, 5601 to 5606
    kDataTab = 5607,
    kChartTab = 5608,
    kSeries = 5609,       // "מספר ארגזים"
    kTotal = 5610,        // "סה"כ ארגזים"
    kLateLink = 5611,
    kLateLinkHint = 5612,
    kChooseCut = 5613,
    kChartOnly = 5614,
    kWorkersAxis = 731,   // "עובדים"
    kCardNo = 5616,       // "מס' כרטיס"
};

const QString kDateFormat = u"dd/MM/yyyy"_s;
} // namespace

// The order is the cut's number less one: the first text belongs to cut 1 and the sixth to cut 6.
// The dialog's list and the description both rely on it.
QStringList TWorkersPowerFrm::cutTexts()
{
    QStringList texts;
    for (int i = 0; i < 6; ++i)
        texts << text(kFirstCut + i);
    return texts;
}

// Builds the fields, both pages and the panels on top of the base's form, finding the base's
// widgets by object name. The chart view takes ownership of the chart given to it.
TWorkersPowerFrm::TWorkersPowerFrm(TTvADOConnection& connection, QWidget* parent)
    : TTvBasicGridFrm(connection, u"WorkersPowerFrm"_s, parent), m_label1(new QLabel(this)),
      m_lblDesc(new QLabel(this)), m_jvXPButton1(new QPushButton(this)), m_jvXPButton2(new QPushButton(this)),
      m_cxGrid1(new QChartView(new QChart, this))
{
    WorkersPowerFrm = this;
    DestroyOnClose = true;

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP_WorkersPower_Select;1"_s);
    setOpenAtCreate(false);   // nothing is read before a cut is chosen
    setExtOptions({.noInsert = true, .noDelete = true});
    rows.setLockType(ltBatchOptimistic);
    rows.CommandTimeout = 60;
    rows.ShowAction = true;
    // The two dates have no value yet; setParams fills them before any read that this screen
    // starts.
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PQryType"_s, ftInteger, pdInput, 1);
    rows.addParam(u"@PFromDate"_s, ftDateTime, pdInput);
    rows.addParam(u"@PToDate"_s, ftDateTime, pdInput);
    rows.addParam(u"@PWorkers"_s, ftString, pdInput, QString(), 4000);
    const struct {
        const char16_t* field;
        TFieldType type;
        int size;
        int caption;
        int width;
        bool required;
    } columns[] = {
        {u"UserSerial", ftInteger, 0, 5615, 70, false},  {u"WorkerCardNo", ftWideString, 10, 5616, 75, true},
        {u"WorkerCode", ftInteger, 0, 5617, 65, true},   {u"Name", ftWideString, 50, 5618, 125, false},
        {u"EngName", ftWideString, 50, 2053, 115, false}, {u"ADate", ftDateTime, 0, 825, 80, true},
        {u"ADateTime", ftDateTime, 0, 5619, 115, false}, {u"ACount", ftInteger, 0, 5620, 75, false},
        {u"APercent", ftFloat, 0, 903, 55, false},       {u"Info", ftWideString, 50, 5621, 110, false},
    };
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        TField& field = rows.addField(name, c.type, c.size);
        // Captions come from text() and are set on the field, so the column is added with tag 0.
        field.setDisplayLabel(text(c.caption));
        field.setRequired(c.required);
        // The list is only read: an edit here would be written nowhere.
        TGridColumn& column = addColumn(name, 0).width(c.width).readOnly();
        if (name == u"APercent"_s)
            column.displayMask(u"##0.00"_s);
    }
    // Hooked to the query itself, so the user and the total stay right whichever path opens it: a
    // new cut, the late link or the base's refresh.
    rows.BeforeOpen = [this](TDataSet&) { Qry1BeforeOpen(); };
    rows.AfterOpen = [this](TDataSet&) { Qry1AfterOpen(); };
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                   TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        Nav1()->button(b)->hide();

    // The top panel: the two commands by the navigator, then what the list shows.
    m_jvXPButton2->setObjectName(u"JvXPButton2"_s);
    m_jvXPButton2->setText(text(kChooseCut));
    m_jvXPButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_jvXPButton1->setObjectName(u"JvXPButton1"_s);
    m_jvXPButton1->setText(text(kLateLink));
    m_jvXPButton1->setToolTip(text(kLateLinkHint));
    m_jvXPButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_lblDesc->setObjectName(u"lblDesc"_s);
    m_lblDesc->setWordWrap(true);
    m_lblDesc->setMinimumWidth(120);
    // An ignored width keeps a long description from widening the window; it wraps within the
    // space the bar leaves over.
    m_lblDesc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lblDesc->setStyleSheet(u"QLabel { color: navy; font-weight: bold; }"_s);
    // Inserted from left to right, since each position counts the items already put in before it.
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        top->insertSpacing(2, 12);
        top->insertWidget(3, m_jvXPButton2);
        top->insertWidget(4, m_jvXPButton1);
        top->insertSpacing(5, 12);
        top->insertWidget(6, m_lblDesc, 1);
    }
    // The bottom panel holds the total; nothing here is committed or rolled back.
    m_label1->setObjectName(u"Label1"_s);
    m_label1->setStyleSheet(u"QLabel { font-weight: bold; }"_s);
    if (auto* bottom = qobject_cast<QHBoxLayout*>(bPannel()->layout()))
        bottom->insertWidget(0, m_label1);
    btnCommit()->hide();
    btnRollBack()->hide();
    bPannel()->show();
    // Nothing here is chosen from a list or deleted: the status bar's hints for those go.
    for (const char16_t* hint : {u"StatusPanel1", u"StatusPanel2"})
        if (auto* panel = findChild<QLabel*>(QString::fromUtf16(hint)))
            panel->hide();

    // The grid's page and the chart's, under their tabs.
    auto* pages = findChild<QTabWidget*>(u"Pages"_s);
    // Lifts the limits on the tab bar's height, because here the tabs must be visible to switch
    // pages.
    pages->tabBar()->setMinimumHeight(0);
    pages->tabBar()->setMaximumHeight(QWIDGETSIZE_MAX);
    pages->setTabText(0, text(kDataTab));
    auto* chartPage = new QWidget(pages);
    chartPage->setObjectName(u"Page2"_s);
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    m_cxGrid1->setObjectName(u"cxGrid1"_s);
    m_cxGrid1->setRenderHint(QPainter::Antialiasing);
    QChart& chart = *m_cxGrid1->chart();
    chart.legend()->setAlignment(Qt::AlignBottom);
    QFont titleFont = chart.titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    chart.setTitleFont(titleFont);
    // The room per bar changes with the window, so the angle of the names is decided again
    // whenever the plot area changes.
    connect(&chart, &QChart::plotAreaChanged, this, &TWorkersPowerFrm::fitWorkerNames);
    chartLayout->addWidget(m_cxGrid1);
    // The chart has to be the second page: chartShown tests for index 1.
    pages->addTab(chartPage, text(kChartTab));

    PrintBtn()->show();
    // Turns a member function into a slot without arguments that runs inside runGuarded, so an
    // exception rethrown by openCut ends there and not in Qt's event loop.
    const auto guarded = [this](void (TWorkersPowerFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_jvXPButton1, &QPushButton::clicked, this, guarded(&TWorkersPowerFrm::JvXPButton1Click));
    connect(m_jvXPButton2, &QPushButton::clicked, this, guarded(&TWorkersPowerFrm::JvXPButton2Click));
    connect(PrintBtn(), &QToolButton::clicked, this, guarded(&TWorkersPowerFrm::PrintBtnClick));
    connect(pages, &QTabWidget::currentChanged, this, guarded(&TWorkersPowerFrm::PagesTabChange));
}

TWorkersPowerFrm::~TWorkersPowerFrm()
{
    // The global may by now belong to a later form, and then it is kept.
    if (WorkersPowerFrm == this)
        WorkersPowerFrm = nullptr;
}

QTabBar* TWorkersPowerFrm::PagesTab() const
{
    return findChild<QTabWidget*>(u"Pages"_s)->tabBar();
}

// --- creation and closing ---------------------------------------------------------------

void TWorkersPowerFrm::FormCreate()
{
    setWindowTitle(text(kCaption));
    TTvBasicGridFrm::FormCreate();
}

void TWorkersPowerFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Overrides the action left by the base, so that a closed form is freed.
    action = caFree;
}

// --- the cut ----------------------------------------------------------------------------

TWorkersPowerFrm::Cut TWorkersPowerFrm::currentCut() const
{
    // Until a choice is confirmed, the late link and the refresh work with the default below.
    if (m_lastCut)
        return *m_lastCut;
    // Before any cut is chosen: every reading of the current month, of all workers.
    const QDate today = QDate::currentDate();
    return {1, FirstDayOfMonth(today), LastDayOfMonth(today), QString()};
}

void TWorkersPowerFrm::JvXPButton2Click()
{
    TRangeFrm& range = EnsureRangeFrm();
    QComboBox& types = *range.CMBOpType();
    // The dialog is shared, so its list is refilled only if another screen used it last. Otherwise
    // the user finds the previous choice still selected.
    if (range.LastCaller != kCallerName) {
        types.clear();
        types.addItems(cutTexts());
        range.LastCaller = kCallerName;
        types.setCurrentIndex(0);
    }
    // Leaving the dialog without OK changes nothing: the list and the remembered cut stay as they
    // were.
    if (range.ShowModal({TRangeKind::DateRange, TRangeKind::OpType, TRangeKind::Workers}) != mrOk)
        return;
    Cut cut;
    // Positions count from 0 and cut numbers from 1, so position 2 gives cut 3. The clamp turns
    // -1, a box with no selection, into cut 1.
    cut.type = std::clamp(types.currentIndex(), 0, 5) + 1;
    cut.from = range.FromDate()->date();
    cut.to = range.ToDate()->date();
    cut.workers = range.WorkersCodes;
    // Remembered before the read, so that after a failed open the refresh button tries the same
    // cut again.
    m_lastCut = cut;
    openCut(cut);
}

void TWorkersPowerFrm::describe(const Cut& cut)
{
    // The dialog's own date labels, in the user's language.
    const QString from = RangeFrm ? RangeFrm->FromDateLbl()->text() : LangText(513);
    const QString to = RangeFrm ? RangeFrm->ToDateLbl()->text() : LangText(514);
    // A cut number outside 1 to 6 would add an empty text here, since value() returns a default
    // for a position that is not in the list.
    m_lblDesc->setText(from + u' ' + cut.from.toString(kDateFormat) + u' ' + to + u' ' + cut.to.toString(kDateFormat)
                       + u' ' + cutTexts().value(cut.type - 1));
}

void TWorkersPowerFrm::setParams(const Cut& cut)
{
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@PQryType"_s).setValue(cut.type);
    // Both ends are sent as midnight, so the last day goes to the procedure as its start and not
    // as its end.
    rows.ParamByName(u"@PFromDate"_s).setValue(QDateTime(cut.from, QTime(0, 0)));
    rows.ParamByName(u"@PToDate"_s).setValue(QDateTime(cut.to, QTime(0, 0)));
    rows.ParamByName(u"@PWorkers"_s).setValue(cut.workers);
}

// Closes the list, sets the parameters and opens it again; on success the total and the chart
// follow from Qry1AfterOpen. The description comes first because that chart uses it.
void TWorkersPowerFrm::openCut(const Cut& cut)
{
    describe(cut);
    TTvADODataSet& rows = Qry1();
    rows.Close();
    setParams(cut);
    try {
        rows.Open();
    } catch (...) {
        // The list stays closed: so does the chart.
        if (chartShown())
            fillChart();
        throw;
    }
}

void TWorkersPowerFrm::btnRetryClick()
{
    // The base's refresh reads the list once, with the last cut's parameters.
    const Cut cut = currentCut();
    describe(cut);
    setParams(cut);
    try {
        TTvBasicGridFrm::btnRetryClick();
    } catch (...) {
        if (chartShown())
            fillChart();
        throw;
    }
}

void TWorkersPowerFrm::JvXPButton1Click()
{
    // The procedure changes data on the server, so the list is read again afterwards with the same
    // cut to show the result.
    TTvADOStoredProc sp(connection(), u"SP_WorkersPower_UpdateWorkerCode_Later;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.ExecProc();
    openCut(currentCut());
}

void TWorkersPowerFrm::Qry1BeforeOpen()
{
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    // Cleared before the read, so a failed open leaves no total from the former list.
    m_label1->clear();
}

void TWorkersPowerFrm::Qry1AfterOpen()
{
    // The total is summed from the rows just read, so it agrees with the list on the screen.
    m_label1->setText(text(kTotal) + u' ' + QString::number(SumIntegerField(Qry1(), u"ACount"_s)));
    if (chartShown())
        fillChart();
}

// --- the chart --------------------------------------------------------------------------

bool TWorkersPowerFrm::chartShown() const
{
    return PagesTab()->currentIndex() == 1;
}

void TWorkersPowerFrm::PagesTabChange()
{
    // While the list page is up the chart is not kept current; entering the chart page draws it
    // from the rows as they are now.
    if (chartShown())
        fillChart();
}

// Rebuilds the chart from nothing: old series and axes go, the rows are summed by worker, then
// bars and axes are added. With a closed or empty list it ends as an empty chart with a value
// range based on 10.
void TWorkersPowerFrm::fillChart()
{
    QChart& chart = *m_cxGrid1->chart();
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        // removeAxis hands the axis back to the caller, so it has to be deleted here. Removed
        // series are deleted by the chart itself.
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(text(kCaption) + u' ' + m_lblDesc->text());

    // Crates per worker; a card that no worker holds stands under its number.
    QHash<QString, qint64> crates;
    if (Qry1().Active()) {
        TDataSet rows;
        // The clone has a cursor of its own, so walking all the rows does not move the grid's
        // current row.
        rows.Clone(Qry1(), ltReadOnly);
        const TField& name = rows.FieldByName(u"Name"_s);
        const TField& card = rows.FieldByName(u"WorkerCardNo"_s);
        const TField& count = rows.FieldByName(u"ACount"_s);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QString label = name.asString().trimmed();
            if (label.isEmpty())
                label = text(kCardNo) + u' ' + card.asString().trimmed();
            // A missing key starts at 0, so rows with the same label add up: 30 and 20 crates give
            // one bar of 50.
            crates[label] += count.asInteger();
        }
    }
    // The hash gives its keys in no fixed order, so they are sorted by the locale's rules before
    // drawing.
    QStringList names = crates.keys();
    QCollator collator;
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Names ascending in the reading direction: from the right in a right-to-left screen.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The axis runs from left to right. Reversing A, B, C to C, B, A puts A at the right, where
    // reading starts.
    if (rightToLeft)
        std::reverse(names.begin(), names.end());

    auto* bars = new QBarSet(text(kSeries));
    bars->setColor(QColor(0, 255, 0));   // lime
    bars->setBorderColor(QColor(0, 150, 0));
    bars->setLabelColor(Qt::black);
    qint64 most = 0;
    // Bars are matched to the axis by position, so they are added in the same order as the names.
    for (const QString& n : names) {
        *bars << double(crates.value(n));
        most = std::max(most, crates.value(n));
    }
    auto* series = new QBarSeries;
    series->append(bars);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // The precision counts significant digits. With the default of 6, a value such as 1234567
    // would be shown in exponent form.
    series->setLabelsPrecision(12);
    chart.addSeries(series);

    auto* workers = new QBarCategoryAxis;
    workers->append(names);
    workers->setTitleText(text(kWorkersAxis));
    workers->setTruncateLabels(false);   // a name slants rather than lose its end
    // An axis must belong to the chart before the series can be attached to it, and so must the
    // series, which was added above.
    chart.addAxis(workers, Qt::AlignBottom);
    series->attachAxis(workers);
    auto* values = new QValueAxis;
    // Room above the highest bar for its value.
    values->setRange(0, most > 0 ? double(most) * 1.1 : 10);
    values->applyNiceNumbers();
    values->setLabelFormat(u"%d"_s);
    chart.addAxis(values, rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    series->attachAxis(values);
    // Called last, when the new axis and its names are in place.
    fitWorkerNames();
}

void TWorkersPowerFrm::fitWorkerNames()
{
    QChart& chart = *m_cxGrid1->chart();
    auto* workers = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
    // The plot area can also change while the chart has no axes, before the first fill or in the
    // middle of one; then there are no names to fit.
    if (!workers)
        return;
    // Names slant when they do not fit under their bars side by side.
    const QFontMetrics metrics(workers->labelsFont());
    int widest = 0;
    for (const QString& name : workers->categories())
        widest = std::max(widest, metrics.horizontalAdvance(name));
    const double room = chart.plotArea().width() / std::max(1, int(workers->count()));
    // Ten workers on a plot 800 wide have 80 each. A widest name of 75 needs 83 with its 8 of
    // spacing, so all the names slant; one of 70 needs 78, so they stay level.
    workers->setLabelsAngle(widest + 8 > room ? -45 : 0);
}

// --- printing ---------------------------------------------------------------------------

void TWorkersPowerFrm::PrintBtnClick()
{
    // Only the chart is printed from here, so on the list page the user gets a message instead.
    if (!chartShown()) {
        ShowMessage(text(kChartOnly));
        return;
    }
    TPageReport report;
    report.pageSize = QPageSize(QPageSize::Letter);
    report.orientation = QPageLayout::Landscape;   // the chart is wider than high
    report.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    report.title = text(kCaption);
    report.itemCount = 1;
    // The chart as it is shown, as wide as the page allows.
    const double width = report.printableWidth();
    // The full page without margins, less the report's own: Letter on its side is about 215.9 mm
    // high, which leaves 190.5.
    const double pageHeight = QPageLayout(report.pageSize, report.orientation, {}).fullRect(QPageLayout::Millimeter).height()
        - report.margins.top() - report.margins.bottom();
    const QSizeF shown = m_cxGrid1->size();
    // Keeps the proportions of the view on the screen. At a width of 254, a view of 1000 by 500
    // gives a height of 127; one of 1000 by 800 would give 203.2 and is held to 189.5, one less
    // than the page, so the band fits. A view without width gives a square before that limit.
    const double height = std::min(pageHeight - 1, shown.width() > 0 ? width * shown.height() / shown.width() : width);
    // A chart just shown or filled lays itself out on the event loop: now, before it is drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    report.addBand(TReportBandKind::Detail, height)
        .addPaint({0, 0, width, height}, [this](QPainter& painter, const QRectF& target) {
            QChart& chart = *m_cxGrid1->chart();
            // Draws the chart's scene itself and not a picture of the widget, so lines and text
            // are not tied to the screen's resolution.
            chart.scene()->render(&painter, target, chart.sceneBoundingRect(), Qt::KeepAspectRatio);
        });
    report.preview(this);
}
