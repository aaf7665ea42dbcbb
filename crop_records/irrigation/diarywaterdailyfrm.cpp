/*
 * Shows one day's irrigation and fertilising, a row per plot, and writes an edited row as a new
 * entry or as a change to the plot's existing one. A new date in the date box leads to readDay,
 * which posts the pending row, reads the new day's rows and only then moves m_day. A post runs
 * through beforePost, writeRow and Qry1AfterPost, with DeleteAfterPost carrying the user's answer
 * from the first to the last. InSync keeps the two water columns from recalculating each other
 * without end. The lookup lists must be open before the rows are.
 */
#include "diarywaterdailyfrm.h"
#include "diarywaterrows.h"
#include "waterarithmetic.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"
#include "framework/utils/datasetutils.h"
#include "framework/utils/procwrappers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using namespace DiaryWaterRows;

TDiaryWaterDailyFrm* DiaryWaterDailyFrm = nullptr;

namespace {
constexpr int kDone = 2;   // the entries are records of what was done

// The season is -1 while there is no main window.
int season() { return MainFrm ? MainFrm->AYear : -1; }

// The rows as the daily select gives them: a plot, and its entry of the day when it has one.
constexpr const char* kRowFields =
    "FieldCode:I FieldNo:S20 FieldDesc:S50 LuType:S50 PlantDate:D Dunams:F UserSerial:I FieldStageCode:I "
    "StageInfo:S50 WaterPerDunamPerDay:F WaterPerFieldPerDay:F FertTypeCode:I FertTypeCode2:I FertTypeCode3:I "
    "FertilizationMethodCode:I FertilizationMethodCode2:I FertilizationMethodCode3:I FertPerm3Water:F "
    "FertPerm3Water2:F FertPerm3Water3:F TotWaterPerDunamPerStage:F TotFertPerDunamPerStage:F "
    "TotFertPerDunamPerStage2:F TotFertPerDunamPerStage3:F IrrigationInterval:S50 IrrigationMethodCode:I "
    "WorkerCode:I InstractorCode:I";

struct Column {
    QString field;
    // The number of a text, passed to LangText, not the title itself.
    int title;
    int least;             // pixels; the title may need more
    bool readOnly = false;
    // A picker column's button is answered in dbGrid1EditButtonClick, which chooses the list by
    // the field's name.
    bool picker = false;
    QString format = {};
};

// The grid in order.
std::vector<Column> gridColumns()
{
    std::vector<Column> columns = {
        {u"FieldNo"_s, 1970, 50, true},
        // The plot's own description: the day's entry does not write it.
        {u"FieldDesc"_s, 1985, 110, true},
        {u"PlantDate"_s, 1971, 80, true, false, u"dd/MM/yyyy"_s},
        {u"LuType"_s, 1972, 130, true},
        {u"Dunams"_s, 1980, 50, true},
        {u"LuStage"_s, 1173, 100, false, true},
        {u"StageInfo"_s, 1174, 90},
        {u"WaterPerDunamPerDay"_s, 1981, 70, false, false, u"##0.#"_s},
        {u"WaterPerFieldPerDay"_s, 1982, 80, false, false, u"###,##0.#"_s},
    };
    // Each of the three fertiliser slots adds a name, a method and an amount. The first slot's
    // fields carry no digit: slot 1 is FertPerm3Water and slot 2 is FertPerm3Water2. Title numbers
    // follow the slot, so the names take 2182 to 2184 and the methods 2185 to 2187.
    for (int n = 1; n <= 3; ++n) {
        columns.push_back({u"LuFert"_s + nth(n), 2181 + n, 150, false, true});
        columns.push_back({u"LuFertMethod"_s + nth(n), 2184 + n, 120, false, true});
        columns.push_back({u"FertPerm3Water"_s + nth(n), 2178 + n, 80, false, false, u"##0.##"_s});
    }
    columns.push_back({u"IrrigationInterval"_s, 1181, 110});
    columns.push_back({u"LuWorker"_s, 1182, 100, false, true});
    columns.push_back({u"LuInstractor"_s, adviserTitle(), 110, false, true});
    // Read only because dayTotals works these out at each post.
    for (int n = 1; n <= 3; ++n)
        columns.push_back({u"TotFertPerDunamPerStage"_s + nth(n), 2196 + n, 90, true, false, u"###,##0.#"_s});
    return columns;
}
} // namespace

// --- making the window -----------------------------------------------------------------

TDiaryWaterDailyFrm::TDiaryWaterDailyFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"DiaryWaterDailyFrm"_s, parent), m_data(data), m_day(QDate::currentDate())
{
    DiaryWaterDailyFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(1979));
    resize(1150, 600);
    buildHeader();
    declareRows();
    // The grid holds the season's plots: a row is never added, only a plot's entry written.
    setExtOptions({.noInsert = true});
    for (const auto button : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit,
                              TDBNavigator::nbRefresh})
        Nav1()->button(button)->hide();
}

TDiaryWaterDailyFrm::~TDiaryWaterDailyFrm()
{
    if (DiaryWaterDailyFrm == this)
        DiaryWaterDailyFrm = nullptr;
}

void TDiaryWaterDailyFrm::buildHeader()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(u"Panel2"_s);
    auto* row = new QHBoxLayout(m_panel);
    row->setContentsMargins(8, 4, 8, 4);
    m_label1 = new QLabel(LangText(1170), m_panel);
    m_label1->setObjectName(u"Label1"_s);
    m_speedButton2 = dayButton(m_panel, u"SpeedButton2"_s, QStyle::SP_ArrowBack, LangText(969));
    // The date is given before dateChanged is connected, so building the header does not read the
    // day.
    m_aDate = new QDateEdit(m_day, m_panel);
    SetUpDateEdit(*m_aDate, u"ADate"_s);
    m_speedButton1 = dayButton(m_panel, u"SpeedButton1"_s, QStyle::SP_ArrowForward, LangText(970));
    m_label2 = new QLabel(LangText(adviserTitle()), m_panel);
    m_label2->setObjectName(u"Label2"_s);
    m_cmbDefInstractor = new QComboBox(m_panel);
    m_cmbDefInstractor->setObjectName(u"cmbDefInstractor"_s);
    m_cmbDefInstractor->setMaxVisibleItems(8);
    m_cmbDefInstractor->setMinimumWidth(180);
    m_cmbDefInstractor->setToolTip(LangText(1996));
    m_label1->setBuddy(m_aDate);
    m_label2->setBuddy(m_cmbDefInstractor);
    row->addWidget(m_label1);
    row->addWidget(m_speedButton2);
    row->addWidget(m_aDate);
    row->addWidget(m_speedButton1);
    row->addSpacing(40);
    row->addWidget(m_label2);
    row->addWidget(m_cmbDefInstractor);
    row->addStretch();
    // The cast relies on the base form's layout being a vertical box; index 1 puts the panel just
    // below its first item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_panel);

    // Only the user's choice arrives here; when the code changes the box, showAdviser sets
    // m_defaultAdviser itself.
    connect(m_cmbDefInstractor, &QComboBox::activated, this,
            [this] { m_defaultAdviser = m_cmbDefInstractor->currentData().toInt(); });
    connect(m_speedButton1, &QToolButton::clicked, this, [this] { runGuarded([this] { SpeedButton1Click(); }); });
    connect(m_speedButton2, &QToolButton::clicked, this, [this] { runGuarded([this] { SpeedButton2Click(); }); });
    connect(m_aDate, &QDateEdit::dateChanged, this, [this](const QDate& chosen) {
        runGuarded([&] {
            try {
                // A new date, whether typed, picked or set by the arrow buttons, comes through
                // here.
                readDay(chosen);
            } catch (...) {
                // The rows are still the shown day's: so is the date.
                const QSignalBlocker quiet(m_aDate);
                m_aDate->setDate(day());
                // Passed on so that runGuarded still receives the failure.
                throw;
            }
        });
    });
    // Leaving the grid for another control of the screen writes the row being typed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only a move out of the grid or one of its cell editors counts. Either widget is null
        // when the focus comes from or goes to another application.
        if (!old || !now || (old != dbGrid1() && !dbGrid1()->isAncestorOf(old)))
            return;
        // A move into a cell editor stays within the grid, and one to another window, such as a
        // picker's list, must leave the row open for editing.
        if (now == dbGrid1() || dbGrid1()->isAncestorOf(now) || !isAncestorOf(now))
            return;
        runGuarded([this] {
            // The order matters: the cell's text first reaches the row, then CheckBrowseMode posts
            // the row.
            commitEditor();
            Qry1().CheckBrowseMode();
        });
    });
}

void TDiaryWaterDailyFrm::declareRows()
{
    setListProcedure(u"SP21s_DiaryWaterDaily;1"_s);
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode());
    // The date is absent from BeforeOpen below because readDay sets it and puts it back when a
    // read fails.
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput, m_day.startOfDay());
    rows.addParam(u"@PYear"_s, ftInteger, pdInput, season());
    rows.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    rows.addParam(u"@PStatusCode"_s, ftInteger, pdInput, kDone);
    AddFields(rows, kRowFields);
    addLookups(rows, m_data);
    // User, season and language are taken afresh at each opening, since they may have changed
    // since the form was built.
    rows.BeforeOpen = [this](TDataSet&) {
        TTvADODataSet& r = Qry1();
        r.ParamByName(u"@PUserCode"_s).setValue(userCode());
        r.ParamByName(u"@PYear"_s).setValue(season());
        r.ParamByName(u"@PLang"_s).setValue(language());
    };
    // Refused in silence: the insert key, the navigator, the menu and Ctrl+Enter alike.
    rows.BeforeInsert = [](TDataSet&) { Abort(); };
    rows.AfterPost = [this](TDataSet&) { Qry1AfterPost(); };
    // The plot's row goes with its entry; the day read again shows the plot without one.
    rows.AfterDelete = [this](TDataSet&) {
        // The flag is already set when a reading is waiting, so several rows deleted together
        // cause one reading, not one each.
        if (std::exchange(m_rereadPending, true))
            return;
        // Put off until control is back in the event loop, because the dataset is still inside its
        // delete here and must not be reopened.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the reading, so that a later delete can ask for another one even if
            // this one fails.
            m_rereadPending = false;
            runGuarded([this] { readDay(day()); });
        });
    };
    // Each of these handlers writes the other's field; InSync stops the echo.
    rows.FieldByName(u"WaterPerDunamPerDay"_s).OnChange = [this](TField&) { WaterPerDunamPerDayChange(); };
    rows.FieldByName(u"WaterPerFieldPerDay"_s).OnChange = [this](TField&) { WaterPerFieldPerDayChange(); };

    const QFontMetrics titles(dbGrid1()->horizontalHeader()->font());
    for (const Column& c : gridColumns()) {
        TGridColumn& column = addColumn(c.field, c.title).width(columnWidth(titles, LangText(c.title), c.least));
        if (!c.format.isEmpty())
            column.displayMask(c.format);
        if (c.readOnly)
            column.readOnly();
        if (c.picker)
            column.picker();
    }
}

void TDiaryWaterDailyFrm::FormCreate()
{
    // The names the rows show come from these lists: open before the rows are; the advisers
    // read again.
    TTvADODataSet& advisers = *m_data.InstractorsQry;
    advisers.Close();
    openLists(m_data, connection());
    TTvBasicGridFrm::FormCreate();
    DailyFK = 0;
    fillAdvisers();
    const int last = GetLastInstractorPerActivityType(connection(), userCode(), -1);
    // Without a last adviser the default is 0, which is the empty entry of the box.
    showAdviser(last > 0 ? last : 0);
    // An adviser added from a row's list is offered here too.
    connect(&advisers, &TDataSet::datasetReset, this, [this] {
        fillAdvisers();
        // Refilling clears the box, so the current default has to be selected again.
        showAdviser(m_defaultAdviser);
    });
    hideFertiliserColumns();
    if (auto* panel = findChild<QLabel*>(u"StatusPanel0"_s))
        panel->setText(LangText(1983));
    setTabOrder(m_aDate, m_cmbDefInstractor);
    setTabOrder(m_cmbDefInstractor, dbGrid1());
    InSync = false;
}

void TDiaryWaterDailyFrm::hideFertiliserColumns()
{
    TTvADODataSet& user = *m_data.UserInfoQry;
    // Without an open, filled user record all three slots stay visible.
    const int ferts = user.Active() && !user.IsEmpty() ? user.FieldByName(u"FertsAmount"_s).asInteger() : 3;
    // With an amount of 1, slots 2 and 3 are hidden; with 2, only slot 3; with 3 or more, none. An
    // amount of 0 counts as 1, so the first slot stays.
    for (int n = std::max(ferts, 1) + 1; n <= 3; ++n)
        for (const QString& name : {u"LuFert"_s, u"LuFertMethod"_s, u"FertPerm3Water"_s, u"TotFertPerDunamPerStage"_s})
            if (const int column = gridModel()->columnOf(name + nth(n)); column >= 0)
                dbGrid1()->setColumnHidden(column, true);
}

void TDiaryWaterDailyFrm::fillAdvisers()
{
    // Clearing and filling the box would otherwise send index changes to its listeners.
    const QSignalBlocker quiet(m_cmbDefInstractor);
    m_cmbDefInstractor->clear();
    // Its value of 0 lets showAdviser(0) find this entry. It is added before the check below, so
    // the box has it even when the list is closed.
    m_cmbDefInstractor->addItem(QString(), 0);   // no adviser
    TTvADODataSet& advisers = *m_data.InstractorsQry;
    if (!advisers.Active())
        return;
    const TField& serial = advisers.FieldByName(u"UserSerial"_s);
    const TField& name = advisers.FieldByName(u"Name"_s);
    for (int i = 0; i < advisers.RecordCount(); ++i) {
        // Values are read by stored row instead of stepping through the dataset, which leaves the
        // list's current record alone.
        const int row = advisers.storeRowAt(i);
        m_cmbDefInstractor->addItem(name.valueAtRow(row).toString(), serial.valueAtRow(row));
    }
}

void TDiaryWaterDailyFrm::showAdviser(int adviser)
{
    // The default is kept even when the adviser is not in the list; the box then shows its empty
    // entry.
    m_defaultAdviser = adviser;
    const int index = m_cmbDefInstractor->findData(adviser);
    m_cmbDefInstractor->setCurrentIndex(index < 0 ? 0 : index);
}

int TDiaryWaterDailyFrm::defaultAdviser() const
{
    return m_defaultAdviser;
}

// --- the day ---------------------------------------------------------------------------

QDate TDiaryWaterDailyFrm::day() const
{
    return m_day;
}

void TDiaryWaterDailyFrm::setDay(const QDate& day)
{
    // Goes through the date box, whose dateChanged signal does the reading. Setting the date
    // already shown emits no signal and so reads nothing.
    m_aDate->setDate(day);
}

void TDiaryWaterDailyFrm::readDay(const QDate& day)
{
    TTvADODataSet& rows = Qry1();
    // The row being typed belongs to the day shown: written first, or the day stays.
    commitEditor();
    // m_day is still the old day here, so InsertDailyRow and UpdateDailyRow write the pending row
    // under the date it was typed for. If the post fails, the exception leaves before anything has
    // changed.
    if (rows.Active())
        rows.CheckBrowseMode();
    TParameter& shown = rows.ParamByName(u"@PDate"_s);
    shown.setValue(day.startOfDay());
    try {
        TTvBasicGridFrm::btnRetryClick();
    } catch (...) {
        // Puts the parameter back to the day still shown, so that a later refresh does not fetch
        // the day that failed.
        shown.setValue(m_day.startOfDay());
        throw;
    }
    // Moved only after a successful read, because the write methods take their date from day().
    m_day = day;
}

void TDiaryWaterDailyFrm::SpeedButton1Click()
{
    setDay(m_aDate->date().addDays(1));
}

void TDiaryWaterDailyFrm::SpeedButton2Click()
{
    setDay(m_aDate->date().addDays(-1));
}

bool TDiaryWaterDailyFrm::FormKeyDown(QKeyEvent& event)
{
    // F2 goes round the day, the default adviser and the grid.
    if (event.key() == Qt::Key_F2 && event.modifiers() == Qt::NoModifier) {
        const std::array<QWidget*, 3> stops = {m_aDate, m_cmbDefInstractor, dbGrid1()};
        QWidget* focus = QApplication::focusWidget();
        // Starts at the last stop, so that with the focus elsewhere F2 goes to the first: (2 + 1)
        // % 3 = 0, the date. From the adviser box, at 1, it goes to 2, the grid.
        size_t at = stops.size() - 1;
        for (size_t i = 0; i < stops.size(); ++i)
            if (focus && (focus == stops[i] || stops[i]->isAncestorOf(focus)))
                at = i;
        stops[(at + 1) % stops.size()]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return TTvBasicGridFrm::FormKeyDown(event);
}

// --- the water columns -----------------------------------------------------------------

void TDiaryWaterDailyFrm::WaterPerDunamPerDayChange()
{
    TTvADODataSet& rows = Qry1();
    // When the change comes from WaterPerFieldPerDayChange the sum is skipped, but the adviser
    // below is still filled in.
    if (!InSync) {
        InSync = true;
        // Released by a guard, so an exception from setValue cannot leave the two columns
        // unlinked.
        auto release = qScopeGuard([this] { InSync = false; });
        const TField& perDunam = rows.FieldByName(u"WaterPerDunamPerDay"_s);
        rows.FieldByName(u"WaterPerFieldPerDay"_s)
            .setValue(perDunam.isNull() ? QVariant()
                                        : QVariant(WaterArithmetic::WaterPerField(
                                              perDunam.asFloat(), rows.FieldByName(u"Dunams"_s).asFloat())));
    }
    // Water typed without an adviser takes the screen's default one.
    TField& adviser = rows.FieldByName(u"InstractorCode"_s);
    // An empty code reads as 0, so a row with an adviser of its own keeps it, and nothing happens
    // while the default is 0.
    if (adviser.asInteger() == 0 && defaultAdviser() > 0)
        adviser.setValue(defaultAdviser());
}

void TDiaryWaterDailyFrm::WaterPerFieldPerDayChange()
{
    // The value is being set by the other handler or by writeRow, so it must not be calculated
    // back.
    if (InSync)
        return;
    InSync = true;
    auto release = qScopeGuard([this] { InSync = false; });
    TTvADODataSet& rows = Qry1();
    const TField& perField = rows.FieldByName(u"WaterPerFieldPerDay"_s);
    TField& perDunam = rows.FieldByName(u"WaterPerDunamPerDay"_s);
    // Going from the whole plot to one dunam divides by the area. A plot without area raises
    // ZeroArea, turned here into a message that names the plot.
    try {
        perDunam.setValue(perField.isNull() ? QVariant()
                                            : QVariant(WaterArithmetic::WaterPerDunam(
                                                  perField.asFloat(), rows.FieldByName(u"Dunams"_s).asFloat())));
    } catch (const WaterArithmetic::ZeroArea&) {
        throw TDbError(LangText(2207).arg(rows.FieldByName(u"FieldNo"_s).asString()));
    }
}

// --- posting ---------------------------------------------------------------------------

void TDiaryWaterDailyFrm::CheckDailyRow(TTvADODataSet& rows)
{
    const TField& stage = rows.FieldByName(u"FieldStageCode"_s);
    // Stage 0 passes; an empty or negative one is refused.
    if (stage.isNull() || stage.asInteger() < 0)
        refuseAt(*this, u"LuStage"_s, 1973);
    const TField& water = rows.FieldByName(u"WaterPerDunamPerDay"_s);
    // Zero is accepted on purpose: beforePost uses an entry of zeros to offer its deletion.
    if (water.isNull() || water.asFloat() < 0)
        refuseAt(*this, u"WaterPerDunamPerDay"_s, 1974);
    // True when at least one of the three slots has a name. It looks at the looked-up text, so a
    // code that its list does not know counts as empty.
    const auto anyNamed = [&](const QString& name) {
        for (int n = 1; n <= 3; ++n)
            if (!rows.FieldByName(name + nth(n)).asString().isEmpty())
                return true;
        return false;
    };
    if (!anyNamed(u"LuFert"_s))
        refuseAt(*this, u"LuFert"_s, 1975);
    if (!anyNamed(u"LuFertMethod"_s))
        refuseAt(*this, u"LuFertMethod"_s, 1976);
    bool anyAmount = false;
    for (int n = 1; n <= 3; ++n) {
        const TField& amount = rows.FieldByName(u"FertPerm3Water"_s + nth(n));
        // A negative amount is refused at its own column, while an empty one is allowed as long as
        // another slot is filled. Empty, 0, empty passes; three empty slots are refused below; 5,
        // -1, empty is refused at the second.
        if (!amount.isNull() && amount.asFloat() < 0)
            refuseAt(*this, amount.fieldName(), 1977);
        anyAmount = anyAmount || !amount.isNull();
    }
    if (!anyAmount)
        refuseAt(*this, u"FertPerm3Water"_s, 1977);
}

void TDiaryWaterDailyFrm::dayTotals(TTvADODataSet& rows)
{
    using namespace WaterArithmetic;
    const double water = rows.FieldByName(u"WaterPerDunamPerDay"_s).asFloat();
    // A day's entry is a period of one day: its water is the day's, so a fertiliser by percent
    // of the water reckons with the water just typed, not an empty or older figure.
    setComputed(rows.FieldByName(u"TotWaterPerDunamPerStage"_s), water);
    const double area = rows.FieldByName(u"Dunams"_s).asFloat();
    for (int n = 1; n <= 3; ++n) {
        const int method = rows.FieldByName(u"FertilizationMethodCode"_s + nth(n)).asInteger();
        const double amount = rows.FieldByName(u"FertPerm3Water"_s + nth(n)).asFloat();
        std::optional<double> total;
        try {
            // The water is passed twice, as the day's and as the period's, since the period is
            // this one day.
            total = DayFertTotal(method, amount, water, water, area);
        } catch (const ZeroArea&) {
            throw TDbError(LangText(2207).arg(rows.FieldByName(u"FieldNo"_s).asString()));
        }
        // When the method yields no total, the field keeps what it had.
        if (total)
            setComputed(rows.FieldByName(u"TotFertPerDunamPerStage"_s + nth(n)), *total);
    }
}

bool TDiaryWaterDailyFrm::beforePost(TTvADODataSet& rows)
{
    // Each post decides anew: a write that failed must not leave the next row to be deleted.
    DeleteAfterPost = false;
    if (!TTvBasicGridFrm::beforePost(rows))
        return false;
    // The checks come before the totals, so that nothing is calculated from a row that is about to
    // be refused.
    CheckDailyRow(rows);
    dayTotals(rows);
    double amounts = 0;
    for (int n = 1; n <= 3; ++n)
        amounts += rows.FieldByName(u"FertPerm3Water"_s + nth(n)).asFloat();
    // Asked only for an entry that is already stored and is now all zeros. The sum can stand for
    // three separate tests because CheckDailyRow has refused negative amounts. On Cancel the flag
    // stays false and the zeros are simply written.
    if (rows.FieldByName(u"UserSerial"_s).asInteger() > 0 && rows.FieldByName(u"WaterPerDunamPerDay"_s).asFloat() == 0
        && amounts == 0)
        DeleteAfterPost = TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbOK | mbCancel, LangText(1978))
                          == mrOk;
    return true;
}

void TDiaryWaterDailyFrm::writeRow(TTvADODataSet& rows, bool)
{
    // A positive UserSerial marks a plot that already has an entry of the day. An insert fills it
    // from the procedure's output, so the next edit of the same row becomes an update.
    if (rows.FieldByName(u"UserSerial"_s).asInteger() > 0)
        UpdateDailyRow(rows);
    else
        InsertDailyRow(rows);
    // Without the flag, setting the plot's water would calculate the water per dunam back from it
    // and alter the row just written.
    InSync = true;
    auto release = qScopeGuard([this] { InSync = false; });
    rows.FieldByName(u"WaterPerFieldPerDay"_s)
        .setValue(WaterArithmetic::WaterPerField(rows.FieldByName(u"WaterPerDunamPerDay"_s).asFloat(),
                                                 rows.FieldByName(u"Dunams"_s).asFloat()));
}

void TDiaryWaterDailyFrm::InsertDailyRow(TTvADODataSet& rows)
{
    const QDateTime shown = day().startOfDay();
    // The output parameter below brings the new entry's serial back into the row's UserSerial.
    TRowWriter writer(connection(), u"SP21iD_DiaryWater;1"_s, rows);
    writer.value(u"@PFieldCode"_s, ftInteger, rows.FieldByName(u"FieldCode"_s).asInteger())
        .output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    // The same moment is both start and end: the entry covers a single day.
    periodParams(writer, rows, shown, shown);
    // The user and the season are sent only with a new entry; UpdateDailyRow leaves them out.
    writer.value(u"@PUserCode"_s, ftInteger, userCode()).value(u"@PAYear"_s, ftInteger, season());
    irrigationParams(writer, rows);
    writer.proc().addParam(u"@PFK"_s, ftInteger, pdInputOutput, DailyFK);
    writer.value(u"@PInstractorCode"_s, ftInteger, rows.FieldByName(u"InstractorCode"_s).asInteger());
    moreFertiliserParams(writer, rows, false);
    writer.value(u"@PStatusCode"_s, ftInteger, kDone);
    writer.exec();
}

void TDiaryWaterDailyFrm::UpdateDailyRow(TTvADODataSet& rows)
{
    const QDateTime shown = day().startOfDay();
    TRowWriter writer(connection(), u"SP21uD_DiaryWater;1"_s, rows);
    writer.value(u"@PFieldCode"_s, ftInteger, rows.FieldByName(u"FieldCode"_s).asInteger())
        .value(u"@PSerial"_s, ftInteger, rows.FieldByName(u"UserSerial"_s).asInteger());
    periodParams(writer, rows, shown, shown);
    irrigationParams(writer, rows);
    writer.value(u"@PInstractorCode"_s, ftInteger, rows.FieldByName(u"InstractorCode"_s).asInteger());
    moreFertiliserParams(writer, rows, false);
    writer.value(u"@PStatusCode"_s, ftInteger, kDone);
    writer.exec();
}

void TDiaryWaterDailyFrm::DeleteDailyRow(TTvADODataSet& rows)
{
    // Shared by removeRow, for a deletion asked for in the grid, and by Qry1AfterPost, for an
    // entry set to zeros.
    deleteRecord(connection(), rows);
}

void TDiaryWaterDailyFrm::removeRow(TTvADODataSet& rows)
{
    // A plot without an entry of the day has nothing to delete.
    if (rows.FieldByName(u"UserSerial"_s).asInteger() > 0)
        DeleteDailyRow(rows);
}

void TDiaryWaterDailyFrm::Qry1AfterPost()
{
    TTvADODataSet& rows = Qry1();
    // Taken before the day is read again, because readDay replaces the rows and the current one
    // with them.
    const int adviser = rows.FieldByName(u"InstractorCode"_s).asInteger();
    if (DeleteAfterPost) {
        // Cleared even if the delete or the reading fails, so the answer given for this row cannot
        // reach another.
        auto clear = qScopeGuard([this] { DeleteAfterPost = false; });
        DeleteDailyRow(rows);
        // The entry was deleted in the database only; reading the day again brings the plot back
        // as a row without an entry.
        readDay(day());
    }
    // The adviser of the last row written is the next rows' default.
    if (adviser > 0)
        showAdviser(adviser);
}

// --- pickers ---------------------------------------------------------------------------

void TDiaryWaterDailyFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();   // the calendar of a date column (the plant date is read only)
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    const TGridColumn* declared = f ? declaredColumn(f->fieldName()) : nullptr;
    // The row must be changeable and the column declared as a picker; with no current column, f
    // and so declared are null and the click ends here.
    if (!rows.Active() || rows.IsEmpty() || ReadOnlyUser || !declared || !declared->isPicker())
        return;
    const QString name = f->fieldName();
    // The picked code is written into the row, so the row has to be in edit state before the list
    // opens.
    if (rows.State() == dsBrowse)
        rows.Edit();
    // LuFertMethod is tested before LuFert, since its names begin with LuFert too and would
    // otherwise open the fertiliser list. What follows the prefix is the slot: LuFertMethod2 from
    // position 12 gives 2 and so FertilizationMethodCode2, while LuFert from position 6 gives
    // nothing and so FertTypeCode.
    if (name == u"LuStage"_s)
        PickCode(connection(), dbGrid1(), *m_data.FieldStageQry, 1188, rows, u"FieldStageCode"_s);
    else if (name.startsWith(u"LuFertMethod"_s))
        PickCode(connection(), dbGrid1(), *m_data.FertilizationMethodsQry, 1190, rows,
                 u"FertilizationMethodCode"_s + name.mid(12));
    else if (name.startsWith(u"LuFert"_s))
        PickCode(connection(), dbGrid1(), *m_data.FertTypesQry, 1189, rows, u"FertTypeCode"_s + name.mid(6), u"FK"_s);
    else if (name == u"LuWorker"_s)   // every worker, the inactive ones too
        PickCode(connection(), dbGrid1(), *m_data.WorkersQry, 2238, rows, u"WorkerCode"_s);
    else if (name == u"LuInstractor"_s)
        PickCode(connection(), dbGrid1(), *m_data.InstractorsQry, 1994, rows, u"InstractorCode"_s, u"UserSerial"_s,
                 &TList1Frm::AddInstractors);
}
