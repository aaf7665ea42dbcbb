-- The grower's plots mapped to the plots of the marketers' Quorvane packhouse system.

-- procedure ZEMBRA_FieldsBuffer_Select;1
-- The marketer's Quorvane plots as the online services last copied them for the grower.
SELECT PLAT, Name FROM QuorvaneFieldsBuffer WHERE UserCode = @UserCode AND COMPANY = @COMPANY ORDER BY PLAT;

-- procedure QuorvaneFieldsSync_Select;1
-- The season's plots, each with the marketer's plot it is mapped to (none: NULL).
SELECT f.Code, f.FieldNo, f.Dunams, f.PlantDate,
       CASE WHEN session_lang() = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS LuType,
       f.TypeInfo, f.FieldDesc, f.FieldLocation, s.Plat
FROM Fields f
LEFT JOIN Types t ON t.Code = f.TypeCode
LEFT JOIN QuorvaneFieldsSync s ON s.UserCode = f.UserCode AND s.Marketer = @Marketer AND s.FieldCode = f.Code
WHERE f.UserCode = @UserCode AND f.AYear = @Season
ORDER BY CAST(f.FieldNo AS INTEGER), f.FieldNo, f.Code;

-- procedure QuorvaneFieldsSync_Update;1
-- Only a plot of the caller's account. No plot number clears the mapping.
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @FieldCode AND UserCode = @UserCode);
DELETE FROM QuorvaneFieldsSync
WHERE @Plat IS NULL AND UserCode = @UserCode AND Marketer = @Marketer AND FieldCode = @FieldCode;
INSERT INTO QuorvaneFieldsSync (UserCode, Marketer, FieldCode, Plat)
SELECT @UserCode, @Marketer, @FieldCode, @Plat WHERE @Plat IS NOT NULL
ON CONFLICT (UserCode, Marketer, FieldCode) DO UPDATE SET Plat = excluded.Plat;

-- procedure VornLocal_AddDemoQuorvanePlots;1
-- The Quorvane plots of the demo's three marketers, and plots of season @PYear mapped at Dunvar
-- (103) and KVR (104). Runs after the demo data.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has Quorvane plots already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM QuorvaneFieldsBuffer WHERE UserCode = @PUser);
INSERT INTO QuorvaneFieldsBuffer (UserCode, COMPANY, PLAT, Name) VALUES
    (@PUser, 103, 31001, 'חלקה 1 - עגבניות שרי, חממה צפונית'),
    (@PUser, 103, 31002, 'חלקה 4 - פלפל אדום, בית רשת'),
    (@PUser, 103, 31003, 'חלקה 5 - עגבניות אשכולות, חממה דרומית'),
    (@PUser, 103, 31004, 'חלקה 8 - תות שדה, מנהרות'),
    (@PUser, 104, 4201, 'אבוקדו האס - מטע מערבי'),
    (@PUser, 104, 4202, 'מנגו קית - המדרון'),
    (@PUser, 104, 4203, 'ענבים ללא חרצנים - כרם צפוני'),
    (@PUser, 116, 7310, 'פרדס ולנסיה - ליד הבאר'),
    (@PUser, 116, 7311, 'פרדס שמוטי - ליד הבאר');
WITH m (Marketer, FieldNo, Plat) AS (
    VALUES (103, '1', 31001), (103, '4', 31002), (104, '2', 4201), (104, '6', 4202), (104, '7', 4203))
INSERT INTO QuorvaneFieldsSync (UserCode, Marketer, FieldCode, Plat)
SELECT @PUser, m.Marketer, f.Code, m.Plat
FROM m JOIN Fields f ON f.UserCode = @PUser AND f.AYear = @PYear AND f.FieldNo = m.FieldNo;
