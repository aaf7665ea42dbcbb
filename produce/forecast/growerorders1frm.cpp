#include "growerorders1frm.h"
#include "daypanel.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"
#include "services/onlineservices/onlineservicecalls.h"
#include "services/soap/serviceerror.h"

#include <QDateEdit>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TGrowerOrders1Frm* GrowerOrders1Frm = nullptr;

namespace {
// A pick date this close (or past) is told to the orders desk by phone too.
constexpr int kNearDays = 2;

// The columns of a Quorvane marketer's purchase orders, and the variety of the own forecast.
const QStringList kQuorvaneColumns = {u"SUPNAME"_s, u"PARTNAME"_s, u"PARTDES"_s};
} // namespace

TGrowerOrders1Frm* TGrowerOrders1Frm::CreateForMarketer(QWidget* AOwner, bool UseQuorvane, int MarketerCode)
{
    return new TGrowerOrders1Frm(*Data, UseQuorvane, MarketerCode, AOwner);
}

TGrowerOrders1Frm::TGrowerOrders1Frm(TData& data, bool useQuorvane, int marketerCode, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"GrowerOrders1Frm"_s, parent), m_data(data), m_useQuorvane(useQuorvane),
      m_marketerCode(marketerCode),
      m_spUpdateOrders(std::make_unique<TTvADOStoredProc>(*data.Conn1, u"SP70u_GrowersOrders;1"_s))
{
    GrowerOrders1Frm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(4701));
    m_dayPanel = new TDayPanel(*this, u"PickDate"_s, 2042, [this](const QDate& date) { PickDateChange(date); });
    declareRows();
    // The lines are the marketer's: none is added or deleted here.
    setExtOptions({.noInsert = true, .noDelete = true});
    for (const auto button : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit,
                              TDBNavigator::nbRefresh})
        Nav1()->button(button)->hide();

    TTvADOStoredProc& sp = *m_spUpdateOrders;
    sp.setObjectName(u"SPUpdateOrders"_s);
    sp.addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput);
    sp.addParam(u"@PDate"_s, ftDateTime, pdInput);
    sp.addParam(u"@PType"_s, ftInteger, pdInput);
    sp.addParam(u"@POldValue"_s, ftFloat, pdInput);
    sp.addParam(u"@PNewValue"_s, ftFloat, pdInput);
    sp.addParam(u"@PRemarks"_s, ftString, pdInput, {}, 100);
}

TGrowerOrders1Frm::~TGrowerOrders1Frm()
{
    if (GrowerOrders1Frm == this)
        GrowerOrders1Frm = nullptr;
}

void TGrowerOrders1Frm::declareRows()
{
    setListProcedure(u"SP70sA_GrowersOrders;1"_s);
    // Read once the pick date is set.
    setOpenAtCreate(false);
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput);
    rows.addParam(u"@PYear"_s, ftInteger, pdInput);
    rows.addParam(u"@PMarketer"_s, ftInteger, pdInput);
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"TypeCode"_s, ftInteger).setRequired();
    rows.addField(u"Pallets"_s, ftFloat);
    // The grower's own columns are the pallets and the remarks.
    rows.addField(u"LuType"_s, ftWideString, 50).setReadOnly();
    rows.addField(u"Remarks"_s, ftWideString, 100);
    rows.addField(u"PARTNAME"_s, ftWideString, 50).setReadOnly();
    rows.addField(u"PARTDES"_s, ftWideString, 100).setReadOnly();
    rows.addField(u"SUPNAME"_s, ftWideString, 50).setReadOnly();
    rows.BeforeInsert = [this](TDataSet&) { Qry1BeforeInsert(); };
    rows.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    rows.AfterScroll = [this](TDataSet&) { Qry1AfterScroll(); };
    rows.AfterPost = [this](TDataSet&) { Qry1AfterPost(); };

    addColumn(u"SUPNAME"_s, 4707);
    addColumn(u"PARTNAME"_s, 4705);
    addColumn(u"PARTDES"_s, 4706).width(160);
    addColumn(u"LuType"_s, 4703).width(140);
    addColumn(u"Pallets"_s, 4702).width(80);
    addColumn(u"Remarks"_s, 4704).width(220);
}

// --- creation and the column set -------------------------------------------------------

void TGrowerOrders1Frm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    m_dayPanel->setDay(QDate::currentDate().addDays(1));
}

void TGrowerOrders1Frm::createScreen()
{
    TTvBasicGridFrm::createScreen();
    // After the user's stored layout: the marketer decides which columns the lines have.
    applyColumnSet();
}

void TGrowerOrders1Frm::applyColumnSet()
{
    for (const QString& name : kQuorvaneColumns + QStringList{u"LuType"_s}) {
        const bool quorvaneColumn = name != u"LuType"_s;
        if (const int column = gridModel()->columnOf(name); column >= 0)
            dbGrid1()->setColumnHidden(column, quorvaneColumn != m_useQuorvane);
    }
}

void TGrowerOrders1Frm::setMarketerCode(int code)
{
    if (code == m_marketerCode)
        return;
    writePendingEdit();
    m_marketerCode = code;
    scheduleReload();
}

void TGrowerOrders1Frm::setUseQuorvane(bool on)
{
    if (on == m_useQuorvane)
        return;
    writePendingEdit();
    m_useQuorvane = on;
    scheduleReload();
}

// A line being typed belongs to the marketer it was read for.
void TGrowerOrders1Frm::writePendingEdit()
{
    if (!created() || !Qry1().Active())
        return;
    commitEditor();
    Qry1().CheckBrowseMode();
}

// A command sets the marketer and its column set one after the other: the day is read again
// once, with both.
void TGrowerOrders1Frm::scheduleReload()
{
    if (!created() || std::exchange(m_reloadPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_reloadPending = false;
        applyColumnSet();
        m_dayPanel->setDay(pickDate().isValid() ? pickDate() : QDate::currentDate().addDays(1));
    });
}

// --- the day ---------------------------------------------------------------------------

QDate TGrowerOrders1Frm::pickDate() const
{
    return m_dayPanel->shownDay();
}

void TGrowerOrders1Frm::PickDateChange(const QDate& date)
{
    TTvADODataSet& rows = Qry1();
    // The line being typed is the day shown's: written first, or the day stays.
    commitEditor();
    if (rows.Active())
        rows.CheckBrowseMode();
    if (m_useQuorvane)
        LoadQuorvaneOrders(m_data.WebPassword(), m_marketerCode, date, kQuorvaneSystemCode);
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PDate"_s).setValue(date.startOfDay());
    rows.ParamByName(u"@PYear"_s).setValue(MainFrm ? MainFrm->AYear : -1);
    // The marketer of the last command, whose services the lines are sent to.
    rows.ParamByName(u"@PMarketer"_s).setValue(m_marketerCode);
    TTvBasicGridFrm::btnRetryClick();
    applyColumnSet();
    Qry1AfterScroll();
}


// --- the lines -------------------------------------------------------------------------

void TGrowerOrders1Frm::Qry1BeforeInsert()
{
    TTvADODataSet& rows = Qry1();
    if (rows.State() != dsBrowse)
        rows.Post();
    Abort();
}

void TGrowerOrders1Frm::removeRow(TTvADODataSet&)
{
    Abort();
}

void TGrowerOrders1Frm::Qry1BeforeEdit()
{
    const qint64 days = QDate::currentDate().daysTo(pickDate());
    if (days < kNearDays && !m_nearDateWarned) {
        m_nearDateWarned = true;
        throw TDbError(MessageText(4708));
    }
    if (days >= kNearDays)
        m_nearDateWarned = false;
}

void TGrowerOrders1Frm::Qry1AfterScroll()
{
    TTvADODataSet& rows = Qry1();
    OldPallets = rows.Active() && !rows.IsEmpty() ? rows.FieldByName(u"Pallets"_s).asFloat() : 0;
}

// What the server holds now is what the next change starts from. A forecast it did not accept
// (changed elsewhere since the day was read, say) is told, and the day read again so the line
// shows what is stored.
void TGrowerOrders1Frm::Qry1AfterPost()
{
    if (std::exchange(m_forecastRefused, false)) {
        TTvADODataSet& rows = Qry1();
        const QVariant type = rows.FieldByName(u"TypeCode"_s).value();
        PickDateChange(pickDate());
        if (rows.Active())
            rows.Locate(u"TypeCode"_s, type);
        ShowMessage(MessageText(9101));
    }
    Qry1AfterScroll();
}

void TGrowerOrders1Frm::writeRow(TTvADODataSet& rows, bool)
{
    if (m_useQuorvane)
        postQuorvaneOrder(rows);
    else
        postOwnForecast(rows);
}

void TGrowerOrders1Frm::postQuorvaneOrder(TTvADODataSet& rows)
{
    const QString pid = m_data.WebPassword();
    QString stat;
    CheckQuorvaneDayStatus(pid, m_marketerCode, kQuorvaneSystemCode, pickDate(), stat);
    if (stat == u"Y"_s)
        throw TDbError(MessageText(4709));
    // A refused order is told and the line keeps what was typed: the next reading shows the
    // packhouse's own count.
    AddQuorvaneOrder(pid, m_marketerCode, kQuorvaneSystemCode, rows.FieldByName(u"SUPNAME"_s).asString(), pickDate(),
                     rows.FieldByName(u"PARTNAME"_s).asString(), float(rows.FieldByName(u"Pallets"_s).asFloat()),
                     rows.FieldByName(u"Remarks"_s).asString());
}

void TGrowerOrders1Frm::postOwnForecast(TTvADODataSet& rows)
{
    TTvADOStoredProc& sp = *m_spUpdateOrders;
    sp.ParamByName(u"@PUser"_s).setValue(userCode());
    sp.ParamByName(u"@PDate"_s).setValue(rows.FieldByName(u"ADate"_s).value());
    sp.ParamByName(u"@PType"_s).setValue(rows.FieldByName(u"TypeCode"_s).value());
    sp.ParamByName(u"@POldValue"_s).setValue(OldPallets);
    sp.ParamByName(u"@PNewValue"_s).setValue(rows.FieldByName(u"Pallets"_s).value());
    sp.ParamByName(u"@PRemarks"_s).setValue(rows.FieldByName(u"Remarks"_s).value());
    sp.ExecProc();
    m_forecastRefused = sp.ParamByName(u"@RETURN_VALUE"_s).asInteger() < 0;
}

// --- the service -----------------------------------------------------------------------

void TGrowerOrders1Frm::LoadQuorvaneOrders(const QString& PID, int CompanyCode, const QDate& Date, int)
{
    if (const TOnlineAnswer answer = RequestQuorvanePurchaseOrders(PID, CompanyCode, Date); !answer.ok)
        ShowMessage(answer.message);
}

void TGrowerOrders1Frm::CheckQuorvaneDayStatus(const QString& PID, int CompanyCode, int, const QDate& Date,
                                               QString& Stat)
{
    Stat.clear();
    try {
        if (const TOnlineAnswer answer = CheckQuorvanePoDay(PID, CompanyCode, Date); !answer.ok)
            ShowMessage(answer.message);
    } catch (const TServiceError& e) {
        // The service's true answer with the day closed.
        if (e.kind() != TServiceError::Business)
            throw;
        Stat = u"Y"_s;
    }
}

void TGrowerOrders1Frm::AddQuorvaneOrder(const QString& PID, int CompanyCode, int, const QString& SUPNAME,
                                         const QDate& Date, const QString& PARTNAME, float Pallets,
                                         const QString& Remarks)
{
    const TOnlineAnswer answer = AddQuorvanePurchaseOrder(
        PID, CompanyCode, Date, {.itemCode = PARTNAME, .remarks = Remarks, .supplier = SUPNAME, .pallets = Pallets});
    if (!answer.ok)
        ShowMessage(answer.message);
}
