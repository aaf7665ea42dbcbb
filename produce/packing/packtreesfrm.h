// The user keeps the account's pack trees: what each product is stacked on and packed in, item
// by item with its quantity in a box or on a full pallet, built step by step with the wizard.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TData;
class TDataSetModel;

class TPackTreesFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    explicit TPackTreesFrm(TData& data, QWidget* parent = nullptr);
    ~TPackTreesFrm() override;

    QTableView* HGrid() const { return m_hGrid; }
    QMenu* GridMenuH() const { return m_gridMenuH; }
    QPushButton* btnWzard() const { return m_btnWzard; }
    TDBNavigator* linesNavigator() const { return m_linesNavigator; }

    // The current tree's rows read again, a pending row dropped (the wizard's start and undo).
    void readRowsAgain();

    // Published handlers.
    void btnWzardClick();
    void FormDeactivate();
    void DGridEditButtonClick() override;
    void HQryAfterScroll() override;
    void HQryBeforeDelete() override;
    void DQryAfterDelete() override;
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void MenuItem4Click();
    void MenuItem5Click();

    // The writes of the current tree and row.
    void InsertPackTree();
    void UpdatePackTree();
    void DeletePackTree();
    void InsertPackTreeItem();
    void UpdatePackTreeItem();
    void DeletePackTreeItem();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;
    void changeEvent(QEvent* event) override;

private:
    void declareTrees();
    void declareRows();
    void buildHeader();
    void buildLinesBar();
    void loadRows();
    void showWizard();
    TField* selectedTreeField() const;

    TData& m_data;
    QTableView* m_hGrid = nullptr;
    TDataSetModel* m_trees = nullptr;
    QMenu* m_gridMenuH = nullptr;
    QPushButton* m_btnWzard = nullptr;
    QLabel* m_lblItems = nullptr;
    TDBNavigator* m_linesNavigator = nullptr;
};

extern TPackTreesFrm* PackTreesFrm;
