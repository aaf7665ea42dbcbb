-- The diaries: the rows of the daily activities as the work diary, the plot summary and the
-- season's diary list them, and the sprays not yet done.

-- One row per diary row: a plot of an activity, or a pick row of a pick. The work diary, the plot
-- summary and the season's diary read this view, so a kind of record kept in tables of its own
-- (irrigation, pest monitoring, tests: op codes 7, 8 and 9) joins them by a UNION ALL arm here
-- with the same columns; Source then tells the delete which tables hold the row.
-- AmountPerDunam and the product: a general activity's first product line; a spray's material
-- when it has one (its total over the activity's area), the names of all its materials when more.
CREATE VIEW DiaryRows AS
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
       END AS EngProductName
FROM ActivityFields f
JOIN Activities a ON a.UserCode = f.UserCode AND a.FK = f.FK;

-- The open spray instructions are few among years of sprays: found without reading the others.
CREATE INDEX ActivitiesOpenSprays ON Activities (UserCode, ADate) WHERE Closed = 0;
