/*
 * Adapts the dated log to complaints by supplying its procedures, fields, columns and the defaults
 * of a new row. Reading, the date field and the serial number stay with TDatedLogFrm, which calls
 * writeLogRow or deleteLogRow when a row has to be stored or removed. Inserting and updating share
 * writeComplaint and differ only in the procedure they name, so a new stored field needs adding
 * there once.
 */
#include "complaintsfrm.h"

#include "crop_records/monitoring/recordgrids.h"

#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/dateparts.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TComplaintsFrm* ComplaintsFrm = nullptr;

namespace {
// Without a main window the marketer is 0.
int marketerCode() { return MainFrm ? MainFrm->MarketerCode : 0; }
} // namespace

TComplaintsFrm::TComplaintsFrm(TData& data, QWidget* parent)
    : TDatedLogFrm(data, u"ComplaintsFrm"_s,
                   {.selectProcedure = u"SP508s_Complaints;1"_s, .serialTable = u"Complaints"_s, .dateLabelTag = 1490},
                   parent)
{
    ComplaintsFrm = this;
    setWindowTitle(u"יומן תלונות"_s);
    resize(1240, 560);
    // The fields have to exist before the columns below, because addLogColumn looks each one up by
    // name. UserSerial and ADate were already added by the base constructor.
    rows().addField(u"CompDate"_s, ftDateTime);
    for (const char16_t* text : {u"CompSource", u"Product", u"CompDesc", u"Resp", u"CorrAction", u"CorrAcctReport"})
        rows().addField(QString::fromUtf16(text), ftWideString, 150);
    rows().addField(u"CloseDate"_s, ftDateTime);
    rows().addField(u"MarketerCode"_s, ftInteger);
    rows().addField(u"GrowerNo"_s, ftWideString, 50);
    // Column i is titled by text 1491 + i.
    addLogColumn(u"UserSerial"_s, 1491, 55).readOnly();
    addLogColumn(u"ADate"_s, 1492, 95);
    addLogColumn(u"CompDate"_s, 1493, 105);
    addLogColumn(u"CompSource"_s, 1494, 130);
    addLogColumn(u"Product"_s, 1495, 120);
    addLogColumn(u"CompDesc"_s, 1496, 180);
    addLogColumn(u"Resp"_s, 1497, 120);
    addLogColumn(u"CorrAction"_s, 1498, 190);
    addLogColumn(u"CloseDate"_s, 1499, 95);
    // Sets the user and marketer as soon as a row is started. The serial number is not set here:
    // the base class draws it just before the insert is written.
    rows().OnNewRecord = [](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"MarketerCode"_s).setValue(marketerCode());
    };
}

TComplaintsFrm::~TComplaintsFrm()
{
    // Clears the global only if it still names this form, so a newer one stays reachable.
    if (ComplaintsFrm == this)
        ComplaintsFrm = nullptr;
}

// The complaints open on the first day of the month.
void TComplaintsFrm::FormCreate()
{
    // Must precede the base call, which reads the rows for the date in the field; a blank field
    // would mean today. No second read follows from the change of text, since the list is still
    // closed.
    setListDate(FirstDayOfMonth(QDate::currentDate()));
    TDatedLogFrm::FormCreate();
    if (language() > 1)
        setWindowTitle(MessageText(203));
}

void TComplaintsFrm::writeLogRow(bool inserting)
{
    inserting ? InsertComplaint() : UpdateComplaint();
}

void TComplaintsFrm::InsertComplaint()
{
    writeComplaint(u"SP508i_Complaints;1"_s);
}

void TComplaintsFrm::UpdateComplaint()
{
    writeComplaint(u"SP508u_Complaints;1"_s);
}

void TComplaintsFrm::writeComplaint(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, rows());
    RecordGrids::keyParams(writer)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime);
    // Each parameter is named after its field, so CompSource goes into @PCompSource. A name added
    // here must also be among the fields declared in the constructor.
    for (const char16_t* text : {u"CompSource", u"Product", u"CompDesc", u"Resp", u"CorrAction", u"CorrAcctReport"})
        writer.fieldOrZero(u"@P"_s + QString::fromUtf16(text), QString::fromUtf16(text), ftWideString, 150);
    writer.fieldOrZero(u"@PCloseDate"_s, u"CloseDate"_s, ftDateTime)
        .fieldOrZero(u"@PMarketer"_s, u"MarketerCode"_s, ftInteger)
        .value(u"@PGrowerNo"_s, ftWideString, u"0"_s, 50)
        .fieldOrZero(u"@PCompDate"_s, u"CompDate"_s, ftDateTime);
    writer.exec();
}

void TComplaintsFrm::DeleteComplaint()
{
    RecordGrids::deleteByKey(connection(), u"SP508D_Complaints;1"_s, rows());
}
