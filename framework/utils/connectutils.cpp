#include "connectutils.h"
#include "../db/connection.h"
#include "../dialogs/bidimessagedlg.h"

using namespace Qt::StringLiterals;

bool ConfirmConnect(TTvADOConnection* connection)
{
    if (!connection)
        return false;
    if (connection->Connected())
        return true;
    // One of the few fixed texts: Hebrew whatever the language.
    return BiDiMessageDlg(u"פעולה זו דורשת התחברות לשרת האינטרנט, האם להתחבר?"_s, mtConfirmation,
                          mbYes | mbNo, 0) == mrYes;
}
