#include "shell/mainfrm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(MainFrm, StartUpReadsTheStoredProfileAndShowsTheLoginState)
{
    struct Case { const char* name; bool key; const char* user; const char* season; int userCode; int ayear; int guidance; };
    const Case cases[] = {
        {"no settings key", false, nullptr, nullptr, -1, -1, 581},
        {"key without a user", true, "", nullptr, -1, -1, 584},
        {"stored profile", true, "17", "3", 17, 3, 584},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSettings settings;
        if (c.key) {
            RegWriteString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s, QString::fromLatin1(c.user));
            if (c.season)
                RegWriteString(RegRoot::CurrentUser, kVornKey, u"AYear"_s, QString::fromLatin1(c.season));
        }
        TMainFrm frm;
        EXPECT_EQ(frm.UserCode, c.userCode);
        EXPECT_EQ(frm.AYear, c.ayear);
        EXPECT_EQ(frm.VersionText, u"5.1.5"_s);
        EXPECT_EQ(frm.statusText(0), StatusText(582));
        EXPECT_EQ(frm.statusText(2), StatusText(c.guidance));
        EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    }
}
