/*
 * Fills an account with demo data by running a fixed list of stored procedures, one after another,
 * on the given connection. Each gets the user code and, where its entry says so, the season year.
 * An exception from one ends the loop, so the later procedures do not run.
 */
#include "demoaccount.h"
#include "adodataset.h"

using namespace Qt::StringLiterals;

void addDemoRecords(TTvADOConnection& connection, int userCode, int year)
{
    // The plots and season first: the checks and the delivery notes name them.
    const struct {
        QString procedure;
        bool byYear;
    } demos[] = {{u"VornLocal_AddDemoData;1"_s, true},
                 {u"VornLocal_AddDemoDiary;1"_s, true},
                 {u"VornLocal_AddDemoMonitoring;1"_s, true},
                 {u"VornLocal_AddDemoProtocols;1"_s, false},
                 {u"VornLocal_AddDemoDeliveryNotes;1"_s, false},
                 {u"VornLocal_AddDemoPackhouse;1"_s, false},
                 {u"VornLocal_AddDemoPalletTransmissions;1"_s, false},
                 {u"VornLocal_AddDemoInvoices;1"_s, false},
                 {u"VornLocal_AddDemoProductsInvoices;1"_s, false},
                 {u"VornLocal_AddDemoQuorvanePlots;1"_s, true},
                 {u"VornLocal_AddDemoMarketers;1"_s, false},
                 {u"VornLocal_AddDemoForecast;1"_s, true},
                 {u"VornLocal_AddDemoGrowersSidur;1"_s, false},
                 {u"VornLocal_AddDemoGrapeGrades;1"_s, false},
                 {u"VornLocal_AddDemoTaxExport;1"_s, false}};
    for (const auto& demo : demos) {
        TTvADOStoredProc proc(connection, demo.procedure);
        proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode);
        if (demo.byYear)
            proc.addParam(u"@PYear"_s, ftInteger, pdInput, year);
        // The refusal text comes back through this parameter, so it is declared in-out before
        // ExecProc and examined only after it.
        proc.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
        proc.ExecProc();
        proc.raiseOnPError();
    }
}
