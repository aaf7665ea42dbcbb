/*
 * Each routine ties the parameters of one stored procedure to a row's fields or to values from the
 * caller, then runs it with exec(). The chained calls before that only describe the parameters, so
 * each of them must come ahead of exec().
 */
#include "protocolwrites.h"

#include "framework/db/rowwriter.h"

using namespace Qt::StringLiterals;

void InsertProtocol(TTvADOConnection& connection, TTvADODataSet& protocols, int marketerCode)
{
    TRowWriter writer(connection, u"SP72i_MenagmentSysemsPerUser;1"_s, protocols);
    // The serial goes in and comes back through the Code field, while the marketer is no field of
    // the row and is given by the caller.
    writer.output(u"@Serial"_s, u"Code"_s, ftInteger, pdInputOutput)
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PUser"_s, u"UserCode"_s, ftInteger)
        .value(u"@PMarketer"_s, ftInteger, marketerCode);
    writer.exec();
}

void UpdateProtocol(TTvADOConnection& connection, TTvADODataSet& protocols)
{
    TRowWriter writer(connection, u"SP72u_MenagmentSysemsPerUser;1"_s, protocols);
    writer.field(u"@Serial"_s, u"Code"_s, ftInteger).field(u"@PName"_s, u"Name"_s, ftString, 50);
    writer.exec();
}

void DeleteProtocol(TTvADOConnection& connection, TTvADODataSet& protocols, int langCode)
{
    TRowWriter writer(connection, u"SP72d_MenagmentSysemsPerUser;1"_s, protocols);
    // DeleteNewProtocol runs this same procedure, but sends no language code and does not ask for
    // refusal().
    writer.field(u"@Serial"_s, u"Code"_s, ftInteger).value(u"@LangCode"_s, ftInteger, langCode).refusal();
    writer.exec();
}

void DeleteNewProtocol(TTvADOConnection& connection, TTvADODataSet& protocols)
{
    TRowWriter writer(connection, u"SP72d_MenagmentSysemsPerUser;1"_s, protocols);
    writer.field(u"@Serial"_s, u"Code"_s, ftInteger);
    writer.exec();
}

void UpdateProtocolMaterial(TTvADOConnection& connection, TTvADODataSet& materials)
{
    TRowWriter writer(connection, u"X207u_SprayMetirialsByProtocol;1"_s, materials);
    // The pest goes as text of up to 50 characters, not as a number, and the waiting days go as a
    // float like the amounts.
    writer.field(u"@PSystem"_s, u"MenagmentSystemCode"_s, ftInteger)
        .field(u"@PSprayMetirialCode"_s, u"SprayMetirialCode"_s, ftInteger)
        .field(u"@PPest"_s, u"Pest"_s, ftString, 50)
        .field(u"@PMinAmountPerDunam"_s, u"MinAmountPerDunam"_s, ftFloat)
        .field(u"@PMaxAmountPerDunam"_s, u"MaxAmountPerDunam"_s, ftFloat)
        .field(u"@PWaterPerDunam"_s, u"WaterPerDunam"_s, ftFloat)
        .field(u"@PWaitingDays"_s, u"WaitingDays"_s, ftFloat)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 50)
        .field(u"@PInPrecent"_s, u"InPrecent"_s, ftFloat);
    writer.exec();
}

void DeleteProtocolMaterial(TTvADOConnection& connection, TTvADODataSet& materials, int protocol)
{
    TRowWriter writer(connection, u"X207d_SprayMetirialsFromMenagmentSysem;1"_s, materials);
    // Here the protocol comes from the caller, where UpdateProtocolMaterial takes it from the
    // row's MenagmentSystemCode.
    writer.value(u"@PSystem"_s, ftInteger, protocol)
        .field(u"@PSprayMetirialCode"_s, u"SprayMetirialCode"_s, ftInteger);
    writer.exec();
}
