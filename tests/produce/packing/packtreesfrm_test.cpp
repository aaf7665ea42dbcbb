// The pack trees screen on the demo account: a new tree opens the wizard inside its post, the
// rules of a row on both screens that write rows, a tree's delete with the server's refusal
// first, and a new name reaching the shared trees list once the window is left.
#include "packingfixture.h"

#include "framework/texts/langstrings.h"

#include <QLabel>

namespace {
// The tests drive the two packing screens through their datasets and compare three things after
// each action: the procedure calls recorded in m_calls, the rows in the database, and what the
// datasets still show. Dialogs open inside the call that triggers them, so a handler or an answer
// has to be in place before the Post, Delete or ShowForLine that needs it. m_calls is cleared just
// before the action under test, otherwise writes() would also report the preparation.
class PackTreesFrmTest : public PackingTest {};
} // namespace

TEST_F(PackTreesFrmTest, ANewTreeOpensTheWizardWithItsNameInsideItsPostAndTakesTheWizardsRows)
{
    TPackTreesFrm& frm = trees();
    TTvADODataSet& h = frm.HQry();
    const QString name = u"תמרים - ארגז 5 ק\"ג"_s;
    h.Append();
    h.FieldByName(u"Name"_s).setValue(name);
    QString shown;
    // Starts as dsBrowse so that the dsInsert expected later can only come from the handler having
    // run.
    TDataSetState state = dsBrowse;
    QVariant key, written;
    // A tree without rows: the pallet, box and hats wait for a choice, the sub-pack and the
    // further items start at "none".
    QList<int> firstChoices;
    QList<bool> nextOnPages;
    // Runs while h.Post() is still on the stack. It only gathers values, which are compared once
    // the post has returned; if no wizard opens they keep their starting values and the
    // comparisons fail.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto* w = dialog.findChild<TwzdAddPackTreeFrm*>();
        if (!w)
            return int(QDialog::Rejected);
        shown = w->lblProduct()->text();
        state = h.State();
        key = h.FieldByName(u"UserSerial"_s).value();
        // Read from the database while the wizard is open: the tree is already stored although its
        // dataset is still in dsInsert, so the wizard's rows have a key to refer to.
        written = scalar(u"SELECT Name FROM PackTreeH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key.toInt()));
        // Subtracting the count makes the entry recognisable whatever the list's length: with five
        // entries, "none" is index 3 and gives -2, while no choice gives -6.
        for (int n = 1; n <= 7; ++n)
            firstChoices << list(*w, n).currentIndex() - list(*w, n).count();
        // Next is recorded on arrival, before the page's list is touched, so it shows the effect
        // of the starting choice alone. The choice made afterwards is what lets the following
        // next() leave the page.
        for (int p = 1; p <= 4; ++p) {
            next(*w);
            nextOnPages << w->BtnNext()->isEnabled();
            p == 1 ? choose(list(*w, p), u"משטח עץ"_s) : chooseNone(list(*w, p));
        }
        // Drops the tree's own insert, leaving what Finish sends.
        m_calls.clear();
        finish(*w);
        return dialog.result();
    };
    h.Post();
    EXPECT_EQ(shown, name);
    EXPECT_EQ(state, dsInsert);
    EXPECT_GT(key.toInt(), 4);
    EXPECT_EQ(written.toString(), name);
    // -1 - count: no choice; -2: the none entry, second to last.
    const int none = -2;
    EXPECT_EQ(firstChoices.size(), 7);
    // n counts from 0 while the lists count from 1: indexes 2, 4, 5 and 6 are lists 3, 5, 6 and 7,
    // which start at "none"; lists 1, 2 and 4 must not.
    for (int n = 0; n < firstChoices.size(); ++n)
        EXPECT_EQ(firstChoices[n] == none, n == 2 || n >= 4) << "list " << n + 1;
    EXPECT_EQ(nextOnPages, QList<bool>({false, false, true, false}));
    // The wizard's row belongs to the tree just written.
    EXPECT_EQ(paramValue(lastCall(u"SP53i_PackTree;1"_s), u"@PMasterSerial"_s), key);
    // Each entry reads item:per box/per pallet, so 18:0/1 is one pallet of item 18. The lists left
    // at "none" produce no row.
    EXPECT_EQ(rowsOf(key.toInt()), u"18:0/1"_s);
    EXPECT_EQ(frm.DQry().RecordCount(), 1);
    EXPECT_EQ(h.State(), dsBrowse);
    EXPECT_EQ(h.FieldByName(u"UserSerial"_s).value(), key);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PackTreeH WHERE UserCode = 5"_s).toInt(), 5);   // written once
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(PackTreesFrmTest, ARowNeedsAnItemAndAtMostOneQuantityOnBothScreens)
{
    struct Case {
        const char* name;
        QVariant item;
        int perBox, perPallet;
        QString refusal;   // empty: written
    };
    // The written case comes last, so both refusals are tried on a delivery-note line that still
    // has no row.
    const Case cases[] = {
        {"both quantities", 20, 3, 1, MessageText(4300)},
        {"no item", QVariant(), 0, 5, LangText(1731)},
        {"neither quantity", 20, 0, 0, QString()},
    };
    // Takes the dataset as a parameter so that the same cases run against both screens.
    const auto tryCases = [&](TTvADODataSet& rows, const char* screen) {
        SCOPED_TRACE(screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int before = rows.RecordCount();
            m_calls.clear();
            rows.Append();
            rows.FieldByName(u"BoxCode"_s).setValue(c.item);
            rows.FieldByName(u"AmountPerBox"_s).setValue(c.perBox);
            rows.FieldByName(u"AmountPerPallet"_s).setValue(c.perPallet);
            // Both outcomes are checked: a post that succeeds must have had no refusal to expect,
            // and one that throws must carry exactly the expected text.
            try {
                rows.Post();
                EXPECT_TRUE(c.refusal.isEmpty()) << "posted";
                EXPECT_EQ(writes(), QStringList{u"SP53i_PackTree;1"_s});
                EXPECT_EQ(rows.RecordCount(), before + 1);
            } catch (const TDbError& e) {
                EXPECT_EQ(e.text(), c.refusal);
                // A refused row stays in insert, hence the Cancel below before the next case
                // appends.
                EXPECT_EQ(rows.State(), dsInsert);
                EXPECT_TRUE(writes().isEmpty());
                // The refusal comes before a key is requested, so a rejected row uses up no
                // serial.
                EXPECT_TRUE(callsOf(u"SP110_GetTableKey;1"_s).isEmpty());
                rows.Cancel();
            }
        }
    };
    TPackTreesFrm& frm = trees(3);
    tryCases(frm.DQry(), "pack tree");
    // Tree 3 began with three rows; of the three cases only the one without quantities added a
    // row, 20:0/0.
    EXPECT_EQ(rowsOf(3), u"18:0/1 17:0/120 25:0/4 20:0/0"_s);

    const int line = addNoteLine();
    auto* items = new TPackTreeFrm(data());
    m_questions.dialogHandler = [&](QDialog&) {
        tryCases(items->Qry1(), "delivery-note line");
        return int(QDialog::Accepted);
    };
    items->ShowForLine(line, u"עגבניות שרי"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PackTree WHERE UserCode = 5 AND TreeSource = 2 AND MasterSerial = %1"_s
                         .arg(line)).toInt(), 1);
}

TEST_F(PackTreesFrmTest, ATreeGoesWithItsRowsInOneCallAndARefusalOrANoLeavesEveryRow)
{
    // Tree 1 packs marketed product 1; tree 2 no longer packs anything. A delivery-note line
    // numbered as tree 2 has packing rows of its own, which are not the tree's.
    sql(u"UPDATE MarketersProducts SET PackTreeCode = 0 WHERE UserCode = 5 AND UserSerial = 2"_s);
    // This row shares MasterSerial 2 with the tree and differs in TreeSource, so a delete that
    // matched on MasterSerial alone would take it too.
    sql(u"INSERT INTO PackTree (UserCode, UserSerial, MasterSerial, TreeSource, BoxCode, AmountPerBox) "
        "VALUES (5, 30, 2, 2, 19, 20)"_s);
    struct Case {
        int tree;
        int answer;
        QString refusal;
        QStringList writes;
    };
    // Order matters for tree 2: the No has to be tried while the tree still exists. For tree 1 a
    // write is expected despite the refusal, because it is the server that refuses.
    const Case cases[] = {
        {1, mrYes, u"לא ניתן למחוק את עץ האריזה עגבניות שרי - ארגז 5 ק\"ג, הוא עדיין רשום ב: מוצרים משווקים (1)"_s,
         {u"SP53d_PackTreeH;1"_s}},
        {2, mrNo, QString(), {}},
        {2, mrYes, QString(), {u"SP53d_PackTreeH;1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        SCOPED_TRACE(c.answer);
        TPackTreesFrm& frm = trees(c.tree);
        const QString rows = rowsOf(c.tree);
        const int shown = frm.DQry().RecordCount();
        m_calls.clear();
        m_questions.errors.clear();
        m_questions.answer(c.answer);
        const bool deleted = c.answer == mrYes && c.refusal.isEmpty();
        QString refused;
        // Delete can end in three ways: normally, with a TDbError carrying the server's text, or
        // with EAbort after a No. The last leaves refused empty, as a No has no message.
        try {
            frm.HQry().Delete();
        } catch (const TDbError& e) {
            refused = e.text();
        } catch (const EAbort&) {
        }
        EXPECT_EQ(refused, c.refusal);
        EXPECT_EQ(m_questions.asked.last().text, LangText(755));
        // Exactly one call, for the tree; its rows disappear without an SP53d_PackTree call for
        // each.
        EXPECT_EQ(writes(), c.writes);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM PackTreeH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(c.tree)).toInt(),
                  deleted ? 0 : 1);
        EXPECT_EQ(rowsOf(c.tree), deleted ? QString() : rows);
        if (!deleted) {
            EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).asInteger(), c.tree);
            EXPECT_EQ(frm.DQry().RecordCount(), shown);
        } else {
            // The grid shows the rows of the tree the cursor moved to.
            const int current = frm.HQry().FieldByName(u"UserSerial"_s).asInteger();
            EXPECT_NE(current, c.tree);
            ASSERT_TRUE(frm.DQry().Active());
            EXPECT_EQ(frm.DQry().RecordCount(),
                      scalar(u"SELECT count(*) FROM PackTree WHERE UserCode = 5 AND TreeSource = 1 AND MasterSerial = %1"_s
                                 .arg(current)).toInt());
        }
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PackTree WHERE UserCode = 5 AND TreeSource = 2 AND MasterSerial = 2"_s).toInt(),
              1);
}

TEST_F(PackTreesFrmTest, ATreesNewNameReachesTheSharedListOnceTheWindowIsLeft)
{
    TPackTreesFrm& frm = trees(3);
    TTvADODataSet& shared = *data().PackTreesQry;
    // Opened before the edit so that it holds the old name, which makes the later change visible.
    shared.Open();
    const QString name = u"מנגו קית - ארגז 4 ק\"ג ליצוא"_s;
    frm.HQry().Edit();
    frm.HQry().FieldByName(u"Name"_s).setValue(name);
    m_calls.clear();
    frm.HQry().Post();
    const DbCallRecord update = lastCall(u"SP53u_PackTreeH;1"_s);
    EXPECT_EQ(paramNames(update), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PName"_s, u"@PRemarks"_s}));
    EXPECT_EQ(paramValue(update, u"@PSerial"_s), QVariant(3));
    EXPECT_EQ(scalar(u"SELECT Name FROM PackTreeH WHERE UserCode = 5 AND UserSerial = 3"_s).toString(), name);
    // Posting alone does not refresh the shared list; it still gives the old name here.
    EXPECT_NE(shared.Lookup(u"UserSerial"_s, 3, u"Name"_s).toString(), name);
    // Called directly in place of moving the focus to another window.
    frm.FormDeactivate();
    EXPECT_EQ(shared.Lookup(u"UserSerial"_s, 3, u"Name"_s).toString(), name);
}
