// The user records the fruit the packhouse received on a day from other growers' holdings; the
// day's own picks, which only the pick diary writes, are shown beside them.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>

class QDateEdit;
class QLabel;
class TData;

class TPackHouseEnterFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TPackHouseEnterFrm(TData& data, QWidget* parent = nullptr);
    ~TPackHouseEnterFrm() override;

    QDateEdit* Date() const { return m_date; }
    QDate day() const { return m_day; }

    // Published handlers.
    void DateChange();
    void SpeedButton1Click();   // the next day
    void SpeedButton2Click();   // the previous day
    void Qry1NewRecord();
    void Qry1BeforeEdit();
    void dbGrid1EditButtonClick() override;
    void PrintBtnClick();

    // The writes of the current row.
    void InsertPackHouseEntry();
    void UpdatePackHouseEntry();
    void DeletePackHouseEntry();

    // A row of the grower's own holding, which only the pick diary writes.
    bool isOwnRecord();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareRows();
    void buildDayPanel();
    void pickProduct();
    void writeEntry(const QString& procedure);

    TData& m_data;
    QLabel* m_dateLabel = nullptr;
    QDateEdit* m_date = nullptr;
    QDate m_day;   // the day the rows on screen were read for
};

extern TPackHouseEnterFrm* PackHouseEnterFrm;
