// The grower reads the season's activities on all the plots (or the active ones), groups and
// filters them, opens a row's activity in the activity editor, exports and prints the grid.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/forms/tvbasicfrm.h"

class QComboBox;
class QFileDialog;
class QPushButton;
class QToolButton;
class QTreeView;
class TData;
class TGroupingGridView;

class TDiaryViewFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TDiaryViewFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryViewFrm() override;

    TTvADODataSet& Qry1() { return m_qry1; }
    TGroupingGridView* cxGrid1() const { return m_grid; }
    QTreeView* cxGrid1DBTableView1() const;
    QComboBox* cmbFilter() const { return m_cmbFilter; }
    QPushButton* btnEdit() const { return m_btnEdit; }
    QToolButton* PrintBtn() const { return m_printBtn; }
    QToolButton* btnExcel() const { return m_btnExcel; }
    QToolButton* btnRetry() const { return m_btnRetry; }
    QToolButton* BtnClose() const { return m_btnClose; }
    QFileDialog* SaveDialog1() const { return m_saveDialog1; }
    // The file the last export wrote.
    const QString& exportFileName() const { return m_exportFileName; }

    // Published handlers.
    void cmbFilterChange();
    void btnEditClick();
    void btnExcelClick();
    void PrintBtnClick();
    void btnRetryClick();
    void Qry1BeforeOpen();
    void Qry1AfterOpen();
    void Qry1BeforeEdit();

protected:
    void createScreen() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();

    TData& m_data;
    TTvADODataSet m_qry1;
    TGroupingGridView* m_grid;
    QComboBox* m_cmbFilter;
    QPushButton* m_btnEdit;
    QToolButton* m_printBtn;
    QToolButton* m_btnExcel;
    QToolButton* m_btnRetry;
    QToolButton* m_btnClose;
    QFileDialog* m_saveDialog1;
    QString m_exportFileName;
};

// The one instance, while it is open.
extern TDiaryViewFrm* DiaryViewFrm;
