// The grower keeps his list of professional advisers (instructors and consultants): their names
// in Hebrew and in English, their specialisation and remarks; the diaries' adviser pickers offer
// them.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class TData;

class TInstractorsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TInstractorsFrm(TData& data, QWidget* parent = nullptr);
    ~TInstractorsFrm() override;

    void InsertAdviser();
    void UpdateAdviser();
    void DeleteAdviser();

    // Published handlers.
    void Qry1NewRecord();
    void dbGrid1EditButtonClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TData& m_data;
};

// The one instance, while it is open.
extern TInstractorsFrm* InstractorsFrm;
