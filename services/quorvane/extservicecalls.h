// What the delivery-note window does around each called operation of the Quorvane extension
// service: the marketer's address and credentials, the requests it builds from its rows, how it
// judges the answers, and the pallet labels it prints raw.
#pragma once

#include <QString>

class TDataSet;

// The marketer's Quorvane address and credentials.
struct TQuorvaneAccount {
    QString url;        // empty: the factory's local default
    QString user;
    QString password;
};
// From the grower-marketers list (Data.GrowerMarketersQry), located by Code; the list stays on
// that marketer. Throws TDbError when the marketer is not in the list.
TQuorvaneAccount QuorvaneAccount(TDataSet& growerMarketers, int marketerCode);

// The pallet printer of the settings: "BarCodePrinter2" and "PalletPrinterCopies" ("1" when
// absent or not a number).
struct TPalletPrinter {
    QString name;
    int copies = 1;
};
TPalletPrinter PalletPrinter();
// The same, refused (a TDbError) with the message kNoPalletPrinterText when no printer is chosen.
TPalletPrinter RequirePalletPrinter();
inline constexpr int kNoPalletPrinterText = 4403;

// GetNextPalletNo with WareHouseLocName "0". The new pallet number, empty when the service
// gave none. A message from the service is raised as TServiceError(Business).
QString QuorvaneNextPalletNo(const TQuorvaneAccount& account, const QString& wareHouseName);

// GetZplForPallet. A message from the service ends it quietly (false); otherwise the pallet
// printer is required and the label is printed raw at least once.
bool QuorvaneReprintPalletLabel(const TQuorvaneAccount& account, const QString& palletNo,
                                const QString& wareHouseName);

// The outcome the caller records for a pallet.
struct TPalletOutcome {
    bool sent = false;
    QString message;    // the service's message when not sent
};

// TransmitPalletToQuorvane_WithWeight for the current transmission row (columns WarehouseName,
// LocName, ADate, SendNo, ExtPalletNo, PalletNo, ExtPalletCode, ProductCode, GrowerNo, Amount,
// Weight, BruttoWeight, FieldNo). When sent and `printLabel` is set, the returned label program
// is printed on `printer`, as many copies as it says.
TPalletOutcome QuorvaneTransmitPallet(const TQuorvaneAccount& account, const TDataSet& row, bool printLabel,
                                      const TPalletPrinter& printer);

// DeletePalletQuorvane_InternalStock: a message from the service is shown and the caller goes on.
void QuorvaneDeleteInternalStockPallet(const TQuorvaneAccount& account, const QString& wareHouseName,
                                       const QString& wareHouseLocName, const QString& palletNo);

// TransmitPalletToQuorvane_ToInternalStock for the current row (as above): a message from the
// service is shown and the caller goes on. True when the service said nothing.
bool QuorvaneTransmitToInternalStock(const TQuorvaneAccount& account, const TDataSet& row);

// GetZplForInternalStock, when the printer's copies are at least 1: a label program that is
// not empty is printed raw.
void QuorvanePrintInternalStockLabel(const TQuorvaneAccount& account, const QString& palletNo,
                                     const QString& wareHouseName, const TPalletPrinter& printer);

// Quorvane_DeletePallet. Refused (TServiceError(Business)) with the service's message; returns
// once the pallet is deleted.
void QuorvaneDeletePallet(const TQuorvaneAccount& account, const QString& palletNo, const QString& wareHouse,
                          const QString& location, const QString& bookNum);

struct TTransferOutcome {
    bool sent = false;
    QString message;    // for every pallet when not sent
    QString docNo;      // the service's document number when sent
};
// Quorvane_WareHouseTransfer for the whole note: the transport details from the first row
// (WarehouseName, LocName, ToWarehouseName, ToLocName, SendNo, ContainerNum, ClosureNum, TruckNo,
// TransportCompany, DriverName, DriverID), the PalletNo of every row in row order. Sent unless the
// service gives a message. The rows' cursor is put back.
TTransferOutcome QuorvaneWareHouseTransfer(const TQuorvaneAccount& account, TDataSet& rows);
