// The local server's side of the forecast and the pallets: the own forecast's refusals, the grape
// pallets kept to the session's grower and plots, the warehouses of one marketer, and a plot that
// grape pallets name.
#include "support/growertest.h"

using namespace Qt::StringLiterals;

namespace {
// Calls the local server's procedures and then reads the tables, so each case checks both the
// answer and what was kept. refusal() serves the procedures that raise an error and forecast() the
// one that answers by its return value; plot() turns a plot's number into the code that the calls
// take.
class ForecastProceduresTest : public GrowerTest {
protected:
    // Plots are stored per season, so one number can stand for several rows; the latest season's
    // comes first.
    int plot(const char* fieldNo, int user = kUser)
    {
        return scalar(u"SELECT Code FROM Fields WHERE UserCode = %1 AND FieldNo = '%2' ORDER BY AYear DESC"_s.arg(user)
                          .arg(QString::fromLatin1(fieldNo))).toInt();
    }
    // The refusal text of a call on the program's connection; empty when it went through.
    QString refusal(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
    {
        // Only inputs are sent, typed by their values: a double as a float, the rest as integers.
        // A procedure that refuses by its return value would look here as if it had gone through.
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params)
            sp.addParam(name, value.typeId() == QMetaType::Double ? ftFloat : ftInteger, pdInput, value);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    int forecast(int type, double oldValue, double newValue)
    {
        TTvADOStoredProc sp(*data().Conn1, u"SP70u_GrowersOrders;1"_s);
        sp.addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        // The time of day is there on purpose of the check: 09:30 goes in and the stored date must
        // read 00:00:00.
        sp.addParam(u"@PDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 6, 1), QTime(9, 30)));
        sp.addParam(u"@PType"_s, ftInteger, pdInput, type);
        sp.addParam(u"@POldValue"_s, ftFloat, pdInput, oldValue);
        sp.addParam(u"@PNewValue"_s, ftFloat, pdInput, newValue);
        sp.addParam(u"@PRemarks"_s, ftString, pdInput, u"ראשון"_s, 100);
        sp.ExecProc();
        return sp.ParamByName(u"@RETURN_VALUE"_s).asInteger();
    }
};
} // namespace

// The rows build on each other. The first two leave the table empty, the third stores 4 pallets,
// the fourth still claims that the old value is 0 and is turned down, and the fifth names the 4
// that is kept and may change it to 6. Reordering them changes what they expect.
TEST_F(ForecastProceduresTest, AnOwnForecastIsRefusedWithMinusOneAndNothingWritten)
{
    const int grapes = scalar(u"SELECT TypeCode FROM Fields WHERE UserCode = 5 AND FieldNo = '7'"_s).toInt();
    const struct {
        const char* name;
        int type;
        double oldValue, newValue;
        int result;
        QString stored;
    } cases[] = {
        {"a negative count", grapes, 0, -2, -1, u"-"_s},
        {"a variety the catalogue lacks", 99999, 0, 4, -1, u"-"_s},
        {"a new forecast, by its day", grapes, 0, 4, 0, u"2026-06-01 00:00:00/4.0/ראשון"_s},
        {"changed since it was read", grapes, 0, 6, -1, u"2026-06-01 00:00:00/4.0/ראשון"_s},
        {"a change from what is kept", grapes, 4, 6, 0, u"2026-06-01 00:00:00/6.0/ראשון"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(forecast(c.type, c.oldValue, c.newValue), c.result);
        // With no rows max() is null and the text becomes "-", which is how the first two rows
        // show that nothing was written.
        EXPECT_EQ(scalar(u"SELECT coalesce(max(ADate || '/' || Pallets || '/' || Remarks), '-') FROM GrowersOrders"_s)
                      .toString(), c.stored);
    }
}

// Two checks are kept apart: the first row pairs a plot of the account with another grower's
// pallet, the second the account's own pallet with another account's plot.
TEST_F(ForecastProceduresTest, AGrapePalletTakesOnlyAPlotOfTheSessionsAccountAndOnlyItsGrowersPallet)
{
    admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
        p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
        p.addParam(u"@PId"_s, ftString, pdInput, u"other"_s, 50);
        p.addParam(u"@PPass"_s, ftString, pdInput, u"pass6"_s, 50);
        p.addParam(u"@PName"_s, ftString, pdInput, u"משק אחר"_s, 100);
    });
    sql(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (6, 2026, 'עונה')"_s);
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo) VALUES (6, 2026, '1')"_s);
    // Pallets carry a grower code and no account, so these codes are what ties pallet 1 to account
    // 5 and pallet 2 to account 6.
    sql(u"UPDATE Users SET GrowerCode = 3127 WHERE UserCode = 5"_s);
    sql(u"UPDATE Users SET GrowerCode = 4400 WHERE UserCode = 6"_s);
    sql(u"INSERT INTO ZjPallets (Serial, PalletNo, ADate, MarketerCode, GrowerCode, TypeCode) VALUES "
        "(1, 100, '2026-06-01 00:00:00', 1, 3127, 1), (2, 200, '2026-06-01 00:00:00', 1, 4400, 1)"_s);
    // The plot codes are looked up while this table is built, so the inserts above must come
    // first. The third row stores a plot that the fourth clears again with 0.
    const struct {
        const char* name;
        int serial;
        int field;
        QString refused;
        QString kept;
    } cases[] = {
        {"another grower's pallet", 2, plot("2"), u"המשטח לא נמצא"_s, u"1:- 2:-"_s},
        {"another account's plot", 1, plot("1", 6), u"החלקה לא נמצאה"_s, u"1:- 2:-"_s},
        {"the account's own", 1, plot("2"), {}, u"1:%1 2:-"_s.arg(plot("2"))},
        {"no plot clears it", 1, 0, {}, u"1:- 2:-"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(u"SPzj_1001u_ZjPallets;1"_s, {{u"@PSerial"_s, c.serial}, {u"@PField"_s, c.field}}),
                  c.refused);
        // The inner query puts the pallets in order before they are joined into one text; "-"
        // stands for a pallet without a plot, as in "1:- 2:-".
        EXPECT_EQ(scalar(u"SELECT group_concat(Serial || ':' || coalesce(FieldCode, '-'), ' ') FROM "
                         "(SELECT * FROM ZjPallets ORDER BY Serial)"_s).toString(), c.kept);
    }
    // In English the refusals are English.
    logIn(2);
    // The call carries no language of its own, so the refusal follows the language of the login.
    EXPECT_EQ(refusal(u"SPzj_1001u_ZjPallets;1"_s, {{u"@PSerial"_s, 2}, {u"@PField"_s, 0}}), u"The pallet was not found"_s);

    // A plot that a grape pallet names stays, and the refusal says so.
    refusal(u"SPzj_1001u_ZjPallets;1"_s, {{u"@PSerial"_s, 1}, {u"@PField"_s, plot("2")}});
    // The pallet was given the plot again just before, and the refusal counts the pallets that
    // name it, one here.
    const QString kept = refusal(u"SP31d_Fields;1"_s, {{u"@PCode"_s, plot("2")}});
    EXPECT_TRUE(kept.contains(u"grape pallets (1)"_s)) << qPrintable(kept);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Fields WHERE Code = %1"_s.arg(plot("2"))).toInt(), 1);
}

TEST_F(ForecastProceduresTest, TheWarehousesOfAMarketerAreItsClientsBranches)
{
    // Without this the demo's own branches would be listed too, and the expected names hold only
    // the three inserted below.
    sql(u"DELETE FROM ClientsD WHERE UserCode = 5"_s);   // the demo's branches
    // A branch names its client and the client its marketer, so branches 51 and 52 belong to
    // marketer 114 through client 40, and 53 to 104 through client 41.
    sql(u"INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode) VALUES (5, 40, 'איבולנו', 114), "
        "(5, 41, 'KVR', 104)"_s);
    sql(u"INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, IsSendToWH) VALUES (5, 40, 51, 'נתיבות', 1), "
        "(5, 40, 52, 'קריית גת', 0), (5, 41, 53, 'אשדוד', 1)"_s);
    // A toWarehouse of 0 sets no condition and lists the branches with the flag as well; 1 keeps
    // only those that have it, which drops branch 52.
    const struct {
        const char* name;
        QVariant marketer;
        int toWarehouse;
        QString listed;
    } cases[] = {
        {"every branch", QVariant(), 0, u"אשדוד נתיבות קריית גת"_s},
        {"the transfer's warehouses", QVariant(), 1, u"אשדוד נתיבות"_s},
        {"one marketer's", 114, 0, u"נתיבות קריית גת"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTvADODataSet list;
        list.CommandText = u"SP_WareHousesPerGrower_Select;1"_s;
        list.addParam(u"@UserCode"_s, ftInteger, pdInput, kUser);
        list.addParam(u"@IsSendToWH"_s, ftInteger, pdInput, c.toWarehouse);
        // For all marketers the parameter is left out altogether, not sent as null.
        if (c.marketer.isValid())
            list.addParam(u"@MarketerCode"_s, ftInteger, pdInput, c.marketer);
        list.setConnection(data().Conn1);
        list.Open();
        QStringList names;
        for (list.First(); !list.Eof(); list.Next())
            names << list.FieldByName(u"Name"_s).asString();
        // The joined text also checks the order: the names come sorted, not in the order they were
        // inserted.
        EXPECT_EQ(names.join(u' '), c.listed);
    }
}
