// The grower goes through one day's work, a row per plot and activity: moves from day to day,
// starts a new activity or revises a row's in the activity editor, and deletes a row or its whole
// instruction. The rows of one instruction share a colour.
#pragma once

#include "diaryactions.h"

#include "framework/forms/tvbasicgridfrm.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;
class TData;

class TDiaryWorkFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TDiaryWorkFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryWorkFrm() override;

    QLabel* Label1() const { return m_label1; }
    QDateEdit* cmbDate() const { return m_cmbDate; }
    QToolButton* SpeedButton1() const { return m_speedButton1; }   // the next day
    QToolButton* SpeedButton2() const { return m_speedButton2; }   // the day before
    QPushButton* btnEdit() const { return m_btnEdit; }
    const TInstructionColours& colours() const { return m_colours; }

    // Published handlers.
    void cmbDateChange();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btnRetryClick() override;
    void btnEditClick();
    void Qry1AfterOpen();
    void Qry1BeforeInsert();
    void Qry1BeforeEdit();

    // The rows of the picker's date, read again.
    void LoadDiary();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool dbGrid1KeyDown(QKeyEvent& event) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void translate();

    TData& m_data;
    TInstructionColours m_colours;
    QLabel* m_label1;
    QDateEdit* m_cmbDate;
    QToolButton* m_speedButton1;
    QToolButton* m_speedButton2;
    QPushButton* m_btnEdit;
};

// The one instance, while it is open.
extern TDiaryWorkFrm* DiaryWorkFrm;

// The work diary of a day, as the delivery note opens it: made when missing, shown, and set to
// that day, which reads its rows.
void ShowWorkDiaryOf(TTvADOConnection& connection, const QDate& date);
