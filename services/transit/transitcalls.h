// What the delivery-note window and the marketer-products screen do around the called
// operations of the transit service: the credentials the database gives, the certificate's
// product lists, the answers raised as errors, and the walk of the product lists.
#pragma once

#include <QDate>
#include <QString>

class TDataSet;
class TTvADOConnection;

// The exporter that runs the transit service.
inline constexpr int kTransitMarketer = 100;
// Said when a note has no lines to certify.
inline const char* const kTransitNoRows = "לא נמצאו נתונים";

// The account at the exporter for a client branch ("WS2000_MarketerTransitInfo;1"); a
// refusal of the procedure is raised with its text.
struct TTransitAccount {
    QString userName;
    QString password;
    QString subBranch;   // the sub-transit code as decimal text
    QString grower;
};
TTransitAccount MarketerTransitInfo(TTvADOConnection& connection, int userCode, int branchCode);

// Sends the note (its lines through "WS2000_GetGrowerCert;1") as a grower certificate and gives
// the certificate's number. A note without lines, or a refusal of the service, is raised.
qint64 SendGrowerCertificate(TTvADOConnection& connection, int userCode, int branchCode, int noteSerial,
                             const QDate& noteDate);

// Withdraws the certificate `certNo`; a refusal of the service is raised.
void DeleteGrowerCertificate(TTvADOConnection& connection, int userCode, int branchCode, const QString& certNo);

// Adds the rows of a product list's XML to `products` (fields TRANSACTION, PRODUCT,
// TRANSACTIONNAME, PRODUCTNAME, Code, ItemCode): each "TRANSACTION" element starts a row.
void LoadTransitProductsXml(TDataSet& products, const QString& xmlText);

// Fills `products` (an in-memory dataset, as the data module's KestrumProductsQry) from every
// transit account of the user ("WS1202_TransitsPerUser;1"), when it is closed or empty. A
// refusal is raised and leaves the list empty, rows of earlier accounts too.
void LoadTransitProducts(TTvADOConnection& connection, int userCode, TDataSet& products);
