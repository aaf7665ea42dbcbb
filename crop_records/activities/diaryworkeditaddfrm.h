// The grower records what was done on a set of plots on one date: general work with its inputs
// and costs, a spray with its materials, water, sprayer and weather, a pick row by row, or a pick
// that goes on to a sorting delivery note; and revises a saved activity.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/forms/tvonefrm.h"

#include <QDateTime>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TData;
class TDataSetModel;
class TSprayRowsModel;
class TDBNavigator;

class TDiaryWorkEditAddFrm final : public TTvOneFrm {
    Q_OBJECT
public:
    explicit TDiaryWorkEditAddFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryWorkEditAddFrm() override;

    // --- the entry's state (-1: nothing chosen) ---
    int OpCode = -1;                 // activity type
    int SubOpSerial = -1;            // sub-type: UserSerial of FieldOpDQry
    QString FieldCodes;              // plot codes, "12,15,20"
    QString WorkerCodes;
    int ManagerCode = -1;            // a worker code
    int InstructorSerial = -1;       // UserSerial of the data module's advisers
    int SprayMethodCode = -1;
    int SprayerSerial = -1;          // UserSerial of the data module's sprayers
    int WindSpeedCode = -1;
    int TemperatureCode = -1;
    int UpdateMode = 0;              // 1 while the entry stands for a saved activity
    bool CloseAfterSave = true;
    int ActivityFK = 0;
    int ActivitySerial = 0;
    bool UpdateExpenses = true;
    double PickDunams = 0;
    bool WaterRecalcLock = false;
    // The spray grid's own state.
    int LastAddedMaterialCode = 0;
    bool MaterialsFromAssistant = false;
    bool DoseRecalcLock = false;
    // The general work's three product lines: the input chosen (-1: none) and what it costs.
    int Product1Serial = -1;
    int Product2Serial = -1;
    int Product3Serial = -1;
    double Product1Cost = 0;
    double Product2Cost = 0;
    double Product3Cost = 0;

    // --- datasets ---
    TTvADODataSet& FieldOpDQry() const { return *m_fieldOpDQry; }
    TTvADODataSet& LoadForUpdateQry() const { return *m_loadForUpdateQry; }
    TTvADODataSet& SprayLoadForUpdateQry() const { return *m_sprayLoadForUpdateQry; }
    TTvADODataSet& PickLoadForUpdateQry() const { return *m_pickLoadForUpdateQry; }
    TDataSet& SprayQry() const { return *m_sprayQry; }
    TTvADODataSet& SprayMetirialsQry() const { return *m_sprayMetirialsQry; }
    TDataSet& PickMemoQry() const { return *m_pickMemoQry; }
    TDataSet& PestsPerSprayMetirialQry() const { return *m_pestsQry; }
    TTvADODataSet& WorkersAmountsQry() const { return *m_workersAmountsQry; }
    // The sub-types of the current type: a copy of FieldOpDQry, closed before the first type.
    TDataSet* SubOpQry() const { return m_subOpQry; }

    // --- what other screens set and read ---
    QToolButton* NewActivityBtn() const { return m_newActivityBtn; }
    QLineEdit* edtState() const { return m_edtState; }
    QDateEdit* edtDate() const { return m_edtDate; }
    QLineEdit* edtOpCode() const { return m_edtOpCode; }
    QPlainTextEdit* edtFields() const { return m_edtFields; }
    QLineEdit* edtWorkers() const { return m_edtWorkers; }
    QPlainTextEdit* edtRemarks() const { return m_edtRemarks; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QAction* AddActivityAct() const { return m_addActivityAct; }
    // What the spray orders print of the entry.
    QLineEdit* edtBeginTime() const { return m_edtBeginTime; }
    QLineEdit* edtEndTime() const { return m_edtEndTime; }
    QLineEdit* edtSprayMethod() const { return m_edtSprayMethod; }
    QLineEdit* edtInstractor() const { return m_edtInstractor; }
    QLineEdit* Edit9() const { return m_edit9; }
    QLineEdit* Edit10() const { return m_edit10; }
    QToolButton* SprayCmdPropertiesbtn() const { return m_sprayCmdPropertiesbtn; }

    // --- operations ---
    // Arms an entry when NewActivityBtn is down, disarms and clears it when up. A Sender dates
    // the entry today; without one the caller's date stays.
    void NewActivityActExecute(QObject* Sender);
    // F5: a new entry when none is open.
    void StartNewActicvityActExecute(QObject* Sender);
    // Shortcuts to a spray, a pick, a planting and a pick with a delivery note.
    void JvXPButton1Click();
    void JvXPButton2Click();
    void JvXPButton3Click();
    void JvXPButton4Click();
    // The plots of a delivery note's lines.
    void SetPickFields(const QString& FieldCodes, const QString& FieldNos, double TotalDunams);
    // Opens the entry for a saved activity being loaded; clears nothing.
    void LoadActivityActExecute(QObject* Sender);
    // Fills the entry with a saved activity (Source 1 general, 2 spray, 3 pick) so the next save
    // updates it; the caller has set UpdateMode and the captions.
    void LoadActivityForUpdate(int Source, int FK, int Serial);
    // Confirm (F4): saves, then re-arms a cleared entry, or closes after a revision.
    void AddActivityActExecute(QObject* Sender);
    // Checks the entry and writes it; raises on failure (a failed check ends silently).
    void SaveActivity();
    void ClearWorkerAmounts();
    void ClearEntry();
    // 1: workers chosen by name in the picker; 2: a number of workers typed in.
    void SetWorkersMode(int mode);
    // Names of up to three workers, joined by ","; four or more stay codes.
    QString WorkerNamesFromCodes(const QString& codes) const;
    void RecalcSprayWater();

    // --- the spray order (sprayorderprint.cpp) ---
    // Saves the spray (asking first when it is new) and prints its order.
    void PrintBtnClick();
    // The order's layout and language, stored for the user.
    void SprayCmdPropertiesbtnClick();
    // Each spray row's pests in English, from the pest pairs.
    void FillEnglishPestNames();
    // The entry's date and end time after the longest waiting days of its materials.
    QDateTime FirstHarvestDate() const;

    // --- handlers ---
    void edtOpCodeChange();
    void CheckBox1Click();
    void edtFieldsChange();
    void edtFieldsExit();
    void Edit6Change();
    void Edit9Change();
    void btnAddDNtoSortClick();
    void btnRollBackClick();
    void FormResize();

    // --- pickers (activitypickers.cpp) ---
    void edtOpCodeDblClick();
    void edtSubOpDblClick();
    void edtFieldsDblClick();
    void edtWorkersDblClick();
    void edtManagerDblClick();
    void edtInstractorDblClick();
    void edtSprayMethodDblClick();
    void edtSprayerDblClick();
    void edtWindDblClick();
    void edtTempDblClick();
    void edtSubOpChange();
    void edtInstractorChange();
    void edtManagerChange();
    void edtWindChange();
    void edtTempChange();
    void edtRemarksExit();
    void Edit5Exit();
    void DbGrid2EditButtonClick();
    void PickMemoQryFieldCodeChange();
    void btnRemarksClick();

    // --- the spray grid and the product lines (sprayrows.cpp) ---
    void DBGrid1Enter();
    void DBGrid1DblClick();
    void SprayQryCodeChange();
    void SprayQryAmountPerDunamChange();
    void SprayQryAmountChange();
    void SprayQryInPercentChange();
    void SprayQryBeforeDelete();
    // Ticks in the spray assistant the material and pest pairs of the spray rows.
    void FillAssistantFromGrid();
    void cmbProducts1Change();
    void cmbProducts2Change();
    void cmbProducts3Change();
    void edtAmount1Change();
    void edtAmount2Change();
    void edtAmount3Change();

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createDataSets();
    void buildControls();
    QWidget* buildGeneralBox();
    QWidget* buildGroupGeneral();
    QWidget* buildGroupSpray();
    QWidget* buildGroupPick();
    QWidget* buildGroupPick1();
    QWidget* buildBottomBar();
    void connectHandlers();
    void translate();
    void layOut();
    void setEntryControlsEnabled(bool enabled);
    void setAdviserEnabled(bool enabled);
    void hideEntryGroups();
    void showOnlyGroup(QGroupBox* group);
    void recreateSprayQry();
    void recreatePickMemoQry();
    void fillProductCombos();
    // The products list's rows as the combo's items; the product chosen stays chosen.
    void fillProductCombo(QComboBox* combo);
    void restoreSprayDefaults();
    void unselectCachedPlots();
    void runShortcut(int code, QWidget* focus);
    void updateOpenSendButton();
    // Pickers' common parts.
    bool pickerKey(QObject* watched, QEvent* event);
    void focusFirst(std::initializer_list<QWidget*> candidates);
    void focusAfterAdviser();
    void setSprayerFills();
    // The spray grid (sprayrows.cpp).
    void bindSprayRows();
    // The spray assistant shown over the plot's materials, its ticks those of the spray rows.
    void openAssistant();
    // The grid's, the product combos' and the water edits' keys, clicks and focus.
    bool sprayRowsEvent(QObject* watched, QEvent* event);
    double totalArea() const;
    double totalWater() const;
    void recomputeSprayRows();
    void addMaterialAsProduct(int code);
    void clearPestPairs();
    void productLineChanged(int line, bool productChanged);
    void productComboFocus(int line, bool entering);
    // Loading (activityload.cpp).
    TTvADODataSet& openLoad(TTvADODataSet& load, int FK, int Serial);
    void loadWorkerAmounts(int FK, int Serial);
    void loadSubType(const TDataSet& load);
    void loadFieldsAndTimes(const TDataSet& load);
    void loadWorkers(const TDataSet& load, bool amountAsNumber);
    void loadManagerAndAdviser(const TDataSet& load);
    void loadGeneral(int FK, int Serial);
    void loadSpray(int FK, int Serial);
    void loadPick(int FK, int Serial);
    // The order of the spray the entry stands for, as it was saved.
    void printSprayOrder();
    // After a spray's save and print: a new spray entered again keeps its pest pairs.
    void clearPestPairsAfterSave(bool wasNew);
    // Saving (activitysave.cpp).
    void saveGeneral(bool isNew);
    void saveGeneralWithPlotUpdates(bool isNew);
    void saveSpray(bool isNew);
    void savePick(bool isNew);
    QString fieldsAndTimes() const;
    bool workersByAmount() const;
    QString workersAndAmounts() const;

    TData& m_data;

    TTvADODataSet* m_fieldOpDQry;
    TTvADODataSet* m_loadForUpdateQry;
    TTvADODataSet* m_sprayLoadForUpdateQry;
    TTvADODataSet* m_pickLoadForUpdateQry;
    TDataSet* m_sprayQry;
    TTvADODataSet* m_sprayMetirialsQry;
    TDataSet* m_pickMemoQry;
    TDataSet* m_pestsQry;
    TTvADODataSet* m_workersAmountsQry;
    TDataSet* m_subOpQry;
    TSprayRowsModel* m_sprayModel = nullptr;
    TDataSetModel* m_pickModel = nullptr;
    int m_workersMode = 1;
    // While a saved activity is being loaded: a material the grower declines to add as a
    // product stays in the spray.
    bool m_loadingActivity = false;
    int m_registryListener = 0;

    QAction* m_newActivityAct;
    QAction* m_addActivityAct;
    QAction* m_loadActivityAct;
    QAction* m_startNewActicvityAct;

    // Top panel.
    QToolButton* m_newActivityBtn = nullptr;
    QToolButton* m_sprayCmdPropertiesbtn = nullptr;
    QPushButton* m_jvXPButton1 = nullptr;
    QPushButton* m_jvXPButton2 = nullptr;
    QPushButton* m_jvXPButton3 = nullptr;
    QPushButton* m_jvXPButton4 = nullptr;
    // General group.
    QGroupBox* m_groupBox1 = nullptr;
    QLabel* m_lblDate = nullptr;
    QDateEdit* m_edtDate = nullptr;
    QLabel* m_lblOpCode = nullptr;
    QLineEdit* m_edtOpCode = nullptr;
    QLabel* m_lblSubOp = nullptr;
    QLineEdit* m_edtSubOp = nullptr;
    QLabel* m_lblBeginTime = nullptr;
    QLineEdit* m_edtBeginTime = nullptr;
    QLabel* m_lblEndTime = nullptr;
    QLineEdit* m_edtEndTime = nullptr;
    QLabel* m_lblBeginTime2 = nullptr;
    QLineEdit* m_edtBeginTime2 = nullptr;
    QLabel* m_lblEndTime2 = nullptr;
    QLineEdit* m_edtEndTime2 = nullptr;
    QLabel* m_lblFields = nullptr;
    QPlainTextEdit* m_edtFields = nullptr;
    QLabel* m_lblWorkers = nullptr;
    QLineEdit* m_edtWorkers = nullptr;
    QLabel* m_lblDetails = nullptr;
    QLineEdit* m_edtDetails = nullptr;
    QLabel* m_lblManager = nullptr;
    QLineEdit* m_edtManager = nullptr;
    QLabel* m_lblInstractor = nullptr;
    QLineEdit* m_edtInstractor = nullptr;
    QLabel* m_lblRemarks = nullptr;
    QPlainTextEdit* m_edtRemarks = nullptr;
    QPushButton* m_btnRemarks = nullptr;
    // General-work details.
    QGroupBox* m_groupGeneral = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_lbl8 = nullptr;
    QLabel* m_label3 = nullptr;
    QComboBox* m_cmbProducts[3] = {};
    QLineEdit* m_edtAmount[3] = {};
    QComboBox* m_cmbOrder[3] = {};
    QLabel* m_label2 = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label6 = nullptr;
    QLabel* m_label7 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QLineEdit* m_edit4 = nullptr;
    QLineEdit* m_edit5 = nullptr;
    // Spray.
    QGroupBox* m_groupSpray = nullptr;
    QTableView* m_dbGrid1 = nullptr;
    TDBNavigator* m_dbNavigator1 = nullptr;
    QLabel* m_label9 = nullptr;
    QLineEdit* m_edtSprayMethod = nullptr;
    QLabel* m_label16 = nullptr;
    QLineEdit* m_edtSprayer = nullptr;
    QLabel* m_label17 = nullptr;
    QLineEdit* m_edtSprayerVolume = nullptr;
    QLabel* m_label14 = nullptr;
    QLineEdit* m_edtWind = nullptr;
    QLabel* m_label8 = nullptr;
    QLineEdit* m_edtTemp = nullptr;
    QLabel* m_label10 = nullptr;
    QLineEdit* m_edtGear = nullptr;
    QLabel* m_label11 = nullptr;
    QLineEdit* m_edtPTO = nullptr;
    QLabel* m_label18 = nullptr;
    QLineEdit* m_edtPSI = nullptr;
    QLabel* m_label19 = nullptr;
    QLineEdit* m_edtKMh = nullptr;
    QLabel* m_label15 = nullptr;
    QLineEdit* m_edit6 = nullptr;
    QLabel* m_label12 = nullptr;
    QLineEdit* m_edit9 = nullptr;
    QLabel* m_label13 = nullptr;
    QLineEdit* m_edit10 = nullptr;
    QCheckBox* m_cbClosed = nullptr;
    // Picks.
    QGroupBox* m_groupPick = nullptr;
    QTableView* m_dbGrid2 = nullptr;
    TDBNavigator* m_dbNavigator2 = nullptr;
    QGroupBox* m_groupPick1 = nullptr;
    QPushButton* m_btnAddDNtoSort = nullptr;
    // Bottom bar.
    QWidget* m_dunamsStrip = nullptr;
    QLabel* m_lblDunams = nullptr;
    QLineEdit* m_edtState = nullptr;
    QCheckBox* m_cbDontClean = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QPushButton* m_btnCommit = nullptr;
    QPushButton* m_btnRollBack = nullptr;
    QPushButton* m_btnOutlook = nullptr;
};

// The one instance for the run; its destruction clears it.
extern TDiaryWorkEditAddFrm* DiaryWorkEditAddFrm;

// Told after each confirmed save of the editor, so the diaries on screen show it.
class TActivitySaves final : public QObject {
    Q_OBJECT
public:
    static TActivitySaves& instance();

Q_SIGNALS:
    void saved();
};
