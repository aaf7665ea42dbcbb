-- The packhouse's intake of a day: fruit received from other holdings, written here, beside the
-- account's own picks, which only the pick diary writes. A row from another holding names no plot
-- of the account: its FieldCode is NULL, -1 to the screens.

-- procedure SP58sDate_DiaryPick;1
SELECT UserCode, UserSerial, ADate, FromLineNo, UntilLineNo, coalesce(FieldCode, -1) AS FieldCode, VornNo, FieldNo,
       ProductCode, Product, Color, CAST(round(Amount) AS INTEGER) AS Amount, Weight, Quality, Checking, Remarks
FROM DiaryPick
WHERE UserCode = @PUser AND ADate >= date(@PDate) AND ADate < date(@PDate, '+1 day')
ORDER BY ADate, UserSerial;

-- fragment intake_values
-- What a row may name: a day, a plot of the account or none (-1), a marketed product of the
-- account or none.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The intake date is missing' ELSE 'חסר תאריך הקליטה' END)
WHERE datetime(@PADate) IS NULL;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END)
WHERE coalesce(@PFieldCode, -1) <> -1
  AND NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PFieldCode AND UserCode = @PUser);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The product was not found' ELSE 'המוצר לא נמצא' END)
WHERE coalesce(@PProductCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM MarketersProducts WHERE UserCode = @PUser AND UserSerial = @PProductCode);

-- fragment intake_row
-- A row of the account's that this screen wrote: the pick diary's rows change with their pick.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The intake record was not found' ELSE 'רשומת הקליטה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM DiaryPick WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP58iA_DiaryPick;1
-- The key comes from the key generator (table "DiaryPick").
-- use intake_values
INSERT INTO DiaryPick (UserCode, UserSerial, FieldCode, ADate, Amount, Remarks, Weight, Quality, FromLineNo,
                       UntilLineNo, VornNo, FieldNo, ProductCode, Product, Color, Checking)
VALUES (@PUser, @PSerial, nullif(@PFieldCode, -1), datetime(@PADate), @PAmount, @PRemarks, @PWeight, @PQuality,
        coalesce(@PFromLineNo, 0), coalesce(@PUntilLineNo, 0), @PVornNo, @PFieldNo, nullif(@PProductCode, 0),
        @PProduct, @PColor, @PChecking);

-- procedure SP58uA_DiaryPick;1
-- use intake_row
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'An own record can be changed only through the pick diary'
                        ELSE 'רשומה עצמית ניתן לעדכן רק דרך יומן הקטיף' END)
WHERE EXISTS (SELECT 1 FROM DiaryPick WHERE UserCode = @PUser AND UserSerial = @PSerial AND FK IS NOT NULL);
-- use intake_values
UPDATE DiaryPick
SET FieldCode = nullif(@PFieldCode, -1), ADate = datetime(@PADate), Amount = @PAmount, Remarks = @PRemarks,
    Weight = @PWeight, Quality = @PQuality, FromLineNo = coalesce(@PFromLineNo, 0),
    UntilLineNo = coalesce(@PUntilLineNo, 0), VornNo = @PVornNo, FieldNo = @PFieldNo,
    ProductCode = nullif(@PProductCode, 0), Product = @PProduct, Color = @PColor, Checking = @PChecking
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP58d_DiaryPick;1
-- use intake_row
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'An own record can be deleted only through the pick diary'
                        ELSE 'לא ניתן למחוק רשומה עצמית אלא רק דרך יומן הקטיף' END)
WHERE EXISTS (SELECT 1 FROM DiaryPick WHERE UserCode = @PUser AND UserSerial = @PSerial AND FK IS NOT NULL);
DELETE FROM DiaryPick WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoPackhouse;1
-- Three external holdings whose fruit the account's packhouse takes in, the products it sorts
-- their fruit as, the packhouse's sorting line, and a week of their intake ending today. Runs
-- after the demo data.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has holdings already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM Growers WHERE UserCode = @PUser);
INSERT INTO Growers (UserCode, GrowerNo, Name, Remarks, ExtGrower, GrowerHNo)
VALUES (@PUser, 2101, 'משק אבוטבול - מושב פטיש', 'אבוקדו ומנגו', 1, 2101),
       (@PUser, 2102, 'משק ברק - קיבוץ רוחמה', NULL, 1, 2102),
       (@PUser, 2103, 'משק השניים - תלמי אליהו', 'מגדל צעיר, ליווי של המדריך', 1, 2101);
INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode, PlateNo, ADate, AYear, Volume, Remarks)
SELECT @PUser, coalesce(max(UserSerial), 0) + 1, 'קו מיון ואריזה', 11, NULL, NULL, NULL, NULL, 'שני מסועים, מכונת מיון לפי משקל'
FROM DiaryMaintH WHERE UserCode = @PUser;
CREATE TEMP TABLE DemoSorting (K INTEGER, Name TEXT, Code INTEGER, Family INTEGER, Weight REAL, Serial INTEGER);
INSERT INTO DemoSorting (K, Name, Code, Family, Weight) VALUES
    (1, 'אבוקדו האס - פרי למיון', 5102, 17, 10.0),
    (2, 'מנגו קית - פרי למיון', 5103, 18, 4.0),
    (3, 'ענבים ללא חרצנים - פרי למיון', 5104, 19, 4.5);
UPDATE DemoSorting SET Serial = K + (SELECT coalesce(max(UserSerial), 0) FROM MarketersProducts WHERE UserCode = @PUser);
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, NameToPrint, MarketerCode, MarketerProductCode,
    FamilyCode, CalcWeightType, Export, ForSorting, Weight, UnitsPerBox, SortOrder, Active)
SELECT @PUser, s.Serial, s.Name, s.Name, 104, s.Code, s.Family, 1, 0, 1, s.Weight, 0, 20 + s.K, 1
FROM DemoSorting s;
CREATE TEMP TABLE DemoIntake (N INTEGER, Days INTEGER, Holding INTEGER, Plot TEXT, Product INTEGER, Amount REAL,
    Weight REAL, Quality TEXT, Checker TEXT, Remarks TEXT);
INSERT INTO DemoIntake VALUES
    (1, -6, 2101, '3', 1, 48, 470, 'א', 'רונית', 'יצוא לאירופה'),
    (2, -6, 2102, '12', 2, 120, 465, 'א', 'רונית', NULL),
    (3, -5, 2101, '4', 1, 36, 352.5, 'ב', 'אבי', 'שוק מקומי'),
    (4, -5, 2103, '1', 2, 80, 318, 'א', 'אבי', 'יצוא, לפי משקל נטו'),
    (5, -4, 2102, '12', 2, 96, 380, 'א', 'רונית', NULL),
    (6, -4, 2102, '7', 3, 60, 268, 'יצוא', 'רונית', 'ענבים לאנגליה'),
    (7, -3, 2101, '3', 1, 52, 509, 'א', 'אבי', 'יצוא לאירופה'),
    (8, -3, 2103, '2', 1, 24, 231, 'ב', 'אבי', 'פרי קטן'),
    (9, -2, 2102, '7', 3, 72, 322, 'יצוא', 'רונית', 'ענבים לאנגליה'),
    (10, -2, 2101, '4', 1, 40, 394, 'א', 'רונית', NULL),
    (11, -1, 2103, '1', 2, 64, 251, 'א', 'אבי', 'יצוא, לפי משקל נטו'),
    (12, -1, 2102, '12', 2, 110, 436, 'ב', 'אבי', 'שוק מקומי'),
    (13, 0, 2101, '3', 1, 44, 431, 'א', 'רונית', 'יצוא לאירופה'),
    (14, 0, 2102, '7', 3, 58, 259, 'יצוא', 'רונית', NULL),
    (15, 0, 2103, '2', 1, 30, 287, 'ב', 'אבי', 'לבדוק כתמים');
INSERT INTO DiaryPick (UserCode, UserSerial, FieldCode, ADate, Amount, Remarks, Weight, Quality, FromLineNo,
                       UntilLineNo, VornNo, FieldNo, ProductCode, Checking)
SELECT @PUser,
       max((SELECT coalesce(max(UserSerial), 0) FROM DiaryPick WHERE UserCode = @PUser),
           (SELECT coalesce(max(UserSerial), 0) FROM ActivityFields WHERE UserCode = @PUser)) + i.N,
       NULL, date('now', 'localtime', i.Days || ' days') || ' 00:00:00', i.Amount, i.Remarks, i.Weight, i.Quality, 0,
       0, i.Holding, i.Plot,
       (SELECT s.Serial FROM DemoSorting s WHERE s.K = i.Product), i.Checker
FROM DemoIntake i;
DROP TABLE DemoIntake;
DROP TABLE DemoSorting;
