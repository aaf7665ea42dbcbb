// The demo grower on a fresh local database, logged in on the real main window as a grower
// connects: for tests that reach screens through the window's own commands and buttons.
#pragma once

#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "crop_records/plots/fieldsfrm.h"
#include "crop_records/register.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "shell/desktopalert.h"
#include "shell/mainfrm.h"
#include "shell/registerscreens.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

// Builds a complete logged-in program for each test: a database in a temporary folder, an account
// with demo data, stored login settings, the data module and the main window, whose connect button
// is then clicked. Each step relies on the one before it, and TearDown takes them apart from the
// window back to the data folder. The static helpers open connections of their own, so they work
// before the login and do not disturb the window's connection.
class MainWindowTest : public ::testing::Test {
protected:
    static inline const QString kLocal = QStringLiteral("Data Source=(local);Initial Catalog=Vorn");

    void SetUp() override
    {
        // The folder must be set before the first connection, which the account call below opens.
        LocalProvider::setDataFolder(m_folder.path());
        adminCall(QStringLiteral("VornLocal_CreateAccount;1"),
                  {{QStringLiteral("@PUser"), 5}, {QStringLiteral("@PId"), QStringLiteral("grower")},
                   {QStringLiteral("@PPass"), QStringLiteral("s3cret")}, {QStringLiteral("@PName"), QStringLiteral("משק גדעון")}});
        // Demo data is added to an existing account, so this follows its creation.
        adminCall(QStringLiteral("VornLocal_AddDemoData;1"), {{QStringLiteral("@PUser"), 5}, {QStringLiteral("@PYear"), 2026}});
        const std::pair<const char*, const char*> login[] = {
            {"RemoteDB", "0"}, {"UserCode", "5"}, {"UserId", "grower"}, {"AYear", "2026"}};
        for (const auto& [name, value] : login)
            RegWriteString(RegRoot::CurrentUser, kVornKey, QString::fromLatin1(name), QString::fromLatin1(value));
        // The global pointer is set before the hooks, screens and window that work with the data
        // module are set up.
        m_data = std::make_unique<TData>();
        Data = m_data.get();
        registerCropRecordsHooks(*Data);
        registerShellScreens(ScreenRegistry::instance());
        registerCropRecordsScreens(ScreenRegistry::instance());
        m_frm = std::make_unique<TMainFrm>();
        // The password is not among the stored settings, so it is handed to the window before the
        // click.
        m_frm->UserPassword = QStringLiteral("s3cret");
        connectButton()->click();
        ASSERT_TRUE(Data->Conn1->Connected()) << qPrintable(m_questions.errors.join(u'\n'));
    }
    void TearDown() override
    {
        // The window goes first, while the data module still exists.
        m_frm.reset();
        // The login made the hidden plots screen too; none of it may outlive this data module.
        for (QWidget* w : std::initializer_list<QWidget*>{DiaryWorkEditAddFrm, FieldsFrm, RangeFrm, List1Frm})
            delete w;
        delete DesktopAlert.data();
        // Cleared before the module is destroyed, so the global never points at a dead object.
        Data = nullptr;
        m_data.reset();
        cropRecordsHooks() = {};
        // Members outlive TearDown, so the provider lets go of the folder before QTemporaryDir
        // removes it.
        LocalProvider::setDataFolder({});
    }

    TMainFrm& frm() { return *m_frm; }
    QToolButton* connectButton() { return m_frm->findChild<QToolButton*>(QStringLiteral("btnConnect")); }

    // A procedure on a connection of its own, as vorn-admin runs them.
    static void adminCall(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
    {
        TTvADOConnection admin;
        admin.ConnectionString = kLocal;
        TTvADOStoredProc proc(admin, procedure);
        // An int is bound as ftInteger and everything else as a string.
        for (const auto& [name, value] : params)
            proc.addParam(name, value.typeId() == QMetaType::Int ? ftInteger : ftString, pdInput, value, 100);
        // The procedure reports failure in this output parameter, so it is checked after the call
        // and raised as an error.
        proc.addParam(QStringLiteral("@PError"), ftString, pdInputOutput, QString(), 100);
        proc.ExecProc();
        proc.raiseOnPError();
    }
    static QVariant scalar(const QString& sql)
    {
        TTvADOConnection c;
        c.ConnectionString = kLocal;
        TTvADODataSet ds;
        ds.CommandType = cmdText;
        ds.CommandText = sql;
        ds.setConnection(&c);
        ds.Open();
        // The first column of the first row, or an invalid QVariant when there are no rows, which
        // toInt reads as 0.
        return ds.IsEmpty() ? QVariant() : ds.field(0).value();
    }

    TempSettings m_settings;
    QTemporaryDir m_folder;
    ScriptedQuestions m_questions;
    std::unique_ptr<TData> m_data;
    std::unique_ptr<TMainFrm> m_frm;
};
