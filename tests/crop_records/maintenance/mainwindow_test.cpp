// The maintenance screens reached as a grower reaches them: the real main window on the local
// database, connected, and its commands for the diary, the packhouse's diary and the
// post-harvest treatments.
#include "crop_records/maintenance/diarymaintfrm.h"
#include "crop_records/maintenance/postharvestfrm.h"
#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "crop_records/register.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/ui/lookupcombo.h"
#include "shell/commands/commands.h"
#include "shell/mainfrm.h"
#include "shell/registerscreens.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kLocal = u"Data Source=(local);Initial Catalog=Vorn"_s;

void adminCall(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
{
    TTvADOConnection admin;
    admin.ConnectionString = kLocal;
    TTvADOStoredProc proc(admin, procedure);
    for (const auto& [name, value] : params)
        proc.addParam(name, value.typeId() == QMetaType::Int ? ftInteger : ftString, pdInput, value, 100);
    proc.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    proc.ExecProc();
    proc.raiseOnPError();
}
} // namespace

TEST(MaintenanceFromTheMainWindow, ThePackhouseCommandShowsGroupEightAndPostHarvestBelongsToNoMachine)
{
    TempSettings settings;
    QTemporaryDir folder;
    ScriptedQuestions questions;
    LocalProvider::setDataFolder(folder.path());
    adminCall(u"VornLocal_CreateAccount;1"_s,
              {{u"@PUser"_s, 5}, {u"@PId"_s, u"grower"_s}, {u"@PPass"_s, u"s3cret"_s}, {u"@PName"_s, u"משק גדעון"_s}});
    adminCall(u"VornLocal_AddDemoData;1"_s, {{u"@PUser"_s, 5}, {u"@PYear"_s, 2026}});
    for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, u"5"_s},
                                      {u"UserId"_s, u"grower"_s}, {u"AYear"_s, u"2026"_s}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    auto data = std::make_unique<TData>();
    Data = data.get();
    registerCropRecordsHooks(*Data);
    registerShellScreens(ScreenRegistry::instance());
    registerCropRecordsScreens(ScreenRegistry::instance());
    auto frm = std::make_unique<TMainFrm>();
    frm->UserPassword = u"s3cret"_s;
    frm->findChild<QToolButton*>(u"btnConnect"_s)->click();
    ASSERT_TRUE(Data->Conn1->Connected()) << qPrintable(questions.errors.join(u'\n'));

    TCommandTable& commands = frm->commandTable();
    for (const char* handler : {"DiaryMaintActExecute", "DiaryMaintPHactExecute", "PostHarvestActExecute"})
        EXPECT_TRUE(commands.unavailableReason(QString::fromLatin1(handler)).isEmpty()) << handler;
    commands.run(u"DiaryMaintActExecute"_s);
    ASSERT_NE(DiaryMaintFrm, nullptr);
    TDiaryMaintFrm* diary = DiaryMaintFrm;
    EXPECT_TRUE(diary->isVisible());
    EXPECT_EQ(diary->cmbMaintGroups()->keyValue().toInt(), 1);
    EXPECT_EQ(diary->HQry().FieldByName(u"Name"_s).asString(), u"טרקטור ג'ון דיר 5075"_s);
    diary->cmbMaintGroups()->setKeyValue(6);
    commands.run(u"DiaryMaintPHactExecute"_s);
    EXPECT_EQ(DiaryMaintFrm, diary);
    EXPECT_EQ(diary->cmbMaintGroups()->keyValue().toInt(), 8);
    EXPECT_EQ(diary->HQry().FieldByName(u"Name"_s).asString(), u"מכונת שעווה ומיון"_s);
    EXPECT_EQ(diary->DQry().RecordCount(), 1);

    commands.run(u"PostHarvestActExecute"_s);
    ASSERT_NE(PostHarvestFrm, nullptr);
    TTvADODataSet& treatments = *PostHarvestFrm->DS1();
    treatments.Append();
    EXPECT_EQ(treatments.FieldByName(u"MasterSerial"_s).asInteger(), 0);
    EXPECT_EQ(treatments.FieldByName(u"FromDate"_s).asDateTime().date(), QDate::currentDate());
    treatments.Cancel();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));

    frm->findChild<QToolButton*>(u"btnConnect"_s)->click();
    frm.reset();
    for (QWidget* w : std::initializer_list<QWidget*>{PostHarvestFrm, DiaryMaintFrm, DiaryWorkEditAddFrm, List1Frm})
        delete w;
    Data = nullptr;
    data.reset();
    cropRecordsHooks() = {};   // they hold this test's data module
    LocalProvider::setDataFolder({});
}
