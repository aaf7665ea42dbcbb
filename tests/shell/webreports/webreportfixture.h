// A grower on the real local database, the report server on the loopback, and the window's
// login state: what the web reports and the notice board need.
#pragma once

#include "framework/data/dm.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/installation.h"
#include "framework/settings/registry.h"
#include "support/loopbackhttpserver.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QRegularExpression>
#include <memory>

using namespace Qt::StringLiterals;

class WebReportTest : public DatabaseTest {
protected:
    static constexpr int kUser = 5;
    static constexpr int kSeason = 2026;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        Lang = 1;
        TTvADOStoredProc account(conn(), u"VornLocal_CreateAccount;1"_s);
        account.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        account.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
        account.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
        account.addParam(u"@PName"_s, ftString, pdInput, u"משק <כהן> & בנים"_s, 100);
        account.ExecProc();
        TTvADOStoredProc season(conn(), u"SP1000i_Seasons;1"_s);
        season.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        season.addParam(u"@PName"_s, ftString, pdInput, u"עונה 2026"_s, 50);
        season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        season.addParam(u"@PEndDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
        season.ExecProc();

        frm.UserCode = kUser;
        frm.AYear = kSeason;
        frm.GrowerCode = 77;
        data = std::make_unique<TData>();
        Data = data.get();
        // The report server's addresses come from the installation, as on a grower's machine.
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"0"_s);
        Installation::setValue(QString::fromLatin1(Installation::kLocalWebServer), server.url(u""_s));
        data->SetWebBaseAddresses();
        // The profile the login would have opened, here on the test's own database.
        data->UserInfoQry->BeforeOpen = nullptr;
        data->UserInfoQry->setConnection(&conn());
        data->UserInfoQry->ParamByName(u"@PUser"_s).setValue(kUser);
        data->UserInfoQry->ParamByName(u"@Pass"_s).setValue(u"s3cret"_s);
        data->UserInfoQry->Open();
    }
    void TearDown() override
    {
        Data = nullptr;
        data.reset();
        Lang = 1;
        DatabaseTest::TearDown();
    }
    // The GUID that a request carried.
    static QString guidOf(const QByteArray& body)
    {
        return QRegularExpression(u"<guid>(\\{[0-9A-F-]{36}\\})</guid>"_s).match(QString::fromUtf8(body)).captured(1);
    }

    // An opened address as the page reads it (the braces of the GUID travel percent-encoded).
    static std::string address(const QUrl& url) { return QUrl::fromPercentEncoding(url.toEncoded()).toStdString(); }
    static std::string text(const QByteArray& body) { return body.toStdString(); }

    TempSettings settings;
    LoopbackHttpServer server;
    TestMainFrm frm;
    ScriptedQuestions questions;
    RecordingOpener opener;
    std::unique_ptr<TData> data;
};
