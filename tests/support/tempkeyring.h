// A keyring service of the test's own, emptied and left when the test ends: no test reads or
// writes the secrets of whoever runs it, with or without scripts/test.sh's keyring.
#pragma once

#include "framework/settings/keyring.h"

#include <QUuid>

class TempKeyring {
public:
    TempKeyring() : m_previous(Keyring::service())
    {
        Keyring::setService(QStringLiteral("Vorn tests ") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
    ~TempKeyring()
    {
        for (const QString& name : Keyring::writtenNames())
            Keyring::remove(name);
        Keyring::setService(m_previous);
    }
    TempKeyring(const TempKeyring&) = delete;
    TempKeyring& operator=(const TempKeyring&) = delete;

private:
    QString m_previous;
};
