// The user maps each plot of a season to the plot a marketer's Quorvane packhouse system knows
// it by, picking it from the list the server keeps for that marketer.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <memory>

class QLabel;
class TData;
class TLookupCombo;

class TFieldsSyncFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // A new window for the marketer at every command; it frees itself when closed.
    static TFieldsSyncFrm* CreateForCompany(QWidget* AOwner, int CompanyCode);
    TFieldsSyncFrm(TData& data, int companyCode, QWidget* parent = nullptr);
    ~TFieldsSyncFrm() override;

    const int CompanyCode;

    // The marketer's Quorvane plots (PLAT, Name), the picker's rows and the mapping's names.
    TTvADODataSet& FieldsQry() const { return *m_fieldsQry; }
    TLookupCombo* SeasonsCombo() const { return m_seasonsCombo; }

    // Asks the online services to refresh the marketer's plots on the server. A false answer is
    // shown and the screen goes on; a call that fails ends the creation.
    void RequestPlotsBuffer();
    void SeasonsComboChange();
    // On the mapping column: the marketer's plot picked from the list.
    void dbGrid1EditButtonClick() override;

protected:
    void FormCreate() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_fieldsQry;
    QLabel* m_lblSeason;
    TLookupCombo* m_seasonsCombo;
};
