-- The diaries: the day's work, a plot's activities, the open spray instructions, the season's
-- diary and its sprays, all read from the diary rows of DiaryRows (every kind of record that has
-- rows there) or, for the sprays, from the spray tables; and the delete of a diary row or of the
-- whole activity it belongs to.
-- A language parameter of 2 gives English names; any other value gives Hebrew.

-- Reads ---------------------------------------------------------------------------------------

-- procedure SP35sl_FieldsDiary;1
-- Every diary row of the user on the day of @PDate, by the time it began and the plot; an
-- irrigation on every day of its period. WorkersByName: the number of workers typed in, else the
-- workers' names; the other diaries' rows name who did them as typed there.
SELECT d.UserSerial, d.UserCode, d.FieldCode, d.FieldOpCode, d.FieldOpDesc, d.ADate, d.BeginTime, d.EndTime, d.FK,
       d.Workers, d.FieldSubOpCode, d.Product1Code, d.AmountPerDunam AS Product1Amount, d.ManagerWorkerCode,
       CASE WHEN @PLang = 2 THEN d.EngProductName ELSE d.ProductName END AS LuProduct1,
       CASE WHEN @PLang = 2 THEN coalesce(o.EngName, o.Name) ELSE o.Name END AS LuFieldOp,
       CASE WHEN @PLang = 2 THEN coalesce(s.EngName, s.Name) ELSE s.Name END AS LuSubOp,
       CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS LuManager,
       p.FieldNo, d.Remarks, d.InstractorCode,
       CASE WHEN d.UseWorkersByAmount THEN d.WorkersByAmount
            WHEN d.Source >= 7 THEN d.Workers
            ELSE coalesce((SELECT group_concat(x.Name, ', ') FROM (
                               SELECT CASE WHEN @PLang = 2 THEN coalesce(w.EngName, w.Name) ELSE w.Name END AS Name
                               FROM ActivityWorkers aw JOIN Workers w ON w.UserCode = aw.UserCode AND w.Code = aw.WorkerCode
                               WHERE aw.UserCode = d.UserCode AND aw.FK = d.FK ORDER BY w.Code) x), '') END
           AS WorkersByName
FROM DiaryRows d
JOIN Fields p ON p.Code = d.FieldCode
LEFT JOIN FieldsOp o ON o.Code = d.FieldOpCode
LEFT JOIN FieldsOpD s ON s.UserCode = d.UserCode AND s.UserSerial = d.FieldSubOpCode
LEFT JOIN Workers m ON m.UserCode = d.UserCode AND m.Code = d.ManagerWorkerCode
-- Each part of the diary read by its account and dates alone, not every row of the account.
WHERE d.UserCode = @PUser AND d.ADate < date(@PDate, '+1 day') AND d.ToDate >= date(@PDate)
ORDER BY d.BeginTime, d.EndTime, CAST(p.FieldNo AS INTEGER), p.FieldNo, d.FK, d.Pos;

-- procedure SP35sl_FieldActivitySnap;1
-- Every activity on the plot @PField, oldest first. Name: the type, and its sub-type when it has
-- one; FieldOpDesc: the product and the details. The call names the plot by its code alone: only
-- a plot of the session's account shows.
SELECT d.FieldCode, d.ADate,
       CASE WHEN @PLang = 2 THEN coalesce(o.EngName, o.Name) ELSE o.Name END
           || coalesce(' - ' || CASE WHEN @PLang = 2 THEN coalesce(s.EngName, s.Name) ELSE s.Name END, '') AS Name,
       trim(coalesce(CASE WHEN @PLang = 2 THEN d.EngProductName ELSE d.ProductName END, '')
            || CASE WHEN coalesce(d.ProductName, '') <> '' AND d.FieldOpDesc <> '' THEN ' - ' ELSE '' END
            || d.FieldOpDesc) AS FieldOpDesc,
       d.AmountPerDunam, d.FieldOpCode, d.UserSerial, d.FK AS fk
FROM DiaryRows d
LEFT JOIN FieldsOp o ON o.Code = d.FieldOpCode
LEFT JOIN FieldsOpD s ON s.UserCode = d.UserCode AND s.UserSerial = d.FieldSubOpCode
WHERE d.FieldCode = @PField AND d.UserCode = session_account()
ORDER BY d.ADate, d.BeginTime, d.FK, d.Pos;

-- procedure SP35sl_OpenSprayInstructions;1
-- The sprays not yet done: one row per plot and material, the soonest first. Workers by name.
SELECT f.UserSerial, f.UserCode, f.FieldCode, a.ADate, f.BeginTime, f.EndTime, s.SprayMetirialCode,
       CASE WHEN a.TotDunams > 0 THEN s.Amount / a.TotDunams END AS AmountPerDunam,
       s.Pos AS COLUMN1, s.Aginst AS COLUMN2,
       CASE WHEN @PLang = 2 THEN coalesce(o.EngName, o.Name) ELSE o.Name END AS LuFieldOp,
       CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS LuProduct1,
       a.FK, a.ManagerWorkerCode,
       CASE WHEN a.UseWorkersByAmount THEN a.WorkersByAmount
            ELSE coalesce((SELECT group_concat(x.Name, ', ') FROM (
                               SELECT CASE WHEN @PLang = 2 THEN coalesce(w.EngName, w.Name) ELSE w.Name END AS Name
                               FROM ActivityWorkers aw JOIN Workers w ON w.UserCode = aw.UserCode AND w.Code = aw.WorkerCode
                               WHERE aw.UserCode = a.UserCode AND aw.FK = a.FK ORDER BY w.Code) x), '') END AS Workers,
       a.Remarks, a.FieldsubOpCode AS FieldSubOpCode,
       CASE WHEN @PLang = 2 THEN coalesce(sub.EngName, sub.Name) ELSE sub.Name END AS LuSubOp,
       CASE WHEN @PLang = 2 THEN coalesce(mg.EngName, mg.Name) ELSE mg.Name END AS LuManager,
       p.FieldNo,
       CASE WHEN @PLang = 2 THEN coalesce(i.EngName, i.Name) ELSE i.Name END AS LuInstractor
-- From the open sprays (their own index): the sprays done are never read.
FROM Activities a
CROSS JOIN ActivityFields f ON f.UserCode = a.UserCode AND f.FK = a.FK
CROSS JOIN ActivitySprayMetirials s ON s.UserCode = a.UserCode AND s.FK = a.FK
JOIN SprayMetirials m ON m.Code = s.SprayMetirialCode
JOIN Fields p ON p.Code = f.FieldCode
LEFT JOIN FieldsOp o ON o.Code = a.FieldOpCode
LEFT JOIN FieldsOpD sub ON sub.UserCode = a.UserCode AND sub.UserSerial = a.FieldsubOpCode
LEFT JOIN Workers mg ON mg.UserCode = a.UserCode AND mg.Code = a.ManagerWorkerCode
LEFT JOIN Instractors i ON i.UserCode = a.UserCode AND i.UserSerial = a.InstractorCode
WHERE a.UserCode = @PUser AND a.Closed = 0 AND a.Source = 2
ORDER BY a.ADate, f.BeginTime, a.FK, f.Pos, s.Pos;

-- procedure SP1025s_GetFieldsDiary;1
-- The season's diary rows on the plots of season @PYear: on every plot when @PActiveFields is 1,
-- else on the active plots only. The Hebrew and the English names both, for either layout.
-- The rows come by day, then by plot number as a number and as text. Each kind of row is read in
-- that order from its own date index (only each day's few rows are put in order) and the kinds are
-- merged, so the first rows come before the rest are read; each row's names are looked up as it
-- is read. The dates read are bounded by the first and last day of the season's own rows, found
-- from the plots' indexes, so other seasons' days are not read. The limit keeps the merged order:
-- without one SQLite may drop an ORDER BY of a subquery.
WITH span AS MATERIALIZED (
    SELECT min(lo) AS lo, max(hi) AS hi
    FROM (SELECT min(a.ADate) AS lo, max(a.ADate) AS hi
          FROM Fields p
          CROSS JOIN ActivityFields f ON f.FieldCode = p.Code
          CROSS JOIN Activities a ON a.UserCode = f.UserCode AND a.FK = f.FK
          WHERE p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)
          UNION ALL
          SELECT min(w.FromDate), max(w.FromDate)
          FROM Fields p CROSS JOIN DiaryWater w ON w.FieldCode = p.Code AND w.StatusCode = 2
          WHERE p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)
          UNION ALL
          SELECT min(m.ADate), max(m.ADate)
          FROM Fields p CROSS JOIN DiaryPetsMonitor m ON m.FieldCode = p.Code
          WHERE p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)
          UNION ALL
          SELECT min(g.ADate), max(g.ADate)
          FROM Fields p CROSS JOIN DiaryGroundCheck g ON g.FieldCode = p.Code
          WHERE p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)))
SELECT CASE WHEN @PLang = 2 THEN coalesce(o.EngName, o.Name) ELSE o.Name END AS LuOpCode,
       coalesce(o.EngName, o.Name) AS EngLuOpCode,
       CASE WHEN @PLang = 2 THEN coalesce(s.EngName, s.Name) ELSE s.Name END AS LuSubOpCode,
       d.ADate,
       CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS TypeName,
       p.TypeInfo, p.FieldNo, p.Active, p.PlantDate, p.FieldLocation,
       CASE WHEN @PLang = 2 THEN d.EngProductName ELSE d.ProductName END AS LuProduct1,
       d.EngProductName AS EngLuProduct1,
       CASE WHEN @PLang = 2 THEN coalesce(c1.EngName, c1.Name) ELSE c1.Name END AS LuCategory1,
       CASE WHEN @PLang = 2 THEN coalesce(c2.EngName, c2.Name) ELSE c2.Name END AS LuCategory2,
       CASE WHEN @PLang = 2 THEN coalesce(c3.EngName, c3.Name) ELSE c3.Name END AS LuCategory3,
       d.FieldOpCode, d.UserSerial, d.FK
FROM (SELECT k.*,
             CASE WHEN k.Source = 7 THEN (SELECT w.ProductName FROM DiaryIrrigationRows w
                                          WHERE w.UserCode = k.UserCode AND w.UserSerial = k.UserSerial)
                  WHEN k.Source < 7 THEN (SELECT a.ProductName FROM DiaryActivityRows a
                                          WHERE a.UserCode = k.UserCode AND a.UserSerial = k.UserSerial) END
                 AS ProductName,
             CASE WHEN k.Source = 7 THEN (SELECT w.EngProductName FROM DiaryIrrigationRows w
                                          WHERE w.UserCode = k.UserCode AND w.UserSerial = k.UserSerial)
                  WHEN k.Source < 7 THEN (SELECT a.EngProductName FROM DiaryActivityRows a
                                          WHERE a.UserCode = k.UserCode AND a.UserSerial = k.UserSerial) END
                 AS EngProductName
      -- The kinds as DiaryActivityRows, DiaryIrrigationRows and MonitoringDiaryRows make their rows.
      FROM (SELECT a.ADate, CAST(p.FieldNo AS INTEGER) AS PlotNumber, p.FieldNo AS PlotNo, f.FK, f.Pos, a.Source,
                   f.UserSerial, f.UserCode, f.FieldCode, a.FieldOpCode, a.FieldsubOpCode AS FieldSubOpCode
            FROM Activities a
            CROSS JOIN ActivityFields f ON f.UserCode = a.UserCode AND f.FK = a.FK
            CROSS JOIN Fields p ON p.Code = f.FieldCode
            WHERE a.UserCode = @PUser AND a.ADate BETWEEN (SELECT lo FROM span) AND (SELECT hi FROM span)
              AND p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)
            UNION ALL
            SELECT w.FromDate, CAST(p.FieldNo AS INTEGER), p.FieldNo, 0, 1, 7, w.UserSerial, w.UserCode, w.FieldCode, 7,
                   -1
            FROM DiaryWater w
            CROSS JOIN Fields p ON p.Code = w.FieldCode
            WHERE w.UserCode = @PUser AND w.StatusCode = 2
              AND w.FromDate BETWEEN (SELECT lo FROM span) AND (SELECT hi FROM span)
              AND p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)
            UNION ALL
            SELECT m.ADate, CAST(p.FieldNo AS INTEGER), p.FieldNo, 0, 1, 8, m.UserSerial, m.UserCode, m.FieldCode,
                   m.FieldOpCode, -1
            FROM DiaryPetsMonitor m
            CROSS JOIN Fields p ON p.Code = m.FieldCode
            WHERE m.UserCode = @PUser AND m.ADate BETWEEN (SELECT lo FROM span) AND (SELECT hi FROM span)
              AND p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)
            UNION ALL
            SELECT g.ADate, CAST(p.FieldNo AS INTEGER), p.FieldNo, 0, 1, 9, g.UserSerial, g.UserCode, g.FieldCode,
                   g.FieldOpCode, -1
            FROM DiaryGroundCheck g
            CROSS JOIN Fields p ON p.Code = g.FieldCode
            WHERE g.UserCode = @PUser AND g.ADate BETWEEN (SELECT lo FROM span) AND (SELECT hi FROM span)
              AND p.UserCode = @PUser AND p.AYear = @PYear AND (coalesce(@PActiveFields, 0) = 1 OR p.Active = 1)
            ORDER BY 1, 2, 3, 4, 5, 6, 7 LIMIT -1) k) d
CROSS JOIN Fields p ON p.Code = d.FieldCode
LEFT JOIN FieldsOp o ON o.Code = d.FieldOpCode
LEFT JOIN FieldsOpD s ON s.UserCode = d.UserCode AND s.UserSerial = d.FieldSubOpCode
LEFT JOIN Types t ON t.Code = p.TypeCode
LEFT JOIN Categories c1 ON c1.UserCode = p.UserCode AND c1.CategoryCode = 1 AND c1.Code = p.Category1Code
LEFT JOIN Categories c2 ON c2.UserCode = p.UserCode AND c2.CategoryCode = 2 AND c2.Code = p.Category2Code
LEFT JOIN Categories c3 ON c3.UserCode = p.UserCode AND c3.CategoryCode = 3 AND c3.Code = p.Category3Code;

-- procedure SP18s_DiarySprayAllFields
-- The season's sprays that were done, on the plots of season @PYear (the active ones only when
-- @PActive is 1): one row per plot and material. The plot takes its share of the material by its
-- area; the waiting days are the material's in the plot's protocol (for the pest chosen when the
-- newer system holds one), and the first pick follows the spray by them, a part of a day counting
-- as a day. The cost is the share at the price of the grower's product of that material.
-- The sprays are read by day from the activities' date index (only each day's few rows are put
-- in order), between the first and last day of the season's sprays found from the plots' index, so
-- the first rows come before the rest are read and other seasons' days are not read. The rows
-- are a subquery of their own, joined to the typed values, so that SQLite does not copy their
-- lookups into every use: each row's values are worked out once. The limit keeps their order.
WITH span AS MATERIALIZED (
    SELECT min(a.ADate) AS lo, max(a.ADate) AS hi
    FROM Fields p
    CROSS JOIN ActivityFields f ON f.FieldCode = p.Code AND f.UserCode = p.UserCode
    CROSS JOIN Activities a INDEXED BY ActivitiesDoneSprays ON a.UserCode = f.UserCode AND a.FK = f.FK
    WHERE p.UserCode = @PUser AND p.AYear = @PYear AND a.Source = 2 AND a.Closed = 1
      AND (coalesce(@PActive, 0) <> 1 OR p.Active = 1))
SELECT b.ADate AS Adate, b.FieldNo, b.LuType, b.PlantDate, b.LuSprayMetirial, b.SprayMetirial,
       datetime(date(b.ADate), '+' || (CAST(b.WaitingDays AS INTEGER) + (b.WaitingDays > CAST(b.WaitingDays AS INTEGER)))
                               || ' days') AS FirstPickDate,
       b.WaitingDays, b.Active, b.FK, b.Pest, b.AmountPerDunam, b.TotalAmount, b.TotalAmount * b.Price AS TotMoney,
       b.Remarks, b.LuCategory, b.WaitingDaysLocal,
       datetime(date(b.ADate), '+' || (CAST(b.WaitingDaysLocal AS INTEGER)
                                       + (b.WaitingDaysLocal > CAST(b.WaitingDaysLocal AS INTEGER))) || ' days')
           AS FirstPickDateLocal,
       b.FieldCode
FROM (SELECT a.ADate, p.FieldNo, CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS LuType,
             p.PlantDate, m.Name AS LuSprayMetirial,
             CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS SprayMetirial,
             coalesce((SELECT x.WaitingDays FROM SprayMetirialsByProtocolNew x
                       WHERE x.MasterSerial = p.MenagmentSystemCode AND x.SprayMetirialCode = s.SprayMetirialCode
                         AND x.PestCode = (SELECT min(pp.PestCode) FROM ActivitySprayPests pp
                                           WHERE pp.UserCode = s.UserCode AND pp.FK = s.FK
                                             AND pp.SprayMetirialCode = s.SprayMetirialCode)),
                      (SELECT max(x.WaitingDays) FROM SprayMetirialsByProtocolNew x
                       WHERE x.MasterSerial = p.MenagmentSystemCode AND x.SprayMetirialCode = s.SprayMetirialCode),
                      (SELECT o.WaitingDays FROM SprayMetirialsByProtocol o
                       WHERE o.MenagmentSystemCode = p.MenagmentSystemCode AND o.SprayMetirialCode = s.SprayMetirialCode),
                      tv.NullReal) AS WaitingDays,
             coalesce((SELECT x.WaitingDaysLocal FROM SprayMetirialsByProtocolNew x
                       WHERE x.MasterSerial = p.MenagmentSystemCode AND x.SprayMetirialCode = s.SprayMetirialCode
                         AND x.PestCode = (SELECT min(pp.PestCode) FROM ActivitySprayPests pp
                                           WHERE pp.UserCode = s.UserCode AND pp.FK = s.FK
                                             AND pp.SprayMetirialCode = s.SprayMetirialCode)),
                      (SELECT max(x.WaitingDaysLocal) FROM SprayMetirialsByProtocolNew x
                       WHERE x.MasterSerial = p.MenagmentSystemCode AND x.SprayMetirialCode = s.SprayMetirialCode),
                      tv.NullReal) AS WaitingDaysLocal,
             p.Active, a.FK, s.Pos,
             coalesce((SELECT group_concat(x.Name, ', ') FROM (
                           SELECT CASE WHEN @PLang = 2 THEN coalesce(pe.EngName, pe.Name) ELSE pe.Name END AS Name
                           FROM ActivitySprayPests ap JOIN Pests pe ON pe.Code = ap.PestCode
                           WHERE ap.UserCode = a.UserCode AND ap.FK = a.FK AND ap.SprayMetirialCode = s.SprayMetirialCode
                           ORDER BY ap.Pos) x), s.Aginst) AS Pest,
             CASE WHEN a.TotDunams > 0 THEN s.Amount / a.TotDunams END AS AmountPerDunam,
             CASE WHEN a.TotDunams > 0 THEN s.Amount * coalesce(p.Dunams, 0) / a.TotDunams
                  ELSE s.Amount / (SELECT count(*) FROM ActivityFields g WHERE g.UserCode = a.UserCode AND g.FK = a.FK)
             END AS TotalAmount,
             coalesce((SELECT pr.Price FROM Products pr
                       WHERE pr.UserCode = a.UserCode AND pr.FK = s.SprayMetirialCode AND pr.DepartmentCode = 1 LIMIT 1),
                      0) AS Price,
             a.Remarks, CASE WHEN @PLang = 2 THEN coalesce(c.EngName, c.Name) ELSE c.Name END AS LuCategory,
             p.Code AS FieldCode
      FROM Activities a
      CROSS JOIN ActivityFields f ON f.UserCode = a.UserCode AND f.FK = a.FK
      CROSS JOIN Fields p ON p.Code = f.FieldCode AND p.UserCode = f.UserCode
      CROSS JOIN ActivitySprayMetirials s ON s.UserCode = a.UserCode AND s.FK = a.FK
      CROSS JOIN SprayMetirials m ON m.Code = s.SprayMetirialCode
      CROSS JOIN TypedValues tv
      LEFT JOIN Types t ON t.Code = p.TypeCode
      LEFT JOIN Categories c ON c.UserCode = p.UserCode AND c.CategoryCode = 1 AND c.Code = p.Category1Code
      WHERE a.UserCode = @PUser AND a.ADate BETWEEN (SELECT lo FROM span) AND (SELECT hi FROM span)
        AND a.Source = 2 AND a.Closed = 1 AND p.UserCode = @PUser AND p.AYear = @PYear
        AND (coalesce(@PActive, 0) <> 1 OR p.Active = 1)
      ORDER BY a.ADate, CAST(p.FieldNo AS INTEGER), p.FieldNo, a.FK, s.Pos LIMIT -1) b
CROSS JOIN TypedValues tv;

-- Delete --------------------------------------------------------------------------------------

-- procedure SP34dB_FieldsDiary;1
-- A diary row (@PSerial) of the activity @PFK, or with @PDeleteAll the whole activity, of the
-- caller's account, with the row's expense share and pick row; the activity itself, its workers
-- and its materials go with its last row. @PSource is the activity's source (1 general work,
-- 2 a spray, 3 a pick); a row of another source or account is refused as not found, in the
-- session's language (the call sends none).
SELECT CASE WHEN session_lang() = 2 THEN 'The diary row was not found' ELSE 'השורה לא נמצאה ביומן' END AS "@PError"
WHERE coalesce(@PDeleteAll, 0) = 0
  AND NOT EXISTS (SELECT 1 FROM ActivityFields f JOIN Activities a ON a.UserCode = f.UserCode AND a.FK = f.FK
                  WHERE f.UserCode = @PUser AND f.UserSerial = @PSerial AND f.FK = @PFK AND a.Source = @PSource);
SELECT CASE WHEN session_lang() = 2 THEN 'The activity was not found in the diary' ELSE 'הפעילות לא נמצאה ביומן' END
       AS "@PError"
WHERE coalesce(@PDeleteAll, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM Activities WHERE UserCode = @PUser AND FK = @PFK AND Source = @PSource);
DELETE FROM ActivityExpenses
WHERE UserCode = @PUser AND FK = @PFK AND (coalesce(@PDeleteAll, 0) <> 0 OR UserSerial = @PSerial);
DELETE FROM DiaryPick
WHERE UserCode = @PUser AND FK = @PFK AND (coalesce(@PDeleteAll, 0) <> 0 OR UserSerial = @PSerial);
DELETE FROM ActivityFields
WHERE UserCode = @PUser AND FK = @PFK AND (coalesce(@PDeleteAll, 0) <> 0 OR UserSerial = @PSerial);
CREATE TEMP TABLE DiaryEmptied AS
SELECT FK FROM Activities
WHERE UserCode = @PUser AND FK = @PFK
  AND NOT EXISTS (SELECT 1 FROM ActivityFields f WHERE f.UserCode = @PUser AND f.FK = @PFK);
DELETE FROM ActivityWorkers WHERE UserCode = @PUser AND FK IN (SELECT FK FROM DiaryEmptied);
DELETE FROM ActivitySprayPests WHERE UserCode = @PUser AND FK IN (SELECT FK FROM DiaryEmptied);
DELETE FROM ActivitySprayMetirials WHERE UserCode = @PUser AND FK IN (SELECT FK FROM DiaryEmptied);
DELETE FROM Activities WHERE UserCode = @PUser AND FK IN (SELECT FK FROM DiaryEmptied);
DROP TABLE DiaryEmptied;

-- Demo ----------------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoDiary;1
-- A few days of the demo season's work for trying the diaries out (vorn-admin create-demo, after
-- VornLocal_AddDemoData): sprays done three weeks and a week ago, yesterday's pick, today's
-- spray and field work on plots side by side, and tomorrow's spray not done yet; the spray
-- materials as the grower's products with their prices, and the grower's own activity types.
-- @PDate is "today" (absent: today).
SELECT 'The account has no plots of season ' || coalesce(@PYear, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE UserCode = @PUser AND AYear = @PYear);
-- use DemoActivityTypes
CREATE TEMP TABLE DemoActs (N INTEGER PRIMARY KEY, FK INTEGER, Source INTEGER, OpCode INTEGER, ADate TEXT,
    Closed INTEGER, B TEXT, E TEXT, Workers TEXT, Descr TEXT, Remarks TEXT);
WITH v (n, src, op, day, closed, b, e, w, d, r) AS (VALUES
    (1, 2, 5, '+0', 1, '06:00:00', '09:00:00', '1,2', '', 'ריסוס נגד תריפס ועש העגבנייה'),
    (2, 1, 2, '+0', 1, '06:00:00', '09:00:00', '2,3', 'גיזום ענפים יבשים', ''),
    (3, 1, 4, '+0', 1, '07:00:00', '10:30:00', '3', 'עישוב ידני', ''),
    (4, 3, 6, '-1', 1, '07:00:00', '11:00:00', '1,2,3', '', ''),
    (5, 2, 5, '-7', 1, '05:30:00', '08:00:00', '1', '', 'כנימות במטעים'),
    (6, 2, 5, '-21', 1, '06:00:00', '08:30:00', '1,2', '', ''),
    (7, 2, 5, '+1', 0, '06:00:00', '08:00:00', '1', '', 'לפני הקטיף הבא'))
INSERT INTO DemoActs (N, Source, OpCode, ADate, Closed, B, E, Workers, Descr, Remarks)
SELECT n, src, op, datetime(date(coalesce(@PDate, datetime('now', 'localtime'))), day || ' days'), closed, b, e, w, d, r
FROM v;
UPDATE DemoActs SET FK = N + (SELECT coalesce(max(FK), 0) FROM Activities WHERE UserCode = @PUser);
CREATE TEMP TABLE DemoRows (N INTEGER, Pos INTEGER, FieldCode INTEGER, Serial INTEGER, Amount REAL);
WITH v (n, pos, no, amount) AS (VALUES
    (1, 1, '1', NULL), (1, 2, '4', NULL), (1, 3, '5', NULL), (2, 1, '2', NULL), (2, 2, '3', NULL), (3, 1, '6', NULL),
    (3, 2, '7', NULL), (4, 1, '1', 850), (5, 1, '2', NULL), (5, 2, '3', NULL), (5, 3, '6', NULL), (5, 4, '9', NULL),
    (6, 1, '1', NULL), (6, 2, '5', NULL), (7, 1, '4', NULL), (7, 2, '8', NULL))
INSERT INTO DemoRows (N, Pos, FieldCode, Amount)
SELECT v.n, v.pos, p.Code, v.amount
FROM v
JOIN Fields p ON p.UserCode = @PUser AND p.AYear = @PYear AND p.FieldNo = v.no;
UPDATE DemoRows SET Serial = (SELECT count(*) FROM DemoRows o WHERE o.N < DemoRows.N OR (o.N = DemoRows.N AND o.Pos <= DemoRows.Pos))
    + max((SELECT coalesce(max(UserSerial), 0) FROM ActivityFields WHERE UserCode = @PUser),
          (SELECT coalesce(max(UserSerial), 0) FROM DiaryPick WHERE UserCode = @PUser));
INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, Workers, ManagerWorkerCode, InstractorCode,
    FieldOpDesc, Remarks, TotDunams, SprayMethodCode, TotWater, TotSprayers, WindSpeedCode, TempCode, Closed,
    SprayerCode, SprayerVolume)
SELECT @PUser, a.FK, a.Source, a.OpCode, a.ADate, a.Workers, 1, CASE WHEN a.Source = 2 THEN 1 ELSE -1 END, a.Descr,
       a.Remarks, (SELECT sum(p.Dunams) FROM DemoRows r JOIN Fields p ON p.Code = r.FieldCode WHERE r.N = a.N),
       CASE WHEN a.Source = 2 THEN 1 END,
       CASE WHEN a.Source = 2 THEN 100 * (SELECT sum(p.Dunams) FROM DemoRows r JOIN Fields p ON p.Code = r.FieldCode WHERE r.N = a.N) END,
       CASE WHEN a.Source = 2 THEN 1 END, CASE WHEN a.Source = 2 THEN 1 END, CASE WHEN a.Source = 2 THEN 2 END,
       a.Closed, CASE WHEN a.Source = 2 THEN 1 END, CASE WHEN a.Source = 2 THEN 2000 END
FROM DemoActs a;
INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime)
SELECT @PUser, r.Serial, a.FK, r.Pos, r.FieldCode, '1899-12-30 ' || a.B, '1899-12-30 ' || a.E
FROM DemoRows r JOIN DemoActs a ON a.N = r.N;
INSERT INTO DiaryPick (UserCode, UserSerial, FieldCode, ADate, Amount, Remarks, FK, Weight, Quality)
SELECT @PUser, r.Serial, r.FieldCode, a.ADate, r.Amount, '', a.FK, r.Amount * 5, 'א'
FROM DemoRows r JOIN DemoActs a ON a.N = r.N WHERE a.Source = 3;
INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode, Amount)
SELECT DISTINCT @PUser, a.FK, w.Code, 0
FROM DemoActs a JOIN Workers w ON w.UserCode = @PUser AND (',' || a.Workers || ',') LIKE ('%,' || w.Code || ',%');
-- Each material's total over the spray's area, from its dose per dunam.
WITH v (n, pos, code, dose, against) AS (VALUES
    (1, 1, 1, 40, 'תריפס'), (1, 2, 5, 30, 'עש העגבנייה'), (5, 1, 8, 30, 'כנימות'), (6, 1, 10, 50, 'כנימות עלה'),
    (6, 2, 1, 35, 'אקריות'), (7, 1, 5, 25, 'תריפס'))
INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode, Amount, Aginst)
SELECT @PUser, a.FK, v.pos, v.code,
       v.dose * (SELECT sum(p.Dunams) FROM DemoRows r JOIN Fields p ON p.Code = r.FieldCode WHERE r.N = a.N), v.against
FROM v
JOIN DemoActs a ON a.N = v.n;
WITH v (n, pos, code, pest) AS (VALUES (1, 1, 1, 3), (1, 2, 5, 5), (6, 1, 10, 1))
INSERT INTO ActivitySprayPests (UserCode, FK, Pos, SprayMetirialCode, PestCode)
SELECT @PUser, a.FK, v.pos, v.code, v.pest
FROM v
JOIN DemoActs a ON a.N = v.n;
INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount, ManualUpdate)
SELECT c.UserCode, c.UserSerial, c.FK, coalesce(c.Amount, 0), 0
FROM ActivityCostShares c WHERE c.UserCode = @PUser AND c.FK IN (SELECT FK FROM DemoActs);
-- The materials sprayed, as the grower's products (department 1, FK the material) at a price per unit.
WITH v (n, code, price) AS (VALUES (1, 1, 0.35), (2, 5, 0.9), (3, 8, 0.6), (4, 10, 0.12))
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, EngName, Units, UnitsCode, Price, FK)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) FROM Products WHERE UserCode = @PUser) + v.n, 1, m.Name, m.EngName,
       u.Name, m.UnitsCode, v.price, m.Code
FROM v
JOIN SprayMetirials m ON m.Code = v.code
LEFT JOIN Units u ON u.Code = m.UnitsCode
WHERE NOT EXISTS (SELECT 1 FROM Products x WHERE x.UserCode = @PUser AND x.DepartmentCode = 1 AND x.FK = m.Code);
DROP TABLE DemoRows;
DROP TABLE DemoActs;
