// Comma lists: codes joined by "," without blanks, as screens pass selections to procedures.
#pragma once

#include <QString>
#include <QStringList>

// True when `code` is one whole item of `list`.
bool IsInCommaList(const QString& code, const QString& list);
// The items in order; empty items are kept, also after a final comma. Empty for an empty text.
QStringList SplitCommaList(const QString& text);
// A list longer than the `size` characters of the parameter it goes in is refused whole, never
// cut: TDbError with the string table's text `refusal`, given the list's length and `size` as
// %1 and %2.
void CheckCodeListFits(const QString& codes, int size, int refusal);
