/*
 * Adds one kind of dated row to the shared log form: a date, a worker and a yes/no mark. The
 * constructor tells the base which procedure to read with and which key table to use, then
 * declares the extra field and the columns. The base calls writeLogRow once a row needs saving,
 * and insert and update both end in writeDistribution, differing only in the procedure name.
 */
#include "plasterdistfrm.h"

#include "crop_records/monitoring/recordgrids.h"

#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TPlasterDistFrm* PlasterDistFrm = nullptr;

TPlasterDistFrm::TPlasterDistFrm(TData& data, QWidget* parent)
    : TDatedLogFrm(data, u"PlasterDistFrm"_s,
                   {.selectProcedure = u"SP506s_PlastersDist;1"_s, .serialTable = u"PlastersDist"_s,
                    .todayOnActivation = true, .workers = true},
                   parent)
{
    PlasterDistFrm = this;
    setWindowTitle(u"חלוקת פלסטרים"_s);
    resize(700, 520);
    rows().addField(u"Checked"_s, ftBoolean);
    addLogColumn(u"ADate"_s, 1291, 100);
    addLogColumn(u"LuWorker"_s, 1292, 200);
    addLogColumn(u"Checked"_s, 1293, 170);
    // The account's code is set as the row is started; the serial that completes its key is drawn
    // by the base just before the write.
    rows().OnNewRecord = [](TDataSet& d) { d.FieldByName(u"UserCode"_s).setValue(userCode()); };
}

TPlasterDistFrm::~TPlasterDistFrm()
{
    // A newer instance may have taken the global over, so it is cleared only while it still points
    // to this one.
    if (PlasterDistFrm == this)
        PlasterDistFrm = nullptr;
}

void TPlasterDistFrm::FormCreate()
{
    TDatedLogFrm::FormCreate();
    if (language() > 1)
        setWindowTitle(MessageText(1290));
}

void TPlasterDistFrm::writeLogRow(bool inserting)
{
    inserting ? InsertDistribution() : UpdateDistribution();
}

void TPlasterDistFrm::InsertDistribution()
{
    writeDistribution(u"SP506i_PlastersDist;1"_s);
}

void TPlasterDistFrm::UpdateDistribution()
{
    writeDistribution(u"SP506u_PlastersDist;1"_s);
}

void TPlasterDistFrm::writeDistribution(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, rows());
    RecordGrids::keyParams(writer)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PWorkerCode"_s, u"WorkerCode"_s, ftInteger)
        .fieldOrZero(u"@PChecked"_s, u"Checked"_s, ftBoolean);
    writer.exec();
}

void TPlasterDistFrm::DeleteDistribution()
{
    RecordGrids::deleteByKey(connection(), u"SP506D_PlastersDist;1"_s, rows());
}
