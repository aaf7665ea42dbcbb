// The user spreads one cost (a maintenance action, a supplier invoice or a manual expense) over
// plots, or over a season with a family and variety, row by row: each row is written at once.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>

#include <memory>

class QLabel;
class QLineEdit;

// Deletes one expense row of the account: the division's rows and the diary's alike.
void DeleteExpenseRow(TTvADOConnection& connection, int userCode, const QVariant& serial);

class TInvoiceDivideFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // The kinds of source.
    static constexpr int kMaintenanceAction = 6;
    static constexpr int kSupplierInvoice = 7;
    static constexpr int kManualExpense = 8;

    // The source's values are kept before the screen is made, as its creation reads them.
    // `expensesSeason`: the expenses list's chosen season (the list mode's new rows and lists);
    // 0 takes the current season.
    static TInvoiceDivideFrm* CreateForExpense(QWidget* owner, int expenseType, int expenseSerial, double amount,
                                               const QDate& aDate, int expenseSource, bool fromExpensesList,
                                               int expensesSeason = 0);
    ~TInvoiceDivideFrm() override;

    const int ExpenseType;
    // The source's serial; a new manual expense's (0) becomes the server's after the first insert.
    int ExpenseSerial;
    // The total to divide.
    double Amount;
    const QDate ADate;
    const int ExpenseSource;
    const bool FromExpensesList;
    const int ExpensesSeason;

    // What is left of the total before a new row, and the clause of the last row posted.
    double RemainPercent = 100;
    double RemainSum = 0;
    int DefaultBudgetClause = 0;
    // Keeps the sum, percentage, quantity and price rules from setting each other off.
    int CalcCount = 0;
    // The current row is bound to a plot: its season, family and variety follow the plot.
    bool FieldBound = false;

    using TTvBasicGridFrm::Qry1;

    // The screen's lists.
    TTvADODataSet& FieldsQry() const { return *m_fieldsQry; }
    TTvADODataSet& FieldsSelectQry() const { return *m_fieldsSelectQry; }
    TTvADODataSet& GrowerTypesQry() const { return *m_growerTypesQry; }
    TTvADODataSet& GrowerTypesSelectQry() const { return *m_growerTypesSelectQry; }
    TTvADODataSet& GrowersFamiliesQry() const { return *m_growersFamiliesQry; }
    TTvADODataSet& GrowersFamiliesSelectQry() const { return *m_growersFamiliesSelectQry; }

    // Components.
    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLabel* Label4() const { return m_label4; }
    QLabel* Label5() const { return m_label5; }
    QLabel* Label6() const { return m_label6; }
    QLineEdit* DBEdit1() const { return m_dbEdit1; }

    // Published handlers.
    void btnRetryClick() override;
    void btnCommitClick();
    void dbGrid1EditButtonClick() override;
    void DBEdit1DblClick();
    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Qry1NewRecord();

    // Screen operations.
    void CalcRemainder();
    void SumRowsIntoTotal();
    void InsertDivisionRow();
    void UpdateDivisionRow();
    void DeleteDivisionRow();

    // The description the source gives its rows: the maintenance action's type and text, or the
    // supplier invoice's supplier, number and subject, read from the calling screen while it is
    // open; empty otherwise.
    QString SourceDescription() const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TInvoiceDivideFrm(QWidget* owner, int expenseType, int expenseSerial, double amount, const QDate& aDate,
                      int expenseSource, bool fromExpensesList, int expensesSeason);
    void declareRows();
    void declareLists();
    void buildPanels();
    void declareArithmetic();
    void loadRows();
    // The season the lookup lists and the pickers read: the row's, else the screen's.
    int lookupSeason() const;
    int pickerSeason() const;
    void reopen(TTvADODataSet& list, int season, int familyCode = 0);
    void onFieldCodeChange();
    void onFamilyChange();
    void setSelectOnAllRows(int mode);

    std::unique_ptr<TTvADODataSet> m_fieldsQry;
    std::unique_ptr<TTvADODataSet> m_fieldsSelectQry;
    std::unique_ptr<TTvADODataSet> m_growerTypesQry;
    std::unique_ptr<TTvADODataSet> m_growerTypesSelectQry;
    std::unique_ptr<TTvADODataSet> m_growersFamiliesQry;
    std::unique_ptr<TTvADODataSet> m_growersFamiliesSelectQry;
    QVariant m_familyBefore;   // the row's family before its change

    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_label6 = nullptr;
    QLineEdit* m_dbEdit1 = nullptr;
};

extern TInvoiceDivideFrm* InvoiceDivideFrm;
