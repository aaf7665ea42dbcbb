#include "register.h"
#include "workers/addclassfrm.h"
#include "workers/workersclassesfrm.h"
#include "workers/workersfrm.h"
#include "workers/workersgroupsfrm.h"

#include "framework/data/dm.h"

using namespace Qt::StringLiterals;

void registerStaffFinanceScreens(ScreenRegistry& registry)
{
    // The screens work on the data module's shared lists, so they take the module itself.
    registry.registerScreen(u"TWorkersFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return WorkersFrm ? WorkersFrm : new TWorkersFrm(*Data, parent);
    });
    registry.registerScreen(u"TWorkersGroupsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return WorkersGroupsFrm ? WorkersGroupsFrm : new TWorkersGroupsFrm(*Data, parent);
    });
    registry.registerScreen(u"TWorkersClassesFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return WorkersClassesFrm ? WorkersClassesFrm : new TWorkersClassesFrm(*Data, parent);
    });
    registry.registerScreen(u"TAddClassFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return AddClassFrm ? AddClassFrm : new TAddClassFrm(*Data, parent);
    });
}
