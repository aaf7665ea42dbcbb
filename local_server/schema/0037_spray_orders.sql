-- The waiting days of each material of a spray, as the spray's revision and its printed order
-- read them: in the protocol of the spray's first plot, the days for the pest chosen for the
-- material in the newer system, else the longest the newer system gives the material, else the
-- older protocol's.
CREATE VIEW ActivitySprayMetirialDays AS
SELECT m.UserCode, m.FK, m.Pos, m.SprayMetirialCode, m.PestCode,
       coalesce((SELECT x.WaitingDays FROM SprayMetirialsByProtocolNew x
                 WHERE x.MasterSerial = pr.Protocol AND x.SprayMetirialCode = m.SprayMetirialCode
                   AND x.PestCode = m.PestCode),
                (SELECT max(x.WaitingDays) FROM SprayMetirialsByProtocolNew x
                 WHERE x.MasterSerial = pr.Protocol AND x.SprayMetirialCode = m.SprayMetirialCode),
                (SELECT o.WaitingDays FROM SprayMetirialsByProtocol o
                 WHERE o.MenagmentSystemCode = pr.Protocol AND o.SprayMetirialCode = m.SprayMetirialCode),
                tv.NullReal) AS WaitingDays,
       coalesce((SELECT x.WaitingDaysLocal FROM SprayMetirialsByProtocolNew x
                 WHERE x.MasterSerial = pr.Protocol AND x.SprayMetirialCode = m.SprayMetirialCode
                   AND x.PestCode = m.PestCode),
                (SELECT max(x.WaitingDaysLocal) FROM SprayMetirialsByProtocolNew x
                 WHERE x.MasterSerial = pr.Protocol AND x.SprayMetirialCode = m.SprayMetirialCode),
                tv.NullReal) AS WaitingDaysLocal
FROM (SELECT sm.UserCode, sm.FK, sm.Pos, sm.SprayMetirialCode,
             (SELECT min(pp.PestCode) FROM ActivitySprayPests pp
              WHERE pp.UserCode = sm.UserCode AND pp.FK = sm.FK AND pp.SprayMetirialCode = sm.SprayMetirialCode)
                 AS PestCode
      FROM ActivitySprayMetirials sm) m
JOIN TypedValues tv
LEFT JOIN (SELECT f.UserCode, f.FK, p.MenagmentSystemCode AS Protocol FROM ActivityFields f
           JOIN Fields p ON p.Code = f.FieldCode
           WHERE f.Pos = (SELECT min(g.Pos) FROM ActivityFields g WHERE g.UserCode = f.UserCode AND g.FK = f.FK)) pr
       ON pr.UserCode = m.UserCode AND pr.FK = m.FK;

