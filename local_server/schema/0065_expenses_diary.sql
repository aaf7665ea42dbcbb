-- The expenses diary reads an account's expense rows by date, in order of day and key; the price
-- update finds the activities and irrigation rows of a date range.
CREATE INDEX ExpensesByDate ON Expenses (UserCode, "Date", UserSerial);
CREATE INDEX DiaryWaterByDate ON DiaryWater (UserCode, FromDate);

-- Each kind of expense row with the names the lists show beside it, in the session's language:
-- the source kind, its details (the maintenance equipment, the supplier, the activity's
-- sub-type), the maintenance action's item, and the activity's sub-type as its own column; and
-- its place within its day (the key without its sign) for the diary's order. The diary merges
-- the three, each read in that order from its own index.
CREATE VIEW ExpenseTexts AS
SELECT e.UserCode, e.UserSerial, e.SeasonCode, e.FamilyTypeCode, e.TypeCode, e.GroupField, e.FieldCode,
       e."Date", e.ExpenseType, e.Item, e.ExpenseSource, e.ExpenseSerial, e.Amount, e.UnitCode, e.Price,
       e."Sum", e.FK, e.BudgetClauseCode, e."Select", e.APercent, coalesce(e.Description, '') AS Description,
       e.DataSource, e.UpdatedDate,
       coalesce((SELECT CASE WHEN session_lang() = 2 THEN coalesce(k.EngName, k.Name) ELSE k.Name END
                 FROM ExpenseTypes k WHERE k.Code = e.ExpenseType), '') AS ExpensSourceName,
       coalesce(CASE e.ExpenseType
                    WHEN 6 THEN (SELECT h.Name FROM DiaryMaintH h WHERE h.UserCode = e.UserCode
                                   AND h.UserSerial = e.ExpenseSource)
                    WHEN 7 THEN (SELECT s.Name FROM Suppliers s WHERE s.UserCode = e.UserCode
                                   AND s.UserSerial = e.ExpenseSource) END, '') AS ExpensSourceDetails,
       coalesce(CASE WHEN e.ExpenseType = 6
                     THEN (SELECT CASE WHEN session_lang() = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END
                           FROM DiaryMaintD a JOIN MaintTypes m ON m.Code = a.MaintTypeCode
                           WHERE a.UserCode = e.UserCode AND a.UserSerial = e.ExpenseSerial) END, '') AS ItemName,
       '' AS LuSubActivity, e.UserSerial AS Place
FROM Expenses e;

CREATE VIEW ActivityExpenseTexts AS
SELECT r.*,
       coalesce((SELECT CASE WHEN session_lang() = 2 THEN coalesce(o.EngName, o.Name) ELSE o.Name END
                 FROM FieldsOp o WHERE o.Code = r.ExpenseType - 100), '') AS ExpensSourceName,
       coalesce(CASE WHEN r.ExpenseType > 100
                     THEN (SELECT CASE WHEN session_lang() = 2 THEN coalesce(d.EngName, d.Name) ELSE d.Name END
                           FROM FieldsOpD d WHERE d.UserCode = r.UserCode AND d.UserSerial = r.ExpenseSource) END, '')
           AS ExpensSourceDetails,
       '' AS ItemName,
       coalesce(CASE WHEN r.ExpenseType > 100
                     THEN (SELECT CASE WHEN session_lang() = 2 THEN coalesce(d.EngName, d.Name) ELSE d.Name END
                           FROM FieldsOpD d WHERE d.UserCode = r.UserCode AND d.UserSerial = r.ExpenseSource) END, '')
           AS LuSubActivity,
       -r.UserSerial AS Place
FROM ActivityExpenseRows r;

-- An irrigation row has no sub-type: it names its kind only.
CREATE VIEW IrrigationExpenseTexts AS
SELECT r.*,
       coalesce((SELECT CASE WHEN session_lang() = 2 THEN coalesce(o.EngName, o.Name) ELSE o.Name END
                 FROM FieldsOp o WHERE o.Code = r.ExpenseType - 100), '') AS ExpensSourceName,
       '' AS ExpensSourceDetails, '' AS ItemName, '' AS LuSubActivity, -r.UserSerial AS Place
FROM IrrigationExpenseRows r;

-- Every expense row with its names, for the reads of a few rows (one source's).
CREATE VIEW ExpenseRowTexts AS
SELECT * FROM ExpenseTexts
UNION ALL
SELECT * FROM ActivityExpenseTexts
UNION ALL
SELECT * FROM IrrigationExpenseTexts;
