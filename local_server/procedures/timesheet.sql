-- A worker's monthly time sheet: the embedded database keeps it in WorkersTimeSheet with no web
-- service before it, so the program's stand-in of the service's load and save reads and writes
-- the month here, on the session's account; and the split of each day's hours after a save. The
-- calls carry no language: refusals take the login's (session_lang()).

-- procedure SP22sMonth_WorkersTimeSheet;1
-- The worker's stored days of the month, in order, with their totals.
-- use PayrollWorkerKnown
-- use PayrollMonthValid
SELECT UserCode, WorkerCode, AYear, AMonth, ADay, ADate, s1, e1, s2, e2, s3, e3, Holiday, VornNo, VornPayingNo,
       TotRegular, TotExtra, TotExtra2, HoursInDay
FROM WorkersTimeSheet
WHERE UserCode = @PUser AND WorkerCode = @PWorker AND AYear = @PYear AND AMonth = @PMonth
ORDER BY ADay, rowid;

-- procedure SP22dMonth_WorkersTimeSheet;1
-- The worker's days of the month go, before the save writes the month's days anew in the same
-- transaction.
-- use PayrollWorkerKnown
-- use PayrollMonthValid
DELETE FROM WorkersTimeSheet WHERE UserCode = @PUser AND WorkerCode = @PWorker AND AYear = @PYear AND AMonth = @PMonth;

-- procedure SP22iDay_WorkersTimeSheet;1
-- One day of the worker's month as the save sends it: the day and its date must agree with the
-- month; the times arrive as they stand, an unset one on day zero; the hours are fractions of a
-- day.
-- use PayrollWorkerKnown
-- use PayrollMonthValid
SELECT CASE WHEN session_lang() = 2 THEN 'Day ' || coalesce(@PDay, '') || ' is not a day of ' || @PMonth || '/' || @PYear
            ELSE 'היום ' || coalesce(@PDay, '') || ' אינו יום בחודש ' || @PMonth || '/' || @PYear END AS "@PError"
WHERE @PDay IS NULL OR @PDay NOT BETWEEN 1
      AND CAST(strftime('%d', printf('%04d-%02d-01', @PYear, @PMonth), '+1 month', '-1 day') AS INTEGER)
   OR date(@PDate) IS NOT printf('%04d-%02d-%02d', @PYear, @PMonth, @PDay);
INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, s1, e1, s2, e2,
    s3, e3, Holiday, HoursInDay, TotRegular, TotExtra, TotExtra2)
VALUES (@PUser, @PWorker, @PYear, @PMonth, @PDay, date(@PDate) || ' 00:00:00', @PVornNo, @PVornPayingNo,
        coalesce(@Ps1, '1899-12-30 00:00:00'), coalesce(@Pe1, '1899-12-30 00:00:00'),
        coalesce(@Ps2, '1899-12-30 00:00:00'), coalesce(@Pe2, '1899-12-30 00:00:00'),
        coalesce(@Ps3, '1899-12-30 00:00:00'), coalesce(@Pe3, '1899-12-30 00:00:00'),
        coalesce(@PHoliday, 0), coalesce(@PHoursInDay, 0), coalesce(@PTotRegular, 0), coalesce(@PTotExtra, 0),
        coalesce(@PTotExtra2, 0));

-- procedure SP22calcHours_WorkersTimeSheet;1
-- Each day of the worker's month split anew into regular, extra and second extra hours.
-- use PayrollWorkerKnown
-- use PayrollMonthValid
CREATE TEMP TABLE TimeSheetTouched (RowKey INTEGER PRIMARY KEY);
INSERT INTO TimeSheetTouched (RowKey)
SELECT rowid FROM WorkersTimeSheet
WHERE UserCode = @PUser AND WorkerCode = @PWorker AND AYear = @PYear AND AMonth = @PMonth;
-- use TimeSheetTotals
DROP TABLE temp.TimeSheetTouched;
