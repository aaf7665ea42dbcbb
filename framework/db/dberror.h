// The errors of the data layer: one type for every database failure, and the silent abort.
#pragma once

#include <QString>
#include <exception>
#include <string>

// A database or business error. `procedure` names the command that failed (empty for a
// failure outside any command, such as a connection string that does not parse).
class TDbError : public std::exception {
public:
    TDbError(QString text, QString procedure = {}, int code = 0);

    const QString& text() const { return m_text; }
    const QString& procedure() const { return m_procedure; }
    int code() const { return m_code; }

    // What the user reads in the error box: the server's own text.
    QString userText() const { return m_text; }
    // For the details line and logs: the text with the command that raised it.
    QString details() const;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_text;
    QString m_procedure;
    int m_code = 0;
    std::string m_what;
};

// The platform's silent abort: ends the current action without any message. The event-loop
// boundary swallows it; every other exception there is shown in the error box.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();
