// A screen built around one table view, with a navigator, a column chooser, export to a
// spreadsheet file, and the user's column layout applied at every activation and stored at
// every deactivation (Hebrew only).
#pragma once

#include "tvbasicfrm.h"

#include "../layouts/screenlayout.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <memory>

class QFileDialog;
class QPushButton;
class QTabWidget;
class QTreeView;
class QToolButton;
class TDataSet;
class TGroupingGridView;
class TGroupingModel;
class TDBNavigator;
class TTvADODataSet;

class TTvBasicCXGridFrm : public TTVBasicFrm {
    Q_OBJECT
public:
    TTvBasicCXGridFrm(TTvADOConnection& connection, const QString& componentName, QWidget* parent = nullptr);
    ~TTvBasicCXGridFrm() override;

    // Components, by the names descendants and tests use.
    TDataSet* DS1() const { return m_dataSet; }
    QWidget* Panel1() const { return m_panel1; }
    QWidget* Panel3() const { return m_panel3; }
    QPushButton* JvXPButton1() const { return m_jvXPButton1; }
    QPushButton* JvXPButton2() const { return m_jvXPButton2; }
    QTabWidget* Pages() const { return m_pages; }
    // The grouping grid and its rows' view.
    TGroupingGridView* DGrid() const { return m_grid; }
    QTreeView* DGridDBTableView1() const;
    TGroupingModel* viewModel() const;
    TDBNavigator* Nav1() const { return m_nav1; }
    QToolButton* BtnClose() const { return m_btnClose; }
    QWidget* ToolBar1() const { return m_toolBar1; }
    QToolButton* DesignBtn() const { return m_designBtn; }
    QToolButton* btnExcel() const { return m_btnExcel; }
    QToolButton* PrintBtn() const { return m_printBtn; }
    QToolButton* btnRetry() const { return m_btnRetry; }
    QFileDialog* FileSaveDialog1() const { return m_fileSaveDialog1; }
    const QString& layoutKey() const { return m_layoutKey; }

    // Published handlers.
    virtual void FormActivate();
    void FormDeactivate();
    void FormResize();
    void BtnCloseClick();
    void BtnExcelClick();
    virtual void SetGridColumnsActExecute();

    // The file the last export wrote; empty when nothing was written.
    const QString& exportFileName() const { return m_exportFileName; }

protected:
    // What a descendant declares: the rows of the view and the fields it shows (empty: all).
    void setDataSet(TDataSet& dataSet, const QStringList& columns = {});

    virtual void FormCreate();
    // The stored layout of a screen name onto a grid of the screen, and the grid's columns stored
    // under it; and the column chooser of such a grid (a screen with a second view has two names).
    // A grid whose columns stand as they did when its layout was last applied or stored here is
    // not applied again, nor stored again when they stand as last stored: nothing is read or
    // written, so a list still arriving goes on arriving.
    void applyLayout(TGroupingGridView& grid, const QString& screenName);
    void saveLayout(TGroupingGridView& grid, const QString& screenName);
    void chooseColumns(TGroupingGridView& grid, const QString& screenName);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void createScreen() override;

private:
    void buildComponents();
    void openScreensQry(const QString& screenName);
    // The columns the chooser lists, in view order.
    QList<int> chooserColumns(TGroupingGridView& grid) const;
    // By layout name: the grid and its columns' state right after it was applied, or stored.
    using LayoutStates = QHash<QString, std::pair<const TGroupingGridView*, QByteArray>>;
    bool layoutInStep(const LayoutStates& states, const TGroupingGridView& grid, const QString& screenName) const;

    TDataSet* m_dataSet = nullptr;
    std::unique_ptr<TTvADODataSet> m_screensQry;
    QString m_layoutKey;
    QString m_exportFileName;
    LayoutStates m_layoutsApplied;
    LayoutStates m_layoutsStored;

    QWidget* m_panel1 = nullptr;
    QWidget* m_panel3 = nullptr;
    QWidget* m_jvXPContainer1 = nullptr;
    QPushButton* m_jvXPButton1 = nullptr;
    QPushButton* m_jvXPButton2 = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_page1 = nullptr;
    TGroupingGridView* m_grid = nullptr;
    TDBNavigator* m_nav1 = nullptr;
    QToolButton* m_btnClose = nullptr;
    QWidget* m_toolBar1 = nullptr;
    QToolButton* m_designBtn = nullptr;
    QToolButton* m_btnExcel = nullptr;
    QToolButton* m_printBtn = nullptr;
    QToolButton* m_btnRetry = nullptr;
    QFileDialog* m_fileSaveDialog1 = nullptr;
};
