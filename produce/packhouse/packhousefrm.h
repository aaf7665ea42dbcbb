// The packhouse's day: the user chooses a packhouse, a sorting line, a day and an hour above the
// kinds of packhouse records. It keeps nothing of its own; closed, it hides with what it shows.
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <memory>

class QDateEdit;
class QTabBar;
class QTableView;
class QTimeEdit;
class TData;
class TLookupCombo;
class TTvADODataSet;

class TPackHouseFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TPackHouseFrm(TData& data, QWidget* parent = nullptr);
    ~TPackHouseFrm() override;

    TTvADODataSet& PackingHousesQry() const { return *m_packingHousesQry; }
    TTvADODataSet& SortEquipmentQry() const { return *m_sortEquipmentQry; }
    TLookupCombo* cmbPackHouse() const { return m_cmbPackHouse; }
    TLookupCombo* cmbSortEquipment() const { return m_cmbSortEquipment; }
    QDateEdit* cmbDate() const { return m_cmbDate; }
    QTimeEdit* edtTime() const { return m_edtTime; }
    QTabBar* TabControl1() const { return m_tabControl1; }

    // Published handlers.
    void PackingHousesQryBeforeOpen();
    void PackingHousesQryAfterOpen();
    void SortEquipmentQryBeforeOpen();
    void SortEquipmentQryAfterOpen();
    // Opens the packhouses and the sorting lines that are closed.
    void OpenPackHouseLists();

protected:
    void createScreen() override;

private:
    void FormCreate();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_packingHousesQry;
    std::unique_ptr<TTvADODataSet> m_sortEquipmentQry;
    TLookupCombo* m_cmbPackHouse = nullptr;
    TLookupCombo* m_cmbSortEquipment = nullptr;
    QDateEdit* m_cmbDate = nullptr;
    QTimeEdit* m_edtTime = nullptr;
    QTabBar* m_tabControl1 = nullptr;
    QTableView* m_dbGrid1 = nullptr;
};

extern TPackHouseFrm* PackHouseFrm;
