// The grower sees the spray instructions not yet done, one row per plot and material: starts a
// new activity, opens an instruction in the activity editor as a spray, or deletes a row or the
// whole instruction. The rows of one instruction share a colour.
#pragma once

#include "diaryactions.h"

#include "framework/forms/tvbasicgridfrm.h"

class QPushButton;
class TData;

class TSprayInstructionsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TSprayInstructionsFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayInstructionsFrm() override;

    QPushButton* btnEdit() const { return m_btnEdit; }
    const TInstructionColours& colours() const { return m_colours; }

    // Published handlers.
    void btnEditClick();
    void btnRetryClick() override;
    void Qry1BeforeOpen();
    void Qry1AfterOpen();
    void Qry1BeforeInsert();
    void Qry1BeforeEdit();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TInstructionColours m_colours;
    QPushButton* m_btnEdit;
};

// The one instance, while it is open.
extern TSprayInstructionsFrm* SprayInstructionsFrm;
