/*
 * Converts between the editor's datasets and the flat comma lists that the diary's stored
 * procedures take and return. A Build function walks the rows and writes fields in a fixed order;
 * its Load counterpart cuts them off again in that order with FieldCutter, so a change to one side
 * must be made to the other. The lists have no quoting: a field is known by its position alone,
 * which is why free text loses its commas on the way out. Unreadable numbers and times throw
 * TDbError, and rows a Load function has already posted then stay in the dataset.
 */
#include "activitytexts.h"

#include "framework/db/adodataset.h"
#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/commalist.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {
// Cuts the text one field at a time from the left; the last field takes what is left.
class FieldCutter {
public:
    explicit FieldCutter(QString text) : m_text(std::move(text)) {}
    // Another entry starts only where a comma is still ahead.
    bool hasEntry() const { return m_text.contains(u','); }
    // "7,08:00" gives "7", then "08:00", and after that empty strings. A text cut short therefore
    // fails in strToInt or StrToTime, while the fields that may be blank simply come out empty.
    // Since hasEntry looks for a comma, a lone "7" is not taken for an entry.
    QString next()
    {
        const qsizetype comma = m_text.indexOf(u',');
        QString field;
        if (comma < 0) {
            field = m_text;
            m_text.clear();
        } else {
            field = m_text.left(comma);
            m_text.remove(0, comma + 1);
        }
        return field;
    }

private:
    QString m_text;
};

// Empty text is an error here, not 0; the fields that may be blank go through strToIntOrNull.
int strToInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw TDbError(u"'%1' is not a valid integer value"_s.arg(text));
    return value;
}

// Only blank text becomes null; "abc" still throws.
QVariant strToIntOrNull(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(strToInt(text));
}

// "." whatever the user's locale.
QVariant strToFloatOrNull(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        throw TDbError(u"'%1' is not a valid floating point value"_s.arg(text));
    return value;
}

// Floats are written with "." and up to 15 significant digits, so 0.1 stays "0.1" without a binary
// tail, and no decimal comma can split the field in two. Null gives an empty field, which keeps
// the later fields in their positions.
QString numberText(const TField& field)
{
    if (field.isNull())
        return {};
    if (isFloatType(field.dataType()))
        return QString::number(field.asFloat(), 'g', 15);
    return field.asString();
}

// "mites, aphids" is sent as "mites; aphids". Loading does not turn it back, so the semicolon
// stays in the text from then on.
QString freeText(const TField& field)
{
    return field.asString().replace(u',', u';');
}

// A null time reads as midnight, which the pick checks treat as "no time entered".
QTime timeOf(const TField& field)
{
    return field.isNull() ? QTime(0, 0) : field.asDateTime().time();
}

QString timeText(const TField& field)
{
    return timeOf(field).toString(u"HH:mm:ss"_s);
}

QDateTime timeParam(const QString& editText)
{
    return TimeOfDay(StrToTime(editText));
}
} // namespace

// Needs "." as the decimal sign under any locale: "2.5" is read, while "2,5" and an empty edit
// throw.
double StrToFloat(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw TDbError(u"'%1' is not a valid floating point value"_s.arg(text));
    return value;
}

// The whole text must match a format, so "8:05" fails the one with seconds and is read by the
// second. Both accept an hour of one or two digits.
QTime StrToTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& format : {u"H:mm:ss"_s, u"H:mm"_s}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return time;
    }
    throw TDbError(u"'%1' is not a valid time"_s.arg(text));
}

// Seconds are dropped, so 08:30:45 is shown, and later saved from the edit, as 08:30.
QString TimeEditText(const QTime& time)
{
    return time.toString(u"HH:mm"_s);
}

QString GetFieldsAndTimes(TTvADOConnection& connection, int userCode, const QString& fieldCodes,
                          const QString& beginTime, const QString& endTime, const QString& beginTime2,
                          const QString& endTime2)
{
    TTvADOStoredProc sp(connection, u"SP_FieldsAndTimesToString;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@PFields"_s, ftString, pdInput, fieldCodes, 8000);
    sp.addParam(u"@PBeginTime1"_s, ftDateTime, pdInput, timeParam(beginTime));
    sp.addParam(u"@PendTime1"_s, ftDateTime, pdInput, timeParam(endTime));
    sp.addParam(u"@PBeginTime2"_s, ftDateTime, pdInput, timeParam(beginTime2));
    sp.addParam(u"@PEndTime2"_s, ftDateTime, pdInput, timeParam(endTime2));
    sp.addParam(u"@PResult"_s, ftString, pdOutput, {}, 8000);
    sp.addParam(u"@PError"_s, ftString, pdOutput, {}, 100);
    sp.ExecProc();
    // Checked before the result is read, so that a list is not taken from a call that reported an
    // error.
    sp.raiseOnPError();
    return sp.ParamByName(u"@PResult"_s).asString();
}

// Entries are code, begin, end. "3,06:00,10:00,3,14:00,16:00,5,05:30,11:00" gives the codes "3,5",
// a first window of 05:30 to 11:00 and a second of 14:00 to 16:00: the windows span all plots and
// the times of a single plot are not kept.
FieldsAndTimes LoadFieldsAndTimes(const QString& text)
{
    FieldsAndTimes result;
    QStringList codes;
    const QTime zero(0, 0);
    // 00:00 stands for a bound not set yet, so the first entry replaces it; later entries can only
    // move the begin earlier and the end later.
    const auto widen = [&](QTime& begin, QTime& end, const QTime& b, const QTime& e) {
        if (begin == zero || b < begin)
            begin = b;
        if (end == zero || e > end)
            end = e;
    };
    FieldCutter cutter(text);
    int previous = 0;
    bool hasPrevious = false;
    while (cutter.hasEntry()) {
        const QString codeText = cutter.next();
        const int code = strToInt(codeText);
        const QTime begin = StrToTime(cutter.next());
        const QTime end = StrToTime(cutter.next());
        // Only the entry just before is compared, so the two windows of a plot must stand next to
        // each other in the text. With another plot between them, both would widen the first
        // window.
        if (hasPrevious && code == previous)
            widen(result.beginTime2, result.endTime2, begin, end);
        else
            widen(result.beginTime, result.endTime, begin, end);
        previous = code;
        hasPrevious = true;
        const QString item = QString::number(code);
        // A plot with two windows appears twice in the text but must be named once in the list.
        if (!IsInCommaList(item, codes.join(u',')))
            codes.append(item);
    }
    result.fieldCodes = codes.join(u',');
    return result;
}

// Each row gives three fields: code 12, amount 2.5 against "mites" becomes "12,2.5,mites". A spray
// without materials is refused, and the walk leaves the cursor at the end of the rows.
QString BuildSprayMaterialsList(TDataSet& sprayRows)
{
    if (!sprayRows.Active() || sprayRows.IsEmpty())
        throw TDbError(LangText(921));
    QStringList entries;
    sprayRows.First();
    while (!sprayRows.Eof()) {
        entries.append(QStringList{numberText(sprayRows.FieldByName(u"Code"_s)),
                                   numberText(sprayRows.FieldByName(u"Amount"_s)),
                                   freeText(sprayRows.FieldByName(u"Aginst"_s))}
                           .join(u','));
        sprayRows.Next();
    }
    return entries.join(u',');
}

// Rows are appended to those already there; nothing is cleared first. A blank amount is stored as
// null, not 0.
void LoadSprayMaterials(const QString& text, TDataSet& sprayRows, TDataSet* sprayLoad)
{
    FieldCutter cutter(text);
    while (cutter.hasEntry()) {
        const int code = strToInt(cutter.next());
        const QVariant amount = strToFloatOrNull(cutter.next());
        const QString against = cutter.next();
        sprayRows.Append();
        sprayRows.FieldByName(u"Code"_s).setValue(code);
        sprayRows.FieldByName(u"Amount"_s).setValue(amount);
        sprayRows.FieldByName(u"Aginst"_s).setValue(against);
        // The waiting days are not part of the text, so they are looked up by material code.
        // Without an open `sprayLoad` these two fields are not set.
        if (sprayLoad && sprayLoad->Active()) {
            for (const QString& name : {u"WaitingDays"_s, u"WaitingDaysLocal"_s})
                sprayRows.FieldByName(name).setValue(sprayLoad->Lookup(u"SprayMetirialCode"_s, code, name));
        }
        sprayRows.Post();
    }
}

// Unlike the materials, the pairs are optional: a closed or empty set gives an empty text, not an
// error. Material 4 with pests 9 and 11 gives "4,9,4,11".
QString BuildMaterialsAndPestsList(TDataSet& pairs)
{
    if (!pairs.Active() || pairs.IsEmpty())
        return {};
    QStringList entries;
    pairs.First();
    while (!pairs.Eof()) {
        entries.append(numberText(pairs.FieldByName(u"SprayMetirialCode"_s)) + u','
                       + numberText(pairs.FieldByName(u"PestCode"_s)));
        pairs.Next();
    }
    return entries.join(u',');
}

// The old pairs are removed first, so the text replaces them. The loop tests IsEmpty and never
// calls Next, because each Delete already shortens the set.
void LoadMaterialsAndPests(const QString& text, TDataSet& pairs)
{
    if (!pairs.IsEmpty()) {
        pairs.First();
        while (!pairs.IsEmpty())
            pairs.Delete();
    }
    FieldCutter cutter(text);
    while (cutter.hasEntry()) {
        const int material = strToInt(cutter.next());
        const int pest = strToInt(cutter.next());
        pairs.Append();
        pairs.FieldByName(u"SprayMetirialCode"_s).setValue(material);
        pairs.FieldByName(u"PestCode"_s).setValue(pest);
        pairs.Post();
    }
}

// An entry has nine fields: code, begin, end, amount, weight, quality, first row, last row,
// remarks. `pickDunams` is set along the way and is complete only when the function returns; a
// refusal halfway leaves a partial sum in it.
QString BuildPickData(TDataSet& pickRows, double& pickDunams, const std::function<void()>& focusGrid)
{
    const auto refuse = [&] {
        if (focusGrid)
            focusGrid();
        throw TDbError(LangText(922));
    };
    if (!pickRows.Active() || pickRows.IsEmpty())
        refuse();
    // A row still being edited in the grid has to be settled before First moves the cursor away
    // from it.
    pickRows.CheckBrowseMode();
    pickDunams = 0;
    QString text;
    const QTime zero(0, 0);
    const auto field = [&](const QString& name) -> TField& { return pickRows.FieldByName(name); };
    pickRows.First();
    while (!pickRows.Eof()) {
        const QTime begin = timeOf(field(u"BeginTime"_s));
        const QTime end = timeOf(field(u"EndTime"_s));
        const QTime begin2 = timeOf(field(u"BeginTime2"_s));
        const QTime end2 = timeOf(field(u"EndTime2"_s));
        // The first window is required, must begin after 00:00 and end later than it begins, so
        // 06:00 to 06:00 is refused. A second window counts only when its begin is after 00:00;
        // otherwise its end is ignored.
        if (!(begin > zero && begin < end) || (begin2 > zero && !(begin2 < end2)))
            refuse();
        const QString code = numberText(field(u"FieldCode"_s));
        const QString quality = freeText(field(u"Quality"_s));
        const QString remarks = freeText(field(u"Remarks"_s));
        const QString rowsAndRemarks = QStringList{quality, numberText(field(u"FromLineNo"_s)),
                                                   numberText(field(u"UntilLineNo"_s)), remarks}
                                           .join(u',');
        if (!text.isEmpty())
            text += u',';
        text += QStringList{code, timeText(field(u"BeginTime"_s)), timeText(field(u"EndTime"_s)),
                            numberText(field(u"Amount"_s)), numberText(field(u"Weight"_s)), rowsAndRemarks}
                    .join(u',');
        // The second window becomes an entry of its own with amount and weight 0, so the
        // quantities are not counted twice. That 0 is also how LoadPickRows recognizes it.
        if (begin2 > zero)
            text += u',' + QStringList{code, timeText(field(u"BeginTime2"_s)), timeText(field(u"EndTime2"_s)),
                                       u"0"_s, u"0"_s, rowsAndRemarks}
                               .join(u',');
        // Added once per row, so a plot picked in two windows counts its area once.
        pickDunams += field(u"Dunams"_s).asFloat();
        pickRows.Next();
    }
    return text;
}

void LoadPickRows(const QString& text, TDataSet& pickRows)
{
    FieldCutter cutter(text);
    while (cutter.hasEntry()) {
        const int code = strToInt(cutter.next());
        const QTime begin = StrToTime(cutter.next());
        const QTime end = StrToTime(cutter.next());
        const QVariant amount = strToFloatOrNull(cutter.next());
        const QVariant weight = strToFloatOrNull(cutter.next());
        const QString quality = cutter.next();
        const QVariant fromLine = strToIntOrNull(cutter.next());
        const QVariant untilLine = strToIntOrNull(cutter.next());
        const QString remarks = cutter.next();
        // An entry with amount 0 whose plot already has a row is that plot's second window. A
        // blank amount is null and starts a new row, as does a 0 for a plot not loaded yet. Locate
        // also makes the found row current, which the edit below relies on.
        const bool secondWindow = !amount.isNull() && amount.toDouble() == 0
                               && pickRows.Locate(u"FieldCode"_s, code);
        // Only the times are taken from a second window; its quality, row numbers and remarks
        // repeat those of the first entry. Both branches end in the shared Post.
        if (secondWindow) {
            pickRows.Edit();
            pickRows.FieldByName(u"BeginTime2"_s).setValue(TimeOfDay(begin));
            pickRows.FieldByName(u"EndTime2"_s).setValue(TimeOfDay(end));
        } else {
            pickRows.Append();
            pickRows.FieldByName(u"FieldCode"_s).setValue(code);
            pickRows.FieldByName(u"BeginTime"_s).setValue(TimeOfDay(begin));
            pickRows.FieldByName(u"EndTime"_s).setValue(TimeOfDay(end));
            pickRows.FieldByName(u"Amount"_s).setValue(amount);
            pickRows.FieldByName(u"Weight"_s).setValue(weight);
            pickRows.FieldByName(u"Quality"_s).setValue(quality);
            pickRows.FieldByName(u"FromLineNo"_s).setValue(fromLine);
            pickRows.FieldByName(u"UntilLineNo"_s).setValue(untilLine);
            pickRows.FieldByName(u"Remarks"_s).setValue(remarks);
        }
        pickRows.Post();
    }
}
