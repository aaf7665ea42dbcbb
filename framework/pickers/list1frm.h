// The user picks a row of a lookup list by typing part of its name, or ticks several rows.
// Most screens share List1Frm; a few make a private instance for one choice.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDBNavigator;
class TList1Model;
class TTvADOConnection;
class TTvADODataSet;

class TList1Frm final : public QDialog {
    Q_OBJECT
public:
    // A list made while List1Frm exists gets the name "List1Frm_" and a number, so that its
    // destruction leaves the globals alone.
    explicit TList1Frm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TList1Frm() override;

    // The shared instance: made when List1Frm is empty, hidden, not freed, when closed.
    static TList1Frm& instance(TTvADOConnection& connection);

    TTvADOConnection& connection() const { return *m_connection; }

    // DS1: the data set the caller hands over before calling a picking operation.
    TDataSet* DS1() const { return m_ds1; }
    void setDS1(TDataSet* dataSet);

    // Picking operations. Each shows the list modally. Sender is the caller's control.
    int ShowList(QObject* Sender, const QVariant& Value, const QString& Filter, bool UseCallerDataSet = false);
    int ShowListE(QObject* Sender, const QVariant& Value, const QString& Filter);
    void ShowList1(QObject* Sender, const QString& CurrentName, const QString& Filter, QString& ResultName);
    int ShowList2(QObject* Sender, const QVariant& Value, const QString& KeyField, const QString& Filter,
                  bool WithCategories);
    int ShowList2WithCode(QObject* Sender, const QVariant& Value, const QString& KeyField);
    // The key the last ShowList2 chose, whole (a 64-bit key does not fit the int it gives);
    // null when it was cancelled.
    const QVariant& chosenKey() const { return m_chosenKey; }
    int ShowList2OnlyCode(QObject* Sender, const QVariant& Value, const QString& KeyField, const QString& Filter,
                          bool WithCategories);
    // Multi-select: the caller reads the Select flags of its own data set afterwards. The modal
    // result is given too.
    int ListSelect(const QString& Codes, const QString& FieldName, bool ShowCode);
    int ListSelectA(const QString& Codes, const QString& FieldName, bool ShowCode);
    int ListSelectWarhsPalletsSelect(const QString& Codes, const QString& FieldName, bool ShowCode);

    // 1 on OK with Selected rebuilt from the ticks, 2 on Cancel with Selected untouched.
    int SelectCodes(TDataSet& DataSet, const QString& CodeField, const QString& NameField, const QString& Exclude,
                    QString& Selected);
    // The workers with their amounts; Amounts (WorkerCode, Amount) is rewritten on OK.
    int SelectWorkers(TDataSet& Amounts);
    void FillWorkersList(TDataSet& Amounts, bool OnlyActive);
    void StoreSelectedWorkers(TDataSet& Amounts);

    void ShowCategoryFilters();
    void HideCategoryFilters();
    void ApplyFilter();
    void ResetColumns();
    void PrepareWorkingCopy();

    // The show-all box of the marketer products' copy.
    void ShowAllClick(QObject* Sender = nullptr);

    // "Add items": a caller binds one of these to btnAdd for one call. The button stays
    // disabled while the screen the routine opens is not part of the program.
    using AddItemsRoutine = void (TList1Frm::*)();
    void bindAddItems(AddItemsRoutine routine);
    void AddFieldOperations();
    void AddProducts();
    void AddInstractors();
    // Whether the screen a routine opens is registered.
    static bool canAddItems(AddItemsRoutine routine);

    // Results of the worker multi-select: "code,amount,..." and "code,...".
    QString SelectedWorkerAmounts;
    QString SelectedWorkerCodes;
    int AddItemsDepartment = 0;

    // The search text and the filter as they are now.
    QString searchText() const;
    QString filterText() const;
    bool categoryMode() const { return m_categoryMode; }
    bool codeSearchMode() const { return m_codeSearchMode; }

    // Components.
    QFrame* Panel2() const { return m_panel2; }
    QLabel* Label1() const { return m_label1; }
    QLineEdit* Edit1() const { return m_edit1; }
    TDBNavigator* Nav1() const { return m_nav1; }
    QComboBox* cmbTypes() const { return m_cmbTypes; }
    QComboBox* cmb1() const { return m_cmb1; }
    QComboBox* cmb2() const { return m_cmb2; }
    QComboBox* cmb3() const { return m_cmb3; }
    QLabel* Typeslbl() const { return m_typeslbl; }
    QLabel* Category1lbl() const { return m_category1lbl; }
    QLabel* Category2lbl() const { return m_category2lbl; }
    QLabel* Category3lbl() const { return m_category3lbl; }
    QFrame* Panel1() const { return m_panel1; }
    QTableView* DBGrid1() const { return m_dbGrid1; }
    QFrame* bPanel() const { return m_bPanel; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLabel* Label4() const { return m_label4; }
    QCheckBox* ShowAll() const { return m_showAll; }
    QPushButton* btnAdd() const { return m_btnAdd; }
    QPushButton* JvXPButton1() const { return m_jvXPButton1; }
    QPushButton* JvXPButton2() const { return m_jvXPButton2; }
    // The rows the list builds itself for the worker and code-set modes.
    TDataSet& Qry1() const { return *m_qry1; }

    // Handlers.
    void FormKeyPress(QChar key);
    void Edit1Change();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void cmbTypesChange();
    void FormResize();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int showModal();
    void FormClose();
    void setSearchText(const QString& text);
    // The search box emptied without running its filter.
    void clearSearchQuietly();
    // The data set the list works on; throws when none is set.
    QPointer<TDataSet> requireCaller() const;
    void setShownDataSet(TDataSet* dataSet);
    void syncGridRow(int row);
    void showColumn(const QString& fieldName, bool shown, int width = -1);
    void bindFirstColumn(const QString& fieldName);
    void setGridEditable(bool editable, const QStringList& editableFields = {});
    void setSelectLabelsShown(bool shown);
    void fillLookupCombo(QComboBox& combo, TDataSet* dataSet, int value);
    int comboValue(const QComboBox& combo) const;
    void multiSelect(bool ShowCode);
    void showTypesCombo();
    void showAddItemsScreen(const QString& className);
    // Shows the rows of `source`, just read again, in the open list.
    void showRowsOf(TDataSet& source);

    QPointer<TTvADOConnection> m_connection;
    QPointer<TDataSet> m_ds1;
    std::unique_ptr<TDataSet> m_workingCopy;
    QPointer<TDataSet> m_caller;   // the data set handed over for the current call
    QVariant m_chosenKey;
    TDataSet* m_qry1;
    TList1Model* m_model;
    QString m_baseFilter;
    QString m_callerFilter;
    QString m_categoryPart;
    QString m_wordPart;
    QString m_search;
    bool m_categoryMode = false;
    bool m_codeSearchMode = false;
    bool m_digitsToGrid = false;
    QHash<QString, int> m_columnWidths;   // by field, as the modes show them
    QMetaObject::Connection m_addItemsConnection;
    AddItemsRoutine m_addItems = nullptr;

    QFrame* m_panel2;
    QLabel* m_label1;
    QLineEdit* m_edit1;
    TDBNavigator* m_nav1;
    QComboBox* m_cmbTypes;
    QComboBox* m_cmb1;
    QComboBox* m_cmb2;
    QComboBox* m_cmb3;
    QLabel* m_typeslbl;
    QLabel* m_category1lbl;
    QLabel* m_category2lbl;
    QLabel* m_category3lbl;
    QFrame* m_panel1;
    QTableView* m_dbGrid1;
    QFrame* m_bPanel;
    QLabel* m_label2;
    QLabel* m_label3;
    QLabel* m_label4;
    QCheckBox* m_showAll;
    QPushButton* m_btnAdd;
    QPushButton* m_jvXPButton1;
    QPushButton* m_jvXPButton2;
};

// The shared list handed one data set for one choice: the data set opened when closed, the
// list titled by a text number (the Hebrew one in the third language, whose table has none);
// the data set and the add button are handed back when the choice ends.
class TList1Choice {
public:
    TList1Choice(TTvADOConnection& connection, TDataSet& list, int captionText);
    ~TList1Choice();
    TList1Choice(const TList1Choice&) = delete;
    TList1Choice& operator=(const TList1Choice&) = delete;
    TList1Frm* operator->() { return &m_list; }

private:
    TList1Frm& m_list;
};

// The row's code chosen from `list` through the shared list, starting on the code it has; the
// row is put in edit when browsing (an empty list gets its first row), and cancel leaves the
// code as it was. The list's key is its `Code` unless `listKey` names another integer field;
// `addItems` is bound to the list's add button. The list offers the rows `list` shows.
void PickCode(TTvADOConnection& connection, QObject* sender, TDataSet& list, int captionText, TDataSet& rows,
              const QString& codeField, const QString& listKey = QStringLiteral("Code"),
              TList1Frm::AddItemsRoutine addItems = nullptr);
// A read-only copy of the workers of `workers` (opened when closed) who work now.
void CloneActiveWorkers(TDataSet& copy, TTvADODataSet& workers);
// PickCode over the active rows of `list` (opened when closed), a copy gone when the choice ends.
void PickActive(TTvADOConnection& connection, QObject* sender, TTvADODataSet& list, int captionText,
                TDataSet& rows, const QString& codeField, const QString& listKey = QStringLiteral("Code"));
// PickActive over the workers.
void PickActiveWorker(TTvADOConnection& connection, QObject* sender, TTvADODataSet& workers, int captionText,
                      TDataSet& rows, const QString& codeField);

// A plot chosen from a copy of `plots` (opened when closed) on a list of its own, titled text 621,
// with the category filters, among the rows "Active = 1"; starting on `current`. Gives the plot's
// `Code`, or nothing when the list was cancelled.
std::optional<int> PickActivePlot(TTvADOConnection& connection, QObject* sender, TDataSet& plots,
                                  const QVariant& current);

extern TList1Frm* List1Frm;
// The purchase-orders screen's private instance while its choice lasts (named "ListFrmA").
extern TList1Frm* ListFrmA;
