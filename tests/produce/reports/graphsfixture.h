// The demo grower with delivery notes, invoices and grape pallets of its own making, for the
// marketing-result graphs and the grape-size report.
#pragma once

#include "support/growertest.h"

#include <QStringList>

class GraphsTest : public GrowerTest {
protected:
    int plot(const QString& fieldNo)
    {
        return scalar(QStringLiteral("SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '%1'")
                          .arg(fieldNo))
            .toInt();
    }
    int varietyOf(const QString& fieldNo)
    {
        return scalar(QStringLiteral("SELECT TypeCode FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '%1'")
                          .arg(fieldNo))
            .toInt();
    }
    // A delivery note of the account; `invoiced` as an invoice that charged it leaves it.
    void note(int serial, int cardType, bool invoiced = false, bool cancelled = false, int client = 2)
    {
        sql(QStringLiteral("INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, AYear, CardType, "
                           "LastInvoiceSerial, Cancelled) VALUES (5, %1, %2, %3, '2026-06-01 00:00:00', 2026, %4, %5, %6)")
                .arg(serial)
                .arg(serial - 400)
                .arg(client)
                .arg(cardType)
                .arg(invoiced ? 1 : 0)
                .arg(cancelled ? 1 : 0));
    }
    // A line of a plot on a note: a product of the grower's, or of the marketer's own (`ext`).
    void line(int serial, int note, const QString& fieldNo, int product, double weight, double price, int ext = 0)
    {
        sql(QStringLiteral("INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, MarketerProductCode, ExtProductCode, "
                           "Weight, FieldCode, Price) VALUES (5, %1, %2, %3, %4, %5, %6, %7)")
                .arg(serial)
                .arg(note)
                .arg(product)
                .arg(ext ? QString::number(ext) : QStringLiteral("NULL"))
                .arg(weight)
                .arg(plot(fieldNo))
                .arg(price));
    }
    // An invoice line copied from a note's line, charging `total` for it.
    void invoiced(int serial, int noteLine, double total)
    {
        sql(QStringLiteral("INSERT OR IGNORE INTO InvoiceH (UserCode, UserSerial, ClientCode, ADate, Ayear) "
                           "VALUES (5, 1, 2, '2026-06-10 00:00:00', 2026)"));
        sql(QStringLiteral("INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode, Total, "
                           "SendHDSerial) VALUES (5, %1, 1, 0, 1, %2, %3)")
                .arg(serial)
                .arg(total)
                .arg(noteLine));
    }

    // Plot 30 of plot 3's variety beside the demo's; notes of plots 3, 5 and 30, one charged by
    // an invoice at more than its price, one to the marketer with its own product, and notes that
    // market nothing: pallets put in stock and a cancelled note.
    void addDeliveries()
    {
        sql(QStringLiteral("INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode, Dunams) VALUES (5, 2026, '30', %1, 2)")
                .arg(varietyOf(QStringLiteral("3"))));
        sql(QStringLiteral("INSERT OR IGNORE INTO ExtMarketerProducts (MarketerCode, Code, Name) "
                           "VALUES (104, 7999, 'ענבים לבדיקה')"));
        note(901, 1, true);
        note(902, 1);
        note(903, 10);
        note(904, 1, false, true);
        note(905, 3, false, false, 1);
        line(9001, 901, QStringLiteral("3"), 1, 800, 5);
        invoiced(1, 9001, 4400);
        line(9002, 902, QStringLiteral("3"), 1, 400, 6);
        line(9003, 902, QStringLiteral("5"), 2, 360, 10);
        line(9004, 902, QStringLiteral("30"), 1, 200, 6);
        line(9005, 903, QStringLiteral("3"), 1, 1000, 5);
        line(9006, 904, QStringLiteral("5"), 2, 500, 10);
        line(9007, 905, QStringLiteral("5"), 0, 180, 0, 7999);
    }
    // Grape pallets of plot 7's variety in June 2026, of the account's grower number (3127) and
    // of another grower; some out of 1-4 June, of another variety or without a grade.
    void addGrapePallets()
    {
        sql(QStringLiteral("UPDATE Users SET GrowerCode = 3127 WHERE UserCode = 5"));
        sql(QStringLiteral(R"sql(INSERT INTO ZjPallets (PalletNo, ADate, MarketerCode, GrowerCode, TypeCode, Weight, Grade, Price) VALUES
        (1, '2026-06-01 00:00:00', 1, 3127, %1, 600, 1, 7), (2, '2026-06-02 00:00:00', 1, 3127, %1, 400, 1, 8),
        (3, '2026-06-02 00:00:00', 1, 3127, %1, 500, 2, 6), (4, '2026-06-05 00:00:00', 1, 3127, %1, 100, 3, 5),
        (5, '2026-06-02 00:00:00', 1, 3127, %1, 50, NULL, 5), (6, '2026-06-02 00:00:00', 1, 3127, %2, 300, 1, 5),
        (7, '2026-06-01 00:00:00', 1, 3101, %1, 1000, 1, 7), (8, '2026-06-04 00:00:00', 1, 3101, %1, 2000, 2, 6),
        (9, '2026-05-31 00:00:00', 1, 3101, %1, 999, 2, 6))sql")
                .arg(varietyOf(QStringLiteral("7")))
                .arg(varietyOf(QStringLiteral("3"))));
    }

    // The graph's rows, each as its text fields and numbers rounded to four decimals.
    QStringList graph(const QString& procedure, int qryType, const QString& fields = {}, const QString& types = {},
                      const QStringList& skip = {})
    {
        TTvADODataSet rows;
        rows.CommandText = procedure;
        rows.addParam(QStringLiteral("@PQryType"), ftInteger, pdInput, qryType);
        rows.addParam(QStringLiteral("@PUser"), ftInteger, pdInput, kUser);
        rows.addParam(QStringLiteral("@PYear"), ftInteger, pdInput, kSeason);
        rows.addParam(QStringLiteral("@PTypes"), ftString, pdInput, types, 4000);
        rows.addParam(QStringLiteral("@PFields"), ftString, pdInput, fields, 4000);
        rows.setConnection(data().Conn1);
        rows.Open();
        return texts(rows, skip);
    }
    // The rows with their fields but those skipped, numbers to four decimals, "-" for none.
    static QStringList texts(TDataSet& rows, const QStringList& skip = {})
    {
        QStringList out;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QStringList row;
            for (int i = 0; i < rows.fieldCount(); ++i) {
                const TField& f = rows.field(i);
                if (skip.contains(f.fieldName()))
                    continue;
                row << (f.isNull() ? QStringLiteral("-")
                        : f.dataType() == ftFloat ? QString::number(f.asFloat(), 'f', 4)
                                                  : f.asString());
            }
            out << row.join(u' ');
        }
        return out;
    }
};
