-- Risk surveys: the chapters (the kinds of survey), the account's surveys of a chapter and their
-- lines, one for each risk of the chapter. A chapter, category or risk is the catalogue's
-- (UserCode NULL) or the account's own; an own one takes the next code from 1000 up.
-- Each category holds one risk, so a line is named in its survey by its category.
-- No call carries @PError: a refusal is raised as the error, in the language of @PLang.

-- Lists ---------------------------------------------------------------------------------------------

-- procedure SP1010s_RisksChapters;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM RisksChapters
WHERE UserCode IS NULL OR UserCode = @PUserCode
ORDER BY UserCode IS NOT NULL, SortNo, Code;

-- procedure SP1010s_RisksLevels;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM RiskLevels ORDER BY Code;

-- procedure SP1010s_RisksH;1
-- The latest survey first.
SELECT UserCode, UserSerial, ChapterCode, ADate, Name, ManagerName, Remarks
FROM RisksH
WHERE UserCode = @PUser AND ChapterCode = @PChapterCode
ORDER BY ADate DESC, UserSerial DESC;

-- procedure SP1010s_RisksHD;1
SELECT d.UserCode, d.MasterSerial, d.CategoryCode, d.RiskCode, d.BasicRiskLevelCode, d.RiskLevelCode,
       CASE WHEN @PLang = 2 THEN coalesce(r.EngPreventActions, r.PreventActions) ELSE r.PreventActions END
           AS PreventActions,
       r.EngPreventActions, d.TakenActions, d.Remarks, h.ADate,
       CASE WHEN @PLang = 2 THEN coalesce(c.EngName, c.Name) ELSE c.Name END AS Chapter,
       CASE WHEN @PLang = 2 THEN coalesce(g.EngName, g.Name) ELSE g.Name END AS LuCategory,
       CASE WHEN @PLang = 2 THEN coalesce(r.EngName, r.Name) ELSE r.Name END AS LuRisk,
       r.Remarks AS RiskRemark,
       CASE WHEN @PLang = 2 THEN coalesce(l.EngName, l.Name) ELSE l.Name END AS LuLevel,
       h.Name, h.ManagerName, h.Remarks AS UserRemarks, r.EngPreventActions AS EngPreventActions_1
FROM RisksHD d
JOIN RisksH h ON h.UserCode = d.UserCode AND h.UserSerial = d.MasterSerial
JOIN RisksChapters c ON c.Code = h.ChapterCode
JOIN RiskCategories g ON g.Code = d.CategoryCode
JOIN Risks r ON r.Code = d.RiskCode
LEFT JOIN RiskLevels l ON l.Code = d.RiskLevelCode
WHERE d.UserCode = @PUser AND d.MasterSerial = @PMasterSerial
ORDER BY g.SortNo, g.Code;

-- Checks ----------------------------------------------------------------------------------------------

-- fragment RisksChapterKnown
SELECT CASE WHEN @PLang = 2 THEN 'The survey name was not found' ELSE 'שם הסקר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM RisksChapters
                  WHERE Code = @PPChapterCode AND (UserCode IS NULL OR UserCode = @PUser));

-- fragment RisksSurveyKnown
SELECT CASE WHEN @PLang = 2 THEN 'The survey was not found' ELSE 'הסקר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM RisksH WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- fragment RisksLineKnown
SELECT CASE WHEN @PLang = 2 THEN 'The survey line was not found' ELSE 'שורת הסקר לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM RisksHD
                  WHERE UserCode = @PUser AND MasterSerial = @PSerial AND CategoryCode = @PCategoryCode
                    AND (@PRiskCode IS NULL OR RiskCode = @PRiskCode));

-- A level of 0 is none; the basic level comes as @PBasicRiskLevelCode or, in a line's update,
-- as @PBasicRiskCode.
-- fragment RiskLevelsKnown
SELECT CASE WHEN @PLang = 2 THEN 'The risk level was not found' ELSE 'רמת הסיכון לא נמצאה' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM (SELECT coalesce(@PBasicRiskLevelCode, @PBasicRiskCode, 0) AS Level
                             UNION ALL SELECT coalesce(@PRiskLevelCode, 0)) v
              WHERE v.Level <> 0 AND NOT EXISTS (SELECT 1 FROM RiskLevels WHERE Code = v.Level));

-- A new survey's lines (@PSerial, or a copy's @PNewSerial when it copies no survey): a line for
-- each risk of the chapter, the catalogue's and the account's own, at its basic level.
-- fragment RisksChapterLines
INSERT INTO RisksHD (UserCode, MasterSerial, CategoryCode, RiskCode, BasicRiskLevelCode)
SELECT @PUser, coalesce(@PNewSerial, @PSerial), g.Code, r.Code, r.BasicRiskLevelCode
FROM RiskCategories g JOIN Risks r ON r.CategoryCode = g.Code
WHERE coalesce(@PFromSerial, 0) = 0 AND g.ChapterCode = @PPChapterCode AND (g.UserCode IS NULL OR g.UserCode = @PUser);

-- Chapters ----------------------------------------------------------------------------------------------

-- procedure SP1010i_RisksChapter;1
SELECT CASE WHEN @PLang = 2 THEN 'The new survey needs a name' ELSE 'יש להזין שם לסקר החדש' END AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';
INSERT INTO RisksChapters (Code, UserCode, Name, SortNo)
SELECT max(999, coalesce(max(Code), 0)) + 1, @PUser, trim(@PName), 0 FROM RisksChapters;

-- Surveys ------------------------------------------------------------------------------------------------

-- procedure SP1010i_RisksHD;1
-- Dated today. @PCopyLast is not read: a copy is made by SP1010i_CopyRisksHD.
-- use RisksChapterKnown
INSERT INTO RisksH (UserCode, UserSerial, ChapterCode, ADate)
SELECT @PUser, coalesce(max(UserSerial), 0) + 1, @PPChapterCode, date('now', 'localtime') || ' 00:00:00'
FROM RisksH WHERE UserCode = @PUser
RETURNING UserSerial AS "@PSerial";
-- use RisksChapterLines

-- procedure SP1010i_CopyRisksHD;1
-- Dated today, with the source's performer, surveyor, remarks and lines as they were assessed;
-- from no survey (0), a new survey of the chapter.
-- use RisksChapterKnown
SELECT CASE WHEN @PLang = 2 THEN 'The survey to copy was not found' ELSE 'הסקר להעתקה לא נמצא' END AS "@PError"
WHERE coalesce(@PFromSerial, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM RisksH
                  WHERE UserCode = @PUser AND UserSerial = @PFromSerial AND ChapterCode = @PPChapterCode);
INSERT INTO RisksH (UserCode, UserSerial, ChapterCode, ADate, Name, ManagerName, Remarks)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM RisksH WHERE UserCode = @PUser), @PPChapterCode,
       date('now', 'localtime') || ' 00:00:00', coalesce(s.Name, ''), coalesce(s.ManagerName, ''),
       coalesce(s.Remarks, '')
FROM (SELECT 1) LEFT JOIN RisksH s ON s.UserCode = @PUser AND s.UserSerial = @PFromSerial
RETURNING UserSerial AS "@PNewSerial";
INSERT INTO RisksHD (UserCode, MasterSerial, CategoryCode, RiskCode, BasicRiskLevelCode, RiskLevelCode,
    TakenActions, Remarks)
SELECT UserCode, @PNewSerial, CategoryCode, RiskCode, BasicRiskLevelCode, RiskLevelCode, TakenActions, Remarks
FROM RisksHD WHERE UserCode = @PUser AND MasterSerial = @PFromSerial;
-- use RisksChapterLines

-- procedure SP1010u_RisksH;1
SELECT CASE WHEN @PLang = 2 THEN 'The survey was not found' ELSE 'הסקר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM RisksH
                  WHERE UserCode = @PUser AND UserSerial = @PSerial AND ChapterCode = @PChapterCode);
SELECT CASE WHEN @PLang = 2 THEN 'The survey date is missing' ELSE 'חסר תאריך הסקר' END AS "@PError"
WHERE @PADate IS NULL OR date(@PADate) = '1899-12-30';
UPDATE RisksH
SET ADate = date(@PADate) || ' 00:00:00', Name = coalesce(@PName, ''), ManagerName = coalesce(@PManagerName, ''),
    Remarks = coalesce(@PRemarks, '')
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP1010d_RisksH;1
-- The screen deletes the lines first; a survey that still has lines keeps them and is not deleted.
SELECT CASE WHEN @PLang = 2 THEN 'The survey was not found' ELSE 'הסקר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM RisksH
                  WHERE UserCode = @PUser AND UserSerial = @PSerial AND ChapterCode = @PChapterCode);
SELECT CASE WHEN @PLang = 2 THEN 'The survey still has ' || count(*) || ' lines and cannot be deleted'
            ELSE 'בסקר עדיין ' || count(*) || ' שורות, ולכן אי אפשר למחוק אותו' END AS "@PError"
FROM RisksHD WHERE UserCode = @PUser AND MasterSerial = @PSerial
HAVING count(*) > 0;
DELETE FROM RisksH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Lines --------------------------------------------------------------------------------------------------

-- procedure SP1010i_RiskCategory;1
-- A risk typed on a survey line is filed under the chapter as the account's own, in a category of
-- its own, so later surveys of the chapter have it too.
SELECT CASE WHEN @PLang = 2 THEN 'The survey name was not found' ELSE 'שם הסקר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM RisksChapters
                  WHERE Code = @ChapterCode AND (UserCode IS NULL OR UserCode = @PUser));
SELECT CASE WHEN @PLang = 2 THEN 'The line needs a category' ELSE 'יש להזין קטגוריה לשורה' END AS "@PError"
WHERE trim(coalesce(@PCategoryName, '')) = '';
SELECT CASE WHEN @PLang = 2 THEN 'The line needs a risk description' ELSE 'יש להזין תיאור סיכון לשורה' END
       AS "@PError"
WHERE trim(coalesce(@PRiskName, '')) = '';
-- use RiskLevelsKnown
INSERT INTO RiskCategories (Code, ChapterCode, UserCode, Name, SortNo)
SELECT max(999, coalesce(max(Code), 0)) + 1, @ChapterCode, @PUser, trim(@PCategoryName),
       (SELECT coalesce(max(SortNo), 0) + 1 FROM RiskCategories WHERE ChapterCode = @ChapterCode)
FROM RiskCategories
RETURNING Code AS "@PCategoryCode";
INSERT INTO Risks (Code, CategoryCode, Name, BasicRiskLevelCode, PreventActions, Remarks)
SELECT max(999, coalesce(max(Code), 0)) + 1, @PCategoryCode, trim(@PRiskName), nullif(@PBasicRiskLevelCode, 0),
       coalesce(@PPreventActions, ''), coalesce(@PRemarks, '')
FROM Risks
RETURNING Code AS "@PRiskCode";

-- procedure SP1010i_manuallyRisksHD;1
-- use RisksSurveyKnown
SELECT CASE WHEN @PLang = 2 THEN 'The risk was not found' ELSE 'הסיכון לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Risks r
                  JOIN RiskCategories g ON g.Code = r.CategoryCode
                  JOIN RisksH h ON h.UserCode = @PUser AND h.UserSerial = @PSerial AND h.ChapterCode = g.ChapterCode
                  WHERE r.Code = @PRiskCode AND g.Code = @PCategoryCode
                    AND (g.UserCode IS NULL OR g.UserCode = @PUser));
SELECT CASE WHEN @PLang = 2 THEN 'The survey has this risk already' ELSE 'הסיכון כבר נמצא בסקר' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM RisksHD WHERE UserCode = @PUser AND MasterSerial = @PSerial AND CategoryCode = @PCategoryCode);
-- use RiskLevelsKnown
INSERT INTO RisksHD (UserCode, MasterSerial, CategoryCode, RiskCode, BasicRiskLevelCode, RiskLevelCode,
    TakenActions, Remarks)
VALUES (@PUser, @PSerial, @PCategoryCode, @PRiskCode, nullif(@PBasicRiskLevelCode, 0), nullif(@PRiskLevelCode, 0),
        coalesce(@PTakenActions, ''), coalesce(@PRemarks, ''));

-- procedure SP1010u_RisksHD;1
-- use RisksLineKnown
-- use RiskLevelsKnown
UPDATE RisksHD
SET BasicRiskLevelCode = nullif(@PBasicRiskCode, 0), RiskLevelCode = nullif(@PRiskLevelCode, 0),
    TakenActions = coalesce(@PTakenActions, ''), Remarks = coalesce(@PRemarks, '')
WHERE UserCode = @PUser AND MasterSerial = @PSerial AND CategoryCode = @PCategoryCode;

-- procedure SP1010d_RisksHD;1
-- The risk stays filed under its chapter.
-- use RisksLineKnown
DELETE FROM RisksHD WHERE UserCode = @PUser AND MasterSerial = @PSerial AND CategoryCode = @PCategoryCode;

-- The demo account -----------------------------------------------------------------------------------------

-- fragment DemoSurveys
-- Last month's hygiene survey with the levels found and actions taken.
INSERT INTO RisksH (UserCode, UserSerial, ChapterCode, ADate, Name, ManagerName, Remarks)
VALUES (@PUser, 1, 1, date('now', 'localtime', 'start of month', '-1 month') || ' 00:00:00', 'דני לוי', 'משה כהן',
        'סקר לפני עונת הקטיף');
WITH v (Category, Level, Taken) AS (VALUES
    (1, 2, 'נשלחה בדיקת מים למעבדה, תוצאה תקינה'),
    (2, 1, 'מכלי מים חדשים בכל צוות'),
    (3, 2, 'עמדת רחצה ניידת הוצבה ליד החממות'),
    (4, 2, 'הוחלפו 40 ארגזים שבורים'),
    (5, 1, ''))
INSERT INTO RisksHD (UserCode, MasterSerial, CategoryCode, RiskCode, BasicRiskLevelCode, RiskLevelCode, TakenActions)
SELECT @PUser, 1, r.CategoryCode, r.Code, r.BasicRiskLevelCode, v.Level, v.Taken
FROM v JOIN Risks r ON r.CategoryCode = v.Category;
