// The grower reads a marketer's daily orders of a marketing day, approves the packs and the plot
// of each line, prints the lines' traceability labels and makes the delivery note of the
// approved lines in one step.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class TData;
class TDataSet;
class TGrowerStickersCreateFrm;
class TLookupCombo;

class TGrowersSidurFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // The marketer whose orders the product's web service fetches into the database first.
    static constexpr int kZelun = 102;

    explicit TGrowersSidurFrm(TData& data, QWidget* parent = nullptr);
    ~TGrowersSidurFrm() override;

    using TTvBasicGridFrm::Qry1;
    // The marketer works with the Quorvane packhouse system: its labels are its named layouts.
    bool UsesQuorvane() const { return m_usesQuorvane; }

    // Components.
    TLookupCombo* cmbMarketer() const { return m_cmbMarketer; }
    QDateEdit* ADate() const { return m_aDate; }
    QToolButton* SpeedButton1() const { return m_speedButton1; }
    QToolButton* SpeedButton2() const { return m_speedButton2; }
    QToolButton* BitBtn1() const { return m_bitBtn1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLineEdit* edtRemarks() const { return m_edtRemarks; }

    // Published handlers.
    void cmbMarketerChange();
    void ADateChange();
    void SpeedButton1Click();   // the next day
    void SpeedButton2Click();   // the previous day
    void dbGrid1EditButtonClick() override;
    void Qry1AmountGrowerChange();
    void PrintBtnClick();       // labels of the current line
    void Label3Click();         // labels of every line with a plot and labels to print
    void Label2Click();         // the delivery note of the approved lines
    void BitBtn1Click();        // the orders report

    // Screen operations.
    void UpdateOrderLine();
    void LoadZelunOrders();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void createScreen() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareRows();
    void buildTopPanel();
    void buildBottomPanel();
    void translate();
    int marketer() const;
    // The marketer's Quorvane flag and column set, as the combo's marketer has them.
    void followMarketer();
    void applyMarketerColumns();
    // The label dialog made ready for the marketer: its label kinds and the day.
    void prepareLabelDialog(TGrowerStickersCreateFrm& dialog);
    // A line's product, plot and labels to print on the run's dialog: all three the line's, so
    // nothing of the line before stays.
    void fillRunLine(TGrowerStickersCreateFrm& dialog, const TDataSet& line);

    TData& m_data;
    bool m_usesQuorvane = false;
    bool m_dayChosen = false;   // the date box holds a day: creation has set it
    TLookupCombo* m_cmbMarketer = nullptr;
    QLabel* m_dateLabel = nullptr;
    QToolButton* m_speedButton2 = nullptr;
    QDateEdit* m_aDate = nullptr;
    QToolButton* m_speedButton1 = nullptr;
    QToolButton* m_bitBtn1 = nullptr;
    QLineEdit* m_edtRemarks = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
};

extern TGrowersSidurFrm* GrowersSidurFrm;
