-- The expenses diary: every expense row of an account in a date range and season, one row each,
-- and the same rows beside their plot's area and cost per dunam; and the price update that
-- prices the diaries of a date range again from the inputs catalogue and the work costs.
-- Dates are taken by the day: a range from one day to the same day holds that day.

-- procedure SP1037s_Expenses;1
-- Names looked up from the lists (plot, season, family, variety, unit, clause) are the screen's.
-- Each kind of row is read in the diary's order from its own index and the three are merged, so
-- the first rows come before the rest are read.
SELECT * FROM ExpenseTexts
WHERE UserCode = @UserCode AND "Date" >= date(@FromDate) AND "Date" < date(@ToDate, '+1 day')
  AND (coalesce(@SeasonCode, 0) = 0 OR SeasonCode = @SeasonCode)
UNION ALL
SELECT * FROM ActivityExpenseTexts
WHERE UserCode = @UserCode AND "Date" >= date(@FromDate) AND "Date" < date(@ToDate, '+1 day')
  AND (coalesce(@SeasonCode, 0) = 0 OR SeasonCode = @SeasonCode)
UNION ALL
SELECT * FROM IrrigationExpenseTexts
WHERE UserCode = @UserCode AND "Date" >= date(@FromDate) AND "Date" < date(@ToDate, '+1 day')
  AND (coalesce(@SeasonCode, 0) = 0 OR SeasonCode = @SeasonCode)
ORDER BY "Date", Place;

-- procedure SP1037s_ExpensesView;1
-- The names come with the rows here, as the view groups by them; a row without a plot, or a plot
-- of no area, costs 0 per dunam. The rows come merged in order as the diary's own list does and
-- each is joined to its names as it is read; the limit keeps that order (without one SQLite may
-- drop the ORDER BY of a subquery).
SELECT r.UserCode, r.UserSerial, r.SeasonCode, r.FamilyTypeCode AS FamilyCode, r.TypeCode, r.GroupField, r.FieldCode,
       r."Date", r.ExpenseType, r.Item, r.ExpenseSource, r.ExpenseSerial, r.Amount, r.UnitCode, r.Price, r."Sum", r.FK,
       r.BudgetClauseCode, r."Select", r.APercent, r.DataSource, r.Description, r.UpdatedDate, r.ExpensSourceName,
       r.ExpensSourceDetails, r.ItemName, r.LuSubActivity,
       coalesce(p.FieldNo, '') AS LuFieldNo,
       coalesce(CASE WHEN session_lang() = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END, '') AS LuFamily,
       coalesce(CASE WHEN session_lang() = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, '') AS LuType,
       coalesce(s.Name, '') AS LuSeason,
       coalesce(CASE WHEN session_lang() = 2 THEN coalesce(u.EngName, u.Name) ELSE u.Name END, '') AS LuUnit,
       p.Active, p.PlantDate AS LuPlantDate, coalesce(b.Name, '') AS LuBudgetClause,
       coalesce(p.Dunams, 0) AS Dunams,
       CASE WHEN coalesce(p.Dunams, 0) > 0 THEN r."Sum" / p.Dunams ELSE 0.0 END AS SumPerDunam
FROM (SELECT * FROM ExpenseTexts
      WHERE UserCode = @UserCode AND "Date" >= date(@FromDate) AND "Date" < date(@ToDate, '+1 day')
        AND (coalesce(@SeasonCode, 0) = 0 OR SeasonCode = @SeasonCode)
      UNION ALL
      SELECT * FROM ActivityExpenseTexts
      WHERE UserCode = @UserCode AND "Date" >= date(@FromDate) AND "Date" < date(@ToDate, '+1 day')
        AND (coalesce(@SeasonCode, 0) = 0 OR SeasonCode = @SeasonCode)
      UNION ALL
      SELECT * FROM IrrigationExpenseTexts
      WHERE UserCode = @UserCode AND "Date" >= date(@FromDate) AND "Date" < date(@ToDate, '+1 day')
        AND (coalesce(@SeasonCode, 0) = 0 OR SeasonCode = @SeasonCode)
      ORDER BY "Date", Place LIMIT -1) r
LEFT JOIN Fields p ON p.Code = r.FieldCode AND p.UserCode = r.UserCode
LEFT JOIN Families m ON m.Code = r.FamilyTypeCode
LEFT JOIN Types t ON t.Code = r.TypeCode
LEFT JOIN Seasons s ON s.UserCode = r.UserCode AND s.Code = r.SeasonCode
LEFT JOIN Units u ON u.Code = r.UnitCode
LEFT JOIN BudgetClauses b ON b.UserCode = r.UserCode AND b.UserSerial = r.BudgetClauseCode;

-- procedure SP1037u_tam;1
-- Over the range, the inputs (@PTsumot) and the work (@PWork) of the account's diaries at what
-- they cost now. Inputs: an activity holding an input of a chosen department (every department
-- when the list is empty) is priced as the editor prices it, each line at its input's catalogue
-- price, a spray's materials at the prices of their inputs (department 1); an irrigation row
-- holding water or a fertiliser of a chosen department is priced as the irrigation diary prices
-- it. Work: a general activity's hour cost becomes its sub-type's. Then their expense rows follow,
-- all but those changed by hand.
SELECT CASE WHEN session_lang() = 2 THEN 'The date range is not valid' ELSE 'תחום תאריכים לא חוקי' END AS "@PError"
WHERE @PFromDate IS NULL OR @PToDate IS NULL OR date(@PFromDate) > date(@PToDate);
SELECT CASE WHEN session_lang() = 2 THEN 'Too many departments were chosen' ELSE 'נבחרו יותר מדי מחלקות' END
       AS "@PError"
WHERE length(coalesce(@PDepartmentsList, '')) > 4000;
CREATE TEMP TABLE TamDepartments (Code INTEGER PRIMARY KEY);
INSERT OR IGNORE INTO TamDepartments (Code)
SELECT Code FROM Departments
WHERE trim(coalesce(@PDepartmentsList, '')) = ''
   OR CAST(Code AS TEXT) IN (SELECT trim(Item) FROM comma_items(@PDepartmentsList));
CREATE TEMP TABLE TamActivities (FK INTEGER PRIMARY KEY);
INSERT INTO TamActivities (FK)
SELECT FK FROM Activities
WHERE UserCode = @PUser AND ADate >= date(@PFromDate) AND ADate < date(@PToDate, '+1 day');

UPDATE Activities
SET ProductsCost = round(coalesce((SELECT p.Price FROM Products p
                                   WHERE p.UserCode = Activities.UserCode AND p.UserSerial = Activities.Product1Code), 0)
                             * Product1Amount
                         + coalesce((SELECT p.Price FROM Products p
                                     WHERE p.UserCode = Activities.UserCode AND p.UserSerial = Activities.Product2Code), 0)
                             * Product2Amount
                         + coalesce((SELECT p.Price FROM Products p
                                     WHERE p.UserCode = Activities.UserCode AND p.UserSerial = Activities.Product3Code), 0)
                             * Product3Amount, 2)
WHERE coalesce(@PTsumot, 0) = 1 AND UserCode = @PUser AND Source = 1
  AND FK IN (SELECT FK FROM TamActivities)
  AND EXISTS (SELECT 1 FROM Products p JOIN TamDepartments d ON d.Code = p.DepartmentCode
              WHERE p.UserCode = @PUser AND p.UserSerial IN (Product1Code, Product2Code, Product3Code));
UPDATE Activities
SET ProductsCost = round((SELECT coalesce(sum(coalesce(m.Amount, 0)
                                              * coalesce((SELECT p.Price FROM Products p
                                                          WHERE p.UserCode = m.UserCode AND p.DepartmentCode = 1
                                                            AND p.FK = m.SprayMetirialCode
                                                          ORDER BY p.UserSerial LIMIT 1), 0)), 0)
                          FROM ActivitySprayMetirials m WHERE m.UserCode = Activities.UserCode AND m.FK = Activities.FK), 2)
WHERE coalesce(@PTsumot, 0) = 1 AND UserCode = @PUser AND Source = 2
  AND FK IN (SELECT FK FROM TamActivities)
  AND EXISTS (SELECT 1 FROM TamDepartments WHERE Code = 1);
UPDATE Activities
SET EquipmentCost = (SELECT d.HourCost FROM FieldsOpD d WHERE d.UserCode = Activities.UserCode
                       AND d.UserSerial = Activities.FieldsubOpCode)
WHERE coalesce(@PWork, 0) = 1 AND UserCode = @PUser AND Source = 1
  AND FK IN (SELECT FK FROM TamActivities)
  AND EXISTS (SELECT 1 FROM FieldsOpD d WHERE d.UserCode = Activities.UserCode AND d.UserSerial = Activities.FieldsubOpCode);
INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount, ManualUpdate)
SELECT c.UserCode, c.UserSerial, c.FK, coalesce(c.Amount, 0), 0
FROM ActivityCostShares c
WHERE (coalesce(@PTsumot, 0) = 1 OR coalesce(@PWork, 0) = 1) AND c.UserCode = @PUser
  AND c.FK IN (SELECT FK FROM TamActivities)
ON CONFLICT (UserCode, UserSerial) DO UPDATE SET Amount = excluded.Amount WHERE ActivityExpenses.ManualUpdate = 0;

UPDATE DiaryWaterExpenses
SET Amount = (SELECT c.WaterCost + c.FertCost FROM DiaryWaterCosts c
              WHERE c.UserCode = DiaryWaterExpenses.UserCode AND c.UserSerial = DiaryWaterExpenses.UserSerial)
WHERE coalesce(@PTsumot, 0) = 1 AND UserCode = @PUser AND ManualUpdate = 0
  AND UserSerial IN (
      SELECT w.UserSerial FROM DiaryWater w JOIN Fields f ON f.Code = w.FieldCode
      WHERE w.UserCode = @PUser AND w.StatusCode = 2
        AND w.FromDate >= date(@PFromDate) AND w.FromDate < date(@PToDate, '+1 day')
        AND EXISTS (SELECT 1 FROM Products p JOIN TamDepartments d ON d.Code = p.DepartmentCode
                    WHERE p.UserCode = w.UserCode
                      AND ((p.DepartmentCode = 7 AND p.UserSerial = f.WaterTypeCode)
                           OR (p.DepartmentCode = 4 AND p.FK IN (w.FertTypeCode, w.FertTypeCode2, w.FertTypeCode3)))));
DROP TABLE TamActivities;
DROP TABLE TamDepartments;
