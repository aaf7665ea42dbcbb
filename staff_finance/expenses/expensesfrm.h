// The grower reads every cost of a season in a date range, row by row and per plot with its cost
// per dunam, adds a manual expense, corrects any row through the division screen and deletes the
// manual and corrected ones.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/forms/tvbasiccxgridfrm.h"
#include "framework/ui/dbnavigator.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QPushButton;
class TData;
class TGroupingGridView;
class TLookupCombo;

class TExpensesFrm final : public TTvBasicCXGridFrm {
    Q_OBJECT
public:
    explicit TExpensesFrm(TData& data, QWidget* parent = nullptr);
    ~TExpensesFrm() override;

    // The layout names of the two views.
    static inline const QString kRowsLayout = QStringLiteral("ExpensesFrm");
    static inline const QString kPlotsLayout = QStringLiteral("ExpensesFrmView");

    // A date as the edits store it (dd/mm/yyyy); a two-digit year ("dd/mm/yy") is of this century.
    // Null for a text that is no date.
    static QDate storedDate(const QString& text);

    // Set while the screen is made: a season chosen then reloads nothing.
    bool Busy = false;

    TTvADODataSet& Qry1() { return m_qry1; }
    TTvADODataSet& Qry2() { return m_qry2; }
    TTvADODataSet& SeasonsQry() { return m_seasonsQry; }
    TTvADODataSet& FieldsQry() { return m_fieldsQry; }
    TTvADODataSet& GrowerTypesQry() { return m_growerTypesQry; }
    TTvADODataSet& GrowersFamiliesQry() { return m_growersFamiliesQry; }
    // The chosen season: the seasons list's current row.
    int chosenSeason() const;

    QDateEdit* FromDate() const { return m_fromDate; }
    QDateEdit* ToDate() const { return m_toDate; }
    QPushButton* JvXPButton3() const { return m_jvXPButton3; }
    QPushButton* btnEdit() const { return m_btnEdit; }
    TLookupCombo* cmbSeason() const { return m_cmbSeason; }
    QLabel* lblSeason() const { return m_lblSeason; }
    // The per-plot view.
    TGroupingGridView* DGrid2() const { return m_grid2; }

    // Published handlers.
    void JvXPButton3Click();
    void btnRetryClick();
    void btnEditClick();
    void Nav1Click(TDBNavigator::Button button);
    void cmbSeasonChange();
    void PagesClick();
    void PrintBtnClick();
    void FormActivate() override;
    void SetGridColumnsActExecute() override;
    void Qry1BeforeDelete();
    void DeleteExpense();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void declareLists();
    void declareRows();
    void declarePlotRows();
    void buildTopPanel();
    void reopenLists();
    void reopenExpenses();
    void dropExpenses();
    // The lists not open: the shown tab's now, the other's once that one is in.
    void readExpenses();
    void openWaiting();
    // The division screen of a source in the expenses-list mode, shown modally; `serial` positions
    // it on that row.
    void divide(int expenseType, int expenseSerial, int expenseSource, int serial = 0);
    QString settingsKey() const;
    bool plotsTab() const;

    TData& m_data;
    TTvADODataSet m_qry1;
    TTvADODataSet m_qry2;
    TTvADODataSet m_seasonsQry;
    TTvADODataSet m_fieldsQry;
    TTvADODataSet m_growerTypesQry;
    TTvADODataSet m_growersFamiliesQry;

    QDateEdit* m_fromDate = nullptr;
    QDateEdit* m_toDate = nullptr;
    QPushButton* m_jvXPButton3 = nullptr;
    QPushButton* m_btnEdit = nullptr;
    TLookupCombo* m_cmbSeason = nullptr;
    QLabel* m_lblSeason = nullptr;
    TGroupingGridView* m_grid2 = nullptr;
    TTvADODataSet* m_waiting = nullptr;   // the list the connection reads next
};

extern TExpensesFrm* ExpensesFrm;
