#include "maintrows.h"

#include "crop_records/activities/activitypickers.h"
#include "framework/db/rowwriter.h"
#include "framework/pickers/list1frm.h"

using namespace Qt::StringLiterals;

namespace MaintRows {
void pickCode(TTvADOConnection& connection, QObject* sender, TDataSet& list, int title, TDataSet& rows,
              const QString& codeField)
{
    ActivityPickers::Picker picker(connection, list, title);
    if (rows.State() == dsBrowse)
        rows.Edit();
    TField& code = rows.FieldByName(codeField);
    const int chosen = picker->ShowList(sender, code.value(), QString());
    if (code.isNull() ? chosen != 0 : chosen != code.asInteger())
        code.setValue(chosen);
}

void newKey(TRowWriter& writer)
{
    writer.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger, pdInputOutput);
    writer.proc().ParamByName(u"@PSerial"_s).setValue(0);
}
} // namespace MaintRows
