-- What the main window's web reports ask of the database before they post a request.

-- procedure SP79r_Graph002MarketingResult;1
-- What each variety of the season marketed per dunam of its plots' area, by invoice (1) or by
-- delivery note (2), and the same broken down into delivery notes (3 by invoice, 4 by note):
-- tons and shekels per dunam, and the average price per kilogram. The area of a variety is that
-- of its plots that delivered, so a breakdown's notes add up to the variety's average.
-- Query type 990: the total area (dunams) of the user's plots in the season, of the listed
-- plot codes or of every plot when the list is empty. One row, 0 when no plot matches.
WITH Items (Item) AS (
    SELECT trim(Item) FROM comma_items(@PFields)),
Lines AS (
    SELECT m.FieldCode, m.TypeCode, m.Dunams, m.NoteSerial, m.SendNo, m.Weight,
           CASE WHEN @PQryType IN (1, 3) THEN coalesce(m.InvoiceRevenue, m.NoteRevenue) ELSE m.NoteRevenue END
               AS Revenue
    FROM MarketingLines m
    WHERE m.UserCode = @PUser AND m.AYear = @PYear AND @PQryType IN (1, 2, 3, 4)
      AND (m.Invoiced OR @PQryType IN (2, 4))
      AND (trim(coalesce(@PFields, '')) = ''
           OR m.FieldCode IN (SELECT CAST(Item AS INTEGER) FROM Items WHERE Item <> '' AND Item NOT GLOB '*[^0-9]*'))
      AND (trim(coalesce(@PTypes, '')) = ''
           OR m.TypeCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PTypes)
                             WHERE trim(Item) <> '' AND trim(Item) NOT GLOB '*[^0-9]*'))),
Area (TypeCode, Dunams) AS (
    SELECT TypeCode, sum(Dunams) FROM (SELECT DISTINCT FieldCode, TypeCode, Dunams FROM Lines) GROUP BY TypeCode),
Varieties AS (
    SELECT coalesce(CASE WHEN session_lang() = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, '') AS LuType,
           sum(g.Weight) AS Weight, sum(g.Revenue) AS Revenue, a.Dunams, g.TypeCode,
           CASE WHEN @PQryType IN (3, 4) THEN g.SendNo END AS SendNo
    FROM Lines g
    JOIN Area a ON a.TypeCode IS g.TypeCode
    LEFT JOIN Types t ON t.Code = g.TypeCode
    GROUP BY g.TypeCode, CASE WHEN @PQryType IN (3, 4) THEN g.NoteSerial END)
SELECT NULL AS LuType, NULL AS TonPerDunam, NULL AS NISperDunam, NULL AS AvgPrice, NULL AS TypeCode, NULL AS SendNo,
       CAST(coalesce(sum(f.Dunams), 0) AS REAL) AS TotDunams
FROM Fields f
WHERE @PQryType = 990 AND f.UserCode = @PUser AND f.AYear = @PYear
  AND (trim(coalesce(@PFields, '')) = ''
       OR f.Code IN (SELECT CAST(Item AS INTEGER) FROM Items
                     WHERE Item IS NOT NULL AND Item <> '' AND Item NOT GLOB '*[^0-9]*'))
HAVING @PQryType = 990
UNION ALL
SELECT LuType,
       CASE WHEN Dunams > 0 THEN Weight / 1000.0 / Dunams ELSE 0.0 END,
       CASE WHEN Dunams > 0 THEN Revenue / Dunams ELSE 0.0 END,
       CASE WHEN Weight > 0 THEN Revenue / Weight ELSE 0.0 END,
       TypeCode, SendNo, Dunams
FROM Varieties
ORDER BY LuType, SendNo;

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
