// The local procedures behind the holdings and the intake, called as the screens call them: each
// kind of record that names a holding keeps it, and a pick of the pick diary is changed only with
// its pick.
#include "packhousefixture.h"

// Calls the local procedures directly, without a screen, so that the rules are seen to hold in the
// database itself. call() turns a refusal into its text and a success into an empty string, which
// lets a case compare both in the same way. After a refusal the tests read the tables again to
// show that nothing moved. The refusal texts follow the login's language, so logIn has to come
// before the calls whose text is compared.
class PackhouseProceduresTest : public PackhouseTest {
protected:
    // The refusal of a call on the program's connection; empty when it went through.
    QString call(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
    {
        TTvADOStoredProc proc(*data().Conn1, procedure);
        // Strings go as wide strings and everything else as an integer, so a fractional or date
        // value would need a type of its own here.
        for (const auto& [name, value] : params)
            proc.addParam(name, value.typeId() == QMetaType::QString ? ftWideString : ftInteger, pdInput, value, 50);
        try {
            // Only database errors become text. Any other exception leaves the helper and fails
            // the test.
            proc.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
};

TEST_F(PackhouseProceduresTest, EveryKindOfRecordThatNamesAHoldingKeepsIt)
{
    // Holding 300 with nothing on it; each case names it once, then the name goes again.
    sql(u"INSERT INTO Growers (UserCode, GrowerNo, Name, ExtGrower, GrowerHNo) VALUES (5, 300, 'משק', 1, 300)"_s);
    const int worker = scalar(u"SELECT min(Code) FROM Workers WHERE UserCode = 5"_s).toInt();
    // kind is both the trace label and the wording expected inside the refusal, so it has to match
    // the procedure's text exactly.
    struct Case {
        const char* kind;
        QString name, unname;
    };
    // Each statement makes one record point at 300, hence the (1) in the expected text. The
    // time-sheet row names it only as the paying holding, with 1205 as the holding itself, so that
    // column alone has to be enough.
    const Case cases[] = {
        {"delivery note lines",
         u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, VornNo) VALUES (5, 900, 900, 300)"_s,
         u"DELETE FROM SendHD WHERE UserSerial = 900"_s},
        {"packhouse intake records",
         u"INSERT INTO DiaryPick (UserCode, UserSerial, ADate, VornNo) VALUES (5, 900, '2026-06-01 00:00:00', 300)"_s,
         u"DELETE FROM DiaryPick WHERE UserSerial = 900"_s},
        {"workers", u"UPDATE Workers SET VornNo = 300 WHERE UserCode = 5 AND Code = %1"_s.arg(worker),
         u"UPDATE Workers SET VornNo = NULL WHERE UserCode = 5 AND Code = %1"_s.arg(worker)},
        {"time-sheet days",
         u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo) "
         "VALUES (5, %1, 2026, 6, 1, '2026-06-01 00:00:00', 1205, 300)"_s.arg(worker),
         u"DELETE FROM WorkersTimeSheet WHERE VornPayingNo = 300"_s},
        {"holdings under it",
         u"INSERT INTO Growers (UserCode, GrowerNo, Name, ExtGrower, GrowerHNo) VALUES (5, 301, 'בן', 1, 300)"_s,
         u"DELETE FROM Growers WHERE GrowerNo = 301"_s},
    };
    // The renumbering call passes no language, so its English text comes from this login.
    logIn(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sql(c.name);
        const QString names = QString::fromLatin1(c.kind) + u" (1)"_s;
        // Holding 300 is its own parent, yet that is not listed: with a child, the count under
        // "holdings under it" is 1, not 2.
        EXPECT_EQ(call(u"SP1042d_Growers;1"_s, {{u"@UserCode"_s, kUser}, {u"@GrowerNo"_s, 300}, {u"@Lang"_s, 2}}),
                  u"Holding 300 cannot be deleted, it still has: "_s + names);
        EXPECT_EQ(call(u"SP1042u_Growers;1"_s, {{u"@UserCode"_s, kUser}, {u"@OldGrowerNo"_s, 300}, {u"@GrowerNo"_s, 310},
                                                {u"@Name"_s, u"משק"_s}, {u"@GrowerHNo"_s, 300}}),
                  u"Holding 300 cannot be renumbered, it still has: "_s + names);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Growers WHERE UserCode = 5 AND GrowerNo = 300"_s).toInt(), 1);
        // Has to run before the next case, or the next refusal would list two kinds.
        sql(c.unname);
    }
    // Renumbered once nothing names it, its own parent under the new number; then deleted.
    EXPECT_EQ(call(u"SP1042u_Growers;1"_s, {{u"@UserCode"_s, kUser}, {u"@OldGrowerNo"_s, 300}, {u"@GrowerNo"_s, 310},
                                            {u"@Name"_s, u"משק"_s}, {u"@GrowerHNo"_s, 300}}),
              QString());
    // The call passed 300 as the parent. Because the holding was its own parent, the stored value
    // follows it to 310.
    EXPECT_EQ(scalar(u"SELECT GrowerHNo FROM Growers WHERE UserCode = 5 AND GrowerNo = 310"_s).toInt(), 310);
    EXPECT_EQ(call(u"SP1042d_Growers;1"_s, {{u"@UserCode"_s, kUser}, {u"@GrowerNo"_s, 310}, {u"@Lang"_s, 2}}), QString());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Growers WHERE UserCode = 5 AND GrowerNo IN (300, 310)"_s).toInt(), 0);
}

TEST_F(PackhouseProceduresTest, APickOfThePickDiaryChangesOnlyWithItsPick)
{
    const int own = pickOnOwnPlot(QDate(2026, 6, 3));
    EXPECT_EQ(scalar(u"SELECT VornNo || ' ' || FieldNo FROM DiaryPick WHERE UserCode = 5 AND UserSerial = %1"_s.arg(own))
                  .toString(),
              u"1205 3"_s);
    // Reads the record afresh at every call, so the same lambda gives both the starting values and
    // those after each refusal.
    const auto before = [&] {
        return scalar(u"SELECT Amount || ' ' || Weight || ' ' || VornNo FROM DiaryPick WHERE UserCode = 5 "
                      "AND UserSerial = %1"_s.arg(own)).toString();
    };
    const QString kept = before();
    struct Case {
        int lang;
        QString procedure, refusal;
    };
    const Case cases[] = {
        {1, u"SP58uA_DiaryPick;1"_s, u"רשומה עצמית ניתן לעדכן רק דרך יומן הקטיף"_s},
        {2, u"SP58uA_DiaryPick;1"_s, u"An own record can be changed only through the pick diary"_s},
        {1, u"SP58d_DiaryPick;1"_s, u"לא ניתן למחוק רשומה עצמית אלא רק דרך יומן הקטיף"_s},
        {2, u"SP58d_DiaryPick;1"_s, u"An own record can be deleted only through the pick diary"_s},
    };
    // An update that went through would show at once, as amount 1 and holding 2101 instead of the
    // pick's 30 and 1205.
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.procedure));
        logIn(c.lang);
        // The same five parameters go to both procedures, although the screen sends only the user
        // and the key when deleting. Neither call passes a language, so the login decides it.
        EXPECT_EQ(call(c.procedure, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, own}, {u"@PAmount"_s, 1},
                                     {u"@PVornNo"_s, 2101}, {u"@PFieldCode"_s, -1}}),
                  c.refusal);
        EXPECT_EQ(before(), kept);
    }
}
