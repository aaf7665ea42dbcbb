// The local server's clients, discounts and branches: the discount in force for a line, the
// account a discount's update and delete reach, and the deletes that other records refuse.
#include "../financefixture.h"

#include "framework/db/dberror.h"
#include "framework/utils/procwrappers.h"

namespace {
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
const QDateTime kZeroDate = day(1899, 12, 30);
} // namespace

class ClientProceduresTest : public FinanceTest {
protected:
    // A discount of client 3 through the insert procedure; gives its Serial.
    int addDiscount(int family, int product, const QDateTime& from, const QDateTime& to, double percent,
                    int client = 3)
    {
        TTvADOStoredProc sp(*data().Conn1, u"SP_ClientsDiscounts_Insert;1"_s);
        sp.addParam(u"@Serial"_s, ftInteger, pdOutput);
        sp.addParam(u"@UserCode"_s, ftInteger, pdInput, kUser);
        sp.addParam(u"@ClientCode"_s, ftInteger, pdInput, client);
        sp.addParam(u"@FromDate"_s, ftDateTime, pdInput, from);
        sp.addParam(u"@ToDate"_s, ftDateTime, pdInput, to);
        sp.addParam(u"@FamilyCode"_s, ftInteger, pdInput, family);
        sp.addParam(u"@ProductCode"_s, ftInteger, pdInput, product);
        for (const QString& figure : {u"@DiscountA"_s, u"@DiscountB"_s, u"@DiscountC"_s, u"@DiscountD"_s,
                                      u"@Tax1"_s, u"@Tax2"_s})
            sp.addParam(figure, ftFloat, pdInput, figure == u"@DiscountA"_s ? percent : 0.0);
        sp.ExecProc();
        return sp.ParamByName(u"@Serial"_s).asInteger();
    }
    void call(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params)
            sp.addParam(name, value.typeId() == QMetaType::QDateTime ? ftDateTime : ftInteger, pdInput, value);
        sp.ExecProc();
    }
};

// The row in force on the day: the product's, else its family's, else every product's; the latest
// start first; a ToDate left empty or written as the zero date has no end.
TEST_F(ClientProceduresTest, DiscountInForceForTheProductItsFamilyOrEveryProduct)
{
    // The demo products: 1 tomatoes (family 1), 2 avocado (17), 3 mango (18), 4 grapes (19).
    addDiscount(0, 0, day(2026, 1, 1), kZeroDate, 2);
    addDiscount(0, 0, day(2026, 7, 1), day(2026, 9, 30), 4);
    addDiscount(1, 0, day(2026, 1, 1), day(2026, 6, 30), 5);
    addDiscount(17, 2, day(2026, 3, 1), kZeroDate, 10);
    addDiscount(17, 2, day(2026, 5, 1), day(2026, 5, 31), 12);
    addDiscount(0, 2, day(2026, 6, 15), kZeroDate, 11);   // the product's, its family not named
    const int mango = addDiscount(18, 0, day(2026, 2, 1), QDateTime(), 6);
    // As a hosted server keeps an open end: the zero date itself.
    sql(u"UPDATE ClientsDiscounts SET ToDate = '1899-12-30 00:00:00' WHERE Serial = %1"_s.arg(mango));

    struct Case {
        int product;
        QDateTime date;
        double percent;
    };
    const Case cases[] = {
        {1, day(2026, 3, 1), 5},      // the family's
        {1, day(2026, 6, 30), 5},     // on its last day
        {1, day(2026, 7, 15), 4},     // the family's ended: the later of every product's
        {1, day(2026, 10, 1), 2},     // that one ended too: the open one
        {1, day(2025, 12, 31), 0},    // nothing started yet
        {2, day(2026, 2, 15), 2},     // the product's not started, its family has none
        {2, day(2026, 3, 1), 10},     // the product's, from its first day
        {2, day(2026, 5, 15), 12},    // the product's with the latest start
        {2, day(2026, 6, 1), 10},     // which ended
        {2, day(2026, 7, 1), 11},     // the product's latest start, whether it names the family or not
        {3, day(2027, 6, 1), 6},      // a family's with the zero date as its end
        {4, day(2026, 8, 1), 4},      // a family without its own
        {99, day(2026, 8, 1), 4},     // a product unknown to the account
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u"product %1 on %2"_s.arg(c.product).arg(c.date.toString(u"dd/MM/yyyy"_s)).toStdString());
        const ClientDiscount d = CalcClientDiscount(*data().Conn1, kUser, 3, c.date, c.product, 80);
        EXPECT_DOUBLE_EQ(d.percent, c.percent);
        EXPECT_DOUBLE_EQ(d.discount, 80 * c.percent / 100);
    }
    // Another client's rows count for that client only.
    EXPECT_DOUBLE_EQ(CalcClientDiscount(*data().Conn1, kUser, 1, day(2026, 3, 1), 2, 80).percent, 7.5);
    EXPECT_DOUBLE_EQ(CalcClientDiscount(*data().Conn1, kUser, 4, day(2026, 3, 1), 2, 80).percent, 0);
}

// A discount's update and delete carry no account: they reach the logged-in account's rows only.
TEST_F(ClientProceduresTest, DiscountUpdateAndDeleteReachOnlyTheLoggedInAccount)
{
    admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
        p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
        p.addParam(u"@PId"_s, ftString, pdInput, u"other"_s, 50);
        p.addParam(u"@PPass"_s, ftString, pdInput, u"pw6"_s, 50);
    });
    sql(u"INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (6, 3, 'לקוח של משק אחר')"_s);
    sql(u"INSERT INTO ClientsDiscounts (UserCode, ClientCode, FromDate, DiscountA) "
        "VALUES (6, 3, '2026-01-01 00:00:00', 9)"_s);
    const int theirs = scalar(u"SELECT Serial FROM ClientsDiscounts WHERE UserCode = 6"_s).toInt();
    const int ours = addDiscount(0, 0, day(2026, 1, 1), kZeroDate, 2);

    const auto update = [&](int serial) {
        call(u"SP_ClientsDiscounts_Update;1"_s, {{u"@Serial"_s, serial}, {u"@ClientCode"_s, 3},
                                                 {u"@FromDate"_s, day(2026, 2, 1)}, {u"@ToDate"_s, kZeroDate},
                                                 {u"@FamilyCode"_s, 0}, {u"@ProductCode"_s, 0},
                                                 {u"@DiscountA"_s, 50}});
    };
    EXPECT_THROW(update(theirs), TDbError);
    EXPECT_THROW(call(u"SP_ClientsDiscounts_Delete;1"_s, {{u"@Serial"_s, theirs}}), TDbError);
    EXPECT_EQ(scalar(u"SELECT DiscountA || ' ' || FromDate FROM ClientsDiscounts WHERE Serial = %1"_s.arg(theirs)),
              QVariant(u"9.0 2026-01-01 00:00:00"_s));

    update(ours);
    EXPECT_EQ(scalar(u"SELECT DiscountA FROM ClientsDiscounts WHERE Serial = %1"_s.arg(ours)).toDouble(), 50);
    EXPECT_TRUE(scalar(u"SELECT ToDate FROM ClientsDiscounts WHERE Serial = %1"_s.arg(ours)).isNull());
    call(u"SP_ClientsDiscounts_Delete;1"_s, {{u"@Serial"_s, ours}});
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ClientsDiscounts WHERE Serial = %1"_s.arg(ours)).toInt(), 0);
    // Keys go on across accounts: a new one never meets another account's.
    EXPECT_GT(addDiscount(0, 0, day(2026, 1, 1), kZeroDate, 1), theirs);
}

// Nothing cascades: a client or branch that other records name stays, with the reason.
TEST_F(ClientProceduresTest, DeletesThatOtherRecordsRefuse)
{
    // A note to client 3, and one to client 2 at its stall (branch 3).
    sql(u"INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, BranchCode) "
        "VALUES (5, 1, 1, 3, '2026-04-01 00:00:00', 0), (5, 2, 2, 2, '2026-04-02 00:00:00', 3)"_s);
    sql(u"INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (5, 9, 'לקוח חדש')"_s);
    struct Case {
        const char* what;
        QString procedure;
        int serial;
        QString reason;   // empty: deleted
    };
    const Case cases[] = {
        {"client with delivery notes", u"SP500d_Clients;1"_s, 3, u"תעודות משלוח"_s},
        {"client with branches", u"SP500d_Clients;1"_s, 1, u"סניפים"_s},
        {"branch that a note names", u"SP76d_ClientsD;1"_s, 3, u"תעודות משלוח"_s},
        {"branch no note names", u"SP76d_ClientsD;1"_s, 2, {}},
        {"client with nothing", u"SP500d_Clients;1"_s, 9, {}},
        {"client of no one", u"SP500d_Clients;1"_s, 77, u"לא נמצא"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            call(c.procedure, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, c.serial}});
            EXPECT_TRUE(c.reason.isEmpty()) << "deleted";
        } catch (const TDbError& e) {
            EXPECT_TRUE(!c.reason.isEmpty() && e.text().contains(c.reason)) << e.text().toStdString();
        }
    }
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM Clients WHERE UserCode = 5"_s), QVariant(u"1,2,3,4"_s));
    EXPECT_EQ(scalar(u"SELECT group_concat(Code) FROM ClientsD WHERE UserCode = 5"_s), QVariant(u"1,3"_s));
    // A client with discounts stays too; the refusal counts them, in the login's language.
    sql(u"DELETE FROM ClientsD WHERE UserCode = 5 AND ClientCode = 1"_s);
    TTvADODataSet login;   // as the login in English makes it
    login.CommandText = u"SP3A_Sec;1"_s;
    login.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
    login.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
    login.addParam(u"@PLang"_s, ftInteger, pdInputOutput, 2);
    login.setConnection(data().Conn1);
    login.Open();
    try {
        call(u"SP500d_Clients;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 1}});
        ADD_FAILURE() << "deleted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"The client cannot be deleted, it still has: discounts (3)"_s);
    }
}
