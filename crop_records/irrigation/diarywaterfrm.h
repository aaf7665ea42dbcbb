// The grower plans a plot's irrigation and fertilising period by period, or records what was
// done with the plot's plan shown beneath; copies the periods to other plots and enters one
// period for many plots at once in the batch entry.
#pragma once

#include "framework/forms/tvbasicfieldfrm.h"

#include <QDateTime>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QTableView;
class TData;
class TDataSetModel;

class TDiaryWaterFrm final : public TTvBasicFieldFrm {
    Q_OBJECT
public:
    // Status 1 is the plan, 2 the diary of what was done; fixed for the window's life.
    TDiaryWaterFrm(TData& data, int status, QWidget* parent = nullptr);
    ~TDiaryWaterFrm() override;
    static TDiaryWaterFrm* CreateWithStatus(TData& data, int status, QWidget* parent = nullptr);

    const int Status;
    // The batch number each insert passes: 0 for a row of its own. The batch entry sets -1 before
    // its first row; that row's insert leaves the batch's number here for the rows after it.
    int BatchFK = 0;

    // The period that ends last among the plot's rows: its last day and its three method codes
    // (all zero for a plot without rows).
    struct LastPeriod {
        QDateTime toDate;
        std::array<int, 3> methods{};
    };
    LastPeriod ReadLastPeriod();

    // The batch entry posts its rows through the diary's own rows.
    using TTvBasicGridFrm::Qry1;
    TTvADODataSet& Qry3() const { return *m_qry3; }
    TData& data() const { return m_data; }

    QTableView* DBGrid2() const { return m_dbGrid2; }
    QWidget* Panel3() const { return m_panel3; }
    QWidget* Panel4() const { return m_panel4; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLabel* Label9() const { return m_label9; }
    QLabel* CopyPlanning() const { return m_copyPlanning; }

    // Handlers.
    void dbGrid1EditButtonClick() override;
    void Label9Click();
    void CopyPlanningClick();
    void Label2Click();
    void Label3Click();
    void InsertDiaryRow(TTvADODataSet& rows);
    void UpdateDiaryRow(TTvADODataSet& rows);
    void DeleteDiaryRow(TTvADODataSet& rows);

protected:
    void FormCreate() override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareRows();
    void buildPanels();
    void Qry1BeforeOpen();
    void Qry1AfterOpen();
    void Qry1NewRecord();
    void Qry1BeforeEdit();
    void Qry1CalcFields();
    void openPlan();
    void showSums();
    void hideFertiliserColumns();
    bool isPickerColumn(int column) const;
    // The batch entry for this window, made when there is none.
    class TDiaryWaterUpdateFrm& batchEntry();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_qry3;
    double m_plotArea = 0;   // Dunams of the plot whose rows are shown
    QTableView* m_dbGrid2 = nullptr;
    TDataSetModel* m_planModel = nullptr;
    QByteArray m_planHeader;
    QWidget* m_panel3 = nullptr;
    QWidget* m_panel4 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label9 = nullptr;
    QLabel* m_copyPlanning = nullptr;
    std::array<QLineEdit*, 4> m_sums{};
};

// The area of a plot of the plot list, read through a copy so that no screen's current plot
// moves; 0 for a plot the list does not hold.
double PlotAreaOf(TDataSet& plots, int plotCode);
// The plot's number as the plot list gives it; the code itself when the list does not hold it.
QString PlotNumberOf(TDataSet& plots, int plotCode);
