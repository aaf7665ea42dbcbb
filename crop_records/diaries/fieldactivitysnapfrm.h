// The grower reads every activity of one plot, the plot chosen in the plot bar; opens a row's
// activity in the editor, starts a new one, or deletes a row or its whole instruction.
#pragma once

#include "framework/forms/tvbasicfieldfrm.h"

class QLabel;
class QPushButton;
class TData;

class TFieldActivitySnapFrm final : public TTvBasicFieldFrm {
    Q_OBJECT
public:
    explicit TFieldActivitySnapFrm(TData& data, QWidget* parent = nullptr);
    ~TFieldActivitySnapFrm() override;

    QPushButton* btnEdit() const { return m_btnEdit; }
    QLabel* FieldAndSeasonLbl() const { return m_fieldAndSeasonLbl; }

    // Published handlers.
    void btnEditClick();
    void Qry1BeforeInsert();
    void Qry1BeforeEdit();

protected:
    void FormCreate() override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void showPlot();

    QPushButton* m_btnEdit;
    QLabel* m_fieldAndSeasonLbl;
};

// The one instance, while it is open.
extern TFieldActivitySnapFrm* FieldActivitySnapFrm;
