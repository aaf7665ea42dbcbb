-- Spray protocols: the materials of the newer system's protocols per pest, adding materials to a
-- protocol, copying materials between protocols, and the spray material combinations.
-- Protocols are named by their code alone: each call checks that the protocol is one of the
-- session's account.

-- Materials per protocol and pest -----------------------------------------------------------

-- procedure X207s_SprayMetirialsByProtocolNew
-- The pest's name comes with the row, whatever pest group the screen's pest list is narrowed to.
SELECT n.MasterSerial, n.SprayMetirialCode, n.PestCode, n.MinAmountPerDunam, n.MaxAmountPerDunam,
       n.InPercentForHighValue, n.WaterPerDunamForHighValue, n.WaterPerDunam, n.WaitingDays, n.WaitingDaysLocal,
       n.UnitCode, n.ValidationDate, n.ExpirationDate, n.Remarks, n.EngRemarks, n.Active, n.DoNotDeleteOnRefresh,
       CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS Name, m.GenericName,
       n.CropStage, n.WeedStage,
       coalesce(CASE WHEN @PLang = 2 THEN coalesce(pe.EngName, pe.Name) ELSE pe.Name END, '') AS LuPest
FROM SprayMetirialsByProtocolNew n
JOIN MenagmentSystems s ON s.Code = n.MasterSerial AND s.UserCode = session_account()
JOIN SprayMetirials m ON m.Code = n.SprayMetirialCode
LEFT JOIN Pests pe ON pe.Code = n.PestCode
WHERE n.MasterSerial = @PSystem
ORDER BY Name, LuPest;

-- procedure X207u_SprayMetirialsByProtocolNew;1
-- An empty validation date comes as day zero and is kept as none.
SELECT CASE WHEN session_lang() = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @PSystem AND UserCode = session_account());
SELECT CASE WHEN session_lang() = 2 THEN 'The material is not in the protocol for this pest'
            ELSE 'החומר אינו רשום בפרוטוקול כנגד מטרה זו' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMetirialsByProtocolNew
                  WHERE MasterSerial = @PSystem AND SprayMetirialCode = @PSprayMetirialCode
                    AND PestCode = @PPestCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The minimum amount is above the maximum'
            ELSE 'הכמות המזערית גדולה מהכמות המרבית' END AS "@PError"
WHERE coalesce(@PMinAmountPerDunam, 0) > coalesce(@PMaxAmountPerDunam, 0);
UPDATE SprayMetirialsByProtocolNew
SET MinAmountPerDunam = coalesce(@PMinAmountPerDunam, 0), MaxAmountPerDunam = coalesce(@PMaxAmountPerDunam, 0),
    InPercentForHighValue = coalesce(@PInPercentForHighValue, 0),
    WaterPerDunamForHighValue = coalesce(@PWaterPerDunamForHighValue, 0), WaterPerDunam = coalesce(@PWaterPerDunam, 0),
    WaitingDays = coalesce(@PWaitingDays, 0), UnitCode = nullif(@PUnitCode, 0),
    ValidationDate = nullif(@PValidationDate, '1899-12-30 00:00:00'), ExpirationDate = @PExpirationDate,
    Remarks = @PRemarks, EngRemarks = @PEngRemarks, Active = coalesce(@PActive, 0),
    DoNotDeleteOnRefresh = coalesce(@PDoNotDeleteOnRefresh, 0), CropStage = @PCropStage, WeedStage = @PWeedStage,
    WaitingDaysLocal = @PWaitingDaysLocal
WHERE MasterSerial = @PSystem AND SprayMetirialCode = @PSprayMetirialCode AND PestCode = @PPestCode;

-- procedure X207i_AddNewSprayMetirialToMenagmentSystem1;1
-- The chosen materials join the protocol for the pest, in the units the catalogue gives them;
-- one the protocol holds for the pest already stays as it is.
SELECT CASE WHEN session_lang() = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @PSystem AND UserCode = session_account());
SELECT CASE WHEN session_lang() = 2 THEN 'Choose the pest first' ELSE 'יש לבחור מטרה תחילה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Pests WHERE Code = @PPestCode);
INSERT OR IGNORE INTO SprayMetirialsByProtocolNew (MasterSerial, SprayMetirialCode, PestCode, UnitCode, Active)
SELECT @PSystem, m.Code, @PPestCode, m.UnitsCode, 1
FROM (SELECT DISTINCT CAST(trim(Item) AS INTEGER) AS Code FROM comma_items(@PList) WHERE trim(Item) <> '') c
JOIN SprayMetirials m ON m.Code = c.Code;

-- procedure X207i_AddNewSprayMetirialToMenagmentSystem;1
-- The older protocols hold a material once, its pest as free text.
SELECT CASE WHEN session_lang() = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @PSystem AND UserCode = session_account());
INSERT OR IGNORE INTO SprayMetirialsByProtocol (MenagmentSystemCode, SprayMetirialCode)
SELECT @PSystem, m.Code
FROM (SELECT DISTINCT CAST(trim(Item) AS INTEGER) AS Code FROM comma_items(@PList) WHERE trim(Item) <> '') c
JOIN SprayMetirials m ON m.Code = c.Code;

-- Copying between protocols --------------------------------------------------------------------

-- procedure SP96_CopyBetweenSprayProtocols;1
-- The source pest's materials (every pest's without one) go to the destination protocol, for the
-- destination pest or, without one, for the pests they have (pest 0 is none: every pest). A
-- material the destination holds for that pest already keeps its own values.
SELECT CASE WHEN @PLangCode = 2 THEN 'Choose the source and the destination protocols'
            ELSE 'יש לבחור פרוטוקול מקור ופרוטוקול יעד' END AS "@PError"
WHERE @PSourceProtocol IS NULL OR @PDestProtocol IS NULL;
SELECT CASE WHEN @PLangCode = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE (SELECT count(*) FROM MenagmentSystems
       WHERE Code IN (@PSourceProtocol, @PDestProtocol) AND UserCode = session_account())
      < CASE WHEN @PSourceProtocol = @PDestProtocol THEN 1 ELSE 2 END;
SELECT CASE WHEN @PLangCode = 2 THEN 'The materials of every pest cannot go to one pest: choose the source pest'
            ELSE 'לא ניתן להעתיק חומרים של כל המטרות למטרה אחת: יש לבחור מטרת מקור' END AS "@PError"
WHERE nullif(@PSourcePest, 0) IS NULL AND nullif(@PDestPest, 0) IS NOT NULL;
SELECT CASE WHEN @PLangCode = 2 THEN 'The source and the destination are the same'
            ELSE 'המקור והיעד זהים' END AS "@PError"
WHERE @PSourceProtocol = @PDestProtocol
  AND coalesce(nullif(@PDestPest, 0), nullif(@PSourcePest, 0), -1) = coalesce(nullif(@PSourcePest, 0), -1);
SELECT CASE WHEN @PLangCode = 2 THEN 'The destination pest was not found' ELSE 'מטרת היעד לא נמצאה' END AS "@PError"
WHERE nullif(@PDestPest, 0) IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Pests WHERE Code = nullif(@PDestPest, 0));
INSERT OR IGNORE INTO SprayMetirialsByProtocolNew (MasterSerial, SprayMetirialCode, PestCode, MinAmountPerDunam,
    MaxAmountPerDunam, InPercentForHighValue, WaterPerDunamForHighValue, WaterPerDunam, WaitingDays, WaitingDaysLocal,
    UnitCode, ValidationDate, ExpirationDate, Remarks, EngRemarks, Active, DoNotDeleteOnRefresh, CropStage, WeedStage)
SELECT @PDestProtocol, SprayMetirialCode, coalesce(nullif(@PDestPest, 0), PestCode), MinAmountPerDunam,
       MaxAmountPerDunam, InPercentForHighValue, WaterPerDunamForHighValue, WaterPerDunam, WaitingDays, WaitingDaysLocal, UnitCode,
       ValidationDate, ExpirationDate, Remarks, EngRemarks, Active, DoNotDeleteOnRefresh, CropStage, WeedStage
FROM SprayMetirialsByProtocolNew
WHERE MasterSerial = @PSourceProtocol AND (nullif(@PSourcePest, 0) IS NULL OR PestCode = nullif(@PSourcePest, 0));

-- procedure SP96_CopyBetweenSprayProtocolsOldToNew;1
-- An older protocol's materials go to one pest of a protocol of the newer system: the doses,
-- water, waiting days and remarks come over; the units are the catalogue's and the fields the
-- older rows lack start empty.
SELECT CASE WHEN @PLangCode = 2 THEN 'Choose the source protocol, the destination protocol and its pest'
            ELSE 'יש לבחור פרוטוקול מקור, פרוטוקול יעד ומטרת יעד' END AS "@PError"
WHERE @PSourceProtocol IS NULL OR @PDestProtocol IS NULL OR nullif(@PDestPest, 0) IS NULL;
SELECT CASE WHEN @PLangCode = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @PSourceProtocol AND UserCode IN (session_account(), 0))
   OR NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @PDestProtocol AND UserCode = session_account());
SELECT CASE WHEN @PLangCode = 2 THEN 'The destination pest was not found' ELSE 'מטרת היעד לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Pests WHERE Code = nullif(@PDestPest, 0));
INSERT OR IGNORE INTO SprayMetirialsByProtocolNew (MasterSerial, SprayMetirialCode, PestCode, MinAmountPerDunam,
    MaxAmountPerDunam, WaterPerDunam, WaitingDays, UnitCode, Remarks, Active)
SELECT @PDestProtocol, o.SprayMetirialCode, nullif(@PDestPest, 0), o.MinAmountPerDunam, o.MaxAmountPerDunam,
       coalesce(o.WaterPerDunam, 0), o.WaitingDays, m.UnitsCode, o.Remarks, 1
FROM SprayMetirialsByProtocol o
JOIN SprayMetirials m ON m.Code = o.SprayMetirialCode
WHERE o.MenagmentSystemCode = @PSourceProtocol;

-- Spray material combinations -------------------------------------------------------------------

-- fragment GatherSprayedCombinations
-- Each set of two or more materials sprayed together on plots of one fruit family becomes a
-- combination, once: the sets gathered are kept, and only a set not gathered before is added.
-- Only the sprays saved since the last scan are read. Named by its materials; its lines are
-- the materials in the order of their codes.
CREATE TEMP TABLE ComboSprays (FK INTEGER PRIMARY KEY, Materials TEXT NOT NULL);
INSERT INTO ComboSprays (FK, Materials)
SELECT m.FK, group_concat(m.SprayMetirialCode, ',')
FROM (SELECT DISTINCT a.FK, a.SprayMetirialCode
      FROM SprayMaterialsCombinationPending q
      JOIN ActivitySprayMetirials a ON a.UserCode = q.UserCode AND a.FK = q.FK
      WHERE q.UserCode = @PUser
      ORDER BY a.FK, a.SprayMetirialCode) m
GROUP BY m.FK
HAVING count(*) > 1;
DELETE FROM SprayMaterialsCombinationPending WHERE UserCode = @PUser;
CREATE TEMP TABLE ComboSets (Serial INTEGER PRIMARY KEY, FamilyCode INTEGER NOT NULL, Materials TEXT NOT NULL);
INSERT INTO ComboSets (Serial, FamilyCode, Materials)
SELECT (SELECT coalesce(max(UserSerial), 0) FROM SprayMaterialsCombinationH WHERE UserCode = @PUser)
           + row_number() OVER (ORDER BY x.FamilyCode, x.Materials),
       x.FamilyCode, x.Materials
FROM (SELECT DISTINCT t.FamilyCode, s.Materials
      FROM ComboSprays s
      JOIN ActivityFields f ON f.UserCode = @PUser AND f.FK = s.FK
      JOIN Fields p ON p.Code = f.FieldCode
      JOIN Types t ON t.Code = p.TypeCode
      WHERE NOT EXISTS (SELECT 1 FROM SprayMaterialsCombinationScanned c
                        WHERE c.UserCode = @PUser AND c.FamilyCode = t.FamilyCode AND c.Materials = s.Materials)) x;
INSERT INTO SprayMaterialsCombinationH (UserCode, UserSerial, Name, IsOK, FamilyCode, Remarks)
SELECT @PUser, c.Serial,
       substr((SELECT group_concat(m.Name, ' + ')
               FROM comma_items(c.Materials) i JOIN SprayMetirials m ON m.Code = CAST(i.Item AS INTEGER)), 1, 200),
       0, c.FamilyCode, ''
FROM ComboSets c;
INSERT INTO SprayMaterialsCombinationD (UserCode, UserSerial, MasterSerial, SprayMaterialCode, Remarks)
SELECT @PUser,
       (SELECT coalesce(max(UserSerial), 0) FROM SprayMaterialsCombinationD WHERE UserCode = @PUser)
           + row_number() OVER (ORDER BY c.Serial, i.Pos),
       c.Serial, CAST(i.Item AS INTEGER), ''
FROM ComboSets c, comma_items(c.Materials) i;
INSERT INTO SprayMaterialsCombinationScanned (UserCode, FamilyCode, Materials)
SELECT @PUser, FamilyCode, Materials FROM ComboSets;
DROP TABLE ComboSets;
DROP TABLE ComboSprays;

-- procedure SP1052_AddkNewCombinationsFromSprayDiary;1
-- use GatherSprayedCombinations

-- procedure SP1052s_SprayMaterialsCombinationH;1
SELECT UserCode, UserSerial, Name, IsOK, Remarks, FamilyCode
FROM SprayMaterialsCombinationH
WHERE UserCode = @UserCode
ORDER BY UserSerial;

-- procedure SP1053s_SprayMaterialsCombinationD;1
SELECT UserCode AS USerCode, UserSerial, MasterSerial, SprayMaterialCode, Remarks
FROM SprayMaterialsCombinationD
WHERE UserCode = @UserCode AND MasterSerial = @MasterSerial
ORDER BY UserSerial;

-- procedure SP1052s_SprayMaterialsCombinationAll;1
-- Every combination with its materials; one without materials still shows.
SELECT h.UserSerial, h.Name, h.IsOK, h.FamilyCode, h.Remarks AS RemarksH, d.SprayMaterialCode, d.Remarks AS RemarksD
FROM SprayMaterialsCombinationH h
LEFT JOIN SprayMaterialsCombinationD d ON d.UserCode = h.UserCode AND d.MasterSerial = h.UserSerial
WHERE h.UserCode = @UserCode
ORDER BY h.FamilyCode, h.UserSerial, d.UserSerial;

-- procedure SP1052i_SprayMaterialsCombinationH;1
-- The combination's number is the account's next.
SELECT CASE WHEN session_lang() = 2 THEN 'The fruit family was not found' ELSE 'המשפחה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Families WHERE Code = @FamilyCode);
SELECT coalesce(max(UserSerial), 0) + 1 AS "@UserSerial" FROM SprayMaterialsCombinationH WHERE UserCode = @UserCode;
INSERT INTO SprayMaterialsCombinationH (UserCode, UserSerial, Name, IsOK, FamilyCode, Remarks)
VALUES (@UserCode, @UserSerial, coalesce(@Name, ''), coalesce(@IsOK, 0), @FamilyCode, coalesce(@Remarks, ''));

-- procedure SP1052u_SprayMaterialsCombinationH;1
SELECT CASE WHEN session_lang() = 2 THEN 'The combination was not found' ELSE 'השילוב לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMaterialsCombinationH WHERE UserCode = @UserCode AND UserSerial = @Serial);
SELECT CASE WHEN session_lang() = 2 THEN 'The fruit family was not found' ELSE 'המשפחה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Families WHERE Code = @FamilyCode);
UPDATE SprayMaterialsCombinationH
SET Name = coalesce(@Name, ''), IsOK = coalesce(@IsOK, 0), FamilyCode = @FamilyCode, Remarks = coalesce(@Remarks, '')
WHERE UserCode = @UserCode AND UserSerial = @Serial;

-- procedure SP1052d_SprayMaterialsCombinationH;1
-- A combination whose materials are still listed stays: they are deleted first, one by one.
SELECT CASE WHEN session_lang() = 2 THEN 'The combination was not found' ELSE 'השילוב לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMaterialsCombinationH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT CASE WHEN session_lang() = 2
            THEN 'The combination still has materials (' || n || '), delete them first'
            ELSE 'בשילוב עדיין רשומים חומרים (' || n || '), יש למחוק אותם תחילה' END AS "@PError"
FROM (SELECT count(*) AS n FROM SprayMaterialsCombinationD WHERE UserCode = @PUser AND MasterSerial = @PSerial)
WHERE n > 0;
DELETE FROM SprayMaterialsCombinationH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP1053i_SprayMaterialsCombinationD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The combination was not found' ELSE 'השילוב לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMaterialsCombinationH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The spray material was not found' ELSE 'חומר ההדברה לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMetirials WHERE Code = @SprayMaterialCode);
INSERT INTO SprayMaterialsCombinationD (UserCode, UserSerial, MasterSerial, SprayMaterialCode, Remarks)
SELECT @PUser, coalesce(max(UserSerial), 0) + 1, @PMasterSerial, @SprayMaterialCode, coalesce(@Remarks, '')
FROM SprayMaterialsCombinationD WHERE UserCode = @PUser;

-- procedure SP1053u_SprayMaterialsCombinationD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The combination''s material was not found'
            ELSE 'החומר לא נמצא בשילוב' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMaterialsCombinationD WHERE UserCode = @UserCode AND UserSerial = @Serial);
SELECT CASE WHEN session_lang() = 2 THEN 'The spray material was not found' ELSE 'חומר ההדברה לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMetirials WHERE Code = @SprayMatirialCode);
UPDATE SprayMaterialsCombinationD SET SprayMaterialCode = @SprayMatirialCode, Remarks = coalesce(@Remarks, '')
WHERE UserCode = @UserCode AND UserSerial = @Serial;

-- procedure SP1053d_SprayMaterialsCombinationD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The combination''s material was not found'
            ELSE 'החומר לא נמצא בשילוב' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMaterialsCombinationD WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM SprayMaterialsCombinationD WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Demo ----------------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoProtocols;1
-- The demo account's own protocols (vorn-admin create-demo, after VornLocal_AddDemoDiary): in the
-- newer system one for its tomatoes with the materials allowed against their pests and an empty
-- one to copy into, an older local one with its vegetables' materials, and the material
-- combinations of its diary.
WITH v (n, name, engName, marketer) AS (VALUES
    (1, 'הפרוטוקול שלי - עגבניות', 'My protocol - tomatoes', -999),
    (2, 'פרוטוקול מלפפונים', 'Cucumber protocol', -999),
    (3, 'פרוטוקול מקומי - ירקות', 'Local protocol - vegetables', 0))
INSERT INTO MenagmentSystems (Code, UserCode, Name, EngName, MarketerCode, UseNewSpraySystem)
SELECT (SELECT coalesce(max(Code), 0) FROM MenagmentSystems) + v.n, @PUser, v.name, v.engName, v.marketer,
       v.marketer = -999
FROM v
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems s WHERE s.UserCode = @PUser);
WITH v (material, pest, minimum, maximum, percent, highWater, water, days, localDays, stage, remarks) AS (VALUES
    (1, 12, 30, 50, 0.05, 100, 80, 3, 3, NULL, 'לא לרסס בשעות החום'),
    (1, 4, 30, 50, 0.05, 100, 80, 3, 3, NULL, ''),
    (5, 3, 20, 40, 0.04, 100, 80, 3, 1, NULL, 'לסירוגין עם חומר מקבוצה אחרת'),
    (5, 5, 20, 40, 0.04, 100, 80, 3, 1, NULL, ''),
    (7, 5, 15, 20, 0.02, 100, 80, 1, 1, NULL, ''),
    (10, 1, 50, 75, 0.075, 100, 80, 3, 3, NULL, ''),
    (3, 2, 50, 70, 0.05, 100, 80, 3, 3, NULL, 'בהגמעה בלבד'),
    (20, 16, 50, 100, 0.1, 100, 80, 3, 3, NULL, ''),
    (25, 18, 75, 100, 0.1, 100, 80, 1, 1, NULL, ''),
    (43, 38, 2, 5, 0.002, 100, 100, 0, 0, 'פריחה עד חנטה', 'להרטבה מלאה'))
INSERT OR IGNORE INTO SprayMetirialsByProtocolNew (MasterSerial, SprayMetirialCode, PestCode, MinAmountPerDunam,
    MaxAmountPerDunam, InPercentForHighValue, WaterPerDunamForHighValue, WaterPerDunam, WaitingDays, WaitingDaysLocal,
    UnitCode, ValidationDate, ExpirationDate, Remarks, Active, DoNotDeleteOnRefresh, CropStage)
SELECT s.Code, v.material, v.pest, v.minimum, v.maximum, v.percent, v.highWater, v.water, v.days, v.localDays,
       m.UnitsCode, '2026-01-01 00:00:00', '2027-12-31 00:00:00', v.remarks, 1, 0, v.stage
FROM v
JOIN SprayMetirials m ON m.Code = v.material
JOIN MenagmentSystems s ON s.UserCode = @PUser AND s.MarketerCode = -999
     AND s.Code = (SELECT min(Code) FROM MenagmentSystems WHERE UserCode = @PUser AND MarketerCode = -999);
INSERT OR IGNORE INTO SprayMetirialsByProtocol (MenagmentSystemCode, SprayMetirialCode, Pest, MinAmountPerDunam,
    MaxAmountPerDunam, WaterPerDunam, WaitingDays, Remarks, InPrecent)
SELECT s.Code, g.SprayMetirialCode, g.Pest, g.MinAmountPerDunam, g.MaxAmountPerDunam, g.WaterPerDunam, g.WaitingDays,
       g.Remarks, g.InPrecent
FROM SprayMetirialsByProtocol g
JOIN MenagmentSystems s ON s.UserCode = @PUser AND s.MarketerCode = 0
WHERE g.MenagmentSystemCode = 1;
-- The combinations its diary's sprays make, one of them faulty.
-- use GatherSprayedCombinations
UPDATE SprayMaterialsCombinationH SET IsOK = 1, Remarks = 'פגיעה בעלים בחום'
WHERE UserCode = @PUser AND UserSerial = (SELECT max(UserSerial) FROM SprayMaterialsCombinationH WHERE UserCode = @PUser);
