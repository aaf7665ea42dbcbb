-- The daily activities: general work, sprays and picks, written from the activity editor and
-- read back for revision, with the texts and lists the editor takes.
-- Comma lists are split by comma_items: Items(Pos, Item), the items trimmed, Pos from 1.

-- Activity texts -----------------------------------------------------------------------------------

-- procedure SP_FieldsAndTimesToString;1
-- "code,begin,end" for each plot of the list in its order, a plot's second window (when it begins
-- after 00:00) right after its first; times "hh:mm:ss". A code that is no plot of the user is
-- refused.
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PFields))
SELECT 'חלקה ' || i.Item || ' לא נמצאה - Plot ' || i.Item || ' was not found' AS "@PError"
FROM Items i
WHERE i.Pos > 0 AND i.Item <> ''
  AND (i.Item GLOB '*[^0-9]*'
       OR NOT EXISTS (SELECT 1 FROM Fields f WHERE f.Code = CAST(i.Item AS INTEGER) AND f.UserCode = @PUserCode))
ORDER BY i.Pos LIMIT 1;
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PFields)),
Times (B1, E1, B2, E2) AS (
    SELECT coalesce(strftime('%H:%M:%S', @PBeginTime1), '00:00:00'), coalesce(strftime('%H:%M:%S', @PendTime1), '00:00:00'),
           coalesce(strftime('%H:%M:%S', @PBeginTime2), '00:00:00'), coalesce(strftime('%H:%M:%S', @PEndTime2), '00:00:00')),
Windows (Pos, Window, Entry) AS (
    SELECT i.Pos, 1, CAST(i.Item AS INTEGER) || ',' || t.B1 || ',' || t.E1 FROM Items i, Times t
    WHERE i.Pos > 0 AND i.Item <> ''
    UNION ALL
    SELECT i.Pos, 2, CAST(i.Item AS INTEGER) || ',' || t.B2 || ',' || t.E2 FROM Items i, Times t
    WHERE i.Pos > 0 AND i.Item <> '' AND t.B2 > '00:00:00')
SELECT coalesce((SELECT group_concat(Entry, ',') FROM (SELECT Entry FROM Windows ORDER BY Pos, Window)), '')
       AS "@PResult";

-- Lists of the editor -------------------------------------------------------------------------------

-- procedure SP63sAll_FieldsOpD;1
-- Every sub-type of the user; MasterSerial is the activity type it belongs to.
SELECT UserCode, UserSerial, MasterSerial, Name, HourCost, Remarks, Active
FROM FieldsOpD WHERE UserCode = @PUser ORDER BY MasterSerial, Name;

-- procedure SP99s_WorkersAndAmounts;1
-- The workers of an activity with their amounts (none for @PUser -1: the columns alone).
SELECT w.WorkerCode, w.Amount
FROM ActivityWorkers w JOIN Activities a ON a.UserCode = w.UserCode AND a.FK = w.FK
WHERE w.UserCode = @PUser AND w.FK = @PFK AND (coalesce(@POpCode, -1) < 0 OR a.FieldOpCode = @POpCode)
ORDER BY w.WorkerCode;

-- procedure SP112sl_GetSprayMetirialForField;1
-- The materials of the plot's protocol: the older system's rows (one per material) and the newer
-- system's (one per material and pest), with the spray assistant's columns.
-- use SprayMaterialsOfProtocol

-- procedure SP1037_ExpensesCheckIfManualUpdate;1
-- Whether any expense of the activity (of that type, holding that diary row) was changed by hand.
SELECT coalesce((SELECT max(e.ManualUpdate) FROM ActivityExpenses e
                 JOIN Activities a ON a.UserCode = e.UserCode AND a.FK = e.FK
                 WHERE e.UserCode = @PUserCode AND e.FK = @FK AND a.FieldOpCode = @OpCode
                   AND EXISTS (SELECT 1 FROM ActivityFields f
                               WHERE f.UserCode = e.UserCode AND f.FK = e.FK AND f.UserSerial = @ExpenseSerial)), 0)
       AS "@IsManualUpdate";
-- Irrigation (7) keeps its own expense rows: those of the batch, or of the row when it is no batch's.
SELECT coalesce(max(e.ManualUpdate), 0) AS "@IsManualUpdate" FROM DiaryWaterExpenses e
WHERE e.UserCode = @PUserCode
  AND CASE WHEN coalesce(@FK, 0) <> 0 THEN e.FK = @FK ELSE e.UserSerial = @ExpenseSerial END
HAVING @OpCode = 7;

-- Activity writes --------------------------------------------------------------------------------

-- Each write parses its texts into temporary rows (ActRowsIn: the diary rows), refuses what does not
-- fit, then writes the activity, its diary rows (a revision keeps the serials of the rows that stay),
-- workers, materials, expenses and the adviser of its type. The two spray writes refuse through
-- @PError, the others raise.
--
-- What two or more writes do alike is written once, in the fragments below; they read only
-- parameters every write names alike, and ActKey, which each write fills once its checks pass.
-- What differs (the date parameter, the way of refusing, the activity's own columns) stays in the
-- procedures.

-- fragment ActTables
-- ActKey: the activity written, whether hand-made expenses are recomputed, and the type its
-- adviser is remembered for.
CREATE TEMP TABLE ActKey (FK INTEGER NOT NULL, UpdateExpenses BIT NOT NULL, OpCode INTEGER);
CREATE TEMP TABLE ActRowsIn (
    Pos INTEGER NOT NULL, FieldText TEXT, FieldCode INTEGER, B1 TEXT, E1 TEXT, B2 TEXT, E2 TEXT, Amount REAL,
    Weight REAL, Quality TEXT, FromLineNo INTEGER, UntilLineNo INTEGER, Remarks TEXT, Bad INTEGER NOT NULL DEFAULT 0,
    Occ INTEGER, NewNo INTEGER, UserSerial INTEGER);

-- fragment ActPlotsAndTimesIn
-- @FieldsAndTimes ("code,begin,end" per window) as one row per plot, its second window with it.
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@FieldsAndTimes)),
Triples (T, Code, B, E) AS (
    SELECT (Pos - 1) / 3, max(CASE (Pos - 1) % 3 WHEN 0 THEN Item END), max(CASE (Pos - 1) % 3 WHEN 1 THEN Item END),
           max(CASE (Pos - 1) % 3 WHEN 2 THEN Item END)
    FROM Items WHERE Pos > 0 GROUP BY (Pos - 1) / 3),
Marked (T, Code, B, E, Second) AS (
    SELECT t.T, t.Code, time(t.B), time(t.E), coalesce((SELECT p.Code = t.Code FROM Triples p WHERE p.T = t.T - 1), 0)
    FROM Triples t WHERE coalesce(t.Code, '') <> '')
INSERT INTO ActRowsIn (Pos, FieldText, FieldCode, B1, E1, B2, E2, Bad)
SELECT min(T), Code, CAST(Code AS INTEGER), min(CASE WHEN Second = 0 THEN B END), max(CASE WHEN Second = 0 THEN E END),
       coalesce(min(CASE WHEN Second = 1 THEN B END), '00:00:00'),
       coalesce(max(CASE WHEN Second = 1 THEN E END), '00:00:00'), max(B IS NULL OR E IS NULL)
FROM Marked GROUP BY Code;

-- fragment ActPlotsKnown
SELECT raise_error('חלקה ' || r.FieldText || ' לא נמצאה - Plot ' || r.FieldText || ' was not found')
FROM ActRowsIn r
WHERE r.FieldText GLOB '*[^0-9]*'
   OR NOT EXISTS (SELECT 1 FROM Fields f WHERE f.Code = r.FieldCode AND f.UserCode = @PUser)
ORDER BY r.Pos LIMIT 1;

-- fragment ActPlotTimesValid
SELECT raise_error('שעה לא תקינה ברשימת החלקות - A time of the plots list is not valid') FROM ActRowsIn
WHERE Bad = 1 OR B1 IS NULL OR E1 IS NULL LIMIT 1;
SELECT raise_error('לא נבחרו חלקות - The activity names no plots') WHERE NOT EXISTS (SELECT 1 FROM ActRowsIn);

-- fragment SprayPlotsValid
-- The plots' refusals of a spray, whose caller takes them in @PError.
SELECT 'חלקה ' || r.FieldText || ' לא נמצאה - Plot ' || r.FieldText || ' was not found' AS "@PError"
FROM ActRowsIn r
WHERE r.FieldText GLOB '*[^0-9]*'
   OR NOT EXISTS (SELECT 1 FROM Fields f WHERE f.Code = r.FieldCode AND f.UserCode = @PUser)
ORDER BY r.Pos LIMIT 1;
SELECT 'שעה לא תקינה ברשימת החלקות - A time of the plots list is not valid' AS "@PError" FROM ActRowsIn
WHERE Bad = 1 OR B1 IS NULL OR E1 IS NULL LIMIT 1;
SELECT 'לא נבחרו חלקות - The activity names no plots' AS "@PError" WHERE NOT EXISTS (SELECT 1 FROM ActRowsIn);

-- fragment SprayMaterialsIn
-- The materials ("code,amount,against" each) and the material-pest pairs, refused when not valid.
CREATE TEMP TABLE ActMaterialsIn (Pos INTEGER NOT NULL, CodeText TEXT, Amount TEXT, Aginst TEXT);
WITH Items (Pos, Item) AS (
    SELECT Pos, Item FROM comma_items(@PSprayMetirials)),
Triples (N, Code, Amount, Aginst) AS (
    SELECT (Pos - 1) / 3, max(CASE (Pos - 1) % 3 WHEN 0 THEN Item END), max(CASE (Pos - 1) % 3 WHEN 1 THEN Item END),
           max(CASE (Pos - 1) % 3 WHEN 2 THEN Item END)
    FROM Items WHERE Pos > 0 GROUP BY (Pos - 1) / 3)
INSERT INTO ActMaterialsIn (Pos, CodeText, Amount, Aginst)
SELECT N + 1, trim(Code), trim(coalesce(Amount, '')), coalesce(Aginst, '') FROM Triples WHERE trim(coalesce(Code, '')) <> '';
SELECT 'חומר ריסוס ' || m.CodeText || ' לא נמצא - Spray material ' || m.CodeText || ' was not found' AS "@PError"
FROM ActMaterialsIn m
WHERE m.CodeText GLOB '*[^0-9]*'
   OR NOT EXISTS (SELECT 1 FROM SprayMetirials s WHERE s.Code = CAST(m.CodeText AS INTEGER))
ORDER BY m.Pos LIMIT 1;
SELECT 'כמות לא תקינה לחומר ' || CodeText || ' - The amount of material ' || CodeText || ' is not valid' AS "@PError"
FROM ActMaterialsIn WHERE (Amount <> '' AND (Amount GLOB '*[^0-9.eE+-]*' OR Amount NOT GLOB '*[0-9]*')) ORDER BY Pos LIMIT 1;
SELECT 'אין חומרי ריסוס - The spray has no materials' AS "@PError" WHERE NOT EXISTS (SELECT 1 FROM ActMaterialsIn);
CREATE TEMP TABLE ActPestsIn (Pos INTEGER NOT NULL, MaterialText TEXT, PestText TEXT);
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PMetirialsAndPests)),
Pairs (N, Material, Pest) AS (
    SELECT (Pos - 1) / 2, max(CASE (Pos - 1) % 2 WHEN 0 THEN Item END), max(CASE (Pos - 1) % 2 WHEN 1 THEN Item END)
    FROM Items WHERE Pos > 0 GROUP BY (Pos - 1) / 2)
INSERT INTO ActPestsIn (Pos, MaterialText, PestText)
SELECT N + 1, Material, Pest FROM Pairs WHERE coalesce(Material, '') <> '';
SELECT 'זוג חומר ומזיק לא תקין - A material and pest pair is not valid' AS "@PError" FROM ActPestsIn
WHERE MaterialText GLOB '*[^0-9]*' OR coalesce(PestText, '') = '' OR PestText GLOB '*[^0-9]*' LIMIT 1;

-- fragment PickRowsIn
-- @PPickData: nine items per entry (plot, begin, end, amount, weight, quality, from line, until line,
-- remarks).
WITH Items (Pos, Item) AS (
    SELECT Pos, Item FROM comma_items(@PPickData)),
Entries (E, Code, B, En, Amount, Weight, Quality, FromLine, UntilLine, Remarks) AS (
    SELECT (Pos - 1) / 9, trim(max(CASE (Pos - 1) % 9 WHEN 0 THEN Item END)),
           time(trim(max(CASE (Pos - 1) % 9 WHEN 1 THEN Item END))),
           time(trim(max(CASE (Pos - 1) % 9 WHEN 2 THEN Item END))), trim(max(CASE (Pos - 1) % 9 WHEN 3 THEN Item END)),
           trim(max(CASE (Pos - 1) % 9 WHEN 4 THEN Item END)), max(CASE (Pos - 1) % 9 WHEN 5 THEN Item END),
           trim(max(CASE (Pos - 1) % 9 WHEN 6 THEN Item END)), trim(max(CASE (Pos - 1) % 9 WHEN 7 THEN Item END)),
           max(CASE (Pos - 1) % 9 WHEN 8 THEN Item END)
    FROM Items WHERE Pos > 0 GROUP BY (Pos - 1) / 9),
-- An entry of amount 0 for a plot named before is the second window of that plot's first row.
Marked AS (
    SELECT e.*, (e.Amount <> '' AND CAST(e.Amount AS REAL) = 0
                 AND EXISTS (SELECT 1 FROM Entries p WHERE p.E < e.E AND p.Code = e.Code)) AS Second,
           e.E = (SELECT min(x.E) FROM Entries x WHERE x.Code = e.Code) AS FirstOfPlot
    FROM Entries e WHERE coalesce(e.Code, '') <> ''),
Seconds AS (
    SELECT s.Code, s.B, s.En FROM Marked s
    WHERE s.Second AND s.E = (SELECT max(x.E) FROM Marked x WHERE x.Second AND x.Code = s.Code))
INSERT INTO ActRowsIn (Pos, FieldText, FieldCode, B1, E1, B2, E2, Amount, Weight, Quality, FromLineNo, UntilLineNo,
                       Remarks, Bad)
SELECT r.E, r.Code, CAST(r.Code AS INTEGER), r.B, r.En,
       CASE WHEN r.FirstOfPlot THEN coalesce((SELECT s.B FROM Seconds s WHERE s.Code = r.Code), '00:00:00') ELSE '00:00:00' END,
       CASE WHEN r.FirstOfPlot THEN coalesce((SELECT s.En FROM Seconds s WHERE s.Code = r.Code), '00:00:00') ELSE '00:00:00' END,
       CASE WHEN r.Amount = '' THEN NULL ELSE CAST(r.Amount AS REAL) END,
       CASE WHEN r.Weight = '' THEN NULL ELSE CAST(r.Weight AS REAL) END, coalesce(r.Quality, ''),
       CASE WHEN r.FromLine = '' THEN NULL ELSE CAST(r.FromLine AS INTEGER) END,
       CASE WHEN r.UntilLine = '' THEN NULL ELSE CAST(r.UntilLine AS INTEGER) END, coalesce(r.Remarks, ''),
       r.B IS NULL OR r.En IS NULL OR r.Remarks IS NULL OR (r.Amount <> '' AND (r.Amount GLOB '*[^0-9.eE+-]*' OR r.Amount NOT GLOB '*[0-9]*')) OR (r.Weight <> '' AND (r.Weight GLOB '*[^0-9.eE+-]*' OR r.Weight NOT GLOB '*[0-9]*'))
       OR (r.FromLine <> '' AND r.FromLine GLOB '*[^0-9-]*') OR (r.UntilLine <> '' AND r.UntilLine GLOB '*[^0-9-]*')
       OR (r.FirstOfPlot AND EXISTS (SELECT 1 FROM Seconds s WHERE s.Code = r.Code AND (s.B IS NULL OR s.En IS NULL)))
FROM Marked r WHERE NOT r.Second;

-- fragment PickRowsValid
SELECT raise_error('שורת קטיף לא תקינה - A pick row is not valid') FROM ActRowsIn WHERE Bad = 1 LIMIT 1;
SELECT raise_error('שעות הקטיף לא תקינות - The pick times are not valid') FROM ActRowsIn
WHERE B1 <= '00:00:00' OR B1 >= E1 OR (B2 > '00:00:00' AND B2 >= E2) LIMIT 1;
SELECT raise_error('אין שורות קטיף - The pick has no rows') WHERE NOT EXISTS (SELECT 1 FROM ActRowsIn);

-- fragment ActRevisedColumns
-- The columns every revision sends alike; each sets the rest itself.
UPDATE Activities
SET Workers = coalesce(@PWorkers, ''),
    WorkersByAmount = coalesce(@PWorkersByAmount, ''),
    UseWorkersByAmount = (coalesce(@UsePWorkersByAmount, 0) = 1
        OR (trim(coalesce(@PWorkersByAmount, '')) <> '' AND trim(coalesce(@PWorkers, '')) = '')),
    ManagerWorkerCode = coalesce(@PManager, -1),
    InstractorCode = coalesce(@PInstractorCode, -1),
    FK1 = coalesce(@PFK1, 0),
    FieldOpDesc = coalesce(@PDesc, '')
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);

-- fragment ActRowsWrite
-- The rows keep the serials of the rows they stand for (a plot's first row, its second, ...);
-- the others take new ones.
UPDATE ActRowsIn SET Occ = (SELECT count(*) FROM ActRowsIn o WHERE o.FieldCode = ActRowsIn.FieldCode AND o.Pos <= ActRowsIn.Pos);
UPDATE ActRowsIn SET UserSerial = (
    SELECT f.UserSerial FROM ActivityFields f JOIN ActKey k ON k.FK = f.FK
    WHERE f.UserCode = @PUser AND f.FieldCode = ActRowsIn.FieldCode
      AND (SELECT count(*) FROM ActivityFields g
           WHERE g.UserCode = f.UserCode AND g.FK = f.FK AND g.FieldCode = f.FieldCode AND g.Pos <= f.Pos) = ActRowsIn.Occ);
UPDATE ActRowsIn SET NewNo = (SELECT count(*) FROM ActRowsIn o WHERE o.UserSerial IS NULL AND o.Pos <= ActRowsIn.Pos)
WHERE UserSerial IS NULL;
UPDATE ActRowsIn
SET UserSerial = NewNo + max((SELECT coalesce(max(UserSerial), 0) FROM ActivityFields WHERE UserCode = @PUser),
                             (SELECT coalesce(max(UserSerial), 0) FROM DiaryPick WHERE UserCode = @PUser))
WHERE UserSerial IS NULL;
DELETE FROM DiaryPick WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
-- A row the revision leaves out goes with its cost share, named here: nothing cascades.
DELETE FROM ActivityExpenses
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey) AND UserSerial NOT IN (SELECT UserSerial FROM ActRowsIn);
DELETE FROM ActivityFields
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey) AND UserSerial NOT IN (SELECT UserSerial FROM ActRowsIn);
INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime, BeginTime2, EndTime2)
SELECT @PUser, r.UserSerial, k.FK, r.Pos, r.FieldCode, '1899-12-30 ' || r.B1, '1899-12-30 ' || r.E1,
       '1899-12-30 ' || r.B2, '1899-12-30 ' || r.E2
FROM ActRowsIn r JOIN ActKey k WHERE 1
ON CONFLICT (UserCode, UserSerial) DO UPDATE
SET Pos = excluded.Pos, BeginTime = excluded.BeginTime, EndTime = excluded.EndTime,
    BeginTime2 = excluded.BeginTime2, EndTime2 = excluded.EndTime2;

-- fragment PickRowsWrite
-- A pick is the packhouse's own intake too: it carries the account's grower number and the plot's.
INSERT INTO DiaryPick (UserCode, UserSerial, FieldCode, ADate, Amount, Remarks, FK, Weight, Quality, FromLineNo,
                       UntilLineNo, VornNo, FieldNo)
SELECT @PUser, r.UserSerial, r.FieldCode, datetime(@PADate), r.Amount, r.Remarks, k.FK, r.Weight, r.Quality,
       r.FromLineNo, r.UntilLineNo, (SELECT GrowerCode FROM Users WHERE UserCode = @PUser),
       (SELECT FieldNo FROM Fields WHERE Code = r.FieldCode)
FROM ActRowsIn r JOIN ActKey k;

-- fragment ActWorkersWrite
-- Workers with amounts ("code,amount" each), and those of the codes list that have none.
DELETE FROM ActivityWorkers WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PWorkersAndAmounts)),
Pairs (N, Code, Amount) AS (
    SELECT (Pos - 1) / 2, max(CASE (Pos - 1) % 2 WHEN 0 THEN Item END), max(CASE (Pos - 1) % 2 WHEN 1 THEN Item END)
    FROM Items WHERE Pos > 0 GROUP BY (Pos - 1) / 2)
INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode, Amount)
SELECT @PUser, (SELECT FK FROM ActKey), CAST(Code AS INTEGER), coalesce(CAST(nullif(Amount, '') AS REAL), 0)
FROM Pairs WHERE Code <> '' AND Code NOT GLOB '*[^0-9]*'
ON CONFLICT (UserCode, FK, WorkerCode) DO UPDATE SET Amount = excluded.Amount;
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PWorkers))
INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode, Amount)
SELECT DISTINCT @PUser, (SELECT FK FROM ActKey), CAST(Item AS INTEGER), 0
FROM Items WHERE Pos > 0 AND Item <> '' AND Item NOT GLOB '*[^0-9]*'
ON CONFLICT (UserCode, FK, WorkerCode) DO NOTHING;

-- fragment SprayMaterialsWrite
DELETE FROM ActivitySprayMetirials WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode, Amount, Aginst)
SELECT @PUser, k.FK, m.Pos, CAST(m.CodeText AS INTEGER), CASE WHEN m.Amount = '' THEN NULL ELSE CAST(m.Amount AS REAL) END,
       m.Aginst
FROM ActMaterialsIn m JOIN ActKey k;
DELETE FROM ActivitySprayPests WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
INSERT INTO ActivitySprayPests (UserCode, FK, Pos, SprayMetirialCode, PestCode)
SELECT @PUser, k.FK, p.Pos, CAST(p.MaterialText AS INTEGER), CAST(p.PestText AS INTEGER)
FROM ActPestsIn p JOIN ActKey k;
DROP TABLE ActPestsIn;
DROP TABLE ActMaterialsIn;

-- fragment ActFinish
-- Each row's share of the cost; a share changed by hand stays unless the expenses are updated.
DELETE FROM ActivityExpenses
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey) AND (SELECT UpdateExpenses FROM ActKey) = 1;
INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount, ManualUpdate)
SELECT c.UserCode, c.UserSerial, c.FK, coalesce(c.Amount, 0), 0
FROM ActivityCostShares c JOIN ActKey k ON k.FK = c.FK WHERE c.UserCode = @PUser
ON CONFLICT (UserCode, UserSerial) DO UPDATE SET Amount = excluded.Amount WHERE ActivityExpenses.ManualUpdate = 0;
-- The adviser the next activity of this type starts with.
INSERT INTO InstractorsPerActivityType (UserCode, ActivityType, InstractorCode, LastUsed)
SELECT @PUser, (SELECT OpCode FROM ActKey), @PInstractorCode, datetime('now') WHERE coalesce(@PInstractorCode, -1) > 0
ON CONFLICT (UserCode, ActivityType) DO UPDATE SET InstractorCode = excluded.InstractorCode, LastUsed = excluded.LastUsed;
DROP TABLE ActRowsIn;
DROP TABLE ActKey;

-- procedure SP34iD_FieldsDiary;1
-- A new general activity (also a pick with a delivery note): @PDate, @PUser, @POpCode, @PSubOp,
-- @FieldsAndTimes, @PWorkers, @PDesc, @PManager, @PRemarks, @PProduct1-3, @PAmount1-3, @POrder1-3,
-- @PProductsCost, @PEquipmentHourCost, @PAmountPerM2, @PAmountPerM, @PTotDunams, @PWorkersByAmount,
-- @UsePWorkersByAmount, @PWorkersAndAmounts, @PInstractorCode, @PFK1.
SELECT raise_error('סוג הפעילות אינו של יומן העבודה - The activity type is not one of the work diary')
WHERE coalesce(@POpCode, -1) IN (5, 6, 7, 8, 9) OR NOT EXISTS (SELECT 1 FROM FieldsOp WHERE Code = @POpCode);
SELECT raise_error('חסר תאריך הפעילות - The activity has no date') WHERE datetime(@PDate) IS NULL;
-- use ActTables
-- use ActPlotsAndTimesIn
-- use ActPlotsKnown
-- use ActPlotTimesValid
INSERT INTO ActKey (FK, UpdateExpenses, OpCode)
SELECT coalesce(max(FK), 0) + 1, 1, @POpCode FROM Activities WHERE UserCode = @PUser;
INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, FieldsubOpCode, Workers, WorkersByAmount,
    UseWorkersByAmount, ManagerWorkerCode, InstractorCode, FK1, FieldOpDesc, Remarks, Product1Code,
    Product2Code, Product3Code, Product1Amount, Product2Amount, Product3Amount, Order1Serial, Order2Serial,
    Order3Serial, ProductsCost, EquipmentCost, AmountPerM2, AmountPerM, TotDunams)
SELECT @PUser, k.FK, 1, @POpCode, datetime(@PDate), coalesce(@PSubOp, -1),
       coalesce(@PWorkers, ''), coalesce(@PWorkersByAmount, ''),
       (coalesce(@UsePWorkersByAmount, 0) = 1
        OR (trim(coalesce(@PWorkersByAmount, '')) <> '' AND trim(coalesce(@PWorkers, '')) = '')),
       coalesce(@PManager, -1), coalesce(@PInstractorCode, -1), coalesce(@PFK1, 0), coalesce(@PDesc, ''),
       coalesce(@PRemarks, ''), @PProduct1, @PProduct2, @PProduct3, coalesce(@PAmount1, 0),
       coalesce(@PAmount2, 0), coalesce(@PAmount3, 0), @POrder1, @POrder2, @POrder3,
       coalesce(@PProductsCost, 0), coalesce(@PEquipmentHourCost, 0), coalesce(@PAmountPerM2, 0),
       coalesce(@PAmountPerM, 0), coalesce(@PTotDunams, 0)
FROM ActKey k;
-- use ActRowsWrite
-- use ActWorkersWrite
-- use ActFinish

-- procedure SP34uD_FieldsDiary;1
-- A general activity revised: the parameters of the new one with @PSerial and @PFK (the activity's
-- keys) after @PTotDunams, and @PUpDateExpenses last (1: expenses changed by hand are recomputed).
SELECT raise_error('סוג הפעילות אינו של יומן העבודה - The activity type is not one of the work diary')
WHERE coalesce(@POpCode, -1) IN (5, 6, 7, 8, 9) OR NOT EXISTS (SELECT 1 FROM FieldsOp WHERE Code = @POpCode);
SELECT raise_error('חסר תאריך הפעילות - The activity has no date') WHERE datetime(@PDate) IS NULL;
-- use ActTables
-- use ActPlotsAndTimesIn
-- use ActPlotsKnown
-- use ActPlotTimesValid
SELECT raise_error('הפעילות לא נמצאה - The activity was not found')
WHERE NOT EXISTS (SELECT 1 FROM Activities WHERE UserCode = @PUser AND FK = @PFK AND Source = 1)
   OR NOT EXISTS (SELECT 1 FROM ActivityFields WHERE UserCode = @PUser AND FK = @PFK AND UserSerial = @PSerial);
INSERT INTO ActKey (FK, UpdateExpenses, OpCode) VALUES (@PFK, coalesce(@PUpDateExpenses, 1), @POpCode);
-- use ActRevisedColumns
UPDATE Activities
SET FieldOpCode = @POpCode,
    ADate = datetime(@PDate),
    FieldsubOpCode = coalesce(@PSubOp, -1),
    Remarks = coalesce(@PRemarks, ''),
    Product1Code = @PProduct1,
    Product2Code = @PProduct2,
    Product3Code = @PProduct3,
    Product1Amount = coalesce(@PAmount1, 0),
    Product2Amount = coalesce(@PAmount2, 0),
    Product3Amount = coalesce(@PAmount3, 0),
    Order1Serial = @POrder1,
    Order2Serial = @POrder2,
    Order3Serial = @POrder3,
    ProductsCost = coalesce(@PProductsCost, 0),
    EquipmentCost = coalesce(@PEquipmentHourCost, 0),
    AmountPerM2 = coalesce(@PAmountPerM2, 0),
    AmountPerM = coalesce(@PAmountPerM, 0),
    TotDunams = coalesce(@PTotDunams, 0)
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
-- use ActRowsWrite
-- use ActWorkersWrite
-- use ActFinish

-- procedure SP18iD_DiarySpray;1
-- A new spray: @PUser, @PADate, @PSubOpCode, @FieldsAndTimes, @PSprayMetirials, @PWorkers, @PManager,
-- @PRemarks, @PSprayMethodCode, @PTotWater, @PTotSprayers, @PEquipmentHourCost, @PTotDunams, @PFK,
-- @PWindSpeed, @PTempCode, @PWorkersByAmount, @UsePWorkersByAmount, @PMetirialsAndPests, @PClosed,
-- @PError out, @PWorkersAndAmounts, @PInstractorCode, @PFK1, @PSprayerCode, @PSprayerVolume, @PGear,
-- @PPTO, @PPSI, @PNewFK out, @PSerial out (its first diary row), @PKMh.
SELECT 'חסר תאריך הפעילות - The activity has no date' AS "@PError" WHERE datetime(@PADate) IS NULL;
-- use ActTables
-- use ActPlotsAndTimesIn
-- use SprayPlotsValid
-- use SprayMaterialsIn
INSERT INTO ActKey (FK, UpdateExpenses, OpCode)
SELECT coalesce(max(FK), 0) + 1, 1, 5 FROM Activities WHERE UserCode = @PUser;
INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, FieldsubOpCode, Workers, WorkersByAmount,
    UseWorkersByAmount, ManagerWorkerCode, InstractorCode, FK1, FieldOpDesc, Remarks, EquipmentCost,
    TotDunams, SprayMethodCode, TotWater, TotSprayers, WindSpeedCode, TempCode, Closed, SprayerCode,
    SprayerVolume, Gear, PTO, PSI, Kmh)
SELECT @PUser, k.FK, 2, 5, datetime(@PADate), coalesce(@PSubOpCode, -1),
       coalesce(@PWorkers, ''), coalesce(@PWorkersByAmount, ''),
       (coalesce(@UsePWorkersByAmount, 0) = 1
        OR (trim(coalesce(@PWorkersByAmount, '')) <> '' AND trim(coalesce(@PWorkers, '')) = '')),
       coalesce(@PManager, -1), coalesce(@PInstractorCode, -1), coalesce(@PFK1, 0), '',
       coalesce(@PRemarks, ''), coalesce(@PEquipmentHourCost, 0), coalesce(@PTotDunams, 0),
       @PSprayMethodCode, coalesce(@PTotWater, 0), coalesce(@PTotSprayers, 0), @PWindSpeed, @PTempCode,
       coalesce(@PClosed, 1), @PSprayerCode, @PSprayerVolume, @PGear, @PPTO, @PPSI, @PKMh
FROM ActKey k;
-- use ActRowsWrite
-- use ActWorkersWrite
-- use SprayMaterialsWrite
-- Before ActFinish, which drops ActKey.
SELECT k.FK AS "@PNewFK", (SELECT f.UserSerial FROM ActivityFields f
                            WHERE f.UserCode = @PUser AND f.FK = k.FK ORDER BY f.Pos LIMIT 1) AS "@PSerial"
FROM ActKey k;
-- use ActFinish

-- procedure SP18uD_DiarySpray;1
-- A spray revised: @PUser, @PSerial, @PADate, @PSubOpCode, @FieldsAndTimes, @PSprayMetirials,
-- @PWorkers, @PManager, @PRemarks, @PSprayMethodCode, @PTotWater, @PTotSprayers, @PEquipmentHourCost,
-- @PTotDunams, @PFK, @PWindSpeed, @PTempCode, @PWorkersByAmount, @UsePWorkersByAmount,
-- @PMetirialsAndPests, @PClosed, @PError out, @PWorkersAndAmounts, @PInstractorCode, @PFK1,
-- @PSprayerCode, @PSprayerVolume, @PGear, @PPTO, @PPSI, @PUpDateExpenses, @PKMh, @PDesc.
SELECT 'חסר תאריך הפעילות - The activity has no date' AS "@PError" WHERE datetime(@PADate) IS NULL;
-- use ActTables
-- use ActPlotsAndTimesIn
-- use SprayPlotsValid
-- use SprayMaterialsIn
SELECT 'הפעילות לא נמצאה - The activity was not found' AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Activities WHERE UserCode = @PUser AND FK = @PFK AND Source = 2)
   OR NOT EXISTS (SELECT 1 FROM ActivityFields WHERE UserCode = @PUser AND FK = @PFK AND UserSerial = @PSerial);
INSERT INTO ActKey (FK, UpdateExpenses, OpCode) VALUES (@PFK, coalesce(@PUpDateExpenses, 1), 5);
-- use ActRevisedColumns
UPDATE Activities
SET ADate = datetime(@PADate),
    FieldsubOpCode = coalesce(@PSubOpCode, -1),
    Remarks = coalesce(@PRemarks, ''),
    EquipmentCost = coalesce(@PEquipmentHourCost, 0),
    TotDunams = coalesce(@PTotDunams, 0),
    SprayMethodCode = @PSprayMethodCode,
    TotWater = coalesce(@PTotWater, 0),
    TotSprayers = coalesce(@PTotSprayers, 0),
    WindSpeedCode = @PWindSpeed,
    TempCode = @PTempCode,
    Closed = coalesce(@PClosed, 1),
    SprayerCode = @PSprayerCode,
    SprayerVolume = @PSprayerVolume,
    Gear = @PGear,
    PTO = @PPTO,
    PSI = @PPSI,
    Kmh = @PKMh
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
-- use ActRowsWrite
-- use ActWorkersWrite
-- use SprayMaterialsWrite
-- use ActFinish

-- procedure SP58iD_DiaryPick;1
-- A new pick: @PADate, @PUser, @PSubOpCode, @PPickData, @PWorkers, @PDesc, @PManager,
-- @PEquipmentHourCost, @PTotDunams, @PWorkersByAmount, @UsePWorkersByAmount, @PWorkersAndAmounts,
-- @PInstractorCode, @PFK1.
SELECT raise_error('חסר תאריך הפעילות - The activity has no date') WHERE datetime(@PADate) IS NULL;
-- use ActTables
-- use PickRowsIn
-- use ActPlotsKnown
-- use PickRowsValid
INSERT INTO ActKey (FK, UpdateExpenses, OpCode)
SELECT coalesce(max(FK), 0) + 1, 1, 6 FROM Activities WHERE UserCode = @PUser;
INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, FieldsubOpCode, Workers, WorkersByAmount,
    UseWorkersByAmount, ManagerWorkerCode, InstractorCode, FK1, FieldOpDesc, EquipmentCost, TotDunams)
SELECT @PUser, k.FK, 3, 6, datetime(@PADate), coalesce(@PSubOpCode, -1),
       coalesce(@PWorkers, ''), coalesce(@PWorkersByAmount, ''),
       (coalesce(@UsePWorkersByAmount, 0) = 1
        OR (trim(coalesce(@PWorkersByAmount, '')) <> '' AND trim(coalesce(@PWorkers, '')) = '')),
       coalesce(@PManager, -1), coalesce(@PInstractorCode, -1), coalesce(@PFK1, 0), coalesce(@PDesc, ''),
       coalesce(@PEquipmentHourCost, 0), coalesce(@PTotDunams, 0)
FROM ActKey k;
-- use ActRowsWrite
-- use PickRowsWrite
-- use ActWorkersWrite
-- use ActFinish

-- procedure SP58uD_DiaryPick;1
-- A pick revised: @PADate, @PUser, @PSubOpCode, @PPickData, @PWorkers, @PDesc, @PManager,
-- @PEquipmentHourCost, @PFK, @PSerial, @PWorkersByAmount, @UsePWorkersByAmount, @PWorkersAndAmounts,
-- @PInstractorCode, @PFK1, @PUpDateExpenses.
SELECT raise_error('חסר תאריך הפעילות - The activity has no date') WHERE datetime(@PADate) IS NULL;
-- use ActTables
-- use PickRowsIn
-- use ActPlotsKnown
-- use PickRowsValid
SELECT raise_error('הפעילות לא נמצאה - The activity was not found')
WHERE NOT EXISTS (SELECT 1 FROM Activities WHERE UserCode = @PUser AND FK = @PFK AND Source = 3)
   OR NOT EXISTS (SELECT 1 FROM ActivityFields WHERE UserCode = @PUser AND FK = @PFK AND UserSerial = @PSerial);
INSERT INTO ActKey (FK, UpdateExpenses, OpCode) VALUES (@PFK, coalesce(@PUpDateExpenses, 1), 6);
-- use ActRevisedColumns
UPDATE Activities
SET ADate = datetime(@PADate),
    FieldsubOpCode = coalesce(@PSubOpCode, -1),
    EquipmentCost = coalesce(@PEquipmentHourCost, 0)
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
-- use ActRowsWrite
-- use PickRowsWrite
-- A revision sends no area: the rows' plots give it.
UPDATE Activities
SET TotDunams = (SELECT coalesce(sum(p.Dunams), 0) FROM ActivityFields f JOIN Fields p ON p.Code = f.FieldCode
                 WHERE f.UserCode = Activities.UserCode AND f.FK = Activities.FK)
WHERE UserCode = @PUser AND FK = (SELECT FK FROM ActKey);
-- use ActWorkersWrite
-- use ActFinish

-- Activity loads ---------------------------------------------------------------------------------

-- procedure SP34sB_FieldsDiary;1
-- A general activity for revision (@PUser, @PFK, @PSerial, @PSource 1).
SELECT a.UserCode, a.FK, coalesce(t.FieldsAndTimes, '') AS FieldsAndTimes, a.ADate, a.FieldOpCode,
       a.FieldsubOpCode, a.FieldOpDesc, a.Workers, a.WorkersByAmount, a.UseWorkersByAmount, a.ManagerWorkerCode,
       a.InstractorCode, (SELECT i.Name FROM Instractors i WHERE i.UserCode = a.UserCode AND i.UserSerial = a.InstractorCode)
           AS LuInstractor, a.Remarks, a.Product1Code, a.Product2Code,
       a.Product3Code, a.Product1Amount, a.Product2Amount, a.Product3Amount, a.Order1Serial, a.Order2Serial,
       a.Order3Serial, a.ProductsCost, a.EquipmentCost, a.AmountPerM2, a.AmountPerM,
       coalesce(n.FieldsList, '') AS FieldsList, a.TotDunams
FROM Activities a
LEFT JOIN ActivityFieldsTexts t ON t.UserCode = a.UserCode AND t.FK = a.FK
LEFT JOIN ActivityFieldNumbers n ON n.UserCode = a.UserCode AND n.FK = a.FK
WHERE a.UserCode = @PUser AND a.FK = @PFK AND a.Source = coalesce(@PSource, 1);

-- procedure SP18sC_DiarySpray;1
-- A spray for revision (@PUser, @PFK, @PSerial, @PSource 2): one row per material, the waiting days
-- of the material in the protocol of the spray's first plot (of the pest chosen for it when the
-- newer system holds one).
SELECT a.UserCode, a.FK, coalesce(t.FieldsAndTimes, '') AS FieldsAndTimes, s.Metirials, a.ADate,
       a.FieldsubOpCode, a.FieldOpDesc, a.Workers, a.WorkersByAmount, a.UseWorkersByAmount, a.ManagerWorkerCode,
       a.InstractorCode, (SELECT i.Name FROM Instractors i WHERE i.UserCode = a.UserCode AND i.UserSerial = a.InstractorCode)
           AS LuInstractor, a.Remarks, a.SprayMethodCode, a.TotWater, a.TotSprayers,
       a.WindSpeedCode, a.TempCode, s.MetirialsAndPestsList, a.Closed, coalesce(n.FieldsList, '') AS FieldsList,
       a.TotDunams, a.SprayerCode, a.SprayerVolume, a.Gear, a.PTO, a.PSI, a.Kmh, m.SprayMetirialCode,
       m.WaitingDays, m.WaitingDaysLocal
FROM Activities a
JOIN ActivitySprayTexts s ON s.UserCode = a.UserCode AND s.FK = a.FK
LEFT JOIN ActivityFieldsTexts t ON t.UserCode = a.UserCode AND t.FK = a.FK
LEFT JOIN ActivityFieldNumbers n ON n.UserCode = a.UserCode AND n.FK = a.FK
LEFT JOIN ActivitySprayMetirialDays m ON m.UserCode = a.UserCode AND m.FK = a.FK
WHERE a.UserCode = @PUser AND a.FK = @PFK AND a.Source = coalesce(@PSource, 2)
ORDER BY m.Pos;

-- procedure SP58sB_DiaryPick;1
-- A pick for revision (@PUser, @PFK, @PSerial, @PSource 3).
SELECT a.UserCode, a.FK, coalesce(t.AList, '') AS AList, a.ADate, a.FieldsubOpCode, a.FieldOpDesc, a.Workers, a.WorkersByAmount, a.UseWorkersByAmount, a.ManagerWorkerCode,
       a.InstractorCode, (SELECT i.Name FROM Instractors i WHERE i.UserCode = a.UserCode AND i.UserSerial = a.InstractorCode)
           AS LuInstractor, a.TotDunams
FROM Activities a
LEFT JOIN ActivityPickTexts t ON t.UserCode = a.UserCode AND t.FK = a.FK
WHERE a.UserCode = @PUser AND a.FK = @PFK AND a.Source = coalesce(@PSource, 3);
