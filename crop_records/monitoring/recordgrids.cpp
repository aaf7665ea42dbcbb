#include "recordgrids.h"

#include "framework/db/connection.h"
#include "framework/db/dataset.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>

#include <algorithm>

namespace RecordGrids {
TRowWriter& keyParams(TRowWriter& writer)
{
    return writer.value(QStringLiteral("@PUser"), ftInteger, FormHelpers::userCode())
        .fieldOrZero(QStringLiteral("@PSerial"), QStringLiteral("UserSerial"), ftInteger);
}

TRowWriter& plotRecordParams(TRowWriter& writer)
{
    return keyParams(writer)
        .fieldOrZero(QStringLiteral("@PADate"), QStringLiteral("ADate"), ftDateTime)
        .fieldOrZero(QStringLiteral("@PATime"), QStringLiteral("ATime"), ftDateTime)
        .fieldOrZero(QStringLiteral("@PFieldOpCode"), QStringLiteral("FieldOpCode"), ftInteger)
        .fieldOrZero(QStringLiteral("@PFieldCode"), QStringLiteral("FieldCode"), ftInteger)
        .fieldOrZero(QStringLiteral("@PFieldUnit"), QStringLiteral("FieldUnit"), ftWideString, 50);
}

void deleteByKey(TTvADOConnection& connection, const QString& procedure, TDataSet& row)
{
    TRowWriter writer(connection, procedure, row);
    keyParams(writer);
    writer.exec();
}

bool editRow(TDataSet& rows)
{
    if (!rows.Active() || (rows.State() == dsBrowse && rows.IsEmpty()))
        return false;
    if (rows.State() == dsBrowse)
        rows.Edit();
    return true;
}

void pickCode(TTvADOConnection& connection, QWidget* sender, TDataSet& rows, TDataSet& list, int title,
              const QString& codeField)
{
    if (!editRow(rows))
        return;
    TList1Frm& picker = TList1Frm::instance(connection);
    picker.setWindowTitle(MessageText(title));
    picker.setDS1(&list);
    auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
    TField& code = rows.FieldByName(codeField);
    // A cancel gives back the current code, 0 when the row has none.
    const int chosen = picker.ShowList(sender, code.value(), QString());
    if (chosen != 0 && (code.isNull() || chosen != code.asInteger()))
        code.setValue(chosen);
}

int widthForTitle(const TTvBasicGridFrm& screen, const QString& title, int width)
{
    const QFontMetrics metrics(screen.dbGrid1()->horizontalHeader()->font());
    return std::max(width, metrics.horizontalAdvance(title) + 16);
}
} // namespace RecordGrids
