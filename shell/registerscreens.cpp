/*
 * Gives the registry one factory per shell screen, keyed by class name; the forms are built inside
 * the factories, not while registering.
 */
#include "registerscreens.h"

#include "filesmessages/filesmessagesfrm.h"
#include "notifications/notificationsfrm.h"
#include "options/optionsfrm.h"
#include "seasons/seasonsfrm.h"

#include "framework/forms/screenregistry.h"
#include "services/importdata/importdatafrm.h"

using namespace Qt::StringLiterals;

void registerShellScreens(ScreenRegistry& registry)
{
    // The global is read at each call, not at registration; once it is set, the connection and
    // parent passed in go unused.
    registry.registerScreen(u"TOptionsFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        // One settings form for the whole run.
        return OptionsFrm ? OptionsFrm : new TOptionsFrm(connection, parent);
    });
    registry.registerScreen(u"TSeasonsFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return SeasonsFrm ? SeasonsFrm : new TSeasonsFrm(connection, parent);
    });
    // No global is checked here, so each call builds another window.
    registry.registerScreen(u"TNotificationsFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return new TNotificationsFrm(connection, parent);
    });
    registerFilesMessagesScreen(registry);
    // The marketers' daily pallets import, a new window for each marketer's command.
    registry.registerScreenWithArgs(u"TImportDataFrm"_s,
                                    [](TTvADOConnection& connection, const QVariantMap& args, QWidget* parent) -> QWidget* {
                                        // A missing or non-numeric MarketerCode makes toInt() give
                                        // 0, and the form is still built, with code 0.
                                        return new TImportDataFrm(connection, args.value(u"MarketerCode"_s).toInt(), parent);
                                    });
}
