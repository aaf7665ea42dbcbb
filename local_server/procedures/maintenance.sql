-- The maintenance diary: tools and systems by group (DiaryMaintH, whose select the data module's
-- sprayers list shares), their maintenance actions, the check items of an action done by a list,
-- and post-harvest treatments on a packing-house machine. Refusals take the user's language
-- (session_lang()); nothing cascades: a tool that others still refer to is refused, naming them.
-- The client sends an empty date or time as day zero (1899-12-30 00:00): kept as none.

-- Groups and kinds of action --------------------------------------------------------------------

-- procedure SP48sl_MaintGroups;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM MaintGroups ORDER BY Code;

-- procedure SP48sl_MaintTypes;1
-- The group's kinds and those of every group, and any kind the group's actions already have (a
-- tool moved from another group keeps showing its history's names).
SELECT t.Code, CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS Name, t.DaysToNextMaint
FROM MaintTypes t
WHERE t.MaintGroupCode IS NULL OR t.MaintGroupCode = @PSystemGroup
   OR t.Code IN (SELECT d.MaintTypeCode FROM DiaryMaintH h
                 JOIN DiaryMaintD d ON d.UserCode = h.UserCode AND d.MasterSerial = h.UserSerial
                 WHERE h.UserCode = @PUser AND h.MaintGroupCode = @PSystemGroup)
ORDER BY t.Code;

-- Tools and systems --------------------------------------------------------------------------------

-- fragment MaintToolValid
SELECT CASE WHEN session_lang() = 2 THEN 'The tool needs a name' ELSE 'יש להזין את שם הכלי' END AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';
SELECT CASE WHEN session_lang() = 2 THEN 'The tools group was not found' ELSE 'קבוצת הכלים לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MaintGroups WHERE Code = @PMaintGroupCode);

-- fragment MaintToolKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The tool was not found' ELSE 'הכלי לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryMaintH WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP47iA_DiaryMaintH;1
-- The tool's key is the account's next one; it comes back in @PSerial.
-- use MaintToolValid
INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, PlateNo, MaintGroupCode, ADate, AYear, Volume, Remarks)
VALUES (@PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM DiaryMaintH WHERE UserCode = @PUser), trim(@PName),
        @PPlateNo, @PMaintGroupCode, CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END,
        nullif(@PAYear, 0), nullif(@PVolume, 0), @PRemarks)
RETURNING UserSerial AS "@PSerial";

-- procedure SP47u_DiaryMaintH;1
-- use MaintToolKnown
-- use MaintToolValid
UPDATE DiaryMaintH
SET Name = trim(@PName), PlateNo = @PPlateNo, MaintGroupCode = @PMaintGroupCode,
    ADate = CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END, AYear = nullif(@PAYear, 0),
    Volume = nullif(@PVolume, 0), Remarks = @PRemarks
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP47d_DiaryMaintH;1
-- Each table whose records name a tool refuses the delete here.
-- use MaintToolKnown
SELECT CASE WHEN session_lang() = 2
            THEN 'The tool has ' || count(*) || ' maintenance actions and cannot be deleted'
            ELSE 'לכלי רשומות ' || count(*) || ' פעולות אחזקה, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM DiaryMaintD WHERE UserCode = @PUser AND MasterSerial = @PSerial
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The tool has ' || count(*) || ' post-harvest treatments and cannot be deleted'
            ELSE 'לכלי רשומים ' || count(*) || ' טיפולים אחרי קטיף, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM PostHarvestTreatments WHERE UserCode = @PUser AND MasterSerial = @PSerial
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The tool is the sprayer of ' || count(*) || ' sprays and cannot be deleted'
            ELSE 'הכלי רשום כמרסס ב-' || count(*) || ' ריסוסים, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM Activities WHERE UserCode = @PUser AND SprayerCode = @PSerial
HAVING count(*) > 0;
DELETE FROM DiaryMaintH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Maintenance actions --------------------------------------------------------------------------------

-- procedure SP47s_DiaryMaintD;1
-- Details: the number of check items of a list action, or of the tool's post-harvest treatments
-- for the kinds that lead to them. Done: every check item of the action is done.
SELECT d.UserCode, d.UserSerial, d.MasterSerial, d.ADate, d.MaintTypeCode, d.Description, d.ATime,
       CASE WHEN d.MaintTypeCode IN (1005, 2005)
            THEN (SELECT count(*) FROM PostHarvestTreatments p
                  WHERE p.UserCode = d.UserCode AND p.MasterSerial = d.MasterSerial)
            WHEN d.MaintTypeCode >= 1000
            THEN (SELECT count(*) FROM DiaryMaintDD c WHERE c.UserCode = d.UserCode AND c.MasterSerial = d.UserSerial)
       END AS Details,
       d.km, d.NextMaint, d.Remarks, d.Cost,
       EXISTS (SELECT 1 FROM DiaryMaintDD c WHERE c.UserCode = d.UserCode AND c.MasterSerial = d.UserSerial)
       AND NOT EXISTS (SELECT 1 FROM DiaryMaintDD c
                       WHERE c.UserCode = d.UserCode AND c.MasterSerial = d.UserSerial AND c.Done = 0) AS Done,
       d.BudgetClauseCode
FROM DiaryMaintD d
WHERE d.UserCode = @PUser AND d.MasterSerial = @PSerial
ORDER BY d.ADate, d.UserSerial;

-- fragment MaintActionValid
SELECT CASE WHEN session_lang() = 2 THEN 'The tool was not found' ELSE 'הכלי לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryMaintH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The maintenance type was not found' ELSE 'סוג האחזקה לא נמצא' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MaintTypes WHERE Code = @PMaintTypeCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The date is missing' ELSE 'חסר תאריך' END AS "@PError"
WHERE @PADate IS NULL OR date(@PADate) = '1899-12-30';
SELECT CASE WHEN session_lang() = 2 THEN 'The action needs a description' ELSE 'יש להזין תאור לפעולה' END
       AS "@PError"
WHERE trim(coalesce(@PDescription, '')) = '';

-- fragment MaintActionKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The maintenance action was not found' ELSE 'פעולת האחזקה לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryMaintD WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP47iB_DiaryMaintD;1
-- The action's key is the account's next one; it comes back in @PSerial.
-- use MaintActionValid
INSERT INTO DiaryMaintD (UserCode, UserSerial, MasterSerial, ADate, MaintTypeCode, Description, ATime, km,
    NextMaint, Remarks, Cost)
VALUES (@PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM DiaryMaintD WHERE UserCode = @PUser), @PMasterSerial,
        @PADate, @PMaintTypeCode, @PDescription,
        CASE WHEN datetime(@PATime) = '1899-12-30 00:00:00' THEN NULL ELSE @PATime END,
        CAST(round(coalesce(@PKm, 0)) AS INTEGER), CASE WHEN date(@PNextMaint) = '1899-12-30' THEN NULL ELSE @PNextMaint END,
        @PRemarks, coalesce(@PCost, 0))
RETURNING UserSerial AS "@PSerial";

-- procedure SP47uB_DiaryMaintD;1
-- use MaintActionKnown
-- use MaintActionValid
UPDATE DiaryMaintD
SET MasterSerial = @PMasterSerial, ADate = @PADate, Description = @PDescription, MaintTypeCode = @PMaintTypeCode,
    NextMaint = CASE WHEN date(@PNextMaint) = '1899-12-30' THEN NULL ELSE @PNextMaint END,
    km = CAST(round(coalesce(@PKm, 0)) AS INTEGER), Remarks = @PRemarks,
    ATime = CASE WHEN datetime(@PATime) = '1899-12-30 00:00:00' THEN NULL ELSE @PATime END, Cost = coalesce(@PCost, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP47d_DiaryMaintD;1
-- The action's check items are its own parts and go with it; the division of its cost among
-- plots is the grower's record and refuses the delete.
-- use MaintActionKnown
SELECT CASE WHEN session_lang() = 2
            THEN 'The action''s cost is divided among plots (' || count(*) || ' rows) and it cannot be deleted'
            ELSE 'עלות הפעולה חולקה לחלקות (' || count(*) || ' שורות), ולכן אי אפשר למחוק אותה' END AS "@PError"
FROM Expenses WHERE UserCode = @PUser AND ExpenseType = 6 AND ExpenseSerial = @PSerial
HAVING count(*) > 0;
DELETE FROM DiaryMaintDD WHERE UserCode = @PUser AND MasterSerial = @PSerial;
DELETE FROM DiaryMaintD WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP47ilA_AddReadyList;1
-- The ready-made check items of the action's kind for the tool's group, in the call's language,
-- added after the items the action has.
SELECT CASE WHEN session_lang() = 2 THEN 'The maintenance action was not found' ELSE 'פעולת האחזקה לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryMaintD WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO DiaryMaintDD (UserCode, UserSerial, MasterSerial, Name, Done, DefaultValue)
SELECT @PUser,
       (SELECT coalesce(max(UserSerial), 0) FROM DiaryMaintDD WHERE UserCode = @PUser)
           + row_number() OVER (ORDER BY r.SortNo, r.Code),
       @PSerial,
       CASE WHEN @PLang = 2 THEN coalesce(r.EngName, r.Name) ELSE r.Name END, 0,
       CASE WHEN @PLang = 2 THEN coalesce(r.EngDefaultValue, r.DefaultValue) ELSE r.DefaultValue END
FROM MaintReadyLists r
WHERE r.MaintTypeCode = @PMaintTypeCode AND (r.MaintGroupCode IS NULL OR r.MaintGroupCode = @PMaintSystemCode)
ORDER BY r.SortNo, r.Code;

-- Check items --------------------------------------------------------------------------------------

-- procedure SP47s_DiaryMaintDD;1
SELECT UserCode, UserSerial, MasterSerial, Name, Done, DefaultValue, CurrentValue, Remarks
FROM DiaryMaintDD WHERE UserCode = @PUser AND MasterSerial = @PSerial
ORDER BY UserSerial;

-- fragment MaintCheckValid
SELECT CASE WHEN session_lang() = 2 THEN 'The check item needs a description' ELSE 'יש להזין תאור לבדיקה' END
       AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';

-- procedure SP47iA_DiaryMaintDD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The maintenance action was not found' ELSE 'פעולת האחזקה לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryMaintD WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
-- use MaintCheckValid
INSERT INTO DiaryMaintDD (UserCode, UserSerial, MasterSerial, Name, Done, DefaultValue, CurrentValue, Remarks)
VALUES (@PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM DiaryMaintDD WHERE UserCode = @PUser), @PMasterSerial,
        @PName, coalesce(@PDone, 0), @PDefautValue, @PCurrentValue, @PRemarks)
RETURNING UserSerial AS "@PSerial";

-- procedure SP47uA_DiaryMaintDD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The check item was not found' ELSE 'הבדיקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryMaintDD WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use MaintCheckValid
UPDATE DiaryMaintDD
SET Name = @PName, Done = coalesce(@PDone, 0), Remarks = @PRemarks, DefaultValue = @PDefautValue,
    CurrentValue = @PCurrentValue
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP47d_DiaryMaintDD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The check item was not found' ELSE 'הבדיקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM DiaryMaintDD WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM DiaryMaintDD WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Post-harvest treatments ----------------------------------------------------------------------------

-- procedure SP61s_PostHarvest;1
-- A machine's treatments; machine 0 (the main window's list) gives every treatment of the account.
SELECT UserCode, UserSerial, MasterSerial, FromDate, ToDate, SprayMetirialCode, FamilyCode, ApplicationMethod,
       Target, Cleaning, QuantityTreated, AvgTime, Amount, WorkerCode, Remarks
FROM PostHarvestTreatments
WHERE UserCode = @PUser AND (coalesce(@PMachine, 0) = 0 OR MasterSerial = @PMachine)
ORDER BY FromDate, UserSerial;

-- fragment PostHarvestValid
SELECT CASE WHEN session_lang() = 2 THEN 'The machine was not found' ELSE 'המכונה לא נמצאה' END AS "@PError"
WHERE coalesce(@PMasterSerial, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM DiaryMaintH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The dates of the treatment are missing' ELSE 'חסרים תאריכי הטיפול' END
       AS "@PError"
WHERE @PFromDate IS NULL OR date(@PFromDate) = '1899-12-30' OR @PToDate IS NULL OR date(@PToDate) = '1899-12-30';
SELECT CASE WHEN session_lang() = 2 THEN 'The material was not found' ELSE 'החומר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SprayMetirials WHERE Code = @PSprayMetirialCode);
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || coalesce(@PWorkerCode, '') || ' was not found'
            ELSE 'עובד ' || coalesce(@PWorkerCode, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PWorkerCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The fruit family was not found' ELSE 'משפחת הפרי לא נמצאה' END
       AS "@PError"
WHERE coalesce(@PFamily, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM Families WHERE Code = @PFamily);

-- fragment PostHarvestKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The treatment was not found' ELSE 'הטיפול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM PostHarvestTreatments WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP61iA_PostHarvest;1
-- A row under the key the key generator gave (table "PostHarvestTreatments").
SELECT CASE WHEN session_lang() = 2 THEN 'The key ' || coalesce(@PSerial, '') || ' is already in use'
            ELSE 'המפתח ' || coalesce(@PSerial, '') || ' כבר קיים' END AS "@PError"
WHERE @PSerial IS NULL
   OR EXISTS (SELECT 1 FROM PostHarvestTreatments WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use PostHarvestValid
INSERT INTO PostHarvestTreatments (UserCode, UserSerial, MasterSerial, FromDate, ToDate, SprayMetirialCode,
    FamilyCode, ApplicationMethod, Target, Cleaning, QuantityTreated, AvgTime, Amount, WorkerCode, Remarks)
VALUES (@PUser, @PSerial, coalesce(@PMasterSerial, 0), @PFromDate, @PToDate, @PSprayMetirialCode, nullif(@PFamily, 0),
        @PApplicationMethod, @PTarget, coalesce(@PCleaning, 0), @PQuantityTreated, @PAvgTime, @PAmount,
        @PWorkerCode, @PRemarks);

-- procedure SP61uA_PostHarvest;1
-- use PostHarvestKnown
-- use PostHarvestValid
UPDATE PostHarvestTreatments
SET MasterSerial = coalesce(@PMasterSerial, 0), FromDate = @PFromDate, ToDate = @PToDate,
    SprayMetirialCode = @PSprayMetirialCode, FamilyCode = nullif(@PFamily, 0), ApplicationMethod = @PApplicationMethod,
    Target = @PTarget, Cleaning = coalesce(@PCleaning, 0), QuantityTreated = @PQuantityTreated, AvgTime = @PAvgTime,
    Amount = @PAmount, WorkerCode = @PWorkerCode, Remarks = @PRemarks
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP61d_PostHarvest;1
-- use PostHarvestKnown
DELETE FROM PostHarvestTreatments WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Demo -------------------------------------------------------------------------------------------------

-- fragment DemoMaintenance
-- Beside the demo sprayer (tool 1): a cold room, a tractor and a packhouse waxing machine; the
-- sprayer's actions of the season with a check by list, and treatments on the waxing machine.
INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode, PlateNo, ADate, AYear, Volume, Remarks)
VALUES (@PUser, 4, 'חדר קירור 1', 7, NULL, NULL, NULL, NULL, '60 משטחים'),
       (@PUser, 5, 'טרקטור ג''ון דיר 5075', 1, '61-234-55', (@PYear - 6) || '-04-10 00:00:00', @PYear - 6, NULL,
        'מוסך השרון'),
       (@PUser, 6, 'מכונת שעווה ומיון', 8, NULL, (@PYear - 3) || '-09-01 00:00:00', @PYear - 4, 400, NULL);
-- Next: the next action is due after the kind's interval.
WITH a (Serial, Tool, Day, Type, Description, Time, Km, Next, Remarks, Cost) AS (VALUES
    (1, 1, '-01-12', 60, 'כיול מרסס', '08:30:00', 1210, 1, 'משה כהן, ספיקה 1850 ליטר לשעה', 350),
    (2, 1, '-02-20', 61, 'החלפת 12 פיות', '10:00:00', 1265, 0, 'ויקטור פטרוב', 480),
    (3, 1, '-03-05', 1000, 'לפי רשימה', '07:15:00', 1290, 1, 'בדיקה לפני עונת הריסוס', 0),
    (4, 1, '-04-18', 62, 'ניקוי מסננים', NULL, 1340, 1, NULL, 0),
    (5, 5, '-02-02', 10, 'החלפת שמן ומסננים', '09:00:00', 4210, 1, 'מוסך השרון', 620),
    (6, 6, '-05-10', 1005, 'לפי רשימה', '06:30:00', NULL, 0, 'עונת ההדרים', 0))
INSERT INTO DiaryMaintD (UserCode, UserSerial, MasterSerial, ADate, MaintTypeCode, Description, ATime, km,
    NextMaint, Remarks, Cost)
SELECT @PUser, a.Serial, a.Tool, @PYear || a.Day || ' 00:00:00', a.Type, a.Description,
       CASE WHEN a.Time IS NOT NULL THEN '1899-12-30 ' || a.Time END, a.Km,
       CASE WHEN a.Next = 1 THEN date(@PYear || a.Day, '+' || t.DaysToNextMaint || ' days') || ' 00:00:00' END,
       a.Remarks, a.Cost
FROM a JOIN MaintTypes t ON t.Code = a.Type;
INSERT INTO DiaryMaintDD (UserCode, UserSerial, MasterSerial, Name, Done, DefaultValue, CurrentValue, Remarks)
SELECT @PUser, row_number() OVER (ORDER BY r.SortNo), 3, r.Name, r.SortNo <> 3, r.DefaultValue,
       CASE r.SortNo WHEN 2 THEN '12 בר' WHEN 3 THEN 'פייה 7 סוטה ב-14%' END,
       CASE WHEN r.SortNo = 3 THEN 'הוזמנה פייה חדשה' ELSE 'תקין' END
FROM MaintReadyLists r WHERE r.MaintTypeCode = 1000 AND r.MaintGroupCode IS NULL;
WITH t (Serial, FromDay, ToDay, Material, Family, Method, Target, Cleaning, Quantity, AvgTime, Amount, Worker,
        Remarks) AS (VALUES
    (1, '-05-10', '-05-16', 17, 23, 'שטיפה בתרסיס, 0.2%', 'מניעת ריקבון', 1, 42000, 20, 85, 10, 'יצוא לאירופה'),
    (2, '-05-17', '-05-24', 17, 23, 'שטיפה בתרסיס, 0.2%', 'מניעת ריקבון', 0, 38500, 20, 78, 10, 'יצוא לאירופה'))
INSERT INTO PostHarvestTreatments (UserCode, UserSerial, MasterSerial, FromDate, ToDate, SprayMetirialCode,
    FamilyCode, ApplicationMethod, Target, Cleaning, QuantityTreated, AvgTime, Amount, WorkerCode, Remarks)
SELECT @PUser, t.Serial, 6, @PYear || t.FromDay || ' 00:00:00', @PYear || t.ToDay || ' 00:00:00', t.Material,
       t.Family, t.Method, t.Target, t.Cleaning, t.Quantity, t.AvgTime, t.Amount, t.Worker, t.Remarks
FROM t;
