/*
 * Turns the current row of the plots list into a call of the insert, update or delete procedure.
 * Insert and update share writeField, which first checks the plot number and then passes the same
 * columns; they differ only in the procedure and in the direction of the Code parameter. Delete
 * needs nothing but the Code.
 */
#include "fieldwrites.h"

#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;

namespace {
// Empty numbers and Booleans go as 0 and false, empty texts as "", empty dates as NULL.
QVariant orZero(const TField& f)
{
    // A filled field goes through unchanged; only an empty one is replaced, by a value that suits
    // its type.
    if (!f.isNull())
        return f.value();
    if (isTextType(f.dataType()))
        return u""_s;
    if (f.dataType() == ftBoolean)
        return false;
    // Every remaining type ends up here, so a date must not be passed through this function: an
    // empty one would become 0 instead of NULL.
    return 0;
}

// The list holds 20 characters of a plot number, the write procedures 10: a longer number is
// refused whole rather than stored cut.
constexpr int kFieldNoSize = 10;

// Runs before any parameter is built, so a refused row never reaches the server. A number of 10
// characters passes; one of 11, such as 12345678901, throws with the number put into the message.
void checkFieldNo(const TDataSet& plots)
{
    const QString fieldNo = plots.FieldByName(u"FieldNo"_s).asString();
    if (fieldNo.size() > kFieldNoSize)
        throw TDbError(LangText(2596).replace(u"%s"_s, fieldNo));
}

void writeField(TTvADOConnection& connection, TTvADODataSet& plots, const QString& procedure, bool insert)
{
    checkFieldNo(plots);
    TRowWriter writer(connection, procedure, plots);
    // Sends one column with its empty value replaced by orZero. The size is given for text
    // parameters and stays 0 for the others.
    const auto v = [&](const char16_t* param, const char16_t* field, TFieldType type, int size = 0) {
        writer.value(QString::fromUtf16(param), type, orZero(plots.FieldByName(QString::fromUtf16(field))), size);
    };
    // Dates bypass orZero, so an empty planting or picking date stays empty.
    const auto date = [&](const char16_t* param, const char16_t* field) {
        writer.field(QString::fromUtf16(param), QString::fromUtf16(field), ftDateTime);
    };
    writer.value(u"@PVersion"_s, ftInteger, 1);
    // On insert the server assigns the Code and it comes back into the row; on update the row's
    // existing Code goes in to say which plot to change.
    if (insert)
        writer.output(u"@PCode"_s, u"Code"_s, ftInteger);
    else
        v(u"@PCode", u"Code", ftInteger);
    v(u"@PUserCode", u"UserCode", ftInteger);
    v(u"@PAYear", u"AYear", ftInteger);
    v(u"@PFieldNo", u"FieldNo", ftString, kFieldNoSize);
    v(u"@PFromLineNo", u"FromLineNo", ftInteger);
    v(u"@PUntilLineNo", u"UntilLineNo", ftInteger);
    v(u"@PFieldDesc", u"FieldDesc", ftString, 50);
    v(u"@PFieldLocation", u"FieldLocation", ftString, 50);
    v(u"@PLocationCode", u"LocationCode", ftInteger);
    v(u"@PTypeCode", u"TypeCode", ftInteger);
    v(u"@PTypeInfo", u"TypeInfo", ftString, 50);
    v(u"@PDunams", u"Dunams", ftFloat);
    date(u"@PPlantDate", u"PlantDate");
    date(u"@PFirstPickDate", u"FirstPickDate");
    date(u"@PLastPickDate", u"LastPickDate");
    v(u"@PPickIntervalIndays", u"PickIntervalIndays", ftFloat);
    v(u"@PMenagmentSystemCode", u"MenagmentSystemCode", ftInteger);
    v(u"@PNewField", u"NewField", ftBoolean);
    v(u"@PFieldTypeCode", u"FieldTypeCode", ftInteger);
    v(u"@PDensity", u"Density", ftInteger);
    // Parameter and field names are paired by hand because they do not always match: here the
    // capitals differ, and @GIS below has no P prefix. A new column needs both names spelled out.
    v(u"@PPlanTingInfo", u"PlantingInfo", ftString, 50);
    v(u"@POrganic", u"Organic", ftBoolean);
    v(u"@PActive", u"Active", ftBoolean);
    v(u"@PWorkerCode", u"WorkerCode", ftInteger);
    v(u"@PRemarks", u"Remarks", ftString, 200);
    v(u"@PSoilTypeCode", u"SoilTypeCode", ftInteger);
    v(u"@PLineLength", u"LineLength", ftFloat);
    v(u"@PLineWidth", u"LineWidth", ftFloat);
    v(u"@PCategory1Code", u"Category1Code", ftInteger);
    v(u"@PCategory2Code", u"Category2Code", ftInteger);
    v(u"@PCategory3Code", u"Category3Code", ftInteger);
    v(u"@PWaterTypeCode", u"WaterTypeCode", ftInteger);
    v(u"@GIS", u"GIS", ftString, 50);
    v(u"@PCordinates", u"Cordinates", ftString, 100);
    writer.exec();
}
} // namespace

void InsertFieldRow(TTvADOConnection& connection, TTvADODataSet& plots)
{
    writeField(connection, plots, u"SP31i_Fields;1"_s, true);
}

void UpdateFieldRow(TTvADOConnection& connection, TTvADODataSet& plots)
{
    writeField(connection, plots, u"SP31u_Fields;1"_s, false);
}

// Deletes on the server only; taking the row out of the list in memory is left to the caller.
void DeleteFieldRow(TTvADOConnection& connection, TTvADODataSet& plots)
{
    TTvADOStoredProc sp(connection, u"SP31d_Fields;1"_s);
    sp.addParam(u"@PCode"_s, ftInteger, pdInput, plots.FieldByName(u"Code"_s).value());
    sp.ExecProc();
}
