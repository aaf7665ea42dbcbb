// The program's entry: the data module first, the main window second, then the event loop.
#include "application.h"
#include "mainfrm.h"
#include "program.h"

#include "framework/data/dm.h"
#include "framework/forms/screenregistry.h"
#include "services/registrations.h"
#include "framework/session/globals.h"

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // Right-to-left before any window exists; the main window settles the language's own.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setApplicationName(u"Vorn-online"_s);
    // The web-service interfaces and types register before the data module exists.
    RegisterWebServiceClients();
    Data = new TData(&app);
    registerSubsystems(*Data, ScreenRegistry::instance());
    TMainFrm mainFrm;
    MainFrm = &mainFrm;
    // Closing the main window ends the program, whatever other windows are open.
    QObject::connect(&mainFrm, &TMainFrm::mainWindowClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainFrm.show();
    const int result = app.exec();
    MainFrm = nullptr;
    return result;
}
