/*
 * Records one class, with its type, date, name, details and instructor, for a chosen set of
 * workers. Picking a name looks up the details and instructor stored with it; choosing workers
 * fills WorkerList, a comma-separated list of codes. BitBtn3Click() checks the entries, asks
 * before writing for everyone, and sends the list in pieces within one transaction. The button
 * handlers run through runGuarded, so they refuse input by throwing. The form frees itself on
 * closing, and AddClassFrm points to the latest one while it lives.
 */
#include "addclassfrm.h"
#include "workersscreens.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TAddClassFrm* AddClassFrm = nullptr;

namespace {
// Without a main form the year sent to the server is -1.
int season() { return MainFrm ? MainFrm->AYear : -1; }

// The worker list's parameter holds 200 characters.
constexpr int kWorkerListSize = 200;

// The codes in lists of at most `limit` characters each, no code cut; an empty list stays one
// empty list, which stands for every worker.
QStringList splitCodeList(const QString& codes, int limit)
{
    QStringList lists;
    QString current;
    for (const QString& code : codes.split(u',', Qt::SkipEmptyParts)) {
        // The 1 counts the comma. With a limit of 7, "12,345,6" gives "12,345" and "6", since
        // adding ",6" would make 8. The test for an empty current keeps a long first code from
        // pushing out an empty list, which would mean every worker.
        if (!current.isEmpty() && current.size() + 1 + code.size() > limit) {
            lists << current;
            current.clear();
        }
        current += (current.isEmpty() ? QString() : u","_s) + code;
    }
    // Codes still held at the end form the last list. An empty string gives one empty list, so the
    // caller's loop still runs once.
    if (!current.isEmpty() || lists.isEmpty())
        lists << current;
    return lists;
}
} // namespace

// The radio buttons and edits take their group boxes as parents, so those must be initialised
// first. The order of the members in the class decides this, not the order written here.
TAddClassFrm::TAddClassFrm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"AddClassFrm"_s, QSize(470, 380), parent), m_data(data),
      m_readyListNameQry(std::make_unique<TTvADODataSet>()), m_detailsQry(std::make_unique<TTvADODataSet>()),
      m_btnClose(toolButton(this, u"BtnClose"_s, LangText(1401), VornIcon::Close)),
      m_radioGroup1(new QGroupBox(LangText(1389), this)), m_types(new QButtonGroup(this)),
      m_items{new QRadioButton(LangText(1390), m_radioGroup1), new QRadioButton(LangText(1391), m_radioGroup1)},
      m_groupBox1(new QGroupBox(LangText(1392), this)), m_dateEdit1(new QDateEdit(m_groupBox1)),
      m_edit1(new QLineEdit(m_groupBox1)), m_edit2(new QLineEdit(m_groupBox1)), m_edit3(new QLineEdit(m_groupBox1)),
      m_btnFields(new QPushButton(LangText(1397), m_groupBox1)), m_bitBtn3(new QPushButton(LangText(1398), this)),
      m_bitBtn2(new QPushButton(LangText(1399), this))
{
    AddClassFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(168));

    // Both queries are only described here and stay closed until Edit1DblClick() needs them; the
    // name in the second is set for each lookup.
    TTvADODataSet& names = *m_readyListNameQry;
    names.setObjectName(u"ReadyListNameQry"_s);
    names.CommandText = u"SP55s_ReadyListsWorkersClassesName;1"_s;
    names.setLockType(ltReadOnly);
    names.setDetachedConnection(&connection());
    names.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    names.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    TTvADODataSet& details = *m_detailsQry;
    details.setObjectName(u"DetailsQry"_s);
    details.CommandText = u"SP51s_WorkersClassesDetailsByType;1"_s;
    details.setLockType(ltReadOnly);
    details.setDetachedConnection(&connection());
    details.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    details.addParam(u"@PName"_s, ftString, pdInput, QString(), 50);

    m_radioGroup1->setObjectName(u"RadioGroup1"_s);
    auto* typeRow = new QHBoxLayout(m_radioGroup1);
    for (int i = 0; i < 2; ++i) {
        m_items[i]->setObjectName(u"RadioGroup1Item%1"_s.arg(i));
        // The ids 0 and 1 are what RadioGroup1ItemIndex() returns, and the write sends them plus
        // one.
        m_types->addButton(m_items[i], i);
        typeRow->addWidget(m_items[i]);
    }
    typeRow->addStretch();
    // Checking a button in code does not emit idClicked, so RadioGroup1Click() does not run here
    // and the group box keeps the title it was made with.
    m_items[0]->setChecked(true);

    m_groupBox1->setObjectName(u"GroupBox1"_s);
    m_dateEdit1->setObjectName(u"DateEdit1"_s);
    m_dateEdit1->setCalendarPopup(true);
    SetDateFormat(*m_dateEdit1);
    m_dateEdit1->setDate(QDate::currentDate());
    const std::pair<QLineEdit*, const char16_t*> edits[] = {{m_edit1, u"Edit1"}, {m_edit2, u"Edit2"}, {m_edit3, u"Edit3"}};
    for (const auto& [edit, name] : edits)
        edit->setObjectName(QString::fromUtf16(name));
    // As long as the list's fields: nothing typed here is cut there.
    m_edit1->setMaxLength(50);
    m_edit2->setMaxLength(100);
    m_edit3->setMaxLength(50);
    OpenPickerOnEnter(*m_edit1, [this] { Edit1DblClick(); });
    m_btnFields->setObjectName(u"btnFields"_s);
    m_btnFields->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The labels end where the entries start, as a column of their own.
    auto* fields = new QGridLayout(m_groupBox1);
    fields->setHorizontalSpacing(5);
    fields->setColumnMinimumWidth(0, 120);
    fields->addWidget(label(u"Label1"_s, 1393), 0, 0);
    // The date edit runs left to right in every language, and a leading alignment would follow
    // it: the side is the screen's.
    fields->addWidget(m_dateEdit1, 0, 1, QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading) | Qt::AlignAbsolute);
    fields->addWidget(label(u"Label2"_s, 1394), 1, 0);
    fields->addWidget(m_edit1, 1, 1);
    fields->addWidget(label(u"Label3"_s, 1395), 2, 0);
    fields->addWidget(m_edit2, 2, 1);
    fields->addWidget(label(u"Label4"_s, 1396), 3, 0);
    fields->addWidget(m_edit3, 3, 1);
    fields->addWidget(m_btnFields, 4, 1, Qt::AlignLeading);
    fields->setColumnStretch(1, 1);

    m_bitBtn3->setObjectName(u"BitBtn3"_s);
    m_bitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_bitBtn3->setDefault(true);
    m_bitBtn2->setObjectName(u"BitBtn2"_s);
    m_bitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    auto* top = new QHBoxLayout;
    top->addWidget(m_btnClose);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_bitBtn3);
    buttons->addWidget(m_bitBtn2);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(17, 6, 17, 12);
    root->addLayout(top);
    root->addWidget(m_radioGroup1);
    root->addWidget(m_groupBox1, 1);
    root->addLayout(buttons);

    // The returned function outlives this helper, so it holds the form and the handler by value.
    // It takes no argument; Qt then drops the id or checked state that the signals carry.
    const auto guarded = [this](void (TAddClassFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_types, &QButtonGroup::idClicked, this, guarded(&TAddClassFrm::RadioGroup1Click));
    connect(m_btnFields, &QPushButton::clicked, this, guarded(&TAddClassFrm::btnFieldsClick));
    connect(m_bitBtn3, &QPushButton::clicked, this, guarded(&TAddClassFrm::BitBtn3Click));
    connect(m_bitBtn2, &QPushButton::clicked, this, guarded(&TAddClassFrm::BitBtn2Click));
    connect(m_btnClose, &QToolButton::clicked, this, guarded(&TAddClassFrm::BtnCloseClick));
}

TAddClassFrm::~TAddClassFrm()
{
    // Cleared only while it still points to this form, so a newer one stays reachable.
    if (AddClassFrm == this)
        AddClassFrm = nullptr;
}

QLabel* TAddClassFrm::label(const QString& name, int text)
{
    auto* label = new QLabel(LangText(text).trimmed(), m_groupBox1);
    label->setObjectName(name);
    return label;
}

int TAddClassFrm::RadioGroup1ItemIndex() const
{
    // Would be -1 with nothing checked, but the constructor checks the first button and an
    // exclusive group always keeps one.
    return m_types->checkedId();
}

void TAddClassFrm::FormClose(TCloseAction& action)
{
    // The base class goes first so that its choice of action cannot replace caFree.
    TTVBasicFrm::FormClose(action);
    action = caFree;
}

void TAddClassFrm::BitBtn2Click()
{
    close();
}

void TAddClassFrm::BtnCloseClick()
{
    close();
}

// --- entries ----------------------------------------------------------------------------

void TAddClassFrm::RadioGroup1Click()
{
    m_groupBox1->setTitle(LangText(RadioGroup1ItemIndex() == 1 ? 1381 : 1380));
}

void TAddClassFrm::Edit1DblClick()
{
    TTvADODataSet& names = *m_readyListNameQry;
    // Opened at the first pick and left open for the next ones.
    if (!names.Active())
        names.Open();
    TList1Frm& picker = TList1Frm::instance(connection());
    picker.setWindowTitle(LangText(1388));
    picker.setDS1(&names);
    // The picker is obtained from a shared instance() and names belongs to this form. The guard
    // detaches it on every way out, also after an exception, so that the picker keeps no pointer
    // to a dataset that dies with the form.
    auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
    QString chosen;
    picker.ShowList1(m_edit1, m_edit1->text(), QString(), chosen);
    // An empty result clears the name, and the return below then leaves details and instructor as
    // they were.
    m_edit1->setText(chosen);
    if (m_edit1->text().isEmpty())
        return;
    // The details and instructor recorded with that name before, or none.
    TTvADODataSet& details = *m_detailsQry;
    // The parameters are set before the query is closed and opened again, so the lookup runs for
    // the name just chosen.
    details.ParamByName(u"@PUser"_s).setValue(userCode());
    details.ParamByName(u"@PName"_s).setValue(m_edit1->text());
    details.Close();
    details.Open();
    const bool found = !details.IsEmpty();
    // With no stored row both fields are emptied, replacing what was typed there.
    m_edit2->setText(found ? details.FieldByName(u"Description"_s).asString() : QString());
    m_edit3->setText(found ? details.FieldByName(u"Teacher"_s).asString() : QString());
    details.Close();
}

void TAddClassFrm::btnFieldsClick()
{
    ChooseWorkers(*m_data.WorkersQry, LangText(956), WorkerList);
}

// --- adding -----------------------------------------------------------------------------

void TAddClassFrm::BitBtn3Click()
{
    // Tested from top to bottom: the first empty field gets the focus and its message, and the
    // throw ends the handler before anything is written.
    const std::pair<QLineEdit*, int> required[] = {{m_edit1, 1383}, {m_edit2, 1384}, {m_edit3, 1385}};
    for (const auto& [edit, text] : required) {
        if (edit->text().isEmpty()) {
            edit->setFocus();
            throw TDbError(LangText(text));
        }
    }
    // An empty list stands for every worker, so it needs a clear yes; any other answer, closing
    // the question included, leaves without writing.
    if (WorkerList.isEmpty()
        && TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, LangText(1386)) != mrYes)
        return;
    // A long choice goes in several whole lists, all or none of them written.
    TTvTransaction transaction(connection());
    // SP1 belongs to the data module and may hold another caller's command, so each pass closes
    // it, clears the parameters and sets everything anew. Otherwise the second list would add its
    // parameters to those of the first.
    TTvADOStoredProc& sp = *m_data.SP1;
    for (const QString& list : splitCodeList(WorkerList, kWorkerListSize)) {
        sp.Close();
        sp.clearParams();
        sp.CommandText = u"SP51iList_WorkersClasses;1"_s;
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
        sp.addParam(u"@PWorkerList"_s, ftString, pdInput, list, kWorkerListSize);
        sp.addParam(u"@PAYear"_s, ftInteger, pdInput, season());
        // Only the day counts; the time is sent as midnight.
        sp.addParam(u"@PADate"_s, ftDateTime, pdInput, QDateTime(m_dateEdit1->date(), QTime(0, 0)));
        // The server's codes start at 1: the first button sends 1, the second 2.
        sp.addParam(u"@PWorkerClassTypeCode"_s, ftInteger, pdInput, RadioGroup1ItemIndex() + 1);
        sp.addParam(u"@PName"_s, ftString, pdInput, m_edit1->text(), 50);
        sp.addParam(u"@PDescription"_s, ftString, pdInput, m_edit2->text(), 500);
        sp.addParam(u"@PTeacher"_s, ftString, pdInput, m_edit3->text(), 50);
        sp.ExecProc();
    }
    // An exception in any pass skips this, so lists already sent are not committed. The message
    // comes after the commit, and the form stays open with its entries.
    transaction.commit();
    ShowMessage(LangText(1387));
}
