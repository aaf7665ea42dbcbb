// The error a web-service call raises: a fault, a transport failure, an answer that cannot be
// read, or a false result that the caller raises with the service's message.
#pragma once

#include "framework/db/dberror.h"

class TServiceError : public TDbError {
public:
    // Request: a value the request cannot carry, found before anything is sent.
    enum Kind { Transport, Timeout, Fault, Unreadable, Business, Setup, Request };
    // `text` must never hold a password or access code; the frame scrubs what it knows of.
    TServiceError(Kind kind, QString text, QString operation);

    Kind kind() const { return m_kind; }
    const QString& operation() const { return procedure(); }

private:
    Kind m_kind;
};
