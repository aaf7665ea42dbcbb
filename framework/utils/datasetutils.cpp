/*
 * Walks datasets record by record to sum a column or set a Boolean one, and sets up fields and
 * read-only lists. The sums share sumOverClone, which moves a clone and leaves the caller's
 * position alone. SetBooleanFieldOnAllRecords moves and edits the dataset itself, with its
 * controls disabled meanwhile.
 */
#include "datasetutils.h"
#include "dateparts.h"

#include "framework/db/adodataset.h"
#include "framework/db/dataset.h"

namespace {
template <typename T, typename Read>
T sumOverClone(TDataSet& dataSet, const QString& fieldName, Read read)
{
    TDataSet clone;
    clone.Clone(dataSet);
    // Fetched once: the same field object gives the value of whichever record the clone stands on.
    const TField& field = clone.FieldByName(fieldName);
    T sum = 0;
    for (clone.First(); !clone.Eof(); clone.Next())
        sum += read(field);
    return sum;
}
} // namespace

double SumFloatField(TDataSet& dataSet, const QString& fieldName)
{
    return sumOverClone<double>(dataSet, fieldName, [](const TField& f) { return f.asFloat(); });
}

double SumDurationField(TDataSet& dataSet, const QString& fieldName)
{
    // Converted to days before adding: 9 and 18 hours are 0.375 and 0.75 and sum to 1.125.
    return sumOverClone<double>(dataSet, fieldName, [](const TField& f) { return DurationOfDayZero(f.asDateTime()); });
}

int SumIntegerField(TDataSet& dataSet, const QString& fieldName)
{
    // Summed wide and then cut to the routine's integer, so a large sum wraps instead of
    // overflowing.
    return int(sumOverClone<qint64>(dataSet, fieldName, [](const TField& f) { return f.asLargeInt(); }));
}

void SetBooleanFieldOnAllRecords(TDataSet& dataSet, const QString& fieldName, int mode)
{
    // Every way out below must pass one EnableControls, or the controls would stay disabled.
    dataSet.DisableControls();
    try {
        TField& field = dataSet.FieldByName(fieldName);
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            dataSet.Edit();
            if (mode == 0)
                field.setValue(true);
            else if (mode == 1)
                field.setValue(false);
            else if (mode == 2)
                field.setValue(!field.asBoolean());
            dataSet.Post();
        }
    } catch (...) {
        // Without the cancel, First would post the failed record again; the first error is
        // the one to report.
        try {
            dataSet.Cancel();
        } catch (...) {
        }
        try {
            dataSet.First();
        } catch (...) {
        }
        dataSet.EnableControls();
        // Rethrows the error that ended the loop, as the handlers nested above have finished by
        // now.
        throw;
    }
    // Has a try of its own, since a First that fails here must also give the controls back.
    try {
        dataSet.First();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

void AddFields(TDataSet& dataSet, const char* fields)
{
    for (const QString& word : QString::fromLatin1(fields).split(u' ', Qt::SkipEmptyParts)) {
        const QString name = word.section(u':', 0, 0);
        const QString type = word.section(u':', 1, 1);
        // A word needs a type letter after its colon, because at(0) on an empty type is out of
        // range.
        switch (type.at(0).toLatin1()) {
        case 'I': dataSet.addField(name, ftInteger); break;
        case 'A': dataSet.addField(name, ftAutoInc); break;
        case 'F': dataSet.addField(name, ftFloat); break;
        case 'B': dataSet.addField(name, ftBoolean); break;
        case 'D': dataSet.addField(name, ftDateTime); break;
        case 'G': dataSet.addField(name, ftGraphic); break;
        // Any letter not listed above makes a text field. "S50" gives size 50 from what follows
        // the letter; without a number there the size is 0.
        default: dataSet.addField(name, ftWideString, type.mid(1).toInt()); break;
        }
    }
}

void SetUpReadOnlyList(TTvADODataSet& list, const QString& name, const QString& procedure,
                       TTvADOConnection& connection)
{
    list.setObjectName(name);
    list.CommandText = procedure;
    list.setLockType(ltReadOnly);
    list.setDetachedConnection(&connection);
}
