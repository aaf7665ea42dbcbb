// Secrets (passwords, access codes, keys) in the desktop's keyring, never in a file.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct KeyringResult {
    bool available = false;          // false: no keyring answered
    std::optional<QString> value;    // empty when none is stored under the name
    QString error;
};

namespace Keyring {
// Blocking, with a time-out, so a keyring that never answers cannot freeze the program.
KeyringResult read(const QString& name);
// Gives false (with the reason in `error`) when no keyring answered.
bool write(const QString& name, const QString& value, QString* error = nullptr);
bool remove(const QString& name);

// The keyring service the secrets are kept under: "Vorn", or a test fixture's own (empty puts
// back "Vorn"), so that no test reads or writes the secrets of whoever runs it.
void setService(const QString& service);
QString service();
// The names this run has written under the current service and not removed since.
QStringList writtenNames();
} // namespace Keyring
