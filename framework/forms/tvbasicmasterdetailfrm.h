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
class TRowWriter;

// What a document write does to its row.
enum class TWriteKind { Insert, Update, Delete };

class TTvBasicMasterDetailFrm : public TTVBasicFrm {
    Q_OBJECT
public:
    TTvBasicMasterDetailFrm(TTvADOConnection& connection, const QString& componentName, QWidget* parent = nullptr);
    ~TTvBasicMasterDetailFrm() override;

    // Components, by the names descendants and tests use.
    TTvADODataSet& HQry() { return *m_hQry; }
    TTvADODataSet& DQry() { return *m_dQry; }
    QWidget* TPanel() const { return m_tPanel; }
    QWidget* HPanel() const { return m_hPanel; }
    QWidget* BPanel() const { return m_bPanel; }
    QTableView* DGrid() const;
    TDBNavigator* DBNavigator1() const { return m_dbNavigator1; }
    QToolButton* BtnSearch() const { return m_btnSearch; }
    const QString& layoutKey() const;

    // Published handlers; a descendant's override calls its ancestor's first.
    virtual void NextCardActExecute();
    void SearchActExecute();
    virtual void BtnSearchClick();
    void HQryBeforeInsert();
    void HQryAfterInsert();
    void HQryAfterOpen();
    virtual void HQryAfterScroll();
    virtual void HQryBeforeDelete();
    // A line is being deleted: the base runs the lines' delete procedure (the question was
    // asked before the delete); a descendant's own checks or writes follow its call of this.
    virtual void DQryBeforeDelete();
    virtual void DQryAfterDelete();
    void DQryBeforeClose();
    // Enter, a double click or a cell button in the lines grid: the base picks dates.
    virtual void DGridEditButtonClick();
    virtual void DGridTitleClick(int column);
    // The toolbar's refresh: the base reads the lines of the current header again.
    virtual void btnRetryClick();
    // The lines grid takes the focus: a pending header is posted, the navigator serves the
    // lines; a descendant's own checks follow its call of this.
    virtual void DGridEnter();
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
    // The lines' field that holds their header's key: a new line takes the header's key into
    // it, and every line write sends it as "@P<field>".
    void setLineHeaderField(const QString& fieldName) { m_lineHeaderField = fieldName; }
    TGridColumn& addLineColumn(const QString& fieldName, int titleTag);
    void clearLineColumns();
    // Reopens the lines for the current header, keeping the declared columns.
    void reloadLines();
    // The navigator stays with the header, for lines that have a navigator of their own.
    void keepNavigatorOnHeader();

    // Hooks.
    virtual void FormCreate();
    void FormClose(TCloseAction& action) override;
    // Gives true when the key was handled; keys of the lines grid do not come here.
    virtual bool FormKeyDown(QKeyEvent& event);
    // Writes the header: every data field as "@P<field>", the key read back from the insert.
    virtual void writeHeader(TTvADODataSet& header, bool inserting);
    virtual void removeHeader(TTvADODataSet& header);
    // Writes a line: its declared columns as "@P<field>", its key, the header's key.
    virtual void writeLine(TTvADODataSet& line, bool inserting);
    virtual void removeLine(TTvADODataSet& line);
    // Every document write, header and lines alike, sends the login values (@PUser, @PYear,
    // @PLang) and "@PError" for a refusal; these add a descendant's own parameters.
    virtual void addHeaderValues(TRowWriter& writer, TTvADODataSet& header, TWriteKind kind);
    virtual void addLineValues(TRowWriter& writer, TTvADODataSet& line, TWriteKind kind);

    bool previewKey(QKeyEvent& event) override;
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
    // One write of the header or a line: the login values, "@PError", a line's header key,
    // the row's fields but for a delete, its key, and what the descendant adds.
    void writeDocumentRow(const QString& procedure, TTvADODataSet& row, bool line, TWriteKind kind);

    std::unique_ptr<TTvADODataSet> m_hQry;
    std::unique_ptr<TTvADODataSet> m_dQry;
    TGridWriteProcedures m_headerProcedures;
    TGridWriteProcedures m_lineProcedures;
    QString m_headerKeyField;
    QString m_lineKeyField;
    QString m_lineHeaderField;
    QString m_screenNameSuffix;   // the opener's, taken at construction
    bool m_deletingHeader = false;
    bool m_navigatorOnHeader = false;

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
