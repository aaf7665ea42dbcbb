// Expenses divided among plots: the rows of a maintenance action and of a manual expense.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Sets up a tool with a maintenance action and a manual expense held in two rows, then registers
// the calls that add, change, delete and divide expense rows. The set-up leaves the keys in
// Rows::more, and the calls read them by name through key(), where an unknown name becomes 0. The
// insert and update calls put their own leading parameters in front of the shared rowValues() by
// means of with(). The user sent is kCaller throughout, while plot, action and expense keys follow
// the given Rows.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// A row's values after its key, as the division screen sends them.
Params rowValues(const Rows& r)
{
    // The plot comes from the same Rows as the row's key, so with the other account's rows both
    // point to that account. Amount 1 times price 10 agrees with the sum of 10.
    return {{u"@FieldCode"_s, key(r, "expensePlot")}, {u"@Date"_s, day(3, 5)}, {u"@Item"_s, 0}, {u"@Amount"_s, 1.0},
            {u"@UnitCode"_s, -1},          {u"@Price"_s, 10.0},     {u"@FK"_s, 0}, {u"@PBudgetClauseCode"_s, 0},
            {u"@Sum"_s, 10.0},             {u"@Select"_s, true},    {u"@APercent"_s, 0.0},
            {u"@FamilyTypeCode"_s, 0},     {u"@TypeCode"_s, 0},     {u"@SeasonCode"_s, 2026},
            {u"@DataSource"_s, 0},         {u"@Description"_s, u"הובלה"_s}};
}

Params with(Params head, const Params& tail)
{
    // head was taken by value, so appending changes this call's copy and leaves the caller's list
    // alone; the key parameters stay in front.
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Keys counted per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "expenses",
    [](scope::Database& db, Rows& r) {
        // A tool's action whose cost is divided, and a manual expense over a demo plot in two rows.
        const int plot = db.scalar(u"SELECT Code FROM Fields WHERE UserCode = %1 AND FieldNo = '5'"_s.arg(r.user)).toInt();
        // For user 5 the tool and the action are both 550, in separate tables, and the manual
        // expense is 500.
        const int tool = r.user * 100 + 50, action = r.user * 100 + 50, manual = r.user * 100;
        db.exec(u"INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode) VALUES (%1, %2, 'כלי', 6)"_s
                    .arg(r.user).arg(tool));
        db.exec(u"INSERT INTO DiaryMaintD (UserCode, UserSerial, MasterSerial, ADate, MaintTypeCode, Description) "
                "VALUES (%1, %2, %3, '2026-03-01 00:00:00', 60, 'כיול')"_s.arg(r.user).arg(action).arg(tool));
        // Both rows carry the same ExpenseSerial, which makes them one expense: for user 5, rows
        // 500 and 501 of expense 500, 10 each. The second row exists so that the delete call has
        // one of its own.
        for (int serial : {manual, manual + 1})
            db.exec(u"INSERT INTO Expenses (UserCode, UserSerial, SeasonCode, FieldCode, \"Date\", ExpenseType, "
                    "ExpenseSerial, \"Sum\") VALUES (%1, %2, 2026, %3, '2026-03-05 00:00:00', 8, %4, 10)"_s
                        .arg(r.user).arg(serial).arg(plot).arg(manual));
        r.more.insert(u"expensePlot"_s, plot);
        r.more.insert(u"expenseAction"_s, action);
        r.more.insert(u"manualExpense"_s, manual);
        // The same number as manualExpense but used differently: this one is sent as a row's
        // UserSerial, the other as the ExpenseSerial that both rows share.
        r.more.insert(u"expenseRow"_s, manual);
        r.more.insert(u"spareExpenseRow"_s, manual + 1);
    },
    {
        {"SP1037i_Expenses;1", "maintenance action the new row divides", [](const Rows& r) {
             return with({{u"@UserCode"_s, kCaller}, {u"@ExpenseType"_s, 6}, {u"@ExpenseSource"_s, 0},
                          {u"@ExpenseSerial"_s, key(r, "expenseAction")}, output("@UserSerial"),
                          output("@GetExpenseSerial")},
                         rowValues(r));
         }},
        {"SP1037u_Expenses;1", "expense row", [](const Rows& r) {
             return with({{u"@UserCode"_s, kCaller}, {u"@UserSerial"_s, key(r, "expenseRow")}}, rowValues(r));
         }},
        {"SP1037d_Expenses;1", "expense row", [](const Rows& r) {
             // Takes the second row, so the first is still there for the update and the expense
             // keeps a row to divide.
             return Params{{u"@PUserCode"_s, kCaller}, {u"@UserSerial"_s, key(r, "spareExpenseRow")}};
         }},
        {"SP1037_ExpensesInvoiceDivideBySize;1", "manual expense", [](const Rows& r) {
             // Type 8 and this serial are the values the set-up wrote, so together they match its
             // two rows.
             return Params{{u"@UserCode"_s, kCaller}, {u"@ExpenseSerial"_s, key(r, "manualExpense")},
                           {u"@ExpenseType"_s, 8}, {u"@Sum"_s, 100.0}};
         }},
        {"SP_ExpensesInvoiceDivide_AddFields;1", "plot", [](const Rows& r) {
             // @FieldsCodes is sent as text, hence toString() on the plot's key where the other
             // calls use key() for an int. Expense and plot both come from the given Rows.
             return Params{{u"@UserCode"_s, kCaller},      {u"@ExpenseSerial"_s, key(r, "manualExpense")},
                           {u"@Date"_s, day(3, 5)},         {u"@Year"_s, 2026},
                           {u"@FieldsCodes"_s, r.key("expensePlot").toString()}, {u"@ExpenseType"_s, 8},
                           {u"@ExpenseSource"_s, 0},       {u"@Active"_s, 1},
                           {u"@BudgetClauseCode"_s, 0},    {u"@FamilyTypeCode"_s, 0},
                           {u"@TypeCode"_s, 0},            {u"@Season"_s, 0},
                           {u"@Description"_s, u""_s},     output("@GetExpenseSerial")};
         }},
    },
    {},
});
} // namespace
