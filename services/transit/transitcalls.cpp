/*
 * Each exchange with the service starts from a stored procedure: the database gives the user name,
 * password, sub-branch and grower, and these go out with the request. Sending and deleting a
 * certificate look up one account, while filling the product list goes through the user's accounts
 * in turn. A false result from the service becomes a Business error carrying the service's own
 * text. Product lists arrive as XML and are walked text by text into dataset rows, with the
 * dataset's insert state as the only record of whether a row is open.
 */
#include "services/transit/transitcalls.h"

#include "framework/db/adodataset.h"
#include "framework/utils/xmlutils.h"
#include "services/soap/decimaltext.h"
#include "services/soap/serviceerror.h"
#include "services/transit/transitwrapper.h"

#include <QDomDocument>

using namespace Qt::StringLiterals;

namespace {
// Does not return, so code after a failed check needs no else branch: a certificate number is
// returned only after a true result.
[[noreturn]] void refuse(const QString& message, const QString& op)
{
    throw TServiceError(TServiceError::Business, message, op);
}

// One node of the walk: a text's parent element names the field it fills, and TRANSACTION
// starts a row.
void takeLeaf(const QDomNode& node, TDataSet& products)
{
    // A namespace prefix is dropped and the case folded: "x:ItemCode" and "itemcode" both compare
    // as ITEMCODE.
    const QString parent = node.parentNode().nodeName().section(u':', -1).toUpper();
    const QString text = node.nodeValue();
    // Left is the folded element name, right the dataset field. The left side must stay upper case
    // or it never matches.
    static const std::pair<const char*, const char*> fields[] = {
        {"PRODUCT", "PRODUCT"},         {"TRANSACTIONNAME", "TRANSACTIONNAME"},
        {"PRODUCTNAME", "PRODUCTNAME"}, {"ITEMCODE", "ItemCode"}, {"ID", "Code"}};
    // A row stays open until the next TRANSACTION text. With TRANSACTION 5, PRODUCT 12,
    // TRANSACTION 6, the first text opens a row, the second fills it, and the third posts 5/12
    // before opening the row for 6.
    if (parent == u"TRANSACTION"_s) {
        if (products.State() == dsInsert)
            products.Post();
        products.Append();
        products.FieldByName(u"TRANSACTION"_s).setValue(text);
        return;
    }
    // Texts met before the first TRANSACTION have no open row and are dropped, as are elements
    // outside the table.
    for (const auto& [element, field] : fields)
        if (parent == QLatin1StringView(element) && products.State() == dsInsert)
            products.FieldByName(QString::fromLatin1(field)).setValue(text);
}
} // namespace

TTransitAccount MarketerTransitInfo(TTvADOConnection& connection, int userCode, int branchCode)
{
    TTvADOStoredProc sp(connection, u"WS2000_MarketerTransitInfo;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@PMarketer"_s, ftInteger, pdInput, kTransitMarketer);
    sp.addParam(u"@PBranchCode"_s, ftInteger, pdInput, branchCode);
    // The procedure answers through these in-out parameters, not a result set, so they are read
    // back after ExecProc.
    sp.addParam(u"@PUserName"_s, ftString, pdInputOutput, u""_s, 50);
    sp.addParam(u"@PPassword"_s, ftString, pdInputOutput, u""_s, 50);
    sp.addParam(u"@PSubTransit"_s, ftInteger, pdInputOutput, 0);
    sp.addParam(u"@PGrowerNo"_s, ftString, pdInputOutput, u""_s, 50);
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 200);
    sp.ExecProc();
    // Must precede the reads below, so that a refused call never yields an account.
    sp.raiseOnPError();
    return {sp.ParamByName(u"@PUserName"_s).asString(), sp.ParamByName(u"@PPassword"_s).asString(),
            QString::number(sp.ParamByName(u"@PSubTransit"_s).asInteger()), sp.ParamByName(u"@PGrowerNo"_s).asString()};
}

qint64 SendGrowerCertificate(TTvADOConnection& connection, int userCode, int branchCode, int noteSerial,
                             const QDate& noteDate)
{
    // Fetched first: a refusal here ends the work before the note is read or the service asked.
    const TTransitAccount account = MarketerTransitInfo(connection, userCode, branchCode);
    TTvADODataSet rows;
    rows.CommandText = u"WS2000_GetGrowerCert;1"_s;
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode);
    rows.addParam(u"@PSerial"_s, ftInteger, pdInput, noteSerial);
    rows.setConnection(&connection);
    rows.Open();
    rows.setConnection(nullptr);
    const QString op = u"AddGrowerCertWOCertNo"_s;
    if (rows.IsEmpty())
        refuse(QString::fromUtf8(kTransitNoRows), op);
    // Parallel lists: entry i of one belongs to entry i of the other, so each row must add to
    // both.
    QStringList products, amounts;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        products << rows.FieldByName(u"ProductCode"_s).asString();
        amounts << DecimalText(rows.FieldByName(u"Amount"_s).asFloat());
    }
    QString message;
    qint64 certNo = 0;
    auto soap = GetTransitWrapperSoap(false, {}, nullptr);
    // The note's date goes out as midnight of that day. The message is filled before the result is
    // tested, so a refusal can carry it.
    if (!soap->AddGrowerCertWOCertNo(account.userName, account.password, account.subBranch,
                                     QDateTime(noteDate, QTime(0, 0)), account.grower, 1, products, amounts, message,
                                     certNo))
        refuse(message, op);
    return certNo;
}

void DeleteGrowerCertificate(TTvADOConnection& connection, int userCode, int branchCode, const QString& certNo)
{
    const TTransitAccount account = MarketerTransitInfo(connection, userCode, branchCode);
    QString message;
    auto soap = GetTransitWrapperSoap(false, {}, nullptr);
    if (!soap->DeleteGrowerCert(account.userName, account.password, account.subBranch, certNo, account.grower,
                                message))
        refuse(message, u"DeleteGrowerCert"_s);
}

// Adds to the rows already there and clears nothing, which lets LoadTransitProducts call it once
// per account.
void LoadTransitProductsXml(TDataSet& products, const QString& xmlText)
{
    const QDomDocument doc = ReadXMLText(xmlText);
    ForEachXMLLeaf(doc, [&](const QDomNode& leaf) { takeLeaf(leaf, products); });
    // No later TRANSACTION closes the last row, so it is posted here.
    if (products.State() == dsInsert)
        products.Post();
}

void LoadTransitProducts(TTvADOConnection& connection, int userCode, TDataSet& products)
{
    TTvADODataSet accounts;
    accounts.CommandText = u"WS1202_TransitsPerUser;1"_s;
    accounts.addParam(u"@PUser"_s, ftInteger, pdInput, userCode);
    accounts.addParam(u"@PMarketer"_s, ftInteger, pdInput, kTransitMarketer);
    accounts.setConnection(&connection);
    accounts.Open();
    accounts.setConnection(nullptr);
    if (products.Active() && !products.IsEmpty())
        return;   // a list once filled stays for the run
    products.Close();
    products.CreateDataSet();
    auto soap = GetTransitWrapperSoap(false, {}, nullptr);
    try {
        for (accounts.First(); !accounts.Eof(); accounts.Next()) {
            const bool allowed = accounts.FieldByName(u"CanTransmitToTransit"_s).asBoolean();
            // Declared inside the loop because both go out as in-out values: each account starts
            // with empty ones, not with the previous account's list.
            QString message, xml;
            const QString user = accounts.FieldByName(u"UserName"_s).asString();
            const QString password = accounts.FieldByName(u"Password"_s).asString();
            const QString subBranch = accounts.FieldByName(u"SubTransitCode"_s).asString();
            const QString grower = accounts.FieldByName(u"GrowerNo"_s).asString();
            const bool ok = allowed ? soap->GetAllowedProductsForGrower(user, password, subBranch, grower, message, xml)
                                    : soap->GetProductForGrower(user, password, subBranch, grower, message, xml);
            // The first refusal ends the whole load; later accounts are not asked.
            if (!ok)
                refuse(message, allowed ? u"GetAllowedProductsForGrower"_s : u"GetProductForGrower"_s);
            LoadTransitProductsXml(products, xml);
        }
    } catch (...) {
        // A half-filled list would stay for the run as if whole: emptied, the next pick asks
        // every account again.
        products.Close();
        products.CreateDataSet();
        // Rethrown as it came, so the caller sees the original error type.
        throw;
    }
}
