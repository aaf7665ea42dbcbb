-- Pest and disease checks and soil, water and leaf tests, per plot: their lists, reads, writes
-- and the copy of a day's checks to other plots; and the demo account's checks and logs.
-- A language parameter of 2 gives English names; any other value gives Hebrew. Dates the client
-- sends as day zero (1899-12-30) are kept as no date.

-- Lists --------------------------------------------------------------------------------------

-- procedure SP113sl_GetSpreadList;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM PestSpreads ORDER BY Code;

-- procedure SP19sl_PetsMonitorTypes;1
-- The monitoring groups are the pest groups.
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM PestsGroups ORDER BY Code;

-- procedure SP115sl_GetDiaryPetsNameByUser;1
-- The pests of monitoring group @POp and the names the user has recorded in it before (of every
-- group for group 0).
SELECT Name FROM (
    SELECT CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name FROM Pests
    WHERE coalesce(@POp, 0) <= 0 OR PestGroupCode = @POp
    UNION
    SELECT Name FROM DiaryPetsMonitor
    WHERE UserCode = @PUser AND (coalesce(@POp, 0) <= 0 OR OpType = @POp) AND Name <> '')
ORDER BY Name;

-- Pest checks --------------------------------------------------------------------------------

-- procedure SP19s_DiaryPetsMonitor;1
-- The checks on plot @PField on the day of @PDate, by their time. The call names no user: the
-- rows are the session account's.
SELECT UserCode, UserSerial, ADate, ATime, FieldCode, FieldUnit, PreformerName, OpType, Name, SpreadCode,
       Treatment, TreatmentDate, Remarks, FieldOpCode
FROM DiaryPetsMonitor
WHERE FieldCode = @PField AND UserCode = session_account()
  AND ADate >= date(@PDate) AND ADate < date(@PDate, '+1 day')
ORDER BY ATime, UserSerial;

-- fragment MonitoredPlotKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PFieldCode AND UserCode = @PUser);

-- fragment PestCheckKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The pest check was not found' ELSE 'רשומת הפיקוח לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryPetsMonitor WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP19i_DiaryPetsMonitor;1
-- A check under the key the key generator gave.
-- use MonitoredPlotKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The key of the pest check is already in use'
            ELSE 'מספר רשומת הפיקוח כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM DiaryPetsMonitor WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO DiaryPetsMonitor (UserCode, UserSerial, ADate, ATime, FieldOpCode, FieldCode, FieldUnit, PreformerName,
    OpType, Name, SpreadCode, Treatment, TreatmentDate, Remarks)
VALUES (@PUser, @PSerial, @PADate, @PATime, coalesce(@PFieldOpCode, 8), @PFieldCode, coalesce(@PFieldUnit, ''),
        coalesce(@PPreformerName, ''), coalesce(@POpType, 0), coalesce(@PName, ''), coalesce(@PSpreadCode, 0),
        coalesce(@PTreatment, ''), CASE WHEN date(@PTreatmentDate) = '1899-12-30' THEN NULL ELSE @PTreatmentDate END,
        coalesce(@PRemarks, ''));

-- procedure SP19u_DiaryPetsMonitor;1
-- use PestCheckKnown
-- use MonitoredPlotKnown
UPDATE DiaryPetsMonitor
SET ADate = @PADate, ATime = @PATime, FieldOpCode = coalesce(@PFieldOpCode, 8), FieldCode = @PFieldCode,
    FieldUnit = coalesce(@PFieldUnit, ''), PreformerName = coalesce(@PPreformerName, ''), OpType = coalesce(@POpType, 0),
    Name = coalesce(@PName, ''), SpreadCode = coalesce(@PSpreadCode, 0), Treatment = coalesce(@PTreatment, ''),
    TreatmentDate = CASE WHEN date(@PTreatmentDate) = '1899-12-30' THEN NULL ELSE @PTreatmentDate END,
    Remarks = coalesce(@PRemarks, '')
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP19d_DiaryPetsMonitor;1
-- use PestCheckKnown
DELETE FROM DiaryPetsMonitor WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP1022_CopyPetsMonitor;1
-- The checks of plot @FromField on the day of @PFromDate, copied to each plot of the comma list
-- @PToFields on the day of @PToDate; an empty list copies to every active plot of the plot's
-- season. A check the target already has (same time, point, group and pest) is not copied again,
-- so a plot copied to its own day gains nothing. The call names no user: the plots must be the
-- session account's, and the copies take their keys from its key generator.
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @FromField AND UserCode = session_account());
CREATE TEMP TABLE CopyTargets (Item TEXT NOT NULL, FieldCode INTEGER PRIMARY KEY);
INSERT OR IGNORE INTO CopyTargets (Item, FieldCode)
SELECT trim(Item), CAST(trim(Item) AS INTEGER) FROM comma_items(@PToFields) WHERE trim(Item) <> '';
SELECT CASE WHEN session_lang() = 2 THEN 'Plot ' || t.Item || ' was not found' ELSE 'חלקה ' || t.Item || ' לא נמצאה' END
       AS "@PError"
FROM CopyTargets t
WHERE NOT EXISTS (SELECT 1 FROM Fields f WHERE f.Code = t.FieldCode AND f.UserCode = session_account())
   OR t.Item GLOB '*[^0-9]*'
LIMIT 1;
INSERT INTO CopyTargets (Item, FieldCode)
SELECT f.Code, f.Code FROM Fields f JOIN Fields s ON s.Code = @FromField
WHERE NOT EXISTS (SELECT 1 FROM CopyTargets) AND f.UserCode = s.UserCode AND f.AYear = s.AYear AND f.Active = 1;
CREATE TEMP TABLE CopyChecks AS
SELECT row_number() OVER (ORDER BY t.FieldCode, m.ATime, m.UserSerial) AS N, t.FieldCode, m.ATime, m.FieldOpCode,
       m.FieldUnit, m.PreformerName, m.OpType, m.Name, m.SpreadCode, m.Treatment, m.TreatmentDate, m.Remarks
FROM CopyTargets t
CROSS JOIN DiaryPetsMonitor m
WHERE m.UserCode = session_account() AND m.FieldCode = @FromField
  AND m.ADate >= date(@PFromDate) AND m.ADate < date(@PFromDate, '+1 day')
  AND NOT EXISTS (SELECT 1 FROM DiaryPetsMonitor x
                  WHERE x.FieldCode = t.FieldCode AND x.UserCode = m.UserCode
                    AND x.ADate >= date(@PToDate) AND x.ADate < date(@PToDate, '+1 day')
                    AND x.ATime IS m.ATime AND x.FieldUnit = m.FieldUnit AND x.OpType = m.OpType AND x.Name = m.Name);
-- The key generator's count starts after the account's highest check, as SP110_GetTableKey's does.
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (session_account(), 'DiaryPetsMonitor',
        coalesce((SELECT max(UserSerial) FROM DiaryPetsMonitor WHERE UserCode = session_account()), 0))
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey, excluded.LastKey);
INSERT INTO DiaryPetsMonitor (UserCode, UserSerial, ADate, ATime, FieldOpCode, FieldCode, FieldUnit, PreformerName,
    OpType, Name, SpreadCode, Treatment, TreatmentDate, Remarks)
SELECT session_account(), k.LastKey + c.N, date(@PToDate) || ' 00:00:00', c.ATime, c.FieldOpCode, c.FieldCode,
       c.FieldUnit, c.PreformerName, c.OpType, c.Name, c.SpreadCode, c.Treatment, c.TreatmentDate, c.Remarks
FROM CopyChecks c
JOIN TableKeys k ON k.UserCode = session_account() AND k.TableName = 'DiaryPetsMonitor';
UPDATE TableKeys SET LastKey = LastKey + (SELECT count(*) FROM CopyChecks)
WHERE UserCode = session_account() AND TableName = 'DiaryPetsMonitor';
DROP TABLE CopyChecks;
DROP TABLE CopyTargets;

-- Soil, water and leaf tests -------------------------------------------------------------------

-- procedure SP20s_DiaryGroundCheck;1
-- Every test of plot @PField, oldest first. The call names no user: the rows are the session
-- account's.
SELECT ADate, ATime, FieldUnit, Depth, EC, No3, N, P, K, CL, Tens, Remarks, No2, PH, NinLeafstalk, UserCode,
       FieldCode, UserSerial, FieldOpCode
FROM DiaryGroundCheck
WHERE FieldCode = @PField AND UserCode = session_account()
ORDER BY ADate, ATime, UserSerial;

-- fragment GroundCheckKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The test was not found' ELSE 'הבדיקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryGroundCheck WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP20iA_DiaryGroundCheck;1
-- A test under the key the key generator gave.
-- use MonitoredPlotKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The key of the test is already in use' ELSE 'מספר הבדיקה כבר קיים' END
       AS "@PError"
WHERE EXISTS (SELECT 1 FROM DiaryGroundCheck WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO DiaryGroundCheck (UserCode, UserSerial, ADate, ATime, FieldOpCode, FieldCode, FieldUnit, Depth, EC, No3,
    N, P, K, Remarks, Tens, CL, No2, PH, NinLeafstalk)
VALUES (@PUser, @PSerial, @PADate, @PATime, coalesce(@PFieldOpCode, 9), @PFieldCode, coalesce(@PFieldUnit, ''),
        coalesce(@PDepth, 0), coalesce(@PEC, 0), coalesce(@PNo3, 0), coalesce(@PN, 0), coalesce(@PP, 0),
        coalesce(@PK, 0), coalesce(@PRemarks, ''), coalesce(@PTens, 0), coalesce(@PCL, 0), coalesce(@PNo2, 0),
        coalesce(@PPH, 0), coalesce(@NinLeafstalk, 0));

-- procedure SP20uA_DiaryGroundCheck;1
-- use GroundCheckKnown
-- use MonitoredPlotKnown
UPDATE DiaryGroundCheck
SET ADate = @PADate, ATime = @PATime, FieldOpCode = coalesce(@PFieldOpCode, 9), FieldCode = @PFieldCode,
    FieldUnit = coalesce(@PFieldUnit, ''), Depth = coalesce(@PDepth, 0), EC = coalesce(@PEC, 0),
    No3 = coalesce(@PNo3, 0), N = coalesce(@PN, 0), P = coalesce(@PP, 0), K = coalesce(@PK, 0),
    Remarks = coalesce(@PRemarks, ''), Tens = coalesce(@PTens, 0), CL = coalesce(@PCL, 0), No2 = coalesce(@PNo2, 0),
    PH = coalesce(@PPH, 0), NinLeafstalk = coalesce(@NinLeafstalk, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP20d_DiaryGroundCheck;1
-- use GroundCheckKnown
DELETE FROM DiaryGroundCheck WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The demo account ---------------------------------------------------------------------------

-- procedure VornLocal_AddDemoMonitoring;1
-- Today's pest checks of the tomato and pepper houses, a soil and a water test, this month's
-- complaint, today's tools and plasters and this week's bait-station checks, for the demo
-- account's season @PYear (VornLocal_AddDemoData first).
SELECT 'The account has no season ' || coalesce(@PYear, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code = @PYear);
WITH c (Serial, FieldNo, ATime, Unit, Performer, OpType, Name, Spread, Treatment, Days, Remarks) AS (VALUES
    (1, '1', '07:30:00', 'שורה 3', 'דני לוי', 1, 'כנימת עש הטבק', 3, 'ריסוס אם עולה על 5 לעלה', 5, 'מלכודות צהובות'),
    (2, '1', '07:45:00', 'שורה 8', 'דני לוי', 1, 'עש העגבנייה', 2, '', NULL, ''),
    (3, '1', '08:00:00', 'פתח החממה', 'דני לוי', 3, 'קימחון', 4, 'ריסוס בגופרית', 2, 'בעלים התחתונים'),
    (4, '4', '09:15:00', 'ערוגה 2', 'סומצ''אי', 2, 'אקרית אדומה מצויה', 1, '', NULL, ''),
    (5, '5', '10:00:00', 'צד דרום', 'דני לוי', 1, 'תריפס הפרחים הקליפורני', 5, 'שחרור אויבים טבעיים', 1, 'במוקדים ליד הפתח'))
INSERT INTO DiaryPetsMonitor (UserCode, UserSerial, ADate, ATime, FieldOpCode, FieldCode, FieldUnit, PreformerName,
    OpType, Name, SpreadCode, Treatment, TreatmentDate, Remarks)
SELECT @PUser, c.Serial, date('now', 'localtime') || ' 00:00:00', '1899-12-30 ' || c.ATime, 8, f.Code, c.Unit,
       c.Performer, c.OpType, c.Name, c.Spread, c.Treatment,
       CASE WHEN c.Days IS NOT NULL THEN date('now', 'localtime', '+' || c.Days || ' days') || ' 00:00:00' END, c.Remarks
FROM c JOIN Fields f ON f.UserCode = @PUser AND f.AYear = @PYear AND f.FieldNo = c.FieldNo;
WITH t (Serial, FieldNo, DaysBack, ATime, Unit, Depth, EC, No3, N, P, K, CL, Tens, Remarks, No2, PH, Leaf) AS (VALUES
    (1, '1', 14, '08:00:00', 'שורה 5', 30, 2.1, 45, 12, 3.5, 180, 120, 15, 'בדיקת קרקע', 0, 7.1, 0),
    (2, '1', 14, '08:20:00', 'ראש המערכת', 0, 1.2, 8, 2, 0.4, 6, 180, 0, 'מי השקיה', 0, 7.4, 0),
    (3, '5', 7, '09:00:00', 'מצע', 0, 2.8, 120, 140, 40, 260, 90, 0, 'תמיסת ניקוז', 0.2, 6.2, 950))
INSERT INTO DiaryGroundCheck (UserCode, UserSerial, ADate, ATime, FieldOpCode, FieldCode, FieldUnit, Depth, EC, No3,
    N, P, K, Remarks, Tens, CL, No2, PH, NinLeafstalk)
SELECT @PUser, t.Serial, date('now', 'localtime', '-' || t.DaysBack || ' days') || ' 00:00:00', '1899-12-30 ' || t.ATime,
       9, f.Code, t.Unit, t.Depth, t.EC, t.No3, t.N, t.P, t.K, t.Remarks, t.Tens, t.CL, t.No2, t.PH, t.Leaf
FROM t JOIN Fields f ON f.UserCode = @PUser AND f.AYear = @PYear AND f.FieldNo = t.FieldNo;
INSERT INTO Complaints (UserCode, UserSerial, ADate, CompDate, CompSource, Product, CompDesc, Resp, CorrAction,
    CorrAcctReport, CloseDate, MarketerCode, GrowerNo)
VALUES (@PUser, 1, date('now', 'localtime', 'start of month') || ' 00:00:00',
        date('now', 'localtime', 'start of month') || ' 00:00:00', 'רשת שיווק', 'עגבניות שרי',
        'פירות רכים באריזה', 'דני לוי', 'קירור מהיר אחרי הקטיף', '', NULL, 0, '0');
INSERT INTO ToolsDist (UserCode, UserSerial, ADate, AmountOut, AmountIn, Remarks, WorkerCode)
VALUES (@PUser, 1, date('now', 'localtime') || ' 00:00:00', 2, 2, '', 5),
       (@PUser, 2, date('now', 'localtime') || ' 00:00:00', 1, 0, 'מזמרה חסרה, נרשמה לתיקון', 8);
INSERT INTO PlastersDist (UserCode, UserSerial, ADate, WorkerCode, Checked)
VALUES (@PUser, 1, date('now', 'localtime') || ' 00:00:00', 7, 1),
       (@PUser, 2, date('now', 'localtime') || ' 00:00:00', 12, 1);
INSERT INTO RodentControl (UserCode, UserSerial, ADate, StationNo, FeedSign, BaitChanged, WorkerCode)
VALUES (@PUser, 1, date('now', 'localtime') || ' 00:00:00', '1', 0, 0, 11),
       (@PUser, 2, date('now', 'localtime') || ' 00:00:00', '2', 1, 1, 11),
       (@PUser, 3, date('now', 'localtime') || ' 00:00:00', '3', 0, 0, 11);
