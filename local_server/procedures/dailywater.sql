-- The daily irrigation diary's day over the season's active plots, and the daily water
-- consumption chart: its figures staged per account from the chosen plots' records, then read.
-- The staging call names plots by their codes: each must be the caller's.

-- procedure SP21s_DiaryWaterDaily;1
-- Every active plot of the season in plot-number order, each with its entry of the day: a
-- record of @PStatusCode whose first and last days are the day (the latest when there are
-- several). A plot without one has UserSerial 0 and no entry columns.
SELECT f.Code AS FieldCode, f.FieldNo, f.FieldDesc,
       CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS LuType,
       f.PlantDate, f.Dunams, coalesce(d.UserSerial, 0) AS UserSerial, d.FieldStageCode, d.StageInfo,
       d.WaterPerDunamPerDay, d.WaterPerDunamPerDay * f.Dunams AS WaterPerFieldPerDay,
       d.FertTypeCode, d.FertTypeCode2, d.FertTypeCode3,
       d.FertilizationMethodCode, d.FertilizationMethodCode2, d.FertilizationMethodCode3,
       d.FertPerm3Water, d.FertPerm3Water2, d.FertPerm3Water3, d.TotWaterPerDunamPerStage,
       d.TotFertPerDunamPerStage, d.TotFertPerDunamPerStage2, d.TotFertPerDunamPerStage3,
       d.IrrigationInterval, d.IrrigationMethodCode, d.WorkerCode, d.InstractorCode
FROM Fields f
LEFT JOIN Types t ON t.Code = f.TypeCode
LEFT JOIN DiaryWater d ON d.UserCode = f.UserCode AND d.UserSerial = (
    SELECT max(x.UserSerial) FROM DiaryWater x
    WHERE x.FieldCode = f.Code AND x.StatusCode = @PStatusCode
      AND x.FromDate >= date(@PDate) AND x.FromDate < date(@PDate, '+1 day')
      AND x.ToDate >= date(@PDate) AND x.ToDate < date(@PDate, '+1 day') AND x.UserCode = f.UserCode)
WHERE f.UserCode = @PUserCode AND f.AYear = @PYear AND f.Active = 1
ORDER BY CAST(f.FieldNo AS INTEGER), f.FieldNo, f.Code;

-- procedure SPR3_WaterPlan;1
-- Stages the chart of the account's season @PYear: every day from the first to the last that a
-- done record (status 2) of the chosen plots covers, with the water of them all on that day (a
-- record's water per dunam per day times its plot's area, on every day of its period; 0 on a day
-- none covers). @PWhere holds the chosen plots' codes, "12,15,20", and nothing else; empty, every
-- plot of the season. A record adds its water where its period starts and takes it away the day
-- after it ends, so the days come from one running sum whatever the periods' lengths.
SELECT CASE WHEN session_lang() = 2 THEN 'The chosen plots are not a list of plot codes'
            ELSE 'החלקות שנבחרו אינן רשימת קודי חלקות' END AS "@PError"
WHERE coalesce(@PWhere, '') <> ''
  AND (@PWhere GLOB '*[^0-9,]*' OR EXISTS (SELECT 1 FROM comma_items(@PWhere) WHERE Item = ''));
SELECT CASE WHEN session_lang() = 2 THEN 'Plot code ' || i.Item || ' was not found'
            ELSE 'קוד חלקה ' || i.Item || ' לא נמצא' END AS "@PError"
FROM comma_items(@PWhere) i
WHERE coalesce(@PWhere, '') <> ''
  AND NOT EXISTS (SELECT 1 FROM Fields f WHERE f.Code = CAST(i.Item AS INTEGER) AND f.UserCode = @PUser)
ORDER BY i.Pos LIMIT 1;
DELETE FROM WaterPlanDays WHERE UserCode = @PUser;
WITH RECURSIVE
chosen (Code) AS (SELECT CAST(Item AS INTEGER) FROM comma_items(@PWhere) WHERE Item <> ''),
records (FirstDay, AfterLastDay, Water) AS (
    SELECT julianday(date(d.FromDate)), julianday(date(d.ToDate)) + 1, d.WaterPerDunamPerDay * coalesce(f.Dunams, 0)
    FROM Fields f JOIN DiaryWater d ON d.FieldCode = f.Code AND d.UserCode = f.UserCode AND d.StatusCode = 2
    WHERE f.UserCode = @PUser AND f.AYear = @PYear
      AND (coalesce(@PWhere, '') = '' OR f.Code IN (SELECT Code FROM chosen))),
steps (Day, Water, Records) AS (
    SELECT FirstDay, Water, 1 FROM records UNION ALL SELECT AfterLastDay, -Water, -1 FROM records),
changes (Day, Water, Records) AS (SELECT Day, sum(Water), sum(Records) FROM steps GROUP BY Day),
runs (Day, NextChange, TotWater, Covering) AS (
    SELECT Day, lead(Day) OVER (ORDER BY Day), sum(Water) OVER (ORDER BY Day), sum(Records) OVER (ORDER BY Day)
    FROM changes),
days (Day, NextChange, TotWater) AS (
    SELECT Day, NextChange, CASE WHEN Covering > 0 THEN TotWater ELSE 0 END FROM runs WHERE NextChange IS NOT NULL
    UNION ALL
    SELECT Day + 1, NextChange, TotWater FROM days WHERE Day + 1 < NextChange)
INSERT INTO WaterPlanDays (UserCode, ADate, TotWater)
SELECT @PUser, date(Day) || ' 00:00:00', TotWater FROM days;

-- procedure SPR3_WaterPlanRpt;1
-- The chart's days as the last staging left them, in date order.
SELECT UserCode, ADate, TotWater FROM WaterPlanDays WHERE UserCode = @PUser ORDER BY ADate;
