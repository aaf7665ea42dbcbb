/*
 * Builds a running program around a demo account and takes it down again. The constructor works in
 * a fixed order: the account and its records go into the temp database, settings and web addresses
 * are written, then the data module, the subsystems and the main window are made and the connect
 * button is clicked. A login that does not connect leaves its text in m_loginError for the caller
 * to check. The destructor also resets process-wide state such as Data, since another program may
 * follow in the same process. The static functions work on sets of visible screens, so a caller
 * takes one before a command and compares afterwards.
 */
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

using namespace Qt::StringLiterals;

namespace {
const QString kLocal = u"Data Source=(local);Initial Catalog=Vorn"_s;
const QString kPassword = u"demo-pass-5"_s;
// The documents the web service keeps for the demo account.
const QString kDemoDocuments =
    u"<NewDataSet><Table><UserCode>5</UserCode><UserSerial>1</UserSerial><FileName>{1D3A6E9C-0B7F-4C2E-9A51-6F0D2B8C4E11}.pdf</FileName>"
    "<Subject>אישור GlobalG.A.P. לעונה</Subject><ADate>2025-02-10T00:00:00</ADate><Remarks>תוקף עד סוף העונה</Remarks>"
    "<Publish>false</Publish><FileSize>184</FileSize></Table>"
    "<Table><UserCode>5</UserCode><UserSerial>2</UserSerial><FileName>{7C2B1F40-5E8D-4A93-B6C7-2E9F0A1D3B58}.jpg</FileName>"
    "<Subject>מפת החלקות</Subject><ADate>2025-03-04T00:00:00</ADate><Remarks> </Remarks>"
    "<Publish>true</Publish><FileSize>912</FileSize></Table></NewDataSet>"_s;

// Int values go as ftInteger and everything else as ftString of size 100, so a number must be
// passed as an int. The in-out @PError is checked after ExecProc, when the procedure has had its
// chance to fill it.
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
    // Leaving MainFrm out also keeps closeWindowsSince from closing the main window.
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
    // Comes before the first connection, so the account is created in the temp folder.
    LocalProvider::setDataFolder(m_folder.path());
    {
        // What vorn-admin create-demo does.
        TTvADOConnection admin;
        admin.ConnectionString = kLocal;
        adminCall(admin, u"VornLocal_CreateAccount;1"_s,
                  {{u"@PUser"_s, kUser}, {u"@PId"_s, u"demo"_s}, {u"@PPass"_s, kPassword}, {u"@PName"_s, u"מגדל לדוגמה"_s}});
        // The same season() is written to AYear below, so the login's year is the one that has
        // records.
        addDemoRecords(admin, kUser, season());
    }
    for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, QString::number(kUser)},
                                      {u"UserId"_s, u"demo"_s}, {u"AYear"_s, QString::number(season())},
                                      {u"Lang"_s, QString::number(lang)}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    // The report pages and the notice board are served by the installation's local web server.
    Installation::setValue(QString::fromLatin1(Installation::kLocalWebServer), m_reportHost.url(u""_s));
    // The web services answer on the loopback too, each operation as a success: the screens that
    // call them when they open show what the local database holds.
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"VornWebService1URL"_s, m_webServices.url(u"/VornWebService1.asmx"_s));
    Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), m_webServices.url(u""_s));
    m_webServices.setResponder([](const RecordedRequest& request) {
        QByteArray op = request.header("SOAPAction");
        // An action "urn:x/Files_GetUserFiles" in quotes is cut after its last slash, and the next
        // line drops the closing quote that remains. With no slash, lastIndexOf gives -1 and the
        // whole text is kept.
        op = op.mid(op.lastIndexOf('/') + 1);
        op.replace('"', "");
        QByteArray children = "<" + op + "Result>true</" + op + "Result>";
        // The document list travels as text inside the XML element, hence the escaping; unescaped,
        // its tags would become elements of the reply itself.
        if (op == "Files_GetUserFiles")
            children += "<XML>" + kDemoDocuments.toHtmlEscaped().toUtf8() + "</XML><PMSG/>";
        else
            children += "<PMsg/>";
        return CannedAnswer{.body = SoapTest::answer(op, children)};
    });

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
    // A parent deletes its children, so only parentless widgets were gathered. Deleting one may
    // still take another with it; its QPointer is then null and the delete does nothing.
    for (const QPointer<QWidget>& w : left)
        delete w.data();
    // Pending deleteLater calls are forced here, while Data and its module still exist for any
    // destructor that uses them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Data = nullptr;
    m_data.reset();
    LocalProvider::setDataFolder({});
    SuperUserMode = ReadOnlyUser = false;
    // Members are destroyed after this body, so m_settings is still in place when the value is
    // removed.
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
    // A window that deletes itself on close only posts the deletion, so it is carried out here
    // before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
