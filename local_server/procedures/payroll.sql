-- The payroll of a month: the workers' time sheets (copied from one worker to others, filled from
-- the work diary, rounded, deleted), their days off and the advances paid to them. The calls
-- carry no language: refusals take the login's (session_lang()). Every write names its account,
-- and a row of another account is not found.

-- Shared pieces ---------------------------------------------------------------------------------

-- fragment PayrollMonthValid
SELECT CASE WHEN session_lang() = 2 THEN 'The month ' || coalesce(@PMonth, '') || '/' || coalesce(@PYear, '') || ' is not valid'
            ELSE 'החודש ' || coalesce(@PMonth, '') || '/' || coalesce(@PYear, '') || ' אינו תקין' END AS "@PError"
WHERE @PMonth IS NULL OR @PYear IS NULL OR @PMonth NOT BETWEEN 1 AND 12 OR @PYear NOT BETWEEN 1900 AND 9999;

-- fragment PayrollWorkerKnown
-- The worker is one of the caller's, and the caller is the account logged in.
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || coalesce(@PWorker, '') || ' was not found'
            ELSE 'עובד ' || coalesce(@PWorker, '') || ' לא נמצא' END AS "@PError"
WHERE @PUser IS NOT session_account()
   OR NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PWorker);

-- fragment ListedWorkersKnown
-- Each item of temp.ListedWorkers (Item), a comma list's codes, is a worker of the account.
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || c.Item || ' was not found' ELSE 'עובד ' || c.Item || ' לא נמצא' END
       AS "@PError"
FROM temp.ListedWorkers c
WHERE c.Item GLOB '*[^0-9]*'
   OR NOT EXISTS (SELECT 1 FROM Workers w WHERE w.UserCode = @PUser AND w.Code = CAST(c.Item AS INTEGER))
LIMIT 1;

-- fragment TimeSheetTotals
-- The day's worked time split as the salary prices it: up to the day's full hours regular, two
-- hours more extra, the rest second extra; on a Saturday or holiday all of it second extra. The
-- caller lists the rows in temp.TimeSheetTouched (RowKey = the row's rowid).
WITH Worked (RowKey, Holiday, FullSeconds, Seconds) AS (
    SELECT t.rowid, t.Holiday, CAST(round(t.HoursInDay * 86400) AS INTEGER),
           CAST(round(86400 * (
               CASE WHEN date(t.s1) <> '1899-12-30' AND t.e1 > t.s1 THEN julianday(t.e1) - julianday(t.s1) ELSE 0 END
             + CASE WHEN date(t.s2) <> '1899-12-30' AND t.e2 > t.s2 THEN julianday(t.e2) - julianday(t.s2) ELSE 0 END
             + CASE WHEN date(t.s3) <> '1899-12-30' AND t.e3 > t.s3 THEN julianday(t.e3) - julianday(t.s3) ELSE 0 END))
                AS INTEGER)
    FROM WorkersTimeSheet t WHERE t.rowid IN (SELECT RowKey FROM temp.TimeSheetTouched))
UPDATE WorkersTimeSheet
SET TotRegular = CASE WHEN w.Holiday THEN 0 ELSE min(w.Seconds, w.FullSeconds) END / 86400.0,
    TotExtra = CASE WHEN w.Holiday THEN 0 ELSE min(max(w.Seconds - w.FullSeconds, 0), 7200) END / 86400.0,
    TotExtra2 = CASE WHEN w.Holiday THEN w.Seconds ELSE max(w.Seconds - w.FullSeconds - 7200, 0) END / 86400.0
FROM Worked w
WHERE WorkersTimeSheet.rowid = w.RowKey;

-- Time sheets ------------------------------------------------------------------------------------

-- procedure SP22CopyNew_WorkersTimeSheet;1
-- The chosen days of the month (all of them when none is chosen) of the chosen workers (every
-- active worker but the source when none is chosen) become the source worker's days: the times,
-- holiday, full-day hours, totals and paying holding; each worker keeps its own home holding. A
-- day the source did not work is emptied.
-- use PayrollMonthValid
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || coalesce(@PFromWorker, '') || ' was not found'
            ELSE 'עובד ' || coalesce(@PFromWorker, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PFromWorker);
CREATE TEMP TABLE ListedWorkers AS
SELECT DISTINCT trim(Item) AS Item FROM comma_items(@PToWorkers) WHERE trim(Item) <> '';
-- use ListedWorkersKnown
CREATE TEMP TABLE CopyDays AS
SELECT DISTINCT trim(Item) AS Item FROM comma_items(@PDays) WHERE trim(Item) <> '';
SELECT CASE WHEN session_lang() = 2 THEN 'Day ' || d.Item || ' is not a day of the month'
            ELSE 'היום ' || d.Item || ' אינו יום בחודש' END AS "@PError"
FROM temp.CopyDays d
WHERE d.Item GLOB '*[^0-9]*' OR length(d.Item) > 2
   OR CAST(d.Item AS INTEGER) NOT BETWEEN 1
      AND CAST(strftime('%d', printf('%04d-%02d-01', @PYear, @PMonth), '+1 month', '-1 day') AS INTEGER)
LIMIT 1;
CREATE TEMP TABLE CopyTargets AS
SELECT w.Code, w.VornNo FROM Workers w
WHERE w.UserCode = @PUser AND w.Code <> @PFromWorker
  AND CASE WHEN EXISTS (SELECT 1 FROM temp.ListedWorkers)
           THEN w.Code IN (SELECT CAST(Item AS INTEGER) FROM temp.ListedWorkers) ELSE w.Active = 1 END;
DELETE FROM WorkersTimeSheet
WHERE UserCode = @PUser AND AYear = @PYear AND AMonth = @PMonth
  AND WorkerCode IN (SELECT Code FROM temp.CopyTargets)
  AND (NOT EXISTS (SELECT 1 FROM temp.CopyDays) OR ADay IN (SELECT CAST(Item AS INTEGER) FROM temp.CopyDays));
INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, s1, e1, s2, e2,
    s3, e3, Holiday, HoursInDay, TotRegular, TotExtra, TotExtra2)
SELECT s.UserCode, t.Code, s.AYear, s.AMonth, s.ADay, s.ADate, coalesce(t.VornNo, s.VornNo), s.VornPayingNo, s.s1, s.e1,
       s.s2, s.e2, s.s3, s.e3, s.Holiday, s.HoursInDay, s.TotRegular, s.TotExtra, s.TotExtra2
FROM WorkersTimeSheet s CROSS JOIN temp.CopyTargets t
WHERE s.UserCode = @PUser AND s.AYear = @PYear AND s.AMonth = @PMonth AND s.WorkerCode = @PFromWorker
  AND (NOT EXISTS (SELECT 1 FROM temp.CopyDays) OR s.ADay IN (SELECT CAST(Item AS INTEGER) FROM temp.CopyDays))
ORDER BY t.Code, s.ADay, s.rowid;
DROP TABLE temp.CopyTargets;
DROP TABLE temp.CopyDays;
DROP TABLE temp.ListedWorkers;

-- procedure sp74s_WorkersActivityToSelery;1
-- A day for each worker and date that the work diary names in the month, paid by the grower's own
-- holding: the time windows of the day's activities, those that overlap or touch joined, become
-- its intervals in order (a fourth and later window widen the third). The worker's day paid by
-- the grower is replaced; other days and other holdings' parts stay. Saturdays are holidays; the
-- full day is the group's (Friday its special day).
-- use PayrollMonthValid
CREATE TEMP TABLE DiaryWindows AS
WITH Windows (WorkerCode, ADate, B, E) AS (
    SELECT aw.WorkerCode, date(a.ADate), time(f.BeginTime), time(f.EndTime)
    FROM Activities a
    JOIN ActivityWorkers aw ON aw.UserCode = a.UserCode AND aw.FK = a.FK
    JOIN ActivityFields f ON f.UserCode = a.UserCode AND f.FK = a.FK
    WHERE a.UserCode = @PUser AND a.ADate >= printf('%04d-%02d-01', @PYear, @PMonth)
      AND a.ADate < date(printf('%04d-%02d-01', @PYear, @PMonth), '+1 month')
    UNION
    SELECT aw.WorkerCode, date(a.ADate), time(f.BeginTime2), time(f.EndTime2)
    FROM Activities a
    JOIN ActivityWorkers aw ON aw.UserCode = a.UserCode AND aw.FK = a.FK
    JOIN ActivityFields f ON f.UserCode = a.UserCode AND f.FK = a.FK
    WHERE a.UserCode = @PUser AND a.ADate >= printf('%04d-%02d-01', @PYear, @PMonth)
      AND a.ADate < date(printf('%04d-%02d-01', @PYear, @PMonth), '+1 month')),
Known AS (
    SELECT v.* FROM Windows v
    WHERE v.E > v.B AND EXISTS (SELECT 1 FROM Workers w WHERE w.UserCode = @PUser AND w.Code = v.WorkerCode)),
Ordered AS (
    SELECT k.*, max(k.E) OVER (PARTITION BY k.WorkerCode, k.ADate ORDER BY k.B, k.E
                               ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS PriorEnd
    FROM Known k),
Islands AS (
    SELECT o.*, sum(CASE WHEN o.PriorEnd IS NULL OR o.B > o.PriorEnd THEN 1 ELSE 0 END)
                    OVER (PARTITION BY o.WorkerCode, o.ADate ORDER BY o.B, o.E ROWS UNBOUNDED PRECEDING) AS Island
    FROM Ordered o)
SELECT WorkerCode, ADate, min(Island, 3) AS Slot, min(B) AS B, max(E) AS E
FROM Islands GROUP BY WorkerCode, ADate, min(Island, 3);
CREATE TEMP TABLE TimeSheetTouched (RowKey INTEGER PRIMARY KEY);
DELETE FROM WorkersTimeSheet
WHERE UserCode = @PUser AND AYear = @PYear AND AMonth = @PMonth
  AND VornPayingNo IS (SELECT GrowerCode FROM Users WHERE UserCode = @PUser)
  AND EXISTS (SELECT 1 FROM temp.DiaryWindows d WHERE d.WorkerCode = WorkersTimeSheet.WorkerCode
                                                  AND d.ADate = date(WorkersTimeSheet.ADate));
INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, s1, e1, s2, e2,
    s3, e3, Holiday, HoursInDay)
SELECT @PUser, d.WorkerCode, @PYear, @PMonth, CAST(strftime('%d', d.ADate) AS INTEGER), d.ADate || ' 00:00:00',
       coalesce(w.VornNo, (SELECT GrowerCode FROM Users WHERE UserCode = @PUser)),
       (SELECT GrowerCode FROM Users WHERE UserCode = @PUser),
       coalesce(d.ADate || ' ' || max(CASE WHEN d.Slot = 1 THEN d.B END), '1899-12-30 00:00:00'),
       coalesce(d.ADate || ' ' || max(CASE WHEN d.Slot = 1 THEN d.E END), '1899-12-30 00:00:00'),
       coalesce(d.ADate || ' ' || max(CASE WHEN d.Slot = 2 THEN d.B END), '1899-12-30 00:00:00'),
       coalesce(d.ADate || ' ' || max(CASE WHEN d.Slot = 2 THEN d.E END), '1899-12-30 00:00:00'),
       coalesce(d.ADate || ' ' || max(CASE WHEN d.Slot = 3 THEN d.B END), '1899-12-30 00:00:00'),
       coalesce(d.ADate || ' ' || max(CASE WHEN d.Slot = 3 THEN d.E END), '1899-12-30 00:00:00'),
       strftime('%w', d.ADate) = '6',
       CASE strftime('%w', d.ADate) WHEN '6' THEN 0
            WHEN '5' THEN coalesce(g.HoursInSpecialDay, 0) / 24.0 ELSE coalesce(g.HoursInWorkingDay, 0) / 24.0 END
FROM temp.DiaryWindows d
JOIN Workers w ON w.UserCode = @PUser AND w.Code = d.WorkerCode
LEFT JOIN WorkersGroups g ON g.UserCode = w.UserCode AND g.Code = w.WorkersGroupCode
GROUP BY d.WorkerCode, d.ADate
ORDER BY d.WorkerCode, d.ADate;
INSERT INTO TimeSheetTouched (RowKey)
SELECT t.rowid FROM WorkersTimeSheet t
WHERE t.UserCode = @PUser AND t.AYear = @PYear AND t.AMonth = @PMonth
  AND t.VornPayingNo IS (SELECT GrowerCode FROM Users WHERE UserCode = @PUser)
  AND EXISTS (SELECT 1 FROM temp.DiaryWindows d WHERE d.WorkerCode = t.WorkerCode AND d.ADate = date(t.ADate));
-- use TimeSheetTotals
DROP TABLE temp.TimeSheetTouched;
DROP TABLE temp.DiaryWindows;

-- procedure SP22dAllWorkers_WorkersTimeSheet;1
-- The month's days of every worker; days off, advances and salaries stay.
-- use PayrollMonthValid
DELETE FROM WorkersTimeSheet WHERE UserCode = @PUser AND AYear = @PYear AND AMonth = @PMonth;

-- procedure SP22ARound_WorkersTimeSheet;1
-- Each start (type 1) or end (type 2) of the stored days in the dates, for the listed workers
-- (all of them when none is listed), whose time of day lies in the window, its ends included,
-- takes the set time on its own date; an unset time (day zero) is left alone. Times arrive as
-- fractions of a day and are taken to the second. The days' totals follow the new times.
SELECT CASE WHEN session_lang() = 2 THEN 'The kind of rounding is not valid' ELSE 'סוג העיגול אינו תקין' END AS "@PError"
WHERE coalesce(@POpType, 0) NOT IN (1, 2);
SELECT CASE WHEN session_lang() = 2 THEN 'A time of the rounding is not valid' ELSE 'שעה לא תקינה בעיגול' END AS "@PError"
WHERE @PFromTime IS NULL OR @PToTime IS NULL OR @PSetTime IS NULL
   OR @PFromTime < 0 OR @PToTime < 0 OR @PSetTime < 0 OR @PFromTime >= 1 OR @PToTime >= 1 OR @PSetTime >= 1;
SELECT CASE WHEN session_lang() = 2 THEN 'The dates of the rounding are missing' ELSE 'חסרים תאריכי העיגול' END
       AS "@PError"
WHERE @PFromDate IS NULL OR @PToDate IS NULL;
CREATE TEMP TABLE ListedWorkers AS
SELECT DISTINCT trim(Item) AS Item FROM comma_items(@PWorkers) WHERE trim(Item) <> '';
-- use ListedWorkersKnown
CREATE TEMP TABLE TimeSheetTouched (RowKey INTEGER PRIMARY KEY);
INSERT INTO TimeSheetTouched (RowKey)
SELECT t.rowid FROM WorkersTimeSheet t
WHERE t.UserCode = @PUser AND t.ADate >= date(@PFromDate) AND t.ADate < date(@PToDate, '+1 day')
  AND (NOT EXISTS (SELECT 1 FROM temp.ListedWorkers)
       OR t.WorkerCode IN (SELECT CAST(Item AS INTEGER) FROM temp.ListedWorkers));
CREATE TEMP TABLE RoundWindow AS
SELECT CAST(round(@PFromTime * 86400) AS INTEGER) AS FromSecond, CAST(round(@PToTime * 86400) AS INTEGER) AS ToSecond,
       time(CAST(round(@PSetTime * 86400) AS INTEGER), 'unixepoch') AS SetText;
UPDATE WorkersTimeSheet
SET s1 = CASE WHEN date(s1) <> '1899-12-30'
                   AND strftime('%s', s1) - strftime('%s', date(s1)) BETWEEN r.FromSecond AND r.ToSecond
              THEN date(s1) || ' ' || r.SetText ELSE s1 END,
    s2 = CASE WHEN date(s2) <> '1899-12-30'
                   AND strftime('%s', s2) - strftime('%s', date(s2)) BETWEEN r.FromSecond AND r.ToSecond
              THEN date(s2) || ' ' || r.SetText ELSE s2 END,
    s3 = CASE WHEN date(s3) <> '1899-12-30'
                   AND strftime('%s', s3) - strftime('%s', date(s3)) BETWEEN r.FromSecond AND r.ToSecond
              THEN date(s3) || ' ' || r.SetText ELSE s3 END
FROM temp.RoundWindow r
WHERE @POpType = 1 AND WorkersTimeSheet.rowid IN (SELECT RowKey FROM temp.TimeSheetTouched);
UPDATE WorkersTimeSheet
SET e1 = CASE WHEN date(e1) <> '1899-12-30'
                   AND strftime('%s', e1) - strftime('%s', date(e1)) BETWEEN r.FromSecond AND r.ToSecond
              THEN date(e1) || ' ' || r.SetText ELSE e1 END,
    e2 = CASE WHEN date(e2) <> '1899-12-30'
                   AND strftime('%s', e2) - strftime('%s', date(e2)) BETWEEN r.FromSecond AND r.ToSecond
              THEN date(e2) || ' ' || r.SetText ELSE e2 END,
    e3 = CASE WHEN date(e3) <> '1899-12-30'
                   AND strftime('%s', e3) - strftime('%s', date(e3)) BETWEEN r.FromSecond AND r.ToSecond
              THEN date(e3) || ' ' || r.SetText ELSE e3 END
FROM temp.RoundWindow r
WHERE @POpType = 2 AND WorkersTimeSheet.rowid IN (SELECT RowKey FROM temp.TimeSheetTouched);
-- use TimeSheetTotals
DROP TABLE temp.RoundWindow;
DROP TABLE temp.TimeSheetTouched;
DROP TABLE temp.ListedWorkers;

-- Days off ---------------------------------------------------------------------------------------

-- procedure SP_WorkersDaysOff_Select;1
SELECT UserCode, UserSerial, WorkerCode, ADate, Amount, DaysOffTypeCode, Remarks
FROM WorkersDaysOff
WHERE UserCode = @UserCode AND ADate >= printf('%04d-%02d-01', @Year, @Month)
  AND ADate < date(printf('%04d-%02d-01', @Year, @Month), '+1 month')
ORDER BY ADate, UserSerial;

-- fragment DayOffValid
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || coalesce(@PWorkerCode, '') || ' was not found'
            ELSE 'עובד ' || coalesce(@PWorkerCode, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUserCode AND Code = @PWorkerCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The type of the day off was not found' ELSE 'סוג החופשה לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersDaysOffTypes WHERE Code = @PDaysOffTypeCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The date is missing' ELSE 'חסר תאריך' END AS "@PError"
WHERE @ADate IS NULL OR date(@ADate) = '1899-12-30';
SELECT CASE WHEN session_lang() = 2 THEN 'The number of days is missing' ELSE 'חסרה כמות הימים' END AS "@PError"
WHERE @PAmount IS NULL;

-- fragment DayOffKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The day off was not found' ELSE 'החופשה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersDaysOff WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial);

-- procedure SP_WorkersDaysOff_Insert;1
-- A row without a key (0) takes the account's next one; the caller reads the month again to learn
-- it, as a hosted server gives nothing back.
SELECT CASE WHEN session_lang() = 2 THEN 'The key ' || @PUserSerial || ' is already in use'
            ELSE 'המפתח ' || @PUserSerial || ' כבר קיים' END AS "@PError"
WHERE coalesce(@PUserSerial, 0) <> 0
  AND EXISTS (SELECT 1 FROM WorkersDaysOff WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial);
-- use DayOffValid
INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, Amount, DaysOffTypeCode, Remarks)
VALUES (@PUserCode,
        coalesce(nullif(@PUserSerial, 0),
                 (SELECT coalesce(max(UserSerial), 0) + 1 FROM WorkersDaysOff WHERE UserCode = @PUserCode)),
        @PWorkerCode, @ADate, @PAmount, @PDaysOffTypeCode, coalesce(@PRemarks, ''));

-- procedure SP_WorkersDaysOff_Update;1
-- use DayOffKnown
-- use DayOffValid
UPDATE WorkersDaysOff
SET WorkerCode = @PWorkerCode, ADate = @ADate, Amount = @PAmount, DaysOffTypeCode = @PDaysOffTypeCode,
    Remarks = coalesce(@PRemarks, '')
WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial;

-- procedure SP_WorkersDaysOff_Delete;1
-- use DayOffKnown
DELETE FROM WorkersDaysOff WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial;

-- Advances ---------------------------------------------------------------------------------------

-- procedure SP23s_workersPayments;1
SELECT UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney, Remarks
FROM WorkersPayments
WHERE UserCode = @PUser AND AYear = @PYear AND AMonth = @PMonth
ORDER BY ADate, UserSerial;

-- fragment PaymentValid
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || coalesce(@PWorker, '') || ' was not found'
            ELSE 'עובד ' || coalesce(@PWorker, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PWorker);
SELECT CASE WHEN session_lang() = 2 THEN 'The date is missing' ELSE 'חסר תאריך' END AS "@PError"
WHERE @PDate IS NULL OR date(@PDate) = '1899-12-30';
SELECT CASE WHEN session_lang() = 2 THEN 'The sum is missing' ELSE 'חסר סכום' END AS "@PError"
WHERE @PTotMoney IS NULL;

-- fragment PaymentKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The payment was not found' ELSE 'התשלום לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersPayments WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP23i_workersPayments;1
-- A payment under the key the key generator gave.
SELECT CASE WHEN session_lang() = 2 THEN 'The key ' || coalesce(@PSerial, '') || ' is already in use'
            ELSE 'המפתח ' || coalesce(@PSerial, '') || ' כבר קיים' END AS "@PError"
WHERE @PSerial IS NULL OR EXISTS (SELECT 1 FROM WorkersPayments WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use PayrollMonthValid
-- use PaymentValid
INSERT INTO WorkersPayments (UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney, Remarks)
VALUES (@PUser, @PSerial, @PWorker, @PYear, @PMonth, @PDate, @PTotMoney, coalesce(@PRemarks, ''));

-- procedure SP23u_workersPayments;1
-- The payment stays in its month.
-- use PaymentKnown
-- use PaymentValid
UPDATE WorkersPayments
SET WorkerCode = @PWorker, ADate = @PDate, TotMoney = @PTotMoney, Remarks = coalesce(@PRemarks, '')
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP23d_workersPayments;1
-- use PaymentKnown
DELETE FROM WorkersPayments WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Demo account -----------------------------------------------------------------------------------

-- fragment DemoPayroll
-- Last month's time sheets of eight workers, from Sunday to Friday, a few days off and three
-- advances, so the payroll screens open on a month with work in it. The caller computes the
-- days' totals (TimeSheetTotals over temp.TimeSheetTouched) and drops that table.
CREATE TEMP TABLE DemoMonth AS
SELECT date('now', 'localtime', 'start of month', '-1 month') AS First,
       CAST(strftime('%Y', 'now', 'localtime', 'start of month', '-1 month') AS INTEGER) AS AYear,
       CAST(strftime('%m', 'now', 'localtime', 'start of month', '-1 month') AS INTEGER) AS AMonth;
INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, Amount, DaysOffTypeCode, Remarks)
SELECT @PUser, o.Serial, o.Worker, date(m.First, '+' || o.Offset || ' days') || ' 00:00:00', o.Days, o.Type, o.Remarks
FROM DemoMonth m, (SELECT 1 AS Serial, 2 AS Worker, 9 AS Offset, 2 AS Days, 1 AS Type, 'חופשה משפחתית' AS Remarks
                   UNION ALL SELECT 2, 9, 15, 1, 2, ''
                   UNION ALL SELECT 3, 5, 21, 1, 3, 'אישור מצורף') o;
CREATE TEMP TABLE TimeSheetTouched (RowKey INTEGER PRIMARY KEY);
WITH RECURSIVE Days (N) AS (SELECT 0 UNION ALL SELECT N + 1 FROM Days WHERE N < 30),
Dates AS (
    SELECT date(m.First, '+' || d.N || ' days') AS ADate, m.AYear, m.AMonth FROM DemoMonth m, Days d
    WHERE strftime('%m', date(m.First, '+' || d.N || ' days')) = strftime('%m', m.First)),
Team (Code, Starts, Ends) AS (VALUES (1, '06:00:00', '15:00:00'), (2, '06:00:00', '14:30:00'),
    (3, '06:00:00', '14:30:00'), (5, '06:30:00', '14:30:00'), (8, '06:00:00', '14:30:00'),
    (9, '06:00:00', '14:00:00'), (7, '07:00:00', '15:30:00'), (10, '07:00:00', '16:00:00'))
INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, s1, e1, s2, e2,
    s3, e3, Holiday, HoursInDay)
SELECT @PUser, w.Code, d.AYear, d.AMonth, CAST(strftime('%d', d.ADate) AS INTEGER), d.ADate || ' 00:00:00',
       coalesce(w.VornNo, u.GrowerCode), coalesce(w.VornNo, u.GrowerCode), d.ADate || ' ' || t.Starts,
       d.ADate || ' ' || CASE WHEN strftime('%w', d.ADate) = '5' THEN '12:00:00' ELSE t.Ends END,
       '1899-12-30 00:00:00', '1899-12-30 00:00:00', '1899-12-30 00:00:00', '1899-12-30 00:00:00', 0,
       CASE WHEN strftime('%w', d.ADate) = '5' THEN g.HoursInSpecialDay ELSE g.HoursInWorkingDay END / 24.0
FROM Dates d
CROSS JOIN Team t
JOIN Workers w ON w.UserCode = @PUser AND w.Code = t.Code
JOIN WorkersGroups g ON g.UserCode = w.UserCode AND g.Code = w.WorkersGroupCode
JOIN Users u ON u.UserCode = w.UserCode
WHERE strftime('%w', d.ADate) <> '6'
  AND NOT EXISTS (SELECT 1 FROM WorkersDaysOff o
                  WHERE o.UserCode = @PUser AND o.WorkerCode = w.Code
                    AND d.ADate >= date(o.ADate) AND d.ADate < date(o.ADate, '+' || CAST(o.Amount AS INTEGER) || ' days'))
ORDER BY w.Code, d.ADate;
-- The first of the list also worked the month's first Saturday, a holiday, and on its first
-- Tuesday two hours more that a neighbouring holding pays for.
INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, s1, e1, s2, e2,
    s3, e3, Holiday, HoursInDay)
SELECT @PUser, w.Code, m.AYear, m.AMonth, CAST(strftime('%d', x.ADate) AS INTEGER), x.ADate || ' 00:00:00',
       coalesce(w.VornNo, u.GrowerCode), coalesce(w.VornNo, u.GrowerCode) + x.Neighbour, x.ADate || ' ' || x.Starts,
       x.ADate || ' ' || x.Ends, '1899-12-30 00:00:00', '1899-12-30 00:00:00', '1899-12-30 00:00:00',
       '1899-12-30 00:00:00', x.Holiday, CASE WHEN x.Holiday THEN 0 ELSE g.HoursInWorkingDay / 24.0 END
FROM DemoMonth m
CROSS JOIN (SELECT date(First, 'weekday 6') AS ADate, '07:00:00' AS Starts, '11:00:00' AS Ends, 1 AS Holiday,
                   0 AS Neighbour FROM DemoMonth
            UNION ALL
            SELECT date(First, 'weekday 2'), '15:00:00', '17:00:00', 0, 100 FROM DemoMonth) x
JOIN Workers w ON w.UserCode = @PUser AND w.Code = 2
JOIN WorkersGroups g ON g.UserCode = w.UserCode AND g.Code = w.WorkersGroupCode
JOIN Users u ON u.UserCode = w.UserCode;
INSERT INTO TimeSheetTouched (RowKey) SELECT rowid FROM WorkersTimeSheet WHERE UserCode = @PUser;
INSERT INTO WorkersPayments (UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney, Remarks)
SELECT @PUser, p.Serial, p.Worker, m.AYear, m.AMonth, date(m.First, '+14 days') || ' 00:00:00', p.Money, p.Remarks
FROM DemoMonth m, (SELECT 1 AS Serial, 3 AS Worker, 1000 AS Money, 'מקדמה באמצע החודש' AS Remarks
                   UNION ALL SELECT 2, 8, 500, 'מקדמה באמצע החודש'
                   UNION ALL SELECT 3, 9, 500, 'מקדמה באמצע החודש') p;
DROP TABLE temp.DemoMonth;
