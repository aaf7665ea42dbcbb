/*
 * Declares, fills, checks and writes pack-tree rows for the forms that edit them. A row is filled
 * when it is created, checked before it is written, and then sent by the insert, update or delete
 * procedure with the values of the dataset's current row. Nothing is kept between calls: the
 * caller puts the cursor on the right row and names the owner of a new one. Failures leave as
 * exceptions.
 */
#include "packtreerows.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace PackTreeRows {

void declareFields(TTvADODataSet& rows, TData& data, bool required)
{
    rows.CommandType = cmdStoredProc;
    rows.CommandText = u"SP53s_PackTree;1"_s;
    rows.setLockType(ltBatchOptimistic);
    rows.addField(u"UserCode"_s, ftInteger).setRequired(required);
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"MasterSerial"_s, ftInteger).setRequired(required);
    rows.addField(u"TreeSource"_s, ftInteger).setRequired(required);
    rows.addField(u"BoxCode"_s, ftInteger).setRequired(required).setDisplayLabel(MessageText(1604));
    // LuBox holds no value of its own: it shows the Name of the item whose UserSerial equals
    // BoxCode. The items' list must be open for names to appear, and a change of item is a change
    // of BoxCode.
    rows.addLookupField(u"LuBox"_s, ftWideString, 100, u"BoxCode"_s, data.ProductsByDepartmentPacksQry,
                        u"UserSerial"_s, u"Name"_s)
        .setDisplayLabel(MessageText(1604));
    rows.addField(u"AmountPerBox"_s, ftInteger).setRequired(required).setDisplayLabel(MessageText(1605));
    rows.addField(u"AmountPerPallet"_s, ftInteger).setRequired(required).setDisplayLabel(MessageText(1606));
    rows.addField(u"LuItemType"_s, ftInteger);
}

void fillNewRow(TDataSet& rows, int source, const QVariant& master)
{
    rows.FieldByName(u"TreeSource"_s).setValue(source);
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"MasterSerial"_s).setValue(master);
    // Zeros count as filled, so the required quantities do not stop a post. BoxCode is left empty,
    // and checkRow refuses the row until an item is chosen.
    rows.FieldByName(u"AmountPerBox"_s).setValue(0);
    rows.FieldByName(u"AmountPerPallet"_s).setValue(0);
}

void checkRow(TDataSet& rows)
{
    if (rows.FieldByName(u"BoxCode"_s).asInteger() == 0)
        throw TDbError(LangText(1731));
    // With 12 per box and 0 per pallet the row passes, and so does 0 with 0; 12 with 480 is
    // refused, as both are set.
    if (rows.FieldByName(u"AmountPerBox"_s).asInteger() != 0 && rows.FieldByName(u"AmountPerPallet"_s).asInteger() != 0)
        throw TDbError(MessageText(4300));
}

void insertRow(TData& data, TTvADODataSet& rows, const QVariant& master, bool withRefusal)
{
    TField& serial = rows.FieldByName(u"UserSerial"_s);
    // Remembered before the draw, because the new key is put into the row before the server has
    // accepted it.
    const QVariant before = serial.value();
    try {
        data.GetNextUserSerial(rows, u"PackTree"_s, u"UserSerial"_s);
        TRowWriter writer(*data.Conn1, u"SP53i_PackTree;1"_s, rows);
        writer.value(u"@PUser"_s, ftInteger, userCode())
            .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
            .value(u"@PMasterSerial"_s, ftInteger, master)
            .field(u"@PBoxCode"_s, u"BoxCode"_s, ftInteger)
            .field(u"@PAmountPerBox"_s, u"AmountPerBox"_s, ftInteger)
            .field(u"@PAmountPerPallet"_s, u"AmountPerPallet"_s, ftInteger)
            .value(u"@PItemTypeCode"_s, ftInteger, 0)   // the item's own type is the server's
            .field(u"@PTreeSource"_s, u"TreeSource"_s, ftInteger);
        if (withRefusal)
            writer.refusal();
        writer.exec();
    } catch (...) {
        // Covers a failure in the draw as well as in the write. The row gets its former key back
        // and the exception goes on, so the post stops and a second try draws a new key.
        serial.setValue(before);
        throw;
    }
}

void updateRow(TTvADOConnection& connection, TTvADODataSet& rows)
{
    TRowWriter writer(connection, u"SP53u_PackTree;1"_s, rows);
    // Neither the owner nor the source is sent: an update carries the row's key, its item and its
    // quantities.
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PBoxCode"_s, u"BoxCode"_s, ftInteger)
        .field(u"@PAmountPerBox"_s, u"AmountPerBox"_s, ftInteger)
        .field(u"@PAmountPerPallet"_s, u"AmountPerPallet"_s, ftInteger)
        .value(u"@PItemTypeCode"_s, ftInteger, 0);
    writer.exec();
}

void deleteRow(TTvADOConnection& connection, TTvADODataSet& rows)
{
    TRowWriter writer(connection, u"SP53d_PackTree;1"_s, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void pickItem(TData& data, QObject* sender, TDataSet& rows)
{
    // The chosen item's UserSerial goes into BoxCode, from which LuBox finds the name.
    PickCode(*data.Conn1, sender, *data.ProductsByDepartmentPacksQry, 1730, rows, u"BoxCode"_s, u"UserSerial"_s);
}

} // namespace PackTreeRows
