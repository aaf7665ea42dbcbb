#include "register.h"
#include "budget/budgetclausesperuserfrm.h"
#include "budget/invoicesubjectsfrm.h"
#include "clients/clientsfrm.h"
#include "suppliers/suppliersfrm.h"
#include "workers/addclassfrm.h"
#include "workers/workersclassesfrm.h"
#include "workers/workersfrm.h"
#include "workers/workersgroupsfrm.h"

#include "framework/data/dm.h"

using namespace Qt::StringLiterals;

void registerStaffFinanceScreens(ScreenRegistry& registry)
{
    // The screens work on the data module's shared lists, so they take the module itself.
    registry.registerScreen(u"TClientsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        if (ClientsFrm)
            return ClientsFrm;
        // Made ready at once: the delivery note adds a marketer's client without showing it.
        auto* screen = new TClientsFrm(*Data, parent);
        screen->ensureCreated();
        return screen;
    });
    registry.registerScreen(u"TSuppliersFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SuppliersFrm ? SuppliersFrm : new TSuppliersFrm(*Data, parent);
    });
    registry.registerScreen(u"TInvoiceSubjectsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return InvoiceSubjectsFrm ? InvoiceSubjectsFrm : new TInvoiceSubjectsFrm(*Data, parent);
    });
    registry.registerScreen(u"TBudgetClausesPerUserFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return BudgetClausesPerUserFrm ? BudgetClausesPerUserFrm : new TBudgetClausesPerUserFrm(*Data, parent);
    });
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
