/*
 * Lets the user enter a price or a total for each product row of a document and saves the changed
 * rows together. Rows are loaded into a batch dataset, where the price and total handlers work out
 * each other from the weight and posted edits wait as pending changes. The pending count drives
 * the two buttons and the question asked before closing or reading again. On OK the changes are
 * turned into one text, sent to a stored procedure, and only then settled in the dataset.
 */
#include "invoiceasist1frm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/utils/datasetutils.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>

#include <QTableView>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TInvoiceAsist1Frm* InvoiceAsist1Frm = nullptr;

namespace {
constexpr int kNote = 2;            // Source: a delivery note
constexpr int kPerNote = 2;         // QryType: per delivery note and product
// Serves both as the size of the @PData parameter and as the limit btnCommitClick checks, so the
// two cannot drift apart.
constexpr int kMaxPricesText = 8000;

// A number as the procedure reads it: rounded to four decimals, a decimal point and no
// thousands, whatever the locale.
QString decimal(double value)
{
    // A tiny negative such as -0.00001 rounds to minus zero, which would print as "-0"; the
    // comparison swaps it for plain zero.
    const double rounded = std::round(value * 10000) / 10000;
    QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', 4);
    // Four decimals are printed first, so there is a point that stops the trimming: 100 gives
    // "100.0000", then "100.", then "100", and 2.5 ends as "2.5".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}
} // namespace

TInvoiceAsist1Frm* TInvoiceAsist1Frm::CreateForDocument(QWidget* owner, int source, int qryType, int serial)
{
    return new TInvoiceAsist1Frm(owner, source, qryType, serial);
}

// The width is worked out from the parameters because the base is built before Source and QryType
// are set.
TInvoiceAsist1Frm::TInvoiceAsist1Frm(QWidget* owner, int source, int qryType, int serial)
    : TTvBasicGridFrm(*Data->Conn1, u"InvoiceAsist1Frm"_s, owner, QSize(source != kNote && qryType == kPerNote ? 738 : 598, 420)),
      Source(source), QryType(qryType), Serial(serial)
{
    InvoiceAsist1Frm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(5870));
    setExtOptions({.noInsert = true, .noDelete = true});
    // Each document's columns are kept apart: one's shown columns never show in another's.
    setLayoutKey(u"InvoiceAsist1Frm%1%2"_s.arg(source).arg(qryType));
    declareRows();

    bPannel()->show();
    // The two buttons in the middle of the panel.
    if (auto* buttons = qobject_cast<QBoxLayout*>(bPannel()->layout()))
        buttons->addStretch();
    setDefaultButton(btnCommit());
    connect(btnCommit(), &QPushButton::clicked, this, [this] { runGuarded([this] { btnCommitClick(); }); });
    connect(btnRollBack(), &QPushButton::clicked, this, [this] { runGuarded([this] { btnRollBackClick(); }); });
    for (TDBNavigator::Button hidden : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit,
                                        TDBNavigator::nbRefresh})
        Nav1()->button(hidden)->hide();
}

TInvoiceAsist1Frm::~TInvoiceAsist1Frm()
{
    if (InvoiceAsist1Frm == this)
        InvoiceAsist1Frm = nullptr;
    // The rows outlive this part of the screen: nothing they do may reach it.
    TTvADODataSet& rows = Qry1();
    rows.AfterPost = rows.AfterDelete = nullptr;
    for (const char16_t* rule : {u"Price", u"Total"})
        rows.FieldByName(QString::fromUtf16(rule)).OnChange = nullptr;
}

void TInvoiceAsist1Frm::declareRows()
{
    setListProcedure(u"SP65sA_ProductsPerInvoice"_s);
    setOpenAtCreate(false);   // read once the columns are set for the document
    TTvADODataSet& rows = Qry1();
    // In batch mode a posted row stays in the dataset as a pending change; PendingUpdatesCount and
    // PendingPrices rely on this.
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PQryType"_s, ftInteger, pdInput, QryType);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PInvoiceSerial"_s, ftInteger, pdInput, Serial);
    rows.addParam(u"@PCardType"_s, ftInteger, pdInput, Source);
    // SendSerial and ProductCode get no grid column, but PendingPrices sends them, so they must
    // stay among the fields.
    AddFields(rows, "SendNo:I SendSerial:I ExtNo:S50 ProductCode:I Name:S100 Weight:F Completion:B Price:F Total:F");
    rows.FieldByName(u"ProductCode"_s).setRequired();
    const std::pair<const char16_t*, int> labels[] = {{u"SendNo", 1639}, {u"ExtNo", 5842}, {u"Name", 5843},
                                                      {u"Weight", 5845}, {u"Completion", 5851}, {u"Price", 5871},
                                                      {u"Total", 5720}};
    for (const auto& [field, text] : labels)
        rows.FieldByName(QString::fromUtf16(field)).setDisplayLabel(LangText(text));

    // What the user only reads has a white title.
    const TTitleStyle readOnlyTitle{QColor(0, 0, 128), true, false, QColor(Qt::white)};
    // Both conditions count: QryType 2 shows the two note columns for another source, but not when
    // the source is itself a delivery note.
    const bool perNote = Source != kNote && QryType == kPerNote;
    addColumn(u"SendNo"_s, 1639).width(70).readOnly().titleStyle(readOnlyTitle);
    addColumn(u"ExtNo"_s, 5842).width(80).readOnly().titleStyle(readOnlyTitle);
    addColumn(u"Name"_s, 5843).width(160).readOnly().titleStyle(readOnlyTitle);
    addColumn(u"Weight"_s, 5845).width(70).readOnly().titleStyle(readOnlyTitle).displayMask(u"###,##0.0"_s);
    addColumn(u"Completion"_s, 5851).width(100).readOnly().titleStyle(readOnlyTitle);
    // Price and Total are the only columns left open to typing.
    addColumn(u"Price"_s, 5871).width(80).displayMask(u"##0.####"_s);
    addColumn(u"Total"_s, 5720).width(90).displayMask(u"###,###,##0.##"_s);
    if (!perNote) {
        column(u"SendNo"_s)->hidden();
        column(u"ExtNo"_s)->hidden();
    }
    if (Source == kNote)
        column(u"Completion"_s)->hidden();

    // Writing Total here fires its own handler, which returns at once because Calculating is set;
    // without the flag the two would keep setting each other off. With weight 200, a price of 3.5
    // gives a total of 700. The scope guard clears the flag even if setValue throws.
    rows.FieldByName(u"Price"_s).OnChange = [this](TField&) {
        if (Calculating)
            return;
        Calculating = true;
        const auto done = qScopeGuard([this] { Calculating = false; });
        TTvADODataSet& r = Qry1();
        r.FieldByName(u"Total"_s).setValue(r.FieldByName(u"Weight"_s).asFloat() * r.FieldByName(u"Price"_s).asFloat());
    };
    // The reverse rule: weight 150 and total 500 give a price of 3.3333..., stored unrounded, with
    // the total kept as typed. A zero weight gives price 0 instead of a division by zero.
    rows.FieldByName(u"Total"_s).OnChange = [this](TField&) {
        if (Calculating)
            return;
        Calculating = true;
        const auto done = qScopeGuard([this] { Calculating = false; });
        TTvADODataSet& r = Qry1();
        const double weight = r.FieldByName(u"Weight"_s).asFloat();
        r.FieldByName(u"Price"_s).setValue(weight != 0 ? r.FieldByName(u"Total"_s).asFloat() / weight : 0.0);
    };
    rows.AfterPost = [this](TDataSet&) { updateButtons(); };
    rows.AfterDelete = [this](TDataSet&) { updateButtons(); };
}

void TInvoiceAsist1Frm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    // Loads only if the base has left the rows closed, so they are not read twice.
    if (!Qry1().Active())
        load();
}

void TInvoiceAsist1Frm::createScreen()
{
    TTvBasicGridFrm::createScreen();
    // The document's width, or what its columns need where their titles are longer.
    const QHeaderView& titles = *dbGrid1()->horizontalHeader();
    int columns = 0;
    for (int c = 0; c < titles.count(); ++c)
        if (!titles.isSectionHidden(c))
            columns += titles.sectionSize(c);
    const int room = 60;   // the row marks, the scroll bar and the frames
    const bool perNote = Source != kNote && QryType == kPerNote;
    // Visible columns of 700 in all need 760 with the room added, so the window becomes 760 wide;
    // columns of 500 leave it at the minimum of 598, or 738 per note.
    resize(std::max(perNote ? 738 : 598, columns + room), height());
}

// Closed another way than by OK or Cancel (the window's X, Esc), with prices not saved: asked as
// reading again asks.
void TInvoiceAsist1Frm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);   // posts the row being typed
    // The condition groups as (cancel or may go). Cancel skips the question, since the user has
    // already chosen to drop the changes; a No keeps the window open. The base call must come
    // first so that a row still being typed is counted as pending.
    action = m_cancelChosen || pendingMayGo() ? caFree : caNone;
}

bool TInvoiceAsist1Frm::pendingMayGo()
{
    // The tests run in this order so that the question appears only when open rows hold unsaved
    // changes; any answer but Yes means stay.
    return !Qry1().Active() || Qry1().PendingUpdatesCount() == 0
           || TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, MessageText(5872)) == mrYes;
}

void TInvoiceAsist1Frm::load()
{
    TTvADODataSet& rows = Qry1();
    // Closing drops the pending changes, so btnRetryClick asks through pendingMayGo before it gets
    // here.
    rows.Close();
    rows.ParamByName(u"@PQryType"_s).setValue(QryType);
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PInvoiceSerial"_s).setValue(Serial);
    rows.ParamByName(u"@PCardType"_s).setValue(Source);
    rows.Open();
    updateButtons();
}

void TInvoiceAsist1Frm::btnRetryClick()
{
    TTvADODataSet& rows = Qry1();
    // The cell's text must reach the row, and the row must be posted, before the pending changes
    // are counted. If the user then answers No, that row remains posted and pending.
    commitEditor();
    if (rows.Active() && (rows.State() == dsEdit || rows.State() == dsInsert))
        rows.Post();
    if (!pendingMayGo())
        return;
    load();
}

void TInvoiceAsist1Frm::updateButtons()
{
    // Must run whenever the pending count may have changed: after a load, a post, a delete and a
    // save.
    const bool pending = Qry1().PendingUpdatesCount() > 0;
    btnCommit()->setEnabled(pending);
    btnRollBack()->setEnabled(pending);
}

QString TInvoiceAsist1Frm::PendingPrices()
{
    TTvADODataSet& rows = Qry1();
    if (!rows.Active())
        return {};
    TDataSet changed;
    // The walk and the filter act on a clone, so the grid keeps its current row and goes on
    // showing all its rows.
    changed.Clone(rows, ltBatchOptimistic);
    changed.setFilterGroup(fgPendingRecords);
    QStringList values;
    for (changed.First(); !changed.Eof(); changed.Next()) {
        if (changed.UpdateStatus() != usModified)
            continue;
        const auto number = [&](const char16_t* name) { return changed.FieldByName(QString::fromUtf16(name)).asFloat(); };
        // The procedure splits the text at every comma: one inside a number keeps its place blank.
        values << QString::number(changed.FieldByName(u"SendSerial"_s).asInteger())
               << QString::number(changed.FieldByName(u"SendNo"_s).asInteger())
               << changed.FieldByName(u"ExtNo"_s).asString().replace(u',', u' ')
               << QString::number(changed.FieldByName(u"ProductCode"_s).asInteger()) << decimal(number(u"Weight"))
               << decimal(number(u"Total"))
               << (changed.FieldByName(u"Completion"_s).asBoolean() ? u"True"_s : u"False"_s);
    }
    return values.join(u',');
}

void TInvoiceAsist1Frm::btnCommitClick()
{
    TTvADODataSet& rows = Qry1();
    // Without this the price still in the cell editor, or in an unposted row, would be missing
    // from PendingPrices.
    commitEditor();
    if (rows.Active() && (rows.State() == dsEdit || rows.State() == dsInsert))
        rows.Post();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto normal = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Built whole before anything is sent: a text the procedure cannot take, or a failed call,
    // keeps every change pending and the screen open.
    const QString data = PendingPrices();
    if (data.size() > kMaxPricesText)
        throw TDbError(MessageText(5873));
    // Sending comes before UpdateBatch: if the procedure throws, the lines below are skipped and
    // the changes can be sent again.
    SavePrices(data);
    rows.UpdateBatch();
    updateButtons();
    setModalResult(mrOk);
}

void TInvoiceAsist1Frm::btnRollBackClick()
{
    // Set before the modal result, because FormClose reads it to decide whether to ask.
    m_cancelChosen = true;
    setModalResult(mrCancel);
}

void TInvoiceAsist1Frm::SavePrices(const QString& data)
{
    TTvADOStoredProc sp(connection(), u"SP65uB_ProductsPricesPerInvoice;1"_s);
    // The same four values that load passes to the list procedure, so the prices are saved for the
    // very document they were read from.
    sp.addParam(u"@PQryType"_s, ftInteger, pdInput, QryType);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PInvoiceSerial"_s, ftInteger, pdInput, Serial);
    sp.addParam(u"@PData"_s, ftString, pdInput, data, kMaxPricesText);
    sp.addParam(u"@PCardType"_s, ftInteger, pdInput, Source);
    sp.ExecProc();
}
