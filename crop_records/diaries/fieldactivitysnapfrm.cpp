/*
 * Lists the activities of the plot that is current in the base class's plot bar. The bar's
 * dataset, DS2, drives the bold label through its signals, while the base class handles the list
 * itself. Inserts and edits open the activity editor and are aborted in the grid; a delete is
 * confirmed first and then carried out by DeleteDiaryRow. Saves and deletes end in the base's
 * refresh.
 */
#include "fieldactivitysnapfrm.h"
#include "diaryactions.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TFieldActivitySnapFrm* FieldActivitySnapFrm = nullptr;

TFieldActivitySnapFrm::TFieldActivitySnapFrm(TData& data, QWidget* parent)
    : TTvBasicFieldFrm(*data.Conn1, u"FieldActivitySnapFrm"_s, nullptr, parent)
{
    FieldActivitySnapFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"תקציר פעילות לחלקה"_s);
    resize(760, 520);

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP35sl_FieldActivitySnap;1"_s);
    rows.CommandTimeout = 60;
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PField"_s, ftInteger, pdInput, 0);
    // The language is given its value here, together with the declaration, and this class does not
    // set it again.
    rows.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    rows.addField(u"FieldCode"_s, ftInteger).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"Name"_s, ftWideString, 120);
    rows.addField(u"FieldOpDesc"_s, ftWideString, 4000);
    rows.addField(u"AmountPerDunam"_s, ftFloat);
    rows.addField(u"FieldOpCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger).setRequired();
    rows.addField(u"fk"_s, ftInteger);
    addColumn(u"ADate"_s, 825).readOnly().width(85);
    addColumn(u"Name"_s, 985).readOnly().width(190);
    addColumn(u"FieldOpDesc"_s, 866).readOnly().width(280);
    addColumn(u"AmountPerDunam"_s, 986).readOnly().displayMask(u"###,###,##0.##"_s).width(130);
    rows.BeforeInsert = [this](TDataSet&) { Qry1BeforeInsert(); };
    rows.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    // The screen asks its own question (text 974) before a delete.
    TGridExtOptions options = extOptions();
    // The options are read, changed in one point and set back, so the base's other choices are
    // kept. Left on, the grid's own question would come on top of the one in removeRow.
    options.askDelete = false;
    setExtOptions(options);
    ShowDiaryNavigator(*Nav1());

    // The plot's season and name beside its number, in place of the bar's own labels.
    m_fieldAndSeasonLbl = new QLabel(Panel2());
    m_fieldAndSeasonLbl->setObjectName(u"FieldAndSeasonLbl"_s);
    QFont bold = m_fieldAndSeasonLbl->font();
    bold.setBold(true);
    m_fieldAndSeasonLbl->setFont(bold);
    // The bar's labels are hidden, not removed, since they belong to the base class.
    DBText1()->hide();
    DBText2()->hide();
    Panel2()->layout()->addWidget(m_fieldAndSeasonLbl);
    m_btnEdit = new QPushButton(findChild<QWidget*>(u"Panel1"_s));
    m_btnEdit->setObjectName(u"btnEdit"_s);
    auto* panel = static_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout());
    // Places are counted from the plot bar: with the bar at 3, the spacing goes to 4 and the
    // button to 5. The spacing must go in first for the second position to be right.
    panel->insertSpacing(panel->indexOf(Panel2()) + 1, 20);
    panel->insertWidget(panel->indexOf(Panel2()) + 2, m_btnEdit);
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnEditClick(); }); });
    // Moving to another plot and reloading the plots are separate signals, and either can change
    // what the label should say. There may be no plots dataset at all, in which case showPlot
    // leaves the label blank.
    if (DS2()) {
        connect(DS2(), &TDataSet::currentChanged, this, &TFieldActivitySnapFrm::showPlot);
        connect(DS2(), &TDataSet::datasetReset, this, &TFieldActivitySnapFrm::showPlot);
    }
    ReloadAfterEachSave(*this, [this] { btnRetryClick(); });
}

TFieldActivitySnapFrm::~TFieldActivitySnapFrm()
{
    if (FieldActivitySnapFrm == this)
        FieldActivitySnapFrm = nullptr;
}

void TFieldActivitySnapFrm::FormCreate()
{
    // The base goes first; the texts set below then replace its own.
    TTvBasicFieldFrm::FormCreate();
    m_btnEdit->setEnabled(!ReadOnlyUser);
    if (language() != 1) {
        // The plot summary's own caption (the work diary's is 156).
        setWindowTitle(LangText(157));
        Label1()->setText(LangText(819));
        Panel2()->setToolTip(LangText(826));
    }
    m_btnEdit->setToolTip(LangText(1507));
    m_btnEdit->setText(LangText(967));
    // In a left-to-right layout every column stands at the left edge of its cell.
    if (!IsRightToLeft)
        Qry1().FieldByName(u"AmountPerDunam"_s).setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Fills the label once at the start, without waiting for the plots to signal a change.
    showPlot();
}

// Season 2024 and plot North give "2024 : North". A missing, closed or empty plots dataset gives a
// blank label, so the fields are not read without a row.
void TFieldActivitySnapFrm::showPlot()
{
    TDataSet* plots = DS2();
    const bool onPlot = plots && plots->Active() && !plots->IsEmpty();
    m_fieldAndSeasonLbl->setText(onPlot ? plots->FieldByName(u"LuSeason"_s).asString() + u" : "_s
                                              + plots->FieldByName(u"Name"_s).asString()
                                        : QString());
}

// Edit serves only to reach Qry1BeforeEdit, and needs an open list with a row in it.
void TFieldActivitySnapFrm::btnEditClick()
{
    if (Qry1().Active() && !Qry1().IsEmpty())
        Qry1().Edit();
}

void TFieldActivitySnapFrm::Qry1BeforeInsert()
{
    // No date is passed on, as the list covers a plot and not a single day. Abort follows for a
    // read-only user too, so no blank row appears in the grid.
    if (!ReadOnlyUser)
        ShowEditorForNew(connection(), std::nullopt);
    Abort();
}

void TFieldActivitySnapFrm::Qry1BeforeEdit()
{
    TTvADODataSet& rows = Qry1();
    const int opCode = rows.FieldByName(u"FieldOpCode"_s).asInteger();
    // No callback goes with this call; the refresh after a save is the one registered in the
    // constructor.
    ShowEditorForUpdate(connection(), opCode, ActivitySource(opCode), rows.FieldByName(u"fk"_s).asInteger(),
                        rows.FieldByName(u"UserSerial"_s).asInteger());
    Abort();
}

void TFieldActivitySnapFrm::removeRow(TTvADODataSet& rows)
{
    // Any answer but Yes, closing the question included, aborts before DeleteDiaryRow is reached.
    if (tell(mtConfirmation, LangText(974), mbYes | mbNo) != mrYes)
        Abort();
    DeleteDiaryRow(connection(), rows, ActivitySource(rows.FieldByName(u"FieldOpCode"_s).asInteger()),
                   [this] { btnRetryClick(); });
}
