#include "connectutils.h"
#include "../db/connection.h"
#include "../ui/questions.h"

using namespace Qt::StringLiterals;

bool ConfirmConnect(TTvADOConnection* connection)
{
    if (!connection)
        return false;
    if (connection->Connected())
        return true;
    // One of the few fixed texts: Hebrew whatever the language.
    Question question;
    question.type = mtConfirmation;
    question.text = u"פעולה זו דורשת התחברות לשרת האינטרנט, האם להתחבר?"_s;
    question.buttons = mbYes | mbNo;
    return questions().ask(question) == mrYes;
}
