// The secrets of the tests: in a keyring service of the test program's own, and of each fixture
// with temp settings its own too, removed when it ends.
#include "support/tempkeyring.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TempKeyringTest, SecretsGoToTheFixturesOwnServiceAndAreRemovedAfter)
{
    const QString program = Keyring::service();
    EXPECT_NE(program, u"Vorn"_s);   // also when the program runs outside scripts/test.sh
    const QString name = u"Test/Probe"_s;
    QString fixture;
    {
        TempKeyring keyring;
        fixture = Keyring::service();
        EXPECT_NE(fixture, program);
        QString error;
        if (!Keyring::write(name, u"probe"_s, &error))
            GTEST_SKIP() << "no keyring answers on this machine: " << error.toStdString();
        EXPECT_EQ(Keyring::read(name).value, std::optional<QString>(u"probe"_s));
        EXPECT_EQ(Keyring::writtenNames(), QStringList{name});
    }
    EXPECT_EQ(Keyring::service(), program);
    EXPECT_FALSE(Keyring::read(name).value.has_value());   // nothing under the program's service
    Keyring::setService(fixture);
    const KeyringResult left = Keyring::read(name);
    Keyring::setService(program);
    EXPECT_TRUE(left.available);
    EXPECT_FALSE(left.value.has_value());
}
