/*
 * Runs the maintenance diary: a group selector, the tools of that group and the actions recorded
 * for the current tool. A change of group reloads the action types and then the tools; opening or
 * scrolling the tools reloads the actions, so data flows from group to tool to action. Saves come
 * back from the base form through writeHeader and writeLine. Actions of type 1000 and up are
 * carried out by a list, which is stored with the action and opened in a second form once the post
 * is through. FOpenDetailsAfterPost carries that wish from the write to the after-post event.
 */
#include "diarymaintfrm.h"
#include "diarymaintdetailsfrm.h"
#include "maintrows.h"
#include "postharvestfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TDiaryMaintFrm* DiaryMaintFrm = nullptr;

namespace {
// From this type up an action is done by a list of check items.
constexpr int kFirstListType = 1000;
// Both codes are also above kFirstListType, so these actions get a ready list and a details button
// like other list types, but openDetails shows them the post-harvest screen.
bool postHarvestType(int type) { return type == 1005 || type == 2005; }

// An expense divided among plots: a maintenance action.
constexpr int kMaintenanceExpense = 6;

// A header edit: its caption's text number, the field and the edit's name.
struct HeaderItem {
    const char16_t* label;
    int text;
    const char16_t* field;
    const char16_t* edit;
};
// The order here is the order of the grid lines in the header panel. The edit names matter too:
// edtGroup is looked up by its name after the loop.
const HeaderItem kHeaderItems[] = {
    {u"Label8", 1235, u"Name", u"DBEdit1"},      {u"Label2", 1236, u"PlateNo", u"DBEdit2"},
    {u"Label3", 1237, u"ADate", u"DBEdit3"},     {u"Label4", 1238, u"AYear", u"DBEdit4"},
    {u"Label7", 1239, u"LuMaintGroup", u"edtGroup"}, {u"Label5", 1240, u"Remarks", u"DBEdit5"},
};
} // namespace

TDiaryMaintFrm::TDiaryMaintFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"DiaryMaintFrm"_s, parent), m_data(data),
      m_maintGroupsQry(std::make_unique<TTvADODataSet>()), m_maintTypesQry(std::make_unique<TTvADODataSet>())
{
    DiaryMaintFrm = this;
    setWindowTitle(u"יומן אחזקה, טיפולים ובקרת תהליכים"_s);
    resize(1140, 640);

    TTvADODataSet& groups = *m_maintGroupsQry;
    groups.setObjectName(u"MaintGroupsQry"_s);
    groups.CommandText = u"SP48sl_MaintGroups;1"_s;
    groups.setLockType(ltBatchOptimistic);
    // This set is created here and not taken from the base, so it is given the form's connection
    // explicitly.
    groups.setDetachedConnection(&connection());
    groups.addParam(u"@PLang"_s, ftInteger, pdInput);
    groups.addField(u"Code"_s, ftInteger).setRequired();
    groups.addField(u"Name"_s, ftWideString, 50).setRequired();

    TTvADODataSet& types = *m_maintTypesQry;
    types.setObjectName(u"MaintTypesQry"_s);
    types.CommandText = u"SP48sl_MaintTypes;1"_s;
    types.setLockType(ltReadOnly);
    types.setDetachedConnection(&connection());
    types.addParam(u"@PUser"_s, ftInteger, pdInput);
    // The types depend on the chosen group, so the parameters stay without values until
    // cmbMaintGroupsChange fills them and opens the set.
    types.addParam(u"@PSystemGroup"_s, ftInteger, pdInput);
    types.addParam(u"@PLang"_s, ftInteger, pdInput);
    types.addField(u"Code"_s, ftInteger).setRequired();
    types.addField(u"Name"_s, ftWideString, 50).setRequired();
    types.addField(u"DaysToNextMaint"_s, ftInteger).setRequired();

    // The lookup fields made in buildHeader and buildLines keep pointers to the two sets above, so
    // those are set up first.
    buildHeader();
    buildLines();
    buildPanels();
}

TDiaryMaintFrm::~TDiaryMaintFrm()
{
    if (DiaryMaintFrm == this)
        DiaryMaintFrm = nullptr;
}

// --- building ----------------------------------------------------------------------------

void TDiaryMaintFrm::buildHeader()
{
    TTvADODataSet& tools = HQry();
    tools.CommandText = u"SP47s_DiaryMaintH;1"_s;
    tools.setLockType(ltBatchOptimistic);
    tools.addParam(u"@PUser"_s, ftInteger, pdInput);
    tools.addParam(u"@PGroup"_s, ftInteger, pdInput);
    tools.addField(u"UserCode"_s, ftInteger).setRequired();
    tools.addField(u"UserSerial"_s, ftInteger);
    tools.addField(u"Name"_s, ftWideString, 100).setRequired().setDisplayLabel(MessageText(1235));
    tools.addField(u"PlateNo"_s, ftWideString, 30);
    tools.addField(u"MaintGroupCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(1239));
    tools.addField(u"ADate"_s, ftDateTime);
    tools.addField(u"AYear"_s, ftInteger);
    tools.addField(u"Volume"_s, ftFloat);
    tools.addField(u"Remarks"_s, ftWideString, 100);
    // LuMaintGroup shows the group's name for the code in MaintGroupCode. The writes send the
    // code, so a change of group has to be made on MaintGroupCode.
    tools.addLookupField(u"LuMaintGroup"_s, ftWideString, 50, u"MaintGroupCode"_s, m_maintGroupsQry.get(), u"Code"_s,
                         u"Name"_s);
    tools.BeforeInsert = [this](TDataSet&) { HQryBeforeInsert(); };
    // Opening the tools loads the actions of the tool it lands on, so whoever opens this set must
    // have the action types ready by then.
    tools.AfterOpen = [this](TDataSet&) {
        HQryAfterOpen();
        loadLines();
    };
    tools.OnNewRecord = [this](TDataSet&) { HQryNewRecord(); };

    auto* panel = HPanel();
    panel->setFixedHeight(186);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(16);

    auto* listColumn = new QVBoxLayout;
    auto* label1 = new QLabel(MessageText(2001), panel);
    label1->setObjectName(u"Label1"_s);
    m_lstMaint = new QListView(panel);
    m_lstMaint->setObjectName(u"lstMaint"_s);
    m_lstMaint->setFixedWidth(230);
    m_lstMaint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list shows the same row set as the header edits, through a model of one column that the
    // list owns.
    auto* toolNames = new TDataSetModel(&tools, m_lstMaint);
    toolNames->setColumns({u"Name"_s});
    m_lstMaint->setModel(toolNames);
    // Carries a click in the list over to the row set. A row that is already current is ignored,
    // which ends the round trip when the list was moved by the row set itself. Record numbers
    // start at 1 and list rows at 0, so list row 4 becomes record 5.
    connect(m_lstMaint->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& at) {
        if (!at.isValid() || at.row() == HQry().currentIndex())
            return;
        // A refused post of the tool being typed keeps it, and the list follows back.
        if (!runGuarded([&] { HQry().setRecNo(at.row() + 1); }))
            m_lstMaint->setCurrentIndex(m_lstMaint->model()->index(HQry().currentIndex(), 0));
    });
    // The opposite direction, from the row set to the list. The current index can be negative for
    // an empty set or lie beyond the rows the model has, and neither may reach the view.
    const auto followTool = [this](int at) {
        if (at >= 0 && at < m_lstMaint->model()->rowCount())
            m_lstMaint->setCurrentIndex(m_lstMaint->model()->index(at, 0));
    };
    connect(toolNames, &TDataSetModel::currentRowChanged, this, followTool);
    // A view loses its current index when its model is reset, so the selection is put back from
    // the row set.
    connect(toolNames, &QAbstractItemModel::modelReset, this, [this, followTool] { followTool(HQry().currentIndex()); });
    listColumn->addWidget(label1);
    listColumn->addWidget(m_lstMaint, 1);
    row->addLayout(listColumn);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int line = 0;
    for (const HeaderItem& item : kHeaderItems) {
        auto* label = new QLabel(MessageText(item.text), panel);
        label->setObjectName(QString::fromUtf16(item.label));
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromUtf16(item.edit));
        edit->setMinimumWidth(260);
        bindField(*edit, tools, QString::fromUtf16(item.field));
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        // The name edit is remembered because a new tool starts there and the Name field sends the
        // focus to it.
        if (QStringView(item.field) == u"Name")
            m_edtName = edit;
        ++line;
    }
    m_edtGroup = findChild<QLineEdit*>(u"edtGroup"_s);
    // The group's name is a looked-up value and cannot be typed; the edit opens a picker that sets
    // the code instead.
    m_edtGroup->setReadOnly(true);
    m_edtGroup->setCursor(Qt::PointingHandCursor);
    m_edtGroup->setStyleSheet(u"QLineEdit { background: #f4f6fa; }"_s);
    OpenPickerOnEnter(*m_edtGroup, [this] { edtGroupClick(); });
    tools.FieldByName(u"Name"_s).focusHandler = [this] { m_edtName->setFocus(); };

    auto* volumeLabel = new QLabel(MessageText(1249), panel);
    volumeLabel->setObjectName(u"Volumelbl"_s);
    auto* volume = new QLineEdit(panel);
    volume->setObjectName(u"DBEdit6"_s);
    volume->setFixedWidth(110);
    bindField(*volume, tools, u"Volume"_s);
    grid->addWidget(volumeLabel, 0, 2);
    grid->addWidget(volume, 0, 3);
    grid->setColumnStretch(4, 1);
    row->addLayout(grid, 1);
}

void TDiaryMaintFrm::buildLines()
{
    TTvADODataSet& actions = DQry();
    actions.CommandText = u"SP47s_DiaryMaintD;1"_s;
    actions.setLockType(ltBatchOptimistic);
    actions.addParam(u"@PUser"_s, ftInteger, pdInput);
    actions.addParam(u"@PSerial"_s, ftInteger, pdInput);
    actions.addField(u"UserCode"_s, ftInteger).setRequired();
    actions.addField(u"UserSerial"_s, ftInteger);
    actions.addField(u"MasterSerial"_s, ftInteger).setRequired();
    actions.addField(u"ADate"_s, ftDateTime).setRequired().setDisplayLabel(MessageText(1241));
    actions.addField(u"MaintTypeCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(1242));
    // The description is required, also for actions done by a list; for those
    // DQryMaintTypeCodeChange fills it in, so the user need not type one.
    actions.addField(u"Description"_s, ftWideString, 100).setRequired().setDisplayLabel(MessageText(1243));
    actions.addField(u"ATime"_s, ftDateTime).setDisplayLabel(MessageText(1244));
    // Details is read-only and is not sent by actionValues. Its column serves as the button that
    // opens the list.
    actions.addField(u"Details"_s, ftInteger).setReadOnly().setDisplayLabel(MessageText(1245));
    actions.addField(u"km"_s, ftInteger).setDisplayLabel(MessageText(1246));
    actions.addField(u"NextMaint"_s, ftDateTime).setDisplayLabel(MessageText(1247));
    actions.addField(u"Remarks"_s, ftWideString, 100).setDisplayLabel(MessageText(1248));
    actions.addField(u"Cost"_s, ftFloat).setDisplayLabel(u"עלות"_s);
    actions.addLookupField(u"LuMaintType"_s, ftWideString, 50, u"MaintTypeCode"_s, m_maintTypesQry.get(), u"Code"_s,
                           u"Name"_s)
        .setDisplayLabel(MessageText(1242));
    actions.OnNewRecord = [this](TDataSet&) { DQryNewRecord(); };
    // The handler hangs on the stored code and not on the looked-up name, because the code is what
    // the picker sets.
    actions.FieldByName(u"MaintTypeCode"_s).OnChange = [this](TField&) { DQryMaintTypeCodeChange(); };
    actions.AfterPost = [this](TDataSet&) { DQryAfterPost(); };

    addLineColumn(u"ADate"_s, 1241).editMask(kDateEditMask).width(92);
    addLineColumn(u"LuMaintType"_s, 1242).picker().width(170);
    addLineColumn(u"Description"_s, 1243).width(190);
    addLineColumn(u"ATime"_s, 1244).time().width(60);
    addLineColumn(u"Details"_s, 1245).picker().width(60);
    addLineColumn(u"km"_s, 1246).width(80);
    addLineColumn(u"NextMaint"_s, 1247).editMask(kDateEditMask).width(100);
    addLineColumn(u"Remarks"_s, 1248).width(220);
    // The cost has no text number, hence the 0; its label is fixed in Hebrew on the field, and
    // translate hides the column in other languages.
    addLineColumn(u"Cost"_s, 0).width(70);
}

void TDiaryMaintFrm::buildPanels()
{
    // The group selector stands in the top panel, after the navigator.
    auto* top = static_cast<QHBoxLayout*>(findChild<QWidget*>(u"TPanel"_s)->layout());
    auto* label6 = new QLabel(MessageText(1234), this);
    label6->setObjectName(u"Label6"_s);
    m_cmbMaintGroups = new TLookupCombo(this);
    m_cmbMaintGroups->setObjectName(u"cmbMaintGroups"_s);
    m_cmbMaintGroups->setMinimumWidth(180);
    m_cmbMaintGroups->setListSource(m_maintGroupsQry.get(), u"Code"_s, u"Name"_s);
    // Places are counted from the navigator's last button. If that stands at 5, the gap goes to 6,
    // the label to 7 and the selector to 8, each insert pushing the later widgets on.
    const int at = top->indexOf(findChild<QWidget*>(u"imgDown"_s)) + 1;
    top->insertSpacing(at, 24);
    top->insertWidget(at + 1, label6);
    top->insertWidget(at + 2, m_cmbMaintGroups);
    connect(m_cmbMaintGroups, &TLookupCombo::keyValueChanged, this,
            [this] { runGuarded([this] { cmbMaintGroupsChange(); }); });

    // The cost link of the action, shown in Hebrew only.
    auto* bottom = new QHBoxLayout(BPanel());
    bottom->setContentsMargins(12, 4, 12, 4);
    m_label17 = new QLabel(u"<a href=\"#\">העמסת עלויות שורה</a>"_s, BPanel());
    m_label17->setObjectName(u"Label17"_s);
    m_label17->setTextFormat(Qt::RichText);
    m_label17->setCursor(Qt::PointingHandCursor);
    connect(m_label17, &QLabel::linkActivated, this, [this] { runGuarded([this] { Label17Click(); }); });
    bottom->addWidget(m_label17);
    bottom->addStretch();
}

// --- creation and closing ----------------------------------------------------------------

void TDiaryMaintFrm::FormCreate()
{
    // The groups first: the tools of the group chosen, and their lines, before the base creates
    // the lines grid on them.
    btnRetryClick();
    TTvBasicMasterDetailFrm::FormCreate();
    // A group without tools has no tool whose actions could be shown, so the lines are left closed
    // after the base has finished.
    if (!HQry().Active() || HQry().IsEmpty())
        DQry().Close();
    if (language() > 1)
        translate();
    // Dividing the cost is the expense screen's: until that screen is part of the program the
    // link says so instead of pretending.
    const bool canDivide = ScreenRegistry::instance().has(u"TInvoiceDivideFrm"_s);
    m_label17->setEnabled(canDivide);
    if (!canDivide)
        m_label17->setText(u"העמסת עלויות שורה"_s);   // greyed, not drawn as a link
    m_label17->setToolTip(canDivide ? u"לחץ על מנת לחלק את ההוצאות לפי חלקות"_s : MessageText(7330));
}

// The captions are the language's from their making; the cost is Hebrew only.
void TDiaryMaintFrm::translate()
{
    setWindowTitle(MessageText(149));
    m_label17->hide();
    BPanel()->hide();
    // The column is looked up by field name because its position may differ; without such a model
    // or column the result is -1 and nothing is hidden.
    const auto* model = qobject_cast<TDataSetModel*>(DGrid()->model());
    if (const int cost = model ? model->columnOf(u"Cost"_s) : -1; cost >= 0)
        DGrid()->setColumnHidden(cost, true);
}

void TDiaryMaintFrm::FormClose(TCloseAction& action)
{
    TTvBasicMasterDetailFrm::FormClose(action);
    // The activity editor reads the sprayers anew, with what was changed here.
    if (m_data.SprayersQry->Active())
        m_data.SprayersQry->Close();
}

// --- groups and tools --------------------------------------------------------------------

QVariant TDiaryMaintFrm::selectedGroup() const
{
    return m_cmbMaintGroups->keyValue();
}

// Reads the groups in the current language, returns the selector to the first group and reloads
// everything below it.
void TDiaryMaintFrm::btnRetryClick()
{
    TTvADODataSet& groups = MaintGroupsQry();
    groups.Close();
    groups.ParamByName(u"@PLang"_s).setValue(language());
    groups.Open();
    {
        // Filling the selector and setting its key would each set off a reload through
        // keyValueChanged. The signals are held back for this block, and one reload follows after
        // it.
        const QSignalBlocker quiet(m_cmbMaintGroups);
        m_cmbMaintGroups->fill();
        // Key 1 is the fallback for an empty list of groups; when there are rows, the first one's
        // code replaces it.
        m_cmbMaintGroups->setKeyValue(1);
        if (!groups.IsEmpty())
            m_cmbMaintGroups->setKeyValue(groups.FieldByName(u"Code"_s).valueAtRow(groups.storeRowAt(0)));
    }
    // Read again even when the group stays the one it was.
    cmbMaintGroupsChange();
}

void TDiaryMaintFrm::cmbMaintGroupsChange()
{
    // The new group is read before the pending tool is dealt with, since the failure path below
    // sets the selector back.
    const QVariant group = selectedGroup();
    TTvADODataSet& tools = HQry();
    // A new tool typed with a name is saved into the group it was typed in; one without a name
    // is given up.
    if (tools.isEditing()) {
        // This covers an existing tool being edited as well: with its name emptied, the change is
        // dropped and the stored tool stays.
        if (tools.FieldByName(u"Name"_s).asString().isEmpty()) {
            tools.Cancel();
        } else {
            try {
                // The tool got its group code when it was started, so the post does not move it to
                // the group just chosen.
                tools.Post();
            } catch (...) {
                // The selector goes back to the group whose tools are shown.
                const QSignalBlocker quiet(m_cmbMaintGroups);
                // The parameter still holds the old group at this point, because it is given the
                // new one only further down. With the signals blocked, setting the selector back
                // does not start this method again.
                m_cmbMaintGroups->setKeyValue(tools.ParamByName(u"@PGroup"_s).value());
                // Passing the error on skips the reload below, so the tool being typed stays on
                // screen and the caller can report why it was refused.
                throw;
            }
        }
    }
    // The types are opened before the tools, because opening the tools loads the actions, whose
    // LuMaintType names are looked up in this set.
    TTvADODataSet& types = MaintTypesQry();
    types.Close();
    types.ParamByName(u"@PUser"_s).setValue(userCode());
    types.ParamByName(u"@PSystemGroup"_s).setValue(group);
    types.ParamByName(u"@PLang"_s).setValue(language());
    types.Open();

    // The actions are closed first so that none of the old group's stay on screen while the tools
    // change.
    DQry().Close();
    tools.Close();
    tools.ParamByName(u"@PUser"_s).setValue(userCode());
    tools.ParamByName(u"@PGroup"_s).setValue(group);
    // Without a chosen group there is nothing to read, and both tools and actions stay closed.
    if (!group.isNull())
        tools.Open();
}

void TDiaryMaintFrm::loadLines()
{
    // Reached both when the tools are opened and when their cursor moves. With no tool to belong
    // to, the actions are closed, so those of the previous tool do not linger.
    TTvADODataSet& tools = HQry();
    if (!tools.Active() || tools.IsEmpty()) {
        DQry().Close();
        return;
    }
    DQry().Close();
    DQry().ParamByName(u"@PUser"_s).setValue(userCode());
    // The tool's serial ties the two sets together: for a tool with serial 12 the actions are read
    // with @PSerial 12.
    DQry().ParamByName(u"@PSerial"_s).setValue(tools.FieldByName(u"UserSerial"_s).value());
    reloadLines();
}

void TDiaryMaintFrm::HQryNewRecord()
{
    if (m_edtName)
        m_edtName->setFocus();
    HQry().FieldByName(u"UserCode"_s).setValue(userCode());
    // A new tool belongs to the group on the selector, which is also the group the tool list was
    // read for.
    HQry().FieldByName(u"MaintGroupCode"_s).setValue(selectedGroup());
}

void TDiaryMaintFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    loadLines();
}

void TDiaryMaintFrm::HQryBeforeDelete()
{
    // A tool with recorded actions must not be deleted, as they refer to it by its serial. Abort
    // ends the delete after the message, before the base's own step is reached.
    if (DQry().Active() && !DQry().IsEmpty()) {
        tell(mtError, MessageText(1250));
        Abort();
    }
    TTvBasicMasterDetailFrm::HQryBeforeDelete();
}

void TDiaryMaintFrm::edtGroupClick()
{
    TTvADODataSet& tools = HQry();
    if (!tools.Active() || ReadOnlyUser)
        return;
    // The pick goes into MaintGroupCode of the current tool, and the edit shows the new name
    // through the lookup field.
    PickCode(connection(), m_edtGroup, MaintGroupsQry(), 1230, tools, u"MaintGroupCode"_s);
}

// --- actions -----------------------------------------------------------------------------

void TDiaryMaintFrm::DGridEnter()
{
    TTvBasicMasterDetailFrm::DGridEnter();
    // Actions need a tool to belong to. Without one the focus returns to the header and the error
    // stops the entry into the grid.
    if (!HQry().Active() || HQry().IsEmpty()) {
        HPanel()->setFocus();
        throw TDbError(MessageText(2340));
    }
    // A tool still being typed is saved first, because a new action copies the tool's serial and
    // that must exist by then.
    if (HQry().isEditing())
        HQry().Post();
}

void TDiaryMaintFrm::DQryNewRecord()
{
    DQry().FieldByName(u"UserCode"_s).setValue(userCode());
    // The link to the tool is fixed when the action is started, from the tool that is current at
    // that moment.
    DQry().FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
}

void TDiaryMaintFrm::DQryMaintTypeCodeChange()
{
    TTvADODataSet& action = DQry();
    const int type = action.FieldByName(u"MaintTypeCode"_s).asInteger();
    // From type 1000 up the work is described by the list, so a standard text takes the place of
    // the required description, replacing one already typed.
    if (type >= kFirstListType)
        action.FieldByName(u"Description"_s).setValue(MessageText(1233));
    TTvADODataSet& types = MaintTypesQry();
    const TField& day = action.FieldByName(u"ADate"_s);
    // Without a date of its own the action has no next one to count to.
    if (day.isNull() || !types.Active() || !types.Locate(u"Code"_s, type))
        return;
    // Locate has left the types on the chosen one, so its interval is read here. With a date of 1
    // March and 30 days, the next date becomes 31 March. An interval of 0 leaves the next date as
    // it was.
    if (const int days = types.FieldByName(u"DaysToNextMaint"_s).asInteger(); days > 0)
        action.FieldByName(u"NextMaint"_s).setValue(day.asDateTime().addDays(days));
}

void TDiaryMaintFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();
    TTvADODataSet& action = DQry();
    const auto* model = qobject_cast<TDataSetModel*>(DGrid()->model());
    // The button belongs to the grid's current column, so the column is turned back into its field
    // to tell which picker is meant. No field means there is nothing to open.
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    if (!f || !action.Active())
        return;
    if (f->fieldName() == u"LuMaintType"_s) {
        if (ReadOnlyUser)
            return;
        // The list stays on the chosen type, whose interval the type's change then takes.
        PickCode(connection(), DGrid(), MaintTypesQry(), 1231, action, u"MaintTypeCode"_s);
    } else if (f->fieldName() == u"Details"_s) {
        // Types below 1000 have no list, and the user is told so.
        if (action.FieldByName(u"MaintTypeCode"_s).asInteger() < kFirstListType) {
            ShowMessage(MessageText(1232));
            return;
        }
        // A new action is posted first; its details open after the post.
        if (action.State() == dsInsert) {
            // The post runs DQryBeforePost, which sets FOpenDetailsAfterPost, and then
            // DQryAfterPost, which opens the details. Going on to openDetails from here would open
            // them a second time.
            action.Post();
            return;
        }
        openDetails();
    }
}

void TDiaryMaintFrm::openDetails()
{
    // Expects a stored current action: the details form takes its key and type from this same row.
    const int type = DQry().FieldByName(u"MaintTypeCode"_s).asInteger();
    if (postHarvestType(type)) {
        // Its own instance for this tool: the main window's belongs to no machine.
        TPostHarvestFrm::CreateForMachine(this, HQry().FieldByName(u"UserSerial"_s).asInteger())->ShowModal();
        return;
    }
    // A details form that is still alive is shown again; otherwise a new one is made, which reads
    // the current action in its constructor.
    auto* details = DiaryMaintDetailsFrm ? DiaryMaintDetailsFrm : new TDiaryMaintDetailsFrm(m_data, this);
    details->ShowModal();
}

void TDiaryMaintFrm::DQryAfterPost()
{
    // The flag is set only after a new list action has been stored, so posting an edited row opens
    // nothing.
    if (!FOpenDetailsAfterPost)
        return;
    // The guard clears the flag even when opening the details throws; left set, it would open them
    // after the next ordinary post.
    const auto clear = qScopeGuard([this] { FOpenDetailsAfterPost = false; });
    openDetails();
}

void TDiaryMaintFrm::Label17Click()
{
    TTvADODataSet& action = DQry();
    // Pending changes are saved first so that the key and the cost passed on are the stored ones.
    // For a new list action this post also opens its details before the method goes on.
    if (action.isEditing())
        action.Post();
    // A serial of 0 covers an action without a key, to which no expense could be tied.
    if (!action.Active() || action.IsEmpty() || action.FieldByName(u"UserSerial"_s).asInteger() == 0) {
        tell(mtInformation, MessageText(2269));
        return;
    }
    // The action is named by its own serial and its tool by ExpenseSource. An action with serial 7
    // on tool 12 goes as ExpenseSerial 7 and ExpenseSource 12, with its cost as the amount to
    // divide.
    const QVariantMap args{
        {u"ExpenseType"_s, kMaintenanceExpense},
        {u"ExpenseSerial"_s, action.FieldByName(u"UserSerial"_s).asInteger()},
        {u"Amount"_s, action.FieldByName(u"Cost"_s).asFloat()},
        {u"ADate"_s, action.FieldByName(u"ADate"_s).asDateTime()},
        {u"ExpenseSource"_s, action.FieldByName(u"MasterSerial"_s).asInteger()},
        {u"FromExpensesList"_s, false},
    };
    // An open one is brought forward as it is, still on the action it was opened for.
    QWidget* divide = ScreenRegistry::instance().single(u"TInvoiceDivideFrm"_s, connection(), args,
                                                        u"InvoiceDivideFrm"_s);
    divide->show();
    divide->raise();
    divide->activateWindow();
}

// --- writes ------------------------------------------------------------------------------

void TDiaryMaintFrm::writeHeader(TTvADODataSet&, bool inserting)
{
    // The row set handed in by the base is not used, as both writes work on the current row of
    // HQry.
    inserting ? InsertMaintHeader() : UpdateMaintHeader();
}

void TDiaryMaintFrm::removeHeader(TTvADODataSet&)
{
    DeleteMaintHeader();
}

namespace {
// The tool's values after its key, alike for both writes.
void toolValues(TRowWriter& writer)
{
    writer.fieldOrZero(u"@PName"_s, u"Name"_s, ftWideString, 100)
        .fieldOrZero(u"@PPlateNo"_s, u"PlateNo"_s, ftWideString, 100)
        .fieldOrZero(u"@PMaintGroupCode"_s, u"MaintGroupCode"_s, ftInteger)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PAYear"_s, u"AYear"_s, ftInteger)
        .fieldOrZero(u"@PVolume"_s, u"Volume"_s, ftFloat)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 100);
    // The procedure runs here, so the key parameters must already be in the writer when this is
    // called.
    writer.exec();
}

// The action's values after its key; only the next date goes as null when it has none.
void actionValues(TRowWriter& writer)
{
    writer.fieldOrZero(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PDescription"_s, u"Description"_s, ftWideString, 100)
        .fieldOrZero(u"@PMaintTypeCode"_s, u"MaintTypeCode"_s, ftInteger)
        .field(u"@PNextMaint"_s, u"NextMaint"_s, ftDateTime)
        .fieldOrZero(u"@PKm"_s, u"km"_s, ftFloat)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 100)
        .fieldOrZero(u"@PATime"_s, u"ATime"_s, ftDateTime)
        .fieldOrZero(u"@PCost"_s, u"Cost"_s, ftFloat);
    // As with the tools, this call ends the building of parameters; nothing added afterwards would
    // reach the procedure.
    writer.exec();
}
} // namespace

void TDiaryMaintFrm::InsertMaintHeader()
{
    TRowWriter writer(connection(), u"SP47iA_DiaryMaintH;1"_s, HQry());
    // A new tool and an existing one differ in how the key is given: newRow here, ownRow for the
    // update. The values after it are the same.
    MaintRows::newRow(writer);
    toolValues(writer);
}

void TDiaryMaintFrm::UpdateMaintHeader()
{
    TRowWriter writer(connection(), u"SP47u_DiaryMaintH;1"_s, HQry());
    MaintRows::ownRow(writer);
    toolValues(writer);
}

void TDiaryMaintFrm::DeleteMaintHeader()
{
    MaintRows::deleteRow(connection(), u"SP47d_DiaryMaintH;1"_s, HQry());
}

void TDiaryMaintFrm::writeLine(TTvADODataSet&, bool inserting)
{
    // The base calls this while the row is being posted, so an exception from here keeps the row
    // from counting as saved.
    DQryBeforePost(inserting);
}

void TDiaryMaintFrm::DQryBeforePost(bool inserting)
{
    // A change to an existing action is a single write. It adds no ready list and leaves the flag
    // alone.
    if (!inserting) {
        UpdateMaintLine();
        return;
    }
    TTvADODataSet& line = DQry();
    // The type is read once, before anything is written, and decides both whether the list is
    // added and whether the details open afterwards.
    const bool byList = line.FieldByName(u"MaintTypeCode"_s).asInteger() >= kFirstListType;
    // The action and its ready list are stored together or not at all, so posting the row
    // again after a failure stores it once.
    TTvTransaction tx(connection());
    try {
        // The order matters: AddReadyList passes the action's UserSerial, which the row has only
        // after this insert.
        InsertMaintLine();
        if (byList)
            AddReadyList();
        // Leaving the block before this point, by an exception from either write, drops both of
        // them.
        tx.commit();
    } catch (...) {
        // The serial given during the failed attempt belongs to a row that was not stored.
        // Clearing it lets the row start again as a new one without a key, and the error goes on
        // to the caller.
        line.FieldByName(u"UserSerial"_s).clear();
        throw;
    }
    // Set after the commit, so a failed store never leads to opening the details of an action that
    // does not exist.
    FOpenDetailsAfterPost = byList;
}

void TDiaryMaintFrm::removeLine(TTvADODataSet&)
{
    DeleteMaintLine();
}

void TDiaryMaintFrm::InsertMaintLine()
{
    TRowWriter writer(connection(), u"SP47iB_DiaryMaintD;1"_s, DQry());
    // The new action's key is settled here, and AddReadyList relies on finding it in the row
    // afterwards.
    MaintRows::newRow(writer);
    actionValues(writer);
}

void TDiaryMaintFrm::UpdateMaintLine()
{
    TRowWriter writer(connection(), u"SP47uB_DiaryMaintD;1"_s, DQry());
    // The action is found by its own key; the values that follow include its tool's serial, as on
    // insert.
    MaintRows::ownRow(writer);
    actionValues(writer);
}

void TDiaryMaintFrm::DeleteMaintLine()
{
    // Removes the current action by its key, through a procedure of its own for the lines.
    MaintRows::deleteRow(connection(), u"SP47d_DiaryMaintD;1"_s, DQry());
}

void TDiaryMaintFrm::AddReadyList()
{
    // On the data module's general procedure object, its parameters made anew for the call.
    TTvADOStoredProc& sp = *m_data.SP1;
    // The object is shared, so parameters left from an earlier call would otherwise be sent along
    // with these.
    sp.clearParams();
    sp.setProcedureName(u"SP47ilA_AddReadyList;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // Ties the list to the action just inserted, by the serial that InsertMaintLine left in the
    // row.
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, DQry().FieldByName(u"UserSerial"_s).value());
    sp.addParam(u"@PMaintTypeCode"_s, ftInteger, pdInput, DQry().FieldByName(u"MaintTypeCode"_s).value());
    // The group is taken from the tool's row and not from the selector, since the tool's own group
    // can be changed with the picker.
    sp.addParam(u"@PMaintSystemCode"_s, ftInteger, pdInput, HQry().FieldByName(u"MaintGroupCode"_s).value());
    sp.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    // Runs between the insert and the commit in DQryBeforePost; an error here undoes the action as
    // well.
    sp.ExecProc();
}
