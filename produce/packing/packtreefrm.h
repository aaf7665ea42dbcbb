// The user records the packing items a delivery-note line used: each item with its quantity in
// one box or on one full pallet.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QLabel;
class TData;

class TPackTreeFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TPackTreeFrm(TData& data, QWidget* parent = nullptr);
    ~TPackTreeFrm() override;

    // What new rows get: their source and their owner's key, set by the caller before showing.
    int NewRowSource = 0;
    int NewRowMaster = 0;

    using TTvBasicGridFrm::Qry1;
    // The product of the line, centred over the grid.
    QLabel* lblProduct() const { return m_lblProduct; }

    // The rows of a delivery-note line, read anew and shown modally for its product; new rows
    // belong to the line. Gives the modal result.
    int ShowForLine(int lineSerial, const QString& productName);

    // Published handlers.
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;

    // The writes of the current row.
    void InsertPackItem();
    void UpdatePackItem();
    void DeletePackItem();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void Qry1BeforeInsert();
    void Qry1NewRecord(TDataSet& rows);

    TData& m_data;
    QLabel* m_lblProduct = nullptr;
};

extern TPackTreeFrm* PackTreeFrm;
