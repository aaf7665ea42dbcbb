// The user states a report's or a search's criteria: dates, plots, varieties, workers, clients
// and the other code lists, free texts and options that the caller asks for.
#pragma once

#include "../db/adodataset.h"
#include "../forms/tvbasicfrm.h"

#include <QString>
#include <bitset>
#include <initializer_list>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// A criterion kind: its number is its bit in the 7-byte set the callers pass.
enum class TRangeKind : int {
    DateRange = 0,
    StartDate = 1,
    UpToDate = 2,
    OpType = 3,
    Sort = 4,
    NewPage = 5,
    Fields = 6,
    Types = 7,
    TypesMarket = 8,
    Workers = 9,
    Account = 10,
    Suppliers = 11,
    Maint = 12,
    Vorns = 13,
    Clients = 14,
    MarketerProducts = 15,
    Department = 16,
    DepartmentAll = 17,
    Shonot = 18,
    Protocol = 19,
    DateRangeCheck = 20,
    Marketer = 21,
    Branches = 22,
    Sum = 24,
    Families = 25,
    Days = 26,
    FieldOp = 27,
    FieldSubOp = 28,
    Subjects = 29,
    Departments = 30,
    ReportLang = 31,
    Products = 32,
    DocNo = 33,
    ActiveFieldsOnly = 34,   // no row: the plots list holds active plots only
    ExplicitList = 35,       // no row: ticking every row still gives every code
    CardTypes = 36,
    Workers2 = 37,
    BudgetClauses = 50,
    ExpenseType = 51,
    Printer = 52,
    MaintGroup = 53,
};

// The set of kinds of one show: 56 bits.
class TRangeKinds {
public:
    static constexpr int kCount = 56;

    TRangeKinds() = default;
    TRangeKinds(std::initializer_list<TRangeKind> kinds)
    {
        for (TRangeKind kind : kinds)
            include(kind);
    }

    bool contains(TRangeKind kind) const { return contains(int(kind)); }
    bool contains(int kind) const { return kind >= 0 && kind < kCount && m_bits.test(size_t(kind)); }
    void include(TRangeKind kind) { include(int(kind)); }
    void include(int kind)
    {
        if (kind >= 0 && kind < kCount)
            m_bits.set(size_t(kind));
    }
    void exclude(TRangeKind kind) { m_bits.reset(size_t(int(kind))); }
    void clear() { m_bits.reset(); }
    bool empty() const { return m_bits.none(); }
    bool operator==(const TRangeKinds& other) const = default;

private:
    std::bitset<kCount> m_bits;
};

class TRangeFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    TRangeFrm(TTvADOConnection& connection, int userCode, int ayear, int growerCode, int marketerCode,
              int extraCode, QWidget* parent = nullptr);
    ~TRangeFrm() override;

    // Stores the kinds, lays out their rows and shows the dialog modally: mrOk or mrCancel.
    int ShowModal(const TRangeKinds& kinds);

    // Given at creation.
    const int UserCode;
    const QString UserCodeText;
    const int AYear;          // the season at creation
    const int GrowerCode;     // the marketed varieties' extra information
    const int MarketerCode;
    const int ExtraCode;      // the holdings' extra information
    // The page reports' connection: the dialog's own.
    TTvADOConnection& Conn2;

    // The kinds of the current show (callers of SelectFromList set it themselves).
    TRangeKinds Kinds;
    int SeasonCode = 0;
    int DaysMonth = 0;
    int DaysYear = 0;
    // The plots list kept between choices, for the season and user of its parameters.
    std::unique_ptr<TTvADODataSet> FieldsCache;
    // Dunams of the plots chosen, or of all plots when the choice means all.
    double FieldsTotalArea = 0;
    // The same area under the name the diary screens use (they also set it themselves).
    double& TotalDunams = FieldsTotalArea;
    // The caller that last filled CMBOpType or CmbSort.
    QString LastCaller;

    // The comma lists of the list kinds; empty means no restriction.
    QString FieldsCodes;
    QString FieldOpCodes;
    QString FieldSubOpCodes;
    QString FamiliesCodes;
    QString TypesCodes;
    QString SuppliersCodes;
    QString ProductsCodes;
    QString DepartmentsCodes;
    QString VornsCodes;
    QString ClientsCodes;
    QString BranchesCodes;
    QString SubjectsCodes;
    QString MarketerCodes;
    QString MarketerProductsCodes;
    QString MaintGroupCodes;
    QString MaintCodes;
    QString TypesMarketCodes;
    QString DaysCodes;
    QString WorkersCodes;
    QString CardTypesCodes;
    QString BudgetClausesCodes;
    QString ExpenseTypeCodes;

    // The logged-in user's profile (name, address, VAT number, phone) that page reports print.
    TTvADODataSet UserInfoQry;
    TTvADODataSet SeasonsQry;        // behind cmbYear
    TTvADODataSet BankAccountsQry;   // behind cmbAccount
    TTvADODataSet ProtocolsQry;      // behind edtProtocol
    TTvADODataSet DepartmentsQry;    // behind cmbDepartment
    // Set up and opened by callers, then written out by ExportToExcel.
    TTvADODataSet ExcelQry;

    // The season combo's current season.
    TField& SeasonsQryCode() const;
    TField& SeasonsQryName() const;

    // The season chosen in the combo; the one set last while the seasons are not read.
    int chosenSeason() const;
    // Its name; empty while the seasons are not read.
    QString chosenSeasonName() const;
    // The chosen criteria as the report procedures take them: the chosen plots' codes, "12,15,20",
    // empty for every plot. Throws TDbError for anything but a list of codes.
    QString conditionText() const;
    // The chosen criteria in words, in language `lang`: the plots chosen (or all of them) and the
    // season.
    QString criteriaDescription(int lang) const;

    // The season of the dialog: the year edit, the seasons list and the combo follow it.
    void SetYear(int year);
    // The choose routine of a list kind, for the dialog's own rows and for other screens'
    // edits and lists (those set Kinds first). Cancel leaves Edit and Codes.
    void SelectFromList(QLineEdit& edit, TRangeKind kind, QString& codes);
    // Kind 6: drops the plots cache so that the next choice reloads it.
    void ClearFieldsCache(TRangeKind kind);
    // Writes ExcelQry's visible fields and rows to an .xlsx file; throws TDbError on failure.
    void ExportToExcel(const QString& fileName);

    // The rows for the current kinds, and the lists they show (run by every show).
    void SetFormFields();

    // Controls, by their component names.
    QFrame* sPanel1() const { return m_sPanel1; }
    QFrame* Panel1() const { return m_panel1; }
    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Note1lbl() const { return m_note1lbl; }
    QPushButton* BtnOk() const { return m_btnOk; }
    QPushButton* BtnCancel() const { return m_btnCancel; }
    QLabel* FromDateLbl() const { return m_fromDateLbl; }
    QLabel* ToDateLbl() const { return m_toDateLbl; }
    QDateEdit* FromDate() const { return m_fromDate; }
    QDateEdit* ToDate() const { return m_toDate; }
    QCheckBox* ChbDateRange() const { return m_chbDateRange; }
    QLineEdit* edtFields() const { return m_edtFields; }
    QLabel* lblYear() const { return m_lblYear; }
    QComboBox* cmbYear() const { return m_cmbYear; }
    QLineEdit* edtAYear() const { return m_edtAYear; }
    QLineEdit* edtFieldOp() const { return m_edtFieldOp; }
    QLineEdit* edtFieldSubOp() const { return m_edtFieldSubOp; }
    QLineEdit* edtFamilies() const { return m_edtFamilies; }
    QLineEdit* edtTypes() const { return m_edtTypes; }
    QLineEdit* edtSuppliers() const { return m_edtSuppliers; }
    QLineEdit* edtProducts() const { return m_edtProducts; }
    QLineEdit* edtDepartments1() const { return m_edtDepartments1; }
    QComboBox* cmbDepartment() const { return m_cmbDepartment; }
    QLineEdit* edtVorns() const { return m_edtVorns; }
    QLineEdit* edtClients() const { return m_edtClients; }
    QLineEdit* edtBranches() const { return m_edtBranches; }
    QLineEdit* edtSubjects() const { return m_edtSubjects; }
    QLineEdit* edtMarketer() const { return m_edtMarketer; }
    QLineEdit* edtMarketerProducts() const { return m_edtMarketerProducts; }
    QLineEdit* edtMaintGroup() const { return m_edtMaintGroup; }
    QLineEdit* edtMaint() const { return m_edtMaint; }
    QComboBox* edtProtocol() const { return m_edtProtocol; }
    QLineEdit* edtTypesMarket() const { return m_edtTypesMarket; }
    QLineEdit* edtDays() const { return m_edtDays; }
    QLineEdit* edtWorkers() const { return m_edtWorkers; }
    QLabel* lblShonot() const { return m_lblShonot; }
    QLineEdit* edtShonot() const { return m_edtShonot; }
    QLineEdit* edtDocNo() const { return m_edtDocNo; }
    QLabel* lblSum() const { return m_lblSum; }
    QLineEdit* edtSum() const { return m_edtSum; }
    QLineEdit* edtCardTypes() const { return m_edtCardTypes; }
    QLineEdit* edtBudgetClauses() const { return m_edtBudgetClauses; }
    QLineEdit* edtExpenseType() const { return m_edtExpenseType; }
    QComboBox* CMBOpType() const { return m_cmbOpType; }
    QComboBox* cmbPrinter() const { return m_cmbPrinter; }
    QComboBox* cmbAccount() const { return m_cmbAccount; }
    QLabel* SortLbl() const { return m_sortLbl; }
    QComboBox* CmbSort() const { return m_cmbSort; }
    QComboBox* cmbLang() const { return m_cmbLang; }
    QCheckBox* CHBNewPage() const { return m_chbNewPage; }
    // The label and choose button of a row; null for a kind without them.
    QLabel* rowLabel(TRangeKind kind) const;
    QToolButton* chooseButton(TRangeKind kind) const;

    // Leaving the plots, activity, sub-activity or document edit: typed plot numbers become
    // plot codes.
    void edtFieldsExit();
    void FormShow();

protected:
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    void buildControls();
    void loadTexts();
    void HideAllItems();
    void placeRow(const Row& row, int& top, QList<QWidget*>& tabOrder);
    int layoutRows();   // gives the bottom of the last row
    void hideRows();
    void openSeasons();
    void fillSeasonsCombo();
    void fillCombo(QComboBox& combo, TTvADODataSet& dataSet, const QString& keyField, const QString& nameField);
    void reopenUserInfo();
    void dateChanged();
    void selectDays(QLineEdit& edit, QString& codes);
    QString* codesOf(TRangeKind kind);
    QLineEdit* editOf(TRangeKind kind) const;
    std::unique_ptr<TTvADODataSet> openList(TRangeKind kind);

    QList<Row> m_rows;
    QFrame* m_sPanel1;
    QFrame* m_panel1;
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_note1lbl;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
    QLabel* m_fromDateLbl;
    QLabel* m_toDateLbl;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QCheckBox* m_chbDateRange;
    QLineEdit* m_edtFields;
    QLabel* m_lblYear;
    QComboBox* m_cmbYear;
    QLineEdit* m_edtAYear;
    QLineEdit* m_edtFieldOp;
    QLineEdit* m_edtFieldSubOp;
    QLineEdit* m_edtFamilies;
    QLineEdit* m_edtTypes;
    QLineEdit* m_edtSuppliers;
    QLineEdit* m_edtProducts;
    QLineEdit* m_edtDepartments1;
    QComboBox* m_cmbDepartment;
    QLineEdit* m_edtVorns;
    QLineEdit* m_edtClients;
    QLineEdit* m_edtBranches;
    QLineEdit* m_edtSubjects;
    QLineEdit* m_edtMarketer;
    QLineEdit* m_edtMarketerProducts;
    QLineEdit* m_edtMaintGroup;
    QLineEdit* m_edtMaint;
    QComboBox* m_edtProtocol;
    QLineEdit* m_edtTypesMarket;
    QLineEdit* m_edtDays;
    QLineEdit* m_edtWorkers;
    QLabel* m_lblShonot;
    QLineEdit* m_edtShonot;
    QLineEdit* m_edtDocNo;
    QLabel* m_lblSum;
    QLineEdit* m_edtSum;
    QLineEdit* m_edtCardTypes;
    QLineEdit* m_edtBudgetClauses;
    QLineEdit* m_edtExpenseType;
    QComboBox* m_cmbOpType;
    QComboBox* m_cmbPrinter;
    QComboBox* m_cmbAccount;
    QLabel* m_sortLbl;
    QComboBox* m_cmbSort;
    QComboBox* m_cmbLang;
    QCheckBox* m_chbNewPage;
    bool m_bankAccountsOpened = false;
    bool m_shown = false;
    int m_labelsIndent = 0;   // how far the edits stand past their place for the widest label
};

// The one instance for the run, made by its first caller; its destroy clears it.
extern TRangeFrm* RangeFrm;
// RangeFrm, made on the data module's connection with the login state when there is none yet.
TRangeFrm& EnsureRangeFrm();
// The entry screens' choice of plots: active plots of the login's season, an explicit list also
// when all are ticked. `plots` shows the chosen plot numbers, `codes` gets their codes, and the
// dialog's TotalDunams their area; a cancel leaves all three.
void ChooseActivePlots(QPlainTextEdit& plots, QString& codes);
