// The grower names and classifies the sets of spray materials he sprays together, per fruit
// family, marks the faulty ones and corrects their materials; the sets his spray diary holds
// are gathered into the list each time the screen opens.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

class QPushButton;
class TCombinationsGrid;
class TData;

class TSprayMaterialsCombinationFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    explicit TSprayMaterialsCombinationFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayMaterialsCombinationFrm() override;

    // Components, by the names tests use.
    QTableView* SMDBGrid1() const;
    QPushButton* btnViewCpm() const { return m_btnViewCpm; }

    // Published handlers.
    // Enter, a double click or a cell button in the header grid: the family's picker, and the
    // faulty mark turned.
    void SMDBGrid1EditButtonClick();
    void SMDBGrid1Exit();
    void DGridEditButtonClick() override;
    void HQryAfterScroll() override;
    void HQryNewRecord();
    void DQryNewRecord();
    void DQryAfterPost();
    void btnViewCpmClick();

    // The writes of the current combination and its materials.
    void InsertCombination();
    void UpdateCombination();
    void DeleteCombination();
    void InsertCombinationLine();
    void UpdateCombinationLine();
    void DeleteCombinationLine();
    void AddNewCombinationsFromSprayDiary();

protected:
    void FormCreate() override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;

private:
    void buildHeader();
    void buildLines();
    void loadLines();

    TData& m_data;
    TCombinationsGrid* m_header = nullptr;
    QPushButton* m_btnViewCpm = nullptr;
    bool m_lineInserted = false;   // the lines are read again after the post, for its serial
};

extern TSprayMaterialsCombinationFrm* SprayMaterialsCombinationFrm;
