#include "shell/mainfrm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"

#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "support/testseams.h"

#include <QApplication>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QToolButton>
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

TEST(MainFrm, ConnectButtonLogsInToTheLocalDatabaseAndOut)
{
    TempSettings settings;
    QTemporaryDir data;
    LocalProvider::setDataFolder(data.path());
    {
        TTvADOConnection admin;
        admin.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        TTvADOStoredProc create(admin, u"VornLocal_CreateAccount;1"_s);
        create.addParam(u"@PUser"_s, ftInteger, pdInput, 3);
        create.addParam(u"@PId"_s, ftString, pdInput, u"farm"_s, 50);
        create.addParam(u"@PPass"_s, ftString, pdInput, u"typed-at-connect"_s, 50);
        create.addParam(u"@PName"_s, ftString, pdInput, u"משק הדר"_s, 100);
        create.ExecProc();
    }
    for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, u"3"_s},
                                      {u"UserId"_s, u"farm"_s}, {u"DoNotSavePassword"_s, u"1"_s}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    TData module;
    Data = &module;
    TMainFrm frm;
    MainFrm = &frm;
    ScriptedQuestions questions;
    // The password is asked because it is not stored.
    questions.dialogHandler = [](QDialog& dialog) {
        auto& box = static_cast<QInputDialog&>(dialog);
        box.setTextValue(u"typed-at-connect"_s);
        return int(QDialog::Accepted);
    };
    auto* button = frm.findChild<QToolButton*>(u"btnConnect"_s);
    ASSERT_TRUE(button);
    button->click();
    EXPECT_TRUE(module.Conn1->Connected()) << questions.errors.join(u'\n').toStdString();
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(frm.statusText(0), StatusText(583));
    EXPECT_TRUE(frm.windowTitle().contains(u"משק הדר"_s));
    button->click();
    EXPECT_FALSE(module.Conn1->Connected());
    EXPECT_EQ(frm.statusText(0), StatusText(582));
    MainFrm = nullptr;
    Data = nullptr;
    LocalProvider::setDataFolder({});
}
