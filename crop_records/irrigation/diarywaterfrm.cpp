/*
 * Shows one plot's irrigation periods in a grid, either as the plan (Status 1) or as the diary of
 * what was done (Status 2), and stores them through stored procedures. The constructor declares
 * both data sets and builds the panels around them, and each opening of the diary's rows reads the
 * plot's area and then the plan beneath. A new row gets its defaults from the plot's last period,
 * is checked and totalled before its post, and then goes to the insert or the update procedure.
 * Rows that belong to a batch are handed to the batch entry window, which shares BatchFK with the
 * insert here.
 */
#include "diarywaterfrm.h"
#include "diarywaterrows.h"
#include "diarywaterupdatefrm.h"
#include "waterarithmetic.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/linklabel.h"
#include "framework/ui/questions.h"
#include "framework/utils/procwrappers.h"
#include "framework/utils/textutils.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using namespace DiaryWaterRows;

namespace {
// Names irrigation to the check, made before a post, for expenses that were changed by hand.
constexpr int kIrrigationOpCode = 7;

// Without a main window there is no season to read, and -1 stands in for it.
int season() { return MainFrm ? MainFrm->AYear : -1; }

// One grid column as both grids declare it: the tag is the number of its title text, and the width
// is the starting point that widthFor sets against the length of that title.
struct Column {
    QString field;
    int tag;
    bool readOnly = false;
    int width = 90;
};

// How a column's values read: water to a tenth, amounts to a hundredth, period totals to a
// tenth with thousands, dates day first.
QString displayFormatOf(const QString& field)
{
    // The tests go by prefix and suffix so that the three numbered fields of a kind share one
    // format. They are case-sensitive, so ToDate does not fall under Tot and reaches the date
    // test. An empty result means the column gets no mask.
    if (field == u"WaterPerDunamPerDay"_s)
        return u"##0.#"_s;
    if (field.startsWith(u"FertPerm3Water"_s))
        return u"##0.##"_s;
    if (field.startsWith(u"Tot"_s))
        return u"###,##0.#"_s;
    if (field.endsWith(u"Date"_s))
        return u"dd/MM/yyyy"_s;
    return {};
}

// The diary's grid in order, or the plan's beneath it: read-only, with the amounts titled by
// the cubic metre and without the free texts of application.
std::vector<Column> gridColumns(bool plan)
{
    // The order here is the order on screen, and the plan's widths are later set by position in
    // this list. A true readOnly marks names chosen from lists and computed totals in both grids;
    // the rest is locked in the plan alone.
    std::vector<Column> columns = {{u"LuStage"_s, plan ? 1186 : 1173, true, 110}, {u"StageInfo"_s, 1174, plan},
                                   {u"FromDate"_s, 1175, plan, 85}, {u"ToDate"_s, 1176, plan, 85},
                                   {u"WaterPerDunamPerDay"_s, 1177, plan, 75}};
    // Title numbers run with n. For the second fertiliser they are 2183 for its name, 2186 for its
    // method, 2177 for the free text, and 2180 for the amount in the diary or 2189 in the plan.
    for (int n = 1; n <= 3; ++n) {
        columns.push_back({u"LuFert"_s + nth(n), 2181 + n, true, 170});
        columns.push_back({u"LuFertMethod"_s + nth(n), 2184 + n, true, 130});
        if (!plan)
            columns.push_back({u"FertilizationMethod"_s + nth(n), 2175 + n, false, 110});
        columns.push_back({u"FertPerm3Water"_s + nth(n), (plan ? 2187 : 2178) + n, plan, 85});
    }
    columns.push_back({u"IrrigationInterval"_s, 1181, plan, 110});
    columns.push_back({u"LuWorker"_s, 1182, true, 100});
    columns.push_back({u"LuInstractor"_s, adviserTitle(), true, 110});
    columns.push_back({u"TotWaterPerDunamPerStage"_s, 1183, true, 95});
    for (int n = 1; n <= 3; ++n)
        columns.push_back({u"TotFertPerDunamPerStage"_s + nth(n), 2193 + n, true, 95});
    return columns;
}

// Wide enough for the column's title in the language shown.
int widthFor(const QFontMetrics& titles, const Column& column)
{
    return columnWidth(titles, LangText(column.tag), column.width);
}

// 30 December 1899 is day zero of OLE dates, so a stored zero reads as that day and counts as no
// date. An invalid QDateTime counts too, since its null date compares below every valid one; this
// covers the LastPeriod of a plot without rows.
bool isDayZero(const QVariant& value)
{
    return value.isNull() || value.toDateTime().date() <= QDate(1899, 12, 30);
}
} // namespace

double PlotAreaOf(TDataSet& plots, int plotCode)
{
    // A closed list gives 0 as well, so a caller cannot tell it from a plot without an area.
    if (!plots.Active())
        return 0;
    TDataSet copy;
    // The clone has a cursor of its own, and Locate moves that one instead of the cursor of the
    // list passed in.
    copy.Clone(plots);
    return copy.Locate(u"Code"_s, plotCode) ? copy.FieldByName(u"Dunams"_s).asFloat() : 0;
}

QString PlotNumberOf(TDataSet& plots, int plotCode)
{
    if (plots.Active()) {
        TDataSet copy;
        copy.Clone(plots);
        if (copy.Locate(u"Code"_s, plotCode))
            return copy.FieldByName(u"FieldNo"_s).asString();
    }
    // Reached for a closed list too, so a message that names the plot has something to show.
    return QString::number(plotCode);
}

// --- making the window -----------------------------------------------------------------

TDiaryWaterFrm::TDiaryWaterFrm(TData& data, int status, QWidget* parent)
    : TTvBasicFieldFrm(*data.Conn1, u"DiaryWaterFrm"_s, data.FieldsQry, parent), Status(status), m_data(data),
      m_qry3(std::make_unique<TTvADODataSet>())
{
    setWindowTitle(LangText(Status == 1 ? 137 : 160));
    // The rows come first: buildPanels sets the plan's model on m_qry3 and connects to the signals
    // of Qry1.
    declareRows();
    buildPanels();
    // The plan is shown beneath the diary only.
    m_dbGrid2->setVisible(Status == 2);
    // Panel3 holds the links that open and copy the plan, so it goes with the plan's grid; the
    // sums in Panel4 serve both kinds of window.
    m_panel3->setVisible(Status == 2);
    m_panel4->setVisible(true);
}

// m_qry3 is destroyed with the members, while the model, a child of the window, is deleted later
// by QObject's destructor. Detaching it here keeps the model from holding a freed data set in
// between.
TDiaryWaterFrm::~TDiaryWaterFrm()
{
    // The model outlives nothing it reads.
    m_planModel->setDataSet(nullptr);
}

TDiaryWaterFrm* TDiaryWaterFrm::CreateWithStatus(TData& data, int status, QWidget* parent)
{
    return new TDiaryWaterFrm(data, status, parent);
}

void TDiaryWaterFrm::declareRows()
{
    // Plan and diary come from the same procedure; @PStatusCode decides which of the two it
    // returns.
    setListProcedure(u"SP21s_DiaryWater;1"_s);
    TTvADODataSet& rows = Qry1();
    // Changes stay in the client's rows; what reaches the database goes through the procedures
    // called from writeRow and removeRow.
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PField"_s, ftInteger, pdInput, 0);
    rows.addParam(u"@PStatusCode"_s, ftInteger, pdInput, Status);
    addLookups(rows, m_data);
    // These two have no column in the grid. Qry1CalcFields fills them, and the boxes of Panel4
    // show them for the current row.
    rows.addCalculatedField(u"TotWaterPerField"_s, ftFloat);
    rows.addCalculatedField(u"TotFertPerField"_s, ftFloat);
    const QFontMetrics titles(dbGrid1()->horizontalHeader()->font());
    for (const Column& c : gridColumns(false)) {
        TGridColumn& column = addColumn(c.field, c.tag).width(widthFor(titles, c));
        if (const QString format = displayFormatOf(c.field); !format.isEmpty())
            column.displayMask(format);
        if (c.field.endsWith(u"Date"_s))
            column.editMask(kDateEditMask);
        // The names come from lists: typed never, chosen by Enter or a double click.
        if (c.field.startsWith(u"Lu"_s))
            column.picker();
        if (c.readOnly)
            column.readOnly();
    }
    rows.BeforeOpen = [this](TDataSet&) { Qry1BeforeOpen(); };
    rows.AfterOpen = [this](TDataSet&) { Qry1AfterOpen(); };
    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
    rows.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    rows.OnCalcFields = [this](TDataSet&) { Qry1CalcFields(); };

    // The plan's data set is only read. Its plot is 0 until openPlan copies the diary's plot into
    // it, and its status is 1, since it is opened only beneath a diary.
    TTvADODataSet& plan = *m_qry3;
    plan.setObjectName(u"Qry3"_s);
    plan.CommandText = u"SP21s_DiaryWater;1"_s;
    plan.setLockType(ltReadOnly);
    plan.addParam(u"@PField"_s, ftInteger, pdInput, 0);
    plan.addParam(u"@PStatusCode"_s, ftInteger, pdInput, 1);
    // Read on the connection and left again, so a silent reconnect keeps the plan's rows.
    plan.setDetachedConnection(&connection());
    addLookups(plan, m_data);
}

void TDiaryWaterFrm::buildPanels()
{
    Label1()->setText(LangText(1172));
    m_label9 = LinkLabel(Panel2(), u"Label9"_s, LangText(820), LangText(2240), [this] { Label9Click(); });
    m_label3 = LinkLabel(Panel2(), u"Label3"_s, LangText(1171), {}, [this] { Label3Click(); });
    Panel2()->layout()->addWidget(m_label9);
    Panel2()->layout()->addWidget(m_label3);

    // The base form must have made Page1 with a vertical layout by now: both pointers are used
    // without a test. Widgets added below go under the diary's grid, so the order of the addWidget
    // calls is the order on screen.
    auto* page = findChild<QWidget*>(u"Page1"_s);
    auto* pageLayout = qobject_cast<QVBoxLayout*>(page->layout());

    m_panel4 = new QWidget(page);
    m_panel4->setObjectName(u"Panel4"_s);
    m_panel4->setToolTip(LangText(2243));
    auto* sums = new QHBoxLayout(m_panel4);
    sums->setContentsMargins(6, 4, 6, 4);
    // The order must match the sums array in showSums, because the two share nothing but the index
    // into m_sums. Swapping entries in one place alone would put values under the wrong labels.
    const std::pair<const char16_t*, int> boxes[] = {
        {u"TotWater", 821}, {u"TotWaterPerField", 822}, {u"TotFert", 823}, {u"TotFertPerField", 824}};
    for (size_t i = 0; i < m_sums.size(); ++i) {
        auto* label = new QLabel(LangText(boxes[i].second), m_panel4);
        auto* box = new QLineEdit(m_panel4);
        box->setObjectName(QString::fromUtf16(boxes[i].first));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setFixedWidth(80);
        box->setAlignment(Qt::AlignTrailing);
        label->setBuddy(box);
        sums->addWidget(label);
        sums->addWidget(box);
        sums->addSpacing(12);
        m_sums[i] = box;
    }
    sums->addStretch();
    pageLayout->addWidget(m_panel4);

    m_panel3 = new QWidget(page);
    m_panel3->setObjectName(u"Panel3"_s);
    auto* links = new QHBoxLayout(m_panel3);
    links->setContentsMargins(6, 2, 6, 2);
    m_label2 = LinkLabel(m_panel3, u"Label2"_s, LangText(1185), LangText(2241), [this] { Label2Click(); });
    m_copyPlanning =
        LinkLabel(m_panel3, u"CopyPlanning"_s, LangText(1198), LangText(2242), [this] { CopyPlanningClick(); });
    links->addWidget(m_label2);
    links->addSpacing(30);
    links->addWidget(m_copyPlanning);
    links->addStretch();
    pageLayout->addWidget(m_panel3);

    m_dbGrid2 = new QTableView(page);
    m_dbGrid2->setObjectName(u"DBGrid2"_s);
    m_planModel = new TDataSetModel(m_qry3.get(), this);
    m_dbGrid2->setModel(m_planModel);
    m_dbGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbGrid2->setFocusPolicy(Qt::NoFocus);
    m_dbGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbGrid2->setStyleSheet(u"QTableView { background: silver; }"_s);
    m_dbGrid2->verticalHeader()->setDefaultSectionSize(20);
    QStringList names;
    for (const Column& c : gridColumns(true))
        names << c.field;
    // The model takes its columns in the order of gridColumns, which lets the first opening set
    // widths by index.
    m_planModel->setColumns(names);
    // The plan's columns keep their widths and hidden ones over each reading, as the diary's do;
    // a closed plan shows its lookups only, so the header is kept from open to open.
    connect(m_planModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // An empty m_planHeader means the plan has not been laid out yet, and a smaller column
        // count means it is closed. Saving in either case would replace the user's layout with one
        // that does not fit the open plan.
        if (!m_planHeader.isEmpty() && m_planModel->columnCount() == int(gridColumns(true).size()))
            m_planHeader = m_dbGrid2->horizontalHeader()->saveState();
    });
    connect(m_planModel, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_qry3->Active())
            return;
        // The first opening falls through, takes its widths from the titles and saves them; later
        // ones restore the saved state and stop here.
        if (!m_planHeader.isEmpty()) {
            m_dbGrid2->horizontalHeader()->restoreState(m_planHeader);
            return;
        }
        const QFontMetrics titles(m_dbGrid2->horizontalHeader()->font());
        const std::vector<Column> columns = gridColumns(true);
        for (int i = 0; i < int(columns.size()) && i < m_planModel->columnCount(); ++i)
            m_dbGrid2->setColumnWidth(i, widthFor(titles, columns[size_t(i)]));
        m_planHeader = m_dbGrid2->horizontalHeader()->saveState();
    });
    // Spare height is shared three to two between the diary and the plan, so about 300 and 200 of
    // 500 pixels. With the plan hidden the diary's grid takes it all.
    pageLayout->setStretchFactor(dbGrid1(), 3);
    pageLayout->addWidget(m_dbGrid2, 2);
    // The plan row chosen is the one copied into the diary.
    connect(m_dbGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& at) {
        // Grid rows count from 0 and record numbers from 1, so the top row is record 1. The tests
        // drop an index that comes while the plan is closed or that lies beyond its rows.
        if (at.isValid() && m_qry3->Active() && at.row() < m_qry3->RecordCount())
            m_qry3->setRecNo(at.row() + 1);
    });

    TTvADODataSet& rows = Qry1();
    // The sums follow the current row, so they are refreshed when the cursor moves, when the rows
    // are read again and when a row's values change.
    connect(&rows, &TDataSet::currentChanged, this, &TDiaryWaterFrm::showSums);
    connect(&rows, &TDataSet::datasetReset, this, &TDiaryWaterFrm::showSums);
    connect(&rows, &TDataSet::rowChanged, this, &TDiaryWaterFrm::showSums);
}

void TDiaryWaterFrm::FormCreate()
{
    TTvBasicFieldFrm::FormCreate();
    openLists(m_data, connection());
    // The diary hides the free texts of application but keeps them in its model and rows;
    // CopyPlanningClick still copies them from the plan.
    if (Status == 2)
        for (int n = 1; n <= 3; ++n)
            dbGrid1()->setColumnHidden(gridModel()->columnOf(u"FertilizationMethod"_s + nth(n)), true);
    BatchFK = 0;
    hideFertiliserColumns();
    // A read-only login reads the records and writes none.
    for (QLabel* link : {m_label9, m_label3, m_copyPlanning})
        link->setVisible(!ReadOnlyUser);
    dbGrid1()->viewport()->update();
}

void TDiaryWaterFrm::hideFertiliserColumns()
{
    TTvADODataSet& user = *m_data.UserInfoQry;
    // Three fertilisers are shown when the user's settings are closed or empty.
    const int ferts = user.Active() && !user.IsEmpty() ? user.FieldByName(u"FertsAmount"_s).asInteger() : 3;
    // The first fertiliser stays visible whatever the setting: 0 or 1 hides the second and third,
    // 2 hides the third, and 3 hides none.
    for (int n = std::max(ferts, 1) + 1; n <= 3; ++n) {
        for (const QString& name : {u"LuFert"_s, u"LuFertMethod"_s, u"FertilizationMethod"_s, u"FertPerm3Water"_s,
                                    u"TotFertPerDunamPerStage"_s}) {
            // Each grid is asked for the column by itself, because the plan has no
            // FertilizationMethod columns; a negative result means there is nothing to hide.
            if (const int column = gridModel()->columnOf(name + nth(n)); column >= 0)
                dbGrid1()->setColumnHidden(column, true);
            if (const int column = m_planModel->columnOf(name + nth(n)); column >= 0)
                m_dbGrid2->setColumnHidden(column, true);
        }
    }
}

// --- reading the rows ------------------------------------------------------------------

void TDiaryWaterFrm::Qry1BeforeOpen()
{
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@PStatusCode"_s).setValue(Status);
    // Read once for each opening, before the rows arrive, so that Qry1CalcFields can multiply by
    // it without searching the plot list for every row.
    m_plotArea = PlotAreaOf(*m_data.FieldsQry, rows.ParamByName(u"@PField"_s).asInteger());
}

void TDiaryWaterFrm::Qry1AfterOpen()
{
    TTvADODataSet& rows = Qry1();
    // The requirement is set on the fields of the opened rows. FromDate may be left empty by
    // Qry1NewRecord, and this is what makes the grower fill it in.
    for (const QString& name : {u"FieldCode"_s, u"FieldStageCode"_s, u"FromDate"_s, u"ToDate"_s,
                                u"WaterPerDunamPerDay"_s, u"StatusCode"_s})
        rows.FieldByName(name).setRequired(true);
    // The names the required-field message shows.
    rows.FieldByName(u"FieldStageCode"_s).setDisplayLabel(LangText(1173));
    // The codes have no column of their own in the grid, so without a label set here they would
    // lack the translated title.
    rows.FieldByName(u"FieldCode"_s).setDisplayLabel(LangText(1172));
    rows.FieldByName(u"TotWater"_s).setReadOnly(true);
    rows.FieldByName(u"TotFert"_s).setReadOnly(true);
    // Comes last because the plan takes its plot from the parameter the diary has just been opened
    // with.
    openPlan();
}

void TDiaryWaterFrm::openPlan()
{
    if (Status != 2)
        return;
    TTvADODataSet& plan = *m_qry3;
    // Keeps the views still between Close and Open; the guard turns them on again even when Open
    // throws.
    plan.DisableControls();
    auto enable = qScopeGuard([&] { plan.EnableControls(); });
    plan.Close();
    // Taken from the diary's parameter and not from the shared plot list, whose current plot
    // another window may have moved.
    plan.ParamByName(u"@PField"_s).setValue(Qry1().ParamByName(u"@PField"_s).value());
    plan.ParamByName(u"@PStatusCode"_s).setValue(1);
    plan.Open();
    for (const Column& c : gridColumns(true)) {
        // A column the plan's result does not hold is passed over.
        if (TField* f = plan.FindField(c.field)) {
            f->setDisplayLabel(LangText(c.tag));
            f->setDisplayFormat(displayFormatOf(c.field));
        }
    }
}

void TDiaryWaterFrm::Qry1CalcFields()
{
    TTvADODataSet& rows = Qry1();
    // A TotWater of 250 on a plot of 12 dunams gives 3000 for the field. A plot whose area is not
    // found gives 0.
    rows.FieldByName(u"TotWaterPerField"_s).setValue(rows.FieldByName(u"TotWater"_s).asFloat() * m_plotArea);
    rows.FieldByName(u"TotFertPerField"_s).setValue(rows.FieldByName(u"TotFert"_s).asFloat() * m_plotArea);
}

void TDiaryWaterFrm::showSums()
{
    TTvADODataSet& rows = Qry1();
    const bool shown = rows.Active() && !rows.IsEmpty();
    const std::pair<const char16_t*, const char16_t*> sums[] = {{u"TotWater", u"###,##0.#"},
                                                                 {u"TotWaterPerField", u"###,##0.#"},
                                                                 {u"TotFert", u"###,##0.##"},
                                                                 {u"TotFertPerField", u"###,##0.##"}};
    for (size_t i = 0; i < m_sums.size(); ++i) {
        // A closed or empty data set, a missing field and a null value all leave the box blank,
        // which keeps them apart from a real zero.
        const TField* f = shown ? rows.FindField(QString::fromUtf16(sums[i].first)) : nullptr;
        m_sums[i]->setText(f && !f->isNull() ? FormatFloat(QString::fromUtf16(sums[i].second), f->asFloat())
                                             : QString());
    }
}

TDiaryWaterFrm::LastPeriod TDiaryWaterFrm::ReadLastPeriod()
{
    // Read in place: the row being added is among the rows already and has no period yet.
    TTvADODataSet& rows = Qry1();
    LastPeriod last;
    if (!rows.Active())
        return last;
    const TField& toDate = rows.FieldByName(u"ToDate"_s);
    int latest = -1;
    for (int i = 0; i < rows.RecordCount(); ++i) {
        const int row = rows.storeRowAt(i);
        const QVariant value = toDate.valueAtRow(row);
        // Rows without a last day are passed over, and a later row replaces the one held only when
        // it ends strictly later. With periods ending on 10 May, 31 May and 31 May, the second is
        // kept and gives the methods.
        if (value.isNull() || (latest >= 0 && value.toDateTime() <= last.toDate))
            continue;
        latest = row;
        last.toDate = value.toDateTime();
    }
    // No row had a last day; the empty result has an invalid date, which isDayZero recognises, and
    // zero methods.
    if (latest < 0)
        return {};
    for (int n = 1; n <= 3; ++n)
        last.methods[size_t(n - 1)] = rows.FieldByName(u"FertilizationMethodCode"_s + nth(n)).valueAtRow(latest).toInt();
    return last;
}

void TDiaryWaterFrm::Qry1NewRecord()
{
    TTvADODataSet& rows = Qry1();
    // The plot this window shows, also when another window has moved the shared plot list.
    rows.FieldByName(u"FieldCode"_s).setValue(currentPlot());
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"AYear"_s).setValue(season());
    // Marks a row that is not stored yet: beforePost skips the question about expenses for it, and
    // the insert replaces it with the serial the procedure returns.
    rows.FieldByName(u"UserSerial"_s).setValue(-1);
    for (int n = 1; n <= 3; ++n)
        rows.FieldByName(u"FertTypeCode"_s + nth(n)).setValue(0);
    // A row of its own, which Qry1BeforeEdit lets the user edit here; the insert writes a batch's
    // number over it when the row belongs to one.
    rows.FieldByName(u"FK"_s).setValue(0);
    rows.FieldByName(u"StatusCode"_s).setValue(Status);
    rows.FieldByName(u"WaterPerDunamPerDay"_s).setValue(0.0);
    const LastPeriod last = ReadLastPeriod();
    // Periods follow one another: after one that ends on 31 May the new row starts on 1 June. On a
    // plot without periods the date is left for the grower to enter.
    if (!isDayZero(last.toDate))
        rows.FieldByName(u"FromDate"_s).setValue(last.toDate.addDays(1));
    // The methods of the last period carry over, since they tend to stay the same; a zero is not
    // written, so such a field keeps the value it had.
    for (int n = 1; n <= 3; ++n)
        if (const int method = last.methods[size_t(n - 1)]; method != 0)
            rows.FieldByName(u"FertilizationMethodCode"_s + nth(n)).setValue(method);
    for (int n = 1; n <= 3; ++n)
        rows.FieldByName(u"FertPerm3Water"_s + nth(n)).setValue(0.0);
}

void TDiaryWaterFrm::Qry1BeforeEdit()
{
    const int fk = Qry1().FieldByName(u"FK"_s).asInteger();
    if (fk == 0)
        return;
    // A batch's row is revised with its whole batch, never here.
    TDiaryWaterUpdateFrm& form = batchEntry();
    form.OwnerFrm = this;
    form.Status = Status;
    form.EditMode = true;
    form.LoadForUpdate(fk);
    form.ShowModal();
    // Abort leaves by an exception, so the row never enters editing. It also ends
    // dbGrid1EditButtonClick at its Edit call, before a list could open over a batch's row.
    Abort();
}

// --- posting ---------------------------------------------------------------------------

bool TDiaryWaterFrm::beforePost(TTvADODataSet& rows)
{
    // Asked in every language: hand-made expense changes are lost in English too.
    const TField& serial = rows.FieldByName(u"UserSerial"_s);
    // The tests run from left to right and stop early: a new row is not looked up in the database,
    // and the user is asked only when hand-made changes are found. Any answer but Yes refuses the
    // post.
    if (!serial.isNull() && serial.asInteger() != -1
        && ExpensesCheckIfManualUpdate(connection(), userCode(), kIrrigationOpCode, serial.asInteger(), 0)
        && TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, LangText(2264)) != mrYes)
        return false;
    if (!TTvBasicFieldFrm::beforePost(rows))
        return false;
    // Equal dates pass, so a period may be a single day.
    if (rows.FieldByName(u"FromDate"_s).asDateTime() > rows.FieldByName(u"ToDate"_s).asDateTime())
        throw TDbError(LangText(842));

    using namespace WaterArithmetic;
    PeriodInputs inputs{rows.FieldByName(u"FromDate"_s).asDateTime(), rows.FieldByName(u"ToDate"_s).asDateTime(),
                        rows.FieldByName(u"WaterPerDunamPerDay"_s).asFloat(), {}};
    for (int n = 1; n <= 3; ++n) {
        Fertiliser& fert = inputs.ferts[size_t(n - 1)];
        fert.amount = rows.FieldByName(u"FertPerm3Water"_s + nth(n)).asFloat();
        fert.method = rows.FieldByName(u"FertilizationMethodCode"_s + nth(n)).asInteger();
        // A fertiliser without an amount needs neither a name nor a method.
        if (fert.amount <= 0)
            continue;
        // The message numbers alternate: 2201, 2203 and 2205 for a missing fertiliser, 2202, 2204
        // and 2206 for its method.
        if (rows.FieldByName(u"FertTypeCode"_s + nth(n)).asInteger() == 0)
            refuseAt(*this, u"LuFert"_s + nth(n), 2199 + 2 * n);
        // These two methods measure the fertiliser by the water given, so their amounts mean
        // something only where there is water.
        const bool byWater = fert.method == LitresPerCubicMetre || fert.method == PercentOfWater;
        if (fert.method == NoMethod || (n == 1 && byWater && inputs.waterPerDunamPerDay == 0))
            refuseAt(*this, u"LuFertMethod"_s + nth(n), 2200 + 2 * n);
    }
    const int plot = rows.FieldByName(u"FieldCode"_s).asInteger();
    PeriodTotals totals;
    try {
        // The area is passed as a function, so the plot list is searched only if ComputePeriod
        // calls it. It goes by the plot code in the row, not by m_plotArea.
        totals = ComputePeriod(inputs, [&] { return PlotAreaOf(*m_data.FieldsQry, plot); });
    } catch (const ZeroArea&) {
        throw TDbError(LangText(2207).arg(PlotNumberOf(*m_data.FieldsQry, plot)));
    }
    // The totals are worked out again at each post, so those copied from the plan are replaced by
    // totals of the row's own dates and amounts.
    setComputed(rows.FieldByName(u"TotWaterPerDunamPerStage"_s), totals.water);
    for (int n = 1; n <= 3; ++n)
        setComputed(rows.FieldByName(u"TotFertPerDunamPerStage"_s + nth(n)), totals.ferts[size_t(n - 1)]);
    return true;
}

void TDiaryWaterFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (inserting)
        InsertDiaryRow(rows);
    else
        UpdateDiaryRow(rows);
}

void TDiaryWaterFrm::removeRow(TTvADODataSet& rows)
{
    DeleteDiaryRow(rows);
}

void TDiaryWaterFrm::InsertDiaryRow(TTvADODataSet& rows)
{
    TRowWriter writer(connection(), u"SP21iD_DiaryWater;1"_s, rows);
    // The serial comes back from the procedure into UserSerial; later updates find the record by
    // it together with the plot.
    writer.value(u"@PFieldCode"_s, ftInteger, rows.FieldByName(u"FieldCode"_s).asInteger())
        .output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    periodParams(writer, rows, dateOrZero(rows.FieldByName(u"FromDate"_s)), dateOrZero(rows.FieldByName(u"ToDate"_s)));
    writer.value(u"@PUserCode"_s, ftInteger, userCode()).value(u"@PAYear"_s, ftInteger, season());
    irrigationParams(writer, rows);
    // Passed in and read back. With 0 the row stands alone; with -1 the first row of a batch asks
    // for a number, say 57, which is kept in BatchFK, passed by the batch's next inserts and
    // written to FK in each of their rows.
    writer.proc().addParam(u"@PFK"_s, ftInteger, pdInputOutput, BatchFK);
    writer.value(u"@PInstractorCode"_s, ftInteger, rows.FieldByName(u"InstractorCode"_s).asInteger());
    moreFertiliserParams(writer, rows, true);
    // Only the diary updates the expenses; a plan records nothing that was spent.
    writer.value(u"@PStatusCode"_s, ftInteger, Status).value(u"@PUpDateExpenses"_s, ftBoolean, Status == 2);
    writer.exec();
    if (BatchFK == -1)
        BatchFK = writer.proc().ParamByName(u"@PFK"_s).asInteger();
    if (BatchFK > 0)
        rows.FieldByName(u"FK"_s).setValue(BatchFK);
}

void TDiaryWaterFrm::UpdateDiaryRow(TTvADODataSet& rows)
{
    TRowWriter writer(connection(), u"SP21uD_DiaryWater;1"_s, rows);
    writer.value(u"@PFieldCode"_s, ftInteger, rows.FieldByName(u"FieldCode"_s).asInteger())
        .value(u"@PSerial"_s, ftInteger, rows.FieldByName(u"UserSerial"_s).asInteger());
    periodParams(writer, rows, dateOrZero(rows.FieldByName(u"FromDate"_s)), dateOrZero(rows.FieldByName(u"ToDate"_s)));
    irrigationParams(writer, rows);
    writer.value(u"@PInstractorCode"_s, ftInteger, rows.FieldByName(u"InstractorCode"_s).asInteger());
    moreFertiliserParams(writer, rows, true);
    // Qry1BeforeEdit turns away rows with a batch number, so a row edited here has FK 0, and that
    // is what is passed.
    writer.value(u"@PStatusCode"_s, ftInteger, rows.FieldByName(u"StatusCode"_s).asInteger())
        .value(u"@PFK"_s, ftInteger, 0)
        .value(u"@PUpDateExpenses"_s, ftBoolean, Status == 2);
    writer.exec();
}

void TDiaryWaterFrm::DeleteDiaryRow(TTvADODataSet& rows)
{
    deleteRecord(connection(), rows);
}

// --- pickers ---------------------------------------------------------------------------

bool TDiaryWaterFrm::isPickerColumn(int column) const
{
    // A column index without a field, such as that of a grid with no current cell, is no picker,
    // nor is a field that was never declared as a column.
    const TField* f = gridModel()->fieldAt(column);
    const TGridColumn* declared = f ? declaredColumn(f->fieldName()) : nullptr;
    return declared && declared->isPicker();
}

void TDiaryWaterFrm::dbGrid1EditButtonClick()
{
    TTvBasicFieldFrm::dbGrid1EditButtonClick();   // the calendar of the date columns
    TTvADODataSet& rows = Qry1();
    const int column = dbGrid1()->currentIndex().column();
    if (!rows.Active() || ReadOnlyUser || !isPickerColumn(column))
        return;
    const QString name = gridModel()->fieldAt(column)->fieldName();
    // A batch's row goes to the batch entry here, before any list opens.
    if (rows.State() == dsBrowse)
        rows.Edit();
    // LuFertMethod has to be tested before LuFert, which is a prefix of it; the other way round a
    // method column would open the list of fertilisers. The 12 and 6 are the lengths of those
    // names, so mid leaves the suffix that picks the matching code field.
    if (name == u"LuStage"_s) {
        PickCode(connection(), dbGrid1(), *m_data.FieldStageQry, 1188, rows, u"FieldStageCode"_s);
    } else if (name.startsWith(u"LuFertMethod"_s)) {
        PickCode(connection(), dbGrid1(), *m_data.FertilizationMethodsQry, 1190, rows,
                 u"FertilizationMethodCode"_s + name.mid(12));
    } else if (name.startsWith(u"LuFert"_s)) {
        PickCode(connection(), dbGrid1(), *m_data.FertTypesQry, 1189, rows, u"FertTypeCode"_s + name.mid(6), u"FK"_s);
    } else if (name == u"LuWorker"_s) {
        PickActiveWorker(connection(), dbGrid1(), *m_data.WorkersQry, 2238, rows, u"WorkerCode"_s);
    } else if (name == u"LuInstractor"_s) {
        PickCode(connection(), dbGrid1(), *m_data.InstractorsQry, 1994, rows, u"InstractorCode"_s, u"UserSerial"_s,
                 &TList1Frm::AddInstractors);
    }
}

// --- the links -------------------------------------------------------------------------

void TDiaryWaterFrm::Label9Click()
{
    TRangeFrm& range = EnsureRangeFrm();
    if (range.ShowModal({TRangeKind::Fields, TRangeKind::ActiveFieldsOnly, TRangeKind::ExplicitList}) != mrOk)
        return;
    const QString plots = range.FieldsCodes;
    // An empty list of plots is confirmed separately before the copy goes ahead.
    if (plots.isEmpty()
        && TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbOK | mbCancel, LangText(2005)) != mrOk)
        return;
    TTvADOStoredProc& sp = *m_data.SP1;
    // SP1 belongs to the shared data module and may still hold another call's result and
    // parameters; both are cleared before this call declares its own.
    sp.Close();
    sp.clearParams();
    sp.setProcedureName(u"SP1036_CopyWaterPlan;1"_s);
    sp.addParam(u"@FromField"_s, ftInteger, pdInput, currentPlot());
    sp.addParam(u"@PToFields"_s, ftString, pdInput, plots, 4000);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PStatusCode"_s, ftInteger, pdInput, Status);
    sp.ExecProc();
    ShowMessage(LangText(1802));
}

void TDiaryWaterFrm::CopyPlanningClick()
{
    TTvADODataSet& plan = *m_qry3;
    // There is something to copy only in a diary whose plan is open and has rows. The row copied
    // is the plan's current record, which a selection in the lower grid moves.
    if (Status != 2 || !plan.Active() || plan.IsEmpty())
        return;
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbOK | mbCancel, LangText(1197)) != mrOk)
        return;
    TTvADODataSet& rows = Qry1();
    // Append runs Qry1NewRecord first, so the plan's values below overwrite its defaults, the
    // proposed first day among them.
    rows.Append();
    // Plot, serial, batch number, user and season are left out on purpose of this list: they keep
    // the values of a new record, so the copy is stored as a separate row and not as the plan's.
    QStringList names = {u"FieldStageCode"_s, u"StageInfo"_s, u"FromDate"_s, u"ToDate"_s, u"WaterPerDunamPerDay"_s,
                         u"InstractorCode"_s, u"TotWaterPerDunamPerStage"_s, u"WorkerCode"_s, u"IrrigationInterval"_s};
    for (int n = 1; n <= 3; ++n)
        for (const QString& name : {u"FertTypeCode"_s, u"FertilizationMethodCode"_s, u"FertilizationMethod"_s,
                                    u"FertPerm3Water"_s, u"TotFertPerDunamPerStage"_s})
            names << name + nth(n);
    for (const QString& name : names)
        setComputed(rows.FieldByName(name), plan.FieldByName(name).value());
    rows.FieldByName(u"StatusCode"_s).setValue(2);
    // Goes through the same checks and totals as a typed row, so a plan row that lacks something
    // is refused here too.
    rows.Post();
}

void TDiaryWaterFrm::Label2Click()
{
    // A plan window does not open another plan window from itself.
    if (Status != 2)
        return;
    auto* plan = new TDiaryWaterFrm(m_data, 1, this);
    plan->ShowModal();
    // The plan window may have moved the shared plot list; this window's plot is current again.
    m_data.FieldsQry->Locate(u"Code"_s, currentPlot());
    // Reads the plan again, since its periods may have been changed in the window just closed.
    openPlan();
}

TDiaryWaterUpdateFrm& TDiaryWaterFrm::batchEntry()
{
    // The new window is not kept here: its constructor has to set the global pointer, which is
    // dereferenced right after.
    if (!DiaryWaterUpdateFrm)
        new TDiaryWaterUpdateFrm(m_data);
    return *DiaryWaterUpdateFrm;
}

void TDiaryWaterFrm::Label3Click()
{
    TDiaryWaterUpdateFrm& form = batchEntry();
    // The batch entry is one window for plan and diary alike, so its owner, status and mode are
    // set at each opening; otherwise it would go on working for the window that used it last.
    form.OwnerFrm = this;
    form.Status = Status;
    form.EditMode = false;
    // Shown without blocking, unlike the revision of a batch in Qry1BeforeEdit, so the grid stays
    // usable beside it.
    form.show();
    form.raise();
    form.activateWindow();
}
