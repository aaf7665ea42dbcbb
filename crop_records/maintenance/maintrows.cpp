/*
 * Puts the account and the row's key at the head of a maintenance write's parameters, so that
 * inserts, updates and deletes name their rows alike.
 */
#include "maintrows.h"

#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"

using namespace Qt::StringLiterals;

namespace MaintRows {
void newRow(TRowWriter& writer)
{
    writer.value(u"@PUser"_s, ftInteger, FormHelpers::userCode())
        .output(u"@PSerial"_s, u"UserSerial"_s, ftInteger, pdInputOutput);
    writer.proc().ParamByName(u"@PSerial"_s).setValue(0);
}

void ownRow(TRowWriter& writer)
{
    writer.value(u"@PUser"_s, ftInteger, FormHelpers::userCode())
        .fieldOrZero(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
}

void deleteRow(TTvADOConnection& connection, const QString& procedure, TDataSet& rows)
{
    // The key is read from the row that `rows` stands on, so it must not move before this.
    TRowWriter writer(connection, procedure, rows);
    ownRow(writer);
    writer.exec();
}
} // namespace MaintRows
