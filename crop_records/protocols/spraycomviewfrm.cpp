/*
 * Shows the current user's spray material combinations for reading only, grouped by family and
 * combination number. The constructor describes the stored procedure's rows and blocks inserts,
 * edits and deletes; FormCreate then opens the two shared name lists behind the lookup fields,
 * loads the rows, titles them and hands them to the grid. Closing frees the form and its
 * destructor clears the global pointer, so the next request builds a new one.
 */
#include "spraycomviewfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/groupinggrid.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TSprayComViewFrm* SprayComViewFrm = nullptr;

namespace {
// The view's fields: the field, its Hebrew title, its title's text in another language and
// its width there (0: its own).
struct Column {
    const char16_t* field;
    const char16_t* title;
    int text;
    int width;
};
// The order is the grid's column order, and FormCreate uses the index as the column number. IsOK
// stands under a title meaning faulty, so true marks a bad combination.
const Column kColumns[] = {
    {u"Name", u"שילוב", 2452, 0},           {u"IsOK", u"לא תקין", 2454, 170},
    {u"RemarksH", u"הערות שילוב", 2459, 170}, {u"LuSprayMaterial", u"שם החומר", 2456, 0},
    {u"RemarksD", u"הערות חומר", 2458, 0},
};
} // namespace

TSprayComViewFrm::TSprayComViewFrm(TData& data, QWidget* parent)
    : TTvBasicCXGridFrm(*data.Conn1, u"SprayComViewFrm"_s, parent), m_data(data)
{
    SprayComViewFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u" שילובי חומרי הדברה לצפייה בלבד"_s);
    resize(900, 560);

    m_qry1.setObjectName(u"Qry1"_s);
    m_qry1.CommandType = cmdStoredProc;
    m_qry1.CommandText = u"SP1052s_SprayMaterialsCombinationAll;1"_s;
    m_qry1.CommandTimeout = 60;
    m_qry1.setLockType(ltBatchOptimistic);
    m_qry1.setDetachedConnection(&connection());
    m_qry1.addParam(u"@UserCode"_s, ftInteger, pdInput);
    m_qry1.addParam(u"@Lang"_s, ftInteger, pdInput);
    // Filled at each open, so a reopened query follows the user and language of that moment.
    m_qry1.BeforeOpen = [this](TDataSet&) {
        m_qry1.ParamByName(u"@UserCode"_s).setValue(userCode());
        m_qry1.ParamByName(u"@Lang"_s).setValue(language());
    };
    m_qry1.addField(u"UserSerial"_s, ftInteger).setDisplayLabel(u"מס' שילוב"_s);
    m_qry1.addField(u"Name"_s, ftWideString, 200);
    m_qry1.addField(u"IsOK"_s, ftBoolean);
    m_qry1.addField(u"FamilyCode"_s, ftInteger);
    m_qry1.addField(u"RemarksH"_s, ftWideString, 200);
    m_qry1.addField(u"SprayMaterialCode"_s, ftInteger);
    m_qry1.addField(u"RemarksD"_s, ftWideString, 200);
    m_qry1.addLookupField(u"LuFamily"_s, ftWideString, 50, u"FamilyCode"_s, data.FamiliesQry, u"Code"_s, u"Name"_s)
        .setDisplayLabel(u"משפחה"_s);
    m_qry1.addLookupField(u"LuSprayMaterial"_s, ftWideString, 50, u"SprayMaterialCode"_s,
                          data.SprayMetirialsPerUserQry, u"Code"_s, u"Name"_s);
    // Aborting in the Before events stops the change before a row is touched.
    for (auto* event : {&m_qry1.BeforeInsert, &m_qry1.BeforeEdit, &m_qry1.BeforeDelete})
        *event = [](TDataSet&) { Abort(); };   // view only
    Panel3()->hide();   // nothing here is confirmed or cancelled
}

TSprayComViewFrm::~TSprayComViewFrm()
{
    // m_qry1 is a member and dies before the base destroys its child widgets, so the grid must let
    // go of it here.
    DGrid()->setDataSet(nullptr);
    if (SprayComViewFrm == this)
        SprayComViewFrm = nullptr;
}

void TSprayComViewFrm::FormCreate()
{
    TTvBasicCXGridFrm::FormCreate();
    // Opened without the combinations screen, the names' lists may not be read yet.
    if (!m_data.FamiliesQry->Active()) {
        m_data.FamiliesQry->ParamByName(u"@FamilyType"_s).setValue(0);
        m_data.FamiliesQry->Open();
    }
    if (!m_data.SprayMetirialsPerUserQry->Active())
        m_data.SprayMetirialsPerUserQry->Open();
    m_qry1.Close();
    m_qry1.Open();
    // Language 1 keeps the Hebrew titles set in the code and the grid's own column widths.
    const bool other = language() != 1;
    if (other) {
        setWindowTitle(LangText(2460));
        m_qry1.FieldByName(u"LuFamily"_s).setDisplayLabel(LangText(2453));
        m_qry1.FieldByName(u"UserSerial"_s).setDisplayLabel(LangText(2451));
    }
    QStringList fields;
    for (const Column& c : kColumns) {
        fields << QString::fromUtf16(c.field);
        m_qry1.FieldByName(fields.last()).setDisplayLabel(other ? LangText(c.text) : QString::fromUtf16(c.title));
    }
    setDataSet(m_qry1, fields);
    TGroupingGridView& grid = *DGrid();
    grid.setGroupFields({u"LuFamily"_s, u"UserSerial"_s});
    grid.expandAll();
    // Only columns 1 and 2, IsOK and RemarksH, get a width of 170; a width of 0 leaves the column
    // alone.
    if (other)
        for (int i = 0; i < int(std::size(kColumns)); ++i)
            if (kColumns[i].width > 0)
                DGridDBTableView1()->setColumnWidth(i, kColumns[i].width);
}

void TSprayComViewFrm::FormClose(TCloseAction& action)
{
    TTvBasicCXGridFrm::FormClose(action);
    // Set after the base's handler, so that freeing the form is the final answer.
    action = caFree;
}
