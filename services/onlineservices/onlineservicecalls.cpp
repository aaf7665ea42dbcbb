/*
 * Wraps single operations of the online services, so that screens pass plain values and get back a
 * flag with a message, a string or an exception. Each call opens its own interface, fills a
 * request by member name, invokes it and reads the members named after the operation. The Quorvane
 * relays share one request start and one way of reading the answer; they differ in how a day is
 * written and in whether a refusal is returned or thrown.
 */
#include "services/onlineservices/onlineservicecalls.h"

#include "framework/settings/installation.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/soap/serviceerror.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {
// The empty address selects the configured endpoint and the null client a new proxy. The caller
// owns the result, which must live until its invoke has returned.
std::unique_ptr<ServiceSoap> service()
{
    return GetServiceSoap(false, {}, nullptr);
}

// Set field by field: midnight with an hour offset of 0.
QDateTime fieldByField(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// The date value whole: local midnight with the machine's offset ("Z" when it is zero).
QDateTime wholeDate(const QDate& date)
{
    const QDateTime local(date, QTime(0, 0));
    // The offset is taken at that day's midnight, so it follows daylight saving on the date itself
    // and not today's. On a machine two hours ahead it is 7200 seconds, and the fixed offset is
    // then part of the value; as an instant this is 22:00 UTC of the day before.
    const int offset = local.offsetFromUtc();
    return offset == 0 ? QDateTime(date, QTime(0, 0), Qt::UTC)
                       : QDateTime(date, QTime(0, 0), Qt::OffsetFromUTC, offset);
}

// The members every Quorvane relay carries.
TRemotable quorvaneRequest(ServiceSoap& soap, const QString& op, const QString& webPassword, int marketer)
{
    TRemotable in = soap.request(op);
    in.set(u"PID"_s, webPassword);
    in.set(u"CompanyCode"_s, marketer);
    in.set(u"SystemCode"_s, kQuorvaneSystemCode);
    return in;
}

// Works for operations whose result member is a Boolean: Quorvane_AddPO is read from
// Quorvane_AddPOResult and PMsg.
TOnlineAnswer answerOf(const TRemotable& out, const QString& op)
{
    return {out.boolean(op + u"Result"_s), out.string(u"PMsg"_s)};
}

// Serves the two operations that have the same request members and differ in name only.
TOnlineAnswer dailyPallets(const QString& op, const QString& webPassword, int marketer, const QDate& date)
{
    auto soap = service();
    TRemotable in = quorvaneRequest(*soap, op, webPassword, marketer);
    in.set(u"Date"_s, wholeDate(date));
    return answerOf(soap->invoke(op, in), op);
}
} // namespace

QString GetGrowerPortalPass(int growersUserCode)
{
    return GetGrowerPortalPass(Installation::secret(QString::fromLatin1(kGrowerPortalAccessCode),
                                                    u"the grower-portal pass"_s),
                               growersUserCode);
}

QString GetGrowerPortalPass(const QString& accessCode, int growersUserCode)
{
    const QString op = u"VornGrowers_GetUserWebPassFromUserCode"_s;
    auto soap = service();
    TRemotable in = soap->request(op);
    in.set(u"UserCode"_s, growersUserCode);
    in.set(u"PID"_s, accessCode);
    // The result here is the pass itself, with no flag or message beside it, so an empty string
    // reaches the caller as it is.
    return soap->invoke(op, in).string(op + u"Result"_s);
}

TOnlineAnswer RequestQuorvanePurchaseOrders(const QString& webPassword, int marketer, const QDate& pickDate)
{
    const QString op = u"Quorvane_GetPoForUser"_s;
    auto soap = service();
    TRemotable in = quorvaneRequest(*soap, op, webPassword, marketer);
    in.set(u"PODATE"_s, fieldByField(pickDate));
    return answerOf(soap->invoke(op, in), op);
}

TOnlineAnswer CheckQuorvanePoDay(const QString& webPassword, int marketer, const QDate& pickDate)
{
    const QString op = u"Quorvane_CheckPOStat"_s;
    auto soap = service();
    TRemotable in = quorvaneRequest(*soap, op, webPassword, marketer);
    // The day goes out with the machine's offset here but with offset 0 in PODATE, so for one pick
    // date the two values are different instants wherever that offset is not zero.
    in.set(u"Date"_s, wholeDate(pickDate));
    const TRemotable out = soap->invoke(op, in);
    const TOnlineAnswer answer = answerOf(out, op);
    // STAT counts only after a true result. A false result is returned with its message and not
    // thrown, so callers have to test ok as well as catch the closed day.
    if (answer.ok && out.string(u"STAT"_s) == u"Y"_s)
        throw TServiceError(TServiceError::Business, QString::fromUtf8(kQuorvaneDayClosed), op);
    return answer;
}

TOnlineAnswer AddQuorvanePurchaseOrder(const QString& webPassword, int marketer, const QDate& pickDate,
                                       const TQuorvanePoRow& row)
{
    const QString op = u"Quorvane_AddPO"_s;
    auto soap = service();
    TRemotable in = quorvaneRequest(*soap, op, webPassword, marketer);
    in.set(u"PODATE"_s, fieldByField(pickDate));
    in.set(u"PARTNAME"_s, row.itemCode);
    in.set(u"PALLETQUANT"_s, row.pallets);
    in.set(u"REMARKS"_s, row.remarks);
    in.set(u"RECORDTYPE"_s, u"12"_s);
    in.set(u"SUPNAME"_s, row.supplier);
    return answerOf(soap->invoke(op, in), op);
}

TOnlineAnswer RefreshQuorvaneDailyPallets(const QString& webPassword, int marketer, const QDate& date)
{
    return dailyPallets(u"Quorvane_GetDailyPallets"_s, webPassword, marketer, date);
}

QString ImportQuorvaneDailyPallets(const QString& webPassword, int marketer, const QDate& day)
{
    // The import tests the message, not the result.
    return dailyPallets(u"Quorvane_GetDailyPallets_A"_s, webPassword, marketer, day).message;
}

void UpdateQuorvanePalletPlot(const QString& webPassword, int marketer, int plot, int serial, const QString& supplier)
{
    const QString op = u"Quorvane_UpdateField"_s;
    auto soap = service();
    TRemotable in = quorvaneRequest(*soap, op, webPassword, marketer);
    in.set(u"PLAT"_s, plot);
    in.set(u"SERIAL"_s, serial);
    in.set(u"SUPNAME"_s, supplier);
    // A true result drops any message that came with it; only a false one reaches the caller, as
    // an exception.
    const TOnlineAnswer answer = answerOf(soap->invoke(op, in), op);
    if (!answer.ok)
        throw TServiceError(TServiceError::Business, answer.message, op);
}

TOnlineAnswer RequestQuorvaneInventory(const QString& webPassword, int language, int marketer, int warehouse)
{
    const QString op = u"Quorvane_GetInventory"_s;
    auto soap = service();
    // Filled by hand because this operation names the marketer MarketerCode and has no SystemCode,
    // so the common Quorvane start does not fit.
    TRemotable in = soap->request(op);
    in.set(u"PID"_s, webPassword);
    in.set(u"Lang"_s, language);
    in.set(u"MarketerCode"_s, marketer);
    in.set(u"WARHS"_s, qint64(warehouse));   // widened with its sign
    return answerOf(soap->invoke(op, in), op);
}
