// The user edits one list in one grid: sort by a title, sums, copy from the previous record,
// duplicate, find, export to a spreadsheet and choose the columns kept per user.
#pragma once

#include "tvbasicfrm.h"

#include "../db/adodataset.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolButton;
class TDataSetModel;
class TDBNavigator;
class TGridFooter;
class TGridModel;

// The stored procedures that write the grid's rows; an empty name leaves that change in memory.
struct TGridWriteProcedures {
    QString insert;
    QString update;
    QString remove;
};

// What the grid refuses, whatever the user presses.
struct TGridExtOptions {
    bool noInsert = false;
    bool noDelete = false;
    // The grid's own delete question; a screen that asks its own turns it off.
    bool askDelete = true;
};

// The edit mask of a date column: dd/mm/yyyy, left blank for no date.
inline const QString kDateEditMask = QStringLiteral("00/00/0000;_");
// The edit mask of a time column: hh:mm, left blank for no time.
inline const QString kTimeEditMask = QStringLiteral("00:00;_");

// How a column's title is drawn: navy and bold unless the column says otherwise.
struct TTitleStyle {
    QColor color = QColor(0, 0, 128);
    bool bold = true;
    bool underline = false;
    QColor background;   // the header's own when invalid
};

// One column of the grid as a descendant declares it; applied to its field on every open.
class TGridColumn {
public:
    TGridColumn(QString fieldName, int tag) : m_fieldName(std::move(fieldName)), m_tag(tag) {}
    TGridColumn& required() { m_required = true; return *this; }
    TGridColumn& readOnly() { m_readOnly = true; return *this; }
    TGridColumn& width(int pixels) { m_width = pixels; return *this; }
    TGridColumn& titleStyle(const TTitleStyle& style) { m_titleStyle = style; return *this; }
    // In the grid but not shown until the user shows it with the column chooser.
    TGridColumn& hidden() { m_hidden = true; return *this; }
    // A column whose cell opens a picker (Enter, a double click): its title teal, bold and
    // underlined, the mark the status bar tells users of; a double click opens no cell editor.
    TGridColumn& picker();
    // A column that picks only sometimes (by the rows shown): off, it is typed into again.
    TGridColumn& picker(bool on);
    // The field's display format and edit mask (TField::setDisplayFormat, setEditMask).
    TGridColumn& displayMask(const QString& format) { m_displayMask = format; return *this; }
    TGridColumn& editMask(const QString& mask) { m_editMask = mask; return *this; }
    // A time of day kept in a date-time field: shown and typed as hh:mm on day zero of the
    // date-time scale; the date picker leaves it alone.
    TGridColumn& time();
    // Cells drawn as a link (blue, bold, underlined): a double click opens what the row names
    // (the screen's edit-button handler), not the cell's editor.
    TGridColumn& link() { m_link = true; return *this; }
    // The colour each cell's text takes by its value; an invalid colour keeps the grid's own.
    TGridColumn& textColour(std::function<QColor(const QVariant& value)> colourOf)
    {
        m_textColour = std::move(colourOf);
        return *this;
    }
    // A Boolean shown as a word (yes, no) rather than a check box: the screen's own action
    // turns it, a click on the cell does not.
    TGridColumn& booleanTexts(const QString& yes, const QString& no)
    {
        m_booleanTexts = std::pair{yes, no};
        return *this;
    }
    // The sum of the column's values in the footer row under the grid; a date-time column sums
    // as hours (its durations x 24), shown hh:mm on a time column.
    TGridColumn& footerSum() { m_footerSum = true; return *this; }

    const TTitleStyle& style() const { return m_titleStyle; }
    bool isPicker() const { return m_picker; }
    bool isTime() const { return m_time; }
    bool hasFooterSum() const { return m_footerSum; }
    bool isLink() const { return m_link; }
    const std::function<QColor(const QVariant&)>& textColour() const { return m_textColour; }
    const std::optional<std::pair<QString, QString>>& booleanTexts() const { return m_booleanTexts; }

private:
    friend class TTvBasicGridFrm;
    QString m_fieldName;
    int m_tag;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_picker = false;
    bool m_time = false;
    bool m_link = false;
    bool m_hidden = false;
    bool m_footerSum = false;
    int m_width = 0;
    TTitleStyle m_titleStyle;
    QString m_displayMask;
    QString m_editMask;
    std::function<QColor(const QVariant&)> m_textColour;
    std::optional<std::pair<QString, QString>> m_booleanTexts;
};

class TTvBasicGridFrm : public TTVBasicFrm {
    Q_OBJECT
public:
    // `designSize`: the client size kept when no layout is stored.
    TTvBasicGridFrm(TTvADOConnection& connection, const QString& componentName, QWidget* parent = nullptr,
                    QSize designSize = QSize(899, 579));
    ~TTvBasicGridFrm() override;

    // Components, by the names descendants and tests use.
    TTvADODataSet* DS1() const { return m_dataSet; }
    QTableView* dbGrid1() const { return m_dbGrid1; }
    TDBNavigator* Nav1() const { return m_nav1; }
    QMenu* GridMenu() const { return m_gridMenu; }
    QToolButton* PrintBtn() const { return m_printBtn; }
    QWidget* bPannel() const { return m_bPannel; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }
    TDataSetModel* gridModel() const;
    const QString& layoutKey() const { return m_layoutKey; }
    // The column a descendant declared for a field, or null.
    const TGridColumn* declaredColumn(const QString& fieldName) const;
    // A time column: declared so, or a field of the time type.
    bool isTimeColumn(const TField& field) const;

    bool multiSelect() const;
    void setMultiSelect(bool on);

    // Published handlers; a descendant's override calls its ancestor's first.
    void BtnCloseClick();
    virtual void btnRetryClick();
    void btnRollBackClick();
    void btnExcelClick();
    void SetGridColumnsActExecute();
    // Enter, a double click or a cell button on any column; the base picks dates, a
    // descendant adds the pickers of its columns.
    virtual void dbGrid1EditButtonClick();
    virtual void dbGrid1TitleClick(int column);
    void GridMenuPopup();
    void ClearFieldClick();
    void NewlineRecord1Click();
    void Deleteline1Click();
    void Selectall1Click();
    void Unselectall1Click();
    void SumColumnActExecute();
    void CopyValueActExecute();
    virtual void DuplicateRecordActExecute();
    void SearchColumnActExecute();
    void NewLineActExecute();

    // The file the last export wrote.
    const QString& exportFileName() const { return m_exportFileName; }

    // The footer row of the columns with a sum: shown or hidden by the screen, its sums taken
    // anew only when asked, so a long list is not summed at every change.
    QWidget* footer() const;
    void setFooterVisible(bool visible);
    void recalcFooter();
    // The text the footer shows under a field's column; empty when it shows none.
    QString footerText(const QString& fieldName) const;

protected:
    // What a descendant declares, in its constructor.
    void setListProcedure(const QString& procedure);    // fills the base's own `Qry1`
    void setDataSet(TTvADODataSet& dataSet);             // or a dataset of its own
    // A list another object owns and writes (a shared list of the data module): the grid shows
    // and edits it, and its write events stay the owner's.
    void setSharedDataSet(TTvADODataSet& dataSet);
    void setWriteProcedures(const TGridWriteProcedures& procedures);
    // The key passed to update and delete as "@P<key>" and read back from the insert.
    void setKeyField(const QString& fieldName);
    TGridColumn& addColumn(const QString& fieldName, int titleTag);
    // A declared column, to change it once all are declared; null when none.
    TGridColumn* column(const QString& fieldName);
    // Drops the declared columns, for a screen that lays its grid out anew.
    void clearColumns() { m_columns.clear(); }
    // The declared columns' fields, the key among them left out.
    QStringList writtenFields() const;
    void setExtOptions(const TGridExtOptions& options) { m_extOptions = options; }
    // A list read only once the user has said what to read: creation leaves it closed.
    void setOpenAtCreate(bool on) { m_openAtCreate = on; }
    // The key its layouts are kept under, for a screen renamed before its creation.
    void setLayoutKey(const QString& key) { m_layoutKey = key; }
    const TGridExtOptions& extOptions() const { return m_extOptions; }
    TTvADODataSet& Qry1() { return *m_qry1; }

    // Hooks.
    virtual void FormCreate();
    void FormClose(TCloseAction& action) override;
    // Gives true when the key was handled.
    virtual bool FormKeyDown(QKeyEvent& event);
    virtual bool dbGrid1KeyDown(QKeyEvent& event);
    // Before a row is written; false refuses the post.
    virtual bool beforePost(TTvADODataSet& rows);
    // Writes the row through the write procedures; a descendant with other parameters overrides.
    virtual void writeRow(TTvADODataSet& rows, bool inserting);
    virtual void removeRow(TTvADODataSet& rows);
    // The text of a column's footer from its sum; the base's is the sum as the field shows a
    // number.
    virtual void dbGrid1DrawFooterCell(const TField& field, double sum, QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool previewKey(QKeyEvent& event) override;
    void createScreen() override;
    // An open cell editor writes its text now, so a post takes it.
    void commitEditor();

private:
    void buildComponents();
    void bindDataSet(TTvADODataSet& dataSet, bool takeWrites = true);
    void openDataSet();
    void applyColumns();
    void fitColumns(bool titles = true);
    void fitColumn(int column, const TGridColumn& declared, bool titles);
    QStringList shownFieldNames() const;
    void translate();
    bool layoutsKept() const;
    void deleteWithQuestion();
    void syncViewToDataSet(int row);
    TField* selectedField() const;
    bool gridReadOnly() const;
    bool isDatePickerColumn(const TField& field) const;

    TTvADODataSet* m_dataSet = nullptr;
    std::unique_ptr<TTvADODataSet> m_qry1;
    std::unique_ptr<TTvADODataSet> m_screensQry;
    TGridWriteProcedures m_writeProcedures;
    QString m_keyField;
    std::vector<TGridColumn> m_columns;
    TGridExtOptions m_extOptions;
    QString m_layoutKey;
    bool m_multiDelete = false;
    bool m_writesTaken = false;
    bool m_readOnlyUser = false;
    bool m_openAtCreate = true;
    QString m_exportFileName;
    QByteArray m_headerState;
    QStringList m_headerColumns;     // the fields the open list's header showed at its last reset
    // The columns last laid out: their declared hidden columns are hidden once, so what the
    // user or the stored layout showed stays over a reopening.
    QStringList m_laidOutColumns;
    bool m_headerOfOpenList = false;
    QSet<QString> m_fittedColumns;   // sized to their titles and values already
    QHash<QString, QString> m_footerTexts;   // by field name, as of the last recalculation
    bool m_columnsFitted = false;    // the screen is made: columns are fitted as they come

    TGridModel* m_model = nullptr;
    QStatusBar* m_statusBar1 = nullptr;
    std::vector<QLabel*> m_statusPanels;
    QWidget* m_panel1 = nullptr;
    QWidget* m_toolBar1 = nullptr;
    QToolButton* m_designBtn = nullptr;
    QToolButton* m_btnExcel = nullptr;
    QToolButton* m_printBtn = nullptr;
    QToolButton* m_btnRetry = nullptr;
    QToolButton* m_btnClose = nullptr;
    TDBNavigator* m_nav1 = nullptr;
    QWidget* m_bPannel = nullptr;
    QPushButton* m_btnCommit = nullptr;
    QPushButton* m_btnRollBack = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_page1 = nullptr;
    QTableView* m_dbGrid1 = nullptr;
    TGridFooter* m_footer = nullptr;
    QMenu* m_gridMenu = nullptr;
    QAction* m_clearField = nullptr;
    QAction* m_newlineRecord1 = nullptr;
    QAction* m_deleteline1 = nullptr;
    QAction* m_selectall1 = nullptr;
    QAction* m_unselectall1 = nullptr;
    QAction* m_duplicateRecordAct = nullptr;
    QAction* m_searchColumnAct = nullptr;
    QAction* m_setGridColumnsAct = nullptr;
    QAction* m_sumColumnAct = nullptr;
    QAction* m_copyValueAct = nullptr;
    QAction* m_newLineAct = nullptr;
};
