// The grower of a generated account, logged in as the screens' benchmarks need it: temp settings
// and folder, every question answered, a main-window stand-in and the data module connected; and
// the screen a benchmark measures.
#pragma once

#include "benchaccount.h"

#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/forms/screenregistry.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QTemporaryDir>
#include <memory>

struct BenchGrower {
    TempSettings settings;
    QTemporaryDir folder;
    ScriptedQuestions questions;
    TestMainFrm frm;
    std::unique_ptr<TData> data;

    // The demo account and season in the temp folder; the benchmark adds its rows, then logs in.
    BenchGrower(int user, int season) : m_user(user), m_season(season)
    {
        LocalProvider::setDataFolder(folder.path());
        createDemoAccount(user, season);
    }
    ~BenchGrower()
    {
        Data = nullptr;
        data.reset();
        LocalProvider::setDataFolder({});
    }

    void logIn()
    {
        using namespace Qt::StringLiterals;
        for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, QString::number(m_user)},
                                          {u"UserId"_s, u"grower"_s}, {u"AYear"_s, QString::number(m_season)}})
            RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
        frm.UserCode = m_user;
        frm.UserId = u"grower"_s;
        frm.UserPassword = u"s3cret"_s;
        frm.AYear = m_season;
        frm.buttonDown = true;
        data = std::make_unique<TData>();
        Data = data.get();
        Data->Conn1->Open();
    }

private:
    int m_user;
    int m_season;
};

// A grower with one screen of the registry shown at the size it is measured at.
template <class Screen>
struct BenchScreenGrower : BenchGrower {
    using BenchGrower::BenchGrower;
    Screen* screen = nullptr;

    void showScreen(const QString& name, QSize size = QSize(1200, 700))
    {
        screen = qobject_cast<Screen*>(ScreenRegistry::instance().single(name, *Data->Conn1));
        screen->resize(size);
        screen->show();
    }
};
