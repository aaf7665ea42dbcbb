/*
 * Shows the protocol names in an editable grid over datasets that belong to the data module, not
 * to the screen. The constructor hands the marketer code to the data module before it reopens the
 * lists; retry and close read them anew.
 */
#include "protocolsfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TProtocolsFrm* ProtocolsFrm = nullptr;

namespace {
void reopen(TTvADODataSet& list)
{
    list.Close();
    list.Open();
}
} // namespace

TProtocolsFrm* TProtocolsFrm::CreateForMarketer(QWidget* AOwner, int MarketerCode)
{
    return new TProtocolsFrm(*Data, MarketerCode, AOwner);
}

TProtocolsFrm::TProtocolsFrm(TData& data, int marketerCode, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"ProtocolsFrm"_s, parent), m_data(data)
{
    ProtocolsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"רשימת פרוטוקולי ריסוס"_s);
    resize(420, 480);
    MarketerCode = marketerCode;
    m_data.ProtocolsMarketerCode = marketerCode;
    reopen(*m_data.ProtocolsQry);
    reopen(*m_data.ProtocolsNewQry);
    // The data module's events write the rows, through the routines registered for this screen.
    setSharedDataSet(*m_data.ProtocolsQry);
    addColumn(u"Name"_s, 697).width(300);
}

TProtocolsFrm::~TProtocolsFrm()
{
    // A newer window may have taken the global pointer meanwhile, so it is cleared only while it
    // still points to this one.
    if (ProtocolsFrm == this)
        ProtocolsFrm = nullptr;
}

void TProtocolsFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    if (language() > 1)
        setWindowTitle(LangText(126));
}

void TProtocolsFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    reopen(*m_data.ProtocolsQry);
}

void TProtocolsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    reopen(*m_data.ProtocolsQry);
    // The newer list is reread only while it is open: reopen does not look at the state and would
    // open a closed one.
    if (m_data.ProtocolsNewQry->Active())
        reopen(*m_data.ProtocolsNewQry);
    action = caFree;
}
