// The grower reads a marketer's fruit price lists: he chooses a list by its name and dates and
// sees its price, currency and unit per product.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

class QComboBox;
class QLineEdit;
class TData;

class TGrowersPricesFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    explicit TGrowersPricesFrm(TData& data, QWidget* parent = nullptr);
    ~TGrowersPricesFrm() override;

    QComboBox* RxDBLookupCombo1() const { return m_combo; }
    QLineEdit* edtBeginDate() const { return m_beginDate; }
    QLineEdit* edtEndDate() const { return m_endDate; }
    // The marketer whose lists are shown.
    int marketerCode() const { return m_marketer; }

    // The lists of the main window's current marketer, the first chosen.
    void LoadPriceLists();
    // A marketer's command shows the screen: made, it reads that marketer's lists; open, it reads
    // them again only when the command is another marketer's.
    Q_INVOKABLE void ShowMarketerLists();

    // Published handlers.
    void HQryAfterScroll() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void buildHeader();
    void buildLines();
    void loadLines();

    TData& m_data;
    int m_marketer = 0;
    QComboBox* m_combo = nullptr;
    QLineEdit* m_beginDate = nullptr;
    QLineEdit* m_endDate = nullptr;
};

extern TGrowersPricesFrm* GrowersPricesFrm;
