// A grower logged in on the real local database with the demo season: the data module over a
// temp database and temp settings, a main window stand-in, and a record of every call. Screen
// tests of the later subsystems stand on it.
#pragma once

#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/pickers/dateobjfrm.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class GrowerTest : public ::testing::Test {
protected:
    static constexpr int kUser = 5;
    static constexpr int kSeason = 2026;

    void SetUp() override
    {
        Lang = 1;
        IsRightToLeft = true;
        LocalProvider::setDataFolder(m_folder.path());
        RegWriteString(RegRoot::CurrentUser, kVornKey, QStringLiteral("RemoteDB"), QStringLiteral("0"));
        admin(QStringLiteral("VornLocal_CreateAccount;1"), [](TTvADOStoredProc& p) {
            p.addParam(QStringLiteral("@PUser"), ftInteger, pdInput, kUser);
            p.addParam(QStringLiteral("@PId"), ftString, pdInput, QStringLiteral("grower"), 50);
            p.addParam(QStringLiteral("@PPass"), ftString, pdInput, QStringLiteral("s3cret"), 50);
            p.addParam(QStringLiteral("@PName"), ftString, pdInput, QStringLiteral("משק גדעון"), 100);
        });
        admin(QStringLiteral("VornLocal_AddDemoData;1"), [](TTvADOStoredProc& p) {
            p.addParam(QStringLiteral("@PUser"), ftInteger, pdInput, kUser);
            p.addParam(QStringLiteral("@PYear"), ftInteger, pdInput, kSeason);
        });
        m_frm.UserCode = kUser;
        m_frm.UserId = QStringLiteral("grower");
        m_frm.UserPassword = QStringLiteral("s3cret");
        m_frm.AYear = kSeason;
        m_frm.buttonDown = true;
        m_data = std::make_unique<TData>();
        Data = m_data.get();
        m_data->Conn1->addObserver([this](const DbCallRecord& call) { m_calls.append(call); });
        m_data->Conn1->Open();
        ASSERT_TRUE(m_data->Conn1->Connected());
    }

    // A descendant deletes its own screens first, then calls this; the shared pickers go too, as
    // they hold this test's connection.
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{List1Frm, SelectFrm, DateObjFrm, RangeFrm})
            delete w;
        m_data.reset();
        Data = nullptr;
        LocalProvider::setDataFolder({});
        Lang = 1;
        IsRightToLeft = true;
    }

    // A procedure on a connection of its own, as vorn-admin runs them.
    template <typename Fill>
    void admin(const QString& procedure, Fill fill)
    {
        TTvADOConnection c;
        c.ConnectionString = QStringLiteral("Data Source=(local);Initial Catalog=Vorn");
        TTvADOStoredProc sp(c, procedure);
        fill(sp);
        sp.addParam(QStringLiteral("@PError"), ftString, pdInputOutput, QString(), 100);
        sp.ExecProc();
        sp.raiseOnPError();
    }
    // The account logs in again in a language: the local server's refusals take the login's.
    void logIn(int lang)
    {
        Lang = lang;
        TTvADODataSet login;
        login.CommandText = QStringLiteral("SP3A_Sec;1");
        login.addParam(QStringLiteral("@PId"), ftString, pdInput, QStringLiteral("grower"), 50);
        login.addParam(QStringLiteral("@PPass"), ftString, pdInput, QStringLiteral("s3cret"), 50);
        login.addParam(QStringLiteral("@PLang"), ftInteger, pdInputOutput, lang);
        login.setConnection(m_data->Conn1);
        login.Open();
        ASSERT_EQ(login.RecordCount(), 1);
    }
    // Direct SQL on the database file, beside the program's connection.
    void sql(const QString& text)
    {
        TTvADOConnection c;
        c.ConnectionString = QStringLiteral("Data Source=(local);Initial Catalog=Vorn");
        QList<DbParam> none;
        c.execute({cmdText, text, 30}, none, nullptr);
    }
    QVariant scalar(const QString& text)
    {
        TTvADODataSet ds;
        TTvADOConnection c;
        c.ConnectionString = QStringLiteral("Data Source=(local);Initial Catalog=Vorn");
        ds.CommandType = cmdText;
        ds.CommandText = text;
        ds.setConnection(&c);
        ds.Open();
        return ds.IsEmpty() ? QVariant() : ds.field(0).value();
    }

    // The calls of a procedure since the test began (or since the calls were cleared).
    QList<DbCallRecord> callsOf(const QString& procedure) const
    {
        QList<DbCallRecord> found;
        for (const DbCallRecord& call : m_calls)
            if (call.procedure.compare(procedure, Qt::CaseInsensitive) == 0)
                found << call;
        return found;
    }
    // The last call of a procedure; fails the test when there was none.
    DbCallRecord lastCall(const QString& procedure) const
    {
        const QList<DbCallRecord> found = callsOf(procedure);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no call of " << qPrintable(procedure);
            return {};
        }
        return found.last();
    }
    static QVariant paramValue(const DbCallRecord& call, const QString& name)
    {
        for (const DbParam& p : call.params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return p.value;
        ADD_FAILURE() << "no parameter " << qPrintable(name);
        return {};
    }
    static QStringList paramNames(const DbCallRecord& call)
    {
        QStringList names;
        for (const DbParam& p : call.params)
            names << p.name;
        return names;
    }

    TData& data() { return *m_data; }

    TempSettings m_settings;
    QTemporaryDir m_folder;
    TestMainFrm m_frm;
    std::unique_ptr<TData> m_data;
    QList<DbCallRecord> m_calls;
};
