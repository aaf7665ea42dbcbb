// The local server's inputs and orders: an input that records still name stays, and the refusal
// says which records, in the login's language; an input nothing names goes; the plot, the
// supplier and the budget clause that orders and inputs name stay too.
#include "inputsfixture.h"

#include "framework/db/dberror.h"

namespace {
// Calls the local server's delete procedures directly, without a screen, and checks that a row
// other records name is kept and that the refusal lists those records. Both ways a procedure can
// refuse, a raised error or its output parameter, are folded into one string by refusalOf. A test
// first stores the links it needs, then logs in, which sets the language of the refusals, and last
// asks the database which rows are left.
class InputsProceduresTest : public InputsTest {
protected:
    // The call's refusal: its @PError or the error it raised; empty when it went through.
    QString refusalOf(const QString& procedure, const std::vector<std::pair<QString, int>>& params)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params)
            sp.addParam(name, ftInteger, pdInput, value);
        sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return sp.ParamByName(u"@PError"_s).asString();
    }
    QString deleteInput(int serial)
    {
        return refusalOf(u"SP27d_Products;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, serial}});
    }
};
} // namespace

// The cases run on one database without a reset: five inputs are refused, 999 is not found and 20
// alone is deleted. The refusal follows the language given to logIn, Hebrew for 1 and English for
// 2.
TEST_F(InputsProceduresTest, AnInputThatRecordsNameStaysAndTheRefusalSaysWhich)
{
    // A marketed product packed in the plastic crate on a pallet of its own.
    sql(u"UPDATE MarketersProducts SET BoxCode = 17, PalletCode = 18 "
        "WHERE UserCode = 5 AND UserSerial = (SELECT min(UserSerial) FROM MarketersProducts WHERE UserCode = 5)"_s);
    struct Case {
        const char* name;
        int input;
        int lang;
        QString refusal;   // the start of it, then what still names the input
    };
    // Where the expected text ends in an open bracket, the count is left out of the comparison.
    // Input 18 is named by two kinds of records, which one refusal lists together, each with its
    // count.
    const Case cases[] = {
        {"ordered", 16, 1, u"לא ניתן למחוק את התשומה ארגז קרטון 10 ק\"ג, היא עדיין רשומה ב: שורות הזמנות רכש (1)"_s},
        {"a fertiliser of the irrigation diary", 3, 2,
         u"The input Potassium nitrate (13-0-46) cannot be deleted, it is still in: irrigation and fertilisation records ("_s},
        {"the water of plots", 11, 1, u"לא ניתן למחוק את התשומה מים שפירים, היא עדיין רשומה ב: חלקות ("_s},
        {"a marketed product's box", 17, 2,
         u"The input Plastic crate cannot be deleted, it is still in: marketed products (1)"_s},
        {"ordered and a marketed product's pallet", 18, 2,
         u"The input Wooden pallet cannot be deleted, it is still in: purchase order lines (1), marketed products (1)"_s},
        {"another account's or none", 999, 1, u"התשומה לא נמצאה"_s},
        {"named by nothing", 20, 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.lang);
        const QString refusal = deleteInput(c.input);
        // The empty case needs a branch of its own: every text starts with the empty text, so
        // startsWith would accept any refusal.
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
        } else {
            EXPECT_TRUE(refusal.startsWith(c.refusal)) << qPrintable(refusal);
        }
    }
    // Six serials are asked for and five must be left, without 20. The inner query sorts them so
    // that the joined list can be compared as text.
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM (SELECT UserSerial FROM Products "
                     "WHERE UserCode = 5 AND UserSerial IN (3, 11, 16, 17, 18, 20) ORDER BY UserSerial)"_s),
              QVariant(u"3,11,16,17,18"_s));
}

// The supplier's procedure is given its language as @PLang, while the plot's and the clause's
// calls pass none and answer in the login's.
TEST_F(InputsProceduresTest, ThePlotSupplierAndClauseOfOrdersAndInputsStay)
{
    // Input 20 is made to name this new clause, which gives the clause's refusal its count of 1.
    sql(u"INSERT INTO BudgetClauses (UserCode, UserSerial, Name) VALUES (5, 101, 'אריזה לייצוא')"_s);
    sql(u"UPDATE Products SET BudgetClauseCode = 101 WHERE UserCode = 5 AND UserSerial = 20"_s);
    // The plot's code is looked up by its number and season, so the test does not depend on the
    // code the database gave it.
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '7'"_s).toInt();
    struct Case {
        const char* name;
        QString procedure;
        std::vector<std::pair<QString, int>> params;
        QString refusal;
    };
    const Case cases[] = {
        {"the plot an input is ordered for", u"SP31d_Fields;1"_s, {{u"@PCode"_s, plot}},
         u"Plot 7 cannot be deleted, it still has: purchase order lines (1)"_s},
        {"a supplier with orders", u"SP25d_Suppliers;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 3}, {u"@PLang"_s, 2}},
         u"The supplier אריזות הגליל cannot be deleted, it still has: purchase orders (1)"_s},
        {"a clause of inputs", u"SP80d_BudgetClausesPerUser;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 101}},
         u"The clause אריזה לייצוא cannot be deleted, it still has: inputs (1)"_s},
    };
    logIn(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole text is compared here, counts included.
        EXPECT_EQ(refusalOf(c.procedure, c.params).toStdString(), c.refusal.toStdString());
    }
    // The three counts are joined into one text: 111 means every row still stands, and 101 would
    // mean that the supplier is gone.
    EXPECT_EQ(scalar(u"SELECT (SELECT count(*) FROM Fields WHERE Code = %1) || (SELECT count(*) FROM Suppliers "
                     "WHERE UserCode = 5 AND UserSerial = 3) || (SELECT count(*) FROM BudgetClauses "
                     "WHERE UserCode = 5 AND UserSerial = 101)"_s.arg(plot)),
              QVariant(u"111"_s));
}
