// The local server's inputs: an input that records still name stays, and the refusal says which
// records, in the login's language; an input nothing names goes.
#include "inputsfixture.h"

#include "framework/db/dberror.h"

namespace {
class InputsProceduresTest : public InputsTest {
protected:
    // The delete's refusal; empty when the input went.
    QString deleteInput(int serial)
    {
        TTvADOStoredProc sp(*data().Conn1, u"SP27d_Products;1"_s);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        sp.addParam(u"@PSerial"_s, ftInteger, pdInput, serial);
        sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return sp.ParamByName(u"@PError"_s).asString();
    }
};
} // namespace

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
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
        } else {
            EXPECT_TRUE(refusal.startsWith(c.refusal)) << qPrintable(refusal);
        }
    }
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM (SELECT UserSerial FROM Products "
                     "WHERE UserCode = 5 AND UserSerial IN (3, 11, 16, 17, 18, 20) ORDER BY UserSerial)"_s),
              QVariant(u"3,11,16,17,18"_s));
}
