// A grower logged in on the real local database with the demo season: the data module, its
// plots list and the crop-records hooks and screens, and a record of every call.
#pragma once

#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "crop_records/plots/categoriesfrm.h"
#include "crop_records/plots/fields1frm.h"
#include "crop_records/plots/fieldsfrm.h"
#include "crop_records/plots/newfieldfrm.h"
#include "crop_records/register.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/pickers/typeselectfrm.h"
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// SetUp builds a fresh database in a temporary folder, logs in through the data module and records
// each call on its connection. The helpers sql(), scalar() and admin() use connections of their
// own, so their calls do not appear in that record, and lastCall() finds only what went through
// the module.
class PlotsTest : public ::testing::Test {
protected:
    static constexpr int kUser = 5;
    static constexpr int kSeason = 2026;

    void SetUp() override
    {
        Lang = 1;
        IsRightToLeft = true;
        // Set before the first connection is opened, so that the account and the demo data go into
        // the temporary folder.
        LocalProvider::setDataFolder(m_folder.path());
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"0"_s);
        // The account comes before the demo data, which is added for that same user.
        admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
            p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
            p.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
            p.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
            p.addParam(u"@PName"_s, ftString, pdInput, u"משק גדעון"_s, 100);
        });
        admin(u"VornLocal_AddDemoData;1"_s, [](TTvADOStoredProc& p) {
            p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
            p.addParam(u"@PYear"_s, ftInteger, pdInput, kSeason);
        });
        // The login values stand ready before the data module is created and its connection
        // opened.
        m_frm.UserCode = kUser;
        m_frm.UserId = u"grower"_s;
        m_frm.UserPassword = u"s3cret"_s;
        m_frm.AYear = kSeason;
        m_frm.buttonDown = true;
        m_data = std::make_unique<TData>();
        // The global pointer only borrows the module; m_data owns it, and TearDown clears both.
        Data = m_data.get();
        registerCropRecordsHooks(*m_data);
        registerCropRecordsScreens(ScreenRegistry::instance());
        // Attached before Open, so calls made while logging in are recorded as well.
        m_data->Conn1->addObserver([this](const DbCallRecord& call) { m_calls.append(call); });
        m_data->Conn1->Open();
        // A fatal failure in SetUp keeps the test body from running without a connection.
        ASSERT_TRUE(m_data->Conn1->Connected());
    }

    void TearDown() override
    {
        // The login made the activity editor too; it must not outlive this test's data module.
        for (QWidget* w : std::initializer_list<QWidget*>{Fields1Frm, NewFieldFrm, CategoriesFrm, FieldsFrm,
                                                          DiaryWorkEditAddFrm, TypeSelectFrm, List1Frm, SelectFrm})
            delete w;
        m_data.reset();
        Data = nullptr;
        cropRecordsHooks() = {};
        LocalProvider::setDataFolder({});
        Lang = 1;
    }

    // A procedure on a connection of its own, as vorn-admin runs them.
    template <typename Fill>
    void admin(const QString& procedure, Fill fill)
    {
        TTvADOConnection c;
        c.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        TTvADOStoredProc sp(c, procedure);
        fill(sp);
        // Added after the caller's own parameters. A refusal comes back as text in it, and
        // raiseOnPError turns that text into an error, so a failed preparation is not passed over.
        sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
        sp.ExecProc();
        sp.raiseOnPError();
    }
    void sql(const QString& text)
    {
        TTvADOConnection c;
        c.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        QList<DbParam> none;
        c.execute({cmdText, text, 30}, none, nullptr);
    }
    QVariant scalar(const QString& text)
    {
        TTvADODataSet ds;
        TTvADOConnection c;
        c.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        ds.CommandType = cmdText;
        ds.CommandText = text;
        ds.setConnection(&c);
        ds.Open();
        // Only the first column of the first row is returned. No rows give a null value, which
        // toInt() turns into 0.
        return ds.IsEmpty() ? QVariant() : ds.field(0).value();
    }
    void addSeason(int code, const QString& begin)
    {
        // The first arg fills both places of %1, the code and the name; the second fills %2, the
        // begin date.
        sql(u"INSERT INTO Seasons (UserCode, Code, Name, BeginDate, EndDate) VALUES (5, %1, 'עונת %1', '%2', NULL)"_s
                .arg(code)
                .arg(begin));
        // As the seasons screen leaves the shared list.
        m_data->SeasonsQry->Close();
        m_data->SeasonsQry->Open();
    }
    // The plots list of another season, as the season change leaves it.
    void switchSeason(int code)
    {
        m_frm.AYear = code;
        TTvADODataSet& plots = plotsQry();
        plots.Close();
        // The new parameter value takes effect when the list is opened, so it is set between Close
        // and Open.
        plots.ParamByName(u"@PAYear"_s).setValue(code);
        plots.Open();
    }

    // The account logs in again in a language: the local server's refusals and names take the
    // login's.
    void logIn(int lang)
    {
        Lang = lang;
        TTvADODataSet login;
        login.CommandText = u"SP3A_Sec;1"_s;
        login.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
        login.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
        // The language is passed as an in-out parameter on the module's own connection, so the
        // login applies to the calls the screens make afterwards.
        login.addParam(u"@PLang"_s, ftInteger, pdInputOutput, lang);
        login.setConnection(m_data->Conn1);
        login.Open();
        ASSERT_EQ(login.RecordCount(), 1);
    }

    // The last call of a procedure; fails the test when there was none.
    DbCallRecord lastCall(const QString& procedure) const
    {
        // Searched from the end, so the newest of several calls is returned; case does not matter
        // in the name.
        for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it)
            if (it->procedure.compare(procedure, Qt::CaseInsensitive) == 0)
                return *it;
        // A non-fatal failure, because fatal ones cannot be used in a function that returns a
        // value. The empty record returned lets the test go on, and reading a parameter from it
        // fails in turn.
        ADD_FAILURE() << "no call of " << qPrintable(procedure);
        return {};
    }
    static QVariant paramValue(const DbCallRecord& call, const QString& name)
    {
        for (const DbParam& p : call.params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return p.value;
        ADD_FAILURE() << "no parameter " << qPrintable(name);
        return {};
    }

    // A new plot with everything the list requires, left in insert.
    void appendPlot(const QString& fieldNo)
    {
        TTvADODataSet& plots = plotsQry();
        plots.Append();
        plots.FieldByName(u"FieldNo"_s).setValue(fieldNo);
        plots.FieldByName(u"TypeCode"_s).setValue(1);
        // The flag is raised for this one assignment only and lowered at once, so the fields set
        // after it are handled as usual.
        m_data->SuppressListCheck = true;
        plots.FieldByName(u"LuType"_s).setValue(u"עגבניית שרי"_s);
        m_data->SuppressListCheck = false;
        plots.FieldByName(u"FieldDesc"_s).setValue(u"חממה"_s);
        plots.FieldByName(u"FieldLocation"_s).setValue(u"צפון"_s);
        plots.FieldByName(u"MenagmentSystemCode"_s).setValue(1);
        plots.FieldByName(u"FieldTypeCode"_s).setValue(2);
    }

    TData& data() { return *m_data; }
    TTvADODataSet& plotsQry() { return *m_data->FieldsQry; }

    TempSettings m_settings;
    // Each test has its own folder, removed together with the fixture, after TearDown has closed
    // the data module.
    QTemporaryDir m_folder;
    TestMainFrm m_frm;
    std::unique_ptr<TData> m_data;
    QList<DbCallRecord> m_calls;
};
