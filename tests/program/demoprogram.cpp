#include "demoprogram.h"

#include "shell/mainfrm.h"
#include "shell/program.h"

#include "framework/data/dm.h"
#include "framework/db/demoaccount.h"
#include "framework/db/localprovider.h"
#include "framework/forms/screenregistry.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/installation.h"
#include "framework/settings/registry.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/registrations.h"
#include "support/soaptest.h"

#include <QApplication>
#include <QDate>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
const QString kLocal = u"Data Source=(local);Initial Catalog=Vorn"_s;
const QString kPassword = u"demo-pass-5"_s;

void adminCall(TTvADOConnection& admin, const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
{
    TTvADOStoredProc proc(admin, procedure);
    for (const auto& [name, value] : params)
        proc.addParam(name, value.typeId() == QMetaType::Int ? ftInteger : ftString, pdInput, value, 100);
    proc.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 200);
    proc.ExecProc();
    proc.raiseOnPError();
}

bool isScreen(const QWidget* w)
{
    if (!w->isWindow() || !w->isVisible() || w->objectName() == u"MainFrm"_s)
        return false;
    switch (w->windowType()) {
    case Qt::Window: case Qt::Dialog: case Qt::Sheet: case Qt::Tool: return true;
    default: return false;   // menus, tooltips, pop-up lists
    }
}
} // namespace

DemoProgram::DemoProgram(int lang)
{
    LocalProvider::setDataFolder(m_folder.path());
    {
        // What vorn-admin create-demo does.
        TTvADOConnection admin;
        admin.ConnectionString = kLocal;
        adminCall(admin, u"VornLocal_CreateAccount;1"_s,
                  {{u"@PUser"_s, kUser}, {u"@PId"_s, u"demo"_s}, {u"@PPass"_s, kPassword}, {u"@PName"_s, u"מגדל לדוגמה"_s}});
        addDemoRecords(admin, kUser, season());
    }
    for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, QString::number(kUser)},
                                      {u"UserId"_s, u"demo"_s}, {u"AYear"_s, QString::number(season())},
                                      {u"Lang"_s, QString::number(lang)}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    // The report pages and the notice board are served by the installation's local web server.
    Installation::setValue(QString::fromLatin1(Installation::kLocalWebServer), m_reportHost.url(u""_s));
    m_onlineServices.responder = [](const RecordedRequest& request) {
        return CannedAnswer{.body = SoapTest::trueAnswer(SoapTest::operationOf(request.body))};
    };
    QUrl services(m_onlineServices.url());
    services.setPath({});
    Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), services.toString());

    RegisterWebServiceClients();
    m_data = std::make_unique<TData>();
    Data = m_data.get();
    registerSubsystems(*m_data, ScreenRegistry::instance());
    m_frm = std::make_unique<TMainFrm>();
    m_frm->UserPassword = kPassword;   // the keyring is the session's: nothing is stored there
    m_frm->show();
    QCoreApplication::processEvents();
    m_frm->findChild<QToolButton*>(u"btnConnect"_s)->click();
    if (!m_data->Conn1->Connected())
        m_loginError = u"the demo account did not log in"_s;
}

DemoProgram::~DemoProgram()
{
    if (m_data && m_data->Conn1->Connected())
        m_data->Conn1->Close();
    m_frm.reset();
    // The run-wide screens (pickers, dialogs, the editor made at login) go with the program.
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            left << w;
    for (const QPointer<QWidget>& w : left)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Data = nullptr;
    m_data.reset();
    LocalProvider::setDataFolder({});
    SuperUserMode = ReadOnlyUser = false;
    RegDeleteValue(RegRoot::CurrentUser, kVornKey, u"Lang"_s);
    InitLanguage();
    QApplication::setLayoutDirection(Qt::RightToLeft);
}

int DemoProgram::season() const
{
    return QDate::currentDate().year();
}

QSet<QWidget*> DemoProgram::openWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isScreen(w))
            shown.insert(w);
    return shown;
}

void DemoProgram::closeWindowsSince(const QSet<QWidget*>& before)
{
    for (QWidget* w : openWindows()) {
        if (before.contains(w))
            continue;
        const QPointer<QWidget> window(w);
        window->close();
        // A screen that only hid itself stays for its next command, as in the program.
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
