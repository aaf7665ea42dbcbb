// The user builds or changes a pack tree in steps: the pallet, the box and how many make a full
// pallet, the sub-pack and how many fit a box, the pallet hat and how many a pallet takes, and
// up to three further items; each step an input of the packing materials, none, or a new input.
#pragma once

#include "framework/forms/tvbasicwizardfrm.h"
#include "framework/db/dataset.h"

#include <QPointer>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class TData;
class TPackTreesFrm;
class TProductsFrm;

class TwzdAddPackTreeFrm final : public TTvBasicWizardFrm {
    Q_OBJECT
public:
    // Writes the rows of the trees screen's current tree through that screen.
    TwzdAddPackTreeFrm(TData& data, TPackTreesFrm& trees, QWidget* parent = nullptr);
    ~TwzdAddPackTreeFrm() override;

    // The tree's name, set by the opener.
    QLabel* lblProduct() const { return m_lblProduct; }

    // Published handlers.
    void TabSheet1Enter() { stepEnter(0); }
    void TabSheet2Enter() { stepEnter(1); }
    void TabSheet3Enter() { stepEnter(2); }
    void TabSheet4Enter() { stepEnter(3); }
    void ComboBox1Change() { choiceChange(0); }
    void ComboBox2Change() { choiceChange(1); }
    void ComboBox3Change() { choiceChange(2); }
    void ComboBox4Change() { choiceChange(3); }
    void ComboBox5Change() { choiceChange(4); }
    void ComboBox6Change() { choiceChange(5); }
    void ComboBox7Change() { choiceChange(6); }
    void edtNewPalletChange() { newNameChange(0); }
    void edtNewBoxChange() { newNameChange(1); }
    void edtNewNespakChange() { newNameChange(2); }
    void edtNewHatChange() { newNameChange(3); }
    void edtAChange() { newNameChange(4); }
    void edtBChange() { newNameChange(5); }
    void edtCChange() { newNameChange(6); }
    void BtnNextClick() override;
    void BtnEndClick();

protected:
    void createScreen() override;
    void FormClose(TCloseAction& action) override;

private:
    // What a list's entry stands for.
    enum class Choice { Nothing, Item, NoItem, NewItem };

    // A choice of one packing item: the list, its new-name edit, and the tree's row it stands
    // for when the wizard opened. Steps 0 to 3 are the pallet, box, sub-pack and hats pages;
    // 4 to 6 the three further items.
    struct Pick {
        int page = 0;
        int itemType = 0;
        QComboBox* list = nullptr;
        QLabel* newNameLabel = nullptr;
        QLineEdit* newName = nullptr;
        QLineEdit* perPallet = nullptr;   // the quantity edits the pick has
        QLineEdit* perBox = nullptr;
        int rememberedPallet = 0;
        int rememberedBox = 0;
        QVariant row;                     // the row's key
    };

    void buildIntroduction();
    void buildStep(int step, const QString& name, int title, int text, int listText, int amountText);
    void buildFurtherItems();
    void buildFinish();
    void translateButtons();
    void FormCreate();
    TProductsFrm& catalogue();
    void fillLists();
    void presetFromRows();

    Choice choiceOf(const Pick& pick) const;
    void stepEnter(int step);
    void choiceChange(int pick);
    void newNameChange(int pick);
    void showNewName(Pick& pick, bool shown);
    // The page's quantities checked before Next leaves it.
    void checkQuantities(int page);
    // Back on a page, with its list focused: a choice there needs changing.
    void returnTo(const Pick& pick);
    // Finish's checks of every choice, before anything is written.
    void checkChoices();
    void writePick(Pick& pick);
    void insertRow(const Pick& pick, const QVariant& item);
    void deleteRow();
    QVariant addInput(const Pick& pick);
    void readAgain();

    TData& m_data;
    TPackTreesFrm& m_trees;
    QPointer<TProductsFrm> m_catalogue;
    TDataSet m_packs;   // the catalogue's packing inputs, filtered page by page
    std::array<Pick, 7> m_picks;
    QLabel* m_lblProduct = nullptr;
};

extern TwzdAddPackTreeFrm* wzdAddPackTreeFrm;
