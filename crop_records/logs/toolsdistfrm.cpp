/*
 * Adds tool counts to the shared log form: an amount out, an amount back, remarks, a date and a
 * worker. The constructor configures the base and extends its row set and grid. The base then
 * drives the saving: writeLogRow chooses between insert and update, and both pass through
 * writeDistribution, so the two procedures receive the same parameters.
 */
#include "toolsdistfrm.h"

#include "crop_records/monitoring/recordgrids.h"

#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TToolsDistFrm* ToolsDistFrm = nullptr;

TToolsDistFrm::TToolsDistFrm(TData& data, QWidget* parent)
    : TDatedLogFrm(data, u"ToolsDistFrm"_s,
                   {.selectProcedure = u"SP507s_ToolsDist;1"_s, .serialTable = u"ToolsDist"_s,
                    .todayOnActivation = true, .workers = true},
                   parent)
{
    ToolsDistFrm = this;
    setWindowTitle(u"חלוקת כלים"_s);
    resize(900, 520);
    // Amounts out and in are separate fields of one row, so a return is recorded by editing the
    // row of the handing out.
    rows().addField(u"AmountOut"_s, ftInteger);
    rows().addField(u"AmountIn"_s, ftInteger);
    rows().addField(u"Remarks"_s, ftWideString, 150);
    addLogColumn(u"ADate"_s, 1282, 100);
    addLogColumn(u"AmountOut"_s, 1283, 110);
    addLogColumn(u"AmountIn"_s, 1284, 110);
    addLogColumn(u"Remarks"_s, 1285, 300);
    addLogColumn(u"LuWorker"_s, 1286, 180);
    rows().OnNewRecord = [](TDataSet& d) { d.FieldByName(u"UserCode"_s).setValue(userCode()); };
}

TToolsDistFrm::~TToolsDistFrm()
{
    // Clearing the global without this test would lose a newer instance that had registered itself
    // in the meantime.
    if (ToolsDistFrm == this)
        ToolsDistFrm = nullptr;
}

void TToolsDistFrm::FormCreate()
{
    TDatedLogFrm::FormCreate();
    if (language() > 1)
        setWindowTitle(MessageText(1280));
}

void TToolsDistFrm::writeLogRow(bool inserting)
{
    inserting ? InsertDistribution() : UpdateDistribution();
}

void TToolsDistFrm::InsertDistribution()
{
    writeDistribution(u"SP507i_ToolsDist;1"_s);
}

void TToolsDistFrm::UpdateDistribution()
{
    writeDistribution(u"SP507u_ToolsDist;1"_s);
}

void TToolsDistFrm::writeDistribution(const QString& procedure)
{
    // The writer reads from the current row, so the row being saved must still be the current one
    // here. The remarks go with the same length of 150 that the field was declared with.
    TRowWriter writer(connection(), procedure, rows());
    RecordGrids::keyParams(writer)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PAmountIn"_s, u"AmountIn"_s, ftInteger)
        .fieldOrZero(u"@PAmountOut"_s, u"AmountOut"_s, ftInteger)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 150)
        .fieldOrZero(u"@PWorkerCode"_s, u"WorkerCode"_s, ftInteger);
    writer.exec();
}

void TToolsDistFrm::DeleteDistribution()
{
    RecordGrids::deleteByKey(connection(), u"SP507D_ToolsDist;1"_s, rows());
}
