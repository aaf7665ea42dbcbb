/*
 * Turns single stored-procedure calls into plain functions. The usual path is the same: bind the
 * inputs and outputs by name on the caller's connection, run the procedure, then read the outputs
 * from the same object, with nothing kept between calls. Two functions depart from it:
 * GetFieldsCodeFromFieldsNo may also show a message to the user, and OpenRangeSelect hands back an
 * open dataset instead of a value.
 */
#include "procwrappers.h"
#include "../db/adodataset.h"
#include "../ui/questions.h"

using namespace Qt::StringLiterals;


QString GetFieldNoFromFieldCode(TTvADOConnection& connection, int fieldCode)
{
    // The ";1" is SQL Server's number of a procedure within a group sharing one name.
    TTvADOStoredProc sp(connection, u"SP_Fields_GetFieldNoFromFieldCode;1"_s);
    sp.addParam(u"@FieldCode"_s, ftInteger, pdInput, fieldCode);
    // A pure output: it goes in without a value and is declared with a size of 20, where the list
    // outputs below declare 4000.
    sp.addParam(u"@FieldNo"_s, ftString, pdOutput, {}, 20);
    sp.ExecProc();
    return sp.ParamByName(u"@FieldNo"_s).asString();
}

// The whole list travels as one string each way, both declared with a size of 4000. The result
// comes back through an in-out parameter, which is why it is given a starting value, unlike the
// pure outputs elsewhere.
QString GetFieldsNoFromFieldCodes(TTvADOConnection& connection, const QString& fields, int userCode, int ayear)
{
    TTvADOStoredProc sp(connection, u"SP_Fields_GetFieldsNoFromFieldCodes;1"_s);
    sp.addParam(u"@PFields"_s, ftString, pdInput, fields, 4000);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@PAYear"_s, ftInteger, pdInput, ayear);
    sp.addParam(u"@PFieldsNo"_s, ftString, pdInputOutput, u""_s, 4000);
    sp.ExecProc();
    return sp.ParamByName(u"@PFieldsNo"_s).asString();
}

// The procedure answers through two in-out texts, an error and the new list. Callers must test for
// "-1" before using the result as codes, since a refusal comes back through the same return value
// as a list and does not throw.
QString GetFieldsCodeFromFieldsNo(TTvADOConnection& connection, const QString& fieldsNo, int userCode,
                                  int ayear, int active, int lang)
{
    TTvADOStoredProc sp(connection, u"SP1030_FieldsNoToFieldsCode;1"_s);
    sp.addParam(u"@PFieldsNo"_s, ftString, pdInput, fieldsNo, 4000);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@PAYear"_s, ftInteger, pdInput, ayear);
    // Just the value 1 becomes true; 0, 2 and -1 all become false. OpenRangeSelect differs here,
    // passing its own `active` on as an integer.
    sp.addParam(u"@PActive"_s, ftBoolean, pdInput, active == 1);
    sp.addParam(u"@PLang"_s, ftInteger, pdInput, lang);
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    sp.addParam(u"@FieldsCodeNewList"_s, ftString, pdInputOutput, u""_s, 4000);
    sp.ExecProc();
    const QString error = sp.ParamByName(u"@PError"_s).asString();
    // The error is looked at before the list: when it has text, anything the procedure put in
    // @FieldsCodeNewList is dropped.
    if (!error.isEmpty()) {
        tell(mtInformation, error);
        return u"-1"_s;
    }
    return sp.ParamByName(u"@FieldsCodeNewList"_s).asString();
}

ClientDiscount CalcClientDiscount(TTvADOConnection& connection, int userCode, int clientCode,
                                  const QDateTime& date, int productCode, double brutoPrice)
{
    TTvADOStoredProc sp(connection, u"SP_ClientsDiscounts_CalcDiscount;1"_s);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@Date"_s, ftDateTime, pdInput, date);
    sp.addParam(u"@ClientCode"_s, ftInteger, pdInput, clientCode);
    sp.addParam(u"@ProductCode"_s, ftInteger, pdInput, productCode);
    sp.addParam(u"@BrutoPrice"_s, ftFloat, pdInput, brutoPrice);
    sp.addParam(u"@DiscountPercent"_s, ftFloat, pdOutput);
    sp.addParam(u"@Discount"_s, ftFloat, pdOutput);
    sp.ExecProc();
    // Filled by position, so the order must follow the members of ClientDiscount, percent first.
    // Both are doubles, and swapping them would still compile.
    return {sp.ParamByName(u"@DiscountPercent"_s).asFloat(), sp.ParamByName(u"@Discount"_s).asFloat()};
}

int GetLastInstractorPerActivityType(TTvADOConnection& connection, int userCode, int activityType)
{
    TTvADOStoredProc sp(connection, u"SP1035s_GetLastInstractorPerActivityType;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@PActivityType"_s, ftInteger, pdInput, activityType);
    sp.addParam(u"@PInstractorCode"_s, ftInteger, pdOutput);
    sp.ExecProc();
    // Null is tested before the number is read, so an unset output and a code of 0 end in the same
    // answer, while 17 comes back as 17.
    const TParameter& code = sp.ParamByName(u"@PInstractorCode"_s);
    return code.isNull() || code.asInteger() == 0 ? -1 : code.asInteger();
}

// Takes the language before the list, and has neither the user nor the year that
// GetFieldsNoFromFieldCodes needs.
QString GetFieldsDescFromFieldCodes(TTvADOConnection& connection, int langCode, const QString& fields)
{
    TTvADOStoredProc sp(connection, u"SP_Fields_GetFieldsDescFromFieldCodes;1"_s);
    sp.addParam(u"@PLangCode"_s, ftInteger, pdInput, langCode);
    sp.addParam(u"@PFields"_s, ftString, pdInput, fields, 4000);
    sp.addParam(u"@PFieldsDesc"_s, ftString, pdOutput, {}, 4000);
    sp.ExecProc();
    return sp.ParamByName(u"@PFieldsDesc"_s).asString();
}

QString GetSprayMethodName(TTvADOConnection& connection, int langCode, int code)
{
    TTvADOStoredProc sp(connection, u"SP_Spray_GetSprayMethodName;1"_s);
    sp.addParam(u"@PLangCode"_s, ftInteger, pdInput, langCode);
    sp.addParam(u"@PCode"_s, ftInteger, pdInput, code);
    sp.addParam(u"@PName"_s, ftString, pdOutput, {}, 4000);
    sp.ExecProc();
    return sp.ParamByName(u"@PName"_s).asString();
}

// Codes and names both go in, and the combined text comes back in a parameter of its own, so the
// caller's `names` is left unchanged.
QString GetSprayPestList(TTvADOConnection& connection, int langCode, const QString& codes, const QString& names)
{
    TTvADOStoredProc sp(connection, u"SP_Spray_GetPestList;1"_s);
    sp.addParam(u"@PLangCode"_s, ftInteger, pdInput, langCode);
    sp.addParam(u"@PCodes"_s, ftString, pdInput, codes, 4000);
    sp.addParam(u"@PNames"_s, ftString, pdInput, names, 4000);
    sp.addParam(u"@PNewNames"_s, ftString, pdOutput, {}, 4000);
    sp.ExecProc();
    return sp.ParamByName(u"@PNewNames"_s).asString();
}

bool ExpensesCheckIfManualUpdate(TTvADOConnection& connection, int userCode, int opCode, int expenseSerial, int fk)
{
    TTvADOStoredProc sp(connection, u"SP1037_ExpensesCheckIfManualUpdate;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@OpCode"_s, ftInteger, pdInput, opCode);
    sp.addParam(u"@ExpenseSerial"_s, ftInteger, pdInput, expenseSerial);
    sp.addParam(u"@FK"_s, ftInteger, pdInput, fk);
    sp.addParam(u"@IsManualUpdate"_s, ftBoolean, pdOutput);
    sp.ExecProc();
    // The flag is read without a null test, unlike in GetLastInstractorPerActivityType, so an
    // output left unset gets whatever asBoolean() makes of null.
    return sp.ParamByName(u"@IsManualUpdate"_s).asBoolean();
}

// Shows nothing itself, unlike GetFieldsCodeFromFieldsNo: the caller has to act on the flag. True
// means there is something to warn about, not that the date passed the check.
bool CheckFirstPickDate(TTvADOConnection& connection, int field, const QDateTime& date)
{
    TTvADOStoredProc sp(connection, u"SP1060_CheckFirstPickDate;1"_s);
    sp.addParam(u"@PField"_s, ftInteger, pdInput, field);
    sp.addParam(u"@PDate"_s, ftDateTime, pdInput, date);
    sp.addParam(u"@PWarning"_s, ftBoolean, pdOutput);
    sp.ExecProc();
    return sp.ParamByName(u"@PWarning"_s).asBoolean();
}

// Unlike the other calls, this one returns rows, so the object that ran the procedure must live on
// after the return. The dataset is given the address of the connection, which therefore has to
// outlive it. If Open throws, the unique_ptr frees the dataset.
std::unique_ptr<TTvADODataSet> OpenRangeSelect(TTvADOConnection& connection, int userCode, int lang, int qryType,
                                               int sortBy, int year, int active, const QString& extraInfo,
                                               const QDateTime& fromDate, const QDateTime& toDate)
{
    auto ds = std::make_unique<TTvADODataSet>();
    ds->CommandType = cmdStoredProc;
    ds->CommandText = u"SP100_RangeSelect;1"_s;
    // In ADO this lock type keeps edits to the rows on the client until a batch update sends them.
    ds->setLockType(ltBatchOptimistic);
    ds->setConnection(&connection);
    // The binding order is not that of the arguments, which begin with user, language and query
    // type. All three are ints, so a mix-up would compile; match them by parameter name.
    ds->addParam(u"@PQryType"_s, ftInteger, pdInput, qryType);
    ds->addParam(u"@PLang"_s, ftInteger, pdInput, lang);
    ds->addParam(u"@PUser"_s, ftInteger, pdInput, userCode);
    ds->addParam(u"@PExtraInfo"_s, ftString, pdInput, extraInfo, 4000);
    ds->addParam(u"@PSortBy"_s, ftInteger, pdInput, sortBy);
    ds->addParam(u"@PYear"_s, ftInteger, pdInput, year);
    ds->addParam(u"@PFromDate"_s, ftDateTime, pdInput, fromDate);
    ds->addParam(u"@PToDate"_s, ftDateTime, pdInput, toDate);
    ds->addParam(u"@Active"_s, ftInteger, pdInput, active);
    // Comes last, because the command, lock type, connection and parameters have to be in place
    // when the procedure runs.
    ds->Open();
    return ds;
}
