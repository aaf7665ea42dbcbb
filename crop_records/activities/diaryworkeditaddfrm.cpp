/*
 * Builds the window in which a diary activity is entered, arms and clears it for a new entry, and
 * reshapes it for the chosen activity type. The constructor makes the datasets first, then the
 * controls bound to them, then the signal connections. After that text changes drive the window: a
 * new type text runs edtOpCodeChange, which enables controls, narrows the sub-types and picks the
 * entry group, while a new plots text refreshes the area and the water figures. Chosen codes are
 * kept in members beside the texts and have to be set before them. The checked state of
 * NewActivityBtn says whether entry is armed, and UpdateMode 0 marks a new entry.
 */
#include "diaryworkeditaddfrm.h"
#include "activitypickers.h"
#include "activitytexts.h"
#include "sprayrows.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"
#include "framework/utils/procwrappers.h"
#include "framework/utils/textutils.h"
#include "shell/commands/commands.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

// The editor that was constructed last. The constructor sets it and the destructor clears it only
// if it still points to the dying form, so it may be null and has to be tested before use.
TDiaryWorkEditAddFrm* DiaryWorkEditAddFrm = nullptr;

namespace {
// Gives -1 while there is no main window, so a procedure parameter still gets a number.
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

// Tells the types that are entered in the general group from those with a group of their own. 5, 6
// and 15 fall in the gaps between the ranges (15 lies between 10-14 and 16-20), and so does -1,
// the value for no type. edtOpCodeChange and CheckBox1Click both rely on this test, so a type
// added here gets the product lines in both places.
bool isGeneralCode(int code)
{
    return (code >= 0 && code <= 4) || (code >= 10 && code <= 14) || (code >= 16 && code <= 20) || code == 50;
}

// The object name is given apart from the caption, so it stays the same when translate() replaces
// the text.
QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* makeEdit(const QString& name, QWidget* parent, const QString& text = {})
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// An untouched edit of this kind still holds the mask's colon, so its text is not empty; a test
// for "no time typed" has to drop the colon first, as TimeCellDelegate::isBlank does. The mask
// checks digits only: 29:75 fits it, and it is StrToTime that turns such a text down.
QLineEdit* makeTimeEdit(const QString& name, QWidget* parent)
{
    auto* edit = makeEdit(name, parent);
    // Hours may take one digit, minutes take two.
    edit->setInputMask(u"09:99;_"_s);
    edit->setFixedWidth(52);
    return edit;
}

// Read-only rather than disabled: the edit can still take the focus and the mouse, which the
// pickers need, and setText from code still emits textChanged, on which the handlers depend.
void setReadOnlyLook(QLineEdit* edit)
{
    edit->setReadOnly(true);
    edit->setCursor(Qt::PointingHandCursor);
}

// False for a widget inside a hidden parent as well, because isVisible() looks at the whole chain.
// Before the window is shown the callers therefore skip setting the focus.
bool canFocus(const QWidget* widget)
{
    return widget && widget->isEnabled() && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus;
}

// A pick row's times are typed as the time edits take them, "hh:mm"; an empty mask is no time.
class TimeCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The view passes its own viewport area as the parent and disposes of the editor after
    // closeEditor, so nothing here keeps the pointer.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setInputMask(u"09:99;_"_s);
        return edit;
    }
    // A null cell opens as an empty mask rather than as 00:00, so a row without a second window
    // does not gain one just by being opened for editing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant value = index.data(Qt::EditRole);
        static_cast<QLineEdit*>(editor)->setText(value.isNull() ? QString() : TimeEditText(value.toDateTime().time()));
    }
    // An empty mask is stored as null, a typed time as that time on day zero. StrToTime runs
    // before setData is called, so when it throws the cell keeps its old value.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        runGuarded([&] { model->setData(index, isBlank(text) ? QVariant() : QVariant(TimeOfDay(StrToTime(text)))); });
    }

protected:
    // An emptied cell is taken on Enter too, though its mask is not filled.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Takes over Enter for blank editors only. The base delegate holds back Enter while a line
        // edit's input is not acceptable, which a blank mask is not, so without this branch a time
        // could not be removed by keyboard with Enter.
        auto* edit = qobject_cast<QLineEdit*>(object);
        if (edit && event->type() == QEvent::KeyPress && isBlank(edit->text())) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Commit has to come before close: closing lets the view discard the editor, and
                // the emptied value would be lost with it.
                Q_EMIT commitData(edit);
                Q_EMIT closeEditor(edit);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // Works on a copy, so the editor's text is left alone. ":" and " : " are blank, "6:" is not.
    static bool isBlank(const QString& text) { return QString(text).remove(u':').trimmed().isEmpty(); }
};
} // namespace

// The order of the building steps is fixed. The grid models and navigators made in buildControls
// take dataset pointers that createDataSets fills, and connectHandlers needs the controls to
// exist. The initial texts are set after the connections, so those that have a handler already run
// it.
TDiaryWorkEditAddFrm::TDiaryWorkEditAddFrm(TData& data, QWidget* parent)
    : TTvOneFrm(*data.Conn1, u"DiaryWorkEditAddFrm"_s, QSize(1100, 640), parent), m_data(data),
      m_newActivityAct(new QAction(this)), m_addActivityAct(new QAction(this)),
      m_loadActivityAct(new QAction(this)), m_startNewActicvityAct(new QAction(this))
{
    DiaryWorkEditAddFrm = this;
    setWindowTitle(u"הוספת/עדכון פעילות"_s);
    createDataSets();
    buildControls();
    connectHandlers();
    bindSprayRows();

    // FormCreate.
    m_btnOutlook->setText(LangText(1803));
    CloseAfterSave = true;
    UpdateExpenses = true;
    SetWorkersMode(1);
    // The controls are built with their Hebrew captions, which serve language 1, so the pass over
    // the text table is needed for the other languages only.
    if (Lang != 1)
        translate();
    // Its design width, wider only when a language's labels need it: the spray grid beside it
    // keeps the rest.
    m_groupBox1->setFixedWidth(std::max(280, m_groupBox1->minimumSizeHint().width()));
    layOut();
    m_edtDate->setDate(QDate::currentDate());

    using Picker = void (TDiaryWorkEditAddFrm::*)();
    // Pairs each read-only edit with the handler that opens its list, so that the keyboard reaches
    // the same method as a double click. An edit that gets a picker later needs a row here too.
    const std::pair<QWidget*, Picker> pickers[] = {
        {m_edtOpCode, &TDiaryWorkEditAddFrm::edtOpCodeDblClick},
        {m_edtSubOp, &TDiaryWorkEditAddFrm::edtSubOpDblClick},
        {m_edtFields, &TDiaryWorkEditAddFrm::edtFieldsDblClick},
        {m_edtManager, &TDiaryWorkEditAddFrm::edtManagerDblClick},
        {m_edtInstractor, &TDiaryWorkEditAddFrm::edtInstractorDblClick},
        {m_edtSprayMethod, &TDiaryWorkEditAddFrm::edtSprayMethodDblClick},
        {m_edtSprayer, &TDiaryWorkEditAddFrm::edtSprayerDblClick},
        {m_edtWind, &TDiaryWorkEditAddFrm::edtWindDblClick},
        {m_edtTemp, &TDiaryWorkEditAddFrm::edtTempDblClick},
    };
    // The member pointer is copied into the lambda, which lives on after the loop's own variable
    // is gone.
    for (const auto& [edit, open] : pickers)
        OpenPickerOnEnter(*edit, [this, open = open] { (this->*open)(); });
    // The workers edit has a list only while workers are chosen by name.
    OpenPickerOnEnter(*m_edtWorkers, [this] { edtWorkersDblClick(); }, nullptr, [this] { return m_workersMode == 1; });
    // The editor's controls are many and made by several builders: their keys, clicks and focus
    // changes reach eventFilter through the application, not one filter per control.
    qApp->installEventFilter(this);
    // The returned handle is kept because the destructor needs it to unsubscribe. The button is
    // also updated once directly below, so that it is right before the registry reports its first
    // change.
    m_registryListener = ScreenRegistry::instance().subscribe([this](const QString&) { updateOpenSendButton(); });
    updateOpenSendButton();
}

TDiaryWorkEditAddFrm::~TDiaryWorkEditAddFrm()
{
    // The registry and the application both outlive this form. Their callbacks hold a pointer to
    // it, so both have to be released here or the next screen change or key press would reach a
    // destroyed object.
    ScreenRegistry::instance().unsubscribe(m_registryListener);
    qApp->removeEventFilter(this);
    // A second editor may have taken over the global in the meantime; its pointer has to survive
    // the end of this one.
    if (DiaryWorkEditAddFrm == this)
        DiaryWorkEditAddFrm = nullptr;
}

// --- datasets -----------------------------------------------------------------------------

void TDiaryWorkEditAddFrm::createDataSets()
{
    // Common set-up of the sets filled by a stored procedure. They are created with the form as
    // parent, so nothing in the destructor deletes them. Parameters, and fields where they are
    // fixed, are added by the code that calls this.
    const auto procedureSet = [this](const QString& name, const QString& procedure, int timeout) {
        auto* ds = new TTvADODataSet(this);
        ds->setObjectName(name);
        ds->CommandType = cmdStoredProc;
        ds->CommandText = procedure;
        ds->CommandTimeout = timeout;
        ds->setLockType(ltBatchOptimistic);
        ds->setDetachedConnection(m_data.Conn1);   // on the connection only while it opens
        return ds;
    };

    m_fieldOpDQry = procedureSet(u"FieldOpDQry"_s, u"SP63sAll_FieldsOpD;1"_s, 90);
    m_fieldOpDQry->addParam(u"@PUser"_s, ftInteger, pdInput);
    m_fieldOpDQry->addField(u"UserCode"_s, ftInteger);
    m_fieldOpDQry->addField(u"UserSerial"_s, ftInteger);
    m_fieldOpDQry->addField(u"MasterSerial"_s, ftInteger).setRequired();
    m_fieldOpDQry->addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(u"שם הפעילות"_s);
    m_fieldOpDQry->addField(u"HourCost"_s, ftCurrency).setDisplayLabel(u"מחיר שעה"_s);
    m_fieldOpDQry->addField(u"Remarks"_s, ftWideString, 200);
    m_fieldOpDQry->addField(u"Active"_s, ftBoolean);
    // The user is read at each opening instead of once here, so a set that is closed and opened
    // again runs for whoever is signed in then. The cast holds because the handler is attached to
    // a TTvADODataSet.
    m_fieldOpDQry->BeforeOpen = [](TDataSet& d) {
        static_cast<TTvADODataSet&>(d).ParamByName(u"@PUser"_s).setValue(userCode());
    };

    // The three load sets take their columns from what the procedures give.
    for (auto [member, name, procedure, source] :
         {std::tuple{&m_loadForUpdateQry, u"LoadForUpdateQry"_s, u"SP34sB_FieldsDiary;1"_s, 1},
          std::tuple{&m_sprayLoadForUpdateQry, u"SprayLoadForUpdateQry"_s, u"SP18sC_DiarySpray;1"_s, 2},
          std::tuple{&m_pickLoadForUpdateQry, u"PickLoadForUpdateQry"_s, u"SP58sB_DiaryPick;1"_s, 3}}) {
        // The loop writes through the member's address, so the three pointers are filled without
        // repeating the parameter list. The sets differ in name, procedure and the @PSource value
        // they start with (1, 2 and 3). @PUser, @PFK and @PSerial get no value here and have to be
        // set before opening.
        TTvADODataSet* ds = procedureSet(name, procedure, 90);
        ds->addParam(u"@PUser"_s, ftInteger, pdInput);
        ds->addParam(u"@PFK"_s, ftInteger, pdInput);
        ds->addParam(u"@PSerial"_s, ftInteger, pdInput);
        ds->addParam(u"@PSource"_s, ftInteger, pdInput, source);
        *member = ds;
    }

    // Has to be created before m_sprayQry, whose lookup fields take this pointer. The language is
    // filled in at each opening, while @PField is left for the code that opens the list.
    m_sprayMetirialsQry = procedureSet(u"SprayMetirialsQry"_s, u"SP112sl_GetSprayMetirialForField;1"_s, 30);
    m_sprayMetirialsQry->addParam(u"@PField"_s, ftInteger, pdInput);
    m_sprayMetirialsQry->addParam(u"@PLang"_s, ftInteger, pdInput);
    m_sprayMetirialsQry->BeforeOpen = [this](TDataSet&) {
        m_sprayMetirialsQry->ParamByName(u"@PLang"_s).setValue(Lang);
    };

    // The rows of the spray grid, held in memory with no procedure behind them. Code is the one
    // stored link to a material; the names are looked up through it in m_sprayMetirialsQry, so
    // they follow a change of Code and show nothing useful while that list is closed.
    m_sprayQry = new TDataSet(this);
    m_sprayQry->setObjectName(u"SprayQry"_s);
    m_sprayQry->addField(u"Code"_s, ftInteger);
    // A column's tag is the number of its caption in the text table. translate() walks the fields
    // and replaces the label of those whose tag is not 0, so a new column without a tag keeps the
    // label given here in every language.
    m_sprayQry->addLookupField(u"LuMetirial"_s, ftWideString, 50, u"Code"_s, m_sprayMetirialsQry, u"Code"_s, u"Name"_s)
        .setDisplayLabel(u"שם החומר"_s)
        .setTag(900);
    m_sprayQry->addField(u"AmountPerDunam"_s, ftFloat).setDisplayLabel(u"כמות לדונם (גרם/סמ\"ק)"_s).setTag(901);
    m_sprayQry->addField(u"Amount"_s, ftFloat).setDisplayLabel(u"כמות כוללת (בגרם/סמ\"ק)"_s).setTag(902);
    m_sprayQry->addField(u"InPercent"_s, ftWideString, 20).setDisplayLabel(u"%"_s).setTag(903);
    m_sprayQry->addField(u"Aginst"_s, ftWideString, 100).setDisplayLabel(u"כנגד"_s).setTag(904);
    // The waiting days come from the material; the grid shows them read-only.
    m_sprayQry->addField(u"WaitingDays"_s, ftFloat).setDisplayLabel(u"ימי המתנה"_s).setTag(905);
    m_sprayQry->addField(u"WaitingDaysLocal"_s, ftFloat).setDisplayLabel(u"ימי המתנה לשוק מקומי"_s).setTag(2084);
    m_sprayQry->addField(u"AmountPerLiter"_s, ftFloat);
    m_sprayQry->addField(u"UnitsCode"_s, ftFloat);
    m_sprayQry->addField(u"LuEngPests"_s, ftWideString, 250);
    // These lookups share the key Code with LuMetirial but are not among the grid's columns, and
    // they have no tag because no caption of theirs is shown there.
    m_sprayQry->addLookupField(u"LuName"_s, ftWideString, 50, u"Code"_s, m_sprayMetirialsQry, u"Code"_s, u"Name"_s);
    m_sprayQry->addLookupField(u"LeEngName"_s, ftWideString, 50, u"Code"_s, m_sprayMetirialsQry, u"Code"_s,
                               u"EngName"_s);
    m_sprayQry->addLookupField(u"LuGenericName"_s, ftWideString, 100, u"Code"_s, m_sprayMetirialsQry, u"Code"_s,
                               u"GenericName"_s);
    // Comes after the last addField, since it opens the set with the fields defined so far.
    // recreateSprayQry repeats this call to get an empty set with the same fields.
    m_sprayQry->CreateDataSet();

    // One row per picked plot, in the layout BuildPickData and LoadPickRows expect, so a field
    // renamed here has to be renamed there as well. The user sees the plot's number through
    // LuField, while FieldCode holds what is saved and stays hidden.
    m_pickMemoQry = new TDataSet(this);
    m_pickMemoQry->setObjectName(u"PickMemoQry"_s);
    m_pickMemoQry->addLookupField(u"LuField"_s, ftWideString, 20, u"FieldCode"_s, m_data.FieldsQry, u"Code"_s,
                                  u"FieldNo"_s)
        .setRequired()
        .setDisplayLabel(u"חלקה"_s)
        .setTag(819);
    m_pickMemoQry->addField(u"BeginTime"_s, ftTime).setDisplayLabel(u"שעת התחלה"_s).setTag(886);
    m_pickMemoQry->addField(u"EndTime"_s, ftTime).setDisplayLabel(u"שעת סיום"_s).setTag(887);
    // Same tags as the first window, so both pairs of time columns get the same captions in
    // another language.
    m_pickMemoQry->addField(u"BeginTime2"_s, ftTime).setDisplayLabel(u"שעת התחלה"_s).setTag(886);
    m_pickMemoQry->addField(u"EndTime2"_s, ftTime).setDisplayLabel(u"שעת סיום"_s).setTag(887);
    m_pickMemoQry->addField(u"Amount"_s, ftFloat).setDisplayLabel(u"כמות"_s).setTag(869);
    m_pickMemoQry->addField(u"Weight"_s, ftFloat).setDisplayLabel(u"משקל"_s).setTag(888);
    m_pickMemoQry->addField(u"Quality"_s, ftWideString, 50).setDisplayLabel(u"איכות"_s).setTag(889);
    m_pickMemoQry->addField(u"FromLineNo"_s, ftInteger).setDisplayLabel(u"משורה"_s).setTag(605);
    m_pickMemoQry->addField(u"UntilLineNo"_s, ftInteger).setDisplayLabel(u"עד שורה"_s).setTag(606);
    m_pickMemoQry->addField(u"Remarks"_s, ftWideString, 200).setDisplayLabel(u"הערות"_s).setTag(619);
    m_pickMemoQry->addField(u"FieldCode"_s, ftInteger).setRequired().setVisible(false);
    m_pickMemoQry->addField(u"Dunams"_s, ftFloat).setVisible(false);
    // Attached to the stored code and not to the number LuField displays, so it also runs when a
    // code is set from program code.
    m_pickMemoQry->FieldByName(u"FieldCode"_s).OnChange = [this](TField&) { PickMemoQryFieldCodeChange(); };
    m_pickMemoQry->CreateDataSet();

    // Holds material and pest pairs under the field names that BuildMaterialsAndPestsList and
    // LoadMaterialsAndPests read and write. A material can appear in several rows.
    m_pestsQry = new TDataSet(this);
    m_pestsQry->setObjectName(u"PestsPerSprayMetirialQry"_s);
    m_pestsQry->addField(u"SprayMetirialCode"_s, ftInteger);
    m_pestsQry->addField(u"PestCode"_s, ftInteger);
    m_pestsQry->CreateDataSet();

    // Gets no fields here: edtOpCodeChange closes it and clones it from m_fieldOpDQry each time
    // the type changes, fields included.
    m_subOpQry = new TDataSet(this);
    m_subOpQry->setObjectName(u"SubOpQry"_s);

    // The four parameters are added without values, so they have to be set before the set is
    // opened. ClearWorkerAmounts empties the rows without closing it.
    m_workersAmountsQry = procedureSet(u"WorkersAmountsQry"_s, u"SP99s_WorkersAndAmounts;1"_s, 60);
    for (const QString& name : {u"@PUser"_s, u"@POpCode"_s, u"@PUserSerial"_s, u"@PFK"_s})
        m_workersAmountsQry->addParam(name, ftInteger, pdInput);
    m_workersAmountsQry->addField(u"WorkerCode"_s, ftInteger);
    m_workersAmountsQry->addField(u"Amount"_s, ftFloat);
}

// --- controls -----------------------------------------------------------------------------

void TDiaryWorkEditAddFrm::buildControls()
{
    // Top panel: the entry toggle and the shortcuts beside the inherited close and print.
    auto* top = static_cast<QHBoxLayout*>(Panel1()->layout());
    // Its checked state is the form's record of whether entry is armed. NewActivityActExecute and
    // StartNewActicvityActExecute read it, and closing or rolling back unchecks it.
    m_newActivityBtn = new QToolButton(Panel1());
    m_newActivityBtn->setObjectName(u"NewActivityBtn"_s);
    m_newActivityBtn->setCheckable(true);
    m_newActivityBtn->setProperty("Tag", 999);
    m_newActivityBtn->setText(u"הוספת פעילות (F5)"_s);
    m_newActivityBtn->setToolTip(u"הוספת פעיליות יומית"_s);
    m_newActivityBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_sprayCmdPropertiesbtn = new QToolButton(Panel1());
    m_sprayCmdPropertiesbtn->setObjectName(u"SprayCmdPropertiesbtn"_s);
    m_sprayCmdPropertiesbtn->setText(u"הגדרות הדפסה"_s);
    m_sprayCmdPropertiesbtn->setVisible(false);
    PrintBtn()->setText(u"הדפסה"_s);
    PrintBtn()->setToolTip(u"הדפסת הוראת ריסוס"_s);
    // The shortcuts take no focus, so a click leaves it where it was until runShortcut moves it to
    // the first edit worth filling for that type.
    const auto shortcut = [this](const QString& name, const QString& text, const QString& hint) {
        auto* button = new QPushButton(text, Panel1());
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_jvXPButton1 = shortcut(u"JvXPButton1"_s, u"ריסוס"_s, u"קיצור להזנת ריסוס"_s);
    m_jvXPButton2 = shortcut(u"JvXPButton2"_s, u"קטיף"_s, u"קיצור להזנת קטיף"_s);
    m_jvXPButton3 = shortcut(u"JvXPButton3"_s, u"שתילה/זריעה"_s, u"קיצור לפעילות שתילה/זריעה"_s);
    m_jvXPButton4 = shortcut(u"JvXPButton4"_s, u"קטיף + משלוח"_s, u"קיצור להזנת קטיף + משלוח"_s);
    top->insertWidget(0, m_newActivityBtn);
    // Inserting at count - 1 puts a button just before the last inherited item, which therefore
    // stays last. The index is worked out anew for each button, so the four shortcuts keep their
    // order: with 5 items the first goes to index 4, the next to index 5.
    top->insertWidget(top->count() - 1, m_sprayCmdPropertiesbtn);
    for (QPushButton* button : {m_jvXPButton1, m_jvXPButton2, m_jvXPButton3, m_jvXPButton4})
        top->insertWidget(top->count() - 1, button);

    // The client panel: the general group beside the entry group of the kind.
    auto* panel7 = new QWidget(this);
    panel7->setObjectName(u"Panel7"_s);
    auto* client = new QVBoxLayout(panel7);
    client->setContentsMargins(8, 0, 8, 0);
    // The area label is a plain child of this strip and in no layout, since FormResize places it
    // by hand. The strip needs its fixed height because nothing inside it would give it one.
    m_dunamsStrip = new QWidget(panel7);
    m_dunamsStrip->setFixedHeight(22);
    m_lblDunams = makeLabel(u"lblDunams"_s, u"סה\"כ דונם: 0"_s, m_dunamsStrip);
    client->addWidget(m_dunamsStrip);
    auto* row = new QHBoxLayout;
    row->addWidget(buildGeneralBox());
    // The entry groups share one column and showOnlyGroup leaves at most one of them visible, so
    // the visible one moves to the top. The stretch takes up the height that is left when it does
    // not fill the column.
    auto* groups = new QVBoxLayout;
    groups->addWidget(buildGroupGeneral());
    groups->addWidget(buildGroupSpray());
    groups->addWidget(buildGroupPick());
    groups->addWidget(buildGroupPick1());
    groups->addStretch();
    row->addLayout(groups, 1);
    client->addLayout(row, 1);

    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Goes in at index 1, under the inherited top panel, with all the spare height. The cast
    // relies on the base form having a vertical box layout.
    layout->insertWidget(1, panel7, 1);
    layout->addWidget(buildBottomBar());

    // Actions.
    m_newActivityAct->setObjectName(u"NewActivityAct"_s);
    m_addActivityAct->setObjectName(u"AddActivityAct"_s);
    m_addActivityAct->setShortcut(Qt::Key_F4);
    // Starts disabled so that F4 saves nothing before an entry is armed; setEntryControlsEnabled
    // switches it together with the edits.
    m_addActivityAct->setEnabled(false);
    m_loadActivityAct->setObjectName(u"LoadActivityAct"_s);
    m_startNewActicvityAct->setObjectName(u"StartNewActicvityAct"_s);
    m_startNewActicvityAct->setShortcut(Qt::Key_F5);
    for (QAction* action : {m_newActivityAct, m_addActivityAct, m_loadActivityAct, m_startNewActicvityAct}) {
        // The actions sit in no menu or toolbar. Adding them to the form is what makes F4 and F5
        // work, anywhere within this window.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    // Puts the form in its unarmed state. The adviser and the sub-type are switched separately
    // because setEntryControlsEnabled leaves them out: whether they are usable depends on the
    // type.
    hideEntryGroups();
    setEntryControlsEnabled(false);
    m_lblDate->setEnabled(true);
    setAdviserEnabled(false);
    m_edtSubOp->setEnabled(false);
    m_lblSubOp->setEnabled(false);
    m_btnRollBack->setEnabled(false);
}

QWidget* TDiaryWorkEditAddFrm::buildGeneralBox()
{
    m_groupBox1 = new QGroupBox(u"כללי"_s, this);
    m_groupBox1->setObjectName(u"GroupBox1"_s);
    m_groupBox1->setFixedWidth(280);
    auto* grid = new QGridLayout(m_groupBox1);
    grid->setColumnMinimumWidth(0, 72);
    grid->setColumnStretch(3, 1);
    QWidget* box = m_groupBox1;

    m_lblDate = makeLabel(u"lblDate"_s, u"תאריך"_s, box);
    m_edtDate = new QDateEdit(box);
    m_edtDate->setObjectName(u"edtDate"_s);
    SetDateFormat(*m_edtDate);
    m_edtDate->setCalendarPopup(true);
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    // Sunday gets a plain format because the calendar would otherwise colour it as weekend; Friday
    // and Saturday are the red days here.
    m_edtDate->calendarWidget()->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    m_edtDate->calendarWidget()->setWeekdayTextFormat(Qt::Friday, weekend);
    m_edtDate->calendarWidget()->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_lblOpCode = makeLabel(u"lblOpCode"_s, u"סוג פעילות"_s, box);
    // Read-only: a typed name would run the type change at every key and empty the spray rows.
    m_edtOpCode = makeEdit(u"edtOpCode"_s, box);
    setReadOnlyLook(m_edtOpCode);
    m_lblSubOp = makeLabel(u"lblSubOp"_s, u"פעילות"_s, box);
    m_edtSubOp = makeEdit(u"edtSubOp"_s, box);
    setReadOnlyLook(m_edtSubOp);
    m_lblBeginTime = makeLabel(u"lblBeginTime"_s, u"משעה"_s, box);
    m_edtBeginTime = makeTimeEdit(u"edtBeginTime"_s, box);
    m_lblEndTime = makeLabel(u"lblEndTime"_s, u"עד"_s, box);
    m_edtEndTime = makeTimeEdit(u"edtEndTime"_s, box);
    m_lblBeginTime2 = makeLabel(u"lblBeginTime2"_s, u"משעה"_s, box);
    m_edtBeginTime2 = makeTimeEdit(u"edtBeginTime2"_s, box);
    m_lblEndTime2 = makeLabel(u"lblEndTime2"_s, u"עד"_s, box);
    m_edtEndTime2 = makeTimeEdit(u"edtEndTime2"_s, box);
    m_lblFields = makeLabel(u"lblFields"_s, u"חלקות"_s, box);
    m_edtFields = new QPlainTextEdit(box);
    m_edtFields->setObjectName(u"edtFields"_s);
    m_edtFields->setReadOnly(true);
    // Without this Tab would be taken by the text box instead of moving on to the next edit, as it
    // does from the single-line edits around it.
    m_edtFields->setTabChangesFocus(true);
    m_edtFields->setFixedHeight(44);
    // A text box shows the cursor of its viewport over the text area, so setting it on the box
    // itself would not be enough.
    m_edtFields->viewport()->setCursor(Qt::PointingHandCursor);
    m_lblWorkers = makeLabel(u"lblWorkers"_s, u"עובדים"_s, box);
    m_edtWorkers = makeEdit(u"edtWorkers"_s, box);
    m_lblDetails = makeLabel(u"lblDetails"_s, u"פרטים"_s, box);
    m_edtDetails = makeEdit(u"edtDetails"_s, box);
    m_lblManager = makeLabel(u"lblManager"_s, u"אחראי"_s, box);
    m_edtManager = makeEdit(u"edtManager"_s, box);
    setReadOnlyLook(m_edtManager);
    m_lblInstractor = makeLabel(u"lblInstractor"_s, u"יועץ"_s, box);
    m_edtInstractor = makeEdit(u"edtInstractor"_s, box);
    setReadOnlyLook(m_edtInstractor);
    m_lblRemarks = makeLabel(u"lblRemarks"_s, u"הערות"_s, box);
    m_edtRemarks = new QPlainTextEdit(box);
    m_edtRemarks->setObjectName(u"edtRemarks"_s);
    m_edtRemarks->setTabChangesFocus(true);
    m_edtRemarks->setFixedHeight(60);
    m_btnRemarks = new QPushButton(u"..."_s, box);
    m_btnRemarks->setObjectName(u"btnRemarks"_s);
    m_btnRemarks->setFixedWidth(28);

    // Labels sit against their edits in both directions.
    const Qt::Alignment labelAlign = Qt::AlignTrailing | Qt::AlignVCenter;
    // The row counter is shared by the lambda and the time rows, so a line inserted anywhere moves
    // those below it. Three lines, two time rows and five more lines put the remarks in row 10.
    int r = 0;
    const auto line = [&](QLabel* label, QWidget* edit) {
        grid->addWidget(label, r, 0, labelAlign);
        grid->addWidget(edit, r, 1, 1, 3);
        ++r;
    };
    line(m_lblDate, m_edtDate);
    line(m_lblOpCode, m_edtOpCode);
    line(m_lblSubOp, m_edtSubOp);
    for (auto [begin, beginEdit, end, endEdit] :
         {std::tuple{m_lblBeginTime, m_edtBeginTime, m_lblEndTime, m_edtEndTime},
          std::tuple{m_lblBeginTime2, m_edtBeginTime2, m_lblEndTime2, m_edtEndTime2}}) {
        grid->addWidget(begin, r, 0, labelAlign);
        grid->addWidget(beginEdit, r, 1);
        grid->addWidget(end, r, 2, labelAlign);
        // Aligned to the leading side because this column is the stretching one; the fixed-width
        // edit would otherwise float inside it.
        grid->addWidget(endEdit, r, 3, Qt::AlignLeading);
        ++r;
    }
    line(m_lblFields, m_edtFields);
    line(m_lblWorkers, m_edtWorkers);
    line(m_lblDetails, m_edtDetails);
    line(m_lblManager, m_edtManager);
    line(m_lblInstractor, m_edtInstractor);
    grid->addWidget(m_lblRemarks, r, 0, labelAlign);
    grid->addWidget(m_edtRemarks, r, 1, 1, 3);
    grid->addWidget(m_btnRemarks, r, 4, Qt::AlignTop);
    // The row after the remarks takes the spare height (row 11 with the present lines), which
    // keeps the edits together at the top of the box.
    grid->setRowStretch(r + 1, 1);
    return m_groupBox1;
}

QWidget* TDiaryWorkEditAddFrm::buildGroupGeneral()
{
    m_groupGeneral = new QGroupBox(u"פרטים"_s, this);
    m_groupGeneral->setObjectName(u"GroupGeneral"_s);
    auto* grid = new QGridLayout(m_groupGeneral);
    QWidget* box = m_groupGeneral;
    m_label1 = makeLabel(u"Label1"_s, u"מוצר"_s, box);
    m_lbl8 = makeLabel(u"lbl8"_s, u"כמות"_s, box);
    m_label3 = makeLabel(u"Label3"_s, u"הזמנה"_s, box);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_lbl8, 0, 1);
    grid->addWidget(m_label3, 0, 2);
    // The arrays count from 0 while the object names count from 1, so m_cmbProducts[0] is
    // cmbProducts1. Grid row i + 1 leaves row 0 to the headings.
    for (int i = 0; i < 3; ++i) {
        m_cmbProducts[i] = new QComboBox(box);
        m_cmbProducts[i]->setObjectName(u"cmbProducts%1"_s.arg(i + 1));
        m_cmbProducts[i]->setMaxVisibleItems(8);
        m_cmbProducts[i]->setMinimumWidth(170);
        m_cmbProducts[i]->setToolTip(u"בחר מוצר מהרשימה, לביטול לחץ ESC"_s);
        m_edtAmount[i] = makeEdit(u"edtAmount%1"_s.arg(i + 1), box, u"0"_s);
        m_edtAmount[i]->setFixedWidth(60);
        m_cmbOrder[i] = new QComboBox(box);
        m_cmbOrder[i]->setObjectName(u"cmbOrder%1"_s.arg(i + 1));
        // Orders are shown but cannot be chosen. ClearEntry empties these boxes, so a new entry
        // starts without any.
        m_cmbOrder[i]->setEnabled(false);
        grid->addWidget(m_cmbProducts[i], i + 1, 0);
        grid->addWidget(m_edtAmount[i], i + 1, 1);
        grid->addWidget(m_cmbOrder[i], i + 1, 2);
    }
    m_label2 = makeLabel(u"Label2"_s, u"שעות עבודה"_s, box);
    m_label5 = makeLabel(u"Label5"_s, u"עלות חומרים"_s, box);
    m_label4 = makeLabel(u"Label4"_s, u"עלות ציוד לשעה"_s, box);
    m_label6 = makeLabel(u"Label6"_s, u"כמות למ\"ר"_s, box);
    m_label7 = makeLabel(u"Label7"_s, u"כמות למטר"_s, box);
    m_edit1 = makeEdit(u"Edit1"_s, box, u"0"_s);
    m_edit2 = makeEdit(u"Edit2"_s, box, u"0"_s);
    m_edit3 = makeEdit(u"Edit3"_s, box, u"0"_s);
    m_edit4 = makeEdit(u"Edit4"_s, box, u"0"_s);
    m_edit5 = makeEdit(u"Edit5"_s, box, u"0"_s);
    // Continues below the headings in row 0 and the three product lines in rows 1 to 3. More
    // product lines would need a higher start.
    int r = 4;
    for (auto [label, edit] : {std::pair{m_label2, m_edit1}, std::pair{m_label5, m_edit2},
                               std::pair{m_label4, m_edit3}, std::pair{m_label6, m_edit4},
                               std::pair{m_label7, m_edit5}}) {
        grid->addWidget(label, r, 0, Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(edit, r, 1, 1, 2);
        ++r;
    }
    return m_groupGeneral;
}

QWidget* TDiaryWorkEditAddFrm::buildGroupSpray()
{
    m_groupSpray = new QGroupBox(u"ריסוס"_s, this);
    m_groupSpray->setObjectName(u"GroupSpray"_s);
    auto* layout = new QVBoxLayout(m_groupSpray);
    QWidget* box = m_groupSpray;

    m_dbGrid1 = new QTableView(box);
    m_dbGrid1->setObjectName(u"DBGrid1"_s);
    // The model is a child of the grid and reads m_sprayQry directly, so the grid shows a change
    // to the rows without being filled again.
    m_sprayModel = new TSprayRowsModel(m_sprayQry, m_dbGrid1);
    m_sprayModel->setColumns({u"LuMetirial"_s, u"AmountPerDunam"_s, u"Amount"_s, u"InPercent"_s, u"Aginst"_s,
                              u"WaitingDays"_s, u"WaitingDaysLocal"_s});
    m_dbGrid1->setModel(m_sprayModel);
    m_dbGrid1->horizontalHeader()->setStretchLastSection(true);
    m_dbGrid1->setMinimumHeight(150);
    m_dbNavigator1 = new TDBNavigator(box);
    m_dbNavigator1->setObjectName(u"DBNavigator1"_s);
    m_dbNavigator1->setDataSet(m_sprayQry);
    // Moving and editing are done in the grid itself, and a refresh has nothing to read again
    // because the rows exist only in memory.
    for (auto b : {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
                   TDBNavigator::nbEdit, TDBNavigator::nbRefresh})
        m_dbNavigator1->button(b)->hide();
    layout->addWidget(m_dbGrid1, 1);
    layout->addWidget(m_dbNavigator1, 0, Qt::AlignLeading);

    auto* grid = new QGridLayout;
    // The label and the edit are taken as references to the member pointers, so the call creates
    // them and stores them in the form. Each pair takes two grid columns: row 1, column 1 lands in
    // grid columns 2 and 3.
    const auto pair = [&](QLabel*& label, const QString& labelName, const QString& text, QLineEdit*& edit,
                          const QString& editName, const QString& start, int row, int column) {
        label = makeLabel(labelName, text, box);
        edit = makeEdit(editName, box, start);
        grid->addWidget(label, row, column * 2, Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(edit, row, column * 2 + 1);
    };
    pair(m_label9, u"Label9"_s, u"שיטת ריסוס:"_s, m_edtSprayMethod, u"edtSprayMethod"_s, {}, 0, 0);
    pair(m_label16, u"Label16"_s, u"מרסס:"_s, m_edtSprayer, u"edtSprayer"_s, {}, 0, 1);
    pair(m_label14, u"Label14"_s, u"רוח:"_s, m_edtWind, u"edtWind"_s, {}, 1, 0);
    pair(m_label8, u"Label8"_s, u"טמפרטורה:"_s, m_edtTemp, u"edtTemp"_s, {}, 1, 1);
    pair(m_label10, u"Label10"_s, u"הילוך:"_s, m_edtGear, u"edtGear"_s, u"0"_s, 2, 0);
    pair(m_label11, u"Label11"_s, u"PTO"_s, m_edtPTO, u"edtPTO"_s, u"0"_s, 2, 1);
    pair(m_label18, u"Label18"_s, u"PSI"_s, m_edtPSI, u"edtPSI"_s, u"0"_s, 3, 0);
    pair(m_label19, u"Label19"_s, u"Km/h"_s, m_edtKMh, u"edtKMh"_s, u"0.0"_s, 3, 1);
    for (QLineEdit* edit : {m_edtSprayMethod, m_edtSprayer, m_edtWind, m_edtTemp})
        setReadOnlyLook(edit);
    layout->addLayout(grid);

    // The water figures, in the order they follow each other.
    auto* water = new QGridLayout;
    int column = 0;
    // Works as the lambda above does, but puts the caption over its edit and moves one column on
    // at each call, so the order of the calls is the order on screen.
    const auto figure = [&](QLabel*& label, const QString& labelName, const QString& text, QLineEdit*& edit,
                            const QString& editName) {
        label = makeLabel(labelName, text, box);
        edit = makeEdit(editName, box, u"0"_s);
        water->addWidget(label, 0, column);
        water->addWidget(edit, 1, column);
        ++column;
    };
    figure(m_label15, u"Label15"_s, u"מים לדונם"_s, m_edit6, u"Edit6"_s);
    figure(m_label12, u"Label12"_s, u"מים סה\"כ"_s, m_edit9, u"Edit9"_s);
    figure(m_label17, u"Label17"_s, u"נפח מרסס (ליטר)"_s, m_edtSprayerVolume, u"edtSprayerVolume"_s);
    figure(m_label13, u"Label13"_s, u"מס' מרססים"_s, m_edit10, u"Edit10"_s);
    // The volume belongs to the chosen sprayer, so it is filled from the sprayers list and not
    // typed.
    m_edtSprayerVolume->setReadOnly(true);
    layout->addLayout(water);

    m_cbClosed = new QCheckBox(u"ריסוס בוצע בפועל (ריסוס סגור)"_s, box);
    m_cbClosed->setObjectName(u"cbClosed"_s);
    m_cbClosed->setChecked(true);
    layout->addWidget(m_cbClosed);
    return m_groupSpray;
}

QWidget* TDiaryWorkEditAddFrm::buildGroupPick()
{
    m_groupPick = new QGroupBox(u"קטיף"_s, this);
    m_groupPick->setObjectName(u"GroupPick"_s);
    auto* layout = new QVBoxLayout(m_groupPick);
    m_dbGrid2 = new QTableView(m_groupPick);
    m_dbGrid2->setObjectName(u"DbGrid2"_s);
    m_pickModel = new TDataSetModel(m_pickMemoQry, m_dbGrid2);
    m_pickModel->setColumns({u"LuField"_s, u"BeginTime"_s, u"EndTime"_s, u"BeginTime2"_s, u"EndTime2"_s,
                             u"Amount"_s, u"Weight"_s, u"Quality"_s, u"FromLineNo"_s, u"UntilLineNo"_s,
                             u"Remarks"_s});
    m_dbGrid2->setModel(m_pickModel);
    auto* times = new TimeCellDelegate(m_dbGrid2);
    // Columns 1 to 4 are the four time fields in the order passed to setColumns above, after
    // LuField in column 0. A column inserted before them needs this range moved along.
    for (int column = 1; column <= 4; ++column)
        m_dbGrid2->setItemDelegateForColumn(column, times);
    m_dbGrid2->setMinimumHeight(200);
    m_dbNavigator2 = new TDBNavigator(m_groupPick);
    m_dbNavigator2->setObjectName(u"DBNavigator2"_s);
    m_dbNavigator2->setDataSet(m_pickMemoQry);
    for (auto b : {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
                   TDBNavigator::nbEdit, TDBNavigator::nbRefresh})
        m_dbNavigator2->button(b)->hide();
    layout->addWidget(m_dbGrid2, 1);
    layout->addWidget(m_dbNavigator2, 0, Qt::AlignLeading);
    return m_groupPick;
}

QWidget* TDiaryWorkEditAddFrm::buildGroupPick1()
{
    // The group for type 15. It has no grid: the plots and times are taken in the general box, and
    // the button leads on to the delivery screen.
    m_groupPick1 = new QGroupBox(u"קטיף"_s, this);
    m_groupPick1->setObjectName(u"GroupPick1"_s);
    auto* layout = new QVBoxLayout(m_groupPick1);
    m_btnAddDNtoSort = new QPushButton(u"הצג/הוסף תעודת משלוח למיון"_s, m_groupPick1);
    m_btnAddDNtoSort->setObjectName(u"btnAddDNtoSort"_s);
    layout->addWidget(m_btnAddDNtoSort, 0, Qt::AlignLeading);
    return m_groupPick1;
}

QWidget* TDiaryWorkEditAddFrm::buildBottomBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(u"bPannel"_s);
    auto* layout = new QHBoxLayout(bar);
    m_checkBox1 = new QCheckBox(u"הצג פרטים נוספים"_s, bar);
    m_checkBox1->setObjectName(u"CheckBox1"_s);
    m_cbDontClean = new QCheckBox(u"אל תנקה נתונים בפעולה הבאה"_s, bar);
    m_cbDontClean->setObjectName(u"cbDontClean"_s);
    m_edtState = makeEdit(u"edtState"_s, bar, u"מצב: הוספת פעילות"_s);
    // Disabled because it only reports the state of the form, such as adding an activity;
    // FormClose puts that text back.
    m_edtState->setEnabled(false);
    m_edtState->setFixedWidth(180);
    m_btnOutlook = new QPushButton(bar);
    m_btnOutlook->setObjectName(u"btnOutlook"_s);
    m_btnOutlook->setToolTip(u"הוסף תזכורת ל Parlendo"_s);
    m_btnOutlook->setVisible(false);
    m_btnCommit = new QPushButton(u"אישור"_s, bar);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnRollBack = new QPushButton(u"ביטול"_s, bar);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    layout->addWidget(m_checkBox1);
    layout->addWidget(m_cbDontClean);
    layout->addStretch();
    layout->addWidget(m_edtState);
    layout->addWidget(m_btnOutlook);
    layout->addWidget(m_btnCommit);
    layout->addWidget(m_btnRollBack);
    return bar;
}

void TDiaryWorkEditAddFrm::connectHandlers()
{
    // Turns a handler without parameters into a slot that runs inside runGuarded, so an exception
    // from a parse or a database call does not leave the slot. Handlers that need a Sender are
    // wrapped by hand below.
    const auto guarded = [this](void (TDiaryWorkEditAddFrm::*handler)()) {
        return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
    };
    // Listens to clicked and not to toggled, so setChecked from program code does not run the
    // handler. Code that changes the state itself has to call NewActivityActExecute afterwards, as
    // starting and rolling back do.
    connect(m_newActivityBtn, &QToolButton::clicked, this,
            [this] { runGuarded([this] { NewActivityActExecute(m_newActivityBtn); }); });
    connect(m_newActivityAct, &QAction::triggered, this,
            [this] { runGuarded([this] { NewActivityActExecute(m_newActivityAct); }); });
    connect(m_addActivityAct, &QAction::triggered, this,
            [this] { runGuarded([this] { AddActivityActExecute(m_addActivityAct); }); });
    connect(m_loadActivityAct, &QAction::triggered, this,
            [this] { runGuarded([this] { LoadActivityActExecute(m_loadActivityAct); }); });
    connect(m_startNewActicvityAct, &QAction::triggered, this,
            [this] { runGuarded([this] { StartNewActicvityActExecute(m_startNewActicvityAct); }); });
    // The commit button follows its action.
    connect(m_addActivityAct, &QAction::changed, this, [this] { m_btnCommit->setEnabled(m_addActivityAct->isEnabled()); });
    connect(m_btnCommit, &QPushButton::clicked, this,
            [this] { runGuarded([this] { AddActivityActExecute(m_btnCommit); }); });
    connect(m_btnRollBack, &QPushButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::btnRollBackClick));
    connect(m_btnAddDNtoSort, &QPushButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::btnAddDNtoSortClick));
    connect(m_btnRemarks, &QPushButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::btnRemarksClick));
    connect(PrintBtn(), &QToolButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::PrintBtnClick));
    connect(m_sprayCmdPropertiesbtn, &QToolButton::clicked, this,
            guarded(&TDiaryWorkEditAddFrm::SprayCmdPropertiesbtnClick));
    connect(m_jvXPButton1, &QPushButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::JvXPButton1Click));
    connect(m_jvXPButton2, &QPushButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::JvXPButton2Click));
    connect(m_jvXPButton3, &QPushButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::JvXPButton3Click));
    connect(m_jvXPButton4, &QPushButton::clicked, this, guarded(&TDiaryWorkEditAddFrm::JvXPButton4Click));
    // Listens to toggled, so here, unlike the entry button, a setChecked from code that changes
    // the state runs the handler as well.
    connect(m_checkBox1, &QCheckBox::toggled, this, guarded(&TDiaryWorkEditAddFrm::CheckBox1Click));
    // textChanged also follows setText from code, which is how pickers, shortcuts and clearing
    // reach the same handlers. Two things follow: the matching code member has to be set before
    // the text, and setting a line edit to the text it already has runs nothing.
    connect(m_edtOpCode, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::edtOpCodeChange));
    connect(m_edtSubOp, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::edtSubOpChange));
    connect(m_edtFields, &QPlainTextEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::edtFieldsChange));
    connect(m_edtInstractor, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::edtInstractorChange));
    connect(m_edtManager, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::edtManagerChange));
    connect(m_edtWind, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::edtWindChange));
    connect(m_edtTemp, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::edtTempChange));
    connect(m_edit6, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::Edit6Change));
    connect(m_edit9, &QLineEdit::textChanged, this, guarded(&TDiaryWorkEditAddFrm::Edit9Change));
}

void TDiaryWorkEditAddFrm::translate()
{
    const auto text = [](int number) { return LangText(number); };
    setWindowTitle(text(155));
    PrintBtn()->setToolTip(text(906));
    m_sprayCmdPropertiesbtn->setToolTip(text(2118));
    m_sprayCmdPropertiesbtn->setText(text(2119));
    m_newActivityBtn->setToolTip(text(1830));
    m_newActivityBtn->setText(text(861));
    m_edtSubOp->setToolTip(text(1831));
    m_jvXPButton1->setToolTip(text(1832));
    m_jvXPButton2->setToolTip(text(1833));
    m_jvXPButton3->setToolTip(text(1834));
    m_jvXPButton4->setToolTip(text(1836));
    m_jvXPButton1->setText(text(891));
    m_jvXPButton2->setText(text(890));
    // The other two shortcuts are named by their activity types, in the language of the list.
    TTvADODataSet& types = *m_data.FieldOpQry;
    // The form can be built without a connection. The list is then left closed and the two buttons
    // keep the captions they were built with.
    if (!types.Active() && m_data.Conn1->Connected())
        types.Open();
    if (types.Active()) {
        // 3 and 15 are the codes JvXPButton3Click and JvXPButton4Click start. A code the list does
        // not hold gives null and leaves the caption as it is.
        for (auto [button, code] : {std::pair{m_jvXPButton3, 3}, {m_jvXPButton4, 15}})
            if (const QVariant name = types.Lookup(u"Code"_s, code, u"Name"_s); !name.isNull())
                button->setText(name.toString());
    }
    PrintBtn()->setText(text(703));
    m_btnAddDNtoSort->setText(text(2030));
    m_groupBox1->setTitle(text(860));
    m_lblDate->setText(text(825));
    m_lblOpCode->setText(text(862));
    m_lblSubOp->setText(text(863));
    for (QLabel* label : {m_lblBeginTime, m_lblBeginTime2})
        label->setText(text(864));
    for (QLabel* label : {m_lblEndTime, m_lblEndTime2})
        label->setText(text(865));
    m_lblFields->setText(text(1101));
    m_lblWorkers->setText(text(731));
    m_lblDetails->setText(text(866));
    m_lblManager->setText(text(867));
    m_lblRemarks->setText(text(619));
    m_lblInstractor->setText(text(1990));
    m_btnRemarks->setToolTip(text(882));
    m_groupGeneral->setTitle(text(866));
    m_label1->setText(text(868));
    m_lbl8->setText(text(869));
    m_label3->setText(text(870));
    m_label2->setText(text(871));
    m_label5->setText(text(872));
    m_label4->setText(text(873));
    m_label6->setText(text(874));
    m_label7->setText(text(875));
    for (QComboBox* combo : m_cmbProducts)
        combo->setToolTip(text(883));
    m_groupPick->setTitle(text(890));
    m_groupPick1->setTitle(text(890));
    // Covers both grids through the field tags, so a column needs no line of its own here; fields
    // with tag 0 keep their labels.
    for (TDataSet* rows : {m_pickMemoQry, m_sprayQry})
        for (int i = 0; i < rows->fieldCount(); ++i)
            if (const int tag = rows->field(i).tag(); tag != 0)
                rows->field(i).setDisplayLabel(text(tag));
    m_groupSpray->setTitle(text(891));
    m_label9->setText(text(892));
    m_label16->setText(text(1513));
    m_label17->setText(text(1514));
    m_label14->setText(text(893));
    m_label8->setText(text(894));
    m_label10->setText(text(895));
    m_label15->setText(text(897));
    m_label12->setText(text(898));
    m_label13->setText(text(899));
    m_cbClosed->setText(text(1511));
    m_cbClosed->setToolTip(text(1512));
    m_edtState->setText(text(876));
    m_checkBox1->setText(text(877));
    m_cbDontClean->setText(text(878));
    m_cbDontClean->setToolTip(text(880));
    m_lblDunams->setText(text(881));
    m_btnCommit->setText(text(405));
    m_btnRollBack->setText(text(717));
    // PTO and PSI are the same in every language, so they are not translated but kept reading from
    // left to right. AlignAbsolute stops a right-to-left layout from mirroring the alignment away
    // from the edit.
    for (QLabel* label : {m_label11, m_label18}) {
        label->setLayoutDirection(Qt::LeftToRight);
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
}

// The direction comes from the language: the layouts mirror the boxes, the labels stay against
// their edits, and the spray grid reads left to right with the language.
void TDiaryWorkEditAddFrm::layOut()
{
    const Qt::LayoutDirection direction = QApplication::layoutDirection();
    setLayoutDirection(direction);
    if (direction == Qt::LeftToRight) {
        m_groupSpray->setLayoutDirection(Qt::LeftToRight);
        m_dbGrid1->setLayoutDirection(Qt::LeftToRight);
        m_sprayModel->setLeftAligned(true);
    }
    // The area label is in no layout, so the new direction does not move it until it is placed
    // again.
    FormResize();
}

void TDiaryWorkEditAddFrm::FormResize()
{
    // The label is sized to its current text first, since the position from the right is worked
    // out from its width. In a form 1100 wide a label of 120 starts at 1100 - 120 - 100 = 880;
    // from the left it is always at 8. Any change of the label's text needs this call again.
    m_lblDunams->adjustSize();
    if (layoutDirection() == Qt::RightToLeft)
        m_lblDunams->move(width() - m_lblDunams->width() - 100, 0);
    else
        m_lblDunams->move(8, 0);
}

void TDiaryWorkEditAddFrm::resizeEvent(QResizeEvent* event)
{
    TTvOneFrm::resizeEvent(event);
    FormResize();
}

// --- enabling and groups ------------------------------------------------------------------

void TDiaryWorkEditAddFrm::setEntryControlsEnabled(bool enabled)
{
    // The edits every type starts from. The sub-type and the adviser are not in the list; whoever
    // switches entry on or off has to see to those two as well.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_edtDate, m_lblDate, m_edtOpCode, m_lblOpCode, m_edtFields, m_lblFields, m_edtWorkers, m_lblWorkers,
             m_edtDetails, m_lblDetails, m_edtManager, m_lblManager, m_edtRemarks, m_lblRemarks, m_btnRemarks,
             m_edtBeginTime, m_lblBeginTime, m_edtEndTime, m_lblEndTime, m_edtBeginTime2, m_lblBeginTime2,
             m_edtEndTime2, m_lblEndTime2})
        w->setEnabled(enabled);
    m_addActivityAct->setEnabled(enabled);
    // The button follows its action through the changed signal, but buildControls calls this
    // before that connection exists, so the button is also set directly.
    m_btnCommit->setEnabled(enabled);
    m_btnRollBack->setEnabled(enabled);
}

void TDiaryWorkEditAddFrm::setAdviserEnabled(bool enabled)
{
    m_edtInstractor->setEnabled(enabled);
    m_lblInstractor->setEnabled(enabled);
}

void TDiaryWorkEditAddFrm::hideEntryGroups()
{
    // Printing goes with the groups because its buttons belong to the spray entry only.
    for (QWidget* w : std::initializer_list<QWidget*>{m_groupGeneral, m_groupPick, m_groupPick1, m_groupSpray, PrintBtn(),
                                                      m_sprayCmdPropertiesbtn})
        w->setVisible(false);
}

void TDiaryWorkEditAddFrm::showOnlyGroup(QGroupBox* group)
{
    // Passing null hides all four, which the types without a group of their own use. The print
    // buttons are not touched and stay with the caller.
    for (QGroupBox* g : {m_groupGeneral, m_groupPick, m_groupPick1, m_groupSpray})
        g->setVisible(g == group);
}

void TDiaryWorkEditAddFrm::recreateSprayQry()
{
    // Closing drops the rows and creating opens the set again with the same fields. The open row,
    // if any, is lost, so this belongs where the entry starts afresh.
    m_sprayQry->Close();
    m_sprayQry->CreateDataSet();
}

void TDiaryWorkEditAddFrm::recreatePickMemoQry()
{
    m_pickMemoQry->Close();
    m_pickMemoQry->CreateDataSet();
}

void TDiaryWorkEditAddFrm::fillProductCombos()
{
    for (QComboBox* combo : m_cmbProducts)
        fillProductCombo(combo);
}

void TDiaryWorkEditAddFrm::fillProductCombo(QComboBox* combo)
{
    TTvADODataSet& products = *m_data.ProductsQry;
    // The values are read by row, without moving the list's current record, so other users of the
    // shared products list keep their place. storeRowAt turns the position in the filtered list
    // into the row that valueAtRow expects.
    const TField& serial = products.FieldByName(u"UserSerial"_s);
    const TField& name = products.FieldByName(u"Name"_s);
    // Kept aside before the box is emptied. With nothing selected the data is invalid, and the box
    // ends without a selection again.
    const QVariant current = combo->currentData();
    const QString currentName = combo->currentText();
    // Emptying and refilling would otherwise report a change of selection for every step, though
    // the line ends with the product it had.
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < products.RecordCount(); ++i) {
        const int row = products.storeRowAt(i);
        combo->addItem(name.valueAtRow(row).toString(), serial.valueAtRow(row));
    }
    // A product the list's filter hides is still the line's own.
    if (current.isValid() && combo->findData(current) < 0)
        combo->addItem(currentName, current);
    combo->setCurrentIndex(current.isValid() ? combo->findData(current) : -1);
}

// --- arming, clearing and the type --------------------------------------------------------

void TDiaryWorkEditAddFrm::NewActivityActExecute(QObject* Sender)
{
    // The click has already flipped the button when this runs, so checked means "arm now". Callers
    // from code set the button first for the same reason.
    if (m_newActivityBtn->isChecked()) {
        // With a null Sender the date stays as it is, so a caller can arm the form for a day it
        // has already chosen.
        if (Sender)
            m_edtDate->setDate(QDate::currentDate());
        // Has to be 0 before ClearEntry, which restores the remembered manager and the spray
        // defaults for a new entry only.
        UpdateMode = 0;
        setEntryControlsEnabled(true);
        if (!m_cbDontClean->isChecked())
            ClearEntry();
        if (canFocus(m_edtDate))
            m_edtDate->setFocus();
    } else {
        m_btnOutlook->setVisible(false);
        // Cleared first: emptying the type runs the type change, which enables its controls.
        ClearEntry();
        setEntryControlsEnabled(false);
        m_edtSubOp->setEnabled(false);
        m_lblSubOp->setEnabled(false);
        setAdviserEnabled(false);
    }
    // With the "do not clean" box ticked the entry group stays on screen, so the kept values
    // remain visible for the next activity.
    if (!m_cbDontClean->isChecked())
        hideEntryGroups();
}

void TDiaryWorkEditAddFrm::StartNewActicvityActExecute(QObject*)
{
    // An entry already under way is left alone, so pressing F5 twice does not clear what was typed
    // in between.
    if (m_newActivityBtn->isChecked())
        return;
    // Setting the state from code emits no clicked signal, hence the direct call that follows; the
    // order matters because the handler reads the state.
    m_newActivityBtn->setChecked(true);
    NewActivityActExecute(m_newActivityBtn);
}

void TDiaryWorkEditAddFrm::ClearEntry()
{
    m_btnOutlook->setVisible(false);
    // Emptying a filled type runs edtOpCodeChange while OpCode still has its old value. That is
    // why the general and spray groups are hidden further down and the codes are reset at the very
    // end.
    m_edtOpCode->clear();
    m_edtFields->clear();
    FieldCodes.clear();
    m_edtWorkers->clear();
    WorkerCodes.clear();
    m_edtDetails->clear();

    // Done for a new entry only; with another mode the manager keeps the code and name he had.
    if (UpdateMode == 0) {
        const QString manager = ActivityPickers::remembered(u"Manager"_s);
        // Nothing remembered becomes 0, which the test below turns into -1, the value for no
        // manager. Locate also moves the list to the worker, so the name read afterwards is his.
        ManagerCode = (manager.isEmpty() ? u"0"_s : manager).toInt();
        TTvADODataSet& workers = *m_data.WorkersQry;
        if (!workers.Active())
            workers.Open();
        // A remembered manager who is no longer a worker is not taken.
        if (ManagerCode < 1 || !workers.Locate(u"Code"_s, ManagerCode)) {
            ManagerCode = -1;
            m_edtManager->clear();
        } else
            m_edtManager->setText(workers.FieldByName(Lang == 2 ? u"EngName"_s : u"Name"_s).asString());
    }

    m_edtInstractor->clear();
    m_edtRemarks->clear();
    // 00:00 in both edits stands for "no window", the same value FieldsAndTimes starts with.
    for (QLineEdit* edit : {m_edtBeginTime, m_edtEndTime, m_edtBeginTime2, m_edtEndTime2})
        edit->setText(u"00:00"_s);

    for (int i = 0; i < 3; ++i) {
        // -1 selects nothing, whereas 0 would pick the first product of the list.
        m_cmbProducts[i]->setCurrentIndex(-1);
        m_edtAmount[i]->setText(u"0"_s);
        // The orders hold only what a load put there: a new entry sends none of them.
        m_cmbOrder[i]->clear();
    }
    for (QLineEdit* edit : {m_edit1, m_edit2, m_edit3, m_edit4, m_edit5})
        edit->setText(u"0"_s);

    // -1 means nothing chosen. It has to be set before restoreSprayDefaults, which overwrites only
    // the codes whose remembered value is still in its list.
    SprayMethodCode = SprayerSerial = WindSpeedCode = TemperatureCode = -1;
    for (QLineEdit* edit : {m_edtSprayMethod, m_edtSprayer, m_edtWind, m_edtTemp})
        edit->clear();

    unselectCachedPlots();
    if (UpdateMode == 0)
        restoreSprayDefaults();

    // When the total water held another figure, setting it to 0 also runs Edit9Change, which
    // brings the water per dunam down to 0 with it and recomputes the spray rows.
    for (QLineEdit* edit : {m_edit9, m_edit10, m_edtGear, m_edtPTO, m_edtPSI})
        edit->setText(u"0"_s);
    m_edtKMh->setText(u"0.0"_s);

    for (QWidget* w : std::initializer_list<QWidget*>{m_groupGeneral, m_groupSpray, PrintBtn(), m_sprayCmdPropertiesbtn})
        w->setVisible(false);
    m_checkBox1->setChecked(false);
    OpCode = -1;
    SubOpSerial = -1;
}

// The plots picked for the last entry are unmarked; a list that fails is read again next time.
void TDiaryWorkEditAddFrm::unselectCachedPlots()
{
    // The picker form and its cached list are both created on demand, so there may be nothing to
    // unmark yet.
    if (!RangeFrm || !RangeFrm->FieldsCache || !RangeFrm->FieldsCache->Active())
        return;
    TTvADODataSet& cache = *RangeFrm->FieldsCache;
    try {
        // The filter is taken off first, because the loop sees only the rows the filter lets
        // through and a hidden plot would stay marked for the next entry.
        cache.setFiltered(false);
        cache.setFilter(QString());
        for (cache.First(); !cache.Eof(); cache.Next()) {
            cache.Edit();
            cache.FieldByName(u"Select"_s).setValue(false);
            cache.Post();
        }
    } catch (const std::exception&) {
        RangeFrm->ClearFieldsCache(TRangeKind::Fields);
    }
}

void TDiaryWorkEditAddFrm::restoreSprayDefaults()
{
    // One remembered choice: the name it is stored under, the list to search, the field that
    // identifies a row, and the edit and code member to fill.
    struct Default {
        const char16_t* name;
        TTvADODataSet* list;
        const char16_t* key;
        QLineEdit* edit;
        int* code;
    };
    // The sprayer is identified by UserSerial and the other three by Code, so the key travels with
    // each row and serves both the search and the value that is stored.
    const Default defaults[] = {
        {u"SprayMethod", m_data.SprayMethodQry, u"Code", m_edtSprayMethod, &SprayMethodCode},
        {u"SprayCmdSprayer", m_data.SprayersQry, u"UserSerial", m_edtSprayer, &SprayerSerial},
        {u"WindSpeed", m_data.WindSpeedQry, u"Code", m_edtWind, &WindSpeedCode},
        {u"Temperature", m_data.TemperatureQry, u"Code", m_edtTemp, &TemperatureCode},
    };
    for (const Default& d : defaults) {
        const QString value = ActivityPickers::remembered(QString::fromUtf16(d.name));
        if (value.isEmpty())
            continue;
        if (!d.list->Active())
            d.list->Open();
        // A choice that has left its list is passed over, and its code stays at the -1 that
        // ClearEntry gave it.
        if (!d.list->Locate(QString::fromUtf16(d.key), value.toInt()))
            continue;
        // The code first: the wind and temperature edits remember it when they change.
        *d.code = d.list->FieldByName(QString::fromUtf16(d.key)).asInteger();
        d.edit->setText(d.list->FieldByName(u"Name"_s).asString());
        // The volume goes along with the sprayer because the number of fills is the total water
        // divided by it.
        if (d.edit == m_edtSprayer)
            m_edtSprayerVolume->setText(d.list->FieldByName(u"Volume"_s).asString());
    }
}

// Reshapes the form for the type in OpCode. It runs on each change of the type's text, so OpCode
// has to be set, and the types list placed on that type, before the text is. First the edits are
// enabled, then the sub-types narrowed, then the group for the type is shown, and last the adviser
// is filled in; later steps override earlier ones.
void TDiaryWorkEditAddFrm::edtOpCodeChange()
{
    m_btnOutlook->setVisible(false);
    m_edtSubOp->clear();

    QWidget* firstWindow[] = {m_edtBeginTime, m_lblBeginTime, m_edtEndTime, m_lblEndTime};
    QWidget* secondWindow[] = {m_edtBeginTime2, m_lblBeginTime2, m_edtEndTime2, m_lblEndTime2};
    const auto setAll = [](auto& widgets, bool enabled) {
        for (QWidget* w : widgets)
            w->setEnabled(enabled);
    };
    QWidget* detailsRemarksPlots[] = {m_edtDetails, m_lblDetails, m_edtRemarks, m_lblRemarks, m_edtFields, m_lblFields};
    // Spraying has a single time window. Picking (6) has neither plots nor times here because each
    // pick row carries its own. The remaining types use both windows.
    if (OpCode == 5) {
        setAll(detailsRemarksPlots, true);
        setAll(firstWindow, true);
        setAdviserEnabled(true);
        m_btnOutlook->setVisible(Lang == 1 && m_newActivityBtn->isChecked());
        setAll(secondWindow, false);
    } else if (OpCode == 6) {
        setAll(detailsRemarksPlots, false);
        setAll(firstWindow, false);
        setAll(secondWindow, false);
        setAdviserEnabled(true);
    } else {
        setAll(detailsRemarksPlots, true);
        setAll(firstWindow, true);
        setAll(secondWindow, true);
    }

    // A fresh copy of the sub-types, narrowed to the type.
    m_subOpQry->Close();
    // While the full list is closed the sub-type set stays closed too. The filter is put on the
    // clone, so m_fieldOpDQry keeps offering all its rows; for type 5 it reads "MasterSerial = 5".
    if (m_fieldOpDQry->Active()) {
        m_subOpQry->Clone(*m_fieldOpDQry);
        m_subOpQry->setFilter(u"MasterSerial = "_s + QString::number(OpCode));
        m_subOpQry->setFiltered(true);
    }
    TTvADODataSet& types = *m_data.FieldOpQry;
    // Read from the row the types list stands on, not searched by OpCode, which is why runShortcut
    // locates the type before it sets the text.
    const bool canEdit = types.Active() && !types.IsEmpty() && types.FieldByName(u"UserCanEdit"_s).asBoolean();
    m_edtSubOp->setEnabled(canEdit);
    m_lblSubOp->setEnabled(canEdit);

    QWidget* plots[] = {m_edtFields, m_lblFields};
    QWidget* details[] = {m_edtDetails, m_lblDetails};
    if (isGeneralCode(OpCode)) {
        m_checkBox1->setEnabled(true);
        // Ticks the box so that it agrees with the group shown below; a change here also runs
        // CheckBox1Click, which comes to the same result.
        m_checkBox1->setChecked(true);
        setAll(details, true);
        setAll(plots, true);
        setAll(firstWindow, true);
        setAll(secondWindow, true);
        // Opened at the first type that needs products, so the other types do not wait for it.
        if (!m_data.ProductsQry->Active())
            m_data.ProductsQry->Open();
        fillProductCombos();
        showOnlyGroup(m_groupGeneral);
        PrintBtn()->setVisible(false);
        m_sprayCmdPropertiesbtn->setVisible(false);
        setAdviserEnabled(true);
    } else if (OpCode == 5) {
        // The extra details exist only for the general types, so for spraying the box has nothing
        // to show.
        m_checkBox1->setEnabled(false);
        recreateSprayQry();
        setAll(plots, true);
        setAll(firstWindow, true);
        showOnlyGroup(m_groupSpray);
        PrintBtn()->setVisible(true);
        m_sprayCmdPropertiesbtn->setVisible(true);
        for (auto [list, code, edit] : {std::tuple{m_data.WindSpeedQry, &WindSpeedCode, m_edtWind},
                                        std::tuple{m_data.TemperatureQry, &TemperatureCode, m_edtTemp}}) {
            // Each list supplies the row it stands on; after restoreSprayDefaults has found a
            // remembered value, that is this row. A closed or empty list leaves the code and the
            // text as they were. The code is set before the text, as the change handlers expect.
            if (!list->Active() || list->IsEmpty())
                continue;
            *code = list->FieldByName(u"Code"_s).asInteger();
            edit->setText(list->FieldByName(u"Name"_s).asString());
        }
        setAdviserEnabled(true);
    } else if (OpCode == 6 || OpCode == 15) {
        m_checkBox1->setEnabled(false);
        recreatePickMemoQry();
        // The plots and both windows are open for 15 and closed for 6, whose grid holds them per
        // row.
        setAll(plots, OpCode == 15);
        setAll(firstWindow, OpCode == 15);
        setAll(secondWindow, OpCode == 15);
        showOnlyGroup(OpCode == 6 ? m_groupPick : m_groupPick1);
        setAdviserEnabled(true);
    } else {
        m_checkBox1->setEnabled(true);
        setAll(details, true);
        // Types outside the groups above, and no type at all (-1), show no entry group.
        showOnlyGroup(nullptr);
        PrintBtn()->setVisible(false);
        m_sprayCmdPropertiesbtn->setVisible(false);
        m_checkBox1->setChecked(false);
    }

    if (!m_edtSubOp->isEnabled())
        m_edtSubOp->clear();

    if (!m_edtOpCode->text().isEmpty()) {
        // The row the types list stands on decides; OpCode is the fallback when that list is
        // closed or empty.
        const int code = types.Active() && !types.IsEmpty() ? types.FieldByName(u"Code"_s).asInteger() : OpCode;
        const int adviser = GetLastInstractorPerActivityType(*m_data.Conn1, userCode(), code);
        TTvADODataSet& advisers = *m_data.InstractorsQry;
        // -1 is the answer for "no earlier adviser"; the list is then not even opened.
        if (adviser == -1) {
            m_edtInstractor->clear();
        } else {
            if (!advisers.Active())
                advisers.Open();
            // A remembered adviser no longer in the list leaves the edit empty.
            if (advisers.Locate(u"UserSerial"_s, adviser))
                m_edtInstractor->setText(advisers.FieldByName(Lang == 1 ? u"Name"_s : u"EngName"_s).asString());
            else
                m_edtInstractor->clear();
        }
    } else {
        m_edtInstractor->clear();
    }
    update();
}

void TDiaryWorkEditAddFrm::CheckBox1Click()
{
    // Both conditions are needed: the box can be ticked or unticked for types that have no product
    // lines, and those must not bring the group up.
    m_groupGeneral->setVisible(m_checkBox1->isChecked() && isGeneralCode(OpCode));
}

void TDiaryWorkEditAddFrm::edtFieldsChange()
{
    if (!m_edtFields->toPlainText().isEmpty()) {
        // The area is not worked out from the text but taken from the picker form, so TotalDunams
        // has to be right before the plots' text changes. Without that form the area counts as 0.
        const double total = RangeFrm ? RangeFrm->TotalDunams : 0;
        m_lblDunams->setText(LangText(926) + FormatN(total, 5, 1));
    } else {
        m_lblDunams->setText(LangText(881));
    }
    // The caption has a new width now, and from the right its position depends on it.
    FormResize();
    if (OpCode == 5)
        RecalcSprayWater();
}

void TDiaryWorkEditAddFrm::edtFieldsExit()
{
    // Covers plots that stand in the edit while no area is known: the caption and, for spraying,
    // the water are worked out once more.
    if (!m_edtFields->toPlainText().trimmed().isEmpty() && (!RangeFrm || RangeFrm->TotalDunams == 0))
        edtFieldsChange();
}

void TDiaryWorkEditAddFrm::SetPickFields(const QString& fieldCodes, const QString& fieldNos, double totalDunams)
{
    // The area goes first, because setting the text below runs edtFieldsChange, which reads it for
    // the caption and the water. EnsureRangeFrm() is used since RangeFrm may still be null at this
    // point.
    EnsureRangeFrm().TotalDunams = totalDunams;
    FieldCodes = fieldCodes;
    m_edtFields->setPlainText(fieldNos);
}

// --- water --------------------------------------------------------------------------------

void TDiaryWorkEditAddFrm::RecalcSprayWater()
{
    if (m_edtSprayerVolume->text().isEmpty())
        m_edtSprayerVolume->setText(u"0"_s);
    // The lock keeps the two water edits from answering each other. Writing the total runs
    // Edit9Change, which without it would work the rate out again from the rounded total: 3 per
    // dunam on 0.4 dunam gives 1.2, shown as 1, and back again 2.5 instead of the 3 typed.
    if (!WaterRecalcLock) {
        WaterRecalcLock = true;
        // Released by a guard because StrToFloat throws on a text that is no number; a lock left
        // set would stop both calculations for as long as the form lives.
        auto release = qScopeGuard([this] { WaterRecalcLock = false; });
        if (!m_edit6->text().isEmpty()) {
            if (RangeFrm) {
                const double total = RangeFrm->TotalDunams;
                // Water per dunam times the area, in whole litres: 50 on 12.5 dunam gives 625,
                // written as "  625". The padding does no harm since StrToFloat allows blanks, and
                // asprintf writes a point in any locale, as StrToFloat requires.
                m_edit9->setText(QString::asprintf("%5.0f", StrToFloat(m_edit6->text()) * total));
                // Every row, not only the current one, so none keeps a stale total.
                recomputeSprayRows();
            } else {
                // With no area known the total is simply the rate, as for one dunam; Edit9Change
                // does the same in the other direction.
                m_edit9->setText(m_edit6->text());
            }
        }
    }
    // A sprayer's volume may have decimals (400.5 litres).
    if (!m_edit9->text().isEmpty() && !m_edtSprayerVolume->text().isEmpty()) {
        // Fills are the total water divided by the volume: 625 by 400.5 gives 1.561. A volume of 0
        // is passed over, which avoids the division and leaves the last figure standing.
        const double volume = StrToFloat(m_edtSprayerVolume->text());
        if (volume > 0)
            m_edit10->setText(QString::asprintf("%10.3f", StrToFloat(m_edit9->text()) / volume));
    }
}

// The number of sprayer fills for the total water; a volume with decimals is read as it is.
void TDiaryWorkEditAddFrm::setSprayerFills()
{
    const QString water = m_edit9->text().trimmed();
    const QString volumeText = m_edtSprayerVolume->text().trimmed();
    // Unlike the two change handlers, which leave the old figure standing, this one writes 0 when
    // a value is empty or the volume is below 1.
    if (water.isEmpty() || volumeText.isEmpty()) {
        m_edit10->setText(u"0"_s);
        return;
    }
    const double volume = StrToFloat(volumeText);
    m_edit10->setText(volume < 1 ? u"0"_s : QString::asprintf("%10.3f", StrToFloat(water) / volume));
}

void TDiaryWorkEditAddFrm::Edit6Change()
{
    // Only spraying has water figures; for another type the edit may change without touching the
    // rows.
    if (OpCode == 5)
        RecalcSprayWater();
}

void TDiaryWorkEditAddFrm::Edit9Change()
{
    // The way back from the total to the rate. The text is trimmed because RecalcSprayWater writes
    // it padded to five places.
    const QString water = m_edit9->text().trimmed();
    if (!WaterRecalcLock && !water.isEmpty()) {
        WaterRecalcLock = true;
        auto release = qScopeGuard([this] { WaterRecalcLock = false; });
        // A total of 625 on 12.5 dunam gives a rate of 50. An area of 0 gives "0" and avoids the
        // division; without the picker form the total itself serves as the rate.
        if (!RangeFrm)
            m_edit6->setText(QString::asprintf("%5.0f", StrToFloat(water)));
        else if (RangeFrm->TotalDunams == 0)
            m_edit6->setText(u"0"_s);
        else
            m_edit6->setText(QString::asprintf("%5.0f", StrToFloat(water) / RangeFrm->TotalDunams));
        // The doses per litre follow the water in every row.
        recomputeSprayRows();
    }
    // Outside the lock on purpose of the result: fills have to follow a total written by
    // RecalcSprayWater too, and connectHandlers ties no handler to this edit that could start a
    // loop.
    if (!water.isEmpty() && !m_edtSprayerVolume->text().isEmpty() && water != u"0"_s) {
        const double volume = StrToFloat(m_edtSprayerVolume->text());
        if (volume > 0)
            m_edit10->setText(QString::asprintf("%10.3f", StrToFloat(water) / volume));
    }
}

// --- shortcuts, workers and the other actions ---------------------------------------------

void TDiaryWorkEditAddFrm::runShortcut(int code, QWidget* focus)
{
    // Arms the form if it is not armed yet and does nothing otherwise, so during an entry a
    // shortcut changes just the type and what depends on it.
    StartNewActicvityActExecute(nullptr);
    // The type is switched for new entries only; in another mode the loaded activity keeps its
    // own.
    if (UpdateMode != 0)
        return;
    TTvADODataSet& types = *m_data.FieldOpQry;
    if (!types.Active())
        types.Open();
    // Moves the shared list to the type. edtOpCodeChange reads the editing right and the code from
    // that row, so this has to come before the text is set.
    types.Locate(u"Code"_s, code);
    OpCode = types.FieldByName(u"Code"_s).asInteger();
    // This is the step that reshapes the form, through textChanged. Pressing the same shortcut
    // twice sets the same text, emits nothing and so keeps the rows already entered.
    m_edtOpCode->setText(types.FieldByName(u"Name"_s).asString());
    if (canFocus(focus))
        focus->setFocus();
}

void TDiaryWorkEditAddFrm::JvXPButton1Click() { runShortcut(5, m_edtBeginTime); }
void TDiaryWorkEditAddFrm::JvXPButton2Click() { runShortcut(6, m_edtWorkers); }
void TDiaryWorkEditAddFrm::JvXPButton3Click() { runShortcut(3, m_edtSubOp); }

void TDiaryWorkEditAddFrm::JvXPButton4Click()
{
    // No focus is asked for here because the window is brought to the front first and the focus
    // set after that.
    runShortcut(15, nullptr);
    if (UpdateMode != 0)
        return;
    raise();
    activateWindow();
    if (canFocus(m_edtSubOp))
        m_edtSubOp->setFocus();
}

void TDiaryWorkEditAddFrm::SetWorkersMode(int mode)
{
    // Remembered because the Enter binding made in the constructor asks for it each time, so the
    // workers' list opens in mode 1 only.
    m_workersMode = mode;
    // In mode 2 the edit is typed in freely; any other value gives the grey read-only look of an
    // edit filled from a list.
    if (mode == 2) {
        m_lblWorkers->setText(LangText(929));
        m_edtWorkers->setReadOnly(false);
        m_edtWorkers->setStyleSheet(QString());
        m_edtWorkers->setCursor(Qt::IBeamCursor);
    } else {
        m_lblWorkers->setText(LangText(930));
        m_edtWorkers->setReadOnly(true);
        m_edtWorkers->setStyleSheet(u"QLineEdit { background: silver; }"_s);
        m_edtWorkers->setCursor(Qt::PointingHandCursor);
    }
}

QString TDiaryWorkEditAddFrm::WorkerNamesFromCodes(const QString& codes) const
{
    const QStringList parts = SplitCommaList(codes);
    // Up to three workers are shown by name; from four on the codes are returned unchanged. "3,7"
    // becomes two names, "1,2,3,4" stays as it is.
    if (parts.size() >= 4)
        return codes;
    TTvADODataSet& workers = *m_data.WorkersQry;
    QStringList names;
    for (const QString& code : parts) {
        // A code the list does not know, or a closed list, leaves the code itself in its place, so
        // the number of entries never changes.
        const QVariant name = workers.Active() ? workers.Lookup(u"Code"_s, code.toInt(), u"Name"_s) : QVariant();
        names << (name.isNull() ? code : name.toString());
    }
    return names.join(u',');
}

void TDiaryWorkEditAddFrm::ClearWorkerAmounts()
{
    TDataSet& amounts = *m_workersAmountsQry;
    amounts.First();
    // The loop ends because each Delete shortens the set; there is no Next, as the set moves to a
    // neighbouring row by itself. The set has to be open.
    while (!amounts.IsEmpty())
        amounts.Delete();
}

void TDiaryWorkEditAddFrm::LoadActivityActExecute(QObject*)
{
    // Only unlocks the form. The values of the activity are not read here.
    setEntryControlsEnabled(true);
    setAdviserEnabled(true);
}

void TDiaryWorkEditAddFrm::updateOpenSendButton()
{
    m_btnAddDNtoSort->setEnabled(ScreenRegistry::instance().has(u"TSendFrm"_s));
}

void TDiaryWorkEditAddFrm::btnAddDNtoSortClick()
{
    if (!m_btnAddDNtoSort->isEnabled())
        return;
    // A failing save raises and stops here.
    AddActivityActExecute(m_btnCommit);
    // Taken before the form closes, so the delivery screen opens for the day of the activity just
    // saved.
    const QDate date = m_edtDate->date();
    close();
    TCommandTable::find().OpenSend(4, 0, date, true);
}

void TDiaryWorkEditAddFrm::btnRollBackClick()
{
    // Unchecked first, since NewActivityActExecute reads the state and would otherwise arm a new
    // entry instead of clearing this one.
    m_newActivityBtn->setChecked(false);
    NewActivityActExecute(m_newActivityBtn);
    close();
}

// --- keys and closing ---------------------------------------------------------------------

bool TDiaryWorkEditAddFrm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // In a grid Escape moves on to the commit button and does not reach the base form. hasFocus()
    // is true for the grid itself and not for an open cell editor, which therefore keeps its own
    // Escape.
    if (key == Qt::Key_Escape && (m_dbGrid1->hasFocus() || m_dbGrid2->hasFocus())) {
        // The open row is posted only when it has a material. One without a material is left
        // unposted.
        if (m_dbGrid1->hasFocus() && m_sprayQry->isEditing()
            && !m_sprayQry->FieldByName(u"Code"_s).isNull())
            m_sprayQry->Post();
        m_btnCommit->setFocus();
        return true;
    }
    return TTvOneFrm::FormKeyDown(key, modifiers);
}

void TDiaryWorkEditAddFrm::FormClose(TCloseAction& action)
{
    // The base goes first so that the action set at the end stands: the form is hidden and not
    // destroyed, and the same object is shown next time. The state text, the button's caption and
    // its check are therefore put back here; unchecking from code does not run the clearing.
    TTvOneFrm::FormClose(action);
    m_edtState->setText(LangText(876));
    m_newActivityBtn->setText(LangText(861));
    m_newActivityBtn->setChecked(false);
    action = caHide;
}
