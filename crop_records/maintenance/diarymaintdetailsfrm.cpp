/*
 * Edits the check items that belong to one maintenance action. The constructor takes the action's
 * key and type from the current row of the open diary form, binds the key to the read procedure
 * and picks column titles by the type. That bound key also becomes the master key of new items, so
 * the form stays with one action for its whole life. Inserts and updates share itemValues and
 * differ in their procedure and key handling.
 */
#include "diarymaintdetailsfrm.h"
#include "diarymaintfrm.h"
#include "maintrows.h"

#include "framework/data/dm.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/questions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TDiaryMaintDetailsFrm* DiaryMaintDetailsFrm = nullptr;

namespace {
// The titles of the name, planned value, actual value and remarks columns: the survey of
// pollution and waste, and the pest control kinds, name them in their own words.
std::array<int, 4> titlesFor(int maintType)
{
    // The four numbers are used by position. For type 1021 the name column gets text 1264, the
    // planned value 1265, the actual value 1266 and the remarks 1267; the Done column has text
    // 1270 for all types.
    switch (maintType) {
    case 1020: return {1260, 1261, 1262, 1263};
    case 1021:
    case 1022: return {1264, 1265, 1266, 1267};
    default: return {1269, 1271, 1272, 1273};
    }
}
} // namespace

TDiaryMaintDetailsFrm::TDiaryMaintDetailsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"DiaryMaintDetailsFrm"_s, parent)
{
    DiaryMaintDetailsFrm = this;
    // The action is read once, in this constructor, so a form kept after closing would still show
    // the old one. Destroying it also clears the global, and the diary then makes a new form for
    // the next action.
    DestroyOnClose = true;
    resize(860, 440);

    // With no diary open, or no action in it, the key stays null and the type 0, which gives the
    // default titles.
    QVariant action;
    int maintType = 0;
    if (DiaryMaintFrm && DiaryMaintFrm->DQry().Active() && !DiaryMaintFrm->DQry().IsEmpty()) {
        action = DiaryMaintFrm->DQry().FieldByName(u"UserSerial"_s).value();
        maintType = DiaryMaintFrm->DQry().FieldByName(u"MaintTypeCode"_s).asInteger();
    }
    TTvADODataSet& items = Qry1();
    setListProcedure(u"SP47s_DiaryMaintDD;1"_s);
    items.setLockType(ltBatchOptimistic);
    items.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    items.addParam(u"@PSerial"_s, ftInteger, pdInput, action);
    items.addField(u"UserCode"_s, ftInteger).setRequired();
    items.addField(u"UserSerial"_s, ftInteger);
    items.addField(u"MasterSerial"_s, ftInteger).setRequired();
    items.addField(u"Name"_s, ftWideString, 50).setRequired();
    items.addField(u"Done"_s, ftBoolean);
    items.addField(u"DefaultValue"_s, ftWideString, 50);
    items.addField(u"CurrentValue"_s, ftWideString, 50);
    items.addField(u"Remarks"_s, ftWideString, 50).setRequired();
    items.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };

    const std::array<int, 4> titles = titlesFor(maintType);
    const std::pair<const char16_t*, int> columns[] = {
        {u"Name", titles[0]}, {u"Done", 1270}, {u"DefaultValue", titles[1]}, {u"CurrentValue", titles[2]},
        {u"Remarks", titles[3]},
    };
    // These widths match the columns above by position, so a column added or moved there needs the
    // same change here.
    const int widths[] = {230, 60, 170, 150, 190};
    int i = 0;
    for (const auto& [field, title] : columns) {
        SetCaption(items.FieldByName(QString::fromUtf16(field)), title);
        addColumn(QString::fromUtf16(field), title).width(widths[i++]);
    }

    // The items are written one by one: no commit, roll-back or reading again here.
    findChild<QToolButton*>(u"btnRetry"_s)->hide();
    btnCommit()->hide();
    btnRollBack()->hide();
    bPannel()->show();
    m_lblMarkAll = new QLabel(u"<a href=\"#\">%1</a>"_s.arg(MessageText(1508)), bPannel());
    m_lblMarkAll->setObjectName(u"lblMarkAll"_s);
    m_lblMarkAll->setTextFormat(Qt::RichText);
    m_lblMarkAll->setCursor(Qt::PointingHandCursor);
    // The cast relies on the base having given the bottom panel a horizontal layout; index 0 puts
    // the link before the buttons.
    static_cast<QHBoxLayout*>(bPannel()->layout())->insertWidget(0, m_lblMarkAll);
    connect(m_lblMarkAll, &QLabel::linkActivated, this, [this] { runGuarded([this] { lblMarkAllClick(); }); });
}

TDiaryMaintDetailsFrm::~TDiaryMaintDetailsFrm()
{
    if (DiaryMaintDetailsFrm == this)
        DiaryMaintDetailsFrm = nullptr;
}

void TDiaryMaintDetailsFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    setWindowTitle(MessageText(1268));
    m_lblMarkAll->setVisible(!ReadOnlyUser);
}

void TDiaryMaintDetailsFrm::Qry1NewRecord()
{
    Qry1().FieldByName(u"UserCode"_s).setValue(userCode());
    // The master key comes from the read parameter and not from the diary's current row, so a new
    // item lands in the list that is on screen.
    Qry1().FieldByName(u"MasterSerial"_s).setValue(Qry1().ParamByName(u"@PSerial"_s).value());
}

void TDiaryMaintDetailsFrm::lblMarkAllClick()
{
    TTvADODataSet& items = Qry1();
    // The link is hidden from read-only users, but the method is public and has to hold the rule
    // itself.
    if (!items.Active() || ReadOnlyUser)
        return;
    // A row still being typed is settled before the walk moves the cursor away from it.
    items.CheckBrowseMode();
    for (items.First(); !items.Eof(); items.Next()) {
        items.Edit();
        items.FieldByName(u"Done"_s).setValue(true);
        // Each post goes through writeRow to UpdateCheckLine. An exception leaves the loop with
        // the earlier items already written and the cursor on the item that failed.
        items.Post();
    }
}

void TDiaryMaintDetailsFrm::writeRow(TTvADODataSet&, bool inserting)
{
    inserting ? InsertCheckLine() : UpdateCheckLine();
}

void TDiaryMaintDetailsFrm::removeRow(TTvADODataSet&)
{
    DeleteCheckLine();
}

namespace {
// Sends the values both writes have in common and runs the procedure, so key and master parameters
// must be added before this call.
void itemValues(TRowWriter& writer)
{
    writer.fieldOrZero(u"@PName"_s, u"Name"_s, ftWideString, 50)
        .fieldOrZero(u"@PDone"_s, u"Done"_s, ftBoolean)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 50)
        .fieldOrZero(u"@PDefautValue"_s, u"DefaultValue"_s, ftWideString, 50)
        .fieldOrZero(u"@PCurrentValue"_s, u"CurrentValue"_s, ftWideString, 50);
    writer.exec();
}
} // namespace

void TDiaryMaintDetailsFrm::InsertCheckLine()
{
    TRowWriter writer(connection(), u"SP47iA_DiaryMaintDD;1"_s, Qry1());
    MaintRows::newRow(writer);
    // The master key is sent on insert only; an update finds the item by its own key and leaves it
    // under its action.
    writer.fieldOrZero(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger);
    itemValues(writer);
}

void TDiaryMaintDetailsFrm::UpdateCheckLine()
{
    TRowWriter writer(connection(), u"SP47uA_DiaryMaintDD;1"_s, Qry1());
    MaintRows::ownRow(writer);
    itemValues(writer);
}

void TDiaryMaintDetailsFrm::DeleteCheckLine()
{
    MaintRows::deleteRow(connection(), u"SP47d_DiaryMaintDD;1"_s, Qry1());
}
