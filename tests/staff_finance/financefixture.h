// A grower logged in on the real local database with the demo account (its clients, discounts
// and suppliers): the data module, the staff and finance screens, and a record of every call.
#pragma once

#include "staff_finance/budget/budgetclausesperuserfrm.h"
#include "staff_finance/budget/invoicesubjectsfrm.h"
#include "staff_finance/clients/clientsfrm.h"
#include "staff_finance/register.h"
#include "staff_finance/suppliers/suppliersfrm.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A procedure on a connection of its own, as vorn-admin runs them; a refusal is raised.
inline void adminCall(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params)
{
    TTvADOConnection c;
    c.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
    TTvADOStoredProc sp(c, procedure);
    for (const auto& [name, value] : params) {
        const bool text = value.typeId() == QMetaType::QString;
        sp.addParam(name, text ? ftString : ftInteger, pdInput, value, text ? 100 : 0);
    }
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    sp.ExecProc();
    sp.raiseOnPError();
}

// Grower 5 ("grower", "s3cret") with the demo season 2026.
inline void createDemoGrower()
{
    adminCall(u"VornLocal_CreateAccount;1"_s, {{u"@PUser"_s, 5}, {u"@PId"_s, u"grower"_s},
                                               {u"@PPass"_s, u"s3cret"_s}, {u"@PName"_s, u"משק גדעון"_s}});
    adminCall(u"VornLocal_AddDemoData;1"_s, {{u"@PUser"_s, 5}, {u"@PYear"_s, 2026}});
}

class FinanceTest : public ::testing::Test {
protected:
    static constexpr int kUser = 5;
    static constexpr int kSeason = 2026;

    void SetUp() override
    {
        Lang = 1;
        IsRightToLeft = true;
        QApplication::setLayoutDirection(Qt::RightToLeft);
        LocalProvider::setDataFolder(m_folder.path());
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"0"_s);
        createDemoGrower();
        m_frm.UserCode = kUser;
        m_frm.UserId = u"grower"_s;
        m_frm.UserPassword = u"s3cret"_s;
        m_frm.AYear = kSeason;
        m_frm.buttonDown = true;
        m_data = std::make_unique<TData>();
        Data = m_data.get();
        registerStaffFinanceScreens(ScreenRegistry::instance());
        m_data->Conn1->addObserver([this](const DbCallRecord& call) { m_calls.append(call); });
        m_data->Conn1->Open();
        ASSERT_TRUE(m_data->Conn1->Connected());
    }

    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{ClientsFrm, SuppliersFrm, InvoiceSubjectsFrm,
                                                          BudgetClausesPerUserFrm, List1Frm})
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_data.reset();
        Data = nullptr;
        LocalProvider::setDataFolder({});
        Lang = 1;
        IsRightToLeft = true;
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The screen of a class as its command opens it.
    template <typename Screen>
    Screen& screen(const QString& className)
    {
        auto* frm = qobject_cast<Screen*>(ScreenRegistry::instance().single(className, *m_data->Conn1));
        if (!frm)
            throw std::runtime_error("the screen is not registered");
        frm->show();
        return *frm;
    }

    void sql(const QString& text)
    {
        QList<DbParam> none;
        m_data->Conn1->execute({cmdText, text, 30}, none, nullptr);
    }
    QVariant scalar(const QString& text)
    {
        TTvADODataSet ds;
        ds.CommandType = cmdText;
        ds.CommandText = text;
        ds.setConnection(m_data->Conn1);
        ds.Open();
        return ds.IsEmpty() ? QVariant() : ds.field(0).value();
    }

    // The calls of a procedure since the test began.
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
    // The parameter names of a call, in the order sent.
    static QStringList paramNames(const DbCallRecord& call)
    {
        QStringList names;
        for (const DbParam& p : call.params)
            names << p.name;
        return names;
    }
    static QVariant paramValue(const DbCallRecord& call, const QString& name)
    {
        for (const DbParam& p : call.params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return p.value;
        ADD_FAILURE() << "no parameter " << qPrintable(name);
        return {};
    }

    TData& data() { return *m_data; }

    TempSettings m_settings;
    QTemporaryDir m_folder;
    TestMainFrm m_frm;
    std::unique_ptr<TData> m_data;
    QList<DbCallRecord> m_calls;
};
