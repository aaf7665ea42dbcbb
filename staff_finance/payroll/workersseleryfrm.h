// The office runs a month's payroll from here: it chooses the month and a worker, opens the
// time sheet, days off, advances, rounding and salaries of that month, copies a worker's time
// sheet to others, fills the sheets from the attendance clock or the activity diary and deletes
// the month's sheets.
#pragma once

#include "payrollmonth.h"

#include "framework/forms/tvbasicfrm.h"

#include <QDate>
#include <memory>

class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class TData;
class TDataSet;
class TDataSetModel;
class TTvADODataSet;

class TWorkersSeleryFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    // The hub opens on the month before `today`.
    TWorkersSeleryFrm(TData& data, const QDate& today, QWidget* parent = nullptr);
    ~TWorkersSeleryFrm() override;

    // What the payroll screens read: the month (a year that is not a number is refused), its
    // name, the year as typed, and the current worker's code (0 when there is none).
    TPayrollMonth payrollMonth() const;
    QString monthName() const;
    QString yearText() const;
    int currentWorkerCode() const;

    TTvADODataSet& WorkersQry() const { return *m_workersQry; }
    TDataSet& MemoQry() const { return *m_memoQry; }

    QLineEdit* edtYear() const { return m_edtYear; }
    QComboBox* cmbMonth() const { return m_cmbMonth; }
    QListView* WorkersList() const { return m_workersList; }
    QComboBox* cmbReportType() const { return m_cmbReportType; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn4() const { return m_bitBtn4; }
    QPushButton* BitBtn5() const { return m_bitBtn5; }
    QToolButton* SpeedButton1() const { return m_speedButton1; }
    QToolButton* SpeedButton2() const { return m_speedButton2; }
    QToolButton* SpeedButton3() const { return m_speedButton3; }
    QToolButton* SpeedButton4() const { return m_speedButton4; }
    QToolButton* btnDeleteAll() const { return m_btnDeleteAll; }
    QToolButton* sSpeedButton1() const { return m_sSpeedButton1; }
    QToolButton* BtnClose() const { return m_btnClose; }

    void cmbMonthChange();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void btnDeleteAllClick();
    void sSpeedButton1Click();

protected:
    void createScreen() override;
    void FormClose(TCloseAction& action) override;

private:
    void buildControls();
    QPushButton* bigButton(const QString& name, int text, const QIcon& icon);
    QToolButton* toolButton(const QString& name, int text, int hint, const QIcon& icon);
    // A button whose screen is not part of the program yet stays disabled and says so.
    void enableByScreen(QWidget& button, const QString& className, int hint);
    void openWorkers();
    // The import and the delete of the month's sheets: the account, the year and the month.
    void runMonthProcedure(const QString& procedure, const TPayrollMonth& month);
    void syncListToWorkers(int row);

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_workersQry;
    std::unique_ptr<TDataSet> m_memoQry;
    TDataSetModel* m_workersModel;
    QLineEdit* m_edtYear;
    QComboBox* m_cmbMonth;
    QListView* m_workersList;
    QComboBox* m_cmbReportType;
    QPushButton* m_bitBtn1;
    QPushButton* m_bitBtn2;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn4;
    QPushButton* m_bitBtn5;
    QToolButton* m_speedButton1;
    QToolButton* m_speedButton2;
    QToolButton* m_speedButton3;
    QToolButton* m_speedButton4;
    QToolButton* m_btnDeleteAll;
    QToolButton* m_sSpeedButton1;
    QToolButton* m_btnClose;
};

extern TWorkersSeleryFrm* WorkersSeleryFrm;

// The installation setting naming the calculator program the hub starts.
inline const char* const kCalculatorSetting = "Programs/Calculator";
