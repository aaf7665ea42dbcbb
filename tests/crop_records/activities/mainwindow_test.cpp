// The activity editor reached as a grower reaches it: the real main window on the local
// database, connected, its shortcut button, and the editor's own save.
#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "crop_records/register.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/texts/langstrings.h"
#include "shell/desktopalert.h"
#include "shell/mainfrm.h"
#include "shell/registerscreens.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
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

QVariant scalar(const QString& sql)
{
    TTvADOConnection c;
    c.ConnectionString = kLocal;
    TTvADODataSet ds;
    ds.CommandType = cmdText;
    ds.CommandText = sql;
    ds.setConnection(&c);
    ds.Open();
    return ds.IsEmpty() ? QVariant() : ds.field(0).value();
}
} // namespace

TEST(ActivityEditorFromTheMainWindow, TheShortcutOpensTheEditorMadeAtLoginAndItsSaveIsWritten)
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

    // The shortcut is shown after the login and opens the one editor, after its notice.
    QAction* shortcut = frm->component(u"btnDiaryAdd"_s);
    ASSERT_TRUE(shortcut->isVisible());
    ASSERT_TRUE(shortcut->isEnabled()) << qPrintable(shortcut->toolTip());
    TDiaryWorkEditAddFrm* made = DiaryWorkEditAddFrm;
    ASSERT_NE(made, nullptr);
    shortcut->trigger();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(DiaryWorkEditAddFrm, made);
    EXPECT_TRUE(made->isVisible());
    auto* alert = qobject_cast<TDesktopAlert*>(DesktopAlert.data());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->header(), LangText(545));

    // A general activity on plot 1 by worker 1, written through the editor's own save.
    TDiaryWorkEditAddFrm& editor = *made;
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s).toInt();
    editor.StartNewActicvityActExecute(nullptr);
    questions.dialogHandler = [](QDialog& dialog) {
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, 1));
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    editor.edtOpCodeDblClick();
    editor.SetPickFields(QString::number(plot), u"1"_s, 2.5);
    editor.findChild<QLineEdit*>(u"edtBeginTime"_s)->setText(u"06:00"_s);
    editor.findChild<QLineEdit*>(u"edtEndTime"_s)->setText(u"08:00"_s);
    questions.dialogHandler = [](QDialog& dialog) {
        TDataSet& rows = List1Frm->Qry1();
        EXPECT_TRUE(rows.Locate(u"Code"_s, 1));
        rows.Edit();
        rows.FieldByName(u"Select"_s).setValue(true);
        rows.Post();
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    editor.edtWorkersDblClick();
    editor.btnCommit()->click();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5 AND FieldOpCode = 1"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ActivityWorkers WHERE UserCode = 5 AND WorkerCode = 1"_s).toInt(), 1);

    // Disconnecting hides the editor with the other screens; it stays for the next login.
    frm->findChild<QToolButton*>(u"btnConnect"_s)->click();
    EXPECT_FALSE(Data->Conn1->Connected());
    frm.reset();
    for (QWidget* w : std::initializer_list<QWidget*>{DiaryWorkEditAddFrm, RangeFrm, List1Frm})
        delete w;
    delete DesktopAlert.data();
    Data = nullptr;
    data.reset();
    cropRecordsHooks() = {};   // they hold this test's data module
    LocalProvider::setDataFolder({});
}
