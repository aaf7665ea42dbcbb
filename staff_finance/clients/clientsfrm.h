// The user keeps the clients who buy the produce: on the first page the clients themselves, on
// the second the current client's discounts by date, variety family and product, on the third
// its branches or deals.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <memory>

class QComboBox;
class QLabel;
class QTableView;
class TClientsPageGrid;
class TData;

class TClientsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TClientsFrm(TData& data, QWidget* parent = nullptr);
    ~TClientsFrm() override;

    // Components, by the names tests and other screens use.
    QTabWidget* Pages() const { return m_pages; }
    QWidget* Page1() const { return m_page1; }
    QWidget* Page2() const { return m_page2; }
    QWidget* Page3() const { return m_page3; }
    QTableView* DiscountsGrid() const;
    QTableView* SMDBGrid1() const;
    QComboBox* cmbFilter() const { return m_cmbFilter; }
    QLabel* lblDiscountsClient() const { return m_lblDiscountsClient; }
    QLabel* lblBranchesClient() const { return m_lblBranchesClient; }
    // The clients; a delivery note adds a marketer's client by appending and posting here.
    using TTvBasicGridFrm::Qry1;
    TTvADODataSet& DiscountsQry() { return *m_discountsQry; }
    TTvADODataSet& BranchesQry() { return *m_branchesQry; }

    // Published handlers.
    void btnRetryClick() override;
    void cmbFilterChange();
    void PagesChange();
    void Page3Enter();
    void dbGrid1EditButtonClick() override;
    void DiscountsGridEditButtonClick();

    // The writes of the current branch, for the current client.
    void InsertBranch();
    void UpdateBranch();
    void DeleteBranch();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareClients();
    void declareDiscounts();
    void declareBranches();
    void buildPages();
    void prepareClients();
    void reloadDiscounts();
    void reloadBranches();
    void showClientName();
    void focusMoved(QWidget* from, QWidget* to);
    QWidget* pageOf(QWidget* widget) const;
    bool clientsPageShowing() const;
    QVariant currentClient(const QString& fieldName);

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_discountsQry;
    std::unique_ptr<TTvADODataSet> m_branchesQry;
    QTabWidget* m_pages = nullptr;
    QWidget* m_page1 = nullptr;
    QWidget* m_page2 = nullptr;
    QWidget* m_page3 = nullptr;
    TClientsPageGrid* m_discountsGrid = nullptr;
    TClientsPageGrid* m_branchesGrid = nullptr;
    QLabel* m_lblDiscountsClient = nullptr;
    QLabel* m_lblBranchesClient = nullptr;
    QComboBox* m_cmbFilter = nullptr;
};

// The writes of a client and of a client's discount, each on the row DataSet is on and through
// Connection; an insert writes the new key back into the row.
void InsertClient(TDataSet& DataSet, TTvADOConnection& Connection);
void UpdateClient(TDataSet& DataSet, TTvADOConnection& Connection);
void DeleteClient(TDataSet& DataSet, TTvADOConnection& Connection);
void InsertClientDiscount(TDataSet& DataSet, TTvADOConnection& Connection);
void UpdateClientDiscount(TDataSet& DataSet, TTvADOConnection& Connection);
void DeleteClientDiscount(TDataSet& DataSet, TTvADOConnection& Connection);

extern TClientsFrm* ClientsFrm;
