/*
 * Edits combinations of spray materials as master and detail: the headers in an embedded grid, the
 * current header's materials in the lines grid. FormCreate opens the lookup lists, has a stored
 * procedure add combinations from the spray diary, and only then lets the base read the headers.
 * Opening or scrolling HQry leads to loadLines, which reads DQry for the current UserSerial. The
 * write overrides pass the current row to one stored procedure each through TRowWriter, and an
 * inserted line also causes the lines to be read again.
 */
#include "spraymaterialscombinationfrm.h"
#include "spraycomviewfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TSprayMaterialsCombinationFrm* SprayMaterialsCombinationFrm = nullptr;

// The header grid: the combinations edited in place. Its list's writes stay the document's, and
// the document's keys serve it, so a delete asks the document's one question.
class TCombinationsGrid final : public TTvBasicGridFrm {
public:
    TCombinationsGrid(TTvADOConnection& connection, TSprayMaterialsCombinationFrm& owner, TTvADODataSet& headers)
        : TTvBasicGridFrm(connection, u"SprayMaterialsCombinationHFrm"_s, &owner), m_owner(owner)
    {
        // A form is a window by default; as a plain widget it can sit in the document's header
        // panel.
        setWindowFlags(Qt::Widget);
        setKeyPreview(false);
        setSharedDataSet(headers);
        // The dataset is the document's, which opens it itself once the diary's combinations have
        // been added.
        setOpenAtCreate(false);
        setExtOptions({.askDelete = false});
        findChild<QWidget*>(u"Panel1"_s)->hide();
        findChild<QWidget*>(u"StatusBar1"_s)->hide();
        // findChild looks through all descendants by name, so clearing these names keeps a search
        // from the document from landing on the inner grid's controls. The two hides above must
        // come first, as they find their widgets by names cleared here.
        for (const QString& name : {u"BtnClose"_s, u"Nav1"_s, u"Panel1"_s, u"ToolBar1"_s, u"DesignBtn"_s,
                                    u"btnExcel"_s, u"PrintBtn"_s, u"btnRetry"_s, u"StatusBar1"_s})
            findChild<QWidget*>(name)->setObjectName(QString());
        findChild<QTabWidget*>(u"Pages"_s)->setObjectName(QString());
        dbGrid1()->setObjectName(u"SMDBGrid1"_s);
        addColumn(u"UserSerial"_s, 2451).readOnly().width(80);
        addColumn(u"Name"_s, 2452).width(240);
        addColumn(u"LuFamily"_s, 2453).picker().width(140);
        addColumn(u"IsOK"_s, 2454).booleanTexts(MessageText(1546), MessageText(1547)).width(language() > 1 ? 80 : 70);
        addColumn(u"Remarks"_s, 2455).width(280);
    }

    void dbGrid1EditButtonClick() override { m_owner.SMDBGrid1EditButtonClick(); }

protected:
    // Enter goes on to the next cell, as Tab does, once the family's picker has answered.
    bool dbGrid1KeyDown(QKeyEvent& event) override
    {
        // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out and both
        // Enter keys count as plain. Enter with Shift, Ctrl or Alt is left to the default
        // handling.
        const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!plain || (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter))
            return false;
        const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
        // Only the family cell opens its picker on Enter; on IsOK, Enter just moves on and does
        // not turn the mark.
        if (f && f->fieldName() == u"LuFamily"_s)
            m_owner.SMDBGrid1EditButtonClick();
        // The grid's own Tab handling chooses the next cell. sendEvent returns after the event is
        // handled, so an event on the stack is enough, and returning true keeps the original Enter
        // from being handled as well.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(dbGrid1(), &tab);
        return true;
    }

private:
    TSprayMaterialsCombinationFrm& m_owner;
};

TSprayMaterialsCombinationFrm::TSprayMaterialsCombinationFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"SprayMaterialsCombinationFrm"_s, parent), m_data(data)
{
    SprayMaterialsCombinationFrm = this;
    setWindowTitle(u"שילוב חומרי הדברה"_s);
    resize(1060, 620);
    buildHeader();
    buildLines();
}

TSprayMaterialsCombinationFrm::~TSprayMaterialsCombinationFrm()
{
    // The header grid goes first: its model reads HQry.
    delete m_header;
    // The focusChanged handler stays connected until the base destructor runs, and it returns at
    // once when this pointer is null.
    m_header = nullptr;
    // HQry comes from the base and outlives this class's part of the object, so a late scroll must
    // not call back into it.
    HQry().AfterScroll = nullptr;
    if (SprayMaterialsCombinationFrm == this)
        SprayMaterialsCombinationFrm = nullptr;
}

QTableView* TSprayMaterialsCombinationFrm::SMDBGrid1() const
{
    return m_header->dbGrid1();
}

// --- building ----------------------------------------------------------------------------

void TSprayMaterialsCombinationFrm::buildHeader()
{
    TTvADODataSet& headers = HQry();
    headers.CommandText = u"SP1052s_SprayMaterialsCombinationH;1"_s;
    headers.setLockType(ltBatchOptimistic);
    headers.addParam(u"@UserCode"_s, ftInteger, pdInput);
    headers.addParam(u"@Lang"_s, ftInteger, pdInput);
    headers.addField(u"UserCode"_s, ftInteger);
    headers.addField(u"UserSerial"_s, ftInteger);
    headers.addField(u"Name"_s, ftWideString, 200);
    headers.addField(u"IsOK"_s, ftBoolean);
    headers.addField(u"Remarks"_s, ftWideString, 200);
    headers.addField(u"FamilyCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(2453));
    headers.addLookupField(u"LuFamily"_s, ftWideString, 50, u"FamilyCode"_s, m_data.FamiliesQry, u"Code"_s, u"Name"_s);
    // The parameters are set at each open, so a reopened list follows the current user and
    // language.
    headers.BeforeOpen = [this](TDataSet&) {
        HQry().ParamByName(u"@UserCode"_s).setValue(userCode());
        HQry().ParamByName(u"@Lang"_s).setValue(language());
    };
    // The lines are loaded here as well as on a scroll, so the first combination shows its
    // materials right after opening, and an empty list closes them.
    headers.AfterOpen = [this](TDataSet&) {
        HQryAfterOpen();
        loadLines();
    };
    headers.OnNewRecord = [this](TDataSet&) { HQryNewRecord(); };

    // Made after the fields are declared, because the grid's constructor takes this dataset and
    // names its fields as columns.
    m_header = new TCombinationsGrid(connection(), *this, headers);
    auto* panel = HPanel();
    panel->setFixedHeight(250);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    // A combination without its family is refused with the family's cell in focus.
    headers.FieldByName(u"FamilyCode"_s).focusHandler = [this] {
        const int column = m_header->gridModel()->columnOf(u"LuFamily"_s);
        SMDBGrid1()->setFocus();
        // With no current row, a negative index becomes 0, the first row.
        SMDBGrid1()->setCurrentIndex(m_header->gridModel()->index(std::max(HQry().currentIndex(), 0), column));
    };
    // Leaving the header grid for another control of this window posts the edited combination. An
    // open cell editor is a descendant of the grid and counts as inside it. Moving to another
    // window, such as a dialog, or out of the application, where the new widget is null, posts
    // nothing, so a half-filled row stays in edit.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (!m_header)
            return;
        const auto inGrid = [this](QWidget* w) { return w && (w == SMDBGrid1() || SMDBGrid1()->isAncestorOf(w)); };
        if (inGrid(from) && !inGrid(to) && to && to->window() == this)
            runGuarded([this] { SMDBGrid1Exit(); });
    });

    // The read-only view stands in the top panel, after the navigator.
    auto* top = static_cast<QHBoxLayout*>(TPanel()->layout());
    m_btnViewCpm = new QPushButton(TPanel());
    m_btnViewCpm->setObjectName(u"btnViewCpm"_s);
    top->insertWidget(top->indexOf(findChild<QWidget*>(u"imgDown"_s)) + 1, m_btnViewCpm);
    // The spacing goes in at the button's own index and pushes it along: with imgDown at 4, the
    // button enters at 5, then the gap takes 5 and the button ends at 6.
    top->insertSpacing(top->indexOf(m_btnViewCpm), 24);
    connect(m_btnViewCpm, &QPushButton::clicked, this, [this] { runGuarded([this] { btnViewCpmClick(); }); });
}

void TSprayMaterialsCombinationFrm::buildLines()
{
    TTvADODataSet& lines = DQry();
    lines.CommandText = u"SP1053s_SprayMaterialsCombinationD;1"_s;
    lines.setLockType(ltBatchOptimistic);
    lines.addParam(u"@UserCode"_s, ftInteger, pdInput);
    lines.addParam(u"@MasterSerial"_s, ftInteger, pdInput);
    lines.addField(u"USerCode"_s, ftInteger);
    lines.addField(u"UserSerial"_s, ftInteger);
    lines.addField(u"MasterSerial"_s, ftInteger);
    // The material's name is its lookup; the code behind it is what must be there.
    lines.addField(u"SprayMaterialCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(2456));
    lines.addField(u"Remarks"_s, ftWideString, 200);
    lines.addLookupField(u"LuSprayMaterial"_s, ftWideString, 50, u"SprayMaterialCode"_s,
                         m_data.SprayMetirialsPerUserQry, u"Code"_s, u"Name"_s);
    lines.OnNewRecord = [this](TDataSet&) { DQryNewRecord(); };
    lines.AfterPost = [this](TDataSet&) { DQryAfterPost(); };
    // The material is edited through its lookup column, so a line refused for lack of a code puts
    // the focus back on the lines grid.
    lines.FieldByName(u"SprayMaterialCode"_s).focusHandler = [this] { DGrid()->setFocus(); };
    addLineColumn(u"LuSprayMaterial"_s, 2456).picker().width(260);
    addLineColumn(u"Remarks"_s, 2455).width(360);
}

// --- creation ----------------------------------------------------------------------------

void TSprayMaterialsCombinationFrm::FormCreate()
{
    // The lookups' lists, so every name shows.
    if (!m_data.FamiliesQry->Active()) {
        // The parameter must be set before the open. A list that is already open is used as it
        // stands.
        m_data.FamiliesQry->ParamByName(u"@FamilyType"_s).setValue(0);
        m_data.FamiliesQry->Open();
    }
    if (!m_data.SprayMetirialsPerUserQry->Active())
        m_data.SprayMetirialsPerUserQry->Open();
    // Combinations sprayed since the last opening join the list before it is read.
    AddNewCombinationsFromSprayDiary();
    if (DesktopAlert && DesktopAlert->isVisible())
        DesktopAlert->close();
    TTvBasicMasterDetailFrm::FormCreate();   // reads the combinations, and the first one's materials
    // The inner grid is completed only after the base has read the combinations into the dataset
    // they share.
    m_header->ensureCreated();
    SMDBGrid1()->setLayoutDirection(layoutDirection());
    m_btnViewCpm->setText(MessageText(2457));
    if (language() > 1)
        setWindowTitle(LangText(2450));
}

// --- headers and lines -------------------------------------------------------------------

void TSprayMaterialsCombinationFrm::loadLines()
{
    // Closing first means that with no combination left, the previous one's materials do not stay
    // on screen. Otherwise the parameters must be set before reloadLines, as they choose whose
    // lines are read. A new combination still has number 0, so its lines are asked for under 0.
    TTvADODataSet& lines = DQry();
    lines.Close();
    if (!HQry().Active() || HQry().IsEmpty())
        return;
    lines.ParamByName(u"@UserCode"_s).setValue(userCode());
    lines.ParamByName(u"@MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
    reloadLines();
}

void TSprayMaterialsCombinationFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    loadLines();
}

void TSprayMaterialsCombinationFrm::HQryNewRecord()
{
    HQry().FieldByName(u"UserCode"_s).setValue(userCode());
    // Its number is the insert's; the grid shows 0 until then.
    TField& serial = HQry().FieldByName(u"UserSerial"_s);
    // The field's read-only state is lifted just for this value and then put back as it was,
    // whichever it was.
    const bool readOnly = serial.readOnly();
    serial.setReadOnly(false);
    serial.setValue(0);
    serial.setReadOnly(readOnly);
    // In spite of its name, IsOK true marks a faulty combination, so a new one starts without the
    // mark.
    HQry().FieldByName(u"IsOK"_s).setValue(false);
}

void TSprayMaterialsCombinationFrm::DQryNewRecord()
{
    DQry().FieldByName(u"USerCode"_s).setValue(userCode());
    // This ties the line to the combination that is current when the line is started, and the
    // insert passes it on as @PMasterSerial.
    DQry().FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
}

// The insert gives the line no number: the lines are read again, on the new one, so that an
// edit or a delete right after it names it by its own.
void TSprayMaterialsCombinationFrm::DQryAfterPost()
{
    // Reads the flag and clears it in one step, so only the post of an inserted line reloads;
    // after an edit the flag is false and the cursor stays where it is. It is cleared before the
    // reload, so nothing that happens during the reload finds it still set.
    if (!std::exchange(m_lineInserted, false))
        return;
    reloadLines();
    // This lands on the new line as long as the stored procedure returns it last.
    DQry().Last();
}

void TSprayMaterialsCombinationFrm::SMDBGrid1Exit()
{
    // Post is called only with an edit or insert under way; leaving an untouched row writes
    // nothing.
    if (HQry().isEditing())
        HQry().Post();
}

void TSprayMaterialsCombinationFrm::SMDBGrid1EditButtonClick()
{
    TTvADODataSet& headers = HQry();
    const TField* f = m_header->gridModel()->fieldAt(SMDBGrid1()->currentIndex().column());
    if (!f || !headers.Active() || ReadOnlyUser)
        return;
    if (f->fieldName() == u"LuFamily"_s) {
        TTvADODataSet& families = *m_data.FamiliesQry;
        // The list is read again before each pick, so the picker offers the families as they are
        // now, and with family type 0 whatever type the shared list was last opened with.
        families.Close();
        families.ParamByName(u"@FamilyType"_s).setValue(0);
        families.Open();
        PickCode(connection(), SMDBGrid1(), families, 850, headers, u"FamilyCode"_s);
    } else if (f->fieldName() == u"IsOK"_s) {
        // A row already being edited or inserted is changed as it is; only a browsed row needs
        // Edit first. The turned mark stays in the row until it is posted, for instance by
        // SMDBGrid1Exit.
        if (headers.State() == dsBrowse)
            headers.Edit();
        headers.FieldByName(u"IsOK"_s).setValue(!headers.FieldByName(u"IsOK"_s).asBoolean());
    }
}

void TSprayMaterialsCombinationFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();
    // A model of another kind gives null from the cast, and the method then ends without a pick.
    const auto* model = qobject_cast<TDataSetModel*>(DGrid()->model());
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    if (!f || f->fieldName() != u"LuSprayMaterial"_s || !DQry().Active() || ReadOnlyUser)
        return;
    // The pick goes into the code field, and the lookup column shows the name that belongs to it.
    // Unlike the families, this list is not read again first.
    PickCode(connection(), DGrid(), *m_data.SprayMetirialsPerUserQry, 836, DQry(), u"SprayMaterialCode"_s);
}

void TSprayMaterialsCombinationFrm::btnViewCpmClick()
{
    // An open view is brought forward instead of making a second one. A new view has no parent; it
    // frees itself on closing, and its destructor resets the global pointer tested here.
    QWidget* view = SprayComViewFrm ? SprayComViewFrm : new TSprayComViewFrm(m_data);
    view->show();
    view->raise();
    view->activateWindow();
}

// --- writes ------------------------------------------------------------------------------

void TSprayMaterialsCombinationFrm::writeHeader(TTvADODataSet&, bool inserting)
{
    // The dataset argument is not used: the methods called read the current row of HQry
    // themselves.
    inserting ? InsertCombination() : UpdateCombination();
}

void TSprayMaterialsCombinationFrm::removeHeader(TTvADODataSet&)
{
    DeleteCombination();
}

void TSprayMaterialsCombinationFrm::writeLine(TTvADODataSet&, bool inserting)
{
    inserting ? InsertCombinationLine() : UpdateCombinationLine();
}

void TSprayMaterialsCombinationFrm::removeLine(TTvADODataSet&)
{
    DeleteCombinationLine();
}

void TSprayMaterialsCombinationFrm::InsertCombination()
{
    // @UserSerial goes in as the 0 set by HQryNewRecord and comes back into the UserSerial field
    // as the new number. Later updates, deletes and line loads name the combination by it.
    TRowWriter writer(connection(), u"SP1052i_SprayMaterialsCombinationH;1"_s, HQry());
    writer.value(u"@UserCode"_s, ftInteger, userCode())
        .fieldOrZero(u"@Name"_s, u"Name"_s, ftString, 200)
        .fieldOrZero(u"@IsOK"_s, u"IsOK"_s, ftBoolean)
        .fieldOrZero(u"@FamilyCode"_s, u"FamilyCode"_s, ftInteger)
        .fieldOrZero(u"@Remarks"_s, u"Remarks"_s, ftString, 200)
        .output(u"@UserSerial"_s, u"UserSerial"_s, ftInteger, pdInputOutput);
    writer.exec();
}

void TSprayMaterialsCombinationFrm::UpdateCombination()
{
    TRowWriter writer(connection(), u"SP1052u_SprayMaterialsCombinationH;1"_s, HQry());
    // The user code and UserSerial together name the row, and the remaining values replace what is
    // stored. The user comes from the session, not from the row's own field.
    writer.value(u"@UserCode"_s, ftInteger, userCode())
        .fieldOrZero(u"@Serial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@Name"_s, u"Name"_s, ftString, 200)
        .fieldOrZero(u"@IsOK"_s, u"IsOK"_s, ftBoolean)
        .fieldOrZero(u"@FamilyCode"_s, u"FamilyCode"_s, ftInteger)
        .fieldOrZero(u"@Remarks"_s, u"Remarks"_s, ftString, 200);
    writer.exec();
}

void TSprayMaterialsCombinationFrm::DeleteCombination()
{
    TRowWriter writer(connection(), u"SP1052d_SprayMaterialsCombinationH;1"_s, HQry());
    writer.value(u"@PUser"_s, ftInteger, userCode()).fieldOrZero(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TSprayMaterialsCombinationFrm::InsertCombinationLine()
{
    // Unlike the header's insert, this one has no output parameter, so the row in memory does not
    // learn its number.
    TRowWriter writer(connection(), u"SP1053i_SprayMaterialsCombinationD;1"_s, DQry());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .fieldOrZero(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@SprayMaterialCode"_s, u"SprayMaterialCode"_s, ftInteger)
        .fieldOrZero(u"@Remarks"_s, u"Remarks"_s, ftString, 200);
    writer.exec();
    // Set only once exec has returned: an insert that throws leaves no reload waiting for a later
    // post.
    m_lineInserted = true;
}

void TSprayMaterialsCombinationFrm::UpdateCombinationLine()
{
    TRowWriter writer(connection(), u"SP1053u_SprayMaterialsCombinationD;1"_s, DQry());
    // MasterSerial is not sent, so an update changes a line's material and remarks but asks for no
    // move to another combination.
    writer.value(u"@UserCode"_s, ftInteger, userCode())
        .fieldOrZero(u"@Serial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@SprayMatirialCode"_s, u"SprayMaterialCode"_s, ftInteger)
        .fieldOrZero(u"@Remarks"_s, u"Remarks"_s, ftString, 200);
    writer.exec();
}

void TSprayMaterialsCombinationFrm::DeleteCombinationLine()
{
    TRowWriter writer(connection(), u"SP1053d_SprayMaterialsCombinationD;1"_s, DQry());
    // The line is named by its own UserSerial, which is why DQryAfterPost has to read it back
    // after an insert.
    writer.value(u"@PUser"_s, ftInteger, userCode()).fieldOrZero(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TSprayMaterialsCombinationFrm::AddNewCombinationsFromSprayDiary()
{
    // The procedure's result is not read; what it adds shows up only when HQry is next opened, so
    // FormCreate calls this before the base's step.
    TTvADOStoredProc sp(connection(), u"SP1052_AddkNewCombinationsFromSprayDiary;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.ExecProc();
}
