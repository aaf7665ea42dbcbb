-- Workers, worker groups and the workers' trainings and certifications. The calls carry no
-- language: refusals take the user's (session_lang()). A worker or group that other records name
-- is refused on delete, naming what still refers to it; nothing cascades.
-- Dates the client sends as day zero (1899-12-30) are kept as no date.

-- Workers ------------------------------------------------------------------------------------

-- procedure SP17sAll_Workers;1
-- Every worker of the account, or only the active ones; the hours of a day are the group's.
SELECT w.UserCode, w.Code, w.Name, w.EngName, w.VornNo, w.BirthDate, w.BeginWorkDate, w.EndWorkDate,
       w.Gender, w.PassportNo, w.WorkersGroupCode, w.Bonus, w.Active, w.CardNo, w.Job, w.Remarks,
       g.HoursInWorkingDay, g.HoursInSpecialDay
FROM Workers w
LEFT JOIN WorkersGroups g ON g.UserCode = w.UserCode AND g.Code = w.WorkersGroupCode
WHERE w.UserCode = @PUser AND (coalesce(@PActiveWorkersOnly, 0) = 0 OR w.Active = 1)
ORDER BY w.Name;

-- fragment WorkerRowValid
SELECT CASE WHEN session_lang() = 2 THEN 'The worker needs a name' ELSE 'יש להזין את שם העובד' END AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';
SELECT CASE WHEN session_lang() = 2 THEN 'The workers group was not found' ELSE 'קבוצת העובדים לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersGroups WHERE UserCode = @PUser AND Code = @PWorkersGroupCode);

-- fragment WorkerKnown
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || coalesce(@PWorker, '') || ' was not found'
            ELSE 'עובד ' || coalesce(@PWorker, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PWorker);

-- procedure SP17iB_Workers;1
-- A worker under the number the key generator gave.
SELECT CASE WHEN session_lang() = 2 THEN 'Worker number ' || coalesce(@PWorker, '') || ' is already in use'
            ELSE 'מספר עובד ' || coalesce(@PWorker, '') || ' כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PWorker);
-- use WorkerRowValid
INSERT INTO Workers (UserCode, Code, Name, EngName, BirthDate, BeginWorkDate, EndWorkDate, Gender, PassportNo,
    WorkersGroupCode, Bonus, Remarks, Active, CardNo, Job, VornNo)
VALUES (@PUser, @PWorker, @PName, @PEngName,
        CASE WHEN date(@PBirthDate) = '1899-12-30' THEN NULL ELSE @PBirthDate END,
        CASE WHEN date(@PBeginWorkDate) = '1899-12-30' THEN NULL ELSE @PBeginWorkDate END,
        CASE WHEN date(@PEndWorkDate) = '1899-12-30' THEN NULL ELSE @PEndWorkDate END,
        @PGender, @PPassportNo, @PWorkersGroupCode, coalesce(@PBonus, 0), @PRemarks, coalesce(@PActive, 1),
        @PCardNo, @PJob, @PVornNo);

-- procedure SP17uB_Workers;1
-- use WorkerKnown
-- use WorkerRowValid
UPDATE Workers
SET Name = @PName, EngName = @PEngName,
    BirthDate = CASE WHEN date(@PBirthDate) = '1899-12-30' THEN NULL ELSE @PBirthDate END,
    BeginWorkDate = CASE WHEN date(@PBeginWorkDate) = '1899-12-30' THEN NULL ELSE @PBeginWorkDate END,
    EndWorkDate = CASE WHEN date(@PEndWorkDate) = '1899-12-30' THEN NULL ELSE @PEndWorkDate END,
    Gender = @PGender, PassportNo = @PPassportNo, WorkersGroupCode = @PWorkersGroupCode,
    Bonus = coalesce(@PBonus, 0), Remarks = @PRemarks, Active = coalesce(@PActive, 1), CardNo = @PCardNo,
    Job = @PJob, VornNo = @PVornNo
WHERE UserCode = @PUser AND Code = @PWorker;

-- procedure SP17d_Workers;1
-- Each table whose records name a worker refuses the delete here.
-- use WorkerKnown
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker has ' || count(*) || ' trainings or certifications and cannot be deleted'
            ELSE 'לעובד רשומות ' || count(*) || ' הדרכות והסמכות, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM WorkersClasses WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker is named in ' || count(*) || ' activities of the work diary and cannot be deleted'
            ELSE 'העובד רשום ב-' || count(*) || ' פעולות ביומן העבודה, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM Activities a
WHERE a.UserCode = @PUser
  AND (a.ManagerWorkerCode = @PWorker
       OR EXISTS (SELECT 1 FROM ActivityWorkers aw
                  WHERE aw.UserCode = a.UserCode AND aw.FK = a.FK AND aw.WorkerCode = @PWorker))
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker is in charge of ' || count(*) || ' plots and cannot be deleted'
            ELSE 'העובד אחראי על ' || count(*) || ' חלקות, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM Fields WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker has ' || count(*) || ' days in time sheets and cannot be deleted'
            ELSE 'לעובד רשומים ' || count(*) || ' ימים בגליונות עבודה, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM WorkersTimeSheet WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker has ' || count(*) || ' days off recorded and cannot be deleted'
            ELSE 'לעובד רשומות ' || count(*) || ' חופשות, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM WorkersDaysOff WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker has ' || count(*) || ' advance payments and cannot be deleted'
            ELSE 'לעובד רשומות ' || count(*) || ' מקדמות, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM WorkersPayments WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker has ' || count(*) || ' salary rows and cannot be deleted'
            ELSE 'לעובד רשומות ' || count(*) || ' שורות שכר, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM WorkersSelerys WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker has ' || count(*) || ' card readings of crates and cannot be deleted'
            ELSE 'לעובד ' || count(*) || ' קריאות כרטיס של ארגזים, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM WorkersPower WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker is named in ' || (t.Tools + t.Plasters + t.Rodents)
                 || ' rows of the tools, first-aid and rodent control logs and cannot be deleted'
            ELSE 'העובד רשום ב-' || (t.Tools + t.Plasters + t.Rodents)
                 || ' שורות של יומני חלוקת הכלים, הפלסטרים ובקרת המכרסמים, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM (SELECT (SELECT count(*) FROM ToolsDist WHERE UserCode = @PUser AND WorkerCode = @PWorker) AS Tools,
             (SELECT count(*) FROM PlastersDist WHERE UserCode = @PUser AND WorkerCode = @PWorker) AS Plasters,
             (SELECT count(*) FROM RodentControl WHERE UserCode = @PUser AND WorkerCode = @PWorker) AS Rodents) t
WHERE t.Tools + t.Plasters + t.Rodents > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The worker performed ' || count(*) || ' post-harvest treatments and cannot be deleted'
            ELSE 'העובד ביצע ' || count(*) || ' טיפולים אחרי קטיף, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM PostHarvestTreatments WHERE UserCode = @PUser AND WorkerCode = @PWorker
HAVING count(*) > 0;
DELETE FROM Workers WHERE UserCode = @PUser AND Code = @PWorker;

-- Worker groups --------------------------------------------------------------------------------

-- procedure SP16s_WorkersGroups;1
SELECT UserCode, Code, Name, HoursInWorkingDay, HourPrice, ExtraHourPrice, ExtraHourPrice2, GroupBonus,
       HoursInSpecialDay, TrueHourCost
FROM WorkersGroups WHERE UserCode = @PUser ORDER BY Name;

-- fragment WorkersGroupValid
SELECT CASE WHEN session_lang() = 2 THEN 'The group needs a name' ELSE 'יש להזין את שם הקבוצה' END AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';

-- fragment WorkersGroupKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The workers group was not found' ELSE 'קבוצת העובדים לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersGroups WHERE UserCode = @PUser AND Code = @PCode);

-- procedure SP16iA_WorkersGroups;1
-- The group's code is the account's next one; it comes back in @PCode.
-- use WorkersGroupValid
INSERT INTO WorkersGroups (UserCode, Code, Name, HoursInWorkingDay, HourPrice, ExtraHourPrice, GroupBonus,
    TrueHourCost, HoursInSpecialDay, ExtraHourPrice2)
VALUES (@PUser, (SELECT coalesce(max(Code), 0) + 1 FROM WorkersGroups WHERE UserCode = @PUser), @PName,
        @PHoursInWorkingDay, @PHourPrice, @PExtraHourPrice, @PGroupBonus, @PTrueHourCost, @PHoursInSpecialDay,
        @PExtraHourPrice2)
RETURNING Code AS "@PCode";

-- procedure SP16uA_WorkersGroups;1
-- use WorkersGroupKnown
-- use WorkersGroupValid
UPDATE WorkersGroups
SET Name = @PName, HoursInWorkingDay = @PHoursInWorkingDay, HourPrice = @PHourPrice,
    ExtraHourPrice = @PExtraHourPrice, GroupBonus = @PGroupBonus, TrueHourCost = @PTrueHourCost,
    HoursInSpecialDay = @PHoursInSpecialDay, ExtraHourPrice2 = @PExtraHourPrice2
WHERE UserCode = @PUser AND Code = @PCode;

-- procedure SP16d_WorkersGroups;1
-- use WorkersGroupKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The group has ' || count(*) || ' workers and cannot be deleted'
            ELSE 'בקבוצה ' || count(*) || ' עובדים, ולכן אי אפשר למחוק אותה' END AS "@PError"
FROM Workers WHERE UserCode = @PUser AND WorkersGroupCode = @PCode
HAVING count(*) > 0;
DELETE FROM WorkersGroups WHERE UserCode = @PUser AND Code = @PCode;

-- Trainings and certifications ------------------------------------------------------------------

-- procedure SP50sl_WorkersClassTypes;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM WorkersClassTypes ORDER BY Code;

-- procedure SP55s_ReadyListsWorkersClassesName;1
-- The common names in the language, and the names the grower gave trainings before.
SELECT CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM ReadyListsWorkersClassesName
UNION
SELECT Name FROM WorkersClasses WHERE UserCode = @PUser AND trim(coalesce(Name, '')) <> ''
ORDER BY Name;

-- procedure SP51s_WorkersClasses;1
SELECT UserCode, UserSerial, WorkerCode, AYear, ADate, WorkerClassTypeCode, Name, Description, Teacher
FROM WorkersClasses WHERE UserCode = @PUser AND AYear = @PAYear
ORDER BY ADate, UserSerial;

-- procedure SP51s_WorkersClassesDetailsByType;1
-- The details and instructor of the name's latest record.
SELECT Description, Teacher
FROM WorkersClasses WHERE UserCode = @PUser AND Name = @PName
ORDER BY ADate DESC, UserSerial DESC;

-- fragment WorkerClassValid
SELECT CASE WHEN session_lang() = 2 THEN 'The type of the action was not found' ELSE 'סוג הפעולה לא נמצא' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersClassTypes WHERE Code = @PWorkerClassTypeCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The date is missing' ELSE 'חסר תאריך' END AS "@PError"
WHERE @PADate IS NULL OR date(@PADate) = '1899-12-30';

-- fragment ClassWorkerKnown
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || coalesce(@PWorkerCode, '') || ' was not found'
            ELSE 'עובד ' || coalesce(@PWorkerCode, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PWorkerCode);

-- fragment WorkerClassKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The training was not found' ELSE 'ההדרכה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM WorkersClasses WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP51i_WorkersClasses;1
-- A row under the key the key generator gave.
SELECT CASE WHEN session_lang() = 2 THEN 'The key ' || coalesce(@PSerial, '') || ' is already in use'
            ELSE 'המפתח ' || coalesce(@PSerial, '') || ' כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM WorkersClasses WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use ClassWorkerKnown
-- use WorkerClassValid
INSERT INTO WorkersClasses (UserCode, UserSerial, WorkerCode, AYear, ADate, WorkerClassTypeCode, Name,
    Description, Teacher)
VALUES (@PUser, @PSerial, @PWorkerCode, @PAYear, @PADate, @PWorkerClassTypeCode, @PName, @PDescription,
        @PTeacher);

-- procedure SP51u_WorkersClasses;1
-- use WorkerClassKnown
-- use ClassWorkerKnown
-- use WorkerClassValid
UPDATE WorkersClasses
SET WorkerCode = @PWorkerCode, AYear = @PAYear, ADate = @PADate, WorkerClassTypeCode = @PWorkerClassTypeCode,
    Name = @PName, Description = @PDescription, Teacher = @PTeacher
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP51d_WorkersClasses;1
-- use WorkerClassKnown
DELETE FROM WorkersClasses WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP51iList_WorkersClasses;1
-- One row for each listed worker, or for every active worker of the account when the list is
-- empty. A listed code that is not a worker of the account refuses the whole call. The keys
-- continue the key generator's, which then goes on after them.
CREATE TEMP TABLE ClassListCodes AS
SELECT DISTINCT trim(Item) AS Code FROM comma_items(@PWorkerList) WHERE trim(Item) <> '';
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || c.Code || ' was not found' ELSE 'עובד ' || c.Code || ' לא נמצא' END
       AS "@PError"
FROM temp.ClassListCodes c
WHERE c.Code GLOB '*[^0-9]*'
   OR NOT EXISTS (SELECT 1 FROM Workers w WHERE w.UserCode = @PUser AND w.Code = CAST(c.Code AS INTEGER))
LIMIT 1;
-- use WorkerClassValid
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'WorkersClasses', coalesce((SELECT max(UserSerial) FROM WorkersClasses WHERE UserCode = @PUser), 0))
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey, excluded.LastKey);
INSERT INTO WorkersClasses (UserCode, UserSerial, WorkerCode, AYear, ADate, WorkerClassTypeCode, Name,
    Description, Teacher)
SELECT @PUser,
       (SELECT LastKey FROM TableKeys WHERE UserCode = @PUser AND TableName = 'WorkersClasses')
           + row_number() OVER (ORDER BY w.Code),
       w.Code, @PAYear, @PADate, @PWorkerClassTypeCode, @PName, @PDescription, @PTeacher
FROM Workers w
WHERE w.UserCode = @PUser
  AND (CASE WHEN NOT EXISTS (SELECT 1 FROM temp.ClassListCodes) THEN w.Active = 1
            ELSE w.Code IN (SELECT CAST(Code AS INTEGER) FROM temp.ClassListCodes) END);
UPDATE TableKeys
SET LastKey = max(LastKey, coalesce((SELECT max(UserSerial) FROM WorkersClasses WHERE UserCode = @PUser), 0))
WHERE UserCode = @PUser AND TableName = 'WorkersClasses';
DROP TABLE temp.ClassListCodes;

-- Demo account ---------------------------------------------------------------------------------

-- fragment DemoWorkers
-- Two groups, a dozen workers with their cards (one of them gone) and the season's trainings.
INSERT INTO WorkersGroups (UserCode, Code, Name, HoursInWorkingDay, HourPrice, ExtraHourPrice, ExtraHourPrice2,
    GroupBonus, HoursInSpecialDay, TrueHourCost)
VALUES (@PUser, 1, 'צוות שדה', 8, 35, 43.75, 52.5, 0, 7, 48),
       (@PUser, 2, 'צוות אריזה', 8, 32, 40, 48, 150, 6, 44);
WITH w (Code, Name, EngName, Gender, GroupCode, Bonus, Active, Card, Job, Passport, BirthYear, YearsBack, Ended,
        Remarks) AS (VALUES
    (1, 'דני לוי', 'Dani Levi', 'זכר', 1, 500, 1, 101, 'מנהל עבודה', NULL, 1978, 12, 0, NULL),
    (2, 'אחמד עלי', 'Ahmad Ali', 'זכר', 1, 200, 1, 102, 'טרקטוריסט', NULL, 1985, 8, 0, NULL),
    (3, 'סומצ''אי', 'Somchai', 'זכר', 1, 0, 1, 103, 'מפעיל מרסס', 'AA1234567', 1990, 5, 0, 'עובד זר, אשרה עד סוף העונה'),
    (4, 'רונית ברק', NULL, 'נקבה', 2, 0, 0, 104, 'אריזה', NULL, 1995, 4, 1, 'עזבה בסוף העונה שעברה'),
    (5, 'משה כהן', 'Moshe Cohen', 'זכר', 1, 0, 1, 105, 'עובד שדה', NULL, 1988, 3, 0, NULL),
    (6, 'יוסי מזרחי', 'Yossi Mizrahi', 'זכר', 1, 0, 1, 106, 'השקיה', NULL, 1982, 6, 0, NULL),
    (7, 'פאטמה חסן', 'Fatma Hassan', 'נקבה', 2, 0, 1, 107, 'מיון ואריזה', NULL, 1992, 2, 0, NULL),
    (8, 'סומסק', 'Somsak', 'זכר', 1, 0, 1, 108, 'עובד שדה', 'AB7654321', 1993, 2, 0, 'עובד זר'),
    (9, 'אנונג', 'Anong', 'נקבה', 1, 0, 1, 109, 'קטיף', 'AC2468135', 1996, 1, 0, 'עובדת זרה'),
    (10, 'מיכל אברהם', 'Michal Avraham', 'נקבה', 2, 100, 1, 110, 'אחראית אריזה', NULL, 1987, 7, 0, NULL),
    (11, 'ויקטור פטרוב', 'Viktor Petrov', 'זכר', 1, 0, 1, 111, 'מכונאי', NULL, 1975, 10, 0, NULL),
    (12, 'ליאת שמעוני', 'Liat Shimoni', 'נקבה', 2, 0, 1, 112, 'מיון ואריזה', NULL, 1999, 1, 0, NULL))
INSERT INTO Workers (UserCode, Code, Name, EngName, VornNo, BirthDate, BeginWorkDate, EndWorkDate, Gender, PassportNo,
    WorkersGroupCode, Bonus, Active, CardNo, Job, Remarks)
SELECT @PUser, w.Code, w.Name, w.EngName, (SELECT nullif(GrowerCode, 0) FROM Users WHERE UserCode = @PUser),
       w.BirthYear || printf('-%02d-%02d 00:00:00', 1 + w.Code % 12, 1 + (w.Code * 7) % 28),
       (@PYear - w.YearsBack) || '-03-01 00:00:00',
       CASE WHEN w.Ended = 1 THEN (@PYear - 1) || '-12-31 00:00:00' END,
       w.Gender, w.Passport, w.GroupCode, w.Bonus, w.Active, w.Card, w.Job, w.Remarks
FROM w;
WITH c (Workers, Type, Day, Name, Description, Teacher) AS (VALUES
    (',1,2,3,5,6,7,8,9,10,11,12,', 1, '-01-20', 'היגיינה אישית', 'שטיפת ידיים, שירותים ומי שתייה בשטח', 'דני לוי'),
    (',1,2,3,5,6,8,9,11,', 1, '-02-10', 'עזרה ראשונה', 'קורס בסיסי, 4 שעות, ערכת עזרה ראשונה במחסן', 'אבי רז, מגן דוד אדום'),
    (',1,2,3,8,', 1, '-03-05', 'שימוש בטוח בתכשירי הדברה', 'ציוד מגן, הכנת תרכיב, ימי המתנה וכניסה לחלקה', 'מדריך הגנת הצומח'),
    (',2,3,', 2, '-04-12', 'הפעלת מרסס', 'הסמכת מפעיל מרסס מפוח לפי נוהל המשק', 'מדריך הגנת הצומח'),
    (',2,11,', 2, '-05-03', 'הפעלת טרקטור', 'נהיגה בטוחה ורתמת כלים', 'ויקטור פטרוב'),
    (',7,10,12,', 1, '-06-15', 'קטיף ושינוע תוצרת', 'מיון, אריזה וניקיון בית האריזה', 'מיכל אברהם'))
INSERT INTO WorkersClasses (UserCode, UserSerial, WorkerCode, AYear, ADate, WorkerClassTypeCode, Name, Description,
    Teacher)
SELECT @PUser, row_number() OVER (ORDER BY c.Day, w.Code), w.Code, @PYear, @PYear || c.Day || ' 00:00:00', c.Type,
       c.Name, c.Description, c.Teacher
FROM c JOIN Workers w ON w.UserCode = @PUser AND instr(c.Workers, ',' || w.Code || ',') > 0;
