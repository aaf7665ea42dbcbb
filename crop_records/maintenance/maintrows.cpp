#include "maintrows.h"

#include "framework/db/rowwriter.h"

using namespace Qt::StringLiterals;

namespace MaintRows {
void newKey(TRowWriter& writer)
{
    writer.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger, pdInputOutput);
    writer.proc().ParamByName(u"@PSerial"_s).setValue(0);
}
} // namespace MaintRows
