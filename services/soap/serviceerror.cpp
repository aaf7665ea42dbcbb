/*
 * Keeps the kind itself and passes the operation on as the base error's procedure.
 */
#include "services/soap/serviceerror.h"

TServiceError::TServiceError(Kind kind, QString text, QString operation)
    : TDbError(std::move(text), std::move(operation)), m_kind(kind)
{
}
