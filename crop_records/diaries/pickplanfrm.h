// The grower sees on one board the plots of a crop family, each coloured by whether it may be
// picked at a planned day and hour for export or the local market, and opens a plot's activity
// summary from it.
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTimeEdit;
class QToolButton;
class TData;
class TDataSet;
class TLookupCombo;

// A board of cells of one size, filled a row at a time from the reading side, with lines
// between them and a vertical scroll bar; the screen draws each cell.
class TDrawGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* parent = nullptr);

    static constexpr int DefaultColWidth = 145;
    static constexpr int DefaultRowHeight = 60;

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    void setGridSize(int colCount, int rowCount);
    // The cell under a point of the viewport; false where there is none.
    bool MouseToCell(const QPoint& at, int& col, int& row) const;
    QRect CellRect(int col, int row) const;

    std::function<void(QPainter& painter, int col, int row, const QRect& rect)> OnDrawCell;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBar();

    int m_colCount = 1;
    int m_rowCount = 1;
};

class TPickPlanFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TPickPlanFrm(TData& data, QWidget* parent = nullptr);
    ~TPickPlanFrm() override;

    TLookupCombo* cmbFamilies() const { return m_cmbFamilies; }
    QDateEdit* cmbDate() const { return m_cmbDate; }
    QTimeEdit* MaskEdit1() const { return m_maskEdit1; }
    QCheckBox* cbShowAll() const { return m_cbShowAll; }
    QPushButton* JvXPButton1() const { return m_jvXPButton1; }
    QComboBox* cmbExpOrLoc() const { return m_cmbExpOrLoc; }
    QToolButton* btnRetry() const { return m_btnRetry; }
    TDrawGrid* DrawGrid1() const { return m_drawGrid1; }
    QMenu* PopupMenu1() const { return m_popupMenu1; }
    // The plots on the board, in their order; null before the first build.
    TDataSet* Plan() const { return m_plan.get(); }
    // The planned moment: the day and the hour chosen.
    QDateTime PlannedMoment() const;
    // The lines of a plot's cell, and its colour, as the board draws them.
    QStringList CellLines(int record) const;
    QColor CellColour(int record) const;

    // Published handlers.
    void cmbFamiliesChange();
    void cmbExpOrLocChange();
    void btnRetryClick();
    void cmbDateChange();
    void JvXPButton1Click();
    void DrawGrid1MouseDown(Qt::MouseButton button, const QPoint& at);
    void N1Click();

protected:
    void createScreen() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildPlan();
    void layOutBoard();
    void reloadSource(int marketerCode, int market);
    void DrawGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);

    TData& m_data;
    std::unique_ptr<TDataSet> m_plan;
    QPoint m_mouseDownAt;
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_label3;
    QLabel* m_sLabel1;
    TLookupCombo* m_cmbFamilies;
    QCheckBox* m_cbShowAll;
    QDateEdit* m_cmbDate;
    QTimeEdit* m_maskEdit1;
    QPushButton* m_jvXPButton1;
    QComboBox* m_cmbExpOrLoc;
    QToolButton* m_btnRetry;
    QToolButton* m_btnClose;
    TDrawGrid* m_drawGrid1;
    QMenu* m_popupMenu1;
    QAction* m_n1;
};

// The one instance, while it is open.
extern TPickPlanFrm* PickPlanFrm;
