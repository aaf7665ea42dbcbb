// The grower ties each pallet a marketer's Quorvane packhouse received on a day to the plot it was
// picked from, one pallet or many selected at once; each tie goes back to the packhouse system.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>
#include <memory>

class TData;
class TDayPanel;

class TGrowerPallets1Frm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // A new window on the data module for every command.
    static TGrowerPallets1Frm* CreateForMarketer(QWidget* AOwner, int MarketerCode);
    TGrowerPallets1Frm(TData& data, int marketerCode, QWidget* parent = nullptr);
    ~TGrowerPallets1Frm() override;

    const int MarketerCode;

    using TTvBasicGridFrm::Qry1;
    // The marketer's plots as its packhouse system knows them.
    TTvADODataSet& FieldsQry() { return *m_fieldsQry; }
    // The day (`ADate`) between the day buttons.
    TDayPanel& dayPanel() const { return *m_dayPanel; }

    // Handlers.
    void DateChange(const QDate& date);
    void Qry1CalcFields();
    void dbGrid1EditButtonClick() override;

    // The service's operations as the screen calls them.
    void LoadQuorvanePallets(const QString& PID, int CompanyCode, const QDate& Date, int SystemCode);
    bool SendPalletPlot(const QString& PID, int CompanyCode, QString& ErrorText, const QString& SUPNAME,
                        const QString& SERIAL, int PLAT, int SystemCode);

protected:
    void FormCreate() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareRows();

    TData& m_data;
    TDayPanel* m_dayPanel = nullptr;
    std::unique_ptr<TTvADODataSet> m_fieldsQry;
};

// The newest window.
extern TGrowerPallets1Frm* GrowerPallets1Frm;
