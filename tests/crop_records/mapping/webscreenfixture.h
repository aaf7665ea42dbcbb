// A grower logged in on the real local database with the demo season, and the product's web
// service and online services answering on the loopback as the peer would: the screens of the
// plot mapping, the map and the documents.
#pragma once

#include "services/onlineservices/vornservicesvs.h"
#include "services/registrations.h"
#include "services/soap/soapclient.h"
#include "support/growertest.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"

#include "framework/settings/installation.h"

#include <QRegularExpression>
#include <QUrl>

class WebScreenTest : public GrowerTest {
protected:
    static inline const QString kWebPassword = QStringLiteral("web-pw-7");

    void SetUp() override
    {
        GrowerTest::SetUp();
        RegisterWebServiceClients();
        TSoapClient::setDefaultTimeout(400);
        pointServicesAt(server.url());
        // A hosted profile's web password; the local database keeps none.
        TTvADODataSet& profile = *data().UserInfoQry;
        profile.Edit();
        profile.FieldByName(QStringLiteral("WebPassword")).setValue(kWebPassword);
        profile.Post();
    }
    void TearDown() override
    {
        TSoapClient::setDefaultTimeout(0);
        GrowerTest::TearDown();
    }
    static void pointServicesAt(const QString& url)
    {
        QUrl host(url);
        host.setPath({});
        Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), host.toString());
        RegWriteString(RegRoot::CurrentUser, kVornKey, QStringLiteral("VornWebService1URL"),
                       host.toString() + QStringLiteral("/VornWebService1.asmx"));
    }

    // The peer's answer to an operation: its result and its message.
    static CannedAnswer answer(const QByteArray& op, bool result, const QByteArray& message = {},
                               const QByteArray& more = {}, const QByteArray& messageName = "PMsg")
    {
        return {.body = SoapTest::answer(op, "<" + op + "Result>" + (result ? "true" : "false") + "</" + op + "Result>"
                                                 + more + "<" + messageName + ">" + message + "</" + messageName + ">")};
    }
    static QByteArray operationOf(const RecordedRequest& request)
    {
        QByteArray action = request.header("SOAPAction");
        action.replace('"', "");
        return action.mid(action.lastIndexOf('/') + 1);
    }
    // What the request sent in an element, as text or, for a byte array, its bytes.
    static QString sent(const RecordedRequest& request, const QString& element)
    {
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(element));
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(request.body));
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
    }
    static QByteArray sentBytes(const RecordedRequest& request, const QString& element)
    {
        return QByteArray::fromBase64(sent(request, element).toLatin1());
    }

    LoopbackHttpServer server;
    ScriptedQuestions questions;
    RecordingOpener opened;
};
