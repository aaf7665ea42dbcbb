/*
 * Edits the season's records on environmental risks and new plots, one record at a time, in a form
 * built from the kItems table. That table drives the dataset's fields, the labels and the bound
 * controls alike. The list is read over a connection that is attached just for the opening;
 * posting and deleting go through stored procedures called from the dataset's events, after which
 * UpdateBatch settles the copy in memory. A caller can open the window on the record that covers a
 * given plot, or on a new record if there is none.
 */
#include "newfieldfrm.h"
#include "plotpickers.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Points at the window constructed last, and is null again once that window is destroyed.
TNewFieldFrm* NewFieldFrm = nullptr;

namespace {
// Without a main window both the user and the season fall back to -1.
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }
int season() { return MainFrm ? MainFrm->AYear : -1; }

// The stored list of plot numbers holds 100 characters.
constexpr int kFieldsSize = 100;

// One line of the form: the control's object name, the dataset field it is bound to, the Hebrew
// caption, the text number for other languages, the field's length and whether the control has
// several lines.
struct Item {
    const char16_t* control;
    const char16_t* field;
    const char16_t* hebrew;
    int tag;
    int size;
    bool memo;
};
// The order here is the order of the rows on screen. A new entry gets its field, label and control
// by itself, but it is saved only if its name is also added to the write in BeforePost.
const Item kItems[] = {
    {u"DBEdit1", u"Name", u"שם הגוש/חלקה", 935, 100, false},
    {u"edtFields", u"Fields", u"מספרי חלקות", 936, 100, false},
    {u"DBEdit3", u"AreaDesc", u"תאור השטח", 937, 100, false},
    {u"DBEdit4", u"OldUsageDesc", u"פרטי שימוש קודם ובעלים", 938, 100, false},
    {u"DBEdit5", u"Climet", u"מאפייני אקלים", 939, 100, false},
    {u"DBEdit9", u"AdvisorName", u"שם היועץ/מדריך", 940, 50, false},
    {u"DBEdit6", u"SprayRisks", u"סיכוני ריסוס מחלקות שכנות ואופן תאום", 941, 100, false},
    {u"DBEdit7", u"PestsRisks", u"סיכוני מזיקים מחלקות שכנות וצורת פיקוח", 942, 100, false},
    {u"DBEdit8", u"DumpRisks", u"אתרי פסולת באזור וצורת פיקוח", 943, 100, false},
    {u"DBMemo1", u"WaterCheckResult", u"פרטי בדיקות מים והערות", 944, 100, true},
    {u"DBMemo2", u"SoilCheckResult", u"פרטי בדיקות קרקע והערות", 945, 100, true},
    {u"DBEdit10", u"Remarks", u"הערות", 619, 100, false},
};
} // namespace

// Leaves the dataset on the first record whose Fields list contains the plot number. With no match
// it goes back to the first record and returns false, so the caller must use the result and not
// the position.
bool LocateRecordOfField(TDataSet& records, const QString& fieldNo)
{
    for (records.First(); !records.Eof(); records.Next())
        if (IsInCommaList(fieldNo, records.FieldByName(u"Fields"_s).asString()))
            return true;
    records.First();
    return false;
}

TNewFieldFrm::TNewFieldFrm(TData& data, QWidget* parent)
    : TTvOneFrm(*data.Conn1, u"NewFieldFrm"_s, QSize(720, 520), parent), m_data(data),
      m_qry1(std::make_unique<TTvADODataSet>(this)), m_nav1(new TDBNavigator(this)), m_edtFields(nullptr),
      m_btnCommit(new QPushButton(this)), m_btnRollBack(new QPushButton(this))
{
    NewFieldFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"סיכונים סביבתיים/חלקות חדשות"_s);
    // The fields have to exist before the navigator and the controls below are bound to the
    // dataset.
    buildFields();
    setDataSet(m_qry1.get());

    m_nav1->setObjectName(u"Nav1"_s);
    m_nav1->setDataSet(m_qry1.get());
    m_nav1->button(TDBNavigator::nbEdit)->hide();
    m_nav1->button(TDBNavigator::nbRefresh)->hide();
    Panel1()->layout()->addWidget(m_nav1);

    auto* content = new QWidget(this);
    auto* grid = new QGridLayout(content);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const Item& item : kItems) {
        auto* label = new QLabel(QString::fromUtf16(item.hebrew), content);
        label->setProperty("Tag", item.tag);
        m_labels << label;
        QWidget* control = nullptr;
        if (item.memo) {
            auto* memo = new QPlainTextEdit(content);
            memo->setFixedHeight(54);
            control = memo;
        } else {
            auto* edit = new QLineEdit(content);
            control = edit;
            // The list of plot numbers cannot be typed: its edit is read-only and is filled by
            // ChooseFields, which keeps the list within its stored length. The last condition is
            // false for a read-only user.
            if (QStringView(item.control) == u"edtFields") {
                m_edtFields = edit;
                edit->setReadOnly(true);
                edit->setCursor(Qt::PointingHandCursor);
                edit->setStyleSheet(u"QLineEdit { background: #f4f6fa; }"_s);
                OpenPickerOnEnter(*edit, [this] { ChooseFields(); }, nullptr, [] { return !ReadOnlyUser; });
            }
        }
        control->setObjectName(QString::fromUtf16(item.control));
        bindField(*control, *m_qry1, QString::fromUtf16(item.field));
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setText(u"אישור"_s);
    m_btnCommit->setDefault(true);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setText(u"ביטול"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnRollBack);
    grid->addLayout(buttons, row, 0, 1, 2);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(1, content, 1);

    // The form is built with Hebrew captions; a Lang above 1 replaces them with translated ones.
    if (Lang > 1)
        translate();

    connect(m_btnCommit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCommitClick(); }); });
    connect(m_btnRollBack, &QPushButton::clicked, this, [this] { runGuarded([this] { btnRollBackClick(); }); });
    setDefaultButton(m_btnCommit);
    setCancelButton(m_btnRollBack);
    ReopenList();
}

TNewFieldFrm::~TNewFieldFrm()
{
    // A newer window may have taken over the pointer, and closing the older one must not clear it.
    if (NewFieldFrm == this)
        NewFieldFrm = nullptr;
}

void TNewFieldFrm::buildFields()
{
    TTvADODataSet& q = *m_qry1;
    q.setObjectName(u"Qry1"_s);
    q.CommandType = cmdStoredProc;
    q.CommandText = u"SP69s_NewFields;1"_s;
    q.setLockType(ltBatchOptimistic);
    q.addParam(u"@PUser"_s, ftInteger, pdInput);
    q.addParam(u"@PYear"_s, ftInteger, pdInput);
    q.addField(u"UserCode"_s, ftInteger).setRequired();
    // Not marked as required: a new record gets its serial in BeforePost only after CheckRequired
    // has run, so a required serial would make every new record fail.
    q.addField(u"UserSerial"_s, ftInteger);
    q.addField(u"AYear"_s, ftInteger);
    for (const Item& item : kItems)
        q.addField(QString::fromUtf16(item.field), ftWideString, item.size)
            .setDisplayLabel(Lang > 1 ? LangText(item.tag) : QString::fromUtf16(item.hebrew));
    q.FieldByName(u"Name"_s).setRequired();
    q.FieldByName(u"Fields"_s).setRequired();

    // A new record starts with the current user and season. UserCode is a required field, so it
    // has to be filled before the record is posted.
    q.OnNewRecord = [](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"AYear"_s).setValue(season());
    };
    // Saves the record on the server before the copy in memory accepts it. The required fields are
    // checked first, so a record without a name or plots uses up no serial number. An exception
    // from the procedure leaves here and stops the post.
    q.BeforePost = [this](TDataSet& d) {
        m_qry1->CheckRequired();
        const bool inserting = d.State() == dsInsert;
        if (inserting)
            m_data.GetNextUserSerial(d, u"NewFields"_s, u"UserSerial"_s);
        TRowWriter writer(connection(), inserting ? u"SP69i_NewFields;1"_s : u"SP69u_NewFields;1"_s, d);
        writer.value(u"@PUser"_s, ftInteger, userCode())
            .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
            .field(u"@PName"_s, u"Name"_s, ftWideString, 100)
            .field(u"@PFields"_s, u"Fields"_s, ftString, kFieldsSize)
            .value(u"@PYear"_s, ftInteger, season());
        // Each parameter is the field's name with @P in front, so AreaDesc goes to @PAreaDesc. The
        // lengths repeat those in kItems: 50 for AdvisorName, 100 for the rest.
        for (const char16_t* name : {u"AreaDesc", u"WaterCheckResult", u"SoilCheckResult", u"Climet", u"OldUsageDesc",
                                     u"AdvisorName", u"SprayRisks", u"DumpRisks", u"PestsRisks", u"Remarks"}) {
            const QString field = QString::fromUtf16(name);
            writer.field(u"@P"_s + field, field, ftWideString, field == u"AdvisorName"_s ? 50 : 100);
        }
        writer.exec();
    };
    // The server's record goes first; if that fails, the exception comes before the row leaves the
    // list.
    q.BeforeDelete = [this](TDataSet& d) {
        TRowWriter writer(connection(), u"SP69d_NewFields;1"_s, d);
        writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
        writer.exec();
    };
    q.AfterPost = [this](TDataSet&) { m_qry1->UpdateBatch(); };
    q.AfterDelete = [this](TDataSet&) { m_qry1->UpdateBatch(); };
}

void TNewFieldFrm::translate()
{
    setWindowTitle(LangText(946));
    // Each label carries its text number in the Tag property, set when the form was built.
    for (QLabel* label : m_labels)
        label->setText(LangText(label->property("Tag").toInt()));
    m_btnCommit->setText(LangText(716));
    m_btnRollBack->setText(LangText(717));
    SetNavigatorHints(*m_nav1, Lang);
}

// Reads the records for the current user and season. The connection is attached only while the
// query opens and is taken off again on success and on failure alike; the writes do not need it,
// since they use connection() directly.
void TNewFieldFrm::ReopenList()
{
    TTvADODataSet& q = *m_qry1;
    q.Close();
    q.setConnection(&connection());
    q.ParamByName(u"@PUser"_s).setValue(userCode());
    q.ParamByName(u"@PYear"_s).setValue(season());
    try {
        q.Open();
    } catch (...) {
        q.setConnection(nullptr);
        throw;
    }
    q.setConnection(nullptr);
}

// Shows the window for one plot, modally. If no record names the plot, a new empty one is started;
// the plot number is not filled in, so the user still has to choose it.
int TNewFieldFrm::OpenForField(const QString& fieldNo)
{
    ReopenList();
    if (!LocateRecordOfField(*m_qry1, fieldNo))
        m_qry1->Append();
    // Has to be set before ShowModal: otherwise showEvent would read the list again and lose the
    // record just found.
    m_keepPosition = true;
    return ShowModal();
}

// Reloading is skipped when the system itself shows the window, for example after it was
// minimized, and when a record is being edited or inserted, so that typed text is not lost. The
// flag from OpenForField holds for one showing only.
void TNewFieldFrm::showEvent(QShowEvent* event)
{
    // Shown again by its command: the records are read anew, unless a card placed it.
    if (!event->spontaneous() && !m_keepPosition && isVisible() && m_qry1->State() == dsBrowse)
        runGuarded([this] { ReopenList(); });
    m_keepPosition = false;
    TTvOneFrm::showEvent(event);
}

void TNewFieldFrm::ChooseFields()
{
    TTvADODataSet& source = *m_data.FieldsQry;
    if (!source.Active())
        source.Open();
    // Every plot of the season, whatever the list's filter shows.
    QString list = m_edtFields->text();
    // A false result leaves both the record and its state as they were. The picker starts from the
    // current list and is given the stored length as its limit.
    if (!PlotPickers::choosePlotNumbers(source, 579, kFieldsSize, list))
        return;
    // Only a record at rest has to be put into edit state; one already being edited or inserted is
    // used as it is.
    if (m_qry1->State() == dsBrowse)
        m_qry1->Edit();
    // The value is set in the field and not in the edit, which is bound to it, so that Post saves
    // it.
    m_qry1->FieldByName(u"Fields"_s).setValue(list);
}

// If Post throws, because a required field is empty or the server refuses, close is not reached
// and the window stays open with what was typed.
void TNewFieldFrm::btnCommitClick()
{
    if (m_qry1->isEditing())
        m_qry1->Post();
    close();
}

// Drops only the changes not yet posted; records saved earlier through the navigator stay saved.
void TNewFieldFrm::btnRollBackClick()
{
    if (m_qry1->isEditing())
        m_qry1->Cancel();
    close();
}
