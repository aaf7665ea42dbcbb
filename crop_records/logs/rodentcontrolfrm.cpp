/*
 * Adds the bait station rows to the shared log form: a station number, two yes/no marks, a date
 * and a worker. The constructor gives the base its read procedure and key table and then extends
 * the base's row set and grid. Saving comes back from the base through writeLogRow, which picks
 * the insert or update procedure, and writeCheck sends the same values for both.
 */
#include "rodentcontrolfrm.h"

#include "crop_records/monitoring/recordgrids.h"

#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TRodentControlFrm* RodentControlFrm = nullptr;

// The date the user chose stays when the screen is activated again.
TRodentControlFrm::TRodentControlFrm(TData& data, QWidget* parent)
    : TDatedLogFrm(data, u"RodentControlFrm"_s,
                   {.selectProcedure = u"SP509s_RodentControl;1"_s, .serialTable = u"RodentControl"_s,
                    .workers = true},
                   parent)
{
    RodentControlFrm = this;
    setWindowTitle(u"בקרת מכרסמים בבית האריזה"_s);
    resize(800, 520);
    // The date and worker fields come with the base's row set; the three declared here are what
    // this log adds to them.
    rows().addField(u"StationNo"_s, ftWideString, 50);
    rows().addField(u"FeedSign"_s, ftBoolean);
    rows().addField(u"BaitChanged"_s, ftBoolean);
    addLogColumn(u"ADate"_s, 1291, 100);
    addLogColumn(u"StationNo"_s, 1298, 90);
    addLogColumn(u"FeedSign"_s, 1299, 110);
    addLogColumn(u"BaitChanged"_s, 1300, 110);
    addLogColumn(u"LuWorker"_s, 1301, 200);
    rows().OnNewRecord = [](TDataSet& d) { d.FieldByName(u"UserCode"_s).setValue(userCode()); };
}

TRodentControlFrm::~TRodentControlFrm()
{
    if (RodentControlFrm == this)
        RodentControlFrm = nullptr;
}

void TRodentControlFrm::FormCreate()
{
    TDatedLogFrm::FormCreate();
    // The Hebrew title set in the constructor stays for language 1; from 2 up, text 1297 replaces
    // it.
    if (language() > 1)
        setWindowTitle(MessageText(1297));
}

void TRodentControlFrm::writeLogRow(bool inserting)
{
    inserting ? InsertCheck() : UpdateCheck();
}

void TRodentControlFrm::InsertCheck()
{
    writeCheck(u"SP509i_RodentControl;1"_s);
}

void TRodentControlFrm::UpdateCheck()
{
    writeCheck(u"SP509u_RodentControl;1"_s);
}

void TRodentControlFrm::writeCheck(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, rows());
    // The key goes in first and the values follow. The worker is sent by the code in WorkerCode,
    // while the grid shows LuWorker.
    RecordGrids::keyParams(writer)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PStationNo"_s, u"StationNo"_s, ftWideString, 50)
        .fieldOrZero(u"@PFeedSign"_s, u"FeedSign"_s, ftBoolean)
        .fieldOrZero(u"@PBaitChanged"_s, u"BaitChanged"_s, ftBoolean)
        .fieldOrZero(u"@PWorkerCode"_s, u"WorkerCode"_s, ftInteger);
    writer.exec();
}

void TRodentControlFrm::DeleteCheck()
{
    RecordGrids::deleteByKey(connection(), u"SP509D_RodentControl;1"_s, rows());
}
