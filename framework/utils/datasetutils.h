// Routines over all the records of a dataset: column sums and setting a Boolean column; and
// declaring a dataset's fields in one text, and a list that is only read.
#pragma once

#include <QString>

class TDataSet;
class TTvADOConnection;
class TTvADODataSet;

// The sum over every record of an unfiltered clone, so the dataset's own filter, position
// and controls stay as they are. A null counts as 0.
double SumFloatField(TDataSet& dataSet, const QString& fieldName);
int SumIntegerField(TDataSet& dataSet, const QString& fieldName);
// The same for a date-time field holding durations: each value's time since day zero of the
// date-time scale (30 December 1899), in days.
double SumDurationField(TDataSet& dataSet, const QString& fieldName);
// Mode 0 sets the field to true on every record, 1 to false, 2 to the opposite of its value
// (another mode posts each record unchanged). The dataset ends on its first record with its
// controls enabled, also when an edit fails: that record's edit is cancelled and the error
// passed on.
void SetBooleanFieldOnAllRecords(TDataSet& dataSet, const QString& fieldName, int mode);
// Declares persistent fields, one word each: the name, ":", the type (I integer, A auto-number,
// F float, B Boolean, D date-time, G picture, S and the size a text), as in "Code:I Name:S50".
void AddFields(TDataSet& dataSet, const char* fields);
// A list a screen only reads: named, filled by the procedure on the connection and detached
// from it, so a silent reconnect keeps its rows.
void SetUpReadOnlyList(TTvADODataSet& list, const QString& name, const QString& procedure,
                       TTvADOConnection& connection);
