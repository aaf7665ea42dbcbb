/*
 * Puts together the parameter lists that this area's record grids send to their stored procedures.
 * The key's two parameters are added first, a plot record's five follow them, and deleteByKey runs
 * a procedure that needs the key alone.
 */
#include "recordgrids.h"

#include "framework/db/connection.h"
#include "framework/db/dataset.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"

namespace RecordGrids {
TRowWriter& keyParams(TRowWriter& writer)
{
    return writer.value(QStringLiteral("@PUser"), ftInteger, FormHelpers::userCode())
        .fieldOrZero(QStringLiteral("@PSerial"), QStringLiteral("UserSerial"), ftInteger);
}

TRowWriter& plotRecordParams(TRowWriter& writer)
{
    // The same writer comes back, so a caller chains its own parameters after @PFieldUnit and then
    // calls exec itself.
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
} // namespace RecordGrids
