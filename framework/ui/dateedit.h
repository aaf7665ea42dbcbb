// Date edits: a date reads day, month, year from the left in every language.
#pragma once

#include <QString>

class QDateEdit;
class QDateTimeEdit;

// Lays the edit out left to right, then sets the format: an edit that is right to left when its
// format is set shows the sections the other way round (year first).
inline const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
void SetDateFormat(QDateTimeEdit& edit, const QString& format = kDateFormat);
// The calendar of a popup date edit shows Friday and Saturday, the weekend, in red.
void MarkWeekend(QDateEdit& edit);
// A popup date edit of the screens: named, in the one format, with the weekend marked.
void SetUpDateEdit(QDateEdit& edit, const QString& name);
