-- Irrigation and fertilisation: a plot's periods of one status (1 the plan, 2 what was done),
-- their writes, the copy of a plot's periods to other plots, and the batches that the batch entry
-- reads back and rewrites. Only a row of status 2 has an expense row (DiaryWaterExpenses).
-- The update and the delete name no account: the row must be the session's account's
-- (session_account()). No call sends a language: refusals are in the session's (session_lang()).
-- Comma lists are split by comma_items, the items trimmed.

-- procedure SP21s_DiaryWater;1
-- The plot's periods of one status in date order, with the plot's sums per dunam of them all.
SELECT d.FieldCode, d.UserSerial, d.UserCode, d.AYear, d.StatusCode, d.FieldStageCode, d.StageInfo, d.FromDate,
       d.ToDate, d.WaterPerDunamPerDay, d.FertTypeCode, d.FertTypeCode2, d.FertTypeCode3,
       d.FertilizationMethodCode, d.FertilizationMethodCode2, d.FertilizationMethodCode3, d.FertPerm3Water,
       d.FertPerm3Water2, d.FertPerm3Water3, d.FertilizationMethod, d.FertilizationMethod2, d.FertilizationMethod3,
       d.TotWaterPerDunamPerStage, d.TotFertPerDunamPerStage, d.TotFertPerDunamPerStage2, d.TotFertPerDunamPerStage3,
       d.IrrigationInterval, d.IrrigationMethodCode, d.WorkerCode, d.InstractorCode, d.FK,
       sum(d.TotWaterPerDunamPerStage) OVER () AS TotWater,
       sum(d.TotFertPerDunamPerStage + d.TotFertPerDunamPerStage2 + d.TotFertPerDunamPerStage3) OVER () AS TotFert,
       c.WaterM3Cost, c.FertCost, d.FK1
FROM Fields f
JOIN DiaryWater d ON d.FieldCode = f.Code AND d.UserCode = f.UserCode AND d.StatusCode = @PStatusCode
JOIN DiaryWaterCosts c ON c.UserCode = d.UserCode AND c.UserSerial = d.UserSerial
WHERE f.Code = @PField
ORDER BY d.FromDate, d.UserSerial;

-- fragment DiaryWaterRowValid
-- The values both writes refuse; texts that the hosted server would cut are refused here.
SELECT CASE WHEN session_lang() = 2 THEN 'The growth phase is not in the list' ELSE 'שלב גידול לא מוכר' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM FieldStages WHERE Code = @PFieldStageCode);
SELECT CASE WHEN session_lang() = 2 THEN 'End date precedes start date' ELSE 'תאריך הסיום מוקדם מתאריך ההתחלה' END
       AS "@PError"
WHERE @PFromDate IS NULL OR @PToDate IS NULL OR @PToDate < @PFromDate;
SELECT CASE WHEN session_lang() = 2 THEN 'A text is longer than 50 characters' ELSE 'טקסט ארוך מ-50 תווים' END
       AS "@PError"
WHERE max(length(coalesce(@PStageInfo, '')), length(coalesce(@PIrrigationInterval, '')),
          length(coalesce(@PFertilizationMethod, '')), length(coalesce(@PFertilizationMethod2, '')),
          length(coalesce(@PFertilizationMethod3, ''))) > 50;

-- fragment DiaryWaterRowKnown
-- The update and the delete name the row by its plot and serial alone: it must be the session's.
SELECT CASE WHEN session_lang() = 2 THEN 'The record was not found' ELSE 'הרשומה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryWater d JOIN Fields f ON f.Code = d.FieldCode AND f.UserCode = d.UserCode
                  WHERE d.FieldCode = @PFieldCode AND d.UserSerial = @PSerial AND d.UserCode = session_account());

-- procedure SP21iD_DiaryWater;1
-- A new period of a plot of the caller's. @PFK -1 starts a batch: its number comes back in @PFK
-- for the batch's later rows; 0 is a row on its own. A row of status 2 gets its expense row
-- unless @PUpDateExpenses is false.
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PFieldCode AND UserCode = @PUserCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The season is not defined for this user'
            ELSE 'העונה לא מוגדרת עבור המשתמש' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUserCode AND Code = @PAYear);
SELECT CASE WHEN session_lang() = 2 THEN 'Unknown record status' ELSE 'סטטוס לא מוכר' END AS "@PError"
WHERE coalesce(@PStatusCode, 0) NOT IN (1, 2);
SELECT CASE WHEN session_lang() = 2 THEN 'The batch number is not valid' ELSE 'מספר הוראה לא תקין' END AS "@PError"
WHERE coalesce(@PFK, 0) < -1;
-- use DiaryWaterRowValid
INSERT INTO TableKeys (UserCode, TableName, LastKey)
SELECT @PUserCode, 'DiaryWaterFK', coalesce((SELECT max(FK) FROM DiaryWater WHERE UserCode = @PUserCode), 0) + 1
WHERE @PFK = -1
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@PFK";
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUserCode, 'DiaryWater', coalesce((SELECT max(UserSerial) FROM DiaryWater WHERE UserCode = @PUserCode), 0) + 1)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@PSerial";
INSERT INTO DiaryWater (UserCode, UserSerial, AYear, FieldCode, StatusCode, FieldStageCode, StageInfo, FromDate, ToDate,
    WaterPerDunamPerDay, FertTypeCode, FertTypeCode2, FertTypeCode3, FertilizationMethodCode, FertilizationMethodCode2,
    FertilizationMethodCode3, FertPerm3Water, FertPerm3Water2, FertPerm3Water3, FertilizationMethod,
    FertilizationMethod2, FertilizationMethod3, TotWaterPerDunamPerStage, TotFertPerDunamPerStage,
    TotFertPerDunamPerStage2, TotFertPerDunamPerStage3, IrrigationInterval, IrrigationMethodCode, WorkerCode,
    InstractorCode, FK, FK1)
VALUES (@PUserCode, @PSerial, @PAYear, @PFieldCode, @PStatusCode, @PFieldStageCode, coalesce(@PStageInfo, ''),
    @PFromDate, @PToDate, coalesce(@PWaterPerDunamPerDay, 0), coalesce(@PFertTypeCode, 0),
    coalesce(@PFertTypeCode2, 0), coalesce(@PFertTypeCode3, 0), coalesce(@PFertilizationMethodCode, 0),
    coalesce(@PFertilizationMethodCode2, 0), coalesce(@PFertilizationMethodCode3, 0), coalesce(@PFertPerm3Water, 0),
    coalesce(@PFertPerm3Water2, 0), coalesce(@PFertPerm3Water3, 0), coalesce(@PFertilizationMethod, ''),
    coalesce(@PFertilizationMethod2, ''), coalesce(@PFertilizationMethod3, ''),
    coalesce(@PTotWaterPerDunamPerStage, 0), coalesce(@PTotFertPerDunamPerStage, 0),
    coalesce(@PTotFertPerDunamPerStage2, 0), coalesce(@PTotFertPerDunamPerStage3, 0),
    coalesce(@PIrrigationInterval, ''), coalesce(@PIrrigationMethodCode, 0), coalesce(@PWorkerCode, 0),
    coalesce(@PInstractorCode, 0), max(coalesce(@PFK, 0), 0), coalesce(@PFK1, 0));
INSERT INTO DiaryWaterExpenses (UserCode, UserSerial, FK, Amount)
SELECT UserCode, UserSerial, FK, WaterCost + FertCost FROM DiaryWaterCosts
WHERE UserCode = @PUserCode AND UserSerial = @PSerial AND @PStatusCode = 2 AND coalesce(@PUpDateExpenses, 1) <> 0;

-- procedure SP21uD_DiaryWater;1
-- A period rewritten; its batch and status stay as written. An expense changed by hand is
-- recomputed only when @PUpDateExpenses asks for it.
-- use DiaryWaterRowKnown
-- use DiaryWaterRowValid
UPDATE DiaryWater SET FieldStageCode = @PFieldStageCode, StageInfo = coalesce(@PStageInfo, ''), FromDate = @PFromDate,
    ToDate = @PToDate, WaterPerDunamPerDay = coalesce(@PWaterPerDunamPerDay, 0),
    FertTypeCode = coalesce(@PFertTypeCode, 0), FertTypeCode2 = coalesce(@PFertTypeCode2, 0),
    FertTypeCode3 = coalesce(@PFertTypeCode3, 0), FertilizationMethodCode = coalesce(@PFertilizationMethodCode, 0),
    FertilizationMethodCode2 = coalesce(@PFertilizationMethodCode2, 0),
    FertilizationMethodCode3 = coalesce(@PFertilizationMethodCode3, 0), FertPerm3Water = coalesce(@PFertPerm3Water, 0),
    FertPerm3Water2 = coalesce(@PFertPerm3Water2, 0), FertPerm3Water3 = coalesce(@PFertPerm3Water3, 0),
    FertilizationMethod = coalesce(@PFertilizationMethod, ''), FertilizationMethod2 = coalesce(@PFertilizationMethod2, ''),
    FertilizationMethod3 = coalesce(@PFertilizationMethod3, ''),
    TotWaterPerDunamPerStage = coalesce(@PTotWaterPerDunamPerStage, 0),
    TotFertPerDunamPerStage = coalesce(@PTotFertPerDunamPerStage, 0),
    TotFertPerDunamPerStage2 = coalesce(@PTotFertPerDunamPerStage2, 0),
    TotFertPerDunamPerStage3 = coalesce(@PTotFertPerDunamPerStage3, 0),
    IrrigationInterval = coalesce(@PIrrigationInterval, ''), IrrigationMethodCode = coalesce(@PIrrigationMethodCode, 0),
    WorkerCode = coalesce(@PWorkerCode, 0), InstractorCode = coalesce(@PInstractorCode, 0), FK1 = coalesce(@PFK1, 0)
WHERE FieldCode = @PFieldCode AND UserSerial = @PSerial AND UserCode = session_account();
INSERT INTO DiaryWaterExpenses (UserCode, UserSerial, FK, Amount)
SELECT c.UserCode, c.UserSerial, c.FK, c.WaterCost + c.FertCost
FROM DiaryWaterCosts c JOIN DiaryWater d ON d.UserCode = c.UserCode AND d.UserSerial = c.UserSerial
WHERE d.FieldCode = @PFieldCode AND d.UserSerial = @PSerial AND d.StatusCode = 2 AND d.UserCode = session_account()
ON CONFLICT (UserCode, UserSerial) DO UPDATE SET FK = excluded.FK, Amount = excluded.Amount, ManualUpdate = 0
WHERE ManualUpdate = 0 OR coalesce(@PUpDateExpenses, 1) <> 0;

-- procedure SP21d_DiaryWater;1
-- One period of the plot, with its expense row.
-- use DiaryWaterRowKnown
DELETE FROM DiaryWaterExpenses WHERE UserCode = session_account() AND UserSerial = @PSerial;
DELETE FROM DiaryWater WHERE FieldCode = @PFieldCode AND UserSerial = @PSerial AND UserCode = session_account();

-- procedure SP1036_CopyWaterPlan;1
-- The periods of one plot and status copied to the caller's plots of the list (an empty list:
-- every active plot of the plot's season), each copy a row on its own. Amounts for the whole plot
-- (methods 5 and 6) are divided by the area of the plot they are copied to.
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @FromField AND UserCode = @PUserCode);
SELECT CASE WHEN session_lang() = 2 THEN 'Unknown record status' ELSE 'סטטוס לא מוכר' END AS "@PError"
WHERE coalesce(@PStatusCode, 0) NOT IN (1, 2);
CREATE TEMP TABLE WaterCopyTargets (Pos INTEGER NOT NULL, Item TEXT, Code INTEGER);
INSERT INTO WaterCopyTargets (Pos, Item, Code)
SELECT Pos, Item, CASE WHEN Item GLOB '*[^0-9]*' THEN NULL ELSE CAST(Item AS INTEGER) END
FROM (SELECT Pos, trim(Item) AS Item FROM comma_items(@PToFields)) WHERE Item <> '';
SELECT CASE WHEN session_lang() = 2 THEN 'Plot ' || t.Item || ' was not found' ELSE 'חלקה ' || t.Item || ' לא נמצאה' END
       AS "@PError"
FROM WaterCopyTargets t
WHERE t.Code IS NULL OR NOT EXISTS (SELECT 1 FROM Fields f WHERE f.Code = t.Code AND f.UserCode = @PUserCode)
ORDER BY t.Pos LIMIT 1;
INSERT INTO WaterCopyTargets (Pos, Item, Code)
SELECT 0, f.FieldNo, f.Code FROM Fields f
WHERE NOT EXISTS (SELECT 1 FROM WaterCopyTargets)
  AND f.UserCode = @PUserCode AND f.Active = 1 AND f.Code <> @FromField
  AND f.AYear = (SELECT AYear FROM Fields WHERE Code = @FromField);
-- Copied once to each plot, never onto the plot itself.
CREATE TEMP TABLE WaterCopy (N INTEGER PRIMARY KEY, TargetCode INTEGER NOT NULL, TargetYear INTEGER NOT NULL,
    Dunams REAL NOT NULL, SourceSerial INTEGER NOT NULL, Days REAL NOT NULL);
INSERT INTO WaterCopy (TargetCode, TargetYear, Dunams, SourceSerial, Days)
SELECT f.Code, f.AYear, coalesce(f.Dunams, 0), d.UserSerial, julianday(d.ToDate) - julianday(d.FromDate) + 1
FROM (SELECT Code, min(Pos) AS Pos FROM WaterCopyTargets WHERE Code <> @FromField GROUP BY Code) t
JOIN Fields f ON f.Code = t.Code
JOIN DiaryWater d ON d.FieldCode = @FromField AND d.UserCode = @PUserCode AND d.StatusCode = @PStatusCode
ORDER BY t.Pos, f.Code, d.FromDate, d.UserSerial;
SELECT CASE WHEN session_lang() = 2 THEN 'Plot ' || f.FieldNo || ' has no area to divide an amount for the plot by'
            ELSE 'לחלקה ' || f.FieldNo || ' אין שטח, ואין לחלק בו כמות לחלקה' END AS "@PError"
FROM WaterCopy c JOIN Fields f ON f.Code = c.TargetCode
JOIN DiaryWater d ON d.UserCode = @PUserCode AND d.UserSerial = c.SourceSerial
WHERE c.Dunams = 0
  AND ((d.FertilizationMethodCode IN (5, 6) AND d.FertPerm3Water <> 0)
       OR (d.FertilizationMethodCode2 IN (5, 6) AND d.FertPerm3Water2 <> 0)
       OR (d.FertilizationMethodCode3 IN (5, 6) AND d.FertPerm3Water3 <> 0))
ORDER BY c.N LIMIT 1;
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUserCode, 'DiaryWater', coalesce((SELECT max(UserSerial) FROM DiaryWater WHERE UserCode = @PUserCode), 0))
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey, excluded.LastKey);
INSERT INTO DiaryWater (UserCode, UserSerial, AYear, FieldCode, StatusCode, FieldStageCode, StageInfo, FromDate, ToDate,
    WaterPerDunamPerDay, FertTypeCode, FertTypeCode2, FertTypeCode3, FertilizationMethodCode, FertilizationMethodCode2,
    FertilizationMethodCode3, FertPerm3Water, FertPerm3Water2, FertPerm3Water3, FertilizationMethod,
    FertilizationMethod2, FertilizationMethod3, TotWaterPerDunamPerStage, TotFertPerDunamPerStage,
    TotFertPerDunamPerStage2, TotFertPerDunamPerStage3, IrrigationInterval, IrrigationMethodCode, WorkerCode,
    InstractorCode, FK, FK1)
SELECT d.UserCode, k.LastKey + c.N, c.TargetYear, c.TargetCode, d.StatusCode, d.FieldStageCode, d.StageInfo, d.FromDate,
       d.ToDate, d.WaterPerDunamPerDay, d.FertTypeCode, d.FertTypeCode2, d.FertTypeCode3, d.FertilizationMethodCode,
       d.FertilizationMethodCode2, d.FertilizationMethodCode3, d.FertPerm3Water, d.FertPerm3Water2, d.FertPerm3Water3,
       d.FertilizationMethod, d.FertilizationMethod2, d.FertilizationMethod3, d.TotWaterPerDunamPerStage,
       CASE d.FertilizationMethodCode WHEN 5 THEN coalesce(d.FertPerm3Water / c.Dunams, 0)
            WHEN 6 THEN coalesce(c.Days * d.FertPerm3Water / c.Dunams, 0) ELSE d.TotFertPerDunamPerStage END,
       CASE d.FertilizationMethodCode2 WHEN 5 THEN coalesce(d.FertPerm3Water2 / c.Dunams, 0)
            WHEN 6 THEN coalesce(c.Days * d.FertPerm3Water2 / c.Dunams, 0) ELSE d.TotFertPerDunamPerStage2 END,
       CASE d.FertilizationMethodCode3 WHEN 5 THEN coalesce(d.FertPerm3Water3 / c.Dunams, 0)
            WHEN 6 THEN coalesce(c.Days * d.FertPerm3Water3 / c.Dunams, 0) ELSE d.TotFertPerDunamPerStage3 END,
       d.IrrigationInterval, d.IrrigationMethodCode, d.WorkerCode, d.InstractorCode, 0, d.FK1
FROM WaterCopy c
JOIN DiaryWater d ON d.UserCode = @PUserCode AND d.UserSerial = c.SourceSerial
JOIN TableKeys k ON k.UserCode = @PUserCode AND k.TableName = 'DiaryWater'
ORDER BY c.N;
INSERT INTO DiaryWaterExpenses (UserCode, UserSerial, FK, Amount)
SELECT e.UserCode, e.UserSerial, e.FK, e.WaterCost + e.FertCost
FROM WaterCopy c
JOIN TableKeys k ON k.UserCode = @PUserCode AND k.TableName = 'DiaryWater'
JOIN DiaryWaterCosts e ON e.UserCode = @PUserCode AND e.UserSerial = k.LastKey + c.N
WHERE @PStatusCode = 2;
UPDATE TableKeys SET LastKey = LastKey + (SELECT count(*) FROM WaterCopy)
WHERE UserCode = @PUserCode AND TableName = 'DiaryWater';
DROP TABLE WaterCopy;
DROP TABLE WaterCopyTargets;

-- procedure SP90s_DiariesSelectForUpdate;1
-- One batch of the caller's as the batch entry took it: the first row's period and choices, its
-- plots in the order they were written, their area, the water and each amount as typed (a total
-- for the plots is the share of one plot's water times the area and the days; a method-5 amount
-- the sum of the plots' shares). Irrigation (diary type 7) only; no row for anything else.
WITH b AS (
    SELECT d.*, f.FieldNo, coalesce(f.Dunams, 0) AS Dunams
    FROM DiaryWater d JOIN Fields f ON f.Code = d.FieldCode
    WHERE @PDiaryType = 7 AND d.UserCode = @PUser AND d.FK = @PFK AND d.FK <> 0 AND d.StatusCode = @PStatusCode
    ORDER BY d.UserSerial),
s AS (
    SELECT group_concat(FieldCode, ',') AS FieldsCodes, group_concat(FieldNo, ',') AS Fields, sum(Dunams) AS TotDunams,
           sum(FertPerm3Water) AS Sum1, sum(FertPerm3Water2) AS Sum2, sum(FertPerm3Water3) AS Sum3
    FROM b),
h AS (SELECT * FROM b ORDER BY UserSerial LIMIT 1)
SELECT h.FromDate AS Fromdate, h.ToDate, h.FieldStageCode, s.FieldsCodes, s.Fields, s.TotDunams, h.FertTypeCode,
       h.FertTypeCode2, h.FertTypeCode3, h.FertilizationMethodCode, h.FertilizationMethodCode2,
       h.FertilizationMethodCode3, h.WorkerCode, h.IrrigationInterval,
       CASE WHEN h.IrrigationMethodCode = 2 THEN 1 ELSE 0 END AS WaterCalcMethod,
       CASE WHEN h.IrrigationMethodCode = 2
            THEN h.WaterPerDunamPerDay * s.TotDunams * (julianday(h.ToDate) - julianday(h.FromDate) + 1)
            ELSE h.WaterPerDunamPerDay END AS WaterPerDunamPerDay,
       h.InstractorCode,
       CASE WHEN h.FertilizationMethodCode = 5 THEN s.Sum1 ELSE h.FertPerm3Water END AS FertAmount1,
       CASE WHEN h.FertilizationMethodCode2 = 5 THEN s.Sum2 ELSE h.FertPerm3Water2 END AS FertAmount2,
       CASE WHEN h.FertilizationMethodCode3 = 5 THEN s.Sum3 ELSE h.FertPerm3Water3 END AS FertAmount3
FROM h, s;

-- procedure SP90d_DiariesDeleteBeforeUpdate;1
-- The rows of one batch of the caller's and their expense rows, before the batch is written anew.
SELECT CASE WHEN session_lang() = 2 THEN 'Unknown diary type' ELSE 'סוג יומן לא מוכר' END AS "@PError"
WHERE coalesce(@PDiaryType, 0) <> 7;
SELECT CASE WHEN session_lang() = 2 THEN 'The batch number is not valid' ELSE 'מספר הוראה לא תקין' END AS "@PError"
WHERE coalesce(@PFK, 0) <= 0;
SELECT CASE WHEN session_lang() = 2 THEN 'The batch was not found' ELSE 'ההוראה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryWater WHERE UserCode = @PUser AND FK = @PFK AND StatusCode = @PStatusCode);
DELETE FROM DiaryWaterExpenses
WHERE UserCode = @PUser AND UserSerial IN (SELECT UserSerial FROM DiaryWater
                                           WHERE UserCode = @PUser AND FK = @PFK AND StatusCode = @PStatusCode);
DELETE FROM DiaryWater WHERE UserCode = @PUser AND FK = @PFK AND StatusCode = @PStatusCode;

-- fragment IrrigationDemo
-- The demo season's irrigation: plot 1's plan and what was done after it, and one batch over the
-- greenhouse plots 4 and 5; two fertilisers a record, and prices for the water and the inputs.
UPDATE Users SET FertsAmount = 2 WHERE UserCode = @PUser;
UPDATE Products SET Price = CASE UserSerial WHEN 2 THEN 2.4 WHEN 3 THEN 6.5 WHEN 9 THEN 7.2 WHEN 11 THEN 1.9
                                            WHEN 12 THEN 1.2 WHEN 13 THEN 0.8 WHEN 14 THEN 0.6 ELSE 1.0 END
WHERE UserCode = @PUser AND (DepartmentCode = 7 OR UserSerial IN (2, 3, 9));
WITH r (Serial, FieldNo, Status, Stage, Info, FromDay, ToDay, Water, F1, M1, A1, F2, M2, A2, Interval, Method, FK) AS (
    VALUES (1, '1', 1, 3, 'שתילים צעירים', '-02-01', '-02-28', 1.2, 3, 1, 0.5, 9, 2, 0.2, 'כל יומיים', 0, 0),
           (2, '1', 1, 4, '', '-03-01', '-03-31', 2.0, 3, 1, 0.8, 9, 2, 0.3, 'יומי', 0, 0),
           (3, '1', 1, 6, '', '-04-01', '-05-15', 3.0, 3, 1, 1.0, 2, 3, 5, 'פעמיים ביום', 0, 0),
           (4, '1', 2, 3, 'שתילים צעירים', '-02-01', '-02-28', 1.3, 3, 1, 0.5, 9, 2, 0.2, 'כל יומיים', 0, 0),
           (5, '1', 2, 4, '', '-03-01', '-03-31', 2.1, 3, 1, 0.8, 9, 2, 0.3, 'יומי', 0, 0),
           (6, '4', 2, 3, '', '-09-15', '-10-14', 1.5, 9, 1, 0.6, 0, 0, 0, 'יומי', 1, 1),
           (7, '5', 2, 3, '', '-09-15', '-10-14', 1.5, 9, 1, 0.6, 0, 0, 0, 'יומי', 1, 1)),
x AS (
    SELECT r.*, f.Code AS FieldCode, julianday(@PYear || r.ToDay) - julianday(@PYear || r.FromDay) + 1 AS Days
    FROM r JOIN Fields f ON f.UserCode = @PUser AND f.AYear = @PYear AND f.FieldNo = r.FieldNo)
INSERT INTO DiaryWater (UserCode, UserSerial, AYear, FieldCode, StatusCode, FieldStageCode, StageInfo, FromDate, ToDate,
    WaterPerDunamPerDay, FertTypeCode, FertTypeCode2, FertilizationMethodCode, FertilizationMethodCode2, FertPerm3Water,
    FertPerm3Water2, TotWaterPerDunamPerStage, TotFertPerDunamPerStage, TotFertPerDunamPerStage2, IrrigationInterval,
    IrrigationMethodCode, WorkerCode, InstractorCode, FK)
SELECT @PUser, Serial, @PYear, FieldCode, Status, Stage, Info, @PYear || FromDay || ' 00:00:00',
       @PYear || ToDay || ' 00:00:00', Water, F1, F2, M1, M2, A1, A2, Days * Water,
       CASE M1 WHEN 1 THEN Days * A1 * Water WHEN 2 THEN Days * A1 WHEN 3 THEN A1 ELSE 0 END,
       CASE M2 WHEN 1 THEN Days * A2 * Water WHEN 2 THEN Days * A2 WHEN 3 THEN A2 ELSE 0 END,
       Interval, Method, 1, 1, FK
FROM x;
INSERT INTO DiaryWaterExpenses (UserCode, UserSerial, FK, Amount)
SELECT c.UserCode, c.UserSerial, c.FK, c.WaterCost + c.FertCost
FROM DiaryWaterCosts c JOIN DiaryWater d ON d.UserCode = c.UserCode AND d.UserSerial = c.UserSerial
WHERE c.UserCode = @PUser AND d.StatusCode = 2;
