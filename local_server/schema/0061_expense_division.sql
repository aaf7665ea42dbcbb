-- The expense rows the diaries derive (an activity's cost share per diary row, an irrigation
-- row's cost) are corrected by hand as the division's own rows are: the correction's amount goes
-- into Amount with ManualUpdate set, and what else it may change is kept beside it.
ALTER TABLE ActivityExpenses ADD COLUMN Description NVARCHAR(100);
ALTER TABLE ActivityExpenses ADD COLUMN BudgetClauseCode INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ActivityExpenses ADD COLUMN "Select" BIT NOT NULL DEFAULT 1;
ALTER TABLE ActivityExpenses ADD COLUMN UpdatedDate DATETIME;
ALTER TABLE DiaryWaterExpenses ADD COLUMN Description NVARCHAR(100);
ALTER TABLE DiaryWaterExpenses ADD COLUMN BudgetClauseCode INTEGER NOT NULL DEFAULT 0;
ALTER TABLE DiaryWaterExpenses ADD COLUMN "Select" BIT NOT NULL DEFAULT 1;
ALTER TABLE DiaryWaterExpenses ADD COLUMN UpdatedDate DATETIME;

-- The deletes of a budget clause and of a season look for the rows that name them.
CREATE INDEX ExpensesByBudgetClause ON Expenses (UserCode, BudgetClauseCode) WHERE BudgetClauseCode <> 0;
CREATE INDEX ExpensesBySeason ON Expenses (UserCode, SeasonCode);

-- Every expense row of an account in one list: the division's own (types 6, 7 and 8) and the
-- rows the diaries derive, an activity's as 100 + its activity type, an irrigation row's as 107
-- (the diaries' own codes 6 and 7 are the maintenance diary's and the supplier invoices' here).
-- One key space: the table's rows keep their keys; a derived row's key is negative, -2 x its
-- diary row's key for an activity, -2 x the key - 1 for an irrigation row. ExpenseSerial is the
-- source document (the activity, the irrigation batch or the row entered alone) and FK its line.
-- DataSource 1: a derived row corrected by hand.
CREATE VIEW ExpenseRows AS
SELECT e.UserCode, e.UserSerial, e.SeasonCode, e.FamilyTypeCode, e.TypeCode, e.GroupField, e.FieldCode,
       e."Date", e.ExpenseType, e.Item, e.ExpenseSource, e.ExpenseSerial, e.Amount, e.UnitCode, e.Price,
       e."Sum", e.FK, e.BudgetClauseCode, e."Select", e.APercent, coalesce(e.Description, '') AS Description,
       e.DataSource, e.UpdatedDate
FROM Expenses e
UNION ALL
SELECT x.UserCode, -2 * x.UserSerial, p.AYear, coalesce(t.FamilyCode, 0), coalesce(p.TypeCode, 0), 0, f.FieldCode,
       a.ADate, 100 + a.FieldOpCode, 0, a.FieldsubOpCode, a.FK, 1.0, -1, x.Amount,
       x.Amount, f.UserSerial, x.BudgetClauseCode, x."Select", 0.0, coalesce(x.Description, ''),
       x.ManualUpdate, x.UpdatedDate
FROM ActivityExpenses x
JOIN ActivityFields f ON f.UserCode = x.UserCode AND f.UserSerial = x.UserSerial
JOIN Activities a ON a.UserCode = x.UserCode AND a.FK = x.FK
JOIN Fields p ON p.Code = f.FieldCode
LEFT JOIN Types t ON t.Code = p.TypeCode
UNION ALL
SELECT x.UserCode, -2 * x.UserSerial - 1, w.AYear, coalesce(t.FamilyCode, 0), coalesce(p.TypeCode, 0), 0,
       w.FieldCode, w.FromDate, 107, 0, 0, CASE WHEN w.FK <> 0 THEN w.FK ELSE w.UserSerial END, 1.0, -1, x.Amount,
       x.Amount, w.UserSerial, x.BudgetClauseCode, x."Select", 0.0, coalesce(x.Description, ''),
       x.ManualUpdate, x.UpdatedDate
FROM DiaryWaterExpenses x
JOIN DiaryWater w ON w.UserCode = x.UserCode AND w.UserSerial = x.UserSerial
JOIN Fields p ON p.Code = w.FieldCode
LEFT JOIN Types t ON t.Code = p.TypeCode;
