// The grower surveys his farm's risks chapter by chapter: he makes or copies a dated survey of a
// chapter, records who made it, and for each risk the level found in the field and the actions
// taken; he may add a chapter of his own and a risk of his own to a survey.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TData;
class TLookupCombo;

class TRisksFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    explicit TRisksFrm(TData& data, QWidget* parent = nullptr);
    ~TRisksFrm() override;

    // Components, by the names tests use.
    TTvADODataSet& ChaptersQry() const { return *m_chaptersQry; }
    TTvADODataSet& RiskLevelsQry() const { return *m_riskLevelsQry; }
    TTvADODataSet& RiskBasicLevelsQry() const { return *m_riskBasicLevelsQry; }
    TLookupCombo* cmbChapters() const { return m_cmbChapters; }
    QComboBox* cmbRisks() const { return m_cmbRisks; }
    QPushButton* JvXPButton1() const { return m_jvXPButton1; }
    QPushButton* JvXPButton2() const { return m_jvXPButton2; }
    QLineEdit* edtChaptersNew() const { return m_edtChaptersNew; }
    QPushButton* sBitBtn1() const { return m_sBitBtn1; }
    QLineEdit* DBEdit1() const { return m_dbEdit1; }

    // Published handlers.
    void JvXPButton1Click();
    void JvXPButton2Click();
    void sBitBtn1Click();
    void cmbChaptersChange();
    // The user chose the survey at `index` of the survey selector.
    void cmbRisksChange(int index);
    void btnRetryClick() override;
    void HQryAfterScroll() override;
    void DGridEnter() override;
    void DGridEditButtonClick() override;

    // The writes.
    void RefreshLists();
    void InsertChapter();
    void UpdateSurvey();
    void DeleteSurvey();
    void InsertCategoryRisk();
    void InsertManualSurveyLine();
    void UpdateSurveyLine();
    void DeleteSurveyLine();

protected:
    void FormCreate() override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;

private:
    void buildLists();
    void buildHeader();
    void buildLines();
    void buildDetails();
    // Reads the surveys of the chosen chapter and selects the one of `serial`, else the first;
    // the selected survey's lines are read once.
    void openSurveys(const QVariant& serial);
    void loadLines();
    // A line's typed category, risk and prevention are written only with a new line.
    void lockLineTexts();
    // The chapter chosen; it must be one before a survey is made or copied.
    QVariant requireChapter() const;
    void postSurvey();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_chaptersQry;
    std::unique_ptr<TTvADODataSet> m_riskLevelsQry;
    std::unique_ptr<TTvADODataSet> m_riskBasicLevelsQry;
    QVariant m_selectAfterOpen;
    bool m_selecting = false;

    TLookupCombo* m_cmbChapters = nullptr;
    QComboBox* m_cmbRisks = nullptr;
    QPushButton* m_jvXPButton1 = nullptr;
    QPushButton* m_jvXPButton2 = nullptr;
    QLineEdit* m_edtChaptersNew = nullptr;
    QPushButton* m_sBitBtn1 = nullptr;
    QFrame* m_jvXPContainer1 = nullptr;
    QLineEdit* m_dbEdit1 = nullptr;
};

extern TRisksFrm* RisksFrm;
