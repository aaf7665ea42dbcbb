// What the screens do around each called operation of the product's online services: the values
// they send, and what they make of the answer.
#pragma once

#include <QDate>
#include <QString>

// Installation secret holding the access code that the grower-portal pass operation requires.
inline const char* const kGrowerPortalAccessCode = "Web/GrowerPortalAccessCode";
// The system code the Quorvane relays send.
inline constexpr int kQuorvaneSystemCode = 7;

// The user's pass to the grower portal; empty when none is defined (the caller then shows
// kGrowerPortalPassMissing). The access code from the keyring, or given.
QString GetGrowerPortalPass(int growersUserCode);
QString GetGrowerPortalPass(const QString& accessCode, int growersUserCode);
inline const char* const kGrowerPortalPassMissing = "חסרה הגדרה, יש ליצור קשר עם התמיכה";

// The caller shows `message` in a message box when `ok` is false and goes on.
struct TOnlineAnswer {
    bool ok = false;
    QString message;
};

// The pick-forecast screen's purchase orders of the pick date.
TOnlineAnswer RequestQuorvanePurchaseOrders(const QString& webPassword, int marketer, const QDate& pickDate);

// Before a forecast row is posted. Throws TServiceError(Business) with kQuorvaneDayClosed when
// the service answers true with STAT "Y".
TOnlineAnswer CheckQuorvanePoDay(const QString& webPassword, int marketer, const QDate& pickDate);
inline const char* const kQuorvaneDayClosed = "יום זה סגור לעדכונים, פנה טלפונית במידת הצורך";

struct TQuorvanePoRow {
    QString itemCode = {};
    QString remarks = {};
    QString supplier = {};
    float pallets = 0;
};
TOnlineAnswer AddQuorvanePurchaseOrder(const QString& webPassword, int marketer, const QDate& pickDate,
                                       const TQuorvanePoRow& row);

// Refreshes the server-side field and pallet buffers of the day.
TOnlineAnswer RefreshQuorvaneDailyPallets(const QString& webPassword, int marketer, const QDate& date);

// One day of the daily pallets import: the message to show, empty when there is none.
QString ImportQuorvaneDailyPallets(const QString& webPassword, int marketer, const QDate& day);

// Before a pallet row is posted. Throws TServiceError(Business) with PMsg on a false result.
void UpdateQuorvanePalletPlot(const QString& webPassword, int marketer, int plot, int serial, const QString& supplier);

// Asks the service to bring a warehouse's stock into the grower's database.
TOnlineAnswer RequestQuorvaneInventory(const QString& webPassword, int language, int marketer, int warehouse);
