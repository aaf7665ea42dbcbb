// The local server's delivery notes: a note that stays with the reason in the call's language,
// lines numbered within their note with their totals, a plot of another account refused, and the
// warehouses a transfer goes to.
#include "sendfixture.h"

#include "framework/db/dberror.h"

// Runs the server's procedures directly, without a window, over the program's own connection. Each
// test compares the text that call() hands back with the refusal expected, then reads the tables
// to see what the call really changed, so a refusal that had written something would be noticed.
class SendProceduresTest : public SendTest {
protected:
    // The call's refusal: its @PError, or the error it raised; empty when it went through.
    QString call(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params,
                 std::vector<std::pair<QString, QVariant>>* outputs = nullptr)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params) {
            // The value picks the type: a double goes as a float and everything else as an
            // integer. A value that is null declares an output, so {u"@PSerial"_s, {}} asks for
            // the new serial, while 0 is an ordinary input.
            const TFieldType type = value.typeId() == QMetaType::Double ? ftFloat : ftInteger;
            sp.addParam(name, type, value.isValid() ? pdInput : pdOutput, value);
        }
        sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
        // A procedure may refuse by raising an error or by filling @PError, and callers see the
        // same text either way. After a raised error the outputs aren't filled and keep what the
        // caller put in them.
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        // Read back by name, so each of these must also stand in params with a null value; that is
        // what declared it as an output.
        if (outputs)
            for (auto& [name, value] : *outputs)
                value = sp.ParamByName(name).value();
        return sp.ParamByName(u"@PError"_s).asString();
    }
};

// Each reason to stay is tested apart, and note 3, which has none of them, is the one that goes.
TEST_F(SendProceduresTest, ANoteThatAnInvoiceChargedOrThatHasLinesStays)
{
    sql(u"UPDATE SendH SET LastInvoiceSerial = 3 WHERE UserCode = 5 AND UserSerial = 6"_s);
    // Note 6 loses its lines so that only the invoice can hold it, and note 3 so that nothing
    // does. Note 4 keeps its three, the number its refusal names.
    sql(u"DELETE FROM SendHD WHERE UserCode = 5 AND MasterSerial IN (3, 6)"_s);
    struct Case { const char* name; int note; int lang; QString refusal; };
    const Case cases[] = {
        {"charged, English", 6, 2, u"Delivery note 106 cannot be deleted, an invoice has charged it"_s},
        {"charged, Hebrew", 6, 1, u"לא ניתן למחוק את תעודה 106, היא חויבה בחשבונית"_s},
        {"with lines", 4, 2, u"The delivery note cannot be deleted, it still has: lines (3)"_s},
        {"another's or none", 77, 1, u"התעודה לא נמצאה"_s},
        {"without lines", 3, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(u"SP502d_SendH;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, c.note}, {u"@LangCode"_s, c.lang}})
                      .toStdString(),
                  c.refusal.toStdString());
    }
    // The refused notes are there; lines were never deleted with a note.
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM SendH WHERE UserCode = 5 AND UserSerial IN (3, 4, 6)"_s),
              QVariant(u"4,6"_s));
    // A refused deletion must not have taken the lines either.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM SendHD WHERE UserCode = 5 AND MasterSerial = 4"_s).toInt(), 3);
}

TEST_F(SendProceduresTest, LinesAreNumberedInTheirNoteWithTheirTotalAndOnTheAccountsPlots)
{
    const int ownPlot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toInt();
    // A second account with a plot of its own makes the refused code a real one: the call fails
    // for the plot's owner and not because the code is unknown.
    admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
        p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
        p.addParam(u"@PId"_s, ftString, pdInput, u"neighbour"_s, 50);
        p.addParam(u"@PPass"_s, ftString, pdInput, u"n3ighbour"_s, 50);
    });
    sql(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (6, 2026, '2026')"_s);
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams) VALUES (6, 2026, 'X', 1)"_s);
    const int othersPlot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 6"_s).toInt();
    struct Case { const char* name; int plot; QString refusal; int lineNumber; };
    // Note 4 starts with three lines, so the two accepted calls get numbers 4 and 5. The refused
    // one adds none, and the count at the end is 5.
    const Case cases[] = {
        {"the account's plot", ownPlot, {}, 4},
        {"no plot", 0, {}, 5},
        {"another account's plot", othersPlot, u"החלקה לא נמצאה"_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<QString, QVariant>> out{{u"@PSerial"_s, {}}};
        EXPECT_EQ(call(u"SP503i_SendHD;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, {}}, {u"@PMasterSerial"_s, 4},
                                              {u"@PLineNumber"_s, 0}, {u"@PFieldCode"_s, c.plot},
                                              {u"@PAmount"_s, 4.0}, {u"@PWeight"_s, 12.5}, {u"@PPrice"_s, 3.2}},
                       &out),
                  c.refusal);
        // A refused call has stored no line, so there is no serial to look one up by.
        if (!c.refusal.isEmpty())
            continue;
        // The total is weight times price, 12.5 x 3.2 = 40.0; the amount of 4 would give 12.8. A
        // plot of 0 is stored as null, which the query shows as none.
        EXPECT_EQ(scalar(u"SELECT LineNumber || '/' || Total || '/' || coalesce(FieldCode, 'none') FROM SendHD "
                         "WHERE UserCode = 5 AND UserSerial = %1"_s.arg(out[0].second.toInt())).toString(),
                  u"%1/40.0/%2"_s.arg(c.lineNumber).arg(c.plot ? QString::number(c.plot) : u"none"_s));
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM SendHD WHERE UserCode = 5 AND MasterSerial = 4"_s).toInt(), 5);
}

TEST_F(SendProceduresTest, ATransferGoesToTheBranchesThatAreWarehouses)
{
    TTvADODataSet warehouses;
    warehouses.CommandText = u"SP_WareHousesPerGrower_Select;1"_s;
    warehouses.addParam(u"@UserCode"_s, ftInteger, pdInput, kUser);
    warehouses.addParam(u"@IsSendToWH"_s, ftInteger, pdInput, 1);
    warehouses.setConnection(data().Conn1);
    warehouses.Open();
    QStringList names;
    // The names are kept in the order they are read, so the comparison below holds the procedure
    // to its order too.
    for (; !warehouses.Eof(); warehouses.Next())
        names << warehouses.FieldByName(u"Code"_s).asString() + u' ' + warehouses.FieldByName(u"Name"_s).asString();
    EXPECT_EQ(names, (QStringList{u"1 מחסן KVR אשדוד"_s, u"2 מחסן KVR עמק חפר"_s}));
}
