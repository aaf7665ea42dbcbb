// The grower keeps his tools and systems by group (the sprayers, the packhouse machines, ...)
// and the dated maintenance actions done on each: type, description, time, reading, next due
// date, performer and cost; an action done by a list opens its check items, a post-harvest
// action the treatments of its machine.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class TData;
class TLookupCombo;

class TDiaryMaintFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    explicit TDiaryMaintFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryMaintFrm() override;

    // Components, by the names the main window's commands and tests use.
    TTvADODataSet& MaintGroupsQry() const { return *m_maintGroupsQry; }
    TTvADODataSet& MaintTypesQry() const { return *m_maintTypesQry; }
    TLookupCombo* cmbMaintGroups() const { return m_cmbMaintGroups; }
    QListView* lstMaint() const { return m_lstMaint; }
    QLineEdit* edtGroup() const { return m_edtGroup; }
    QLabel* Label17() const { return m_label17; }

    // Published handlers.
    void btnRetryClick() override;
    void cmbMaintGroupsChange();
    void HQryAfterScroll() override;
    void HQryBeforeDelete() override;
    void DGridEnter() override;
    void DGridEditButtonClick() override;
    void HQryNewRecord();
    void DQryNewRecord();
    void DQryMaintTypeCodeChange();
    // The lines' post once the base has checked the required fields: an edited action is
    // updated; a new one inserted, with its ready list when it is done by a list.
    void DQryBeforePost(bool inserting);
    void DQryAfterPost();
    void edtGroupClick();
    void Label17Click();

    // The writes of the current tool and action.
    void InsertMaintHeader();
    void UpdateMaintHeader();
    void DeleteMaintHeader();
    void InsertMaintLine();
    void UpdateMaintLine();
    void DeleteMaintLine();
    void AddReadyList();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;

private:
    void buildHeader();
    void buildLines();
    void buildPanels();
    void translate();
    void loadLines();
    // The selected group, null when none is.
    QVariant selectedGroup() const;
    // The checklist, or for the post-harvest types the treatments of the tool, shown modally.
    void openDetails();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_maintGroupsQry;
    std::unique_ptr<TTvADODataSet> m_maintTypesQry;
    bool FOpenDetailsAfterPost = false;

    TLookupCombo* m_cmbMaintGroups = nullptr;
    QListView* m_lstMaint = nullptr;
    QLineEdit* m_edtName = nullptr;
    QLineEdit* m_edtGroup = nullptr;
    QLabel* m_label17 = nullptr;
};

extern TDiaryMaintFrm* DiaryMaintFrm;
