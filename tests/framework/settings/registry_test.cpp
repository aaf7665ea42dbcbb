/*
 * Exercises the registry-style settings calls on stores in a temporary folder that belongs to the
 * running test. Values go in through RegWriteString and come back through RegReadString under the
 * same or differently cased keys and names, and the stored file is also read directly. The steps
 * of the first test build on one another, so their order matters.
 */
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(Registry, RoundTripsMatchingKeysAndNamesWithoutCase)
{
    TempSettings settings;
    EXPECT_FALSE(RegKeyExists(RegRoot::CurrentUser, kVornKey));
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s), QString());

    RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s, u"12"_s);
    RegWriteString(RegRoot::CurrentUser, kSecondUserKey, u"UserId"_s, u"גדעון"_s);
    // The space in the name and the equals sign and semicolon in the value have a meaning of their
    // own in many text settings formats, so they must come back unchanged.
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"Path with space"_s, u"a=b;c"_s);
    EXPECT_TRUE(RegKeyExists(RegRoot::CurrentUser, u"software\\TAVRENIL\\vorn"_s));
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, u"SOFTWARE\\Tavrenil\\Vorn"_s, u"usercode"_s), u"12"_s);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kSecondUserKey, u"UserID"_s), u"גדעון"_s);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"Path with space"_s), u"a=b;c"_s);

    // A name written in another case replaces the value instead of adding a second one.
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"USERCODE"_s, u"13"_s);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s), u"13"_s);
    QFile file(settingsFile(RegRoot::CurrentUser));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The count runs over the raw bytes of the whole file, so no other value written above may
    // contain 13.
    EXPECT_EQ(file.readAll().count("13"), 1);

    // The machine-wide store is a file of its own.
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, kVornKey, u"UserCode"_s), QString());
    RegWriteString(RegRoot::LocalMachine, kVornKey, u"Path"_s, u"/opt/vorn"_s);
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, kVornKey, u"path"_s), u"/opt/vorn"_s);
}

TEST(Registry, UnwritableStoreFailsSilently)
{
    TempSettings settings;
    // A file where the folder should be: nothing can be created there.
    QFile blocker(settings.userFolder());
    // Opening for writing creates an empty file at the folder's path, which works only while no
    // folder exists there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s, u"1"_s));
    // The write reports no result, so its failure shows only in the empty string read back.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s), QString());
}
