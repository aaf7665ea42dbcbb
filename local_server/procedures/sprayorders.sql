-- The spray orders printed from the activity editor: the groves order's parts of one spray and
-- the plots list it ends with. Both read only the caller's account.

-- procedure SP_SprayCommand1;1
-- One spray of @PUser (@PFK; @PSerial, its first diary row, is not needed to find it) in the
-- part of the order @PQryType asks for, names in @PLang: 1 the header (one row), 2 each
-- material's amount in a full tank, 3 in the last tank, 4 the materials list. Every part has
-- the same columns, those of the other parts empty; AmountPerDunam is the water per dunam in
-- the header and the material's dose in the list. The tanks: SprayersAmount whole tanks of the
-- sprayer's volume in the total water and LastSprayerLiter the rest, each material in
-- proportion; without a volume all the water is the last tank's.
WITH Spray AS (
    SELECT a.*, coalesce(a.TotWater, 0) AS Water,
           coalesce(nullif(a.SprayerVolume, 0), h.Volume, 0) AS Volume, h.Name AS SprayerName
    FROM Activities a
    LEFT JOIN DiaryMaintH h ON h.UserCode = a.UserCode AND h.UserSerial = a.SprayerCode
    WHERE a.UserCode = @PUser AND a.FK = @PFK AND a.Source = 2),
Tanks AS (
    SELECT s.*, CASE WHEN s.Volume > 0 THEN CAST((s.Water + 1e-9) / s.Volume AS INTEGER) ELSE 0 END AS FullTanks
    FROM Spray s),
Split AS (
    SELECT t.*, CASE WHEN round(t.Water - t.FullTanks * t.Volume, 6) > 0
                     THEN round(t.Water - t.FullTanks * t.Volume, 6) ELSE 0 END AS LastLiters
    FROM Tanks t),
Lines AS (
    SELECT 0 AS Pos, NULL AS SprayMetirialCode, NULL AS Amount, NULL AS Aginst WHERE @PQryType = 1
    UNION ALL
    SELECT m.Pos, m.SprayMetirialCode, coalesce(m.Amount, 0), m.Aginst FROM ActivitySprayMetirials m
    WHERE m.UserCode = @PUser AND m.FK = @PFK AND @PQryType IN (2, 3, 4))
SELECT s.FK, s.ADate,
       (SELECT f.BeginTime FROM ActivityFields f WHERE f.UserCode = s.UserCode AND f.FK = s.FK ORDER BY f.Pos LIMIT 1)
           AS BeginTime,
       (SELECT f.EndTime FROM ActivityFields f WHERE f.UserCode = s.UserCode AND f.FK = s.FK ORDER BY f.Pos LIMIT 1)
           AS EndTime,
       (SELECT group_concat(Name, ', ') FROM (
            SELECT CASE WHEN @PLang = 2 THEN coalesce(fa.EngName, fa.Name) ELSE fa.Name END AS Name
            FROM ActivityFields f JOIN Fields p ON p.Code = f.FieldCode JOIN Types ty ON ty.Code = p.TypeCode
            JOIN Families fa ON fa.Code = ty.FamilyCode
            WHERE f.UserCode = s.UserCode AND f.FK = s.FK GROUP BY fa.Code ORDER BY min(f.Pos))) AS LuFamilies,
       s.TotDunams,
       CASE WHEN s.UseWorkersByAmount = 1 THEN s.WorkersByAmount
            ELSE (SELECT group_concat(Name, ', ') FROM (
                      SELECT CASE WHEN @PLang = 2 THEN coalesce(w.EngName, w.Name) ELSE w.Name END AS Name
                      FROM ActivityWorkers aw JOIN Workers w ON w.UserCode = aw.UserCode AND w.Code = aw.WorkerCode
                      WHERE aw.UserCode = s.UserCode AND aw.FK = s.FK ORDER BY w.Code)) END AS LuWorkers,
       s.SprayerName AS LuSprayer,
       coalesce((SELECT max(d.ADate) FROM DiaryMaintD d
                 WHERE d.UserCode = s.UserCode AND d.MasterSerial = s.SprayerCode AND d.MaintTypeCode = 60
                   AND d.ADate < date(s.ADate, '+1 day')), '1900-01-01 00:00:00') AS LastCalibration,
       (SELECT CASE WHEN @PLang = 2 THEN coalesce(w.EngName, w.Name) ELSE w.Name END FROM Workers w
        WHERE w.UserCode = s.UserCode AND w.Code = s.ManagerWorkerCode) AS LuManager,
       (SELECT CASE WHEN @PLang = 2 THEN coalesce(i.EngName, i.Name) ELSE i.Name END FROM Instractors i
        WHERE i.UserCode = s.UserCode AND i.UserSerial = s.InstractorCode) AS LuInstructor,
       replace(coalesce(n.FieldsList, ''), ',', ', ') AS FieldsDesc, s.Remarks, s.Water AS TotalWater,
       CASE WHEN l.SprayMetirialCode IS NULL
            THEN CASE WHEN s.TotDunams > 0 THEN s.Water / s.TotDunams ELSE 0 END
            ELSE CASE WHEN s.TotDunams > 0 THEN l.Amount / s.TotDunams ELSE 0 END END AS AmountPerDunam,
       s.Gear, s.PTO, s.PSI, s.FullTanks AS SprayersAmount, s.LastLiters AS LastSprayerLiter,
       s.Volume AS SprayerVolume,
       CASE WHEN @PLang = 2 THEN coalesce(sm.EngName, sm.Name) ELSE sm.Name END AS LuSprayMatirial,
       CASE WHEN @PLang = 2 THEN coalesce(sm.EngName, sm.Name) ELSE sm.Name END AS LuSpraMatirial,
       CASE WHEN s.Water > 0 THEN l.Amount * s.Volume / s.Water ELSE 0 END AS MetirialAmountPerSprayer,
       CASE WHEN s.Water > 0 THEN l.Amount * s.LastLiters / s.Water ELSE 0 END AS MetirialAmountPerLastSprayer,
       sm.GenericName, l.Amount AS MetirialAmount,
       coalesce((SELECT group_concat(Name, ', ') FROM (
                     SELECT CASE WHEN @PLang = 2 THEN coalesce(pe.EngName, pe.Name) ELSE pe.Name END AS Name
                     FROM ActivitySprayPests pp JOIN Pests pe ON pe.Code = pp.PestCode
                     WHERE pp.UserCode = s.UserCode AND pp.FK = s.FK AND pp.SprayMetirialCode = l.SprayMetirialCode
                     ORDER BY pp.Pos)), l.Aginst) AS LuPestsList,
       CASE WHEN s.Water > 0 THEN l.Amount / s.Water / 10 ELSE 0 END AS MetirialPercentage,
       md.WaitingDays
FROM Split s
JOIN Lines l
LEFT JOIN ActivityFieldNumbers n ON n.UserCode = s.UserCode AND n.FK = s.FK
LEFT JOIN SprayMetirials sm ON sm.Code = l.SprayMetirialCode
LEFT JOIN ActivitySprayMetirialDays md ON md.UserCode = s.UserCode AND md.FK = s.FK AND md.Pos = l.Pos
ORDER BY l.Pos;

-- procedure SprayCommand_FieldsList;1
-- The plots of @FieldsCodesStr that are @UserCode's, in the list's order, each once, with the
-- variety in @Lang and an empty box to tick when it is done.
SELECT f.Code, f.FieldNo, CASE WHEN @Lang = 2 THEN coalesce(ty.EngName, ty.Name) ELSE ty.Name END AS LuType,
       f.Dunams, tv.FalseBit AS Done
FROM comma_items(@FieldsCodesStr) i
JOIN Fields f ON f.Code = CAST(trim(i.Item) AS INTEGER) AND f.UserCode = @UserCode
LEFT JOIN Types ty ON ty.Code = f.TypeCode
JOIN TypedValues tv
WHERE i.Pos > 0 AND trim(i.Item) <> '' AND trim(i.Item) NOT GLOB '*[^0-9]*'
GROUP BY f.Code
ORDER BY min(i.Pos);
