/*
 * Shows one plot as a card of bound edits and check boxes, with the plots listed at its side. The
 * card has no data of its own: everything is bound to the data module's shared plots dataset, so
 * moving to another row here moves it for the plots screen too. Two tables describe the controls,
 * and the constructor walks them to create, bind and place each one. The dataset's signals keep
 * the side list, the season and the picture in step, and m_syncing stops the list from answering
 * its own rebuilding. Closing the card leaves a pending edit in the dataset.
 */
#include "fields1frm.h"
#include "framework/ui/icons.h"
#include "newfieldfrm.h"
#include "plotpickers.h"

#include "framework/data/dm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The live card or null. The plots screen looks here to reuse a card before it creates one.
TFields1Frm* Fields1Frm = nullptr;

namespace {
// One line of the card: the edit's object name and field, its label's object name and Hebrew
// caption, the label's text number, and whether a picker fills it.
struct CardEdit {
    const char16_t* name;
    const char16_t* field;
    const char16_t* labelName;
    const char16_t* hebrew;
    // The text number translate() uses for the label. 0 keeps the caption given here, as for GIS.
    int tag;
    // A picker's edit is read-only and opens runPicker instead, so a field marked true needs a
    // branch there, or choosing it does nothing.
    bool picker;
};

// Top to bottom, as the card shows them.
const CardEdit kEdits[] = {
    {u"DBEdit1", u"FieldNo", u"Label1", u"מספר חלקה:", 600, false},
    {u"DBEdit2", u"LuType", u"Label2", u"שם הזן", 601, true},
    {u"DBEdit3", u"TypeInfo", u"Label3", u"פרטי זן:", 602, false},
    {u"DBEdit4", u"FieldDesc", u"Label4", u"תאור החלקה:", 603, false},
    {u"DBEdit5", u"FieldLocation", u"Label5", u"מיקום:", 604, false},
    {u"DBEdit11", u"FromLineNo", u"Label11", u"משורה:", 605, false},
    {u"DBEdit12", u"UntilLineNo", u"Label12", u"עד שורה:", 606, false},
    {u"DBEdit16", u"LineLength", u"Label19", u"אורך שורה:", 1840, false},
    {u"DBEdit17", u"LineWidth", u"Label20", u"רוחב:", 1841, false},
    {u"DBEdit7", u"Dunams", u"Label7", u"גודל בדונם:", 608, false},
    {u"DBEdit8", u"PlantingInfo", u"Label8", u"אופן שתילה ומרווחים:", 607, false},
    {u"DBEdit10", u"Density", u"Label10", u"עומד צמחים לדונם:", 609, false},
    {u"DBEdit6", u"LuFieldType", u"Label6", u"שיטת גידול", 610, true},
    {u"DBEdit15", u"LuSoilType", u"Label18", u"מצע", 611, true},
    {u"DBEdit9", u"LuMenagment", u"Label9", u"פרוטוקול", 735, true},
    {u"DBEdit13", u"LuWorker", u"Label16", u"עובד אחראי", 612, true},
    {u"DBDateEdit1", u"PlantDate", u"Label13", u"תאריך שתילה", 613, false},
    {u"DBDateEdit2", u"FirstPickDate", u"Label14", u"תחילת קטיף מתוכננת", 614, false},
    {u"DBDateEdit3", u"LastPickDate", u"Label15", u"סיום קטיף מתוכנן", 615, false},
    {u"DBEdit14", u"Remarks", u"Label17", u"הערות", 619, false},
    {u"sDBEdit1", u"GIS", u"Label21", u"GIS", 0, false},
};

// A check box carries its caption itself. Unlike an edit's label, its text number is used without
// a test for 0, so each entry needs a real one.
struct CardCheck {
    const char16_t* name;
    const char16_t* field;
    const char16_t* hebrew;
    int tag;
};
const CardCheck kChecks[] = {
    {u"DBCheckBox1", u"NewField", u"חלקה חדשה (יורופגאפ)     ", 616},
    {u"DBCheckBox2", u"Organic", u"חלקה אורגנית      ", 617},
    {u"DBCheckBox3", u"Active", u"חלקה פעילה    ", 618},
};
} // namespace

TFields1Frm::TFields1Frm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"Fields1Frm"_s, QSize(760, 560), parent), m_data(data),
      m_nav1(new TDBNavigator(this)), m_btnClose(new QToolButton(this)), m_bitBtn1(new QPushButton(this)),
      m_fields(new QListWidget(this)), m_dbImage1(new QLabel(this))
{
    Fields1Frm = this;
    DestroyOnClose = true;
    setWindowTitle(u"חלקות"_s);
    // The dataset belongs to the data module and outlives no assumption made here: the card only
    // binds to it and listens to its signals.
    TTvADODataSet& plots = *data.FieldsQry;

    m_nav1->setObjectName(u"Nav1"_s);
    m_nav1->setDataSet(&plots);
    m_nav1->button(TDBNavigator::nbEdit)->hide();
    m_nav1->button(TDBNavigator::nbRefresh)->hide();
    m_btnClose->setObjectName(u"BtnClose"_s);
    m_btnClose->setIcon(vornIcon(VornIcon::Close));
    m_btnClose->setToolTip(u"סגירת המסך"_s);
    m_bitBtn1->setObjectName(u"BitBtn1"_s);
    m_bitBtn1->setIcon(vornIcon(VornIcon::Warning));
    m_bitBtn1->setToolTip(u"הצג סיכונים"_s);
    auto* top = new QHBoxLayout;
    top->addWidget(m_btnClose);
    top->addWidget(m_nav1);
    top->addStretch();
    top->addWidget(m_bitBtn1);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(4);
    int row = 0;
    for (const CardEdit& e : kEdits) {
        // The captions are trimmed on their way in, as some in the tables carry blanks for
        // padding.
        auto* label = new QLabel(QString::fromUtf16(e.hebrew).trimmed(), this);
        label->setObjectName(QString::fromUtf16(e.labelName));
        label->setProperty("Tag", e.tag);
        m_labels << label;
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf16(e.name));
        // A copy of the name that the picker's lambda below captures by value, since the lambda is
        // called long after this loop has ended.
        const QString field = QString::fromUtf16(e.field);
        bindField(*edit, plots, field);
        if (QStringView(e.name).startsWith(u"DBDateEdit"))
            edit->setInputMask(u"99/99/9999; "_s);   // blanks, not underscores, in an empty date
        if (e.picker) {
            edit->setReadOnly(true);
            edit->setStyleSheet(u"QLineEdit { background: #f4f6fa; }"_s);
            label->setStyleSheet(u"QLabel { color: navy; text-decoration: underline; }"_s);
            label->setCursor(Qt::PointingHandCursor);
            // Opens from the edit or from its label. The last lambda is asked when the picker is
            // about to open, so it goes by the value ReadOnlyUser has then.
            OpenPickerOnEnter(*edit, [this, field] { runPicker(field); }, label, [] { return !ReadOnlyUser; });
        }
        // Two columns of label and edit.
        const int column = row < 11 ? 0 : 2;
        const int line = row < 11 ? row : row - 11;
        form->addWidget(label, line, column);
        form->addWidget(edit, line, column + 1);
        if (field == u"FieldNo"_s) {
            m_dbText1 = new QLabel(this);
            m_dbText1->setObjectName(u"DBText1"_s);
            QLabel* season = m_dbText1;
            auto* pair = new QHBoxLayout;
            // The edit was given its grid cell just above. It is taken out again, so that it can
            // share the cell with the season label in a layout of their own.
            form->removeWidget(edit);
            pair->addWidget(edit, 1);
            pair->addWidget(season);
            form->addLayout(pair, line, column + 1);
        }
        ++row;
    }
    auto* checks = new QVBoxLayout;
    for (const CardCheck& c : kChecks) {
        auto* box = new QCheckBox(QString::fromUtf16(c.hebrew).trimmed(), this);
        box->setObjectName(QString::fromUtf16(c.name));
        box->setProperty("Tag", c.tag);
        bindField(*box, plots, QString::fromUtf16(c.field));
        m_checks << box;
        checks->addWidget(box);
    }
    form->addLayout(checks, 10, 2, 2, 2);
    m_dbImage1->setObjectName(u"DBImage1"_s);
    m_dbImage1->setFixedSize(96, 72);
    m_dbImage1->setAlignment(Qt::AlignCenter);
    form->addWidget(m_dbImage1, 12, 2, 2, 2, Qt::AlignLeading | Qt::AlignTop);

    m_fields->setObjectName(u"Fields"_s);
    auto* panel3 = new QWidget(this);
    panel3->setObjectName(u"Panel3"_s);
    auto* side = new QVBoxLayout(panel3);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(m_fields);
    panel3->setFixedWidth(230);

    // The plots list at the leading edge: right of the card in Hebrew, left of it otherwise.
    auto* body = new QHBoxLayout;
    body->addWidget(panel3);
    body->addLayout(form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    if (Lang > 1)
        translate();

    connect(m_btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(m_bitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(m_fields, &QListWidget::itemClicked, this, [this] { runGuarded([this] { FieldsClick(); }); });
    connect(&plots, &TDataSet::currentChanged, this, &TFields1Frm::syncList);
    // The state changes when an edit or an insert ends, which is when a new plot or a changed name
    // can enter the list. On the way into an edit fillList returns at once.
    connect(&plots, &TDataSet::stateChanged, this, &TFields1Frm::fillList);
    connect(&plots, &TDataSet::datasetReset, this, &TFields1Frm::fillList);
    connect(&plots, &TDataSet::currentChanged, this, &TFields1Frm::showSeasonAndPicture);
    connect(&plots, &TDataSet::stateChanged, this, &TFields1Frm::showSeasonAndPicture);
    connect(&plots, &TDataSet::datasetReset, this, &TFields1Frm::showSeasonAndPicture);
    // Edits of other rows are ignored, as the label and the picture show the current row alone.
    connect(&plots, &TDataSet::rowChanged, this, [this, &plots](int row) {
        if (row == plots.currentIndex())
            showSeasonAndPicture();
    });
    // The dataset may have been opened before the card existed, and its signals are then past, so
    // the first fill is made by hand.
    fillList();
    showSeasonAndPicture();
}

TFields1Frm::~TFields1Frm()
{
    // A newer card may have taken the pointer over, and then it is left alone.
    if (Fields1Frm == this)
        Fields1Frm = nullptr;
}

// Null when no edit has that name.
QLineEdit* TFields1Frm::edit(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

// Called for languages above 1 only. Language 1 keeps the Hebrew texts that the constructor has
// set.
void TFields1Frm::translate()
{
    m_btnClose->setToolTip(LangText(705));
    SetNavigatorHints(*m_nav1, Lang);
    setWindowTitle(LangText(553));
    for (QLabel* label : m_labels)
        if (const int tag = label->property("Tag").toInt(); tag != 0)
            label->setText(LangText(tag));
    for (QCheckBox* box : m_checks)
        box->setText(LangText(box->property("Tag").toInt()));
    m_bitBtn1->setToolTip(LangText(620));
}

// The side list follows the plots; a plot being inserted joins it once posted.
void TFields1Frm::fillList()
{
    TTvADODataSet& plots = *m_data.FieldsQry;
    if (plots.isEditing())
        return;
    // While it is set, syncList and FieldsClick return at once, so neither acts on a half-built
    // list.
    m_syncing = true;
    m_fields->clear();
    if (plots.Active()) {
        const TField& code = plots.FieldByName(u"Code"_s);
        const TField& name = plots.FieldByName(u"LuName"_s);
        for (int i = 0; i < plots.RecordCount(); ++i) {
            // Position i in the dataset is turned into the row where its values are stored.
            // Reading by that row leaves the cursor, and so the current plot, where it is.
            const int row = plots.storeRowAt(i);
            auto* item = new QListWidgetItem(name.valueAtRow(row).toString(), m_fields);
            // The plot's code goes with the item, as syncList and FieldsClick match by code and
            // not by the text shown.
            item->setData(Qt::UserRole, code.valueAtRow(row));
        }
    }
    // Lowered before syncList is called, which would otherwise return without selecting the
    // current plot.
    m_syncing = false;
    syncList();
}

// Selects the list item of the dataset's current plot. A plot being inserted has no item yet, so
// the selection stays as it was until the post.
void TFields1Frm::syncList()
{
    TTvADODataSet& plots = *m_data.FieldsQry;
    if (!plots.Active() || plots.State() == dsInsert || m_syncing)
        return;
    const QVariant code = plots.FieldByName(u"Code"_s).value();
    m_syncing = true;
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->item(i)->data(Qt::UserRole) == code) {
            // This emits no itemClicked, so selecting here does not lead back to FieldsClick.
            m_fields->setCurrentRow(i);
            break;
        }
    m_syncing = false;
}

// The season code in brackets, and the family's picture, neither of them edited here.
void TFields1Frm::showSeasonAndPicture()
{
    const TTvADODataSet& plots = *m_data.FieldsQry;
    // A plot being inserted counts as a row even when the dataset had none before it.
    const bool hasRow = plots.Active() && (plots.State() == dsInsert || !plots.IsEmpty());
    const TField* season = hasRow ? plots.FindField(u"AYear"_s) : nullptr;
    // Season 2024 shows as "(2024)"; with no row or a null season the label is emptied.
    m_dbText1->setText(season && !season->isNull() ? u"(%1)"_s.arg(season->asInteger()) : QString());
    QPixmap picture;
    // Bytes that are no readable image leave the pixmap null, and the label is then cleared, so
    // the last plot's picture does not linger.
    if (const TField* pic = hasRow ? plots.FindField(u"Pic"_s) : nullptr; pic && !pic->isNull())
        picture.loadFromData(pic->value().toByteArray());
    m_dbImage1->setPixmap(picture.isNull() ? QPixmap()
                                           : picture.scaled(m_dbImage1->size(), Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
}

// Moves the shared cursor to the clicked plot. The dataset's currentChanged signal then brings the
// season, the picture and the list selection after it.
void TFields1Frm::FieldsClick()
{
    if (m_syncing || !m_fields->currentItem())
        return;
    m_data.FieldsQry->Locate(u"Code"_s, m_fields->currentItem()->data(Qt::UserRole));
}

// Opens the picker that belongs to a lookup field of the card. The names tested here are those of
// the entries marked as pickers in kEdits; a name without a branch falls through and nothing
// opens.
void TFields1Frm::runPicker(const QString& field)
{
    using namespace PlotPickers;
    TTvADOConnection& c = connection();
    if (field == u"LuType"_s)
        pickVariety(m_data, c);
    else if (field == u"LuFieldType"_s)
        pickFromList(m_data, c, this, *m_data.FieldsTypesQry, u"FieldTypeCode"_s, u"צורת גידול"_s, u"Field type"_s);
    else if (field == u"LuSoilType"_s)
        pickFromList(m_data, c, this, *m_data.SoilTypesQry, u"SoilTypeCode"_s, u"מצע"_s, u"Soil type"_s);
    else if (field == u"LuMenagment"_s)
        pickFromList(m_data, c, this, *m_data.ManagmentSystemsQry, u"MenagmentSystemCode"_s, u"פרוטוקול"_s,
                     u"Protocol"_s);
    else if (field == u"LuWorker"_s)
        pickWorker(m_data, c, this, false, u"Workers list"_s);
}

void TFields1Frm::BitBtn1Click()
{
    // An assessment screen that is already open is used again rather than a second one created.
    TNewFieldFrm* screen = NewFieldFrm ? NewFieldFrm : new TNewFieldFrm(m_data);
    // It is opened by the plot's number, FieldNo, and not by the Code the list works with.
    screen->OpenForField(m_data.FieldsQry->FieldByName(u"FieldNo"_s).asString());
}

void TFields1Frm::FormClose(TCloseAction& action)
{
    // Nothing is posted here: a pending edit stays with the plots screen.
    TTVBasicFrm::FormClose(action);
    // Set after the base class's FormClose, so its choice of action does not stand.
    action = caFree;
}
