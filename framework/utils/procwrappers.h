// Small stored-procedure calls that many screens share: plot numbers and codes, client
// discounts, instructors, spray names, expense and pick-date checks, the criteria list source.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class TTvADOConnection;
class TTvADODataSet;

QString GetFieldNoFromFieldCode(TTvADOConnection& connection, int fieldCode);
QString GetFieldsNoFromFieldCodes(TTvADOConnection& connection, const QString& fields, int userCode, int ayear);
// A refusal is shown and gives "-1".
QString GetFieldsCodeFromFieldsNo(TTvADOConnection& connection, const QString& fieldsNo, int userCode,
                                  int ayear, int active, int lang);
struct ClientDiscount {
    double percent = 0;
    double discount = 0;
};
ClientDiscount CalcClientDiscount(TTvADOConnection& connection, int userCode, int clientCode,
                                  const QDateTime& date, int productCode, double brutoPrice);
// -1 when none is found or the found code is 0.
int GetLastInstractorPerActivityType(TTvADOConnection& connection, int userCode, int activityType);
QString GetFieldsDescFromFieldCodes(TTvADOConnection& connection, int langCode, const QString& fields);
QString GetSprayMethodName(TTvADOConnection& connection, int langCode, int code);
QString GetSprayPestList(TTvADOConnection& connection, int langCode, const QString& codes, const QString& names);
bool ExpensesCheckIfManualUpdate(TTvADOConnection& connection, int userCode, int opCode, int expenseSerial, int fk);
// True: warn the user.
bool CheckFirstPickDate(TTvADOConnection& connection, int field, const QDateTime& date);
// Opened and left attached to the connection; the caller owns it.
std::unique_ptr<TTvADODataSet> OpenRangeSelect(TTvADOConnection& connection, int userCode, int lang, int qryType,
                                               int sortBy, int year, int active, const QString& extraInfo,
                                               const QDateTime& fromDate, const QDateTime& toDate);
