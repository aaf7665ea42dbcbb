// The grower records one day's irrigation and fertilising for every active plot of the season
// in one grid: a row per plot, each holding that plot's entry of the day, written when the row
// is left.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;
class TData;

class TDiaryWaterDailyFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TDiaryWaterDailyFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryWaterDailyFrm() override;

    using TTvBasicGridFrm::Qry1;

    // Raised while one water column writes the other.
    bool InSync = false;
    // Set when the user confirmed that a zeroed entry is to be deleted after its post.
    bool DeleteAfterPost = false;
    // The batch number an insert passes: a day's entry is a record on its own.
    int DailyFK = 0;

    // The day shown; setting it reads that day's rows.
    QDate day() const;
    void setDay(const QDate& day);
    // The adviser a row takes when its water is typed without one; 0 for none.
    int defaultAdviser() const;

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QDateEdit* ADate() const { return m_aDate; }
    QToolButton* SpeedButton1() const { return m_speedButton1; }
    QToolButton* SpeedButton2() const { return m_speedButton2; }
    QComboBox* cmbDefInstractor() const { return m_cmbDefInstractor; }

    // Handlers.
    void dbGrid1EditButtonClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Refuses a row that lacks its stage, water, fertiliser, method or amounts, the cursor on
    // the column named.
    void CheckDailyRow(TTvADODataSet& rows);
    void InsertDailyRow(TTvADODataSet& rows);
    void UpdateDailyRow(TTvADODataSet& rows);
    void DeleteDailyRow(TTvADODataSet& rows);
    void Qry1AfterPost();

protected:
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent& event) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareRows();
    void buildHeader();
    void fillAdvisers();
    void showAdviser(int adviser);
    // Writes the row being typed, then reads the day's rows.
    void readDay(const QDate& day);
    void hideFertiliserColumns();
    void WaterPerDunamPerDayChange();
    void WaterPerFieldPerDayChange();
    void dayTotals(TTvADODataSet& rows);

    TData& m_data;
    QWidget* m_panel = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QDateEdit* m_aDate = nullptr;
    QToolButton* m_speedButton1 = nullptr;
    QToolButton* m_speedButton2 = nullptr;
    QComboBox* m_cmbDefInstractor = nullptr;
    QDate m_day;   // the day the rows are of
    int m_defaultAdviser = 0;   // kept while the advisers' list is read again
    bool m_rereadPending = false;
};

// The one window, while it is open.
extern TDiaryWaterDailyFrm* DiaryWaterDailyFrm;
