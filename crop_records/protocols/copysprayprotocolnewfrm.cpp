/*
 * This form collects a source and a destination, each a protocol and a pest, and has a stored
 * procedure copy between them. createScreen sets the texts and starts in the normal mode with
 * empty pickers. SetOlderSource may then switch the same form to the older protocols: it points
 * the source picker at ProtocolsQry, locks the source pest and reads the list again. CopyFromOld
 * carries that choice to btnCommitClick, which selects the procedure by it. The form is freed when
 * it closes.
 */
#include "copysprayprotocolnewfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Set by the constructor and cleared by the destructor, so it is null whenever no such form
// exists.
TCopySprayProtocolNewFrm* CopySprayProtocolNewFrm = nullptr;

namespace {
// The older-protocol notice: the fields its copies get default values in.
constexpr int kOlderCopyNotice = 2528;
constexpr int kOlderCopyFields = 2529;

// The picker is only tied to its list here, showing Name and holding Code; its rows come with
// fill(), called from createScreen.
TLookupCombo* picker(QWidget* parent, const QString& name, TDataSet* list)
{
    auto* combo = new TLookupCombo(parent);
    combo->setObjectName(name);
    combo->setMinimumWidth(200);
    combo->setListSource(list, u"Code"_s, u"Name"_s);
    return combo;
}

// An empty or disabled picker sends NULL.
QVariant chosen(const TLookupCombo& combo)
{
    return combo.isEnabled() ? combo.keyValue() : QVariant();
}
} // namespace

TCopySprayProtocolNewFrm::TCopySprayProtocolNewFrm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"CopySprayProtocolNewFrm"_s, {520, 210}, parent), m_data(data),
      m_sourceList(data.ProtocolsNewQry), m_lblSource(new QLabel(this)), m_lblDest(new QLabel(this)),
      m_cmbSourceProtocol(picker(this, u"cmbSourceProtocol"_s, data.ProtocolsNewQry)),
      m_cmbSourcePest(picker(this, u"cmbSourcePest"_s, data.PestsQry)),
      m_cmbDestProtocol(picker(this, u"cmbDestProtocol"_s, data.ProtocolsNewQry)),
      m_cmbDestPest(picker(this, u"cmbDestPest"_s, data.PestsQry)), m_btnCommit(new QPushButton(this)),
      m_btnCancel(new QPushButton(this))
{
    CopySprayProtocolNewFrm = this;
    DestroyOnClose = true;
    m_lblSource->setObjectName(u"lblSource"_s);
    m_lblDest->setObjectName(u"lblDest"_s);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    m_btnCommit->setDefault(true);
    setDefaultButton(m_btnCommit);
    setCancelButton(m_btnCancel);

    // The source column stands on the leading side: the right in Hebrew, the left in English.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    grid->addWidget(m_lblSource, 0, 1);
    grid->addWidget(m_lblDest, 0, 3);
    const std::pair<TLookupCombo*, TLookupCombo*> rows[] = {{m_cmbSourceProtocol, m_cmbDestProtocol},
                                                            {m_cmbSourcePest, m_cmbDestPest}};
    const int captions[] = {2552, 2553};
    // Each side takes two grid columns, the label at side * 2 and its picker next to it: 0 and 1
    // for the source, 2 and 3 for the destination. Rows start at 1 because the headings hold row
    // 0, over the picker columns 1 and 3.
    for (int row = 0; row < 2; ++row) {
        for (int side = 0; side < 2; ++side) {
            auto* label = new QLabel(MessageText(captions[row]), this);
            label->setObjectName(u"lbl%1%2"_s.arg(side == 0 ? u"Source"_s : u"Dest"_s,
                                                   row == 0 ? u"Protocol"_s : u"Pest"_s));
            TLookupCombo* combo = side == 0 ? rows[row].first : rows[row].second;
            label->setBuddy(combo);
            grid->addWidget(label, row + 1, side * 2);
            grid->addWidget(combo, row + 1, side * 2 + 1);
        }
    }
    QFont bold = m_lblSource->font();
    bold.setBold(true);
    m_lblSource->setFont(bold);
    m_lblDest->setFont(bold);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // OK closes the dialog whatever the copy answers: an error is shown, and the materials
    // screen reads its protocol again either way.
    connect(m_btnCommit, &QPushButton::clicked, this, [this] {
        runGuarded([this] { btnCommitClick(); });
        setModalResult(mrOk);
    });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

TCopySprayProtocolNewFrm::~TCopySprayProtocolNewFrm()
{
    // If a second form was constructed while this one lived, the global already points to the
    // newer one and must not be cleared.
    if (CopySprayProtocolNewFrm == this)
        CopySprayProtocolNewFrm = nullptr;
}

void TCopySprayProtocolNewFrm::createScreen()
{
    // Building the screen always returns to the normal mode, so it has to come before
    // SetOlderSource and not after it.
    CopyFromOld = false;
    setWindowTitle(MessageText(2554));
    m_lblSource->setText(MessageText(2550));
    m_lblDest->setText(MessageText(2551));
    m_btnCommit->setText(MessageText(1398));
    m_btnCancel->setText(MessageText(1399));
    for (TLookupCombo* combo : {m_cmbSourceProtocol, m_cmbSourcePest, m_cmbDestProtocol, m_cmbDestPest}) {
        combo->fill();
        combo->setKeyValue({});   // all four start empty
    }
}

void TCopySprayProtocolNewFrm::SetOlderSource()
{
    // Makes sure createScreen has run first; run later, it would set CopyFromOld back to false
    // while the source picker already lists the older protocols.
    ensureCreated();
    TTvADODataSet& older = *m_data.ProtocolsQry;
    if (!older.Active())
        older.Open();
    // Must be set before UpdateProtocolsList, which returns at once unless the source is
    // ProtocolsQry.
    m_sourceList = &older;
    m_cmbSourceProtocol->setListSource(&older, u"Code"_s, u"Name"_s);
    // Disabling does more than lock the picker: chosen() then sends NULL as @PSourcePest, whatever
    // key the picker holds.
    m_cmbSourcePest->setEnabled(false);
    UpdateProtocolsList();
}

void TCopySprayProtocolNewFrm::UpdateProtocolsList()
{
    // In the normal mode the call does nothing, so callers need not know which mode the form is
    // in.
    if (m_sourceList != m_data.ProtocolsQry)
        return;
    CopyFromOld = true;
    // Set before the query is closed and opened, so the new read runs with 0. The value belongs to
    // the shared data module and stays 0 after this form is gone.
    m_data.ProtocolsMarketerCode = 0;
    m_data.ProtocolsQry->Close();
    m_data.ProtocolsQry->Open();
    // The picker's rows come from the earlier read, so it is filled again and its choice emptied;
    // a key kept from the old list might no longer be in it.
    m_cmbSourceProtocol->fill();
    m_cmbSourceProtocol->setKeyValue({});
}

void TCopySprayProtocolNewFrm::btnCommitClick()
{
    // Both procedures take the same parameters, so the mode changes only the name here and the
    // notice at the end.
    TTvADOStoredProc sp(connection(), CopyFromOld ? u"SP96_CopyBetweenSprayProtocolsOldToNew;1"_s
                                                  : u"SP96_CopyBetweenSprayProtocols;1"_s);
    sp.addParam(u"@PLangCode"_s, ftInteger, pdInput, language());
    sp.addParam(u"@PSourceProtocol"_s, ftInteger, pdInput, chosen(*m_cmbSourceProtocol));
    sp.addParam(u"@PDestProtocol"_s, ftInteger, pdInput, chosen(*m_cmbDestProtocol));
    sp.addParam(u"@PSourcePest"_s, ftInteger, pdInput, chosen(*m_cmbSourcePest));
    sp.addParam(u"@PDestPest"_s, ftInteger, pdInput, chosen(*m_cmbDestPest));
    // Goes in empty and comes back with the procedure's error text, with room for 100 characters.
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
    sp.ExecProc();
    // Stands before the notice, so a copy whose error is raised here ends without the message
    // about default values.
    sp.raiseOnPError();
    if (CopyFromOld)
        ShowMessage(MessageText(kOlderCopyNotice) + MessageText(kOlderCopyFields));
}

void TCopySprayProtocolNewFrm::FormClose(TCloseAction& action)
{
    // The base class runs first and may set an action of its own; caFree is assigned afterwards so
    // that it wins.
    TTVBasicFrm::FormClose(action);
    action = caFree;
}
