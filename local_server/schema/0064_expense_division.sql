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
-- The derived rows are read from their diaries' rows, so a read by day goes through the diaries'
-- date indexes (the joins in this order).
CREATE VIEW ActivityExpenseRows AS
SELECT a.UserCode, -2 * x.UserSerial AS UserSerial, p.AYear AS SeasonCode, coalesce(t.FamilyCode, 0) AS FamilyTypeCode,
       coalesce(p.TypeCode, 0) AS TypeCode, 0 AS GroupField, f.FieldCode, a.ADate AS "Date",
       100 + a.FieldOpCode AS ExpenseType, 0 AS Item, a.FieldsubOpCode AS ExpenseSource, a.FK AS ExpenseSerial,
       1.0 AS Amount, -1 AS UnitCode, x.Amount AS Price, x.Amount AS "Sum", f.UserSerial AS FK, x.BudgetClauseCode,
       x."Select", 0.0 AS APercent, coalesce(x.Description, '') AS Description, x.ManualUpdate AS DataSource,
       x.UpdatedDate
FROM Activities a
CROSS JOIN ActivityExpenses x ON x.UserCode = a.UserCode AND x.FK = a.FK
CROSS JOIN ActivityFields f ON f.UserCode = x.UserCode AND f.UserSerial = x.UserSerial
JOIN Fields p ON p.Code = f.FieldCode
LEFT JOIN Types t ON t.Code = p.TypeCode;

CREATE VIEW IrrigationExpenseRows AS
SELECT w.UserCode, -2 * x.UserSerial - 1 AS UserSerial, w.AYear AS SeasonCode,
       coalesce(t.FamilyCode, 0) AS FamilyTypeCode, coalesce(p.TypeCode, 0) AS TypeCode, 0 AS GroupField, w.FieldCode,
       w.FromDate AS "Date", 107 AS ExpenseType, 0 AS Item, 0 AS ExpenseSource,
       CASE WHEN w.FK <> 0 THEN w.FK ELSE w.UserSerial END AS ExpenseSerial, 1.0 AS Amount, -1 AS UnitCode,
       x.Amount AS Price, x.Amount AS "Sum", w.UserSerial AS FK, x.BudgetClauseCode, x."Select", 0.0 AS APercent,
       coalesce(x.Description, '') AS Description, x.ManualUpdate AS DataSource, x.UpdatedDate
FROM DiaryWater w
CROSS JOIN DiaryWaterExpenses x ON x.UserCode = w.UserCode AND x.UserSerial = w.UserSerial
JOIN Fields p ON p.Code = w.FieldCode
LEFT JOIN Types t ON t.Code = p.TypeCode;

CREATE VIEW ExpenseRows AS
SELECT e.UserCode, e.UserSerial, e.SeasonCode, e.FamilyTypeCode, e.TypeCode, e.GroupField, e.FieldCode,
       e."Date", e.ExpenseType, e.Item, e.ExpenseSource, e.ExpenseSerial, e.Amount, e.UnitCode, e.Price,
       e."Sum", e.FK, e.BudgetClauseCode, e."Select", e.APercent, coalesce(e.Description, '') AS Description,
       e.DataSource, e.UpdatedDate
FROM Expenses e
UNION ALL
SELECT * FROM ActivityExpenseRows
UNION ALL
SELECT * FROM IrrigationExpenseRows;
