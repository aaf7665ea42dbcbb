-- The expenses diary reads an account's expense rows by date; the price update finds the
-- activities and irrigation rows of a date range.
CREATE INDEX ExpensesByDate ON Expenses (UserCode, "Date");
CREATE INDEX DiaryWaterByDate ON DiaryWater (UserCode, FromDate);

-- Every expense row with the names the lists show beside it, in the session's language: the
-- source kind, its details (the maintenance equipment, the supplier, the activity's sub-type),
-- the maintenance action's item, and the activity's sub-type as its own column.
CREATE VIEW ExpenseRowTexts AS
SELECT r.*,
       coalesce(CASE WHEN r.ExpenseType >= 100
                     THEN (SELECT CASE WHEN session_lang() = 2 THEN coalesce(o.EngName, o.Name) ELSE o.Name END
                           FROM FieldsOp o WHERE o.Code = r.ExpenseType - 100)
                     ELSE (SELECT CASE WHEN session_lang() = 2 THEN coalesce(k.EngName, k.Name) ELSE k.Name END
                           FROM ExpenseTypes k WHERE k.Code = r.ExpenseType) END, '') AS ExpensSourceName,
       coalesce(CASE WHEN r.ExpenseType = 6
                     THEN (SELECT h.Name FROM DiaryMaintH h WHERE h.UserCode = r.UserCode AND h.UserSerial = r.ExpenseSource)
                     WHEN r.ExpenseType = 7
                     THEN (SELECT s.Name FROM Suppliers s WHERE s.UserCode = r.UserCode AND s.UserSerial = r.ExpenseSource)
                     WHEN r.ExpenseType > 100
                     THEN (SELECT CASE WHEN session_lang() = 2 THEN coalesce(d.EngName, d.Name) ELSE d.Name END
                           FROM FieldsOpD d WHERE d.UserCode = r.UserCode AND d.UserSerial = r.ExpenseSource) END, '')
           AS ExpensSourceDetails,
       coalesce(CASE WHEN r.ExpenseType = 6
                     THEN (SELECT CASE WHEN session_lang() = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END
                           FROM DiaryMaintD a JOIN MaintTypes m ON m.Code = a.MaintTypeCode
                           WHERE a.UserCode = r.UserCode AND a.UserSerial = r.ExpenseSerial) END, '') AS ItemName,
       coalesce(CASE WHEN r.ExpenseType > 100
                     THEN (SELECT CASE WHEN session_lang() = 2 THEN coalesce(d.EngName, d.Name) ELSE d.Name END
                           FROM FieldsOpD d WHERE d.UserCode = r.UserCode AND d.UserSerial = r.ExpenseSource) END, '')
           AS LuSubActivity
FROM ExpenseRows r;
