-- The spray assistant: the materials of a protocol of the newer spray system, one row per
-- material and pest, as the assistant lists them, ticks them and prints the protocol.

-- fragment SprayAssistantRows
-- The newer system's materials of protocol @PMS, or else of plot @PField's protocol, in language
-- @PLang: only a protocol of the session's account or a general one. FK and ProductUnits as the
-- plot's materials give them. The catalogue numbers percent 12; the assistant knows a dose in
-- percent of the spray water by its units 10.
CREATE TEMP TABLE SprayAssistantRows (
    Code INTEGER, Name NVARCHAR(50), EngName NVARCHAR(50), GenericName NVARCHAR(100), NewSystem BIT,
    MaxAmountPerDunam REAL, InPrecent REAL, FK INTEGER, ProductUnits INTEGER, Pest NVARCHAR(50),
    WaitingDays REAL, WaitingDaysLocal REAL, MasterSerial INTEGER, PestCode INTEGER, LuPest NVARCHAR(50),
    DoSelect BIT, UnitsCode INTEGER, LuUnits NVARCHAR(50), LuCategory NVARCHAR(50), Remarks NVARCHAR(1000),
    SystemName NVARCHAR(50), LastUpdateDate DATETIME, LogoURL NVARCHAR(255), Flag INTEGER,
    LuMarketer NVARCHAR(100), GroupCode INTEGER);
INSERT INTO SprayAssistantRows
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
WHERE s.Code = coalesce(@PMS, (SELECT f.MenagmentSystemCode FROM Fields f WHERE f.Code = @PField))
  AND s.UserCode IN (session_account(), 0);

-- procedure SP112sl_GetSprayMetirialForProtocolNew
-- use SprayAssistantRows
SELECT * FROM SprayAssistantRows ORDER BY Name, LuPest;
DROP TABLE SprayAssistantRows;
