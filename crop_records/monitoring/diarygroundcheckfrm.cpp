/*
 * Edits the test records of one plot in a grid filled by a stored procedure. The kColumns table
 * drives the visible fields and columns, while the key fields are added without a column and
 * filled by OnNewRecord. A changed row passes through writeRow to InsertCheck or UpdateCheck,
 * which share writeCheck and differ in the procedure they name; a removed one goes through
 * removeRow to DeleteCheck. A new row has to get its serial before InsertCheck reads it.
 */
#include "diarygroundcheckfrm.h"
#include "recordgrids.h"

#include "framework/data/dm.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TDiaryGroundCheckFrm* DiaryGroundCheckFrm = nullptr;

namespace {
// Stored as FieldOpCode in each new row of this screen.
constexpr int kTestsOp = 9;

struct Column {
    const char16_t* field;
    TFieldType type;
    int tag;   // 0: the title is the field's name in every language
    int width;
};
// The grid's columns in order; the measurements are plain numbers with no unit.
const Column kColumns[] = {
    {u"ADate", ftDateTime, 1360, 90}, {u"ATime", ftDateTime, 1361, 55}, {u"FieldUnit", ftWideString, 1362, 100},
    {u"Depth", ftInteger, 1363, 55},  {u"EC", ftFloat, 1364, 55},       {u"No3", ftFloat, 1365, 55},
    {u"N", ftFloat, 1366, 55},        {u"P", ftFloat, 1367, 55},        {u"K", ftFloat, 1368, 55},
    {u"CL", ftFloat, 0, 55},          {u"Tens", ftFloat, 1369, 90},     {u"Remarks", ftWideString, 1370, 190},
    {u"No2", ftFloat, 0, 55},         {u"PH", ftFloat, 0, 55},          {u"NinLeafstalk", ftFloat, 1359, 100},
};
} // namespace

TDiaryGroundCheckFrm::TDiaryGroundCheckFrm(TData& data, QWidget* parent)
    : TTvBasicFieldFrm(*data.Conn1, u"DiaryGroundCheckFrm"_s, nullptr, parent), m_data(data)
{
    DiaryGroundCheckFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"בדיקות קרקע/מי משאב"_s);
    resize(1200, 560);

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP20s_DiaryGroundCheck;1"_s);
    rows.setLockType(ltBatchOptimistic);
    // The 0 is a starting value, before a plot is chosen.
    rows.addParam(u"@PField"_s, ftInteger, pdInput, 0);
    for (const Column& c : kColumns) {
        const QString name = QString::fromUtf16(c.field);
        // Text fields hold 50 characters, the length writeCheck gives to @PRemarks; the other
        // types take no size.
        TField& f = rows.addField(name, c.type, c.type == ftWideString ? 50 : 0);
        // The third language has no titles of its own: it keeps the Hebrew ones.
        if (c.tag != 0)
            f.setDisplayLabel(MessageText(c.tag));
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        if (name == u"ADate"_s)
            column.editMask(kDateEditMask);
        else if (name == u"ATime"_s)
            column.time();
    }
    // Required is set after the loop, because the fields exist only once it has run.
    rows.FieldByName(u"ADate"_s).setRequired();
    rows.FieldByName(u"ATime"_s).setRequired();
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"FieldCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"FieldOpCode"_s, ftInteger).setRequired();

    // A new test is dated today; its time has to be typed.
    rows.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"FieldCode"_s).setValue(currentPlot());
        d.FieldByName(u"FieldOpCode"_s).setValue(kTestsOp);
        d.FieldByName(u"ADate"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        // -1 stands in for the serial until writeRow asks for the next one.
        d.FieldByName(u"UserSerial"_s).setValue(-1);
    };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

TDiaryGroundCheckFrm::~TDiaryGroundCheckFrm()
{
    // Clears the pointer only while it still means this screen, not one built later.
    if (DiaryGroundCheckFrm == this)
        DiaryGroundCheckFrm = nullptr;
}

void TDiaryGroundCheckFrm::FormCreate()
{
    TTvBasicFieldFrm::FormCreate();
    // For language 1 or below the window title set in the constructor stays.
    if (language() > 1) {
        setWindowTitle(MessageText(164));
        Label1()->setText(MessageText(1314));
        Panel2()->setToolTip(MessageText(826));
    }
}

void TDiaryGroundCheckFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (!inserting) {
        UpdateCheck();
        return;
    }
    // The order matters: the serial is fetched for the row first, then InsertCheck builds its
    // parameters from that row. The other way round the record would go out with -1.
    m_data.GetNextUserSerial(rows, u"DiaryGroundCheck"_s, u"UserSerial"_s);
    InsertCheck();
}

void TDiaryGroundCheckFrm::removeRow(TTvADODataSet&)
{
    DeleteCheck();
}

void TDiaryGroundCheckFrm::InsertCheck()
{
    writeCheck(u"SP20iA_DiaryGroundCheck;1"_s);
}

void TDiaryGroundCheckFrm::UpdateCheck()
{
    writeCheck(u"SP20uA_DiaryGroundCheck;1"_s);
}

// An empty measurement or depth is sent as 0.
void TDiaryGroundCheckFrm::writeCheck(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, Qry1());
    // Adds the parameters the plot records have in common; the calls below add this screen's own.
    RecordGrids::plotRecordParams(writer)
        .fieldOrZero(u"@PDepth"_s, u"Depth"_s, ftInteger);
    // Parameter names are made from field names: EC is sent as @PEC and No3 as @PNo3. Renaming a
    // field here therefore changes the parameter too.
    for (const char16_t* name : {u"EC", u"No3", u"N", u"P", u"K"})
        writer.fieldOrZero(u"@P"_s + QString::fromUtf16(name), QString::fromUtf16(name), ftFloat);
    writer.fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 50);
    for (const char16_t* name : {u"Tens", u"CL", u"No2", u"PH"})
        writer.fieldOrZero(u"@P"_s + QString::fromUtf16(name), QString::fromUtf16(name), ftFloat);
    // Kept out of the loop because the prefix would give @PNinLeafstalk.
    writer.fieldOrZero(u"@NinLeafstalk"_s, u"NinLeafstalk"_s, ftFloat);   // the procedure's name, without the P
    writer.exec();
}

void TDiaryGroundCheckFrm::DeleteCheck()
{
    // Deletes by the key of the current row, so it has to run while that row is still current.
    RecordGrids::deleteByKey(connection(), u"SP20d_DiaryGroundCheck;1"_s, Qry1());
}
