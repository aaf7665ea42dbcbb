#include "registerscreens.h"

#include "notifications/notificationsfrm.h"
#include "options/optionsfrm.h"
#include "seasons/seasonsfrm.h"

#include "framework/forms/screenregistry.h"

using namespace Qt::StringLiterals;

void registerShellScreens(ScreenRegistry& registry)
{
    registry.registerScreen(u"TOptionsFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        // One settings form for the whole run.
        return OptionsFrm ? OptionsFrm : new TOptionsFrm(connection, parent);
    });
    registry.registerScreen(u"TSeasonsFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return SeasonsFrm ? SeasonsFrm : new TSeasonsFrm(connection, parent);
    });
    registry.registerScreen(u"TNotificationsFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return new TNotificationsFrm(connection, parent);
    });
}
