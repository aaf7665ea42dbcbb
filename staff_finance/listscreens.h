// What the finance list screens share: their own list read on the connection and kept detached,
// the filter box of the rows in use, and the data module's copy read again once they changed it.
#pragma once

#include <QStringList>

class QComboBox;
class QString;
class TDataSet;
class TRowWriter;
class TTvADODataSet;
class TTvBasicGridFrm;
class QWidget;

namespace FinanceLists {
// A shared list is read again only when it is open: a closed one opens fresh when next used.
void reopenIfOpen(TTvADODataSet* list);
// Shows only the rows in use ("Active = 1"), at once, or every row.
void filterActive(TDataSet& list, bool activeOnly);
// The filter box on the screen's bottom panel, at its leading edge: the panel's commit and
// roll-back buttons give way to it.
QComboBox* addFilterBox(TTvBasicGridFrm& screen, const QStringList& items);
// The row clients and suppliers share: the account and the key, the name under its label, the
// address, telephones and contact, remarks, whether in use, and the registered number.
void addPayerFields(TDataSet& rows, const QString& nameLabel, int companyNoSize);
// "@PName" to "@PRemarks" from the row, in the order both write procedures take them.
void payerValues(TRowWriter& writer);
// The column title's text number in other languages; in Hebrew the field's own label stands.
int titleTag(int messageNumber);
// The window as wide as the screen it is on, and kept on it.
void fitToScreenWidth(QWidget& window);
} // namespace FinanceLists
