-- The diaries: the rows of the daily activities and of the other diaries as the work diary, the
-- plot summary and the season's diary list them, and the sprays not yet done.

-- One row per diary row of an activity: a plot of the activity, or a pick row of a pick.
-- AmountPerDunam and the product: a general activity's first product line; a spray's material
-- when it has one (its total over the activity's area), the names of all its materials when more.
-- ToDate: the last day the row stands in the work diary, its own day.
CREATE VIEW DiaryActivityRows AS
SELECT f.UserCode, f.UserSerial, f.FK, f.Pos, f.FieldCode, a.Source, a.FieldOpCode,
       a.FieldsubOpCode AS FieldSubOpCode, a.ADate, f.BeginTime, f.EndTime, a.FieldOpDesc, a.Workers,
       a.WorkersByAmount, a.UseWorkersByAmount, a.ManagerWorkerCode, a.InstractorCode, a.Remarks,
       CASE WHEN a.Source = 2
            THEN (SELECT CASE WHEN count(*) = 1 THEN max(s.SprayMetirialCode) END FROM ActivitySprayMetirials s
                  WHERE s.UserCode = a.UserCode AND s.FK = a.FK)
            ELSE a.Product1Code END AS Product1Code,
       CASE WHEN a.Source = 2
            THEN (SELECT CASE WHEN count(*) = 1 AND a.TotDunams > 0 THEN max(s.Amount) / a.TotDunams END
                  FROM ActivitySprayMetirials s WHERE s.UserCode = a.UserCode AND s.FK = a.FK)
            WHEN a.Product1Code IS NULL THEN NULL
            ELSE a.Product1Amount END AS AmountPerDunam,
       CASE WHEN a.Source = 2
            THEN (SELECT group_concat(x.Name, ', ') FROM (
                      SELECT m.Name FROM ActivitySprayMetirials s JOIN SprayMetirials m ON m.Code = s.SprayMetirialCode
                      WHERE s.UserCode = a.UserCode AND s.FK = a.FK ORDER BY s.Pos) x)
            ELSE (SELECT p.Name FROM Products p WHERE p.UserCode = a.UserCode AND p.UserSerial = a.Product1Code)
       END AS ProductName,
       CASE WHEN a.Source = 2
            THEN (SELECT group_concat(x.Name, ', ') FROM (
                      SELECT coalesce(m.EngName, m.Name) AS Name FROM ActivitySprayMetirials s
                      JOIN SprayMetirials m ON m.Code = s.SprayMetirialCode
                      WHERE s.UserCode = a.UserCode AND s.FK = a.FK ORDER BY s.Pos) x)
            ELSE (SELECT coalesce(p.EngName, p.Name) FROM Products p
                  WHERE p.UserCode = a.UserCode AND p.UserSerial = a.Product1Code)
       END AS EngProductName, a.ADate AS ToDate
FROM ActivityFields f
JOIN Activities a ON a.UserCode = f.UserCode AND a.FK = f.FK;

-- An irrigation done (status 2) as a diary row of op code 7 on its plot, standing in the work
-- diary on every day of its period; its first fertiliser is its product. FK 0: it belongs to no
-- activity, so no activity's delete or revision reaches it.
CREATE VIEW DiaryIrrigationRows AS
SELECT w.UserCode, w.UserSerial, 0 AS FK, 1 AS Pos, w.FieldCode, 7 AS Source, w.FieldOpCode, -1 AS FieldSubOpCode,
       w.ADate, NULL AS BeginTime, NULL AS EndTime, w.StageInfo AS FieldOpDesc, '' AS Workers, '' AS WorkersByAmount,
       0 AS UseWorkersByAmount, w.ManagerWorkerCode, w.InstractorCode, '' AS Remarks,
       nullif(w.Product1Code, 0) AS Product1Code,
       CASE WHEN w.Product1Code <> 0 THEN w.Product1Amount END AS AmountPerDunam,
       (SELECT p.Name FROM Products p
        WHERE p.UserCode = w.UserCode AND p.FK = w.Product1Code AND p.DepartmentCode = 4) AS ProductName,
       (SELECT coalesce(p.EngName, p.Name) FROM Products p
        WHERE p.UserCode = w.UserCode AND p.FK = w.Product1Code AND p.DepartmentCode = 4) AS EngProductName,
       w.ToDate
FROM DiaryWaterWorkRows w;

-- Every diary row: the activities' and those the other diaries keep in tables of their own
-- (irrigation, pest monitoring, tests: op codes 7, 8 and 9, Source 7, 8 and 9 telling whose
-- they are). The reads filter it by account and day or plot, which each part takes by its own
-- index; a read of a season's plots goes part by part from the plots instead, as a union
-- joined to other tables is read whole.
CREATE VIEW DiaryRows AS
SELECT UserCode, UserSerial, FK, Pos, FieldCode, Source, FieldOpCode, FieldSubOpCode, ADate, BeginTime, EndTime,
       FieldOpDesc, Workers, WorkersByAmount, UseWorkersByAmount, ManagerWorkerCode, InstractorCode, Remarks,
       Product1Code, AmountPerDunam, ProductName, EngProductName, ToDate
FROM DiaryActivityRows
UNION ALL
SELECT UserCode, UserSerial, FK, Pos, FieldCode, Source, FieldOpCode, FieldSubOpCode, ADate, BeginTime, EndTime,
       FieldOpDesc, Workers, WorkersByAmount, UseWorkersByAmount, ManagerWorkerCode, InstractorCode, Remarks,
       Product1Code, AmountPerDunam, ProductName, EngProductName, ToDate
FROM DiaryIrrigationRows
UNION ALL
SELECT UserCode, UserSerial, FK, Pos, FieldCode, Source, FieldOpCode, FieldSubOpCode, ADate, BeginTime, EndTime,
       FieldOpDesc, Workers, WorkersByAmount, UseWorkersByAmount, ManagerWorkerCode, InstractorCode, Remarks,
       Product1Code, AmountPerDunam, ProductName, EngProductName, ADate
FROM MonitoringDiaryRows;

-- A day's rows of the other diaries, found without reading the account's other days.
CREATE INDEX DiaryWaterDoneByDay ON DiaryWater (UserCode, ToDate, FromDate) WHERE StatusCode = 2;
CREATE INDEX DiaryPetsMonitorByDate ON DiaryPetsMonitor (UserCode, ADate);
CREATE INDEX DiaryGroundCheckByDate ON DiaryGroundCheck (UserCode, ADate);

-- The open spray instructions are few among years of sprays: found without reading the others.
CREATE INDEX ActivitiesOpenSprays ON Activities (UserCode, ADate) WHERE Closed = 0;
