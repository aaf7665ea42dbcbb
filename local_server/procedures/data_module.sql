-- Procedures of the data module: login and version, the user's profile and seasons, the shared
-- lists, plots and spray protocols, keys, and the single-purpose helpers; at the end the
-- account procedures of vorn-admin.
-- A language parameter of 2 gives English names; any other value gives Hebrew.
-- A refusal of a procedure that takes no language is in the session's (session_lang()); the
-- older errors of such procedures carry both languages.

-- Login and connection -------------------------------------------------------------------------

-- procedure SP3A_Sec;1
-- One row when the id is known and the password (or a super user's one-time switch token)
-- matches; no row otherwise. Error carries the refusal of a blocked account. The account let in
-- becomes the connection's session_account(), in the language of the login; any other answer
-- leaves the connection without one.
SELECT end_session();
CREATE TEMP TABLE SecLogin AS
SELECT UserCode,
       password_matches(@PPass, PasswordHash) AS ByPassword,
       CASE WHEN LoginToken IS NOT NULL AND LoginTokenExpires > datetime('now')
            THEN password_matches(@PPass, LoginToken) ELSE 0 END AS ByToken
FROM Users WHERE UserId = @PId;
-- The same work for an unknown id, so the time taken does not tell which ids exist.
SELECT password_matches(@PPass, 'pbkdf2$100000$2c3df1de9d7b82c93f2acd2b56122cab$e96f98f896231f02250f18e88868bee1dabf46c1f7f70b9d7dd9d515626f69ef')
WHERE NOT EXISTS (SELECT 1 FROM temp.SecLogin);
UPDATE Users SET LastPasswordLogin = datetime('now')
WHERE UserCode IN (SELECT UserCode FROM temp.SecLogin WHERE ByPassword = 1);
-- A switch token is taken once; it stays good for reading the profile of this connect only.
UPDATE Users SET SessionToken = LoginToken, SessionTokenExpires = LoginTokenExpires,
    LoginToken = NULL, LoginTokenExpires = NULL
WHERE UserCode IN (SELECT UserCode FROM temp.SecLogin WHERE ByToken = 1);
UPDATE Users SET LoginToken = NULL, LoginTokenExpires = NULL
WHERE UserId = @PId AND LoginTokenExpires <= datetime('now');
SELECT begin_session(s.UserCode, @PLang)
FROM temp.SecLogin s JOIN Users u ON u.UserCode = s.UserCode
WHERE (s.ByPassword = 1 OR s.ByToken = 1) AND u.Blocked = 0;
SELECT CASE WHEN u.Blocked = 1 THEN
           CASE WHEN @PLang = 2 THEN 'This account is blocked, please contact the system administrator'
                ELSE 'החשבון חסום, נא לפנות למנהל המערכת' END
       END AS Error,
       u.UserCode AS Code, u.GrowerCode, u.MarketerCode
FROM temp.SecLogin s JOIN Users u ON u.UserCode = s.UserCode
WHERE s.ByPassword = 1 OR s.ByToken = 1;
DROP TABLE temp.SecLogin;

-- procedure SP4_NewsURL
-- Always one row: the user's own address, else the general one, else NULL.
SELECT (SELECT NewsURL FROM NewsURLs WHERE UserCode = @PCode OR UserCode IS NULL
        ORDER BY UserCode IS NULL LIMIT 1) AS NewsURL;

-- procedure SP1A_GetVersion;1
SELECT SystemVersion, UsersMustUpdateVersion, UpdateLocation FROM Versions
WHERE MarketerCode = @PMarketer OR MarketerCode IS NULL
ORDER BY MarketerCode IS NULL LIMIT 1;

-- procedure SP2_SetUserVersion;1
INSERT INTO UserVersions (UserCode, Version, ReportedAt)
VALUES (@PUser, @PVersion, datetime('now', 'localtime'))
ON CONFLICT (UserCode) DO UPDATE SET Version = excluded.Version, ReportedAt = excluded.ReportedAt;

-- procedure SP32u_UserActivity;1
INSERT INTO UserActivity (UserCode, ADate) VALUES (@PUser, datetime('now', 'localtime'));

-- procedure SP12s_UserInfo;1
-- The profile only for the account's password (or the switch token its login just took):
-- the call names the account by its code alone. No web password is kept locally.
SELECT Name, EngName, Email, VatNo, Address, EngAddress, Tel1, HelpLocation, VAT, ClockFileLocation,
       ClockType, MarketersList, europgap, ReadFromManyClocks, UseWorkersAmountInstedOfNames,
       MessageCount, IdNumber AS id, UserCode, (SELECT NullText FROM TypedValues) AS WebPassword,
       StatusCode, ShowFieldCloseAndRecreate, SuperUser, PPISOrganic, FertsAmount, ReadOnly,
       VornGrowersUserCode, UpdateOrdersPricesInProducts, GrowerGGCertified, GrowerGGN
FROM Users
WHERE UserCode = @PUser AND Blocked = 0
  AND (password_matches(@Pass, PasswordHash) = 1
       OR (SessionToken IS NOT NULL AND SessionTokenExpires > datetime('now')
           AND password_matches(@Pass, SessionToken) = 1));

-- procedure SP1001s_SuperUserGrowers;1
-- The accounts a super user may switch to, and his own to come back to. UserPassword holds,
-- instead of any stored password, a fresh one-time login token: its hash is written to the
-- account (good for 12 hours, taken once by SP3A_Sec). The call carries no password, so only
-- a super user who logged in with his password in the last 10 minutes gets any rows.
CREATE TEMP TABLE SwitchTokens (UserCode INTEGER PRIMARY KEY, Token TEXT NOT NULL);
INSERT INTO temp.SwitchTokens (UserCode, Token)
SELECT u.UserCode, login_token() FROM Users u
WHERE u.Blocked = 0
  AND (u.UserCode = @PSuperUser
       OR u.UserCode IN (SELECT UserCode FROM SuperUserGrowers WHERE SuperUserCode = @PSuperUser))
  AND EXISTS (SELECT 1 FROM Users s
              WHERE s.UserCode = @PSuperUser AND s.SuperUser = 1 AND s.Blocked = 0
                AND s.LastPasswordLogin >= datetime('now', '-10 minutes'));
-- One iteration is enough for a random 128-bit token.
UPDATE Users
SET LoginToken = (SELECT password_hash(t.Token, 1) FROM temp.SwitchTokens t WHERE t.UserCode = Users.UserCode),
    LoginTokenExpires = datetime('now', '+12 hours')
WHERE UserCode IN (SELECT UserCode FROM temp.SwitchTokens);
SELECT u.UserCode, u.Name, u.UserId AS UserID, t.Token AS UserPassword
FROM temp.SwitchTokens t JOIN Users u ON u.UserCode = t.UserCode
ORDER BY u.UserCode <> @PSuperUser, u.Name;
DROP TABLE temp.SwitchTokens;

-- Keys -------------------------------------------------------------------------------------------

-- procedure SP110_GetTableKey;1
-- The next key of a table for a user, counted in TableKeys under the write lock the call
-- holds, so two clients never get the same key. A table of this database starts after its
-- highest key and never falls behind rows written without a key from here.
SELECT raise_error('חסר שם טבלה - The table name is missing') WHERE trim(coalesce(@PTable, '')) = '';
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, trim(@PTable), coalesce(CASE lower(trim(@PTable))
        WHEN 'products' THEN (SELECT max(UserSerial) FROM Products WHERE UserCode = @PUser)
        WHEN 'suppliers' THEN (SELECT max(UserSerial) FROM Suppliers WHERE UserCode = @PUser)
        WHEN 'workers' THEN (SELECT max(Code) FROM Workers WHERE UserCode = @PUser)
        WHEN 'workersclasses' THEN (SELECT max(UserSerial) FROM WorkersClasses WHERE UserCode = @PUser)
        WHEN 'workerspayments' THEN (SELECT max(UserSerial) FROM WorkersPayments WHERE UserCode = @PUser)
        WHEN 'diarypick' THEN (SELECT max(UserSerial) FROM DiaryPick WHERE UserCode = @PUser)
        WHEN 'packtree' THEN (SELECT max(UserSerial) FROM PackTree WHERE UserCode = @PUser)
        WHEN 'marketersproducts' THEN (SELECT max(UserSerial) FROM MarketersProducts WHERE UserCode = @PUser)
        WHEN 'newfields' THEN (SELECT max(UserSerial) FROM NewFields WHERE UserCode = @PUser)
        WHEN 'diarypetsmonitor' THEN (SELECT max(UserSerial) FROM DiaryPetsMonitor WHERE UserCode = @PUser)
        WHEN 'diarygroundcheck' THEN (SELECT max(UserSerial) FROM DiaryGroundCheck WHERE UserCode = @PUser)
        WHEN 'complaints' THEN (SELECT max(UserSerial) FROM Complaints WHERE UserCode = @PUser)
        WHEN 'toolsdist' THEN (SELECT max(UserSerial) FROM ToolsDist WHERE UserCode = @PUser)
        WHEN 'plastersdist' THEN (SELECT max(UserSerial) FROM PlastersDist WHERE UserCode = @PUser)
        WHEN 'rodentcontrol' THEN (SELECT max(UserSerial) FROM RodentControl WHERE UserCode = @PUser)
        WHEN 'postharvesttreatments' THEN (SELECT max(UserSerial) FROM PostHarvestTreatments WHERE UserCode = @PUser)
        WHEN 'bankdiary' THEN (SELECT max(UserSerial) FROM BankDiary WHERE UserCode = @PUser)
        WHEN 'invoiceh' THEN (SELECT max(UserSerial) FROM InvoiceH WHERE UserCode = @PUser)
        WHEN 'invoicehd' THEN (SELECT max(UserSerial) FROM InvoiceHD WHERE UserCode = @PUser)
    END, 0) + 1)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@PKey1";

-- procedure X202s_MenagmentSysemsSerial
-- The highest protocol code; the client adds one.
SELECT coalesce(max(Code), 0) AS Serial FROM MenagmentSystems;

-- Seasons ------------------------------------------------------------------------------------------

-- procedure SP1000s_Seasons;1
SELECT UserCode, Code, Name, BeginDate, EndDate, LocationFile FROM Seasons
WHERE UserCode = @PUser ORDER BY Code;

-- procedure SP1000i_Seasons;1
-- The code is the year the season begins (this year without a date), or the next free code
-- when the user has that one; an empty name becomes the code, missing dates that year's.
-- The new code comes back in @PCode, so the row can be edited at once.
SELECT raise_error('תאריך הסיום מוקדם מתאריך הפתיחה - The end date is before the begin date')
WHERE @PBeginDate IS NOT NULL AND @PEndDate IS NOT NULL AND @PEndDate < @PBeginDate;
INSERT INTO Seasons (UserCode, Code, Name, BeginDate, EndDate)
SELECT @PUser, c.Code,
       CASE WHEN trim(coalesce(@PName, '')) = '' THEN CAST(c.Code AS TEXT) ELSE @PName END,
       coalesce(@PBeginDate, c.Code || '-01-01 00:00:00'),
       coalesce(@PEndDate, c.Code || '-12-31 00:00:00')
FROM (SELECT CASE WHEN EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code = y.Year)
                  THEN (SELECT max(Code) + 1 FROM Seasons WHERE UserCode = @PUser)
                  ELSE y.Year END AS Code
      FROM (SELECT CAST(strftime('%Y', coalesce(@PBeginDate, datetime('now', 'localtime'))) AS INTEGER) AS Year) y) c
WHERE true
RETURNING Code AS "@PCode";

-- procedure SP1000u_Seasons;1
SELECT raise_error('תאריך הסיום מוקדם מתאריך הפתיחה - The end date is before the begin date')
WHERE @PBeginDate IS NOT NULL AND @PEndDate IS NOT NULL AND @PEndDate < @PBeginDate;
SELECT raise_error('העונה לא נמצאה - The season was not found')
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code = @PCode);
UPDATE Seasons SET Name = coalesce(@PName, ''), BeginDate = @PBeginDate, EndDate = @PEndDate
WHERE UserCode = @PUser AND Code = @PCode;

-- procedure SP1000d_Seasons;1
SELECT CASE WHEN @PLangCode = 2 THEN 'The season was not found' ELSE 'העונה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code = @PCode);
SELECT CASE WHEN @PLangCode = 2 THEN 'A season that has plots cannot be deleted'
            ELSE 'לא ניתן למחוק עונה שיש בה חלקות' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM Fields WHERE UserCode = @PUser AND AYear = @PCode);
SELECT CASE WHEN @PLangCode = 2 THEN 'A season that has expenses cannot be deleted'
            ELSE 'לא ניתן למחוק עונה שיש בה הוצאות' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM Expenses WHERE UserCode = @PUser AND SeasonCode = @PCode);
DELETE FROM Seasons WHERE UserCode = @PUser AND Code = @PCode;

-- Plots --------------------------------------------------------------------------------------------

-- procedure SP31sA_AllFields_lang;1
SELECT f.Code, f.UserCode, f.AYear, f.FieldNo, f.TypeCode,
       CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS LuType,
       f.TypeInfo, f.FieldDesc, f.FieldLocation, f.LocationCode, f.Dunams, f.FromLineNo, f.UntilLineNo,
       f.LineLength, f.LineWidth, f.Density, f.PlantingInfo, f.PlantDate, f.FirstPickDate, f.LastPickDate,
       f.PickIntervalIndays, f.MenagmentSystemCode, f.FieldTypeCode, f.SoilTypeCode, f.WaterTypeCode,
       f.WorkerCode, f.Category1Code, f.Category2Code, f.Category3Code, t.FamilyCode, f.NewField,
       f.Organic, f.Active, f.Remarks, f.GIS, f.Cordinates, t.Pic
FROM Fields f LEFT JOIN Types t ON t.Code = f.TypeCode
WHERE f.UserCode = @PUser AND f.AYear = @PAYear
ORDER BY CAST(f.FieldNo AS INTEGER), f.FieldNo, f.Code;

-- procedure SP31i_Fields;1
SELECT raise_error('מספר חלקה ארוך מ-10 תווים - The plot number is longer than 10 characters')
WHERE length(coalesce(@PFieldNo, '')) > 10;
SELECT raise_error('העונה לא מוגדרת עבור המשתמש - The season is not defined for this user')
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUserCode AND Code = @PAYear);
INSERT INTO Fields (UserCode, AYear, FieldNo, FromLineNo, UntilLineNo, FieldDesc, FieldLocation,
    LocationCode, TypeCode, TypeInfo, Dunams, PlantDate, FirstPickDate, LastPickDate, PickIntervalIndays,
    MenagmentSystemCode, NewField, FieldTypeCode, Density, PlantingInfo, Organic, Active, WorkerCode,
    Remarks, SoilTypeCode, LineLength, LineWidth, Category1Code, Category2Code, Category3Code,
    WaterTypeCode, GIS, Cordinates)
VALUES (@PUserCode, @PAYear, coalesce(@PFieldNo, ''), @PFromLineNo, @PUntilLineNo, @PFieldDesc,
    @PFieldLocation, @PLocationCode, @PTypeCode, @PTypeInfo, @PDunams, @PPlantDate, @PFirstPickDate,
    @PLastPickDate, @PPickIntervalIndays, @PMenagmentSystemCode, coalesce(@PNewField, 0), @PFieldTypeCode,
    @PDensity, @PPlanTingInfo, coalesce(@POrganic, 0), coalesce(@PActive, 1), @PWorkerCode, @PRemarks,
    @PSoilTypeCode, @PLineLength, @PLineWidth, @PCategory1Code, @PCategory2Code, @PCategory3Code,
    @PWaterTypeCode, @GIS, @PCordinates)
RETURNING Code AS "@PCode";

-- procedure SP31u_Fields;1
SELECT raise_error('מספר חלקה ארוך מ-10 תווים - The plot number is longer than 10 characters')
WHERE length(coalesce(@PFieldNo, '')) > 10;
SELECT raise_error('החלקה לא נמצאה - The plot was not found')
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PCode AND UserCode = @PUserCode);
SELECT raise_error('העונה לא מוגדרת עבור המשתמש - The season is not defined for this user')
WHERE NOT EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUserCode AND Code = @PAYear);
UPDATE Fields SET AYear = @PAYear, FieldNo = coalesce(@PFieldNo, ''), FromLineNo = @PFromLineNo,
    UntilLineNo = @PUntilLineNo, FieldDesc = @PFieldDesc, FieldLocation = @PFieldLocation,
    LocationCode = @PLocationCode, TypeCode = @PTypeCode, TypeInfo = @PTypeInfo, Dunams = @PDunams,
    PlantDate = @PPlantDate, FirstPickDate = @PFirstPickDate, LastPickDate = @PLastPickDate,
    PickIntervalIndays = @PPickIntervalIndays, MenagmentSystemCode = @PMenagmentSystemCode,
    NewField = coalesce(@PNewField, 0), FieldTypeCode = @PFieldTypeCode, Density = @PDensity,
    PlantingInfo = @PPlanTingInfo, Organic = coalesce(@POrganic, 0), Active = coalesce(@PActive, 1),
    WorkerCode = @PWorkerCode, Remarks = @PRemarks, SoilTypeCode = @PSoilTypeCode,
    LineLength = @PLineLength, LineWidth = @PLineWidth, Category1Code = @PCategory1Code,
    Category2Code = @PCategory2Code, Category3Code = @PCategory3Code, WaterTypeCode = @PWaterTypeCode,
    GIS = @GIS, Cordinates = @PCordinates
WHERE Code = @PCode AND UserCode = @PUserCode;

-- procedure SP31d_Fields;1
-- Only a plot of the session's account, and only while nothing is recorded on it: its records
-- are the grower's, so the delete is refused naming them (a table that comes to refer to plots
-- joins the list). The call names the plot alone, so the language is the session's.
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PCode AND UserCode = session_account());
WITH Refs (Pos, Hebrew, English, Records) AS (
    SELECT 1, 'פעילויות', 'activities', (SELECT count(DISTINCT FK) FROM ActivityFields WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 2, 'קטיפים', 'picks', (SELECT count(*) FROM DiaryPick WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 3, 'שיוכי עלויות', 'cost shares',
           (SELECT count(*) FROM ActivityExpenses e JOIN ActivityFields f
                ON f.UserCode = e.UserCode AND f.UserSerial = e.UserSerial WHERE f.FieldCode = @PCode)
    UNION ALL
    SELECT 4, 'שורות תעודות משלוח', 'delivery note lines', (SELECT count(*) FROM SendHD WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 5, 'רשומות השקייה ודישון', 'irrigation and fertilisation records',
           (SELECT count(*) FROM DiaryWater WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 6, 'בדיקות פיקוח מזיקים', 'pest checks', (SELECT count(*) FROM DiaryPetsMonitor WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 7, 'בדיקות קרקע ומים', 'soil and water tests', (SELECT count(*) FROM DiaryGroundCheck WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 8, 'שורות הזמנות רכש', 'purchase order lines', (SELECT count(*) FROM ProductsOrdersD WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 9, 'שיוכים לחלקות קוורביין', 'Quorvane plot mappings',
           (SELECT count(*) FROM QuorvaneFieldsSync WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 10, 'משטחי ענבים', 'grape pallets', (SELECT count(*) FROM ZjPallets WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 11, 'שורות הזמנות יומיות', 'daily order lines', (SELECT count(*) FROM GrowersSidur WHERE FieldCode = @PCode)
    UNION ALL
    SELECT 12, 'הוצאות', 'expenses', (SELECT count(*) FROM Expenses WHERE FieldCode = @PCode))
SELECT CASE WHEN session_lang() = 2
            THEN 'Plot ' || (SELECT FieldNo FROM Fields WHERE Code = @PCode) || ' cannot be deleted, it still has: '
                 || group_concat(English || ' (' || Records || ')', ', ')
            ELSE 'לא ניתן למחוק את חלקה ' || (SELECT FieldNo FROM Fields WHERE Code = @PCode) || ', עדיין רשומים בה: '
                 || group_concat(Hebrew || ' (' || Records || ')', ', ') END AS "@PError"
FROM (SELECT * FROM Refs WHERE Records > 0 ORDER BY Pos)
HAVING count(*) > 0;
DELETE FROM Fields WHERE Code = @PCode AND UserCode = session_account();

-- procedure SP60sl_FieldsInfo;1
-- The season's plots for the pick plan. FirstPickDate is the latest of the plot's own date and
-- the end of each spray done on it plus the longest waiting days of the spray's materials in the
-- plot's protocol (for the pest chosen when the newer system holds one): the export days for
-- @PExpOrLoc 0, the local market's for 1, the export days where the protocol gives no local ones.
-- The varieties are named in @PLang, in the session's language when it is 0.
-- The protocols of the season's plots, and each one's waiting days for each material once: the
-- newer system's longest and the older table's; the newer system's row of the pest chosen is read
-- only where it holds the material.
WITH Protocols AS MATERIALIZED (
    SELECT DISTINCT MenagmentSystemCode AS Code FROM Fields WHERE UserCode = @PUser AND AYear = @PYear),
Waits AS MATERIALIZED (
    SELECT Protocol, Material, max(NewExport) AS NewExport, max(NewLocal) AS NewLocal, max(OldExport) AS OldExport,
           max(HasNew) AS HasNew
    FROM (SELECT x.MasterSerial AS Protocol, x.SprayMetirialCode AS Material, x.WaitingDays AS NewExport,
                 x.WaitingDaysLocal AS NewLocal, NULL AS OldExport, 1 AS HasNew
          FROM Protocols p CROSS JOIN SprayMetirialsByProtocolNew x ON x.MasterSerial = p.Code
          UNION ALL
          SELECT o.MenagmentSystemCode, o.SprayMetirialCode, NULL, NULL, o.WaitingDays, 0
          FROM Protocols p CROSS JOIN SprayMetirialsByProtocol o ON o.MenagmentSystemCode = p.Code)
    GROUP BY Protocol, Material)
-- The plots come in their order from their own index, each with its sprays worked out as it is
-- read, so nothing is copied or sorted; its done sprays are found in their own index, without
-- reading the plot's other activities (the planner would take the key and read every activity).
-- The limit keeps the plots' order.
SELECT * FROM (
    SELECT g.Code, g.FieldNo, g.LuType, g.FamilyCode, g.FromLineNo, g.UntilLineNo, g.FieldDesc, g.FieldLocation,
           g.LocationCode, g.Dunams, g.PlantDate,
           CASE WHEN g.Since IS NOT NULL AND (g.FirstPickDate IS NULL OR g.Since > julianday(g.FirstPickDate))
                THEN datetime(g.Since) ELSE g.FirstPickDate END AS FirstPickDate,
           g.LastPickDate, g.MenagmentSystemCode, g.Active
    FROM (SELECT f.Code, f.FieldNo,
                 CASE WHEN coalesce(nullif(@PLang, 0), session_lang()) = 2 THEN coalesce(t.EngName, t.Name)
                      ELSE t.Name END AS LuType,
                 t.FamilyCode, f.FromLineNo, f.UntilLineNo, f.FieldDesc, f.FieldLocation, f.LocationCode, f.Dunams,
                 f.PlantDate, f.FirstPickDate, f.LastPickDate, f.MenagmentSystemCode, f.Active,
                 (SELECT max(julianday(date(a.ADate) || ' ' || max(time(r.EndTime), time(r.EndTime2)))
                             + (SELECT max(coalesce(CASE WHEN @PExpOrLoc = 1
                                                         THEN coalesce(e.WaitingDaysLocal, w.NewLocal, e.WaitingDays,
                                                                       w.NewExport, w.OldExport)
                                                         ELSE coalesce(e.WaitingDays, w.NewExport, w.OldExport) END, 0))
                                FROM ActivitySprayMetirials s
                                LEFT JOIN Waits w ON w.Protocol = f.MenagmentSystemCode AND w.Material = s.SprayMetirialCode
                                LEFT JOIN SprayMetirialsByProtocolNew e
                                       ON e.MasterSerial = w.Protocol AND e.SprayMetirialCode = w.Material
                                      AND e.PestCode = CASE WHEN w.HasNew THEN
                                                           (SELECT min(pp.PestCode) FROM ActivitySprayPests pp
                                                            WHERE pp.UserCode = s.UserCode AND pp.FK = s.FK
                                                              AND pp.SprayMetirialCode = s.SprayMetirialCode) END
                                WHERE s.UserCode = a.UserCode AND s.FK = a.FK))
                  FROM ActivityFields r
                  CROSS JOIN Activities a INDEXED BY ActivitiesDoneSprays ON a.UserCode = r.UserCode AND a.FK = r.FK
                  WHERE r.FieldCode = f.Code AND r.UserCode = f.UserCode AND a.Source = 2 AND a.Closed = 1) AS Since
          FROM Fields f LEFT JOIN Types t ON t.Code = f.TypeCode
          WHERE f.UserCode = @PUser AND f.AYear = @PYear
          ORDER BY CAST(f.FieldNo AS INTEGER), f.FieldNo, f.Code LIMIT -1) g
    UNION ALL
    -- An empty last part, whose declared types the outer query's columns take: FirstPickDate's too.
    SELECT f.Code, f.FieldNo, t.Name, t.FamilyCode, f.FromLineNo, f.UntilLineNo, f.FieldDesc,
           f.FieldLocation, f.LocationCode, f.Dunams, f.PlantDate, f.FirstPickDate, f.LastPickDate,
           f.MenagmentSystemCode, f.Active
    FROM Fields f LEFT JOIN Types t ON t.Code = f.TypeCode WHERE 0);

-- procedure SP103s_TypesFromFields;1
-- The varieties of the user's plots in the season, of one family when @FamilyCode names one.
-- @PLang may come as the language's digit in text.
SELECT t.Code AS TypeCode, t.Name AS LuType, t.EngName AS LuTypeEng,
       CASE WHEN CAST(@PLang AS INTEGER) = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS Name,
       t.Pic, t.FamilyCode
FROM Types t
WHERE t.Code IN (SELECT TypeCode FROM Fields WHERE UserCode = @PUser AND AYear = @PYear)
  AND (coalesce(@FamilyCode, 0) = 0 OR t.FamilyCode = @FamilyCode)
ORDER BY Name;

-- procedure SPLsl_GrowersFamilies;1
-- The families of the user's plots in the season (in every season when none is given).
SELECT m.Code, CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS Name,
       m.EngName, m.FamilyTypeCode, m.ProtocolCode, m.FamilyImage
FROM Families m
WHERE m.Code IN (SELECT t.FamilyCode FROM Fields f JOIN Types t ON t.Code = f.TypeCode
                 WHERE f.UserCode = @PUser AND (@PAYear IS NULL OR f.AYear = @PAYear))
ORDER BY Name;

-- procedure SP101sl_Families;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name,
       FamilyTypeCode, ProtocolCode
FROM Families
WHERE coalesce(@FamilyType, 0) = 0 OR FamilyTypeCode = @FamilyType
ORDER BY Name;

-- Spray protocols --------------------------------------------------------------------------------

-- procedure SP106sl_GetUserMenagmentSystems;1
-- The user's protocols and the general ones.
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name,
       UseNewSpraySystem, MarketerCode
FROM MenagmentSystems
WHERE UserCode = @PUser OR UserCode = 0
ORDER BY UserCode = 0, Name;

-- procedure SP72s_MenagmentSysemsPerUser;1
-- The user's own protocols of one marketer code: 0 the older local ones, -999 the newer system's.
SELECT Code, Name, MarketerCode, UserCode FROM MenagmentSystems
WHERE UserCode = @PUser AND MarketerCode = coalesce(@MarketerCode, 0)
ORDER BY Name;

-- procedure SP72i_MenagmentSysemsPerUser;1
-- The code is given here, inside the insert, so two clients never take the same one; a code the
-- caller passes is kept when it is free.
SELECT raise_error('חסר שם פרוטוקול - The protocol name is missing') WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error('קוד הפרוטוקול תפוס - The protocol code is taken')
WHERE @Serial IS NOT NULL AND @Serial <> 0 AND EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @Serial);
SELECT coalesce(max(Code), 0) + 1 AS "@Serial" FROM MenagmentSystems WHERE coalesce(@Serial, 0) = 0;
INSERT INTO MenagmentSystems (Code, UserCode, Name, MarketerCode, UseNewSpraySystem)
VALUES (@Serial, @PUser, trim(@PName), coalesce(@PMarketer, 0), coalesce(@PMarketer, 0) = -999);

-- procedure SP72u_MenagmentSysemsPerUser;1
-- A protocol of the session's account (the call names it by its code alone).
SELECT raise_error('חסר שם פרוטוקול - The protocol name is missing') WHERE trim(coalesce(@PName, '')) = '';
SELECT CASE WHEN session_lang() = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @Serial AND UserCode = session_account());
UPDATE MenagmentSystems SET Name = trim(@PName) WHERE Code = @Serial AND UserCode = session_account();

-- procedure SP72d_MenagmentSysemsPerUser;1
-- A protocol of the session's account that nothing refers to: plots that use it and the spray
-- materials it holds are named, and it stays. The list of the user's own protocols sends no
-- language: then it is the session's.
SELECT CASE WHEN coalesce(@LangCode, session_lang()) = 2 THEN 'A general protocol cannot be deleted'
            ELSE 'לא ניתן למחוק פרוטוקול כללי' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @Serial AND UserCode = 0);
SELECT CASE WHEN coalesce(@LangCode, session_lang()) = 2 THEN 'The protocol was not found'
            ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @Serial AND UserCode = session_account());
SELECT CASE WHEN coalesce(@LangCode, session_lang()) = 2 THEN 'The protocol is used by plots and cannot be deleted'
            ELSE 'הפרוטוקול משויך לחלקות ולא ניתן למחוק אותו' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM Fields WHERE MenagmentSystemCode = @Serial);
SELECT CASE WHEN coalesce(@LangCode, session_lang()) = 2
            THEN 'The protocol still holds spray materials (' || n || '), remove them first'
            ELSE 'בפרוטוקול עדיין רשומים חומרי ריסוס (' || n || '), יש להסיר אותם תחילה' END AS "@PError"
FROM (SELECT (SELECT count(*) FROM SprayMetirialsByProtocol WHERE MenagmentSystemCode = @Serial)
             + (SELECT count(*) FROM SprayMetirialsByProtocolNew WHERE MasterSerial = @Serial) AS n)
WHERE n > 0;
DELETE FROM MenagmentSystems WHERE Code = @Serial AND UserCode = session_account();

-- procedure X207s_SprayMetirialsByProtocol;1
SELECT p.MenagmentSystemCode, p.SprayMetirialCode, m.Name, p.Pest, p.MinAmountPerDunam,
       p.MaxAmountPerDunam, p.WaterPerDunam, p.WaitingDays, p.InPrecent, p.Remarks
FROM SprayMetirialsByProtocol p JOIN SprayMetirials m ON m.Code = p.SprayMetirialCode
WHERE p.MenagmentSystemCode = @PSystem
ORDER BY m.Name;

-- procedure X207u_SprayMetirialsByProtocol;1
-- A material of a protocol of the session's account.
SELECT raise_error('הכמות המזערית גדולה מהכמות המרבית - The minimum amount is above the maximum')
WHERE coalesce(@PMinAmountPerDunam, 0) > coalesce(@PMaxAmountPerDunam, 0);
SELECT CASE WHEN session_lang() = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @PSystem AND UserCode = session_account());
SELECT raise_error('החומר לא נמצא בפרוטוקול - The material is not in the protocol')
WHERE NOT EXISTS (SELECT 1 FROM SprayMetirialsByProtocol
                  WHERE MenagmentSystemCode = @PSystem AND SprayMetirialCode = @PSprayMetirialCode);
UPDATE SprayMetirialsByProtocol
SET Pest = coalesce(@PPest, ''), MinAmountPerDunam = coalesce(@PMinAmountPerDunam, 0),
    MaxAmountPerDunam = coalesce(@PMaxAmountPerDunam, 0), WaterPerDunam = @PWaterPerDunam,
    WaitingDays = coalesce(@PWaitingDays, 0), Remarks = @PRemarks, InPrecent = @PInPrecent
WHERE MenagmentSystemCode = @PSystem AND SprayMetirialCode = @PSprayMetirialCode;

-- procedure X207d_SprayMetirialsFromMenagmentSysem;1
-- @PNewSystem 1: a row of the newer system, per pest (every pest without @PPestCode); of a
-- protocol of the session's account.
SELECT CASE WHEN session_lang() = 2 THEN 'The protocol was not found' ELSE 'הפרוטוקול לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MenagmentSystems WHERE Code = @PSystem AND UserCode = session_account());
DELETE FROM SprayMetirialsByProtocol
WHERE coalesce(@PNewSystem, 0) <> 1 AND MenagmentSystemCode = @PSystem
  AND SprayMetirialCode = @PSprayMetirialCode;
DELETE FROM SprayMetirialsByProtocolNew
WHERE @PNewSystem = 1 AND MasterSerial = @PSystem AND SprayMetirialCode = @PSprayMetirialCode
  AND (@PPestCode IS NULL OR PestCode = @PPestCode);

-- procedure SP73s_NewSprayMetirialsToMenagmentSysem;1
-- The materials not yet in the protocol (for the pest, in the newer system).
SELECT m.Code AS SprayMetirialCode,
       CASE WHEN @Lang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS Name
FROM SprayMetirials m
WHERE (coalesce(@ManagmentSystemNew, 0) = 0
       AND NOT EXISTS (SELECT 1 FROM SprayMetirialsByProtocol p
                       WHERE p.MenagmentSystemCode = @PSystem AND p.SprayMetirialCode = m.Code))
   OR (@ManagmentSystemNew = 1
       AND NOT EXISTS (SELECT 1 FROM SprayMetirialsByProtocolNew p
                       WHERE p.MasterSerial = @PSystem AND p.SprayMetirialCode = m.Code
                         AND p.PestCode = coalesce(@PPestCode, 0)))
ORDER BY Name;

-- procedure SP112_GetSprayMetirialsForUser;1
-- The materials of the user's protocols and of those his plots use; Flag 1 for the newer
-- system's rows, FK the protocol.
SELECT m.Code, m.Name, m.EngName, m.GenericName, p.Pest, p.WaitingDays, p.MaxAmountPerDunam,
       p.MenagmentSystemCode AS FK, 0 AS Flag
FROM SprayMetirialsByProtocol p
JOIN MenagmentSystems s ON s.Code = p.MenagmentSystemCode
JOIN SprayMetirials m ON m.Code = p.SprayMetirialCode
WHERE s.UserCode = @PUser OR s.Code IN (SELECT MenagmentSystemCode FROM Fields WHERE UserCode = @PUser)
UNION ALL
SELECT m.Code, m.Name, m.EngName, m.GenericName, coalesce(pe.Name, ''), n.WaitingDays,
       n.MaxAmountPerDunam, n.MasterSerial, 1
FROM SprayMetirialsByProtocolNew n
JOIN MenagmentSystems s ON s.Code = n.MasterSerial
JOIN SprayMetirials m ON m.Code = n.SprayMetirialCode
LEFT JOIN Pests pe ON pe.Code = n.PestCode
WHERE s.UserCode = @PUser OR s.Code IN (SELECT MenagmentSystemCode FROM Fields WHERE UserCode = @PUser)
ORDER BY 2;

-- procedure SP28sl_SprayMetirials;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name,
       EngName, GenericName, UnitsCode
FROM SprayMetirials ORDER BY Name;

-- Code lists ----------------------------------------------------------------------------------------

-- procedure SP14sl_FieldStage;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM FieldStages ORDER BY Code;

-- procedure SP26sl_Departments;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM Departments ORDER BY Code;

-- procedure SP52sl_Units;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name, UseInSprayDiary
FROM Units ORDER BY Code;

-- procedure SP54sl_ItemsTypes;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM ItemTypes ORDER BY Code;

-- procedure SP114l_GetSprayMethodList;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM SprayMethods ORDER BY Code;

-- procedure M301s_WindSpeed;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM WindSpeeds ORDER BY Code;

-- procedure M302s_Temperature;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM Temperatures ORDER BY Code;

-- procedure M305s_FertilizationMethods;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM FertilizationMethods ORDER BY Code;

-- procedure M306s_IrrigationMethods;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM IrrigationMethods ORDER BY Code;

-- procedure M307s_SoilTypes
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM SoilTypes ORDER BY Code;

-- procedure SP77s_FieldsTypes_lang;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM FieldsTypes ORDER BY Code;

-- procedure SP1034s_specializationsArea;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM SpecializationsAreas ORDER BY Code;

-- procedure SP_WorkersDaysOffTypes_Select;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM WorkersDaysOffTypes ORDER BY Code;

-- procedure M309_PestsGroups
-- Group 0 first: every group.
SELECT 0 AS Code, CASE WHEN @PLang = 2 THEN 'All groups' ELSE 'כל הקבוצות' END AS Name
UNION ALL
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM PestsGroups ORDER BY Code;

-- procedure M303s_PestsList;1
-- Group 0 or none: every pest. Pest 0 first: no pest chosen, every pest.
SELECT Code, Name, PestGroupCode
FROM (SELECT 0 AS Code, CASE WHEN @PLang = 2 THEN 'All pests' ELSE 'כל המטרות' END AS Name, 0 AS PestGroupCode
      UNION ALL
      SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name, PestGroupCode
      FROM Pests
      WHERE coalesce(@PestGroupCode, 0) <= 0 OR PestGroupCode = @PestGroupCode)
ORDER BY Code <> 0, Name;

-- procedure SP33sl_FieldsOp;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name, UserCanEdit
FROM FieldsOp ORDER BY Code;

-- procedure SP41s_PaymentMethods;1
SELECT Code, CASE WHEN session_lang() = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name, EngName
FROM PaymentMethods ORDER BY Code;

-- procedure SP75s_Coins;1
SELECT Code, CASE WHEN session_lang() = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name, EngName, Sign, IsoCode
FROM Coins ORDER BY Code;

-- A grower's own lists -------------------------------------------------------------------------------

-- procedure SP27s_Products;1
SELECT UserCode, UserSerial, DepartmentCode, Name, EngName, ProductId, Units, StockAmount, Price,
       Remarks, FK, Active
FROM Products WHERE UserCode = @PUser ORDER BY Name;

-- procedure SP27s_ProductsByDepartment;1
-- Every department when none is given.
SELECT UserCode, UserSerial, Name, EngName, N, K, P, Weight, Price, DepartmentCode, ProductId, Units,
       StockAmount, Remarks, FK, UnitsCode, ItemTypeCode, Active, Mg, BudgetClauseCode
FROM Products
WHERE UserCode = @PUser AND (coalesce(@PDepartment, 0) = 0 OR DepartmentCode = @PDepartment)
ORDER BY Name;

-- procedure SP25s_Suppliers;1
SELECT UserCode, UserSerial, Name, Address, City, Zip, Fax, Email, Tel1, Tel2, ContactPerson, Remarks,
       Active, CompanyNo
FROM Suppliers WHERE UserCode = @PUser ORDER BY Name;

-- procedure SP500s_Clients;1
SELECT UserCode, UserSerial, Name, Address, City, Zip, Fax, Email, Tel1, Tel2, ContactPerson, Remarks,
       AkivutFormula, MarketerCode, Active, CompanyNo
FROM Clients WHERE UserCode = @PUser ORDER BY Name;

-- procedure SP76l_ClientsD;1
-- @IsSendToWH 1: only the destinations that are warehouses.
SELECT ClientCode, Code, Name, WHName, LocName FROM ClientsD
WHERE UserCode = @PUser AND (coalesce(@IsSendToWH, 0) = 0 OR IsSendToWH = 1)
ORDER BY ClientCode, Name;

-- procedure SP39sA_BankAccounts;1
SELECT UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name, Remarks, MainAccount
FROM BankAccounts WHERE UserCode = @PUser ORDER BY Name;

-- procedure SP42sAllPayers_BankDiary;1
-- Source 1 a supplier, 2 a client.
SELECT UserSerial, Name, 1 AS Source, Active FROM Suppliers WHERE UserCode = @PUser
UNION ALL
SELECT UserSerial, Name, 2, Active FROM Clients WHERE UserCode = @PUser
ORDER BY 3, 2;

-- procedure SP80s_BudgetClausesPerUser;1
SELECT UserCode, UserSerial, Name, Remarks FROM BudgetClauses WHERE UserCode = @PUser ORDER BY Name;

-- procedure SP97s_InvoiceSubjects;1
-- The system subject (key 0) first.
SELECT UserCode, UserSerial, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name, Flag
FROM InvoiceSubjects WHERE UserCode = @PUser ORDER BY UserSerial <> 0, Name;

-- procedure SPL_GrowerMarketers;1
-- The marketers of the user's marketers list, with the user's account at a marketer's Quorvane
-- extension service.
SELECT m.Code, CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS Name, m.Quorvane,
       coalesce(q.ServiceURL, '') AS QuorvaneExtServiceURL, coalesce(q.UserName, '') AS QuorvaneUser,
       coalesce(q.Password, '') AS QuorvanePass
FROM Marketers m JOIN Users u ON u.UserCode = @PUser
LEFT JOIN QuorvaneAccounts q ON q.UserCode = u.UserCode AND q.MarketerCode = m.Code
WHERE ',' || replace(u.MarketersList, ' ', '') || ',' LIKE '%,' || m.Code || ',%'
ORDER BY Name;

-- procedure SP501s_MarketersProductsA;1
SELECT UserCode, UserSerial, Name, NameToPrint, MarketerCode, MarketerProductCode, FamilyCode,
       CalcWeightType, Export, ForSorting, Weight, Akivut, PalletCode, BoxCode, BoxesInPallet,
       HatsPerPallet, UnitsPerBox, PackTreeCode, SortOrder, Active, Vat
FROM MarketersProducts WHERE UserCode = @PUser ORDER BY Name;

-- procedure SP83s_ExtMarketerProducts;1
SELECT MarketerCode, Code AS Serial, Name, EngName, FullWeight, BoxesInPallet, LuSize, StickerCode,
       ExportDestCode, TypeCode
FROM ExtMarketerProducts
WHERE @PMarketer IS NULL OR MarketerCode = @PMarketer
ORDER BY MarketerCode, Name;

-- procedure SP84s_ExtPallets;1
SELECT MarketerCode, Code, Name FROM ExtPallets
WHERE @PMarketer IS NULL OR MarketerCode = @PMarketer
ORDER BY MarketerCode, Name;

-- procedure SP1042s_Growers;1
SELECT UserCode, Name, Remarks, GrowerNo, ExtGrower, GrowerHNo FROM Growers
WHERE UserCode = @UserCode ORDER BY GrowerNo;

-- procedure SP53s_PackTreeH;1
SELECT UserCode, UserSerial, Name, Source, Remarks FROM PackTreeH
WHERE UserCode = @PUser AND (@PSource IS NULL OR Source = @PSource)
ORDER BY Name;

-- procedure SP1033s_Instractors;1
SELECT UserCode, UserSerial, Name, EngName, ID, SpecAreaCode, Remarks FROM Instractors
WHERE UserCode = @PUserCode ORDER BY Name;

-- procedure SP47s_DiaryMaintH;1
-- Group 0 or none: every tool.
SELECT UserCode, UserSerial, Name, PlateNo, MaintGroupCode, ADate, AYear, Volume, Remarks
FROM DiaryMaintH
WHERE UserCode = @PUser AND (coalesce(@PGroup, 0) = 0 OR MaintGroupCode = @PGroup)
ORDER BY Name;

-- procedure SP_Categories_SelectCategoriesNames;1
-- Always the three categories; Records counts the values each has.
WITH Codes (CategoryCode) AS (VALUES (1), (2), (3))
SELECT c.CategoryCode,
       CASE WHEN @LangCode = 2 THEN coalesce(n.EngName, n.LocalName, 'Category ' || c.CategoryCode)
            ELSE coalesce(n.LocalName, 'קטגוריה ' || c.CategoryCode) END AS Name,
       n.LocalName, n.EngName,
       (SELECT count(*) FROM Categories v WHERE v.UserCode = @UserCode AND v.CategoryCode = c.CategoryCode) AS Records
FROM Codes c LEFT JOIN CategoriesNames n ON n.UserCode = @UserCode AND n.CategoryCode = c.CategoryCode
ORDER BY c.CategoryCode;

-- procedure SP_Categories_SelectNameByCategory;1
SELECT Code, CASE WHEN @LangCode = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM Categories WHERE UserCode = @UserCode AND CategoryCode = @CategoryCode
ORDER BY Name;

-- Screen layouts -------------------------------------------------------------------------------------

-- procedure SP1050s_ScreensByScreenName;1
SELECT UserCode, ScreenName, FieldName, Width, Position, Visible, ReadOnly, ScrTop, ScrLeft, ScrWidth,
       ScrHeight, ScrType, ScrFontSize
FROM Screens WHERE UserCode = @UserCode AND ScreenName = @ScreenName
ORDER BY Position;

-- procedure SP1050s_ScreensSizes;1
-- @ScrType 999: every row a screen stored under a column's index (0 and up), in index order.
SELECT UserCode, ScreenName, FieldName, Width, Position, Visible, ReadOnly, ScrTop, ScrLeft, ScrWidth,
       ScrHeight, ScrType, ScrFontSize, ScrGridFontSize
FROM Screens WHERE UserCode = @UserCode AND ScreenName = @ScreenName
  AND (ScrType = @ScrType OR (@ScrType = 999 AND ScrType BETWEEN 0 AND 998 AND FieldName <> 'General'))
ORDER BY Position, ScrType;

-- Single-purpose helpers -----------------------------------------------------------------------------
-- Comma lists are split by comma_items: Items(Pos, Item), the items trimmed, Pos from 1.

-- procedure SP_Fields_GetFieldNoFromFieldCode;1
SELECT (SELECT FieldNo FROM Fields WHERE Code = @FieldCode) AS "@FieldNo";

-- procedure SP_Fields_GetFieldsNoFromFieldCodes;1
-- The plot numbers of the user's plot codes, in the list's order; unknown codes are left out.
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PFields))
SELECT coalesce((SELECT group_concat(FieldNo, ',') FROM (
           SELECT f.FieldNo FROM Items i JOIN Fields f ON f.Code = CAST(i.Item AS INTEGER)
           WHERE i.Pos > 0 AND i.Item <> '' AND i.Item NOT GLOB '*[^0-9]*'
             AND f.UserCode = @PUserCode AND (@PAYear IS NULL OR f.AYear = @PAYear)
           ORDER BY i.Pos)), '') AS "@PFieldsNo";

-- procedure SP1030_FieldsNoToFieldsCode;1
-- Plot numbers of the season to plot codes (active plots only with @PActive); the first
-- number without a plot is refused.
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PFieldsNo))
SELECT CASE WHEN @PLang = 2 THEN 'Plot number ' || i.Item || ' was not found'
            ELSE 'חלקה מספר ' || i.Item || ' לא נמצאה' END AS "@PError"
FROM Items i
WHERE i.Pos > 0 AND i.Item <> ''
  AND NOT EXISTS (SELECT 1 FROM Fields f
                  WHERE f.UserCode = @PUserCode AND f.AYear = @PAYear AND trim(f.FieldNo) = i.Item
                    AND (coalesce(@PActive, 0) = 0 OR f.Active = 1))
ORDER BY i.Pos LIMIT 1;
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PFieldsNo))
SELECT coalesce((SELECT group_concat(Code, ',') FROM (
           SELECT f.Code FROM Items i
           JOIN Fields f ON f.UserCode = @PUserCode AND f.AYear = @PAYear AND trim(f.FieldNo) = i.Item
                        AND (coalesce(@PActive, 0) = 0 OR f.Active = 1)
           WHERE i.Pos > 0 AND i.Item <> ''
           GROUP BY f.Code ORDER BY min(i.Pos), f.Code)), '') AS "@FieldsCodeNewList";

-- procedure SP_Fields_GetFieldsDescFromFieldCodes;1
-- "<plot number> <description> (<variety>)" for each plot, joined by ", ".
WITH Items (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PFields))
SELECT coalesce((SELECT group_concat(Descr, ', ') FROM (
           SELECT f.FieldNo
                  || CASE WHEN trim(coalesce(f.FieldDesc, '')) <> '' THEN ' ' || trim(f.FieldDesc) ELSE '' END
                  || CASE WHEN t.Code IS NULL THEN ''
                          ELSE ' (' || CASE WHEN @PLangCode = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END || ')'
                     END AS Descr
           FROM Items i JOIN Fields f ON f.Code = CAST(i.Item AS INTEGER)
           LEFT JOIN Types t ON t.Code = f.TypeCode
           WHERE i.Pos > 0 AND i.Item <> '' AND i.Item NOT GLOB '*[^0-9]*'
           ORDER BY i.Pos)), '') AS "@PFieldsDesc";

-- procedure SP_Spray_GetSprayMethodName;1
SELECT (SELECT CASE WHEN @PLangCode = 2 THEN coalesce(EngName, Name) ELSE Name END
        FROM SprayMethods WHERE Code = @PCode) AS "@PName";

-- procedure SP_Spray_GetPestList;1
-- Each pest code's name in the language; where a code names no pest, the name at the same
-- place of @PNames stays. Joined by ", ".
WITH
Codes (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PCodes)),
Names (Pos, Item) AS (
    SELECT Pos, trim(Item) FROM comma_items(@PNames)),
Places (Pos) AS (SELECT Pos FROM Codes WHERE Pos > 0 UNION SELECT Pos FROM Names WHERE Pos > 0),
Named (Pos, Name) AS (
    SELECT pl.Pos,
           coalesce(CASE WHEN @PLangCode = 2 THEN coalesce(p.EngName, p.Name) ELSE p.Name END, n.Item, '')
    FROM Places pl
    LEFT JOIN Codes c ON c.Pos = pl.Pos
    LEFT JOIN Pests p ON c.Item <> '' AND c.Item NOT GLOB '*[^0-9]*' AND p.Code = CAST(c.Item AS INTEGER)
    LEFT JOIN Names n ON n.Pos = pl.Pos)
SELECT coalesce((SELECT group_concat(Name, ', ') FROM (SELECT Name FROM Named WHERE Name <> '' ORDER BY Pos)), '')
       AS "@PNewNames";

-- procedure SP_ClientsDiscounts_CalcDiscount;1
-- The client's discount row in force on the day: one for the product, else one for the product's
-- family, else one for every product; among those, the latest start. DiscountA is the percent.
-- No row: 0 and 0.
SELECT Percent AS "@DiscountPercent", coalesce(@BrutoPrice, 0) * Percent / 100.0 AS "@Discount"
FROM (SELECT coalesce((
        SELECT d.DiscountA FROM ClientsDiscounts d
        WHERE d.UserCode = @UserCode AND d.ClientCode = @ClientCode
          AND date(d.FromDate) <= date(@Date)
          AND (d.ToDate IS NULL OR date(d.ToDate) = '1899-12-30' OR date(d.ToDate) >= date(@Date))
          AND ((coalesce(@ProductCode, 0) <> 0 AND d.ProductCode = @ProductCode)
               OR (d.ProductCode = 0 AND d.FamilyCode = 0)
               OR (d.ProductCode = 0 AND d.FamilyCode <> 0 AND d.FamilyCode =
                   (SELECT p.FamilyCode FROM MarketersProducts p
                    WHERE p.UserCode = @UserCode AND p.UserSerial = @ProductCode)))
        ORDER BY d.ProductCode = 0, d.ProductCode = 0 AND d.FamilyCode = 0, d.FromDate DESC, d.Serial DESC
        LIMIT 1), 0.0) AS Percent);

-- procedure SP1035s_GetLastInstractorPerActivityType;1
-- NULL when none was recorded. Type -1 asks for the adviser used last in any type.
SELECT (SELECT InstractorCode FROM InstractorsPerActivityType
        WHERE UserCode = @PUserCode AND (ActivityType = @PActivityType OR @PActivityType = -1)
        ORDER BY LastUsed DESC LIMIT 1) AS "@PInstractorCode";

-- procedure SP1060_CheckFirstPickDate;1
-- Warns of a date before the plot's planned first pick when no pick was recorded by then.
SELECT coalesce((SELECT 1 FROM Fields f
                 WHERE f.Code = @PField AND f.FirstPickDate IS NOT NULL
                   AND date(@PDate) < date(f.FirstPickDate)
                   AND NOT EXISTS (SELECT 1 FROM DiaryPick p
                                   WHERE p.FieldCode = f.Code AND date(p.ADate) <= date(@PDate))), 0)
       AS "@PWarning";

-- procedure SP100_RangeSelect;1
-- The selection lists of the criteria dialog and the selection list, by @PQryType:
--    1 the user's marketers           2 varieties                   4 clients
--    5 marketed products              6 kinds of activity           7 activities (of the kinds
--      in @PExtraInfo, all when empty) 8 workers                    9 invoice subjects
--   10 departments                   11 inputs                     12 suppliers
--   13 client branches (of the clients in @PExtraInfo)             15 the plots of the season
--      (Code the plot number, Serial the plot code, ExtraInfo1 the area; active ones with
--      @Active 1)                    16 tools and systems (of the groups in @PExtraInfo)
--   17 the growers the account holds (of the group @PExtraInfo when not 0)
--   18 families                      19 the varieties of the user's plots in any season
--   20 delivery-note types           26 budget clauses             27 expense sources
--   28 tool groups                   50 the varieties of the plots of the season.
-- @PSortBy 1 orders by code, otherwise by name. @PMarketer and @PStatus are accepted for the
-- callers that send them; the lists depend on the user alone. Every list carries Code, Name,
-- Select, Serial, ExtraInfo1, and the plot and variety codes the category filters test.
WITH Lists (QryType, Code, Name, Serial, ExtraInfo1, TypeCode, FamilyCode, Category1Code,
            Category2Code, Category3Code, SortNo) AS (
    SELECT 15, f.FieldNo || '',
           trim(f.FieldNo || ' ' || coalesce(CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, '')
                || ' ' || coalesce(f.FieldDesc, '')),
           f.Code, f.Dunams, f.TypeCode, t.FamilyCode, f.Category1Code, f.Category2Code, f.Category3Code,
           CAST(f.FieldNo AS INTEGER)
    FROM Fields f LEFT JOIN Types t ON t.Code = f.TypeCode
    WHERE @PQryType = 15 AND f.UserCode = @PUser AND f.AYear = @PYear
      AND (coalesce(@Active, 2) <> 1 OR f.Active = 1)
    UNION ALL
    SELECT 50, t.Code + 0, CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, t.Code,
           NULL, t.Code, t.FamilyCode, NULL, NULL, NULL, t.Code
    FROM Types t
    WHERE @PQryType = 50
      AND t.Code IN (SELECT TypeCode FROM Fields
                     WHERE UserCode = @PUser AND AYear = @PYear AND (coalesce(@Active, 2) <> 1 OR Active = 1))
    UNION ALL
    SELECT 19, t.Code + 0, CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, t.Code,
           NULL, t.Code, t.FamilyCode, NULL, NULL, NULL, t.Code
    FROM Types t
    WHERE @PQryType = 19 AND t.Code IN (SELECT TypeCode FROM Fields WHERE UserCode = @PUser)
    UNION ALL
    SELECT 2, t.Code + 0, CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, t.Code,
           NULL, t.Code, t.FamilyCode, NULL, NULL, NULL, t.Code
    FROM Types t WHERE @PQryType = 2
    UNION ALL
    SELECT 18, Code + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, Code,
           NULL, NULL, Code, NULL, NULL, NULL, Code
    FROM Families WHERE @PQryType = 18
    UNION ALL
    SELECT 1, m.Code + 0, CASE WHEN @PLang = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END, m.Code,
           NULL, NULL, NULL, NULL, NULL, NULL, m.Code
    FROM Marketers m JOIN Users u ON u.UserCode = @PUser
    WHERE @PQryType = 1 AND ',' || replace(u.MarketersList, ' ', '') || ',' LIKE '%,' || m.Code || ',%'
    UNION ALL
    SELECT 4, UserSerial + 0, Name, UserSerial, NULL, NULL, NULL, NULL, NULL, NULL, UserSerial
    FROM Clients WHERE @PQryType = 4 AND UserCode = @PUser
    UNION ALL
    SELECT 5, UserSerial + 0, Name, UserSerial, NULL, NULL, FamilyCode, NULL, NULL, NULL, UserSerial
    FROM MarketersProducts WHERE @PQryType = 5 AND UserCode = @PUser
    UNION ALL
    SELECT 6, Code + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, Code,
           NULL, NULL, NULL, NULL, NULL, NULL, Code
    FROM FieldsOp WHERE @PQryType = 6
    UNION ALL
    SELECT 7, UserSerial + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, UserSerial,
           NULL, NULL, NULL, NULL, NULL, NULL, UserSerial
    FROM FieldsOpD
    WHERE @PQryType = 7 AND UserCode = @PUser
      AND (coalesce(@PExtraInfo, '') = ''
           OR ',' || replace(@PExtraInfo, ' ', '') || ',' LIKE '%,' || MasterSerial || ',%')
    UNION ALL
    SELECT 8, Code + 0, CASE WHEN @PLang = 1 OR @PLang IS NULL THEN Name ELSE coalesce(EngName, Name) END, Code,
           NULL, NULL, NULL, NULL, NULL, NULL, Code
    FROM Workers WHERE @PQryType = 8 AND UserCode = @PUser
    UNION ALL
    SELECT 9, UserSerial + 0, Name, UserSerial, NULL, NULL, NULL, NULL, NULL, NULL, UserSerial
    FROM InvoiceSubjects WHERE @PQryType = 9 AND UserCode = @PUser
    UNION ALL
    SELECT 10, Code + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, Code,
           NULL, NULL, NULL, NULL, NULL, NULL, Code
    FROM Departments WHERE @PQryType = 10
    UNION ALL
    SELECT 11, UserSerial + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, UserSerial,
           NULL, NULL, NULL, NULL, NULL, NULL, UserSerial
    FROM Products WHERE @PQryType = 11 AND UserCode = @PUser
    UNION ALL
    SELECT 12, UserSerial + 0, Name, UserSerial, NULL, NULL, NULL, NULL, NULL, NULL, UserSerial
    FROM Suppliers WHERE @PQryType = 12 AND UserCode = @PUser
    UNION ALL
    SELECT 13, d.Code + 0, c.Name || ' - ' || d.Name, d.ClientCode, NULL, NULL, NULL, NULL, NULL, NULL, d.Code
    FROM ClientsD d JOIN Clients c ON c.UserCode = d.UserCode AND c.UserSerial = d.ClientCode
    WHERE @PQryType = 13 AND d.UserCode = @PUser
      AND (coalesce(@PExtraInfo, '') = ''
           OR ',' || replace(@PExtraInfo, ' ', '') || ',' LIKE '%,' || d.ClientCode || ',%')
    UNION ALL
    SELECT 16, UserSerial + 0, Name, UserSerial, NULL, NULL, NULL, NULL, NULL, NULL, UserSerial
    FROM DiaryMaintH
    WHERE @PQryType = 16 AND UserCode = @PUser
      AND (coalesce(@PExtraInfo, '') = ''
           OR ',' || replace(@PExtraInfo, ' ', '') || ',' LIKE '%,' || MaintGroupCode || ',%')
    UNION ALL
    SELECT 17, GrowerNo + 0, Name, GrowerNo, NULL, NULL, NULL, NULL, NULL, NULL, GrowerNo
    FROM Growers
    WHERE @PQryType = 17 AND UserCode = @PUser
      AND (coalesce(@PExtraInfo, '') IN ('', '0') OR GrowerHNo = CAST(@PExtraInfo AS INTEGER))
    UNION ALL
    SELECT 20, Code + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, Code,
           NULL, NULL, NULL, NULL, NULL, NULL, Code
    FROM CardTypes WHERE @PQryType = 20
    UNION ALL
    SELECT 26, UserSerial + 0, Name, UserSerial, NULL, NULL, NULL, NULL, NULL, NULL, UserSerial
    FROM BudgetClauses WHERE @PQryType = 26 AND UserCode = @PUser
    UNION ALL
    SELECT 27, Code + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, Code,
           NULL, NULL, NULL, NULL, NULL, NULL, Code
    FROM ExpenseTypes WHERE @PQryType = 27
    UNION ALL
    SELECT 28, Code + 0, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, Code,
           NULL, NULL, NULL, NULL, NULL, NULL, Code
    FROM MaintGroups WHERE @PQryType = 28)
SELECT l.Code, l.Name, (SELECT FalseBit FROM TypedValues) AS "Select", l.Serial,
       l.ExtraInfo1,
       l.TypeCode, l.FamilyCode, l.Category1Code, l.Category2Code, l.Category3Code
FROM Lists l
ORDER BY CASE WHEN l.QryType = 15 OR coalesce(@PSortBy, 0) = 1 THEN l.SortNo END,
         CASE WHEN l.QryType = 15 THEN l.Code END, l.Name, l.Serial;

-- Accounts of vorn-admin ------------------------------------------------------------------------------

-- procedure VornLocal_CreateAccount;1
-- A new account with the catalogue's inputs; the password arrives bound and is kept hashed.
SELECT 'A positive user code is required' AS "@PError" WHERE coalesce(@PUser, 0) <= 0;
SELECT 'A login id is required' AS "@PError" WHERE trim(coalesce(@PId, '')) = '';
SELECT 'A password is required' AS "@PError" WHERE coalesce(@PPass, '') = '';
SELECT 'The login id ' || trim(@PId) || ' is taken' AS "@PError"
WHERE EXISTS (SELECT 1 FROM Users WHERE UserId = trim(@PId));
SELECT 'The user code ' || @PUser || ' is taken' AS "@PError"
WHERE EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
INSERT INTO Users (UserCode, UserId, PasswordHash, Name, CreatedAt)
VALUES (@PUser, trim(@PId), password_hash(@PPass), coalesce(@PName, ''), datetime('now', 'localtime'));
-- A fertiliser's FK is its own key.
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, EngName, Units, UnitsCode, ItemTypeCode, N, P, K, FK)
SELECT @PUser, Code, DepartmentCode, Name, EngName, Units, UnitsCode, ItemTypeCode, N, P, K,
       CASE WHEN DepartmentCode = 4 THEN Code END
FROM CatalogueProducts;
-- use new_account_subjects_clauses

-- procedure VornLocal_SetPassword;1
-- A new password ends any switch token of the account.
SELECT 'A password is required' AS "@PError" WHERE coalesce(@PPass, '') = '';
SELECT 'No account has the login id ' || coalesce(@PId, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserId = @PId);
UPDATE Users SET PasswordHash = password_hash(@PPass), LoginToken = NULL, LoginTokenExpires = NULL,
    SessionToken = NULL, SessionTokenExpires = NULL
WHERE UserId = @PId;

-- procedure VornLocal_AddDemoData;1
-- A season of plots with their categories and a new-plot assessment, the season before it, two
-- work teams with the season's trainings and four weeks of their card readings, advisers, a
-- sprayer, two marketers with the files they publish, clients, suppliers, inputs, purchase
-- orders and pack trees for trying the program out: every screen a newcomer opens has rows to show.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account already has season ' || @PYear AS "@PError"
WHERE EXISTS (SELECT 1 FROM Seasons WHERE UserCode = @PUser AND Code IN (@PYear, @PYear - 1));
INSERT INTO Seasons (UserCode, Code, Name, BeginDate, EndDate)
VALUES (@PUser, @PYear, 'עונת ' || @PYear, @PYear || '-01-01 00:00:00', @PYear || '-12-31 00:00:00'),
       (@PUser, @PYear - 1, 'עונת ' || (@PYear - 1), (@PYear - 1) || '-01-01 00:00:00',
        (@PYear - 1) || '-12-31 00:00:00');
-- The marketers are the catalogue's; a database that has them already keeps its own rows.
INSERT OR IGNORE INTO Marketers (Code, Name, EngName, Quorvane)
VALUES (103, 'דונבר', 'Dunvar', 1), (116, 'טרפול הדרים', 'Tarpol Citrus', 1);
-- The account markets through KVR (104, with the clients) and publishes through these two.
UPDATE Users SET MarketersList = '103,104,116' WHERE UserCode = @PUser AND trim(MarketersList) = '';
INSERT OR IGNORE INTO FilesMessagesTypes (MarketerCode, Code, Name, EngName, SortOrder)
VALUES (103, 1, 'חוזרים למגדלים', 'Circulars to growers', 1), (103, 2, 'מחירונים', 'Price lists', 2),
       (104, 1, 'הודעות למגדלים', 'Notices to growers', 1), (116, 1, 'הנחיות קטיף', 'Picking instructions', 1);
INSERT OR IGNORE INTO MarketerFiles (MarketerCode, Code, MasterSerial, Name, ADate, WriterName, FileName)
VALUES (103, 'D-101', 1, 'פתיחת עונת השיווק', @PYear || '-01-10 00:00:00', 'מחלקת מגדלים', 'season-opening.pdf'),
       (103, 'D-102', 1, 'לוח משלוחים לחגים', @PYear || '-03-02 00:00:00', 'מחלקת מגדלים', 'holiday-deliveries.pdf'),
       (103, 'D-201', 2, 'מחירון ירקות שבועי', @PYear || '-03-15 00:00:00', 'מחלקת שיווק', 'vegetable-prices.pdf'),
       (104, 'K-1', 1, 'הנחיות אריזה ליצוא', @PYear || '-02-05 00:00:00', 'מחלקת יצוא', 'export-packing.pdf'),
       (116, 'T-11', 1, 'מועדי קטיף הדרים', @PYear || '-01-20 00:00:00', 'שירות שדה', 'citrus-picking.pdf');
-- use DemoWorkers
-- use DemoPayroll
-- use TimeSheetTotals
DROP TABLE temp.TimeSheetTouched;
-- use DemoSalaryMonth
-- use SalarySums
-- use DemoSalaries
-- use DemoWorkersPower
INSERT INTO Instractors (UserCode, UserSerial, Name, EngName, ID, SpecAreaCode, Remarks)
VALUES (@PUser, 1, 'מדריך הגנת הצומח', 'Plant protection adviser', NULL, 1, NULL),
       (@PUser, 2, 'יועץ השקיה', 'Irrigation adviser', NULL, 2, 'ביקור חודשי');
INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode, PlateNo, ADate, AYear, Volume, Remarks)
VALUES (@PUser, 1, 'מרסס מפוח 2000 ליטר', 6, '1234', NULL, 2018, 2000, NULL);
-- use DemoMaintenance
INSERT INTO CategoriesNames (UserCode, CategoryCode, LocalName, EngName)
VALUES (@PUser, 1, 'אזור', 'Area'), (@PUser, 2, 'יעד שיווק', 'Market');
INSERT INTO Categories (UserCode, CategoryCode, Code, Name, EngName, Remarks)
VALUES (@PUser, 1, 1, 'עמק', 'Valley', NULL), (@PUser, 1, 2, 'מדרון', 'Hillside', NULL),
       (@PUser, 1, 3, 'שפלה', 'Lowland', 'החלקות ליד הכביש'),
       (@PUser, 2, 1, 'יצוא', 'Export', NULL), (@PUser, 2, 2, 'שוק מקומי', 'Local market', NULL),
       (@PUser, 2, 3, 'תעשייה', 'Processing', NULL);
-- Rows, row length and width give the area; plot 10 has no rows and keeps its measured area.
WITH p (FieldNo, FromLine, UntilLine, Descr, Location, TypeName, Dunams, YearsBack, Planted, FirstPick,
          LastPick, FieldType, Density, Soil, Water, LineLength, LineWidth, Cat1, Cat2, TypeInfo, Planting,
          Organic, NewField, Active, Worker, Remarks, Coordinates) AS (VALUES
    ('1', 1, 10, 'חממה צפונית', 'חלקה מזרחית', 'Cherry tomato', 2.5, 0, '-01-15 00:00:00', '-03-20 00:00:00', '-06-30 00:00:00', 2, 2800, 2, 12, 50, 5, 1, 2, 'שרי אדום', 'שורות כפולות, 40 ס"מ', 0, 0, 1, 1, NULL, '32.6071, 35.2890'),
    ('2', 1, 30, 'מטע אבוקדו', 'חלקה מערבית', 'Hass', 15.0, 6, '-03-01 00:00:00', '-10-15 00:00:00', '-12-31 00:00:00', 6, 40, 5, 13, 100, 5, 2, 1, NULL, '5 x 4 מ''', 0, 0, 1, 2, 'מאביק: אטינגר', '32.6012, 35.2764'),
    ('3', 1, 20, 'פרדס', 'ליד הבאר', 'Valencia', 8.0, 12, '-02-01 00:00:00', '-03-01 00:00:00', '-05-31 00:00:00', 6, 50, 2, 12, 80, 5, 1, 1, NULL, '6 x 4 מ''', 0, 0, 1, 2, NULL, '32.6103, 35.2952'),
    ('4', 1, 8, 'בית רשת', 'חלקה מזרחית', 'Red bell pepper', 4.0, 0, '-08-01 00:00:00', '-11-01 00:00:00', '-12-31 00:00:00', 3, 2500, 2, 12, 100, 5, 1, 1, NULL, 'ערוגות, 2 שורות', 0, 0, 1, 1, NULL, NULL),
    ('5', 1, 12, 'חממה דרומית', 'חלקה מזרחית', 'Cluster tomato', 3.6, 0, '-09-10 00:00:00', '-12-01 00:00:00', '-12-31 00:00:00', 2, 2600, 11, 12, 50, 6, 1, 2, 'אשכולות', 'מצע קוקוס', 0, 0, 1, 1, 'גידול במצע מנותק', '32.6065, 35.2901'),
    ('6', 1, 25, 'מטע מנגו', 'המדרון', 'Keitt', 18.0, 8, '-04-01 00:00:00', '-08-15 00:00:00', '-10-31 00:00:00', 6, 45, 6, 13, 120, 6, 2, 1, NULL, '6 x 4 מ''', 0, 0, 1, 2, NULL, '32.5968, 35.2811'),
    ('7', 1, 40, 'כרם', 'חלקה צפונית', 'Thompson Seedless', 18.0, 5, '-02-15 00:00:00', '-06-20 00:00:00', '-08-10 00:00:00', 7, 180, 2, 12, 150, 3, 2, 2, 'ללא חרצנים', 'הדליה בצורת Y', 0, 0, 1, 3, NULL, '32.6150, 35.2877'),
    ('8', 1, 15, 'תות שדה', 'ליד המחסן', 'Strawberry', 1.44, 0, '-09-20 00:00:00', '-11-25 00:00:00', '-12-31 00:00:00', 5, 5000, 1, 11, 60, 1.6, 3, 2, NULL, 'מנהרות נמוכות', 1, 0, 1, 3, 'אורגני מאושר', '32.6088, 35.2930'),
    ('9', 1, 18, 'מטע תמרים', 'חלקה דרומית', 'Medjool', 16.2, 10, '-03-15 00:00:00', '-09-01 00:00:00', '-10-31 00:00:00', 6, 12, 1, 14, 100, 9, 3, 1, NULL, '9 x 9 מ''', 0, 0, 1, 2, NULL, '32.5921, 35.2985'),
    ('10', 0, 0, 'חלקת ניסוי', 'ליד הבית', 'Galia melon', 1.2, 0, '-03-01 00:00:00', '-05-20 00:00:00', '-06-30 00:00:00', 1, 900, 3, 12, NULL, NULL, 3, 2, NULL, NULL, 0, 1, 1, 1, 'שטח חדש שנרכש השנה', '32.6110, 35.3012'),
    ('11', 1, 10, 'פרדס ותיק', 'ליד הבאר', 'Shamouti', 5.0, 30, '-02-01 00:00:00', NULL, NULL, 6, 40, 2, 12, 100, 5, 1, 3, NULL, NULL, 0, 0, 0, 2, 'נעקר אחרי הקטיף', NULL))
INSERT INTO Fields (UserCode, AYear, FieldNo, FromLineNo, UntilLineNo, FieldDesc, FieldLocation, TypeCode,
    TypeInfo, Dunams, PlantDate, FirstPickDate, LastPickDate, MenagmentSystemCode, FieldTypeCode, Density,
    PlantingInfo, SoilTypeCode, WaterTypeCode, WorkerCode, LineLength, LineWidth, Category1Code, Category2Code,
    Organic, NewField, Active, Remarks, Cordinates)
SELECT @PUser, @PYear, p.FieldNo, p.FromLine, p.UntilLine, p.Descr, p.Location, t.Code, p.TypeInfo, p.Dunams,
       (@PYear - p.YearsBack) || p.Planted, @PYear || p.FirstPick, @PYear || p.LastPick, m.ProtocolCode,
       p.FieldType, p.Density, p.Planting, p.Soil, p.Water, p.Worker, p.LineLength, p.LineWidth, p.Cat1, p.Cat2,
       p.Organic, p.NewField, p.Active, p.Remarks, p.Coordinates
FROM p JOIN Types t ON t.EngName = p.TypeName
JOIN Families m ON m.Code = t.FamilyCode
ORDER BY CAST(p.FieldNo AS INTEGER);
INSERT INTO NewFields (UserCode, UserSerial, AYear, Name, Fields, AreaDesc, WaterCheckResult, SoilCheckResult,
    Climet, OldUsageDesc, AdvisorName, SprayRisks, DumpRisks, PestsRisks, Remarks)
VALUES (@PUser, 1, @PYear, 'גוש 17520 חלקה 10', '10', 'שטח פתוח מישורי, 1.2 דונם ליד בית המשק',
    'מי באר: מוליכות 1.1, ללא זיהום חיידקי', 'חמרה, pH 7.2, ללא שאריות חומרי הדברה',
    'אקלים ים תיכוני, סכנת כפור נמוכה', 'מרעה עד השנה שעברה, בעלים: מינהל מקרקעי ישראל',
    'מדריך הגנת הצומח', 'מטע מנגו שכן, תיאום ריסוסים מראש', 'אין אתרי פסולת בסביבה',
    'זבוב פירות מהמטע השכן, מלכודות ניטור', NULL);
-- use IrrigationDemo
-- use demo_clients_suppliers
-- use demo_bank
-- use demo_labels
-- use demo_purchase_orders
-- use DemoSurveys
-- use DemoInstructorVisits
-- use demo_pack_trees
