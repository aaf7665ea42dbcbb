/*
 * Shows a grower one marketer's order lines for one day, takes his amounts and plots, and starts
 * labels, a delivery note and a web report from them. The marketer combo and the date box drive
 * the reading: cmbMarketerChange closes the lines and sets up products and columns, then
 * ADateChange reads anew. A posted edit is flushed at once by AfterPost and written by
 * UpdateOrderLine. The label run and the note post an open edit first, then walk a clone so that
 * the grid's row stays put. Until FormCreate sets m_dayChosen, neither control starts a read.
 */
#include "growerssidurfrm.h"

#include "produce/delivery/sendfrm.h"
#include "produce/labels/growerstickerscreatefrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"
#include "framework/ui/textdirection.h"
#include "framework/ui/waitfrm.h"
#include "services/vornwebservice/vornwebcalls.h"
#include "shell/commands/commands.h"
#include "shell/webreports/webreportcommands.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TGrowersSidurFrm* GrowersSidurFrm = nullptr;

namespace {
// The marketers whose labels are the dialog's named layouts, and the one with two sizes.
constexpr int kDorstam = 115;
constexpr int kBrivane = 112;

// A time of the marketer's or the grower's, within the days around the marketing day.
const QString kTimeFormat = u"dd/MM HH:mm"_s;

// The label holds rich text, so the caption is escaped; an "&" or "<" in it would otherwise be
// taken for markup. The target "#" leads nowhere: a click arrives as linkActivated, which
// buildBottomPanel connects.
QLabel* link(QWidget* parent, const QString& name, int text)
{
    auto* label = new QLabel(u"<a href=\"#\">%1</a>"_s.arg(LangText(text).toHtmlEscaped()), parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

TGrowersSidurFrm::TGrowersSidurFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"GrowersSidurFrm"_s, parent, QSize(1180, 560)), m_data(data)
{
    GrowersSidurFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(1870));
    setOpenAtCreate(false);   // read once the marketer and the day are set
    // The marketer writes the lines: none is added or deleted here.
    setExtOptions({.noInsert = true, .noDelete = true});
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete})
        Nav1()->button(b)->hide();
    // The fields come first, because buildBottomPanel binds the remarks box to one of them.
    declareRows();
    buildTopPanel();
    buildBottomPanel();
}

TGrowersSidurFrm::~TGrowersSidurFrm()
{
    // The lookups name the data module's lists, which outlive this screen.
    Qry1().FieldByName(u"AmountGrower"_s).OnChange = nullptr;
    // The pointer is cleared only while it still names this window, as a newer one may have taken
    // it over.
    if (GrowersSidurFrm == this)
        GrowersSidurFrm = nullptr;
}

void TGrowersSidurFrm::declareRows()
{
    setListProcedure(u"SP82s_GrowersSidur;1"_s);
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    // These are starting values only; ADateChange sets all three again before each read.
    rows.addParam(u"@PMarketer"_s, ftInteger, pdInput, 0);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput, QDate::currentDate().startOfDay());
    TTvADODataSet& products = *m_data.ExtMarketerProductsQry;
    rows.addField(u"Serial"_s, ftInteger);
    rows.addField(u"MarketerCode"_s, ftInteger).setRequired();
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"ExtProductCode"_s, ftInteger).setRequired().setReadOnly();
    // This lookup and the two after it go by ExtProductCode into the same product list. They find
    // the right product only while that list holds the chosen marketer's products, which is why
    // cmbMarketerChange opens it again.
    rows.addLookupField(u"LuProduct"_s, ftWideString, 100, u"ExtProductCode"_s, &products, u"Serial"_s, u"Name"_s)
        .setReadOnly();
    rows.addLookupField(u"LuProductEng"_s, ftWideString, 100, u"ExtProductCode"_s, &products, u"Serial"_s,
                        u"EngName"_s)
        .setReadOnly()
        .setDisplayLabel(u"Product name"_s);
    rows.addLookupField(u"LuWeight"_s, ftFloat, 0, u"ExtProductCode"_s, &products, u"Serial"_s, u"FullWeight"_s)
        .setReadOnly();
    rows.addField(u"AmountOrdered"_s, ftInteger).setRequired();
    rows.addField(u"BoxesInPallet"_s, ftInteger).setRequired();
    rows.addField(u"PalletsOrdered"_s, ftFloat).setRequired();
    rows.addField(u"AmountGrower"_s, ftInteger).setRequired();
    rows.addField(u"AmountSupplied"_s, ftInteger);
    rows.addField(u"MarketerTime"_s, ftDateTime);
    rows.addField(u"GrowerTime"_s, ftDateTime);
    rows.addField(u"Remarks"_s, ftWideString, 50);
    rows.addField(u"FieldCode"_s, ftInteger);
    // The row stores FieldCode and the grid shows the plot's FieldNo. The column is a picker, and
    // dbGrid1EditButtonClick writes the chosen code.
    rows.addLookupField(u"LuField"_s, ftWideString, 20, u"FieldCode"_s, m_data.FieldsQry, u"Code"_s, u"FieldNo"_s);
    rows.addField(u"AmountToPrint"_s, ftInteger);
    // In spite of its prefix this is a plain field filled by the procedure, not a lookup.
    rows.addField(u"LuExtTransit"_s, ftWideString, 50);
    rows.addField(u"ExtTransitCode"_s, ftInteger).setRequired();
    rows.addField(u"ExtSidurID"_s, ftInteger).setRequired();
    rows.addField(u"ExtSidurLineID"_s, ftInteger).setRequired();
    rows.addField(u"ExtOrderID"_s, ftInteger).setRequired();

    addColumn(u"Serial"_s, 1850).readOnly().width(60);
    addColumn(u"ExtProductCode"_s, 1851).width(70);
    addColumn(u"LuProduct"_s, 1852).width(200);
    // No text number is given for this column; the field carries its own display label.
    addColumn(u"LuProductEng"_s, 0).width(180);
    addColumn(u"LuWeight"_s, 1853).width(90);
    addColumn(u"AmountOrdered"_s, 1854).readOnly().width(80);
    addColumn(u"AmountSupplied"_s, 1855).readOnly().width(80);
    addColumn(u"AmountGrower"_s, 1856).width(80);
    addColumn(u"LuField"_s, 1857).picker().width(70);
    addColumn(u"AmountToPrint"_s, 1858).width(80);
    addColumn(u"Remarks"_s, 1859).width(160);
    addColumn(u"BoxesInPallet"_s, 1860).readOnly().width(80);
    addColumn(u"PalletsOrdered"_s, 1861).readOnly().displayMask(u"###.##"_s).width(80);
    addColumn(u"MarketerTime"_s, 1862).readOnly().displayMask(kTimeFormat).width(90);
    addColumn(u"GrowerTime"_s, 1863).readOnly().displayMask(kTimeFormat).width(90);
    addColumn(u"LuExtTransit"_s, 1864).readOnly().width(110);

    // A second stop behind the options above: an insert started from code is aborted too.
    rows.BeforeInsert = [](TDataSet&) { Abort(); };
    // The print button follows the query: it works only while lines are open, and buildTopPanel
    // starts it disabled.
    rows.AfterOpen = [this](TDataSet&) { PrintBtn()->setEnabled(true); };
    rows.AfterClose = [this](TDataSet&) { PrintBtn()->setEnabled(false); };
    // The row is written as it is posted: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.FieldByName(u"AmountGrower"_s).OnChange = [this](TField&) { Qry1AmountGrowerChange(); };
}

void TGrowersSidurFrm::buildTopPanel()
{
    auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout());
    QWidget* panel = top->parentWidget();
    m_cmbMarketer = new TLookupCombo(panel);
    m_cmbMarketer->setObjectName(u"cmbMarketer"_s);
    m_cmbMarketer->setListSource(m_data.GrowerMarketersQry, u"Code"_s, u"Name"_s);
    m_cmbMarketer->setMinimumWidth(150);
    // The combo copies its choices in fill, so the list has to be open before that.
    if (!m_data.GrowerMarketersQry->Active())
        m_data.GrowerMarketersQry->Open();
    m_cmbMarketer->fill();
    m_dateLabel = new QLabel(LangText(1865), panel);
    m_dateLabel->setObjectName(u"Label1"_s);
    // The arrows point back and on in the reading direction of the language.
    m_speedButton2 = dayButton(panel, u"SpeedButton2"_s, QStyle::SP_ArrowBack, LangText(1871));
    m_aDate = new QDateEdit(QDate::currentDate(), panel);
    SetUpDateEdit(*m_aDate, u"ADate"_s);
    m_dateLabel->setBuddy(m_aDate);
    m_speedButton1 = dayButton(panel, u"SpeedButton1"_s, QStyle::SP_ArrowForward, LangText(1872));
    m_bitBtn1 = toolButton(panel, u"BitBtn1"_s, LangText(1873), VornIcon::Print);
    m_bitBtn1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The new widgets go in directly after the navigator, and the index grows with each insert so
    // that they stand in the order written. With the navigator at 3, the first gap is item 4, the
    // combo 5, the next gap 6 and the date label 7.
    int at = top->indexOf(Nav1()) + 1;
    top->insertSpacing(at++, 16);
    top->insertWidget(at++, m_cmbMarketer);
    top->insertSpacing(at++, 10);
    top->insertWidget(at++, m_dateLabel);
    top->insertSpacing(at++, 5);
    for (QWidget* w : std::initializer_list<QWidget*>{m_speedButton2, m_aDate, m_speedButton1})
        top->insertWidget(at++, w);
    top->insertSpacing(at++, 16);
    top->insertWidget(at++, m_bitBtn1);
    PrintBtn()->show();
    PrintBtn()->setEnabled(false);
    PrintBtn()->setToolTip(u"הדפסת מדבקות"_s);

    // Makes a slot out of a handler. Each click runs inside runGuarded, because an exception must
    // not escape from a slot into Qt's event loop.
    const auto guarded = [this](void (TGrowersSidurFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_cmbMarketer, &TLookupCombo::keyValueChanged, this, [this] {
        // Before creation the creation reads the marketer itself.
        if (created())
            runGuarded([this] { cmbMarketerChange(); });
    });
    connect(m_speedButton1, &QToolButton::clicked, this, guarded(&TGrowersSidurFrm::SpeedButton1Click));
    connect(m_speedButton2, &QToolButton::clicked, this, guarded(&TGrowersSidurFrm::SpeedButton2Click));
    connect(m_bitBtn1, &QToolButton::clicked, this, guarded(&TGrowersSidurFrm::BitBtn1Click));
    connect(PrintBtn(), &QToolButton::clicked, this, guarded(&TGrowersSidurFrm::PrintBtnClick));
    // The one place where a new day starts a read: the arrow buttons only set the date and rely on
    // this signal. Code that sets the date without wanting a read blocks the signals.
    connect(m_aDate, &QDateEdit::dateChanged, this, [this] {
        if (m_dayChosen)
            runGuarded([this] { ADateChange(); });
    });
}

void TGrowersSidurFrm::buildBottomPanel()
{
    // The current line's remarks, under the grid.
    m_edtRemarks = new QLineEdit(this);
    m_edtRemarks->setObjectName(u"edtRemarks"_s);
    m_edtRemarks->setReadOnly(true);
    FollowTextDirection(*m_edtRemarks);
    bindField(*m_edtRemarks, Qry1(), u"Remarks"_s);
    if (auto* page = qobject_cast<QVBoxLayout*>(findChild<QWidget*>(u"Page1"_s)->layout()))
        page->addWidget(m_edtRemarks);

    QWidget* bottom = bPannel();
    auto* row = qobject_cast<QHBoxLayout*>(bottom->layout());
    m_label2 = link(bottom, u"Label2"_s, 1868);
    m_label3 = link(bottom, u"Label3"_s, 1869);
    m_label3->setToolTip(LangText(1874));
    // Positions 0 to 3 put the two links and their gaps ahead of whatever the panel already holds.
    row->insertSpacing(0, 24);
    row->insertWidget(1, m_label2);
    row->insertSpacing(2, 25);
    row->insertWidget(3, m_label3);
    bottom->show();
    connect(m_label2, &QLabel::linkActivated, this, [this] { runGuarded([this] { Label2Click(); }); });
    connect(m_label3, &QLabel::linkActivated, this, [this] { runGuarded([this] { Label3Click(); }); });
}

// Only these two buttons come from the base with captions of their own; the captions made in this
// class go through LangText as they are built.
void TGrowersSidurFrm::translate()
{
    btnCommit()->setText(LangText(1866));
    btnRollBack()->setText(LangText(1867));
}

// --- creation and closing ---------------------------------------------------------------------

void TGrowersSidurFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    TTvADODataSet& marketers = *m_data.GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    // Moves the marketer list to the main window's marketer; the combo below takes its key from
    // the record found.
    marketers.Locate(u"Code"_s, MainFrm ? MainFrm->CurrentMarketerCode : 0);
    if (language() > 1)
        translate();
    {
        // Filling the combo and setting its key must not start the change handler, which is called
        // once by hand below.
        const QSignalBlocker quiet(m_cmbMarketer);
        m_cmbMarketer->fill();
        m_cmbMarketer->setKeyValue(marketers.FieldByName(u"Code"_s).value());
    }
    // m_dayChosen is still false here, so this sets up the products and columns but reads no
    // lines. The first read is the guarded ADateChange at the end.
    cmbMarketerChange();
    m_dayChosen = true;
    {
        // Blocked so that the date does not start a read of its own before the one below.
        const QSignalBlocker quiet(m_aDate);
        m_aDate->setDate(QDate::currentDate());
    }
    // A day that cannot be read is said, and the screen opens without it.
    runGuarded([this] { ADateChange(); });
}

void TGrowersSidurFrm::createScreen()
{
    TTvBasicGridFrm::createScreen();
    // Over the stored layout: the marketer decides these columns.
    applyMarketerColumns();
}

void TGrowersSidurFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    action = caFree;
}

// --- the marketer and the day ------------------------------------------------------------------

int TGrowersSidurFrm::marketer() const
{
    // With nothing chosen the key converts to 0.
    return m_cmbMarketer->keyValue().toInt();
}

void TGrowersSidurFrm::followMarketer()
{
    TTvADODataSet& marketers = *m_data.GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    // The flag is kept for the label dialog and the delivery note. A code the list lacks gives no
    // value, which reads as false.
    m_usesQuorvane = marketers.Lookup(u"Code"_s, marketer(), u"Quorvane"_s).toBool();
    applyMarketerColumns();
}

// For kZelun the supplied amount is shown and the English name, boxes per pallet and pallets are
// hidden; for any other marketer it is the reverse. Remarks show in both cases. It runs over the
// stored layout, at a marketer change and again after a successful read, so that the marketer's
// choice is applied last.
void TGrowersSidurFrm::applyMarketerColumns()
{
    const bool zelun = marketer() == kZelun;
    const std::pair<const char16_t*, bool> shown[] = {
        {u"AmountSupplied", zelun}, {u"Remarks", true}, {u"LuProductEng", !zelun}, {u"BoxesInPallet", !zelun},
        {u"PalletsOrdered", !zelun}};
    // A field without a column gives a negative index and is passed over.
    for (const auto& [field, on] : shown)
        if (const int column = gridModel()->columnOf(QString::fromUtf16(field)); column >= 0)
            dbGrid1()->setColumnHidden(column, !on);
}

void TGrowersSidurFrm::cmbMarketerChange()
{
    // Closed before the product list changes under its lookups. It also tells ADateChange that no
    // older lines remain: should the read then fail, the date box keeps the new day.
    Qry1().Close();
    // A later command may set another marketer: its labels and columns come with it.
    followMarketer();
    OpenForMarketer(*m_data.ExtMarketerProductsQry, marketer());
    if (m_dayChosen)
        ADateChange();
}

// Reads the chosen marketer's lines for the day in the date box, or puts the former day back and
// passes the error on.
void TGrowersSidurFrm::ADateChange()
{
    const QDate day = m_aDate->date();
    TTvADODataSet& rows = Qry1();
    const TParameter& shown = rows.ParamByName(u"@PDate"_s);
    // The date box already holds the new day, so the former one is taken from the parameter of the
    // last read. If lines of 10 May are on screen and the read for 11 May fails, box and parameter
    // both return to 10 May.
    const QDate before = shown.isNull() ? day : shown.value().toDateTime().date();
    try {
        // This must come before the read, which would otherwise miss orders not yet brought in. It
        // stands inside the try so that a failed call restores the day as well.
        if (marketer() == kZelun)
            LoadZelunOrders();
        rows.ParamByName(u"@PMarketer"_s).setValue(marketer());
        rows.ParamByName(u"@PUser"_s).setValue(userCode());
        rows.ParamByName(u"@PDate"_s).setValue(day.startOfDay());
        // The parameters already name the new day, yet an edit posted here still goes to its own:
        // UpdateOrderLine takes the marketer and the date from the row.
        commitEditor();
        if (rows.isEditing())
            rows.Post();
        TTvBasicGridFrm::btnRetryClick();
    } catch (...) {
        // The lines on screen are still those of the day read before: so is the date box, which
        // the labels and the report take.
        if (rows.Active()) {
            rows.ParamByName(u"@PDate"_s).setValue(before.startOfDay());
            // Without the block, setting the date back would call this method again from inside
            // its own failure.
            const QSignalBlocker quiet(m_aDate);
            m_aDate->setDate(before);
        }
        // Passed on so that the guarded caller can tell the user.
        throw;
    }
    applyMarketerColumns();
}

void TGrowersSidurFrm::SpeedButton1Click()
{
    // The read follows from the date box's own signal, so calling ADateChange here as well would
    // read twice.
    m_aDate->setDate(m_aDate->date().addDays(1));
}

void TGrowersSidurFrm::SpeedButton2Click()
{
    m_aDate->setDate(m_aDate->date().addDays(-1));
}

// The marketer's side writes this marketer's orders only on the service's server: it is asked
// to bring the day's into the database first.
void TGrowersSidurFrm::LoadZelunOrders()
{
    // The cursor object lives to the end of the scope, so the hourglass goes away even when the
    // call throws.
    const TBusyCursor hourglass;
    PrepareZelunGrowerOrders(m_aDate->date(), userCode());
}

// --- editing ------------------------------------------------------------------------------------

void TGrowersSidurFrm::Qry1AmountGrowerChange()
{
    TTvADODataSet& rows = Qry1();
    // The labels to print follow the approved amount, but may be changed afterwards. Approving 40
    // sets 40; the user can lower that to 10, and a later approval of 50 sets 50 again.
    rows.FieldByName(u"AmountToPrint"_s).setValue(rows.FieldByName(u"AmountGrower"_s).value());
}

void TGrowersSidurFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* column = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // A read-only user, an empty grid or a position without a field leaves before the row is put
    // into edit.
    if (!column || !rows.Active() || rows.IsEmpty() || ReadOnlyUser)
        return;
    if (column->fieldName() != u"LuField"_s && column->fieldName() != u"FieldCode"_s)
        return;
    // The row has to be in edit before the chosen plot can be set.
    if (!rows.isEditing())
        rows.Edit();
    TField& plot = rows.FieldByName(u"FieldCode"_s);
    // The value is set only when it differs, so choosing the same plot again does not mark the
    // field as changed. An empty plot counts as different from any choice; a cancelled picker
    // gives no value and changes nothing.
    if (const std::optional<int> chosen = PickActivePlot(connection(), dbGrid1(), *m_data.FieldsQry, plot.value());
        chosen && (plot.isNull() || *chosen != plot.asInteger()))
        plot.setValue(*chosen);
}

// The row and the flag are ignored: no line is inserted on this screen, so each write is an update
// of the current row.
void TGrowersSidurFrm::writeRow(TTvADODataSet&, bool)
{
    UpdateOrderLine();
}

void TGrowersSidurFrm::removeRow(TTvADODataSet&)
{
    // A second stop behind the hidden delete button: a removal that gets this far is aborted.
    Abort();
}

// Sends the row Qry1 stands on to the update procedure, so the cursor must be on the row being
// written. AmountToPrint is not among the parameters: it serves the label run and is not stored by
// this call.
void TGrowersSidurFrm::UpdateOrderLine()
{
    const TTvADODataSet& row = Qry1();
    const auto value = [&row](const char16_t* field) { return row.FieldByName(QString::fromUtf16(field)).value(); };
    TTvADOStoredProc proc(connection(), u"SP82u_GrowersSidur;1"_s);
    proc.addParam(u"@PMarketer"_s, ftInteger, pdInput, value(u"MarketerCode"));
    // The user sent is the one signed in, not the row's UserCode.
    proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    proc.addParam(u"@PDate"_s, ftDateTime, pdInput, value(u"ADate"));
    proc.addParam(u"@PExtProductCode"_s, ftInteger, pdInput, value(u"ExtProductCode"));
    proc.addParam(u"@PAmountOrdered"_s, ftInteger, pdInput, value(u"AmountOrdered"));
    proc.addParam(u"@PPalletsOrdered"_s, ftFloat, pdInput, value(u"PalletsOrdered"));
    proc.addParam(u"@PBoxesInPallet"_s, ftInteger, pdInput, value(u"BoxesInPallet"));
    proc.addParam(u"@PAmountGrower"_s, ftInteger, pdInput, value(u"AmountGrower"));
    proc.addParam(u"@PMarketerTime"_s, ftDateTime, pdInput, value(u"MarketerTime"));
    proc.addParam(u"@PGrowerTime"_s, ftDateTime, pdInput, value(u"GrowerTime"));
    // The length matches the 50 characters declared for the Remarks field.
    proc.addParam(u"@PRemarks"_s, ftString, pdInput, value(u"Remarks"), 50);
    proc.addParam(u"@PSerial"_s, ftInteger, pdInput, value(u"Serial"));
    proc.addParam(u"@PFieldCode"_s, ftInteger, pdInput, value(u"FieldCode"));
    proc.ExecProc();
}

// --- labels ---------------------------------------------------------------------------------------

void TGrowersSidurFrm::prepareLabelDialog(TGrowerStickersCreateFrm& dialog)
{
    // Sets what is the same for every line of one marketer and day. PrintBtnClick uses it for the
    // user's window and Label3Click for its own dialog; the product, plot and amount are filled in
    // afterwards.
    const int code = marketer();
    dialog.MarketerCode = code;
    dialog.edtClient()->hide();
    if (auto* caption = dialog.findChild<QLabel*>(u"lblClient"_s))
        caption->hide();
    // The flag is tested before the codes and so wins over them. Marketer 115 gets the names with
    // the second argument true if flagged and plain names if not, 112 without the flag gets the
    // two sizes, and the rest get the types.
    if (m_usesQuorvane)
        dialog.offerStickers(TStickerChoice::Names, true);
    else if (code == kDorstam)
        dialog.offerStickers(TStickerChoice::Names);
    else if (code == kBrivane)
        dialog.offerStickers(TStickerChoice::TwoSizes);
    else
        dialog.offerStickers(TStickerChoice::Types);
    // The labels take their day from the date box, so it must agree with the lines shown;
    // ADateChange restores it after a failed read for that reason.
    dialog.ADate()->setDate(m_aDate->date());
}

void TGrowersSidurFrm::fillRunLine(TGrowerStickersCreateFrm& dialog, const TDataSet& line)
{
    // A plot the list lacks leaves none, which the print refuses.
    const int plot = line.FieldByName(u"FieldCode"_s).asInteger();
    const QVariant fieldNo = m_data.FieldsQry->Lookup(u"Code"_s, plot, u"FieldNo"_s);
    dialog.FieldCode = fieldNo.isNull() ? 0 : plot;
    dialog.edtField()->setText(fieldNo.toString());
    dialog.edtProduct()->setText(QString::number(line.FieldByName(u"ExtProductCode"_s).asInteger()));
    // The run prints AmountToPrint, whereas the single dialog opened by PrintBtnClick is offered
    // AmountGrower.
    dialog.edtAmount()->setText(QString::number(line.FieldByName(u"AmountToPrint"_s).asInteger()));
}

void TGrowersSidurFrm::PrintBtnClick()
{
    TTvADODataSet& rows = Qry1();
    // Posted first, so that the dialog is filled from values already written.
    if (rows.isEditing())
        rows.Post();
    // A label window already open is used again; a new one is made only when there is none.
    TGrowerStickersCreateFrm* dialog = GrowerStickersCreateFrm;
    if (!dialog)
        dialog = TGrowerStickersCreateFrm::CreateForMarketer(m_data, nullptr, marketer());
    prepareLabelDialog(*dialog);
    // What the line lacks, the user's window keeps of its own.
    if (rows.Active() && !rows.IsEmpty()) {
        TTvADODataSet& products = *m_data.ExtMarketerProductsQry;
        const QVariant product = rows.FieldByName(u"ExtProductCode"_s).value();
        // Locate moves the shared product list to the line's product, and the name is then read
        // from that record. If the product is not there, both boxes keep what they had.
        if (products.Locate(u"Serial"_s, product)) {
            dialog->edtProduct()->setText(QString::number(product.toInt()));
            dialog->lblProduct()->setText(products.FieldByName(u"Name"_s).asString());
        }
        const TField& plot = rows.FieldByName(u"FieldCode"_s);
        TTvADODataSet& plots = *m_data.FieldsQry;
        // An empty, zero or unknown plot leaves the dialog's plot alone.
        if (!plot.isNull() && plot.asInteger() > 0 && plots.Locate(u"Code"_s, plot.asInteger())) {
            dialog->FieldCode = plot.asInteger();
            dialog->edtField()->setText(plots.FieldByName(u"FieldNo"_s).asString());
        }
        dialog->edtAmount()->setText(QString::number(rows.FieldByName(u"AmountGrower"_s).asInteger()));
    }
    dialog->show();
    dialog->raise();
}

void TGrowersSidurFrm::Label3Click()
{
    if (tell(mtConfirmation, LangText(1876), mbYes | mbNo) != mrYes)
        return;
    TTvADODataSet& rows = Qry1();
    if (!rows.Active())
        return;
    if (rows.isEditing())
        rows.Post();
    // The clone has a cursor of its own over the same rows, so the loop does not move the user's
    // line in the grid.
    TDataSet lines;
    lines.Clone(rows, ltReadOnly);
    const TField& toPrint = lines.FieldByName(u"AmountToPrint"_s);
    const TField& plot = lines.FieldByName(u"FieldCode"_s);
    // One dialog of the screen's own prints every line, made for the first line that has labels:
    // a label window the user has open is neither taken nor closed.
    std::unique_ptr<TGrowerStickersCreateFrm> dialog;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        // A line needs both a positive amount and a plot to be printed; the others are passed over
        // without a message.
        if (toPrint.isNull() || toPrint.asInteger() <= 0 || plot.isNull() || plot.asInteger() <= 0)
            continue;
        // False for the first printed line and true from then on. With amounts 0, 20 and 30, all
        // with plots, the first line is skipped, the second makes the dialog and prints with
        // false, and the third prints with true.
        const bool further = dialog != nullptr;
        if (!further) {
            // The pointer owns the dialog, so it is destroyed at the end of the run and also when
            // a print throws.
            dialog = std::make_unique<TGrowerStickersCreateFrm>(m_data, marketer());
            prepareLabelDialog(*dialog);
        }
        fillRunLine(*dialog, lines);
        dialog->printRunLine(further);
    }
}

// --- the delivery note ------------------------------------------------------------------------------

void TGrowersSidurFrm::Label2Click()
{
    TTvADODataSet& rows = Qry1();
    if (!rows.Active() || rows.IsEmpty())
        return;
    // An approval still being typed belongs to the order before it goes into the note.
    commitEditor();
    if (rows.isEditing())
        rows.Post();
    // Asked after the post, so a cancel here still leaves the typed approval saved.
    if (tell(mtConfirmation, LangText(1878), mbOK | mbCancel) != mrOk)
        return;
    // The client lookup below needs ClientsQry open.
    for (TTvADODataSet* list : {m_data.ClientsQry, m_data.MarketersProductsQry})
        if (!list->Active())
            list->Open();
    auto* send = qobject_cast<TSendFrm*>(TCommandTable::find().OpenSend(3, marketer(), {}, false));
    // The cast gives null both when no window came back and when it is of another class; either
    // stops here before anything is appended.
    if (!send)
        throw TDbError(MessageText(9105));
    TTvADODataSet& header = send->HQry();
    header.Append();
    try {
        header.FieldByName(u"ClientCode"_s)
            .setValue(m_data.ClientsQry->Lookup(u"MarketerCode"_s, marketer(), u"UserSerial"_s));
        // A note to a Quorvane marketer names the marketer's warehouse that receives it.
        if (m_usesQuorvane)
            send->chooseBranch(true);
        // The header is posted before the first line is appended, so the lines join a note that
        // already exists.
        header.Post();
    } catch (...) {
        // No warehouse chosen, or the note refused: nothing of it stays, nor the window opened for it.
        header.Cancel();
        send->close();
        throw;
    }

    TDataSet orders;
    orders.Clone(rows, ltReadOnly);
    const TField& approved = orders.FieldByName(u"AmountGrower"_s);
    const TField& boxes = orders.FieldByName(u"BoxesInPallet"_s);
    TTvADODataSet& line = send->DQry();
    for (orders.First(); !orders.Eof(); orders.Next()) {
        // Lines the grower did not approve, or approved with zero, do not go into the note.
        if (approved.isNull() || approved.asInteger() <= 0)
            continue;
        const int amount = approved.asInteger();
        line.Append();
        line.FieldByName(u"ExtProductCode"_s).setValue(orders.FieldByName(u"ExtProductCode"_s).value());
        line.FieldByName(u"ExtPalletCode"_s).setValue(m_data.ExtPalletsQry->FieldByName(u"Code"_s).value());
        // Whole pallets only, by integer division: 130 boxes at 60 to a pallet give 2, and the
        // other 10 show only in Amount. Zero boxes per pallet gives 0 pallets instead of a
        // division by zero.
        line.FieldByName(u"PalletsNo"_s).setValue(boxes.asInteger() == 0 ? 0 : amount / boxes.asInteger());
        line.FieldByName(u"Amount"_s).setValue(amount);
        line.FieldByName(u"FieldCode"_s).setValue(orders.FieldByName(u"FieldCode"_s).value());
        // Ties the line of the note to the order line it came from.
        line.FieldByName(u"GrowerSidurSerial"_s).setValue(orders.FieldByName(u"Serial"_s).value());
        line.Post();
    }
    // The window is brought up only now, with its lines already filled in.
    send->show();
    send->raise();
    send->activateWindow();
}

void TGrowersSidurFrm::BitBtn1Click()
{
    // The report gets the combo's marketer and the day in the date box, whichever row the grid
    // stands on.
    OpenGrowersSidurWebReport(marketer(), m_aDate->date());
}
