/*
 * Answers the two time-sheet operations from stored procedures instead of the web service. Reading
 * turns a month's rows into XML, one element per field with its text chosen by type. Saving parses
 * the written XML, deletes the month and inserts its days again inside one transaction. Both turn
 * a refusal by the database into a message for the caller. WorkSheetsKeptLocally tells whether a
 * connection belongs here.
 */
#include "services/vornwebservice/localworksheets.h"

#include "framework/db/adodataset.h"
#include "framework/db/connection.h"
#include "framework/utils/xmlutils.h"
#include "services/soap/decimaltext.h"
#include "services/vornwebservice/worksheetxml.h"

using namespace Qt::StringLiterals;

namespace {
// The key shared by the read, delete and insert procedures; a day's own parameters are added after
// it.
void monthParams(TTvADOStoredProc& sp, int user, int worker, int year, int month)
{
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, user);
    sp.addParam(u"@PWorker"_s, ftInteger, pdInput, worker);
    sp.addParam(u"@PYear"_s, ftInteger, pdInput, year);
    sp.addParam(u"@PMonth"_s, ftInteger, pdInput, month);
}

// Keeps "absent" apart from zero and false: an optional holding 0 gives 0, an empty one gives a
// QVariant without a value.
template <typename T>
QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// A stored value as the read form's text: dates at their fixed places, numbers with ".".
QString readFormText(const TField& field)
{
    // A null field still gets its element, with empty text.
    if (field.isNull())
        return {};
    const QString& name = field.fieldName();
    // Tested by name before the type, since a float would otherwise be written as a decimal
    // number. The duration is written as a date-time counted from day zero; saving converts it
    // back with DurationOfDayZero.
    if (name == u"HoursInDay"_s)
        return DateTimeToXmlString(DayZeroDuration(field.asFloat()));
    switch (field.dataType()) {
    case ftDateTime:
    case ftDate:
        return DateTimeToXmlString(field.asDateTime());
    case ftBoolean:
        return field.asBoolean() ? u"true"_s : u"false"_s;
    case ftFloat:
        return DecimalText(field.asFloat());
    default:
        return field.asString();
    }
}
} // namespace

bool WorkSheetsKeptLocally(const TTvADOConnection& connection)
{
    return connection.providerName() == u"local"_s;
}

TWorkSheet LocalGetWorkSheet(TTvADOConnection& connection, int user, int worker, int year, int month)
{
    TWorkSheet sheet;
    TTvADOStoredProc sp(connection, u"SP22sMonth_WorkersTimeSheet;1"_s);
    monthParams(sp, user, worker, year, month);
    try {
        sp.Open();
    } catch (const TDbError& e) {
        sheet.message = e.userText();
        return sheet;
    }
    // A month without rows gives an empty NewDataSet and still counts as a success.
    QString xml = u"<NewDataSet>"_s;
    for (sp.First(); !sp.Eof(); sp.Next()) {
        xml += u"<Table>"_s;
        for (int i = 0; i < sp.fieldCount(); ++i) {
            const TField& f = sp.field(i);
            // Only values are escaped: "A&B" becomes "A&amp;B". Field names become element names
            // as they are, so the procedure's columns must be valid XML names.
            const QString text = readFormText(f).toHtmlEscaped();
            xml += u'<' + f.fieldName() + u'>' + text + u"</"_s + f.fieldName() + u'>';
        }
        xml += u"</Table>"_s;
    }
    xml += u"</NewDataSet>"_s;
    sheet.ok = true;
    sheet.xml = xml;
    return sheet;
}

bool LocalSaveWorkSheet(TTvADOConnection& connection, int user, int worker, int year, int month, const QString& xml,
                        QString& message)
{
    try {
        // Parsed before the transaction starts, so a text that is rejected has not yet cost the
        // stored month anything.
        const std::vector<TWorkSheetDay> days = ReadWrittenWorkSheet(xml);
        TTvTransaction tx(connection);
        TTvADOStoredProc clear(connection, u"SP22dMonth_WorkersTimeSheet;1"_s);
        monthParams(clear, user, worker, year, month);
        clear.ExecProc();
        // The month is already cleared, so an empty list of days leaves it empty.
        for (const TWorkSheetDay& day : days) {
            TTvADOStoredProc sp(connection, u"SP22iDay_WorkersTimeSheet;1"_s);
            monthParams(sp, user, worker, year, month);
            sp.addParam(u"@PDay"_s, ftInteger, pdInput, day.day);
            sp.addParam(u"@PDate"_s, ftDateTime, pdInput, day.date);
            // Times and names are matched by position, so WorkSheetTimeNames must follow the order
            // of `times` and be no shorter.
            for (size_t i = 0; i < day.times.size(); ++i)
                sp.addParam(u"@P"_s + WorkSheetTimeNames()[i], ftDateTime, pdInput, day.times[i]);
            sp.addParam(u"@PHoliday"_s, ftBoolean, pdInput, optionalValue(day.holiday));
            sp.addParam(u"@PVornNo"_s, ftInteger, pdInput, optionalValue(day.vornNo));
            sp.addParam(u"@PVornPayingNo"_s, ftInteger, pdInput, optionalValue(day.vornPayingNo));
            sp.addParam(u"@PTotRegular"_s, ftFloat, pdInput, optionalValue(day.totRegular));
            sp.addParam(u"@PTotExtra"_s, ftFloat, pdInput, optionalValue(day.totExtra));
            sp.addParam(u"@PTotExtra2"_s, ftFloat, pdInput, optionalValue(day.totExtra2));
            sp.addParam(u"@PHoursInDay"_s, ftFloat, pdInput, DurationOfDayZero(day.hoursInDay));
            sp.ExecProc();
        }
        // Reached only when each insert succeeded, which is what makes the delete and the new days
        // take effect together.
        tx.commit();
    } catch (const TDbError& e) {
        message = e.userText();
        return false;
    }
    // Drops any text left in the caller's variable by an earlier failure.
    message.clear();
    return true;
}
