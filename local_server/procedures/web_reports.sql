-- What the main window's web reports ask of the database before they post a request.

-- procedure SP79r_Graph002MarketingResult;1
-- Query type 990: the total area (dunams) of the user's plots in the season, of the listed
-- plot codes or of every plot when the list is empty. One row, 0 when no plot matches.
-- The marketing-result graphs add their own query types to this block.
WITH Items (Item) AS (
    SELECT trim(Item) FROM comma_items(@PFields))
SELECT CAST(coalesce(sum(f.Dunams), 0) AS REAL) AS TotDunams
FROM Fields f
WHERE @PQryType = 990 AND f.UserCode = @PUser AND f.AYear = @PYear
  AND (trim(coalesce(@PFields, '')) = ''
       OR f.Code IN (SELECT CAST(Item AS INTEGER) FROM Items
                     WHERE Item IS NOT NULL AND Item <> '' AND Item NOT GLOB '*[^0-9]*'))
HAVING @PQryType = 990;

-- procedure SP94R_WorkersActivitiesRpt;1
-- The workers' activity diary for the spreadsheet: one row per worker, activity and plot in the
-- dates, with the hours of the plot's time windows. Each comma list (plots, workers, types,
-- sub-types) narrows the rows; an empty one takes all.
SELECT a.ADate AS "תאריך",
       coalesce(w.Name, '') AS "עובד",
       coalesce(f.FieldNo, '') AS "חלקה",
       coalesce(op.Name, '') AS "פעולה",
       coalesce(sub.Name, '') AS "תת פעולה",
       round(24 * ((julianday(af.EndTime) - julianday(af.BeginTime))
                   + (julianday(af.EndTime2) - julianday(af.BeginTime2))), 2) AS "שעות",
       aw.Amount AS "כמות",
       a.FieldOpDesc AS "פרטים",
       a.Remarks AS "הערות"
FROM Activities a
JOIN ActivityWorkers aw ON aw.UserCode = a.UserCode AND aw.FK = a.FK
JOIN ActivityFields af ON af.UserCode = a.UserCode AND af.FK = a.FK
LEFT JOIN Fields f ON f.Code = af.FieldCode
LEFT JOIN Workers w ON w.UserCode = a.UserCode AND w.Code = aw.WorkerCode
LEFT JOIN FieldsOp op ON op.Code = a.FieldOpCode
LEFT JOIN FieldsOpD sub ON sub.UserCode = a.UserCode AND sub.UserSerial = a.FieldsubOpCode
WHERE @PReportType = 1 AND a.UserCode = @PUser
  AND a.ADate >= @PFromDate AND a.ADate < datetime(@PToDate, '+1 day')
  AND (@PYear IS NULL OR f.AYear = @PYear)
  AND (trim(coalesce(@PFields, '')) = ''
       OR ',' || replace(@PFields, ' ', '') || ',' LIKE '%,' || af.FieldCode || ',%')
  AND (trim(coalesce(@PWorkers, '')) = ''
       OR ',' || replace(@PWorkers, ' ', '') || ',' LIKE '%,' || aw.WorkerCode || ',%')
  AND (trim(coalesce(@PActivities, '')) = ''
       OR ',' || replace(@PActivities, ' ', '') || ',' LIKE '%,' || a.FieldOpCode || ',%')
  AND (trim(coalesce(@PSubActivities, '')) = ''
       OR ',' || replace(@PSubActivities, ' ', '') || ',' LIKE '%,' || a.FieldsubOpCode || ',%')
ORDER BY a.ADate, w.Name, f.FieldNo;
