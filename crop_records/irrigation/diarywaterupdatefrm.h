// The grower enters one irrigation and fertilising period for several plots at once, or revises
// such a batch: the plots, the period, the growth stage, the worker and the adviser, the water
// and up to three fertilisers. OK writes one row per plot into the diary or plan that opened it,
// all under one batch number.
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TData;
class TDataSet;
class TDiaryWaterFrm;

class TDiaryWaterUpdateFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TDiaryWaterUpdateFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryWaterUpdateFrm() override;

    // The diary or plan whose rows the form writes.
    QPointer<TDiaryWaterFrm> OwnerFrm;
    int Status = 1;
    bool EditMode = false;
    int EditFK = 0;
    QString FieldCodes;
    // The fertiliser (its FK in the fertilisers list) and method of rows 1 to 3; 0 for none.
    int FertType1 = 0;
    int FertType2 = 0;
    int FertType3 = 0;
    int FertMethod1 = 0;
    int FertMethod2 = 0;
    int FertMethod3 = 0;
    // Set by any change of a box, a date or the water choice; cleared when made and after OK.
    bool DataChanged = false;
    // What the stage, worker and adviser boxes show; 0 while a box is empty.
    int StageCode = 0;
    int WorkerCode = 0;
    int InstractorCode = 0;

    // Shows the rows of batch `fk` for revising.
    void LoadForUpdate(int fk);

    // Handlers.
    void edtFieldsDblClick();
    void edtStageDblClick();
    void edtWorkersDblClick();
    void edtInstractorDblClick();
    void edtFertTypeDblClick(int row);
    void edtFertMethodDblClick(int row);
    void btnCommitClick();
    void btnRollBackClick();
    void BtnCloseClick();

    // Controls, by their component names.
    QPlainTextEdit* edtFields() const { return m_edtFields; }
    QLabel* lblDunams() const { return m_lblDunams; }
    QDateEdit* JvDateEdit1() const { return m_dates[0]; }
    QDateEdit* JvDateEdit2() const { return m_dates[1]; }
    QLineEdit* edtStage() const { return m_edtStage; }
    QLineEdit* edtWorkers() const { return m_edtWorkers; }
    QLineEdit* edtInstractor() const { return m_edtInstractor; }
    QLineEdit* edtDays() const { return m_edtDays; }
    QLineEdit* edtFertType(int row) const { return m_fertRows[size_t(row - 1)].type; }
    QLineEdit* edtFertMethod(int row) const { return m_fertRows[size_t(row - 1)].method; }
    QLineEdit* edtTotFert(int row) const { return m_fertRows[size_t(row - 1)].amount; }
    QFrame* fertPanel(int row) const { return m_fertRows[size_t(row - 1)].panel; }
    QGroupBox* RadioGroup1() const { return m_radioGroup1; }
    int waterChoice() const;
    void setWaterChoice(int item);
    QLineEdit* edtTotWater() const { return m_edtTotWater; }
    QCheckBox* cbDontClean() const { return m_cbDontClean; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }

protected:
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FertRow {
        QFrame* panel = nullptr;
        QLabel* number = nullptr;
        QLineEdit* type = nullptr;
        QLineEdit* method = nullptr;
        QLineEdit* amount = nullptr;
    };
    void buildControls();
    void hideUnusedFertilisers();
    void showDunams();
    void rememberSetting(const QString& name, const QString& value);
    // Chooses a row of `list` by the name `box` shows; its `key` goes into `code`.
    void chooseByName(TDataSet& list, int caption, QLineEdit& box, const QString& key, int& code,
                      const QString& filter = {}, bool addAdvisers = false);
    int& fertType(int row);
    int& fertMethod(int row);
    // The figure typed in `box`; a text that is no number is refused, the box focused.
    double typedNumber(QLineEdit& box) const;
    // Writes every plot's row through the owner, all or none.
    void writeBatch(TDiaryWaterFrm& owner);
    // Ends the form: its modal showing with `result`, or the window.
    void finish(int result);

    TData& m_data;
    QPlainTextEdit* m_edtFields = nullptr;
    QLabel* m_lblDunams = nullptr;
    std::array<QDateEdit*, 2> m_dates{};
    QLineEdit* m_edtStage = nullptr;
    QLineEdit* m_edtWorkers = nullptr;
    QLineEdit* m_edtInstractor = nullptr;
    QLineEdit* m_edtDays = nullptr;
    std::array<FertRow, 3> m_fertRows{};
    QGroupBox* m_radioGroup1 = nullptr;
    std::array<QRadioButton*, 2> m_waterItems{};
    QLineEdit* m_edtTotWater = nullptr;
    QCheckBox* m_cbDontClean = nullptr;
    QToolButton* m_btnClose = nullptr;
    QPushButton* m_btnCommit = nullptr;
    QPushButton* m_btnRollBack = nullptr;
};

// The one batch entry, while it is open.
extern TDiaryWaterUpdateFrm* DiaryWaterUpdateFrm;
