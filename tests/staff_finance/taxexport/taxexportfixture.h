// The tax export on the demo grower's real local database, writing under a temp folder that
// stands for the chosen volume. The grower's VAT number is 123456789; a small set of books in May
// 2019 (one invoice of a client with a line, its receipt, a payment to a supplier) lies apart
// from the demo's own records, which are all of recent months.
#pragma once

#include "staff_finance/register.h"
#include "staff_finance/taxexport/openformat.h"
#include "support/growertest.h"

#include "framework/db/adodataset.h"
#include "framework/db/dberror.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class TaxExportTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        m_mount = QDir(m_mountDir.path());
        sql(u"UPDATE Users SET VatNo = '123456789', Address = 'הדקל 5' WHERE UserCode = 5"_s);
        data().UserInfoQry->Close();
        data().UserInfoQry->Open();
    }

    void TearDown() override
    {
        stopFailing();
        GrowerTest::TearDown();
    }

    // The Part's example run: 15 March 2024 at 09:05, the books of May 2019.
    OpenFormatRequest request(const QString& filesDir = {}) const
    {
        OpenFormatRequest r;
        r.userCode = kUser;
        r.mountPoint = m_mount.path();
        r.fromDate = QDate(2019, 5, 1);
        r.toDate = QDate(2019, 5, 31);
        r.vatNo = u"123456789"_s;
        r.filesDir = filesDir;
        r.now = QDateTime(QDate(2024, 3, 15), QTime(9, 5));
        return r;
    }
    void runExport(const OpenFormatRequest& r)
    {
        try {
            JvXPButton1Click(*data().Conn1, r);
        } catch (const TDbError& e) {
            ADD_FAILURE() << qPrintable(e.text());
        }
    }

    void addBooks()
    {
        sql(uR"sql(
INSERT INTO Clients (UserCode, UserSerial, Name, Address, City, Zip, Tel1, CompanyNo)
VALUES (5, 901, 'השוק הסיטונאי', 'רחוב השוק 1', 'חיפה', '3100001', '04-8000000', '514000001');
INSERT INTO Suppliers (UserCode, UserSerial, Name, City) VALUES (5, 901, 'הספק', 'עפולה');
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode) VALUES (5, 901, 'עגבניות', 0);
INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, ValueDate, Ayear, Total, TotalPacks,
    Discount, VAT, Tax, CardType)
VALUES (5, 901, 7001, 901, '2019-05-02 00:00:00', '2019-06-01 00:00:00', 2019, 1000.5, 20, 30.25, 0, 12.5, 1);
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode, Amount, Weight, BrutoPrice, Price, Total)
VALUES (5, 901, 901, 81, 901, 20, 150, 7, 6.67, 1000.5);
INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
    PaymentMethodCode, Certificate, ADate, ValueDate, Receipt)
VALUES (5, 901, 1, 937.75, 2, 901, 2, '80012', '2019-05-10 00:00:00', '2019-06-10 00:00:00', 'R-15'),
       (5, 902, 1, -400, 1, 901, 3, NULL, '2019-05-12 00:00:00', '2019-05-12 00:00:00', NULL);
)sql"_s);
    }
    void addDemoInvoices()
    {
        for (const QString& demo : {u"VornLocal_AddDemoDeliveryNotes;1"_s, u"VornLocal_AddDemoInvoices;1"_s})
            admin(demo, [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
    }

    // After the call of `procedure`, inside the run's transaction, the table the item records
    // are read from goes, so a later selection fails; the run's rollback brings it back.
    void failAfter(const QString& procedure)
    {
        stopFailing();
        m_failing = data().Conn1->addObserver([this, procedure](const DbCallRecord& call) {
            if (m_inFailure || call.procedure.compare(procedure, Qt::CaseInsensitive) != 0)
                return;
            m_inFailure = true;
            QList<DbParam> none;
            data().Conn1->execute({cmdText, u"ALTER TABLE IncomeTaxM100 RENAME TO IncomeTaxM100Gone"_s, 30}, none,
                                  nullptr);
            m_inFailure = false;
        });
    }
    void stopFailing()
    {
        if (m_failing && m_data)
            data().Conn1->removeObserver(m_failing);
        m_failing = 0;
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return file.readAll();
    }

    QTemporaryDir m_mountDir;
    QDir m_mount;
    ScriptedQuestions m_questions;
    int m_failing = 0;
    bool m_inFailure = false;
};
