/*
 * Lets the user pick a variety in three steps: family type, family, variety. Each choice reopens
 * the next stored procedure with the chosen code and refills the control that shows it, so a
 * change at the top runs down to the varieties and the protocol. List rows and records run in the
 * same order, and the current record of m_typesQry is what a commit takes. SelectType goes the
 * other way: it asks the database for the family and family type of a known variety and then runs
 * the same steps. The data sets hold a connection only while they open.
 */
#include "typeselectfrm.h"
#include "../ui/icons.h"

#include "../data/dm.h"
#include "../db/adodataset.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Set by instance() and cleared by FormDestroy, so a later instance() call builds a new form.
TTypeSelectFrm* TypeSelectFrm = nullptr;

namespace {
const QString kCode = u"Code"_s;
const QString kName = u"Name"_s;

int userCode()
{
    // Without a main form the procedures get -1 as the user.
    return MainFrm ? MainFrm->UserCode : -1;
}

// The rows of a lookup list as items: the shown name, the key as item data.
template <typename AddItem>
void forEachLookupRow(const TDataSet& dataSet, AddItem add)
{
    // A list that is not open gives no items, which is how btnRetryClick empties the families and
    // varieties.
    if (!dataSet.Active())
        return;
    const TField& code = dataSet.FieldByName(kCode);
    const TField& name = dataSet.FieldByName(kName);
    for (int i = 0; i < dataSet.RecordCount(); ++i) {
        // Values are read by stored row, so the current record does not move while a control is
        // filled. Items follow the view's order, which makes item i the record with number i + 1.
        const int row = dataSet.storeRowAt(i);
        add(name.valueAtRow(row).toString(), code.valueAtRow(row).toInt());
    }
}

void fillCombo(QComboBox& combo, const TDataSet* dataSet, bool withEmpty)
{
    // Keeps the combo's signals quiet while its items are replaced.
    const QSignalBlocker block(combo);
    combo.clear();
    // The blank item carries code 0, the value that stands for no choice.
    if (withEmpty)
        combo.addItem(QString(), 0);
    if (dataSet)
        forEachLookupRow(*dataSet, [&](const QString& name, int code) { combo.addItem(name, code); });
    // Without a blank item nothing is selected, and currentData() then reads as 0 until a caller
    // selects an entry.
    combo.setCurrentIndex(withEmpty ? 0 : -1);
}
} // namespace

TTypeSelectFrm::TTypeSelectFrm(TTvADOConnection& connection, QWidget* parent)
    : TTVBasicFrm(connection, u"TypeSelectFrm"_s, {385, 331}, parent), m_label1(new QLabel(this)),
      m_cmbFamilyType(new QComboBox(this)), m_label2(new QLabel(this)), m_cmbFamily(new QComboBox(this)),
      m_label3(new QLabel(this)), m_lsbType(new QListWidget(this)), m_lblProtocol(new QLabel(this)),
      m_cmbProtocols(new QComboBox(this)), m_lblTypeSub(new QLabel(this)), m_edtTypeSub(new QLineEdit(this)),
      m_btnRetry(new QToolButton(this)), m_btnCommit(new QPushButton(this)), m_btnRollBack(new QPushButton(this)),
      m_familiesTypesQry(new TTvADODataSet(this)), m_familiesQry(new TTvADODataSet(this)),
      m_typesQry(new TTvADODataSet(this)), m_getTypeFamilyInfo(new TTvADOStoredProc(this))
{
    setWindowTitle(u"בחירת זנים"_s);
    const auto name = [](QObject* object, const char* text) { object->setObjectName(QString::fromLatin1(text)); };
    name(m_label1, "Label1");
    name(m_cmbFamilyType, "cmbFamilyType");
    name(m_label2, "Label2");
    name(m_cmbFamily, "cmbFamily");
    name(m_label3, "Label3");
    name(m_lsbType, "lsbType");
    name(m_lblProtocol, "lblProtocol");
    name(m_cmbProtocols, "cmbProtocols");
    name(m_lblTypeSub, "lblTypeSub");
    name(m_edtTypeSub, "edtTypeSub");
    name(m_btnRetry, "btnRetry");
    name(m_btnCommit, "btnCommit");
    name(m_btnRollBack, "btnRollBack");
    name(m_familiesTypesQry, "FamiliesTypesQry");
    name(m_familiesQry, "FamiliesQry");
    name(m_typesQry, "TypesQry");
    name(m_getTypeFamilyInfo, "GetTypeFamilyInfo");

    m_label1->setText(u"שלב א' בחירת סוג משפחה"_s);
    m_label2->setText(u"שלב ב' בחירת משפחה"_s);
    m_label3->setText(u"שלב ג' בחירת זן"_s);
    m_lblProtocol->setText(u"פרוטוקול"_s);
    m_lblTypeSub->setText(u"בחירת תת זן (הקלדה חופשית)"_s);
    m_btnRetry->setToolTip(u"רענון נתונים"_s);
    m_btnRetry->setIcon(vornIcon(VornIcon::Refresh));
    m_btnCommit->setText(u"בחר"_s);
    m_btnCommit->setDefault(true);
    m_btnRollBack->setText(u"ביטול"_s);
    m_cmbFamilyType->setLayoutDirection(Qt::LeftToRight);
    // The second and third steps stay disabled until the step before them has run.
    m_cmbFamily->setEnabled(false);
    m_lsbType->setEnabled(false);
    m_lblTypeSub->setVisible(false);
    m_edtTypeSub->setVisible(false);

    auto* steps = new QGridLayout;
    steps->addWidget(m_label1, 0, 0);
    steps->addWidget(m_cmbFamilyType, 1, 0);
    steps->addWidget(m_label2, 2, 0);
    steps->addWidget(m_cmbFamily, 3, 0);
    steps->addWidget(m_lblProtocol, 4, 0);
    steps->addWidget(m_cmbProtocols, 5, 0);
    steps->addWidget(m_lblTypeSub, 6, 0);
    steps->addWidget(m_edtTypeSub, 7, 0);
    steps->setRowStretch(8, 1);
    steps->addWidget(m_label3, 0, 1);
    steps->addWidget(m_lsbType, 1, 1, 8, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnRetry);
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnRollBack);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(steps, 1);
    layout->addLayout(buttons);

    m_familiesTypesQry->CommandText = u"SP93sl_FamiliesTypes;1"_s;
    m_familiesTypesQry->addParam(u"@PLang"_s, ftInteger, pdInput, Lang);
    m_familiesQry->CommandText = u"SP101sl_Families;1"_s;
    m_familiesQry->addParam(u"@PLang"_s, ftInteger, pdInput, Lang);
    // The zeros here and in @PFamily are placeholders: cmbFamilyTypeChange and cmbFamilyChange set
    // the chosen codes before each opening.
    m_familiesQry->addParam(u"@FamilyType"_s, ftInteger, pdInput, 0);
    m_familiesQry->addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    m_typesQry->CommandText = u"SP102sl_Types;1"_s;
    m_typesQry->addParam(u"@PLang"_s, ftInteger, pdInput, Lang);
    m_typesQry->addParam(u"@PFamily"_s, ftInteger, pdInput, 0);
    m_typesQry->addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    for (TTvADODataSet* ds : {m_familiesTypesQry, m_familiesQry, m_typesQry}) {
        // Batch locking is the ADO mode for rows that are kept and used after the connection has
        // been taken away, as AfterOpen does below.
        ds->setLockType(ltBatchOptimistic);
        // Attached only while opening, as every shared list is.
        ds->BeforeOpen = [this, ds](TDataSet&) {
            // Written with this-> because the constructor's parameter has the same name as the
            // method.
            ds->setConnection(&this->connection());
            // Language and user are read again at each opening, since this form is reused and
            // either may have changed since it was built.
            ds->ParamByName(u"@PLang"_s).setValue(Lang);
            if (TParameter* user = ds->FindParam(u"@PUser"_s))
                user->setValue(userCode());
        };
        ds->AfterOpen = [ds](TDataSet&) { ds->setConnection(nullptr); };
    }
    m_getTypeFamilyInfo->setProcedureName(u"SP_GetTYpeFamilyInfo;1"_s);
    m_getTypeFamilyInfo->setConnection(&connection);
    // @PType goes in; the other two come back filled, and SelectType reads them after the call.
    m_getTypeFamilyInfo->addParam(u"@PType"_s, ftInteger, pdInput, 0);
    m_getTypeFamilyInfo->addParam(u"@PFamily"_s, ftInteger, pdInputOutput, 0);
    m_getTypeFamilyInfo->addParam(u"@PFamilyType"_s, ftInteger, pdInputOutput, 0);

    // Creation.
    if (Lang > 1) {
        setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        setWindowTitle(LangText(744));
        m_btnRetry->setToolTip(LangText(702));
        m_btnRollBack->setText(LangText(717));
        m_btnCommit->setText(LangText(724));
        m_label1->setText(LangText(741));
        m_label2->setText(LangText(742));
        m_label3->setText(LangText(743));
        m_lblProtocol->setText(LangText(746));
        m_lblTypeSub->setText(LangText(745));
    }
    // Only the family types are read at creation; families and varieties wait for a choice.
    if (!m_familiesTypesQry->Active())
        m_familiesTypesQry->Open();
    fillFamilyTypes();
    fillProtocols();

    // activated comes only from the user's choice, not from setCurrentIndex. Code that selects an
    // entry must therefore run the step itself, as setFamilyType and setFamily do.
    connect(m_cmbFamilyType, &QComboBox::activated, this, [this] { runGuarded([this] { cmbFamilyTypeChange(); }); });
    connect(m_cmbFamily, &QComboBox::activated, this, [this] { runGuarded([this] { cmbFamilyChange(); }); });
    connect(m_lsbType, &QListWidget::currentRowChanged, this, [this](int row) {
        // Keeps the data set on the row selected in the list, because takeSelectedType reads the
        // current record and not the list. Row 4 is record 5; row -1, sent when nothing is
        // selected, is ignored.
        if (row >= 0 && m_typesQry->Active() && row < m_typesQry->RecordCount())
            m_typesQry->setRecNo(row + 1);
    });
    connect(m_lsbType, &QListWidget::itemClicked, this, [this] { runGuarded([this] { lsbTypeClick(); }); });
    connect(m_lsbType, &QListWidget::itemDoubleClicked, this, [this] { runGuarded([this] { lsbTypeDblClick(); }); });
    connect(m_btnCommit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCommitClick(); }); });
    connect(m_btnRollBack, &QPushButton::clicked, this, [this] { btnRollBackClick(); });
    connect(m_btnRetry, &QToolButton::clicked, this, [this] { runGuarded([this] { btnRetryClick(); }); });
}

TTypeSelectFrm::~TTypeSelectFrm()
{
    // Called from a destructor, this runs this class's own version, which also clears the global
    // pointer.
    FormDestroy();
}

TTypeSelectFrm& TTypeSelectFrm::instance(TTvADOConnection& connection)
{
    // The connection counts only for the call that builds the form; later calls get the existing
    // form with its first connection.
    if (!TypeSelectFrm)
        TypeSelectFrm = new TTypeSelectFrm(connection);
    return *TypeSelectFrm;
}

void TTypeSelectFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    // Set after the base class has run, so that this value stands: the form is hidden and its
    // lists and choices remain for the next showing.
    action = caHide;
}

void TTypeSelectFrm::FormDestroy()
{
    TTVBasicFrm::FormDestroy();
    if (TypeSelectFrm == this)
        TypeSelectFrm = nullptr;
}

void TTypeSelectFrm::FormActivate()
{
}

int TTypeSelectFrm::ShowModal()
{
    // Cleared first, so a choice from an earlier showing is not taken for one made now. The
    // protocols are read again from the shared list, while families and varieties stay as they
    // were.
    m_typeChosen = false;
    fillProtocols();
    return TTVBasicFrm::ShowModal();
}

void TTypeSelectFrm::showEvent(QShowEvent* event)
{
    // Shown without ShowModal too: nothing is chosen in this showing yet.
    m_typeChosen = false;
    TTVBasicFrm::showEvent(event);
}

// --- lists ------------------------------------------------------------------------------

void TTypeSelectFrm::fillFamilyTypes()
{
    // On the first fill the combo is empty and keep becomes 0. If no entry has that code, findData
    // gives -1 and nothing is selected.
    const int keep = m_cmbFamilyType->currentData().toInt();
    fillCombo(*m_cmbFamilyType, m_familiesTypesQry, false);
    // The blocker inside fillCombo ended with that call, so restoring the selection needs its own.
    const QSignalBlocker block(m_cmbFamilyType);
    m_cmbFamilyType->setCurrentIndex(m_cmbFamilyType->findData(keep));
}

void TTypeSelectFrm::fillFamilies()
{
    // Leaves no family selected; cmbFamilyTypeChange selects one right afterwards.
    fillCombo(*m_cmbFamily, m_familiesQry, false);
}

void TTypeSelectFrm::fillTypes()
{
    // Without the blocker, clearing and refilling the list would send row changes that move
    // m_typesQry's record.
    const QSignalBlocker block(m_lsbType);
    m_lsbType->clear();
    forEachLookupRow(*m_typesQry, [&](const QString& name, int code) {
        auto* item = new QListWidgetItem(name, m_lsbType);
        item->setData(Qt::UserRole, code);
    });
    // Shows the record the data set stands on: record 1 is row 0.
    if (m_typesQry->Active() && !m_typesQry->IsEmpty())
        m_lsbType->setCurrentRow(m_typesQry->RecNo() - 1);
}

void TTypeSelectFrm::fillProtocols()
{
    const int keep = protocolCode();
    // While there is no data module the combo holds just its blank item, and setProtocol then
    // falls back to it.
    fillCombo(*m_cmbProtocols, Data ? Data->ManagmentSystemsQry : nullptr, true);
    setProtocol(keep);
}

void TTypeSelectFrm::setProtocol(int code)
{
    // A code that is not in the list selects the blank item at index 0, which fillProtocols puts
    // there. Code 0 finds that same item.
    const int index = m_cmbProtocols->findData(code);
    m_cmbProtocols->setCurrentIndex(index < 0 ? 0 : index);
}

int TTypeSelectFrm::protocolCode() const
{
    return m_cmbProtocols->currentData().toInt();
}

int TTypeSelectFrm::familyProtocol() const
{
    // Reads the current record, so the families must already stand on the chosen family. Gives 0,
    // the blank protocol, when there is none.
    if (!m_familiesQry->Active() || m_familiesQry->IsEmpty())
        return 0;
    return m_familiesQry->FieldByName(u"ProtocolCode"_s).asInteger();
}

void TTypeSelectFrm::setFamilyType(int code)
{
    {
        // A code that is not in the combo leaves nothing selected, and the step below then runs
        // with family type 0.
        const QSignalBlocker block(m_cmbFamilyType);
        m_cmbFamilyType->setCurrentIndex(m_cmbFamilyType->findData(code));
    }
    cmbFamilyTypeChange();
}

void TTypeSelectFrm::setFamily(int code)
{
    {
        const QSignalBlocker block(m_cmbFamily);
        m_cmbFamily->setCurrentIndex(m_cmbFamily->findData(code));
    }
    // Must follow the selection, since the step reads its code from the combo.
    cmbFamilyChange();
}

// --- steps ------------------------------------------------------------------------------

void TTypeSelectFrm::cmbFamilyTypeChange()
{
    // Closed before the parameter changes, so that the opening below runs the procedure again for
    // the new family type.
    m_familiesQry->Close();
    m_familiesQry->ParamByName(u"@FamilyType"_s).setValue(m_cmbFamilyType->currentData().toInt());
    m_familiesQry->Open();
    fillFamilies();
    m_cmbFamily->setEnabled(true);
    // A type without families still runs the next step, so the varieties of the family
    // chosen before are not left on offer.
    setFamily(m_familiesQry->IsEmpty() ? 0 : m_familiesQry->FieldByName(kCode).asInteger());
}

void TTypeSelectFrm::cmbFamilyChange()
{
    const int family = m_cmbFamily->currentData().toInt();
    // Brings the data set to the family shown in the combo; familyProtocol would otherwise read
    // the protocol of another family. Code 0 means no family, so there is nothing to locate.
    if (m_familiesQry->Active() && family != 0)
        m_familiesQry->Locate(kCode, family);
    m_typesQry->Close();
    m_typesQry->ParamByName(u"@PFamily"_s).setValue(family);
    m_typesQry->ParamByName(u"@PUser"_s).setValue(userCode());
    m_typesQry->Open();
    fillTypes();
    m_lsbType->setEnabled(true);
    // SelectType can run this step before the form is shown, when there is nothing to focus.
    if (isVisible())
        m_lsbType->setFocus();
    // Comes after Locate and replaces whatever protocol was selected before with the family's own.
    setProtocol(familyProtocol());
}

void TTypeSelectFrm::lsbTypeClick()
{
    // Clicking a variety puts the family's protocol back, so a protocol picked by hand has to be
    // chosen after the variety.
    setProtocol(familyProtocol());
}

void TTypeSelectFrm::takeSelectedType()
{
    // With no varieties, the selected code and name keep their earlier values and m_typeChosen
    // stays false in this showing.
    if (!m_typesQry->Active() || m_typesQry->IsEmpty())
        return;
    SelectedTypeCode = m_typesQry->FieldByName(kCode).asInteger();
    SelectedTypeName = m_typesQry->FieldByName(kName).asString();
    m_typeChosen = true;
}

void TTypeSelectFrm::lsbTypeDblClick()
{
    if (m_typesQry->Active() && !m_typesQry->IsEmpty()) {
        takeSelectedType();
        setProtocol(familyProtocol());
    }
    // The form closes with mrOk even when nothing was taken, so m_typeChosen and not the result
    // tells whether there is a variety. This holds for btnCommitClick too.
    setModalResult(mrOk);
}

void TTypeSelectFrm::btnCommitClick()
{
    // Unlike a double click, this leaves the protocol combo as the user set it.
    takeSelectedType();
    setModalResult(mrOk);
}

void TTypeSelectFrm::btnRollBackClick()
{
    setModalResult(mrCancel);
}

void TTypeSelectFrm::btnRetryClick()
{
    // All three are closed, but only the family types are opened again. The other two stay closed,
    // so the fills below leave their controls empty until the user picks a family type.
    m_typesQry->Close();
    m_familiesQry->Close();
    m_familiesTypesQry->Close();
    m_familiesTypesQry->Open();
    fillFamilyTypes();
    {
        const QSignalBlocker block(m_cmbFamilyType);
        // Selects family type 1 without running its step. Picking that same entry still starts the
        // step, because activated is sent even when the choice does not change.
        m_cmbFamilyType->setCurrentIndex(m_cmbFamilyType->findData(1));
    }
    fillFamilies();
    fillTypes();
    m_cmbFamily->setEnabled(false);
    m_lsbType->setEnabled(false);
}

void TTypeSelectFrm::SelectType(int TypeCode)
{
    // Code 0 stands for no variety and leaves the form as it is.
    if (TypeCode == 0)
        return;
    m_getTypeFamilyInfo->ParamByName(u"@PType"_s).setValue(TypeCode);
    // Both are input and output parameters, so they are set back to 0 to keep the answer of an
    // earlier call from being sent along.
    m_getTypeFamilyInfo->ParamByName(u"@PFamily"_s).setValue(0);
    m_getTypeFamilyInfo->ParamByName(u"@PFamilyType"_s).setValue(0);
    m_getTypeFamilyInfo->ExecProc();
    // The family type goes first, since this call fills the family combo that setFamily searches.
    // It also selects the first family and opens its varieties, which the next call replaces with
    // those of the right family.
    setFamilyType(m_getTypeFamilyInfo->ParamByName(u"@PFamilyType"_s).asInteger());
    setFamily(m_getTypeFamilyInfo->ParamByName(u"@PFamily"_s).asInteger());
    // Locate has already moved the record, so the list just follows it with its signals blocked. A
    // variety that is not in the list leaves the selection made by fillTypes. Nothing counts as
    // chosen until the user commits.
    if (m_typesQry->Locate(kCode, TypeCode)) {
        const QSignalBlocker block(m_lsbType);
        m_lsbType->setCurrentRow(m_typesQry->RecNo() - 1);
    }
}
