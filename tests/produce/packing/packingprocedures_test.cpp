// The local server's pack trees: the demo's trees and the key their rows are numbered by, and
// what the procedures refuse, in the login's language, with nothing changed.
#include "packingfixture.h"

namespace {
// Works on the pack tree procedures without any screen: one test reads the demo's trees and the
// next row key, the other collects refusals. run() hides the two ways a procedure can refuse, by
// raising an error or by filling @PError, and returns the text in both cases. In PackTree,
// TreeSource tells whose row it is, 1 for a pack tree and 2 for a delivery-note line, and
// MasterSerial is the key of that owner. The refusal cases depend on the rows inserted before
// them.
class PackingProceduresTest : public PackingTest {
protected:
    // The call's refusal: the error it raised or its @PError; empty when it went through.
    QString run(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params, bool withError)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params)
            sp.addParam(name, ftInteger, pdInput, value);
        // Added last and only on request, since some of the procedures called here report by
        // raising an error alone.
        if (withError)
            sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        // Without @PError, coming back from the call is itself the success. With it, the text has
        // to be read after the call, and an empty one means success.
        return withError ? sp.ParamByName(u"@PError"_s).asString() : QString();
    }
};
} // namespace

TEST_F(PackingProceduresTest, TheDemoPacksEachProductByATreeAndTheRowsKeyFollowsThem)
{
    // Serial 1 with source 1 asks for the rows of pack tree 1.
    TTvADODataSet rows;
    rows.CommandText = u"SP53s_PackTree;1"_s;
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    rows.addParam(u"@PSerial"_s, ftInteger, pdInput, 1);
    rows.addParam(u"@PSource"_s, ftInteger, pdInput, 1);
    rows.setConnection(data().Conn1);
    rows.Open();
    // Each row is written as item, type and the two quantities, so "17 type 3: 0/48" is the crate,
    // none per box and 48 per pallet. In these rows one of the two quantities is always 0.
    QStringList items;
    for (rows.First(); !rows.Eof(); rows.Next())
        items << u"%1 type %2: %3/%4"_s.arg(rows.FieldByName(u"BoxCode"_s).asInteger())
                     .arg(rows.FieldByName(u"LuItemType"_s).asInteger())
                     .arg(rows.FieldByName(u"AmountPerBox"_s).asInteger())
                     .arg(rows.FieldByName(u"AmountPerPallet"_s).asInteger());
    // Pallet, crate with 48 a pallet, punnets in the crate, hat, corners.
    EXPECT_EQ(items, QStringList({u"18 type 1: 0/1"_s, u"17 type 3: 0/48"_s, u"19 type 4: 20/0"_s, u"24 type 2: 0/1"_s,
                                  u"25 type 5: 0/4"_s}));
    // The inner query sorts by product key before the codes are joined, so the text also proves
    // which tree belongs to which product.
    EXPECT_EQ(scalar(u"SELECT group_concat(PackTreeCode) FROM (SELECT PackTreeCode FROM MarketersProducts "
                     "WHERE UserCode = 5 AND MarketerCode = 104 ORDER BY UserSerial)"_s),
              QVariant(u"1,2,3,4"_s));
    // The rows' keys start after the highest row, not after the trees.
    EXPECT_EQ(data().NextUserSerial(u"PackTree"_s), 16);
    sql(u"INSERT INTO PackTree (UserCode, UserSerial, MasterSerial, TreeSource, BoxCode) VALUES (5, 40, 2, 1, 20)"_s);
    // The key follows the highest row present, 40, and does not fill the gap from 16 to 39.
    EXPECT_EQ(data().NextUserSerial(u"PackTree"_s), 41);
}

TEST_F(PackingProceduresTest, RefusalsNameWhatStandsInTheWayAndChangeNothing)
{
    // The packing row added next hangs on this line and uses item 19. It gives the first case its
    // second reason and the second case its only one.
    const int line = addNoteLine();
    sql(u"INSERT INTO PackTree (UserCode, UserSerial, MasterSerial, TreeSource, BoxCode, AmountPerBox) "
        "VALUES (5, 30, %1, 2, 19, 20)"_s.arg(line));
    logIn(2);
    // Serial 50 is free, so a refusal cannot come from a duplicate key. The quantities and the
    // owner are left to the case.
    const auto newRow = [](int master, int source, int item, int perBox, int perPallet) {
        return std::vector<std::pair<QString, QVariant>>{
            {u"@PUser"_s, kUser},      {u"@PSerial"_s, 50},   {u"@PMasterSerial"_s, master},
            {u"@PBoxCode"_s, item},    {u"@PAmountPerBox"_s, perBox}, {u"@PAmountPerPallet"_s, perPallet},
            {u"@PItemTypeCode"_s, 0},  {u"@PTreeSource"_s, source}};
    };
    struct Case {
        const char* name;
        QString procedure;
        std::vector<std::pair<QString, QVariant>> params;
        bool withError;
        QString refusal;
    };
    // The insert cases vary the row of tree 1, item 20, one per pallet: item 3 instead, a quantity
    // in both columns, or an owner that does not exist. Owner 99 appears twice because the source
    // decides whether it is looked up as a tree or as a note line, and so which text comes back.
    // The cases without @PError expect a raised error.
    const Case cases[] = {
        {"an input in trees and a line", u"SP27d_Products;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 19}}, false,
         u"The input Punnet 250 g cannot be deleted, it is still in: pack tree items (1), packing items of delivery "
         "note lines (1)"_s},
        {"a line with packing items", u"SP503D_SendHD;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, line}}, false,
         u"The line cannot be deleted, it still has: packing items (1)"_s},
        {"a tree a product is packed by", u"SP53d_PackTreeH;1"_s,
         {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 1}, {u"@PLang"_s, 2}}, true,
         u"The pack tree עגבניות שרי - ארגז 5 ק\"ג cannot be deleted, it is still in: marketed products (1)"_s},
        {"a fertiliser for an item", u"SP53i_PackTree;1"_s, newRow(1, 1, 3, 0, 1), true,
         u"The packing item is not one of the packing inputs"_s},
        {"both quantities", u"SP53i_PackTree;1"_s, newRow(1, 1, 20, 2, 1), true,
         u"Only one of the columns can hold a value - amount per pallet or amount per box"_s},
        {"another tree", u"SP53i_PackTree;1"_s, newRow(99, 1, 20, 0, 1), true, u"The pack tree was not found"_s},
        {"another line", u"SP53i_PackTree;1"_s, newRow(99, 2, 20, 0, 1), true,
         u"The delivery-note line was not found"_s},
        {"an owner of neither kind", u"SP53i_PackTree;1"_s, newRow(1, 0, 20, 0, 1), true,
         u"The row's source must be 1 (a pack tree) or 2 (a delivery-note line)"_s},
    };
    // Counts of the four tables the cases could touch, joined into one text so that a row added or
    // removed anywhere shows in a single comparison.
    const QString before = scalar(u"SELECT (SELECT count(*) FROM PackTree) || ',' || (SELECT count(*) FROM Products) "
                                  "|| ',' || (SELECT count(*) FROM PackTreeH) || ',' || (SELECT count(*) FROM SendHD)"_s)
                               .toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.procedure, c.params, c.withError), c.refusal);
    }
    // Compared once after all the cases, so a difference here does not tell which of them caused
    // it; the traces above do that for the texts.
    EXPECT_EQ(scalar(u"SELECT (SELECT count(*) FROM PackTree) || ',' || (SELECT count(*) FROM Products) || ',' || "
                     "(SELECT count(*) FROM PackTreeH) || ',' || (SELECT count(*) FROM SendHD)"_s).toString(),
              before);
}
