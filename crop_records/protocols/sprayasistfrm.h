// The grower ticks the materials of a spray protocol against their targets, and the spray grid of
// the activity editor is filled from the ticks with the protocol's doses; from the main window the
// same screen browses any protocol. Both export the list and print the protocol.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/forms/tvbasicfrm.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TData;
class TGridFilterRow;
class TGroupingGridView;
class TLookupCombo;

class TSprayAsistFrm final : public TTVBasicFrm {
    Q_OBJECT
    Q_PROPERTY(bool ViewOnly MEMBER ViewOnly)
public:
    explicit TSprayAsistFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayAsistFrm() override;

    // True when opened from the main window: OK hands nothing over.
    bool ViewOnly = false;

    // DS1: the rows the grid shows and ticks.
    TDataSet* DS1() const { return m_ds1; }
    void setDS1(TDataSet& rows);
    TTvADODataSet& Qry1() { return m_qry1; }
    // The main window's use: the grid on the screen's own protocol rows.
    Q_INVOKABLE void bindQry1();

    // 0 unticks every row, 1 ticks every row.
    void SetSelection(int Mode);
    // Ticks the row of this material and pest, when there is one.
    void SelectMaterialPest(int MaterialCode, int PestCode);

    // --- handlers ---
    void CMBProtocolsChange();
    void btnOKClick();
    void btnCancelClick();
    void btnExportClick();
    void btnPrintClick();
    // Space on a row, a click on its tick.
    void ToggleCurrentRow();

    // Components, by their names.
    TGroupingGridView* cxGrid1() const { return m_grid; }
    TGridFilterRow* filterRow() const { return m_filterRow; }
    QLabel* Label2() const { return m_label2; }
    TLookupCombo* CMBProtocols() const { return m_cmbProtocols; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QLabel* lblSelectAll() const { return m_lblSelectAll; }
    QLabel* lblClear() const { return m_lblClear; }
    QToolButton* btnExport() const { return m_btnExport; }
    QToolButton* btnPrint() const { return m_btnPrint; }
    QPlainTextEdit* Remarks() const { return m_remarks; }
    // The layout key of the column at this index of the grid.
    static QString columnKey(int column);
    // The per-user key of the grouping settings.
    static QString settingsKey(int userCode);

protected:
    void createScreen() override;
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void titleColumns(TDataSet& rows);
    void applyStoredWidths();
    void placeControls();
    void showRemarks();
    // Steps 3 to 6 of OK: the editor's spray rows and pest pairs made from the ticks, then put in
    // place of the old ones.
    void handOver();

    TData& m_data;
    TTvADODataSet m_qry1;
    QPointer<TDataSet> m_ds1;
    QMetaObject::Connection m_followRows;

    QWidget* m_topPanel = nullptr;
    QWidget* m_bottomPanel = nullptr;
    TGroupingGridView* m_grid = nullptr;
    TGridFilterRow* m_filterRow = nullptr;
    QLabel* m_label2 = nullptr;
    TLookupCombo* m_cmbProtocols = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_lblSelectAll = nullptr;
    QLabel* m_lblClear = nullptr;
    QToolButton* m_btnExport = nullptr;
    QToolButton* m_btnPrint = nullptr;
    QPlainTextEdit* m_remarks = nullptr;
};

// The one assistant, while it is open.
extern TSprayAsistFrm* SprayAsistFrm;
