// The user edits a document: its header in the controls of a header panel and its lines in a
// grid, with one navigator that serves whichever of the two the user works in.
#pragma once

#include "tvbasicfrm.h"
#include "tvbasicgridfrm.h"

#include "../db/adodataset.h"

#include <memory>

class QAction;
class QKeyEvent;
class QTableView;
class QToolButton;
class TDBNavigator;
class TLinesGrid;

class TTvBasicMasterDetailFrm : public TTVBasicFrm {
    Q_OBJECT
public:
    TTvBasicMasterDetailFrm(TTvADOConnection& connection, const QString& componentName, QWidget* parent = nullptr);
    ~TTvBasicMasterDetailFrm() override;

    // Components, by the names descendants and tests use.
    TTvADODataSet& HQry() { return *m_hQry; }
    TTvADODataSet& DQry() { return *m_dQry; }
    QWidget* HPanel() const { return m_hPanel; }
    QWidget* BPanel() const { return m_bPanel; }
    QTableView* DGrid() const;
    TDBNavigator* DBNavigator1() const { return m_dbNavigator1; }
    QToolButton* BtnSearch() const { return m_btnSearch; }
    const QString& layoutKey() const;

    // Published handlers; a descendant's override calls its ancestor's first.
    void NextCardActExecute();
    void SearchActExecute();
    virtual void BtnSearchClick();
    void HQryBeforeInsert();
    void HQryAfterInsert();
    void HQryAfterOpen();
    virtual void HQryAfterScroll();
    virtual void HQryBeforeDelete();
    void DQryBeforeClose();
    void DGridEnter();
    void DGridExit();
    void imgUpClick();
    void imgDownClick();
    void BtnCloseClick();

    bool searchMode() const;

protected:
    // What a descendant declares, in its constructor. The lines' write procedures and columns
    // are the grid base's, applied to `DQry`.
    void setHeaderWriteProcedures(const TGridWriteProcedures& procedures) { m_headerProcedures = procedures; }
    void setHeaderKeyField(const QString& fieldName) { m_headerKeyField = fieldName; }
    void setLineWriteProcedures(const TGridWriteProcedures& procedures);
    void setLineKeyField(const QString& fieldName);
    TGridColumn& addLineColumn(const QString& fieldName, int titleTag);
    // Reopens the lines for the current header, keeping the declared columns.
    void reloadLines();

    // Hooks.
    virtual void FormCreate();
    void FormClose(TCloseAction& action) override;
    // Gives true when the key was handled; keys of the lines grid do not come here.
    virtual bool FormKeyDown(QKeyEvent& event);
    // Writes the header: every data field as "@P<field>", the key read back from the insert.
    virtual void writeHeader(TTvADODataSet& header, bool inserting);
    virtual void removeHeader(TTvADODataSet& header);

    void keyPressEvent(QKeyEvent* event) override;
    void createScreen() override;
    void changeEvent(QEvent* event) override;

private:
    friend class TLinesGrid;
    void buildComponents();
    // The lines grid's font size kept for this screen, when one is kept.
    void applyGridFontSize();
    void serveLines(bool lines);
    void focusMoved(QWidget* from, QWidget* to);
    bool linesGridActive() const;
    bool linesKeyDown(QKeyEvent& event);

    std::unique_ptr<TTvADODataSet> m_hQry;
    std::unique_ptr<TTvADODataSet> m_dQry;
    TGridWriteProcedures m_headerProcedures;
    QString m_headerKeyField;
    bool m_deletingHeader = false;

    TLinesGrid* m_lines = nullptr;
    QWidget* m_tPanel = nullptr;
    QWidget* m_hPanel = nullptr;
    QWidget* m_bPanel = nullptr;
    TDBNavigator* m_dbNavigator1 = nullptr;
    QToolButton* m_imgUp = nullptr;
    QToolButton* m_imgDown = nullptr;
    QToolButton* m_btnClose = nullptr;
    QToolButton* m_btnSearch = nullptr;
    QAction* m_nextCardAct = nullptr;
    QAction* m_closeAct = nullptr;
    QAction* m_searchAct = nullptr;
    QAction* m_setRangeAct = nullptr;
};
