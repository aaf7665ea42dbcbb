-- Instructors' and advisers' visits to the grower, with the activities advised as lines, and the
-- season's plots the visit screen picks the surveyed plots from (by their numbers).
-- No call carries @PError or a language: a refusal is raised as the error, in the session's
-- language (session_lang()). A visit is kept on its day, 00:00.

-- Reads ----------------------------------------------------------------------------------------------

-- procedure SP86s_InstructorVisitsH;1
-- Marketer 0: every visit of the grower.
SELECT UserCode, UserSerial, MarketerCode, ADate, InstructorName, Fields, CAST(AYear AS TEXT) AS AYear, Remarks
FROM InstructorVisitsH
WHERE UserCode = @PUser AND ADate = date(@PDate) || ' 00:00:00'
  AND (coalesce(@PMarketer, 0) = 0 OR MarketerCode = @PMarketer)
ORDER BY UserSerial;

-- procedure SP86sRange_InstructorVisitsH;1
-- The visits of the growers in @PUsers (a comma list of user codes) over the dates; sort 2 by
-- grower and date, any other by date.
SELECT UserCode, UserSerial, MarketerCode, ADate, InstructorName, Fields, CAST(AYear AS TEXT) AS AYear, Remarks
FROM InstructorVisitsH
WHERE UserCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PUsers) WHERE trim(Item) <> '')
  AND ADate BETWEEN date(@PFromDate) || ' 00:00:00' AND date(@PToDate) || ' 00:00:00'
  AND (coalesce(@PMarketer, 0) = 0 OR MarketerCode = @PMarketer)
ORDER BY CASE WHEN @PSortOrder = 2 THEN UserCode END, ADate, UserCode, UserSerial;

-- procedure SP87s_InstructorVisitsHD;1
SELECT UserCode, UserSerial, MasterSerial, FieldOpCode, Remarks
FROM InstructorVisitsHD
WHERE UserCode = @PUser AND MasterSerial = @PMasterSerial
ORDER BY UserSerial;

-- procedure SP31s_AllFields_lang;1
-- The season's plots by number, named as the shared plots list names them; at most 500.
SELECT f.Code, f.FieldNo,
       f.FieldNo || ' ' || coalesce(CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, '') || ' '
           || coalesce(f.TypeInfo, '') || ' ' || coalesce(f.FieldDesc, '') || ' '
           || CASE WHEN @PLang = 2 THEN 'in' ELSE 'ב-' END || ' ' || coalesce(f.FieldLocation, '') AS Name
FROM Fields f LEFT JOIN Types t ON t.Code = f.TypeCode
WHERE f.UserCode = @PUser AND f.AYear = @PAYear
ORDER BY CAST(f.FieldNo AS INTEGER), f.FieldNo, f.Code
LIMIT 500;

-- Visits -------------------------------------------------------------------------------------------------

-- fragment InstructorVisitValid
SELECT CASE WHEN session_lang() = 2 THEN 'The visit date is missing' ELSE 'חסר תאריך הביקור' END AS "@PError"
WHERE @PDate IS NULL OR date(@PDate) = '1899-12-30';
SELECT CASE WHEN session_lang() = 2 THEN 'The visit needs the instructor''s name'
            ELSE 'יש להזין את שם המדריך/אגרונום' END AS "@PError"
WHERE trim(coalesce(@PInstructorName, '')) = '';
SELECT CASE WHEN session_lang() = 2 THEN 'The plot numbers are longer than 100 characters'
            ELSE 'מספרי החלקות ארוכים מ-100 תווים' END AS "@PError"
WHERE length(coalesce(@PFields, '')) > 100;
SELECT CASE WHEN session_lang() = 2 THEN 'The season was not found' ELSE 'העונה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code = @PAYear);

-- fragment InstructorVisitKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The visit was not found' ELSE 'הביקור לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM InstructorVisitsH WHERE UserCode = @PUser AND UserSerial = @PUserSerial);

-- procedure SP86i_InstructorVisitsH;1
-- The visit's key is the account's next one; it comes back in @PUserSerial.
-- use InstructorVisitValid
INSERT INTO InstructorVisitsH (UserCode, UserSerial, MarketerCode, ADate, InstructorName, Fields, AYear, Remarks)
SELECT @PUser, coalesce(max(UserSerial), 0) + 1, coalesce(@PMarketer, 0), date(@PDate) || ' 00:00:00',
       trim(@PInstructorName), coalesce(@PFields, ''), @PAYear, coalesce(@PRemarks, '')
FROM InstructorVisitsH WHERE UserCode = @PUser
RETURNING UserSerial AS "@PUserSerial";

-- procedure SP86u_InstructorVisitsH;1
-- use InstructorVisitKnown
-- use InstructorVisitValid
UPDATE InstructorVisitsH
SET MarketerCode = coalesce(@PMarketer, 0), ADate = date(@PDate) || ' 00:00:00', InstructorName = trim(@PInstructorName),
    Fields = coalesce(@PFields, ''), AYear = @PAYear, Remarks = coalesce(@PRemarks, '')
WHERE UserCode = @PUser AND UserSerial = @PUserSerial;

-- procedure SP86d_InstructorVisitsH;1
-- The screen deletes the lines first; a visit that still has lines keeps them and is not deleted.
-- use InstructorVisitKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The visit still has ' || count(*) || ' lines and cannot be deleted'
            ELSE 'בביקור עדיין ' || count(*) || ' שורות, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM InstructorVisitsHD WHERE UserCode = @PUser AND MasterSerial = @PUserSerial
HAVING count(*) > 0;
DELETE FROM InstructorVisitsH WHERE UserCode = @PUser AND UserSerial = @PUserSerial;

-- Lines ---------------------------------------------------------------------------------------------------

-- fragment InstructorVisitLineValid
SELECT CASE WHEN session_lang() = 2 THEN 'The activity type was not found' ELSE 'סוג הפעילות לא נמצא' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM FieldsOp WHERE Code = @PFieldOpCode);
SELECT CASE WHEN session_lang() = 2 THEN 'The line needs its details' ELSE 'יש להזין פרטים לשורה' END AS "@PError"
WHERE trim(coalesce(@PRemarks, '')) = '';

-- procedure SP87i_InstructorVisitsHD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The visit was not found' ELSE 'הביקור לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM InstructorVisitsH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
-- use InstructorVisitLineValid
INSERT INTO InstructorVisitsHD (UserCode, UserSerial, MasterSerial, FieldOpCode, Remarks)
SELECT @PUser, coalesce(max(UserSerial), 0) + 1, @PMasterSerial, @PFieldOpCode, @PRemarks
FROM InstructorVisitsHD WHERE UserCode = @PUser
RETURNING UserSerial AS "@PUserSerial";

-- fragment InstructorVisitLineKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The visit line was not found' ELSE 'שורת הביקור לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM InstructorVisitsHD WHERE UserCode = @PUser AND UserSerial = @PUserSerial);

-- procedure SP87u_InstructorVisitsHD;1
-- use InstructorVisitLineKnown
-- use InstructorVisitLineValid
UPDATE InstructorVisitsHD SET FieldOpCode = @PFieldOpCode, Remarks = @PRemarks
WHERE UserCode = @PUser AND UserSerial = @PUserSerial;

-- procedure SP87d_InstructorVisitsHD;1
-- use InstructorVisitLineKnown
DELETE FROM InstructorVisitsHD WHERE UserCode = @PUser AND UserSerial = @PUserSerial;

-- The demo account -----------------------------------------------------------------------------------------

-- fragment DemoInstructorVisits
-- Today's visit of the plant protection adviser with what he advised, and an irrigation
-- adviser's visit a week ago.
INSERT INTO InstructorVisitsH (UserCode, UserSerial, MarketerCode, ADate, InstructorName, Fields, AYear, Remarks)
VALUES (@PUser, 1, 0, date('now', 'localtime') || ' 00:00:00', 'מדריך הגנת הצומח', '1,4,5', @PYear,
        'מצב החממות טוב, נמצאה כנימת עש הטבק בשולי חממה 1'),
       (@PUser, 2, 0, date('now', 'localtime', '-7 days') || ' 00:00:00', 'יועץ השקיה', '2,6', @PYear,
        'הטפטפות בשורות 10-12 סתומות חלקית');
INSERT INTO InstructorVisitsHD (UserCode, UserSerial, MasterSerial, FieldOpCode, Remarks)
VALUES (@PUser, 1, 1, 5, 'ריסוס נגד כנימת עש הטבק בשולי החממה'),
       (@PUser, 2, 1, 8, 'להגביר את ניטור המלכודות הצהובות לפעמיים בשבוע'),
       (@PUser, 3, 2, 7, 'שטיפת חומצה לקווי הטפטוף');
