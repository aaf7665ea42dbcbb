// A grid screen that shows the records of one plot at a time: the current row of the season's
// plot list. Page Up / Page Down outside the grid change the plot; a date filter may narrow it.
#pragma once

#include "tvbasicgridfrm.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QLineEdit;

class TTvBasicFieldFrm : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // `plots` is the plot list the screen follows; null takes the data module's FieldsQry.
    TTvBasicFieldFrm(TTvADOConnection& connection, const QString& componentName,
                     TTvADODataSet* plots = nullptr, QWidget* parent = nullptr);

    // Components, by the names descendants and tests use.
    TTvADODataSet* DS2() const { return m_plots; }
    QWidget* Panel2() const { return m_panel2; }
    QLabel* Label1() const { return m_label1; }
    QLineEdit* edtField() const { return m_edtField; }
    QLabel* DBText1() const { return m_dbText1; }
    QLabel* DBText2() const { return m_dbText2; }
    QLabel* Label5() const { return m_label5; }
    QDateEdit* Date() const { return m_date; }

    int currentPlot() const { return m_currentPlot; }
    int previousPlot() const { return m_previousPlot; }
    QDate dateFilter() const { return m_dateFilter; }
    // An invalid date clears the filter; clearing reloads nothing by itself.
    void setDateFilter(const QDate& date) { m_dateFilter = date; }

    // Published handlers.
    void edtFieldChange();
    void edtFieldDblClick();
    void DateChange();
    // Reloads the current plot's records.
    void btnRetryClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool FormKeyDown(QKeyEvent& event) override;
    // Shows the date filter; a descendant that filters by date calls it.
    void showDateFilter();

private:
    void buildPlotPanel();
    void showPlotLabels();
    // edtField := the current plot's number, then the records of that plot.
    void followPlot();
    void reload();
    bool focusInGrid() const;

    TTvADODataSet* m_plots = nullptr;
    int m_currentPlot = 0;
    int m_previousPlot = 0;
    QDate m_dateFilter;

    QWidget* m_panel2 = nullptr;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_edtField = nullptr;
    QLabel* m_dbText1 = nullptr;
    QLabel* m_dbText2 = nullptr;
    QLabel* m_label5 = nullptr;
    QDateEdit* m_date = nullptr;
};
