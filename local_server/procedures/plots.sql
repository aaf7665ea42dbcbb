-- Plots beyond the shared list: importing and moving plots between seasons, plot categories and
-- the new-plot risk assessments.

-- Seasons of plots ---------------------------------------------------------------------------------

-- procedure SP62_ImportFields;1
-- The active plots of the season before this one become this season's plots, once: a season that
-- already has plots (active or not) is refused. The pick plan is the new season's own.
SELECT raise_error('העונה לא מוגדרת עבור המשתמש - The season is not defined for this user')
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code = @PYear);
SELECT raise_error('בעונה זו כבר יש חלקות - This season already has plots')
WHERE EXISTS (SELECT 1 FROM Fields WHERE UserCode = @PUser AND AYear = @PYear);
SELECT raise_error('אין עונה קודמת לייבוא - There is no earlier season to import from')
WHERE NOT EXISTS (SELECT 1 FROM Seasons p JOIN Seasons c ON c.UserCode = p.UserCode AND c.Code = @PYear
                  WHERE p.UserCode = @PUser AND p.Code <> @PYear
                    AND coalesce(p.BeginDate, p.Code) < coalesce(c.BeginDate, c.Code));
INSERT INTO Fields (UserCode, AYear, FieldNo, FromLineNo, UntilLineNo, FieldDesc, FieldLocation,
    LocationCode, TypeCode, TypeInfo, Dunams, PlantDate, PickIntervalIndays, MenagmentSystemCode, NewField,
    FieldTypeCode, Density, PlantingInfo, Organic, Active, WorkerCode, Remarks, SoilTypeCode, LineLength,
    LineWidth, Category1Code, Category2Code, Category3Code, WaterTypeCode, GIS, Cordinates)
SELECT UserCode, @PYear, FieldNo, FromLineNo, UntilLineNo, FieldDesc, FieldLocation, LocationCode, TypeCode,
       TypeInfo, Dunams, PlantDate, PickIntervalIndays, MenagmentSystemCode, 0, FieldTypeCode, Density,
       PlantingInfo, Organic, 1, WorkerCode, Remarks, SoilTypeCode, LineLength, LineWidth, Category1Code,
       Category2Code, Category3Code, WaterTypeCode, GIS, Cordinates
FROM Fields
WHERE UserCode = @PUser AND Active = 1
  AND AYear = (SELECT p.Code FROM Seasons p JOIN Seasons c ON c.UserCode = p.UserCode AND c.Code = @PYear
               WHERE p.UserCode = @PUser AND p.Code <> @PYear
                 AND coalesce(p.BeginDate, p.Code) < coalesce(c.BeginDate, c.Code)
               ORDER BY coalesce(p.BeginDate, p.Code) DESC LIMIT 1)
ORDER BY Code;

-- procedure SP62_ChangeFiledsSeason;1
-- The chosen plots (codes, comma separated) of the old season move, with everything recorded
-- on them, into the new season; no choice means every active plot, as in the criteria dialog.
-- A code that is no plot of the user in the old season is refused, and nothing moves.
SELECT raise_error('העונה לא מוגדרת עבור המשתמש - The season is not defined for this user')
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code = @PNewYear);
SELECT CASE WHEN session_lang() = 2 THEN 'A chosen plot is not a plot of the season'
            ELSE 'אחת החלקות שנבחרו אינה חלקה של העונה' END AS "@PError"
FROM (SELECT Pos, trim(Item) AS Item FROM comma_items(@PFields))
WHERE Item <> ''
  AND (Item GLOB '*[^0-9]*'
       OR NOT EXISTS (SELECT 1 FROM Fields
                      WHERE Code = CAST(Item AS INTEGER) AND UserCode = @PUser AND AYear = @POldYear))
LIMIT 1;
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PFields))
UPDATE Fields SET AYear = @PNewYear
WHERE UserCode = @PUser AND AYear = @POldYear AND @PNewYear <> @POldYear
  AND (Code IN (SELECT CAST(Item AS INTEGER) FROM Items
                WHERE Pos > 0 AND Item <> '' AND Item NOT GLOB '*[^0-9]*')
       OR (trim(coalesce(@PFields, '')) = '' AND Active = 1));

-- Plot categories ----------------------------------------------------------------------------------

-- procedure SP_Categories_SelectByCategory;1
SELECT UserCode, CategoryCode, Code, Name, EngName, Remarks FROM Categories
WHERE UserCode = @UserCode AND CategoryCode = @CategoryCode
ORDER BY Code;

-- procedure SP_Categories_Insert;1
SELECT CASE WHEN @Lang = '2' THEN 'The category value needs a name' ELSE 'יש להזין שם לערך' END AS "@PError"
WHERE trim(coalesce(@Name, '')) = '';
SELECT CASE WHEN @Lang = '2' THEN 'The code ' || @Code || ' is already in use in this category'
            ELSE 'הקוד ' || @Code || ' כבר קיים בקטגוריה' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM Categories WHERE UserCode = @UserCode AND CategoryCode = @CategoryCode AND Code = @Code);
INSERT INTO Categories (UserCode, CategoryCode, Code, Name, EngName, Remarks)
VALUES (@UserCode, @CategoryCode, @Code, trim(@Name), @EngName, @Remarks);

-- procedure SP_Categories_Update;1
-- A changed code follows into the plots that hold the value.
SELECT CASE WHEN @Lang = '2' THEN 'The category value was not found' ELSE 'הערך לא נמצא בקטגוריה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Categories
                  WHERE UserCode = @PUserCode AND CategoryCode = @CategoryCode AND Code = @OldCode);
SELECT CASE WHEN @Lang = '2' THEN 'The category value needs a name' ELSE 'יש להזין שם לערך' END AS "@PError"
WHERE trim(coalesce(@Name, '')) = '';
SELECT CASE WHEN @Lang = '2' THEN 'The code ' || @Code || ' is already in use in this category'
            ELSE 'הקוד ' || @Code || ' כבר קיים בקטגוריה' END AS "@PError"
WHERE @Code <> @OldCode
  AND EXISTS (SELECT 1 FROM Categories WHERE UserCode = @PUserCode AND CategoryCode = @CategoryCode AND Code = @Code);
UPDATE Categories SET Code = @Code, Name = trim(@Name), EngName = @EngName, Remarks = @Remarks
WHERE UserCode = @PUserCode AND CategoryCode = @CategoryCode AND Code = @OldCode;
UPDATE Fields SET
    Category1Code = CASE WHEN @CategoryCode = 1 AND Category1Code = @OldCode THEN @Code ELSE Category1Code END,
    Category2Code = CASE WHEN @CategoryCode = 2 AND Category2Code = @OldCode THEN @Code ELSE Category2Code END,
    Category3Code = CASE WHEN @CategoryCode = 3 AND Category3Code = @OldCode THEN @Code ELSE Category3Code END
WHERE UserCode = @PUserCode AND @Code <> @OldCode;

-- procedure SP_Categories_Delete;1
-- A value that plots hold stays: taking it from them would change the grower's plots. The call
-- sends no language, so the refusals are in the session's.
SELECT CASE WHEN session_lang() = 2 THEN 'The category value was not found'
            ELSE 'הערך לא נמצא בקטגוריה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Categories
                  WHERE UserCode = @PUserCode AND CategoryCode = @CategoryCode AND Code = @Code);
SELECT CASE WHEN session_lang() = 2 THEN 'The value cannot be deleted, plots still hold it (' || n || ')'
            ELSE 'לא ניתן למחוק את הערך, עדיין משויכות אליו חלקות (' || n || ')' END AS "@PError"
FROM (SELECT count(*) AS n FROM Fields
      WHERE UserCode = @PUserCode
        AND CASE @CategoryCode WHEN 1 THEN Category1Code WHEN 2 THEN Category2Code
                               WHEN 3 THEN Category3Code END = @Code)
WHERE n > 0;
DELETE FROM Categories WHERE UserCode = @PUserCode AND CategoryCode = @CategoryCode AND Code = @Code;

-- procedure SP_CategoryName_Update;1
INSERT INTO CategoriesNames (UserCode, CategoryCode, LocalName, EngName)
VALUES (@UserCode, @CategoryCode, nullif(trim(coalesce(@Name, '')), ''), nullif(trim(coalesce(@EngName, '')), ''))
ON CONFLICT (UserCode, CategoryCode) DO UPDATE SET LocalName = excluded.LocalName, EngName = excluded.EngName;

-- New-plot risk assessments ------------------------------------------------------------------------

-- procedure SP69s_NewFields;1
SELECT UserCode, UserSerial, Name, Fields, AYear, AreaDesc, WaterCheckResult, SoilCheckResult, Climet,
       OldUsageDesc, AdvisorName, SprayRisks, DumpRisks, PestsRisks, Remarks
FROM NewFields WHERE UserCode = @PUser AND AYear = @PYear
ORDER BY UserSerial;

-- procedure SP69i_NewFields;1
SELECT raise_error('רשימת החלקות ארוכה מ-100 תווים - The list of plots is longer than 100 characters')
WHERE length(coalesce(@PFields, '')) > 100;
SELECT raise_error('מפתח הרשומה תפוס - The record key is taken')
WHERE EXISTS (SELECT 1 FROM NewFields WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO NewFields (UserCode, UserSerial, AYear, Name, Fields, AreaDesc, WaterCheckResult, SoilCheckResult,
    Climet, OldUsageDesc, AdvisorName, SprayRisks, DumpRisks, PestsRisks, Remarks)
VALUES (@PUser, @PSerial, @PYear, @PName, @PFields, @PAreaDesc, @PWaterCheckResult, @PSoilCheckResult, @PClimet,
    @POldUsageDesc, @PAdvisorName, @PSprayRisks, @PDumpRisks, @PPestsRisks, @PRemarks);

-- procedure SP69u_NewFields;1
SELECT CASE WHEN session_lang() = 2 THEN 'The new-plot record was not found'
            ELSE 'רשומת החלקה החדשה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM NewFields WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT raise_error('רשימת החלקות ארוכה מ-100 תווים - The list of plots is longer than 100 characters')
WHERE length(coalesce(@PFields, '')) > 100;
UPDATE NewFields SET Name = @PName, Fields = @PFields, AreaDesc = @PAreaDesc,
    WaterCheckResult = @PWaterCheckResult, SoilCheckResult = @PSoilCheckResult, Climet = @PClimet,
    OldUsageDesc = @POldUsageDesc, AdvisorName = @PAdvisorName, SprayRisks = @PSprayRisks,
    DumpRisks = @PDumpRisks, PestsRisks = @PPestsRisks, Remarks = @PRemarks
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP69d_NewFields;1
SELECT CASE WHEN session_lang() = 2 THEN 'The new-plot record was not found'
            ELSE 'רשומת החלקה החדשה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM NewFields WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM NewFields WHERE UserCode = @PUser AND UserSerial = @PSerial;
