/*
 * Walks the user through a pack tree page by page and writes the result to the trees screen's
 * rows. Each choice is held in a Pick: four single items on pages of their own, then three further
 * items sharing one page. Opening loads the catalogue's packing inputs into the lists and presets
 * every Pick from the tree's existing rows. Next checks the quantities of the page being left;
 * Finish checks the choices, then deletes, inserts or edits one row per Pick inside a transaction.
 * Rows and new inputs go through the datasets of the trees and catalogue screens, so their current
 * record and pending edits are shared state.
 */
#include "wzdaddpacktreefrm.h"
#include "packtreesfrm.h"

#include "produce/inputs/productsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TwzdAddPackTreeFrm* wzdAddPackTreeFrm = nullptr;

namespace {
constexpr int kPackingDepartment = 2;
constexpr int kUnitsPiece = 5;   // "unit", what packing inputs are counted in
// An item type, which equals the page index below only by coincidence; changing one does not call
// for changing the other.
constexpr int kFurtherItemType = 5;
// Pages are addressed by the order in which the constructor adds them: introduction 0, single
// items 1 to 4, further items 5, finish 6. A page added earlier shifts this constant, Pick::page
// and the ranges in checkQuantities.
constexpr int kFurtherItemsPage = 5;

// The pages of the four single items, in the order Finish writes them.
struct StepSpec {
    const char16_t* page;
    // Item types do not follow the page order: pages 1 to 4 carry types 1, 3, 4 and 2. Search by
    // this field instead of computing one from the other.
    int itemType;
    int title, text, listText, noneText, newText, amountText;
    const char16_t* list;
    const char16_t* newName;
    const char16_t* amount;   // none for the pallet, which is 1 a pallet
    // Chooses which of the Pick's two quantity edits the page creates; the other stays null, and
    // the writing code skips the column of a null edit.
    bool perPallet;
    // The message for a quantity of 0. The pallet page has no quantity to check, so its 0 here is
    // not looked up.
    int zeroText;
};
const StepSpec kSteps[] = {
    {u"TabSheet1", 1, 1656, 1657, 1660, 1658, 1659, 0, u"ComboBox1", u"edtNewPallet", nullptr, true, 0},
    {u"TabSheet2", 3, 1686, 1687, 1688, 1661, 1662, 1689, u"ComboBox2", u"edtNewBox", u"edtAmount", true, 1672},
    {u"TabSheet3", 4, 1690, 1691, 1692, 1663, 1664, 1693, u"ComboBox3", u"edtNewNespak", u"edtPerBox", false, 1673},
    {u"TabSheet4", 2, 1694, 1695, 1696, 1665, 1666, 1689, u"ComboBox4", u"edtNewHat", u"edtHatsPerPallet", true, 1674},
};
// One row per further item, read by position: list, new name, quantity per pallet, quantity per
// box.
const char16_t* const kSlotNames[3][4] = {{u"ComboBox5", u"edtA", u"edt5P", u"edt5B"},
                                          {u"ComboBox6", u"edtB", u"edt6P", u"edt6B"},
                                          {u"ComboBox7", u"edtC", u"edt7P", u"edt7B"}};

QLabel* label(QWidget* parent, const QString& text, bool title = false)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (title) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        l->setFont(f);
    }
    return l;
}

QLineEdit* quantityEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(u"0"_s, parent);
    edit->setObjectName(name);
    edit->setFixedWidth(70);
    // Keeps the digits running left to right when the screen itself is laid out right to left, as
    // in Hebrew.
    edit->setLayoutDirection(Qt::LeftToRight);
    return edit;
}

// The layout has to stay a QVBoxLayout, because the builders reach it again with a static_cast.
// The page has no parent until it is handed to addPage.
QWidget* page(const QString& name, int title, int text)
{
    auto* p = new QWidget;
    p->setObjectName(name);
    auto* column = new QVBoxLayout(p);
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(label(p, MessageText(title), true));
    column->addWidget(label(p, MessageText(text)));
    column->addSpacing(8);
    return p;
}

// A quantity as typed: a whole number or nothing.
std::optional<int> wholeNumber(const QLineEdit& edit)
{
    bool ok = false;
    const int value = edit.text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A missing edit or text that is no number counts as 0 here without complaint. Telling a typed 0
// from bad text is left to checkQuantities, which uses wholeNumber directly.
int quantity(const QLineEdit* edit)
{
    return edit ? wholeNumber(*edit).value_or(0) : 0;
}
} // namespace

TwzdAddPackTreeFrm::TwzdAddPackTreeFrm(TData& data, TPackTreesFrm& trees, QWidget* parent)
    : TTvBasicWizardFrm(*data.Conn1, u"wzdAddPackTreeFrm"_s, QSize(600, 420), parent), m_data(data), m_trees(trees)
{
    wzdAddPackTreeFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(1702));
    m_lblProduct = label(this, QString(), true);
    m_lblProduct->setObjectName(u"lblProduct"_s);
    m_lblProduct->setAlignment(Qt::AlignCenter);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(0, m_lblProduct);
    buildIntroduction();
    for (int step = 0; step < 4; ++step) {
        const StepSpec& s = kSteps[step];
        buildStep(step, QString::fromUtf16(s.page), s.title, s.text, s.listText, s.amountText);
    }
    buildFurtherItems();
    buildFinish();
    translateButtons();

    using Handler = void (TwzdAddPackTreeFrm::*)();
    // Both handler tables follow the order of m_picks: entries 0 to 3 are the single items, 4 to 6
    // the further ones. The connections come after the pages are built, since only then do the
    // lists and edits exist.
    const Handler changes[] = {&TwzdAddPackTreeFrm::ComboBox1Change, &TwzdAddPackTreeFrm::ComboBox2Change,
                               &TwzdAddPackTreeFrm::ComboBox3Change, &TwzdAddPackTreeFrm::ComboBox4Change,
                               &TwzdAddPackTreeFrm::ComboBox5Change, &TwzdAddPackTreeFrm::ComboBox6Change,
                               &TwzdAddPackTreeFrm::ComboBox7Change};
    const Handler names[] = {&TwzdAddPackTreeFrm::edtNewPalletChange, &TwzdAddPackTreeFrm::edtNewBoxChange,
                             &TwzdAddPackTreeFrm::edtNewNespakChange, &TwzdAddPackTreeFrm::edtNewHatChange,
                             &TwzdAddPackTreeFrm::edtAChange,         &TwzdAddPackTreeFrm::edtBChange,
                             &TwzdAddPackTreeFrm::edtCChange};
    for (size_t i = 0; i < m_picks.size(); ++i) {
        connect(m_picks[i].list, &QComboBox::currentIndexChanged, this, changes[i]);
        connect(m_picks[i].newName, &QLineEdit::textChanged, this, names[i]);
    }
    // Finish refuses by throwing, and an exception must not escape into Qt's event loop, hence the
    // guard around the handler.
    connect(BtnEnd(), &QPushButton::clicked, this, [this] { runGuarded([this] { BtnEndClick(); }); });
}

TwzdAddPackTreeFrm::~TwzdAddPackTreeFrm()
{
    // Cleared only while it still points here, so that destroying an older wizard does not wipe
    // the pointer to a newer one.
    if (wzdAddPackTreeFrm == this)
        wzdAddPackTreeFrm = nullptr;
}

// --- the pages ----------------------------------------------------------------------------

void TwzdAddPackTreeFrm::buildIntroduction()
{
    QWidget* p = page(u"TabSheet0"_s, 1653, 1655);
    static_cast<QVBoxLayout*>(p->layout())->addWidget(label(p, MessageText(1654)));
    static_cast<QVBoxLayout*>(p->layout())->addStretch();
    addPage(p);
}

void TwzdAddPackTreeFrm::buildStep(int step, const QString& name, int title, int text, int listText, int amountText)
{
    const StepSpec& s = kSteps[step];
    QWidget* p = page(name, title, text);
    auto* column = static_cast<QVBoxLayout*>(p->layout());
    Pick& pick = m_picks[size_t(step)];
    // The introduction takes index 0, so step 0 is page 1 and step 3 is page 4.
    pick.page = step + 1;
    pick.itemType = s.itemType;
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->addWidget(label(p, MessageText(listText)), 0, 0, 1, 2);
    pick.list = new QComboBox(p);
    pick.list->setObjectName(QString::fromUtf16(s.list));
    pick.list->setMinimumWidth(300);
    form->addWidget(pick.list, 1, 0, 1, 2);
    pick.newNameLabel = label(p, MessageText(1685));
    pick.newName = new QLineEdit(p);
    pick.newName->setObjectName(QString::fromUtf16(s.newName));
    pick.newName->setMaxLength(50);
    form->addWidget(pick.newNameLabel, 2, 0);
    form->addWidget(pick.newName, 2, 1);
    // Without an amount both quantity pointers stay null. insertRow recognises the pallet by
    // exactly that and writes 1 per pallet.
    if (s.amount) {
        QLineEdit* amount = quantityEdit(p, QString::fromUtf16(s.amount));
        (s.perPallet ? pick.perPallet : pick.perBox) = amount;
        form->addWidget(label(p, MessageText(amountText)), 3, 0);
        form->addWidget(amount, 3, 1, Qt::AlignLeading);
    }
    form->setColumnStretch(1, 1);
    column->addLayout(form);
    column->addStretch();
    showNewName(pick, false);
    using Enter = void (TwzdAddPackTreeFrm::*)();
    const Enter enters[] = {&TwzdAddPackTreeFrm::TabSheet1Enter, &TwzdAddPackTreeFrm::TabSheet2Enter,
                            &TwzdAddPackTreeFrm::TabSheet3Enter, &TwzdAddPackTreeFrm::TabSheet4Enter};
    // The handler is copied into the lambda because the enters table is gone once this method
    // returns.
    addPage(p, [this, enter = enters[step]] { (this->*enter)(); });
}

void TwzdAddPackTreeFrm::buildFurtherItems()
{
    QWidget* p = page(u"TabSheet5"_s, 1697, 1698);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(label(p, MessageText(1699)), 0, 0);
    grid->addWidget(label(p, MessageText(1703)), 0, 1);
    grid->addWidget(label(p, MessageText(1693)), 0, 2);
    for (int slot = 0; slot < 3; ++slot) {
        // The further items follow the four single ones: slots 0, 1 and 2 fill picks 4, 5 and 6.
        Pick& pick = m_picks[size_t(4 + slot)];
        pick.page = kFurtherItemsPage;
        pick.itemType = kFurtherItemType;
        pick.list = new QComboBox(p);
        pick.list->setObjectName(QString::fromUtf16(kSlotNames[slot][0]));
        pick.list->setMinimumWidth(260);
        pick.perPallet = quantityEdit(p, QString::fromUtf16(kSlotNames[slot][2]));
        pick.perBox = quantityEdit(p, QString::fromUtf16(kSlotNames[slot][3]));
        pick.newNameLabel = label(p, MessageText(1685));
        pick.newName = new QLineEdit(p);
        pick.newName->setObjectName(QString::fromUtf16(kSlotNames[slot][1]));
        pick.newName->setMaxLength(50);
        auto* newName = new QHBoxLayout;
        newName->addWidget(pick.newNameLabel);
        newName->addWidget(pick.newName, 1);
        // Each slot takes two grid rows below the headings in row 0: slot 0 uses rows 1 and 2,
        // slot 2 uses rows 5 and 6. The second row holds the new name.
        const int row = 1 + 2 * slot;
        grid->addWidget(pick.list, row, 0);
        grid->addWidget(pick.perPallet, row, 1);
        grid->addWidget(pick.perBox, row, 2);
        grid->addLayout(newName, row + 1, 0);
        showNewName(pick, false);
    }
    grid->setColumnStretch(0, 1);
    static_cast<QVBoxLayout*>(p->layout())->addLayout(grid);
    static_cast<QVBoxLayout*>(p->layout())->addStretch();
    addPage(p);
}

void TwzdAddPackTreeFrm::buildFinish()
{
    QWidget* p = page(u"TabSheet6"_s, 1700, 1701);
    static_cast<QVBoxLayout*>(p->layout())->addStretch();
    addPage(p);
}

// The Hebrew captions are the base's; the numbers hold other texts in Hebrew.
void TwzdAddPackTreeFrm::translateButtons()
{
    const std::pair<QPushButton*, int> buttons[] = {{BtnPerior(), 1539}, {BtnNext(), 1538}, {BtnEnd(), 701}};
    for (const auto& [button, text] : buttons) {
        button->setMinimumWidth(80);
        // An empty translation also leaves the base's caption in place, so a button does not end
        // up blank.
        if (const QString caption = LangText(text); language() > 1 && !caption.isEmpty())
            button->setText(caption);
    }
}

// --- opening ------------------------------------------------------------------------------

void TwzdAddPackTreeFrm::createScreen()
{
    FormCreate();
}

void TwzdAddPackTreeFrm::FormCreate()
{
    // The order matters: catalogue() provides the clone that fillLists reads, the rows must be
    // fresh before they are preset, and the lists must be filled before presetFromRows can find an
    // item in them.
    startWizard();
    catalogue();
    m_trees.readRowsAgain();
    fillLists();
    presetFromRows();
    // Set by hand because the presets run with the lists' signals blocked, and the introduction
    // needs no choice before moving on.
    BtnNext()->setEnabled(true);
}

// The catalogue's own list of packing inputs, kept hidden when the wizard makes it.
TProductsFrm& TwzdAddPackTreeFrm::catalogue()
{
    // Made once and then reused, so later calls from checkChoices and addInput neither change the
    // department nor replace the clone.
    if (m_catalogue)
        return *m_catalogue;
    m_catalogue = ProductsFrm ? ProductsFrm : new TProductsFrm(m_data);
    m_catalogue->ensureCreated();
    {
        // The department is set silently and its change handler called once below, so the list is
        // not read twice. The clone has to come after that, when Qry1 holds the packing inputs.
        const QSignalBlocker block(m_catalogue->cmbDepartments());
        m_catalogue->cmbDepartments()->setKeyValue(kPackingDepartment);
    }
    m_catalogue->cmbDepartmentsChange();
    m_packs.Clone(m_catalogue->Qry1(), ltBatchOptimistic);
    return *m_catalogue;
}

void TwzdAddPackTreeFrm::fillLists()
{
    for (Pick& pick : m_picks) {
        const QSignalBlocker block(pick.list);
        pick.list->clear();
        // The filter is put on the clone, so Qry1, which the catalogue screen shows, is not the
        // dataset being narrowed and walked here.
        m_packs.setFilter(u"ItemTypeCode = %1 and Active = 1"_s.arg(pick.itemType));
        m_packs.setFiltered(true);
        // Two inputs may share a name (of different types): the item's key is what is chosen.
        for (m_packs.First(); !m_packs.Eof(); m_packs.Next())
            pick.list->addItem(m_packs.FieldByName(u"Name"_s).asString(), m_packs.FieldByName(u"UserSerial"_s).asInteger());
        // The pick's position in m_picks, which tells a single item with texts of its own in
        // kSteps from a further one.
        const int step = int(&pick - m_picks.data());
        const bool further = step >= 4;
        // Every list must end with "none" and then "new", in this order: choiceOf knows them only
        // by position. They carry no key, unlike the items above them.
        pick.list->addItem(MessageText(further ? 1667 : kSteps[step].noneText));
        pick.list->addItem(MessageText(further ? 1668 : kSteps[step].newText));
        // QComboBox selects the first entry added to an empty list by itself; this takes that
        // back, so nothing is chosen until the presets run.
        pick.list->setCurrentIndex(-1);
    }
    m_packs.setFiltered(false);
}

// Each page starts from the tree's first row of its type, the further items from its first
// three rows of theirs; a new tree's pallet, box and hats wait for a choice.
void TwzdAddPackTreeFrm::presetFromRows()
{
    TDataSet rows;
    // The rows are walked on a clone, not on the dataset behind the trees screen's grid.
    rows.Clone(m_trees.DQry());
    const bool treeHasRows = !rows.IsEmpty();
    for (size_t i = 0; i < m_picks.size(); ++i) {
        Pick& pick = m_picks[i];
        const QSignalBlocker block(pick.list);
        // Indexes 0, 1 and 3 are the pages that wait. The others, and every page of a tree that
        // already has rows, start on "none", the last entry but one.
        const bool waits = !treeHasRows && (i == 0 || i == 1 || i == 3);
        pick.list->setCurrentIndex(waits ? -1 : pick.list->count() - 2);
    }
    std::array<bool, 4> taken{};
    size_t further = 4;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int type = rows.FieldByName(u"LuItemType"_s).asInteger();
        Pick* pick = nullptr;
        if (type == kFurtherItemType) {
            // A fourth row of this type finds no slot and is skipped. No Pick holds its key, so
            // Finish leaves it as it is.
            if (further < m_picks.size())
                pick = &m_picks[further++];
        } else {
            // The exchange runs only when the type matches, and marks the step as taken. With two
            // rows of type 3, the first goes to pick 1 and the second finds taken[1] already true
            // and is left out.
            for (size_t step = 0; step < 4; ++step)
                if (kSteps[step].itemType == type && !std::exchange(taken[step], true))
                    pick = &m_picks[step];
        }
        if (!pick)
            continue;
        // The row is remembered by key, not position, because Finish deletes and adds rows while
        // it works through the picks.
        pick->row = rows.FieldByName(u"UserSerial"_s).value();
        // An input that is not in the list gives -1. The upper bound keeps the two closing entries
        // from being taken for an item.
        if (const int at = pick->list->findData(rows.FieldByName(u"BoxCode"_s).asInteger());
            at >= 0 && at < pick->list->count() - 2) {
            const QSignalBlocker block(pick->list);
            pick->list->setCurrentIndex(at);
        }
        // Kept beside the edits so that writePick can tell whether a quantity was changed.
        pick->rememberedPallet = rows.FieldByName(u"AmountPerPallet"_s).asInteger();
        pick->rememberedBox = rows.FieldByName(u"AmountPerBox"_s).asInteger();
        if (pick->perPallet)
            pick->perPallet->setText(QString::number(pick->rememberedPallet));
        if (pick->perBox)
            pick->perBox->setText(QString::number(pick->rememberedBox));
    }
}

void TwzdAddPackTreeFrm::FormClose(TCloseAction& action)
{
    TTvBasicWizardFrm::FormClose(action);
    // Set after the base's handler, so the form is freed on closing whatever action the base
    // chose.
    action = caFree;
}

// --- moving between pages -------------------------------------------------------------------

TwzdAddPackTreeFrm::Choice TwzdAddPackTreeFrm::choiceOf(const Pick& pick) const
{
    // With three inputs the list has five entries: indexes 0 to 2 are items, 3 is "none" and 4 is
    // "new"; -1 means nothing is chosen yet.
    const int at = pick.list->currentIndex();
    const int count = pick.list->count();
    if (at < 0)
        return Choice::Nothing;
    if (at == count - 1)
        return Choice::NewItem;
    return at == count - 2 ? Choice::NoItem : Choice::Item;
}

void TwzdAddPackTreeFrm::showNewName(Pick& pick, bool shown)
{
    pick.newNameLabel->setVisible(shown);
    pick.newName->setVisible(shown);
}

void TwzdAddPackTreeFrm::stepEnter(int step)
{
    const Pick& pick = m_picks[size_t(step)];
    // isHidden tells whether the edit itself was hidden. isVisible would also be false while its
    // page is not yet showing, and a missing name would go unnoticed.
    const bool nameMissing = !pick.newName->isHidden() && pick.newName->text().isEmpty();
    BtnNext()->setEnabled(pick.list->currentIndex() >= 0 && !nameMissing);
}

void TwzdAddPackTreeFrm::choiceChange(int index)
{
    Pick& pick = m_picks[size_t(index)];
    const Choice choice = choiceOf(pick);
    if (choice == Choice::Nothing) {
        showNewName(pick, false);
        return;
    }
    if (choice != Choice::NewItem) {
        BtnNext()->setEnabled(true);
        // Only hides the edit. Its text stays, so going back to "new" shows the name again and
        // enables Next at once.
        showNewName(pick, false);
        return;
    }
    showNewName(pick, true);
    pick.newName->setFocus();
    BtnNext()->setEnabled(!pick.newName->text().isEmpty());
}

void TwzdAddPackTreeFrm::newNameChange(int index)
{
    const bool typed = !m_picks[size_t(index)].newName->text().isEmpty();
    BtnNext()->setEnabled(typed);
    if (index == 1)
        BtnPerior()->setEnabled(true);
    else if (index > 1)
        BtnPerior()->setEnabled(typed);
}

void TwzdAddPackTreeFrm::BtnNextClick()
{
    // A refusal throws, so the base's step to the next page is not reached and the user stays
    // where the bad quantity is.
    checkQuantities(Pages()->currentIndex());
    TTvBasicWizardFrm::BtnNextClick();
}

void TwzdAddPackTreeFrm::checkQuantities(int page)
{
    // Does not return: it throws after moving the focus. That is why the optionals below are read
    // without a second test.
    const auto refuse = [](QLineEdit* edit, int text) {
        edit->setFocus();
        throw TDbError(MessageText(text));
    };
    // Page n belongs to pick n - 1. Page 3 with 0 typed checks the per-box edit of pick 2 and
    // refuses with text 1673; page 1 has no quantity and is not in the range.
    if (page >= 2 && page <= 4) {
        const Pick& pick = m_picks[size_t(page - 1)];
        if (choiceOf(pick) == Choice::NoItem)
            return;
        QLineEdit* edit = pick.perPallet ? pick.perPallet : pick.perBox;
        const std::optional<int> value = wholeNumber(*edit);
        if (!value)
            refuse(edit, 1671);
        if (*value == 0)
            refuse(edit, kSteps[page - 1].zeroText);
        return;
    }
    if (page != kFurtherItemsPage)
        return;
    for (size_t slot = 4; slot < m_picks.size(); ++slot) {
        const Pick& pick = m_picks[slot];
        if (choiceOf(pick) == Choice::NoItem)
            continue;
        const std::optional<int> perPallet = wholeNumber(*pick.perPallet);
        const std::optional<int> perBox = wholeNumber(*pick.perBox);
        if (!perPallet || !perBox)
            refuse(pick.perPallet, 1671);
        if (*perPallet == 0 && *perBox == 0)
            refuse(pick.perPallet, 1675);
        // Exactly one of the two quantities may be set: 0 and 12 pass, 0 and 0 are refused with
        // 1675, and 4 and 12 with 1676.
        if (*perPallet != 0 && *perBox != 0)
            refuse(pick.perPallet, 1676);
    }
}

// Jumps straight to the pick's page instead of stepping back, so it sets the three buttons itself:
// Finish is hidden and both directions are open.
void TwzdAddPackTreeFrm::returnTo(const Pick& pick)
{
    Pages()->setCurrentIndex(pick.page);
    BtnEnd()->setVisible(false);
    BtnNext()->setEnabled(true);
    BtnPerior()->setEnabled(true);
    pick.list->setFocus();
}

// --- finish ---------------------------------------------------------------------------------

// Every choice is checked first and the rows and new inputs are written in one transaction:
// a refusal, an error or a declined deletion leaves the tree and the catalogue as they were.
void TwzdAddPackTreeFrm::BtnEndClick()
{
    checkChoices();
    try {
        // Declared inside the try block so that it is destroyed before the handler below runs;
        // readAgain then reads after the transaction has ended.
        TTvTransaction tx(connection());
        for (Pick& pick : m_picks)
            writePick(pick);
        tx.commit();
    } catch (...) {
        runGuarded([this] { readAgain(); });
        throw;
    }
    TTvADODataSet& packs = *m_data.ProductsByDepartmentPacksQry;
    // An open list of packing inputs is reopened to pick up inputs just added; a closed one is
    // left closed.
    if (packs.Active()) {
        packs.Close();
        packs.Open();
    }
    // Inside a dialog, the result ends the dialog and reports success to its opener. Otherwise the
    // wizard closes itself, and FormClose has it freed.
    if (qobject_cast<QDialog*>(parentWidget()))
        setModalResult(mrOk);
    else
        close();
}

void TwzdAddPackTreeFrm::checkChoices()
{
    TTvADODataSet& inputs = catalogue().Qry1();
    QSet<QString> added;
    for (const Pick& pick : m_picks) {
        const Choice choice = choiceOf(pick);
        // The lists were filled at the start, so an item picked then may have left the catalogue's
        // dataset since. An empty lookup result means just that.
        if (choice == Choice::Item && inputs.Lookup(u"UserSerial"_s, pick.list->currentData(), u"UserSerial"_s).isNull()) {
            returnTo(pick);
            throw TDbError(MessageText(1669));
        }
        if (choice != Choice::NewItem)
            continue;
        // A name given on two pages would make two inputs of one name.
        const QString name = pick.newName->text();
        // The lookup does not ask for the item type, so a new name is refused even if only an
        // input of another type bears it. The same new name on pages 2 and 4 is refused at page 4.
        if (!inputs.Lookup(u"Name"_s, name, u"UserSerial"_s).isNull() || added.contains(name)) {
            returnTo(pick);
            throw TDbError(MessageText(1670));
        }
        added.insert(name);
    }
}

void TwzdAddPackTreeFrm::writePick(Pick& pick)
{
    TTvADODataSet& rows = m_trees.DQry();
    // Locate also makes the row current, and deleteRow and Edit below act on the current row.
    // Moving the dataset between this line and those calls would change the wrong row.
    const bool hasRow = pick.row.isValid() && rows.Locate(u"UserSerial"_s, pick.row);
    switch (choiceOf(pick)) {
    case Choice::Nothing:
        return;
    case Choice::NoItem:
        if (hasRow)
            deleteRow();
        return;
    case Choice::NewItem:
        if (hasRow)
            deleteRow();
        // The input is added first because the new row needs its key as BoxCode.
        insertRow(pick, addInput(pick));
        return;
    case Choice::Item:
        break;
    }
    const QVariant item = pick.list->currentData();
    // Another item replaces the row instead of editing it: with BoxCode 10 in the row and 12
    // chosen, the old row is deleted after confirmation and a new one inserted.
    if (!hasRow || rows.FieldByName(u"BoxCode"_s).asInteger() != item.toInt()) {
        if (hasRow)
            deleteRow();
        insertRow(pick, item);
        return;
    }
    // The same item: only a changed quantity is written.
    const bool changed = (pick.perPallet && quantity(pick.perPallet) != pick.rememberedPallet)
        || (pick.perBox && quantity(pick.perBox) != pick.rememberedBox);
    // A remembered 40 and a typed 40 write nothing, while 48 goes on to Edit. The pallet page has
    // no edits, so keeping the same pallet never writes.
    if (!changed)
        return;
    // Only columns with an edit on the page are set, so the other quantity keeps the value already
    // in the row.
    rows.Edit();
    if (pick.perPallet)
        rows.FieldByName(u"AmountPerPallet"_s).setValue(quantity(pick.perPallet));
    if (pick.perBox)
        rows.FieldByName(u"AmountPerBox"_s).setValue(quantity(pick.perBox));
    rows.Post();
}

void TwzdAddPackTreeFrm::insertRow(const Pick& pick, const QVariant& item)
{
    TTvADODataSet& rows = m_trees.DQry();
    rows.Append();   // the trees screen gives it the tree, source 1 and no quantities
    rows.FieldByName(u"BoxCode"_s).setValue(item);
    if (!pick.perPallet && !pick.perBox)
        rows.FieldByName(u"AmountPerPallet"_s).setValue(1);   // one pallet to a pallet
    if (pick.perPallet)
        rows.FieldByName(u"AmountPerPallet"_s).setValue(quantity(pick.perPallet));
    if (pick.perBox)
        rows.FieldByName(u"AmountPerBox"_s).setValue(quantity(pick.perBox));
    rows.FieldByName(u"TreeSource"_s).setValue(1);
    rows.Post();
}

void TwzdAddPackTreeFrm::deleteRow()
{
    // Declining leaves by an exception, so Delete is not reached and the whole Finish is rolled
    // back, including picks already written.
    ConfirmOrAbort(MessageText(757));
    m_trees.DQry().Delete();
}

// A new input of the page's item type, through the catalogue's own insert.
QVariant TwzdAddPackTreeFrm::addInput(const Pick& pick)
{
    TTvADODataSet& inputs = catalogue().Qry1();
    inputs.Append();
    inputs.FieldByName(u"Name"_s).setValue(pick.newName->text());
    inputs.FieldByName(u"ItemTypeCode"_s).setValue(pick.itemType);
    inputs.FieldByName(u"UnitsCode"_s).setValue(kUnitsPiece);
    inputs.Post();
    // Read after Post, while the new input is still the current record; the caller stores it in
    // the tree's row.
    return inputs.FieldByName(u"UserSerial"_s).value();
}

// After a rollback: what the database holds, without what the wizard had begun.
void TwzdAddPackTreeFrm::readAgain()
{
    if (m_catalogue) {
        TTvADODataSet& inputs = m_catalogue->Qry1();
        // A failed insert can leave the record in edit mode, so it is dropped before the catalogue
        // is read again.
        if (inputs.isEditing())
            inputs.Cancel();
        m_catalogue->btnRetryClick();
        // Cloned anew so that m_packs follows the rows just read and not the set from before the
        // rollback.
        m_packs.Clone(inputs, ltBatchOptimistic);
    }
    m_trees.readRowsAgain();
}
