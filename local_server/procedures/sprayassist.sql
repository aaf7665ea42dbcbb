-- The spray assistant: the materials of a protocol of the newer spray system, one row per
-- material and pest, as the assistant lists them, ticks them and prints the protocol.

-- fragment SprayMaterialsOfProtocol
-- The materials of plot @PField's protocol, or of protocol @PMS, in language @PLang: an older
-- protocol's rows (one per material, only by the plot) and the newer system's (one per material
-- and pest, only of the session's account's protocols and the general ones). The plot is only
-- ever one of the session's account's. FK is the material
-- when the grower's spray products (department 1) hold it, else 0; ProductUnits the product's
-- units, else the material's. The catalogue numbers percent 12; the assistant knows a dose in
-- percent of the spray water by its units 10.
SELECT m.Code, CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS Name, m.EngName,
       m.GenericName, tv.FalseBit AS NewSystem, o.MaxAmountPerDunam, o.InPrecent,
       coalesce((SELECT pr.FK FROM Products pr
                 WHERE pr.UserCode = f.UserCode AND pr.FK = m.Code AND pr.DepartmentCode = 1 LIMIT 1), 0) AS FK,
       coalesce((SELECT pr.UnitsCode FROM Products pr
                 WHERE pr.UserCode = f.UserCode AND pr.FK = m.Code AND pr.DepartmentCode = 1 LIMIT 1),
                m.UnitsCode) AS ProductUnits,
       o.Pest, o.WaitingDays, tv.NullReal AS WaitingDaysLocal,
       o.MenagmentSystemCode AS MasterSerial, NULL AS PestCode, o.Pest AS LuPest, tv.FalseBit AS DoSelect,
       m.UnitsCode, CASE WHEN @PLang = 2 THEN coalesce(u.EngName, u.Name) ELSE u.Name END AS LuUnits,
       CASE WHEN @PLang = 2 THEN coalesce(c.EngName, c.Name) ELSE c.Name END AS LuCategory, o.Remarks,
       CASE WHEN @PLang = 2 THEN coalesce(s.EngName, s.Name) ELSE s.Name END AS SystemName, s.LastUpdateDate,
       s.LogoURL, 0 AS Flag, tv.NullText AS LuMarketer, NULL AS GroupCode
FROM Fields f
JOIN SprayMetirialsByProtocol o ON o.MenagmentSystemCode = f.MenagmentSystemCode
JOIN MenagmentSystems s ON s.Code = o.MenagmentSystemCode
JOIN SprayMetirials m ON m.Code = o.SprayMetirialCode
LEFT JOIN Units u ON u.Code = m.UnitsCode
LEFT JOIN SprayMetirialsCategories c ON c.Code = m.CategoryCode
JOIN TypedValues tv
WHERE f.Code = @PField AND f.UserCode = session_account()
UNION ALL
SELECT m.Code, CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END, m.EngName, m.GenericName,
       1, n.MaxAmountPerDunam, n.InPercentForHighValue,
       coalesce((SELECT pr.FK FROM Products pr
                 WHERE pr.UserCode = session_account() AND pr.FK = m.Code AND pr.DepartmentCode = 1 LIMIT 1), 0),
       coalesce((SELECT pr.UnitsCode FROM Products pr
                 WHERE pr.UserCode = session_account() AND pr.FK = m.Code AND pr.DepartmentCode = 1 LIMIT 1),
                m.UnitsCode),
       coalesce(CASE WHEN @PLang = 2 THEN coalesce(pe.EngName, pe.Name) ELSE pe.Name END, ''), n.WaitingDays,
       n.WaitingDaysLocal, n.MasterSerial, n.PestCode,
       coalesce(CASE WHEN @PLang = 2 THEN coalesce(pe.EngName, pe.Name) ELSE pe.Name END, ''), 0,
       CASE WHEN n.UnitCode = 12 THEN 10 ELSE n.UnitCode END,
       CASE WHEN @PLang = 2 THEN coalesce(u.EngName, u.Name) ELSE u.Name END,
       CASE WHEN @PLang = 2 THEN coalesce(c.EngName, c.Name) ELSE c.Name END,
       CASE WHEN @PLang = 2 THEN coalesce(nullif(n.EngRemarks, ''), n.Remarks) ELSE n.Remarks END,
       CASE WHEN @PLang = 2 THEN coalesce(s.EngName, s.Name) ELSE s.Name END, s.LastUpdateDate, s.LogoURL, 0,
       CASE WHEN @PLang = 2 THEN coalesce(mk.EngName, mk.Name) ELSE mk.Name END, pe.PestGroupCode
FROM MenagmentSystems s
JOIN SprayMetirialsByProtocolNew n ON n.MasterSerial = s.Code AND n.Active = 1
JOIN SprayMetirials m ON m.Code = n.SprayMetirialCode
LEFT JOIN Pests pe ON pe.Code = n.PestCode
LEFT JOIN Units u ON u.Code = n.UnitCode
LEFT JOIN SprayMetirialsCategories c ON c.Code = m.CategoryCode
LEFT JOIN Marketers mk ON mk.Code = s.MarketerCode
WHERE s.Code = coalesce(@PMS, (SELECT f.MenagmentSystemCode FROM Fields f
                                 WHERE f.Code = @PField AND f.UserCode = session_account()))
  AND s.UserCode IN (session_account(), 0)
ORDER BY Name, LuPest;

-- procedure SP112sl_GetSprayMetirialForProtocolNew
-- use SprayMaterialsOfProtocol
