/*
 * Edits the names of the plot categories and the values listed under each. The row on which the
 * shared names dataset stands is the current category: the combo moves it, and loadValues then
 * reads that category's values and fills both name edits. Grid rows go to the database through
 * writeRow and removeRow, while the names are saved on their own when an edit loses the focus or
 * the screen closes. Saving reads the names dataset again, so the category has to be remembered
 * across it. Closing the screen drops the cached value lists, so that other screens read them
 * anew.
 */
#include "categoriesfrm.h"

#include "framework/data/dm.h"
#include "framework/db/rowwriter.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Points at the live screen: the constructor sets it and the destructor clears it.
TCategoriesFrm* CategoriesFrm = nullptr;

namespace {
// A language number below 1 counts as language 1, whose Hebrew texts are written in the
// constructor.
int language() { return Lang < 1 ? 1 : Lang; }
// Without a main form the account is -1.
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }
} // namespace

TCategoriesFrm::TCategoriesFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"CategoriesFrm"_s, parent), m_data(data), m_panel(new QWidget(this)),
      m_lblCategory(new QLabel(m_panel)), m_cmbCategory(new QComboBox(m_panel)),
      m_lblCategoryName(new QLabel(m_panel)), m_edtCategoryName(new QLineEdit(m_panel)),
      m_lblCategoryEngName(new QLabel(m_panel)), m_edtCategoryEngName(new QLineEdit(m_panel))
{
    CategoriesFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"קטגוריות חלקות"_s);
    resize(620, 480);

    TTvADODataSet& values = Qry1();
    setListProcedure(u"SP_Categories_SelectByCategory;1"_s);
    // Batch locking holds posted rows in the dataset as pending changes until UpdateBatch, which
    // the AfterPost and AfterDelete handlers below call.
    values.setLockType(ltBatchOptimistic);
    values.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    values.addParam(u"@CategoryCode"_s, ftInteger, pdInput, 1);
    values.addParam(u"@LangCode"_s, ftInteger, pdInput, language());
    values.addField(u"UserCode"_s, ftInteger).setRequired();
    values.addField(u"CategoryCode"_s, ftInteger).setRequired();
    values.addField(u"Code"_s, ftInteger).setRequired().setDisplayLabel(u"קוד"_s);
    values.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(u"שם"_s);
    values.addField(u"EngName"_s, ftWideString, 50).setDisplayLabel(u"שם אנגלי"_s);
    values.addField(u"Remarks"_s, ftWideString, 50).setDisplayLabel(u"הערות"_s);
    addColumn(u"Code"_s, language() == 1 ? 0 : 2051).width(50);
    addColumn(u"Name"_s, language() == 1 ? 0 : 2052).width(140);
    addColumn(u"EngName"_s, language() == 1 ? 0 : 2053).width(140);
    addColumn(u"Remarks"_s, language() == 1 ? 0 : 2054).width(200);
    // A new row gets its two key parts here, since neither of them has a grid column. Both fields
    // are required.
    values.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"CategoryCode"_s).setValue(currentCategory());
    };
    // The code can itself be edited, so the one the row had at the start is kept for writeRow to
    // find the stored row by.
    values.AfterEdit = [this](TDataSet& d) { m_oldCode = d.FieldByName(u"Code"_s).value(); };
    // The detached copy takes the written rows as they are.
    values.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    // A deleted row is pending in the same way as a posted one.
    values.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    m_panel->setObjectName(u"Panel2"_s);
    m_lblCategory->setObjectName(u"lblCategory"_s);
    m_lblCategory->setText(u"קטגוריה"_s);
    m_cmbCategory->setObjectName(u"cmbCategory"_s);
    m_cmbCategory->setMinimumWidth(140);
    m_lblCategoryName->setObjectName(u"lblCategoryName"_s);
    m_lblCategoryName->setText(u"שם קטגוריה"_s);
    m_edtCategoryName->setObjectName(u"edtCategoryName"_s);
    m_edtCategoryName->setMaxLength(50);
    m_lblCategoryEngName->setObjectName(u"lblCategoryEngName"_s);
    m_lblCategoryEngName->setText(u"שם קטגוריה אנגלי"_s);
    m_edtCategoryEngName->setObjectName(u"edtCategoryEngName"_s);
    m_edtCategoryEngName->setMaxLength(50);
    // Two lines from the leading edge: the category with its English name after it, and the
    // local name under them; the grid mirrors itself in a right-to-left layout.
    auto* rows = new QGridLayout(m_panel);
    rows->setContentsMargins(15, 6, 15, 6);
    rows->setHorizontalSpacing(IsRightToLeft ? 15 : 10);
    rows->addWidget(m_lblCategory, 0, 0);
    rows->addWidget(m_cmbCategory, 0, 1);
    rows->addWidget(m_lblCategoryEngName, 0, 2);
    rows->addWidget(m_edtCategoryEngName, 0, 3);
    rows->addWidget(m_lblCategoryName, 1, 0);
    rows->addWidget(m_edtCategoryName, 1, 1);
    rows->setColumnStretch(4, 1);
    // The cast takes it for granted that the base class laid the form out with a QVBoxLayout.
    // Index 1 places the panel right after that layout's first item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_panel);

    // QComboBox emits activated for the user's choice only, so setting the index in fillCategories
    // does not come back here.
    connect(m_cmbCategory, &QComboBox::activated, this, [this] { runGuarded([this] { cmbCategoryChange(); }); });
    connect(m_edtCategoryName, &QLineEdit::textChanged, this, [this] { NameChanged = true; });
    connect(m_edtCategoryEngName, &QLineEdit::textChanged, this, [this] { EngNameChanged = true; });
    m_edtCategoryName->installEventFilter(this);
    m_edtCategoryEngName->installEventFilter(this);
}

TCategoriesFrm::~TCategoriesFrm()
{
    // Cleared only when it still points at this instance, so a screen created later keeps its own
    // pointer.
    if (CategoriesFrm == this)
        CategoriesFrm = nullptr;
}

// The answer comes from the cursor of the shared names dataset, so anything that moves that cursor
// changes the category. While the names are closed or empty it is 1.
int TCategoriesFrm::currentCategory() const
{
    const TTvADODataSet& names = *m_data.CategoriesNamesQry;
    return names.Active() && !names.IsEmpty() ? names.FieldByName(u"CategoryCode"_s).asInteger() : 1;
}

// Rebuilds the combo from the names and puts both the names' cursor and the combo on category
// `keep`. When that category is no longer there, both go to the first one.
void TCategoriesFrm::fillCategories(int keep)
{
    TTvADODataSet& names = *m_data.CategoriesNamesQry;
    if (!names.Active())
        names.Open();
    const QSignalBlocker block(m_cmbCategory);
    m_cmbCategory->clear();
    // The loop walks a clone, because moving the cursor of the names themselves would change the
    // current category.
    TDataSet copy;
    copy.Clone(names);
    for (copy.First(); !copy.Eof(); copy.Next())
        m_cmbCategory->addItem(copy.FieldByName(u"Name"_s).asString(), copy.FieldByName(u"CategoryCode"_s).value());
    if (!names.Locate(u"CategoryCode"_s, keep))
        names.First();
    // The index is looked up from the row the cursor ended on, not from `keep`, so the combo and
    // the cursor agree after the fallback as well.
    m_cmbCategory->setCurrentIndex(m_cmbCategory->findData(names.FieldByName(u"CategoryCode"_s).value()));
}

void TCategoriesFrm::FormCreate()
{
    TTvADODataSet& names = *m_data.CategoriesNamesQry;
    if (!names.Active())
        names.Open();
    // Other screens move this shared cursor too, for one the plots screen when it sets up its
    // category columns, so the start is put on the first category explicitly.
    names.First();
    // Replaces the constructor's 1 before the base class's own creation steps run.
    Qry1().ParamByName(u"@CategoryCode"_s).setValue(currentCategory());
    TTvBasicGridFrm::FormCreate();
    if (language() > 1) {
        setWindowTitle(LangText(2055));
        m_lblCategory->setText(LangText(2056));
        m_lblCategoryName->setText(LangText(2057));
        m_lblCategoryEngName->setText(LangText(2058));
    }
    fillCategories(currentCategory());
    loadValues();
    // Filling the edits in loadValues fires textChanged and raises both flags, so they are lowered
    // once the first load is done.
    NameChanged = EngNameChanged = false;
}

void TCategoriesFrm::cmbCategoryChange()
{
    // The names being typed belong to the category that was current.
    if (m_edtCategoryName->hasFocus() || m_edtCategoryEngName->hasFocus())
        SaveNames();
    m_data.CategoriesNamesQry->Locate(u"CategoryCode"_s, m_cmbCategory->currentData());
    loadValues();
}

// Reads the current category's values and shows its two names. The names' cursor must already
// stand on the wanted category.
void TCategoriesFrm::loadValues()
{
    TTvADODataSet& values = Qry1();
    // A row still in edit is settled while its dataset is open; Close comes after it.
    values.CheckBrowseMode();
    values.Close();
    values.ParamByName(u"@UserCode"_s).setValue(userCode());
    values.ParamByName(u"@CategoryCode"_s).setValue(currentCategory());
    values.ParamByName(u"@LangCode"_s).setValue(language());
    values.Open();
    const TTvADODataSet& names = *m_data.CategoriesNamesQry;
    m_edtCategoryName->setText(names.FieldByName(u"LocalName"_s).asString());
    m_edtCategoryEngName->setText(names.FieldByName(u"EngName"_s).asString());
}

void TCategoriesFrm::SaveNames()
{
    // Taken before the names are closed below: on a closed dataset currentCategory answers 1, so
    // category 3 would jump to 1 after its save.
    const int category = currentCategory();
    TTvADOStoredProc sp(connection(), u"SP_CategoryName_Update;1"_s);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@CategoryCode"_s, ftInteger, pdInput, category);
    sp.addParam(u"@Name"_s, ftWideString, pdInput, m_edtCategoryName->text(), 50);
    sp.addParam(u"@EngName"_s, ftWideString, pdInput, m_edtCategoryEngName->text(), 50);
    sp.ExecProc();
    // Read again, staying on the same category.
    m_data.CategoriesNamesQry->Close();
    m_data.CategoriesNamesQry->Open();
    fillCategories(category);
    NameChanged = EngNameChanged = false;
}

bool TCategoriesFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The event still goes on to the base class after the save, so the edit finishes its own loss
    // of focus.
    if ((watched == m_edtCategoryName || watched == m_edtCategoryEngName) && event->type() == QEvent::FocusOut)
        runGuarded([this] { SaveNames(); });
    return TTvBasicGridFrm::eventFilter(watched, event);
}

// Sends one grid row to the insert or the update procedure. The two differ in the name of the
// account parameter, and only the update gets @OldCode.
void TCategoriesFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    TRowWriter writer(connection(), inserting ? u"SP_Categories_Insert;1"_s : u"SP_Categories_Update;1"_s, rows);
    // The category is read from the row, not from the names' cursor: when the user switches
    // category with a row in edit, the cursor has moved on before loadValues settles that row.
    writer.value(inserting ? u"@UserCode"_s : u"@PUserCode"_s, ftInteger, userCode())
        .field(u"@CategoryCode"_s, u"CategoryCode"_s, ftInteger)
        .field(u"@Code"_s, u"Code"_s, ftInteger);
    // With code 5 changed to 7, @OldCode is 5 and @Code is 7. If no code was kept, the row's
    // present one serves for both.
    if (!inserting)
        writer.value(u"@OldCode"_s, ftInteger, m_oldCode.isValid() ? m_oldCode : rows.FieldByName(u"Code"_s).value());
    writer.field(u"@Name"_s, u"Name"_s, ftString, 50)
        .field(u"@EngName"_s, u"EngName"_s, ftString, 50)
        .field(u"@Remarks"_s, u"Remarks"_s, ftString, 50)
        .value(u"@Lang"_s, ftString, QString::number(language()), 50);
    writer.proc().addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 50);
    writer.exec();
    // Forgotten once written, so that a later update cannot pick up this row's old code.
    m_oldCode = QVariant();
}

void TCategoriesFrm::removeRow(TTvADODataSet& rows)
{
    TTvADOStoredProc sp(connection(), u"SP_Categories_Delete;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@CategoryCode"_s, ftInteger, pdInput, currentCategory());
    sp.addParam(u"@Code"_s, ftInteger, pdInput, rows.FieldByName(u"Code"_s).value());
    sp.ExecProc();
}

void TCategoriesFrm::FormClose(TCloseAction& action)
{
    // The base class runs first, and the action is set last, so caFree stands whatever the base
    // class chose.
    TTvBasicGridFrm::FormClose(action);
    // Catches a name whose edit has not lost the focus. It has to come before the names are closed
    // below, as SaveNames reads the current category from them.
    if (NameChanged || EngNameChanged)
        SaveNames();
    // The plots screen and the next picker read the fresh names and values.
    for (TTvADODataSet* list : {m_data.Category1Qry, m_data.Category2Qry, m_data.Category3Qry})
        if (list->Active())
            list->Close();
    // Left open rather than closed like the value lists, because the names are shared.
    m_data.CategoriesNamesQry->Close();
    m_data.CategoriesNamesQry->Open();
    action = caFree;
}
