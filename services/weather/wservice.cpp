/*
 * Builds the table of the weather service's operations and registers it as one object-shaped
 * interface. Op adds what the operations share, so the table lists only what differs.
 */
#include "services/weather/wservice.h"

#include "services/onlineservices/objectshape.h"

using namespace Qt::StringLiterals;
using namespace ObjectShape;

namespace {
QString ns() { return QString::fromLatin1(kWServiceNamespace); }

// Stations_Select thus sends PId, LangCode, AreaCode, ZIP and answers Stations_SelectResult, XML,
// PMsg.
TOperationInfo Op(const QString& name, QList<TMemberInfo> request, QList<TMemberInfo> response)
{
    request.prepend(Text(u"PId"_s));
    response.prepend(Bool(name + u"Result"_s));
    return ObjectOperation(ns(), name, std::move(request), std::move(response));
}

QList<TOperationInfo> operations()
{
    const QList<TMemberInfo> range{Int(u"Station_ID"_s), Text(u"FromDate"_s), Text(u"ToDate"_s)};
    const QList<TMemberInfo> xmlMsg{Text(u"XML"_s), Text(u"PMsg"_s)};
    // One reading: station and time, then 31 decimals in the listed order. The strings become
    // member names as they stand, so keep spellings such as "inHum" and "SolarEnrgy".
    QList<TMemberInfo> line{Int(u"Station_ID"_s), When(u"ADateTime"_s)};
    for (const char* d : {"Temp", "Humidity", "DewPoint", "WindDir", "WindSpeed", "Barometer", "Rain", "HiTemp",
                          "LowTemp", "SolarRad", "HiSolarRad", "WindRun", "HiSpeed", "WindChill", "HeatIndex",
                          "ThwIndex", "RainRate", "SolarEnrgy", "HeatDD", "CoolDD", "InTemp", "inHum", "InDew",
                          "InHeat", "ET", "WindSamp", "WindTx", "IssRecept", "ArcInt", "THSWindex", "HiDir"})
        line << Dec(QString::fromLatin1(d));
    // LastEntry of Data_GetLastEntryTimeForStation stands in both lists because it is sent and
    // also returned.
    return {
        Op(u"Stations_Select"_s, {Int(u"LangCode"_s), Int(u"AreaCode"_s), Text(u"ZIP"_s)}, xmlMsg),
        Op(u"Data_SelectBy_StationHour"_s, range, xmlMsg),
        Op(u"Data_SelectBy_StationDate"_s, range, xmlMsg),
        Op(u"Data_RainAccomulator_SelectBy_StationDate"_s, range, xmlMsg),
        Op(u"Data_AddLine"_s, line, {Text(u"PMsg"_s)}),
        Op(u"Data_AddFileLine"_s, {Int(u"Station_ID"_s), Text(u"DataLine"_s), Text(u"Delimiter"_s)}, {Text(u"PMsg"_s)}),
        Op(u"Data_GetLastEntryTimeForStation"_s, {Int(u"Station_ID"_s), When(u"LastEntry"_s)},
           {When(u"LastEntry"_s), Text(u"PMsg"_s)}),
    };
}
} // namespace

void RegisterWService()
{
    RegisterObjectInterface(u"WService"_s, u"ServiceSoap"_s, ns(), operations());
}
