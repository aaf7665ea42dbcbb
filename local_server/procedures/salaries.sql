-- A month's salaries: the rows of the salary calculation, their sums from the month's time
-- sheets, days off and advances, and what the salary statements print. The calls carry no
-- language: refusals take the login's (session_lang()). Every write names its account, and a
-- row of another account is not found.

-- Shared pieces ---------------------------------------------------------------------------------

-- fragment PayingHoldingGiven
-- A salary row names the holding that pays it (after PayrollWorkerKnown and PayrollMonthValid).
SELECT CASE WHEN session_lang() = 2 THEN 'The paying holding is missing' ELSE 'חסר מספר משק משלם' END AS "@PError"
WHERE @PVornPayingNo IS NULL;

-- fragment SalarySums
-- Per worker and pair of holdings of the month in temp.SalaryMonth (AYear, AMonth), into
-- temp.SalarySums: the time sheets' hours (their fractions of a day as hours), the worker's group
-- prices, the worker's and the group's bonus and the worker's advances of the month. The month's
-- days off (type 1 days off, 2 sickness, any other type other days) go to one row of the worker:
-- the first pair worked and paid at one holding, or the first pair when there is none, so they
-- are counted once.
CREATE TEMP TABLE SalarySums AS
WITH Month (AYear, AMonth, First, Next) AS (
    SELECT AYear, AMonth, printf('%04d-%02d-01', AYear, AMonth), date(printf('%04d-%02d-01', AYear, AMonth), '+1 month')
    FROM temp.SalaryMonth),
Hours AS (
    SELECT t.WorkerCode, t.VornNo, t.VornPayingNo, round(sum(t.TotRegular) * 24, 4) AS RegHours,
           round(sum(t.TotExtra) * 24, 4) AS ExtraHours, round(sum(t.TotExtra2) * 24, 4) AS ExtraHours2,
           row_number() OVER (PARTITION BY t.WorkerCode
                              ORDER BY t.VornNo IS t.VornPayingNo DESC, t.VornNo, t.VornPayingNo) AS Place
    FROM WorkersTimeSheet t JOIN Month m ON t.AYear = m.AYear AND t.AMonth = m.AMonth
    WHERE t.UserCode = @PUser
    GROUP BY t.WorkerCode, t.VornNo, t.VornPayingNo),
Advances AS (
    SELECT p.WorkerCode, sum(p.TotMoney) AS InAdvance
    FROM WorkersPayments p JOIN Month m ON p.AYear = m.AYear AND p.AMonth = m.AMonth
    WHERE p.UserCode = @PUser
    GROUP BY p.WorkerCode),
DaysOff AS (
    SELECT o.WorkerCode, sum(CASE WHEN o.DaysOffTypeCode = 1 THEN o.Amount ELSE 0 END) AS DaysOff,
           sum(CASE WHEN o.DaysOffTypeCode = 2 THEN o.Amount ELSE 0 END) AS SicknessDays,
           sum(CASE WHEN o.DaysOffTypeCode NOT IN (1, 2) THEN o.Amount ELSE 0 END) AS OtherDays
    FROM WorkersDaysOff o JOIN Month m ON o.ADate >= m.First AND o.ADate < m.Next
    WHERE o.UserCode = @PUser
    GROUP BY o.WorkerCode)
SELECT h.WorkerCode, h.VornNo, h.VornPayingNo, h.RegHours, h.RegHours AS RegHoursForCalc, h.ExtraHours,
       h.ExtraHours2, coalesce(g.HourPrice, 0) AS HourPrice, coalesce(g.ExtraHourPrice, 0) AS ExtraHourPrice,
       coalesce(g.ExtraHourPrice2, 0) AS ExtraHourPrice2, coalesce(w.Bonus, 0) AS WorkerBonus,
       coalesce(g.GroupBonus, 0) AS GroupBonus, coalesce(a.InAdvance, 0) AS InAdvance,
       CASE WHEN h.Place = 1 THEN coalesce(o.DaysOff, 0) ELSE 0 END AS DaysOff,
       CASE WHEN h.Place = 1 THEN coalesce(o.SicknessDays, 0) ELSE 0 END AS SicknessDays,
       CASE WHEN h.Place = 1 THEN coalesce(o.OtherDays, 0) ELSE 0 END AS OtherDays
FROM Hours h
JOIN Workers w ON w.UserCode = @PUser AND w.Code = h.WorkerCode
LEFT JOIN WorkersGroups g ON g.UserCode = w.UserCode AND g.Code = w.WorkersGroupCode
LEFT JOIN Advances a ON a.WorkerCode = h.WorkerCode
LEFT JOIN DaysOff o ON o.WorkerCode = h.WorkerCode
ORDER BY w.Name, h.WorkerCode, h.VornNo, h.VornPayingNo;

-- fragment StatementWorkers
-- The statement's workers: those of the comma list @PWorkers, every worker when it is empty.
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || c.Item || ' was not found' ELSE 'עובד ' || c.Item || ' לא נמצא' END
       AS "@PError"
FROM comma_items(@PWorkers) c
WHERE trim(c.Item) <> '' AND trim(c.Item) GLOB '*[^0-9]*'
LIMIT 1;

-- Salary rows ------------------------------------------------------------------------------------

-- procedure SP24s_WorkersSelerys;1
-- The month's rows, by worker.
SELECT s.UserCode, s.WorkerCode, s.Ayear, s.AMonth, s.VornNo, s.VornPayingNo, s.RegularHours, s.RegularHoursForCalc,
       s.ExtraHours, s.ExtraHours2, s.PricePerRegularHour, s.PricePerExtraHours, s.PricePerExtraHours2, s.Bonuses,
       s.ExtraBonus, s.TotalPayment, s.InAdvancePayments, s.DaysOff, s.SicknessDays, s.OtherDays, s.Remarks
FROM WorkersSelerys s
LEFT JOIN Workers w ON w.UserCode = s.UserCode AND w.Code = s.WorkerCode
WHERE s.UserCode = @PUser AND s.Ayear = @PYear AND s.AMonth = @PMonth
ORDER BY w.Name, s.WorkerCode, s.VornNo, s.VornPayingNo;

-- procedure SP24i_workersSelerys;1
-- use PayrollWorkerKnown
-- use PayrollMonthValid
-- use PayingHoldingGiven
SELECT CASE WHEN session_lang() = 2
            THEN 'The month already has a salary row of worker ' || @PWorker || ' worked at holding '
                 || coalesce(@PVornNo, '') || ' and paid by holding ' || @PVornPayingNo
            ELSE 'לעובד ' || @PWorker || ' כבר קיימת שורת שכר לחודש במשק אב ' || coalesce(@PVornNo, '')
                 || ' ובמשק משלם ' || @PVornPayingNo END AS "@PError"
WHERE EXISTS (SELECT 1 FROM WorkersSelerys
              WHERE UserCode = @PUser AND Ayear = @PYear AND AMonth = @PMonth AND WorkerCode = @PWorker
                AND VornNo IS @PVornNo AND VornPayingNo = @PVornPayingNo);
INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo, RegularHours,
    RegularHoursForCalc, ExtraHours, ExtraHours2, PricePerRegularHour, PricePerExtraHours, PricePerExtraHours2,
    Bonuses, ExtraBonus, TotalPayment, InAdvancePayments, DaysOff, SicknessDays, OtherDays, Remarks)
VALUES (@PUser, @PWorker, @PYear, @PMonth, @PVornNo, @PVornPayingNo, coalesce(@PRegularHours, 0),
        @PRegularHoursForCalc, coalesce(@PExtraHours, 0), @PExtraHours2, coalesce(@PPricePerRegularHour, 0),
        coalesce(@PPricePerExtraHours, 0), @PPricePerExtraHours2, coalesce(@PBonuses, 0), coalesce(@PExtraBonus, 0),
        @PTotalPayment, coalesce(@PInAdvancePayments, 0), @PDaysOff, @PSicknessDays, @POtherDays,
        coalesce(@PRemarks, ''));

-- procedure SP24u_workersSelerys;1
-- The row is found by the holdings it had when its edit began; it may move to another pair that
-- the worker has no row of yet.
-- use PayrollWorkerKnown
-- use PayrollMonthValid
-- use PayingHoldingGiven
SELECT CASE WHEN session_lang() = 2 THEN 'The salary row was not found' ELSE 'שורת השכר לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersSelerys
                  WHERE UserCode = @PUser AND Ayear = @PYear AND AMonth = @PMonth AND WorkerCode = @PWorker
                    AND VornNo IS @POldVornNo AND VornPayingNo IS @POldVornPayingNo);
SELECT CASE WHEN session_lang() = 2
            THEN 'The month already has a salary row of worker ' || @PWorker || ' worked at holding '
                 || coalesce(@PVornNo, '') || ' and paid by holding ' || @PVornPayingNo
            ELSE 'לעובד ' || @PWorker || ' כבר קיימת שורת שכר לחודש במשק אב ' || coalesce(@PVornNo, '')
                 || ' ובמשק משלם ' || @PVornPayingNo END AS "@PError"
WHERE (@PVornNo IS NOT @POldVornNo OR @PVornPayingNo IS NOT @POldVornPayingNo)
  AND EXISTS (SELECT 1 FROM WorkersSelerys
              WHERE UserCode = @PUser AND Ayear = @PYear AND AMonth = @PMonth AND WorkerCode = @PWorker
                AND VornNo IS @PVornNo AND VornPayingNo = @PVornPayingNo);
UPDATE WorkersSelerys
SET VornNo = @PVornNo, VornPayingNo = @PVornPayingNo, RegularHours = coalesce(@PRegularHours, 0),
    RegularHoursForCalc = @PRegularHoursForCalc, ExtraHours = coalesce(@PExtraHours, 0), ExtraHours2 = @PExtraHours2,
    PricePerRegularHour = coalesce(@PPricePerRegularHour, 0), PricePerExtraHours = coalesce(@PPricePerExtraHours, 0),
    PricePerExtraHours2 = @PPricePerExtraHours2, Bonuses = coalesce(@PBonuses, 0),
    ExtraBonus = coalesce(@PExtraBonus, 0), TotalPayment = @PTotalPayment,
    InAdvancePayments = coalesce(@PInAdvancePayments, 0), DaysOff = @PDaysOffDays, SicknessDays = @PSicknessDays,
    OtherDays = @POtherDays, Remarks = coalesce(@PRemarks, '')
WHERE UserCode = @PUser AND Ayear = @PYear AND AMonth = @PMonth AND WorkerCode = @PWorker
  AND VornNo IS @POldVornNo AND VornPayingNo IS @POldVornPayingNo;

-- procedure SP24d_workersSelerys;1
SELECT CASE WHEN session_lang() = 2 THEN 'The salary row was not found' ELSE 'שורת השכר לא נמצאה' END AS "@PError"
WHERE @PUser IS NOT session_account()
   OR NOT EXISTS (SELECT 1 FROM WorkersSelerys
                  WHERE UserCode = @PUser AND Ayear = @PYear AND AMonth = @PMonth AND WorkerCode = @PWorker
                    AND VornNo IS @PVornNo AND VornPayingNo IS @PVornPayingNo);
DELETE FROM WorkersSelerys
WHERE UserCode = @PUser AND Ayear = @PYear AND AMonth = @PMonth AND WorkerCode = @PWorker
  AND VornNo IS @PVornNo AND VornPayingNo IS @PVornPayingNo;

-- The calculation ------------------------------------------------------------------------------

-- procedure SP24calc_WorkersSelerysC;1
-- The month's sums per worker and pair of holdings, for the rows the screen has not yet.
CREATE TEMP TABLE SalaryMonth AS SELECT @PYear AS AYear, @PMonth AS AMonth;
-- use SalarySums
DROP TABLE temp.SalaryMonth;
SELECT WorkerCode, VornNo, VornPayingNo, RegHours, RegHoursForCalc, ExtraHours, ExtraHours2, HourPrice, ExtraHourPrice,
       ExtraHourPrice2, WorkerBonus, GroupBonus, InAdvance, DaysOff, SicknessDays, OtherDays
FROM temp.SalarySums ORDER BY rowid;
DROP TABLE temp.SalarySums;

-- fragment MonthAdvances
-- Each worker's advances of the month.
SELECT WorkerCode, sum(TotMoney) AS InAdvance
FROM WorkersPayments
WHERE UserCode = @PUser AND AYear = @PYear AND AMonth = @PMonth
GROUP BY WorkerCode ORDER BY WorkerCode;

-- procedure SP24calc_InAdvanceSelerys;1
-- The advances a typed row of a worker takes.
-- use MonthAdvances

-- procedure SP24calc_Payments;1
-- The advances the rows are refreshed with.
-- use MonthAdvances

-- Statements -------------------------------------------------------------------------------------

-- procedure SP24s_WorkersFromWorkersSelerys;1
-- The totals list: every salary row of the month with its worker (a day's hours are the
-- group's), by paying holding.
SELECT s.UserCode, s.WorkerCode, s.Ayear, s.AMonth, s.VornNo, s.VornPayingNo, s.RegularHours, s.RegularHoursForCalc,
       s.ExtraHours, s.ExtraHours2, s.PricePerRegularHour, s.PricePerExtraHours, s.PricePerExtraHours2, s.Bonuses,
       s.ExtraBonus, s.TotalPayment, s.InAdvancePayments, s.Remarks, s.DaysOff, s.SicknessDays, s.OtherDays,
       w.Name, w.EngName, g.HoursInWorkingDay, w.PassportNo
FROM WorkersSelerys s
JOIN Workers w ON w.UserCode = s.UserCode AND w.Code = s.WorkerCode
LEFT JOIN WorkersGroups g ON g.UserCode = w.UserCode AND g.Code = w.WorkersGroupCode
WHERE s.UserCode = @PUser AND s.Ayear = @PYear AND s.AMonth = @PMonth
ORDER BY s.VornPayingNo, w.Name, s.WorkerCode, s.VornNo;

-- procedure SP24sB_WorkersFromWorkersSelerys;1
-- A statement per worker of the list (every worker when it is empty): the worker's rows of the
-- month summed over the holdings, at the group's prices the rows carry.
-- use StatementWorkers
SELECT s.UserCode, s.WorkerCode, s.Ayear, s.AMonth, sum(s.RegularHours) AS RegularHours,
       sum(coalesce(s.RegularHoursForCalc, 0)) AS RegularHoursForCalc, sum(s.ExtraHours) AS ExtraHours,
       sum(coalesce(s.ExtraHours2, 0)) AS ExtraHours2, max(s.PricePerRegularHour) AS PricePerRegularHour,
       max(s.PricePerExtraHours) AS PricePerExtraHours, max(coalesce(s.PricePerExtraHours2, 0)) AS PricePerExtraHours2,
       sum(s.Bonuses) AS Bonuses, sum(s.ExtraBonus) AS ExtraBonus, sum(coalesce(s.TotalPayment, 0)) AS TotalPayment,
       sum(s.InAdvancePayments) AS InAdvancePayments, group_concat(nullif(s.Remarks, ''), ', ') AS Remarks,
       sum(coalesce(s.DaysOff, 0)) AS DaysOff, sum(coalesce(s.SicknessDays, 0)) AS SicknessDays,
       sum(coalesce(s.OtherDays, 0)) AS OtherDays, w.Name, w.EngName, g.HoursInWorkingDay
FROM WorkersSelerys s
JOIN Workers w ON w.UserCode = s.UserCode AND w.Code = s.WorkerCode
LEFT JOIN WorkersGroups g ON g.UserCode = w.UserCode AND g.Code = w.WorkersGroupCode
WHERE s.UserCode = @PUser AND s.Ayear = @PYear AND s.AMonth = @PMonth
  AND (trim(coalesce(@PWorkers, '')) = ''
       OR s.WorkerCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PWorkers) WHERE trim(Item) <> ''))
GROUP BY s.WorkerCode
ORDER BY w.Name, s.WorkerCode;

-- procedure SP23sA_workersPayments;1
-- The advances of the month of the workers of the list (every worker when it is empty).
-- use StatementWorkers
SELECT p.UserSerial, p.UserCode, p.WorkerCode, p.AYear, p.AMonth, p.ADate, p.TotMoney, p.Remarks
FROM WorkersPayments p
WHERE p.UserCode = @PUser AND p.AYear = @PYear AND p.AMonth = @PMonth
  AND (trim(coalesce(@PWorkers, '')) = ''
       OR p.WorkerCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PWorkers) WHERE trim(Item) <> ''))
ORDER BY p.WorkerCode, p.ADate, p.UserSerial;

-- procedure SP22s_WorkersTimeSheet;1
-- A worker's days of the month as the statement prints them: the regular hours paid for as
-- hours, the days off of each kind that begin on the row's day (on its first row), and the
-- count of the days worked in the month on every row.
WITH Off AS (
    SELECT date(o.ADate) AS ADate, sum(CASE WHEN o.DaysOffTypeCode = 1 THEN o.Amount ELSE 0 END) AS DaysOff,
           sum(CASE WHEN o.DaysOffTypeCode = 2 THEN o.Amount ELSE 0 END) AS SicknessDays,
           sum(CASE WHEN o.DaysOffTypeCode NOT IN (1, 2) THEN o.Amount ELSE 0 END) AS OtherDays
    FROM WorkersDaysOff o
    WHERE o.UserCode = @PUser AND o.WorkerCode = @PWorker AND o.ADate >= printf('%04d-%02d-01', @PYear, @PMonth)
      AND o.ADate < date(printf('%04d-%02d-01', @PYear, @PMonth), '+1 month')
    GROUP BY date(o.ADate)),
Sheet AS (
    SELECT t.rowid AS RowKey, t.*, t.rowid = min(t.rowid) OVER (PARTITION BY t.ADay) AS FirstOfDay
    FROM WorkersTimeSheet t
    WHERE t.UserCode = @PUser AND t.WorkerCode = @PWorker AND t.AYear = @PYear AND t.AMonth = @PMonth)
SELECT t.ADate, t.ADay, t.s1, t.e1, t.s2, t.e2, t.s3, t.e3, t.Holiday, t.TotRegular, t.TotExtra, t.TotExtra2,
       round(t.TotRegular * 24, 4) AS TotRegularForSelery, t.VornNo, t.VornPayingNo,
       CASE WHEN t.FirstOfDay THEN coalesce(o.DaysOff, 0) ELSE 0 END AS DaysOff,
       CASE WHEN t.FirstOfDay THEN coalesce(o.SicknessDays, 0) ELSE 0 END AS SicknessDays,
       CASE WHEN t.FirstOfDay THEN coalesce(o.OtherDays, 0) ELSE 0 END AS OtherDays,
       sum(t.FirstOfDay) OVER () AS ToatlDays
FROM Sheet t
LEFT JOIN Off o ON o.ADate = date(t.ADate)
ORDER BY t.ADay, t.RowKey;

-- Demo account -----------------------------------------------------------------------------------

-- fragment DemoSalaryMonth
-- The month of the demo's time sheets (last month), for SalarySums.
CREATE TEMP TABLE SalaryMonth AS
SELECT CAST(strftime('%Y', 'now', 'localtime', 'start of month', '-1 month') AS INTEGER) AS AYear,
       CAST(strftime('%m', 'now', 'localtime', 'start of month', '-1 month') AS INTEGER) AS AMonth;

-- fragment DemoSalaries
-- The demo's month calculated as the salary screen calculates it: the bonuses and advances on
-- the rows worked and paid at one holding, and one special bonus.
INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo, RegularHours,
    RegularHoursForCalc, ExtraHours, ExtraHours2, PricePerRegularHour, PricePerExtraHours, PricePerExtraHours2,
    Bonuses, ExtraBonus, TotalPayment, InAdvancePayments, DaysOff, SicknessDays, OtherDays, Remarks)
SELECT @PUser, s.WorkerCode, m.AYear, m.AMonth, s.VornNo, s.VornPayingNo, s.RegHours, s.RegHoursForCalc, s.ExtraHours,
       s.ExtraHours2, s.HourPrice, s.ExtraHourPrice, s.ExtraHourPrice2, s.Bonuses, s.ExtraBonus,
       round(s.RegHoursForCalc * s.HourPrice + s.ExtraHours * s.ExtraHourPrice + s.ExtraHours2 * s.ExtraHourPrice2
             + s.Bonuses + s.ExtraBonus, 2),
       CASE WHEN s.VornNo IS s.VornPayingNo THEN s.InAdvance ELSE 0 END, s.DaysOff, s.SicknessDays, s.OtherDays,
       CASE WHEN s.ExtraBonus > 0 THEN 'בונוס קטיף' ELSE '' END
FROM (SELECT *, CASE WHEN VornNo IS VornPayingNo THEN WorkerBonus + GroupBonus ELSE 0 END AS Bonuses,
             CASE WHEN WorkerCode = 9 AND VornNo IS VornPayingNo THEN 250 ELSE 0 END AS ExtraBonus
      FROM temp.SalarySums) s
CROSS JOIN temp.SalaryMonth m;
DROP TABLE temp.SalarySums;
DROP TABLE temp.SalaryMonth;
