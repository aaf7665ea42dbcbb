// The grower keeps the season's plots in one grid: number, variety, rows and area, protocol,
// dates and classifications; imports last season's plots and opens a plot's card or map.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QTimer>
#include <QUrl>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;

class TFieldsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TFieldsFrm(TData& data, QWidget* parent = nullptr);
    ~TFieldsFrm() override;

    QComboBox* cmbFilter() const { return m_cmbFilter; }
    QLineEdit* edtSearch() const { return m_edtSearch; }
    QLabel* Label1() const { return m_label1; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }
    QLabel* lblTotalDunams() const { return m_lblTotalDunams; }

    // The write routines of the plots list: its current row, through the plot procedures.
    void InsertFieldRow();
    void UpdateFieldRow();
    void DeleteFieldRow();

    void cmbFilterChange();
    void edtSearchChange();
    void FieldsTetailsActExecute();   // the plot card (F5)
    void BitBtn1Click();              // import last season's plots
    void BitBtn2Click();              // move chosen plots of another season into this one
    void PrintBtnClick();
    void FormActivate();
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;
    void DuplicateRecordActExecute() override;

    // The public map's search page for a plot's coordinates, the text sent whole as "q".
    static QUrl mapUrl(const QString& coordinates);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showCategoryColumns();
    void translateHeader();
    void fitFilterWidth();
    void reopenPlots();
    void updateTotal();

    TData& m_data;
    QComboBox* m_cmbFilter;
    QLineEdit* m_edtSearch;
    QLabel* m_label1;
    QPushButton* m_bitBtn1;
    QPushButton* m_bitBtn2;
    QLabel* m_lblTotalDunams;
    QTimer m_totalTimer;
    QAction* m_fieldsTetailsAct;
};

extern TFieldsFrm* FieldsFrm;
