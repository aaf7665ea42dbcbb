/*
 * Shows one user's summary rows from a stored procedure in a read-only grid and previews them for
 * printing. The constructor describes the query and its columns but leaves it closed; the user
 * code is filled in by BeforeOpen, so each opening uses the current one. An opener may read the
 * rows through ReopenData() before the form is shown, and FormCreate() reads them only if nobody
 * has.
 */
#include "itconfirmdatafrm.h"

#include "framework/db/adodataset.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/gridprint.h"
#include "framework/forms/groupinggrid.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TITConfirmDataFrm* ITConfirmDataFrm = nullptr;

TITConfirmDataFrm::TITConfirmDataFrm(TTvADOConnection& connection, QWidget* parent)
    : TTvBasicCXGridFrm(connection, u"ITConfirmDataFrm"_s, parent), m_qry1(std::make_unique<TTvADODataSet>())
{
    ITConfirmDataFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(6340));
    resize(640, 560);

    TTvADODataSet& q = *m_qry1;
    q.setObjectName(u"Qry1"_s);
    q.CommandText = u"SP_IncomeTax_RecordsDataR_Select;1"_s;
    q.setLockType(ltReadOnly);
    q.setDetachedConnection(&this->connection());
    q.addParam(u"@UserCode"_s, ftInteger, pdInput);
    q.addField(u"RecordCode"_s, ftInteger).setDisplayLabel(LangText(6341));
    q.addField(u"RecordDes"_s, ftWideString, 50).setDisplayLabel(LangText(6342));
    q.addField(u"RecNo"_s, ftInteger).setDisplayLabel(LangText(6343));
    // Totals show with thousands separators and two decimals, 1234.5 as 1,234.50.
    q.addField(u"RecSum"_s, ftFloat).setDisplayLabel(LangText(6344)).setDisplayFormat(u"#,##0.00"_s);
    for (int i = 0; i < q.fieldCount(); ++i)
        q.field(i).setReadOnly();
    q.BeforeOpen = [this](TDataSet&) { m_qry1->ParamByName(u"@UserCode"_s).setValue(userCode()); };
    setDataSet(q);

    // A summary with nothing to confirm or to read again but through the export tab.
    Panel3()->hide();
    btnRetry()->hide();
    PrintBtn()->show();
    ToolBar1()->adjustSize();
    connect(PrintBtn(), &QToolButton::clicked, this, [this] { runGuarded([this] { PrintBtnClick(); }); });
}

TITConfirmDataFrm::~TITConfirmDataFrm()
{
    // A newer form may have taken over the global pointer, so it is cleared only while it still
    // points here.
    if (ITConfirmDataFrm == this)
        ITConfirmDataFrm = nullptr;
}

void TITConfirmDataFrm::FormCreate()
{
    TTvBasicCXGridFrm::FormCreate();
    DGridDBTableView1()->header()->setDefaultAlignment(Qt::AlignCenter);
    // Its opener has read it already, unless it was opened on its own.
    if (!m_qry1->Active())
        ReopenData();
}

void TITConfirmDataFrm::ReopenData()
{
    // Closing first makes the Open run the procedure again instead of keeping the rows already
    // held.
    m_qry1->Close();
    m_qry1->Open();
}

void TITConfirmDataFrm::PrintBtnClick()
{
    // Without an open query a press does nothing; an open query with no rows still goes to the
    // preview.
    if (!m_qry1->Active())
        return;
    PreviewGrid(*DGrid(), {.title = windowTitle()}, this);
}
