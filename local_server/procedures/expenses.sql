-- Expenses divided among plots: the rows of a maintenance action (type 6), a supplier invoice (7)
-- or a manual expense (8), and the corrections of the rows the diaries derive (ExpenseRows).
-- None of these calls takes @PError: a refusal is raised as the error, in the session's language.

-- fragment ExpenseRowValid
-- What a row may name: a plot, a season and a budget clause of the account; a plot or a season.
SELECT CASE WHEN session_lang() = 2 THEN 'Field No. or Season must have a value' ELSE 'חובה להזין חלקה או עונה' END
       AS "@PError"
WHERE coalesce(@FieldCode, -1) = -1 AND coalesce(@SeasonCode, 0) = 0;
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE coalesce(@FieldCode, -1) <> -1
  AND NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @FieldCode AND UserCode = @UserCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The season was not found' ELSE 'העונה לא נמצאה' END AS "@PError"
WHERE coalesce(@SeasonCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @UserCode AND Code = @SeasonCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The budget clause was not found' ELSE 'הסעיף התקציבי לא נמצא' END AS "@PError"
WHERE coalesce(@PBudgetClauseCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM BudgetClauses WHERE UserCode = @UserCode AND UserSerial = @PBudgetClauseCode);

-- fragment ExpenseSourceKnown
-- New rows are the division's own, of a source of the account; a new manual expense has serial 0.
SELECT CASE WHEN session_lang() = 2 THEN 'The rows of an activity''s expenses are made by the activity'
            ELSE 'שורות הוצאה של פעילות נוצרות מהפעילות עצמה' END AS "@PError"
WHERE coalesce(@ExpenseType, 0) NOT IN (6, 7, 8);
SELECT CASE WHEN session_lang() = 2 THEN 'The maintenance action was not found' ELSE 'פעולת האחזקה לא נמצאה' END
       AS "@PError"
WHERE @ExpenseType = 6
  AND NOT EXISTS (SELECT 1 FROM DiaryMaintD WHERE UserCode = @UserCode AND UserSerial = @ExpenseSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The supplier invoice was not found' ELSE 'חשבונית הספק לא נמצאה' END
       AS "@PError"
WHERE @ExpenseType = 7
  AND NOT EXISTS (SELECT 1 FROM ProductsInvoiceH WHERE UserCode = @UserCode AND UserSerial = @ExpenseSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The expense was not found' ELSE 'ההוצאה לא נמצאה' END AS "@PError"
WHERE @ExpenseType = 8 AND coalesce(@ExpenseSerial, 0) < 0;
-- A new manual expense takes the account's next serial; any other keeps its own.
SELECT coalesce(@ExpenseSerial, 0) AS "@GetExpenseSerial";

-- fragment NewManualExpense
INSERT INTO TableKeys (UserCode, TableName, LastKey)
SELECT @UserCode, 'ManualExpenses',
       coalesce((SELECT max(ExpenseSerial) FROM Expenses WHERE UserCode = @UserCode AND ExpenseType = 8), 0) + 1
WHERE @ExpenseType = 8 AND coalesce(@ExpenseSerial, 0) = 0
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@GetExpenseSerial";

-- fragment ExpenseRowKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The expense was not found' ELSE 'ההוצאה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM ExpenseRows WHERE UserCode = @UserCode AND UserSerial = @UserSerial);

-- procedure SP64s_InvoiceDivide;1
-- The rows of one source, whatever their season: the division spreads the source's whole total.
-- The names of the source kind and its details are in the session's language; a supplier
-- invoice's details name the invoice too.
SELECT r.UserCode, r.UserSerial, r.SeasonCode, r.FamilyTypeCode, r.TypeCode, r.GroupField, r.FieldCode, r."Date",
       r.ExpenseType, r.Item, r.ExpenseSource, r.ExpenseSerial, r.Amount, r.UnitCode, r.Price, r."Sum", r.FK,
       r.BudgetClauseCode, r."Select", r.APercent, r.Description, r.DataSource, r.UpdatedDate, r.ExpensSourceName,
       CASE WHEN r.ExpenseType = 7
            THEN coalesce((SELECT coalesce(s.Name || ', ', '') || i.InvoiceNo
                           FROM ProductsInvoiceH i
                           LEFT JOIN Suppliers s ON s.UserCode = i.UserCode AND s.UserSerial = i.SupplierCode
                           WHERE i.UserCode = r.UserCode AND i.UserSerial = r.ExpenseSerial), '')
            ELSE r.ExpensSourceDetails END AS ExpensSourceDetails,
       r.ItemName
FROM ExpenseRowTexts r
WHERE r.UserCode = @PUserCode AND r.ExpenseType = @PExpenseType AND r.ExpenseSerial = @PInvoiceSerial
ORDER BY r."Date", r.Place;

-- procedure SP1037i_Expenses;1
-- A row of the division; its key comes back in @UserSerial, the source's serial in
-- @GetExpenseSerial (a new manual expense's first row gives the serial the rest use).
-- use ExpenseRowValid
-- use ExpenseSourceKnown
-- use NewManualExpense
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@UserCode, 'Expenses', coalesce((SELECT max(UserSerial) FROM Expenses WHERE UserCode = @UserCode), 0) + 1)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@UserSerial";
INSERT INTO Expenses (UserCode, UserSerial, SeasonCode, FamilyTypeCode, TypeCode, FieldCode, "Date", ExpenseType,
    Item, ExpenseSource, ExpenseSerial, Amount, UnitCode, Price, "Sum", FK, BudgetClauseCode, "Select", APercent,
    Description, DataSource, UpdatedDate)
VALUES (@UserCode, @UserSerial, coalesce(@SeasonCode, 0), coalesce(@FamilyTypeCode, 0), coalesce(@TypeCode, 0),
    coalesce(@FieldCode, -1), @Date, @ExpenseType, coalesce(@Item, 0), coalesce(@ExpenseSource, 0),
    @GetExpenseSerial, coalesce(@Amount, 0), coalesce(@UnitCode, -1), coalesce(@Price, 0), coalesce(@Sum, 0),
    coalesce(@FK, 0), coalesce(@PBudgetClauseCode, 0), coalesce(@Select, 1), coalesce(@APercent, 0), @Description,
    coalesce(@DataSource, 0), datetime('now', 'localtime'));

-- procedure SP1037u_Expenses;1
-- A row of the division, or a correction of a row a diary derived (its key negative): that one
-- keeps its activity's plot, and DataSource 1 marks it changed by hand, so the diary asks before
-- it computes the row again.
-- use ExpenseRowKnown
-- use ExpenseRowValid
SELECT CASE WHEN session_lang() = 2 THEN 'An activity''s expense stays on the activity''s plot'
            ELSE 'הוצאה של פעילות שייכת לחלקת הפעילות' END AS "@PError"
FROM ExpenseRows r
WHERE r.UserCode = @UserCode AND r.UserSerial = @UserSerial AND @UserSerial < 0
  AND r.FieldCode <> coalesce(@FieldCode, -1);
UPDATE Expenses SET SeasonCode = coalesce(@SeasonCode, 0), FamilyTypeCode = coalesce(@FamilyTypeCode, 0),
    TypeCode = coalesce(@TypeCode, 0), FieldCode = coalesce(@FieldCode, -1), "Date" = @Date, Item = coalesce(@Item, 0),
    Amount = coalesce(@Amount, 0), UnitCode = coalesce(@UnitCode, -1), Price = coalesce(@Price, 0),
    FK = coalesce(@FK, 0), BudgetClauseCode = coalesce(@PBudgetClauseCode, 0), "Sum" = coalesce(@Sum, 0),
    "Select" = coalesce(@Select, 1), APercent = coalesce(@APercent, 0), DataSource = coalesce(@DataSource, 0),
    Description = @Description, UpdatedDate = datetime('now', 'localtime')
WHERE UserCode = @UserCode AND UserSerial = @UserSerial AND @UserSerial > 0;
UPDATE ActivityExpenses SET Amount = coalesce(@Sum, 0), BudgetClauseCode = coalesce(@PBudgetClauseCode, 0),
    "Select" = coalesce(@Select, 1), Description = @Description, UpdatedDate = datetime('now', 'localtime'),
    ManualUpdate = CASE WHEN @DataSource = 1 THEN 1 ELSE ManualUpdate END
WHERE UserCode = @UserCode AND @UserSerial < 0 AND @UserSerial % 2 = 0 AND UserSerial = -@UserSerial / 2;
UPDATE DiaryWaterExpenses SET Amount = coalesce(@Sum, 0), BudgetClauseCode = coalesce(@PBudgetClauseCode, 0),
    "Select" = coalesce(@Select, 1), Description = @Description, UpdatedDate = datetime('now', 'localtime'),
    ManualUpdate = CASE WHEN @DataSource = 1 THEN 1 ELSE ManualUpdate END
WHERE UserCode = @UserCode AND @UserSerial < 0 AND @UserSerial % 2 <> 0 AND UserSerial = (-@UserSerial - 1) / 2;

-- procedure SP1037d_Expenses;1
-- A row of the division; of the rows the diaries derive only one corrected by hand (the others
-- are the diary's, and go with its entry).
SELECT CASE WHEN session_lang() = 2 THEN 'The expense was not found' ELSE 'ההוצאה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM ExpenseRows WHERE UserCode = @PUserCode AND UserSerial = @UserSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'This row can not be deleted'
            ELSE 'הוצאה זו לא הוזנה ידנית ולכן אינה ניתנת למחיקה' END AS "@PError"
FROM ExpenseRows
WHERE UserCode = @PUserCode AND UserSerial = @UserSerial AND @UserSerial < 0 AND DataSource <> 1;
DELETE FROM Expenses WHERE UserCode = @PUserCode AND UserSerial = @UserSerial AND @UserSerial > 0;
DELETE FROM ActivityExpenses
WHERE UserCode = @PUserCode AND @UserSerial < 0 AND @UserSerial % 2 = 0 AND UserSerial = -@UserSerial / 2;
DELETE FROM DiaryWaterExpenses
WHERE UserCode = @PUserCode AND @UserSerial < 0 AND @UserSerial % 2 <> 0 AND UserSerial = (-@UserSerial - 1) / 2;

-- procedure SP1037_ExpensesInvoiceDivideBySize;1
-- @Sum over the source's chosen rows that have a plot, by the plots' areas: each share rounded to
-- two decimals, what the rounding leaves on the largest plot (the first row of equal ones), so
-- the shares add up to the total. Rows without a plot, or not chosen, keep what they have.
CREATE TEMP TABLE DivideRows (UserSerial INTEGER PRIMARY KEY, Dunams REAL NOT NULL);
INSERT INTO DivideRows (UserSerial, Dunams)
SELECT e.UserSerial, coalesce(p.Dunams, 0)
FROM Expenses e JOIN Fields p ON p.Code = e.FieldCode AND p.UserCode = e.UserCode
WHERE e.UserCode = @UserCode AND e.ExpenseType = @ExpenseType AND e.ExpenseSerial = @ExpenseSerial AND e."Select" = 1;
SELECT CASE WHEN session_lang() = 2 THEN 'None of the chosen rows has a plot to divide by'
            ELSE 'אין בשורות שנבחרו חלקות לחלוקה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DivideRows);
SELECT CASE WHEN session_lang() = 2 THEN 'The chosen plots have no area' ELSE 'לחלקות שנבחרו אין שטח' END AS "@PError"
WHERE (SELECT sum(Dunams) FROM DivideRows) <= 0;
UPDATE Expenses SET "Sum" = round(coalesce(@Sum, 0) * d.Dunams / (SELECT sum(Dunams) FROM DivideRows), 2)
FROM DivideRows d
WHERE Expenses.UserCode = @UserCode AND Expenses.UserSerial = d.UserSerial;
UPDATE Expenses SET "Sum" = round("Sum" + coalesce(@Sum, 0)
        - (SELECT sum(e."Sum") FROM Expenses e JOIN DivideRows d ON d.UserSerial = e.UserSerial
           WHERE e.UserCode = @UserCode), 2)
WHERE UserCode = @UserCode
  AND UserSerial = (SELECT UserSerial FROM DivideRows ORDER BY Dunams DESC, UserSerial LIMIT 1);
UPDATE Expenses SET APercent = CASE WHEN coalesce(@Sum, 0) = 0 THEN 0 ELSE round("Sum" * 100.0 / @Sum, 2) END,
    Amount = CASE WHEN Amount = 0 THEN 1 ELSE Amount END,
    Price = "Sum" / CASE WHEN Amount = 0 THEN 1 ELSE Amount END,
    UpdatedDate = datetime('now', 'localtime')
WHERE UserCode = @UserCode AND UserSerial IN (SELECT UserSerial FROM DivideRows);
DROP TABLE DivideRows;

-- procedure SP_ExpensesInvoiceDivide_AddFields;1
-- One row of the source for each plot chosen (every plot of the season @Year when none is
-- named; only active ones when @Active is 1): its season, family and variety the plot's, a share
-- of 0 for the user to fill, the clause and the description given.
SELECT CASE WHEN session_lang() = 2 THEN 'Too many plots were chosen' ELSE 'נבחרו יותר מדי חלקות' END AS "@PError"
WHERE length(coalesce(@FieldsCodes, '')) > 4000;
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM comma_items(@FieldsCodes) c
              WHERE trim(c.Item) <> ''
                AND NOT EXISTS (SELECT 1 FROM Fields p
                                WHERE p.UserCode = @UserCode AND CAST(p.Code AS TEXT) = trim(c.Item)));
SELECT CASE WHEN session_lang() = 2 THEN 'The budget clause was not found' ELSE 'הסעיף התקציבי לא נמצא' END AS "@PError"
WHERE coalesce(@BudgetClauseCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM BudgetClauses WHERE UserCode = @UserCode AND UserSerial = @BudgetClauseCode);
-- use ExpenseSourceKnown
CREATE TEMP TABLE AddPlots (Pos INTEGER PRIMARY KEY, Code INTEGER NOT NULL, AYear INTEGER NOT NULL,
    FamilyCode INTEGER NOT NULL, TypeCode INTEGER NOT NULL);
INSERT INTO AddPlots (Code, AYear, FamilyCode, TypeCode)
SELECT p.Code, p.AYear, coalesce(t.FamilyCode, 0), coalesce(p.TypeCode, 0)
FROM Fields p LEFT JOIN Types t ON t.Code = p.TypeCode
WHERE p.UserCode = @UserCode
  AND CASE WHEN trim(coalesce(@FieldsCodes, '')) = '' THEN p.AYear = @Year
           ELSE CAST(p.Code AS TEXT) IN (SELECT trim(Item) FROM comma_items(@FieldsCodes)) END
  AND (coalesce(@Active, 0) = 0 OR p.Active = 1)
ORDER BY CAST(p.FieldNo AS INTEGER), p.FieldNo, p.Code;
INSERT INTO TableKeys (UserCode, TableName, LastKey)
SELECT @UserCode, 'ManualExpenses',
       coalesce((SELECT max(ExpenseSerial) FROM Expenses WHERE UserCode = @UserCode AND ExpenseType = 8), 0) + 1
WHERE @ExpenseType = 8 AND coalesce(@ExpenseSerial, 0) = 0 AND EXISTS (SELECT 1 FROM AddPlots)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@GetExpenseSerial";
INSERT INTO TableKeys (UserCode, TableName, LastKey)
SELECT @UserCode, 'Expenses',
       coalesce((SELECT max(UserSerial) FROM Expenses WHERE UserCode = @UserCode), 0) + (SELECT count(*) FROM AddPlots)
WHERE EXISTS (SELECT 1 FROM AddPlots)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + (SELECT count(*) FROM AddPlots), excluded.LastKey);
INSERT INTO Expenses (UserCode, UserSerial, SeasonCode, FamilyTypeCode, TypeCode, FieldCode, "Date", ExpenseType,
    Item, ExpenseSource, ExpenseSerial, Amount, UnitCode, Price, "Sum", FK, BudgetClauseCode, "Select", APercent,
    Description, DataSource, UpdatedDate)
SELECT @UserCode, k.LastKey - (SELECT count(*) FROM AddPlots) + a.Pos, a.AYear, a.FamilyCode, a.TypeCode, a.Code,
       @Date, @ExpenseType, 0, coalesce(@ExpenseSource, 0), @GetExpenseSerial, 1, -1, 0, 0, 0,
       coalesce(@BudgetClauseCode, 0), 1, 0, @Description, 0, datetime('now', 'localtime')
FROM AddPlots a JOIN TableKeys k ON k.UserCode = @UserCode AND k.TableName = 'Expenses';
DROP TABLE AddPlots;
