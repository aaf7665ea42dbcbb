/*
 * Composes a database error's what() text once, at construction, and throws the silent abort that
 * ends the current action.
 */
#include "dberror.h"

TDbError::TDbError(QString text, QString procedure, int code)
    : m_text(std::move(text)), m_procedure(std::move(procedure)), m_code(code)
{
    m_what = details().toStdString();
}

QString TDbError::details() const
{
    if (m_procedure.isEmpty())
        return m_text;
    return m_procedure + QLatin1String(": ") + m_text;
}

void Abort()
{
    throw EAbort();
}
