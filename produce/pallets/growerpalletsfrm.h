// The grower ties the grape marketer's pallet lines of a day to the plots they were picked from,
// one line or many selected at once.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>
#include <memory>

class TData;
class TDayPanel;

class TGrowerPalletsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TGrowerPalletsFrm(TData& data, QWidget* parent = nullptr);
    ~TGrowerPalletsFrm() override;

    using TTvBasicGridFrm::Qry1;
    TTvADOStoredProc& SPUpdate() { return *m_spUpdate; }
    // The day (`ADate`) between the day buttons; empty until one is chosen.
    TDayPanel& dayPanel() const { return *m_dayPanel; }

    // Handlers.
    void DateChange(const QDate& date);
    void Qry1CalcFields();
    void dbGrid1EditButtonClick() override;

protected:
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareRows();

    TData& m_data;
    TDayPanel* m_dayPanel = nullptr;
    std::unique_ptr<TTvADOStoredProc> m_spUpdate;
};

// The one window, while it is open.
extern TGrowerPalletsFrm* GrowerPalletsFrm;
