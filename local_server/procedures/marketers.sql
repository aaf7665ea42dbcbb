-- The grower's marketed products, the marketers' messages and their fruit price lists.

-- procedure SP501s_MarketersProductsB;1
SELECT UserCode, UserSerial, Name, MarketerCode, MarketerProductCode, FamilyCode, CalcWeightType, Weight, Export,
       Akivut, PackTreeCode, SortOrder, ForSorting, NameToPrint, UnitsPerBox, Active, Vat
FROM MarketersProducts WHERE UserCode = @PUser ORDER BY Name;

-- fragment marketer_product_checks
-- A product has a name, and its pack tree (0: none yet) is one of the account's.
SELECT CASE WHEN session_lang() = 2 THEN 'The product name is missing' ELSE 'חסר שם המוצר' END AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';
SELECT CASE WHEN session_lang() = 2 THEN 'The pack tree was not found' ELSE 'עץ האריזה לא נמצא' END AS "@PError"
WHERE coalesce(@PPackTreeCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = @PPackTreeCode);

-- procedure SP501i_MarketersProducts;1
-- The key comes from the account's key generator ("MarketersProducts").
SELECT CASE WHEN session_lang() = 2 THEN 'The product key is missing' ELSE 'חסר מפתח המוצר' END AS "@PError"
WHERE @PSerial IS NULL;
SELECT CASE WHEN session_lang() = 2 THEN 'Product ' || @PSerial || ' exists already'
            ELSE 'מוצר ' || @PSerial || ' כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM MarketersProducts WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use marketer_product_checks
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, MarketerProductCode, FamilyCode,
    CalcWeightType, Weight, Export, Akivut, PackTreeCode, SortOrder, ForSorting, NameToPrint, UnitsPerBox, Active, Vat)
VALUES (@PUser, @PSerial, trim(@PName), @PMarketerCode, @PMarketerProductCode, @PFamilyCode,
        coalesce(@PCalcWeightType, 0), @PWeight, coalesce(@PExport, 0), @PAkivut, coalesce(@PPackTreeCode, 0),
        coalesce(@PSortOrder, 0), coalesce(@PForSorting, 0), @PNameToPrint, @PUnitsPerBox, coalesce(@PActive, 1),
        coalesce(@PVat, 0));

-- procedure SP501u_MarketersProducts;1
SELECT CASE WHEN session_lang() = 2 THEN 'The product was not found' ELSE 'המוצר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MarketersProducts WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use marketer_product_checks
UPDATE MarketersProducts
SET Name = trim(@PName), MarketerCode = @PMarketerCode, MarketerProductCode = @PMarketerProductCode,
    FamilyCode = @PFamilyCode, CalcWeightType = coalesce(@PCalcWeightType, 0), Weight = @PWeight,
    Export = coalesce(@PExport, 0), Akivut = @PAkivut, PackTreeCode = coalesce(@PPackTreeCode, 0),
    SortOrder = coalesce(@PSortOrder, 0), ForSorting = coalesce(@PForSorting, 0), NameToPrint = @PNameToPrint,
    UnitsPerBox = @PUnitsPerBox, Active = coalesce(@PActive, 1), Vat = coalesce(@PVat, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP501d_MarketersProductsA;1
-- A product that the grower's records name stays: the refusal says what names it and how often.
SELECT CASE WHEN session_lang() = 2 THEN 'The product was not found' ELSE 'המוצר לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM MarketersProducts WHERE UserCode = @PUser AND UserSerial = @PSerial);
WITH Refs (Pos, Hebrew, English, Records) AS (
    SELECT 1, 'שורות תעודות משלוח', 'delivery note lines',
           (SELECT count(*) FROM SendHD WHERE UserCode = @PUser AND MarketerProductCode = @PSerial)
    UNION ALL
    SELECT 2, 'הנחות לקוח', 'client discounts',
           (SELECT count(*) FROM ClientsDiscounts WHERE UserCode = @PUser AND ProductCode = @PSerial)
    UNION ALL
    SELECT 3, 'רשומות קליטה בבית האריזה', 'packhouse intake records',
           (SELECT count(*) FROM DiaryPick WHERE UserCode = @PUser AND ProductCode = @PSerial)
    UNION ALL
    SELECT 4, 'שורות חשבוניות', 'invoice lines',
           (SELECT count(*) FROM InvoiceHD WHERE UserCode = @PUser AND ProductCode = @PSerial))
SELECT CASE WHEN session_lang() = 2
            THEN 'Product ' || p.Name || ' cannot be deleted, it still has: '
                 || group_concat(r.English || ' (' || r.Records || ')', ', ')
            ELSE 'לא ניתן למחוק את המוצר ' || p.Name || ', עדיין רשומים לו: '
                 || group_concat(r.Hebrew || ' (' || r.Records || ')', ', ') END AS "@PError"
FROM MarketersProducts p, (SELECT * FROM Refs WHERE Records > 0 ORDER BY Pos) r
WHERE p.UserCode = @PUser AND p.UserSerial = @PSerial
GROUP BY p.UserSerial HAVING count(*) > 0;
DELETE FROM MarketersProducts WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Messages ------------------------------------------------------------------------------------------

-- procedure X221s_MarketerMessagesUserA;1
-- Newest first; MessageExcepted says the user has read it.
SELECT m.MarketerSerial, m.MarketerCode,
       CASE WHEN @Lang = 2 THEN coalesce(k.EngName, k.Name) ELSE k.Name END AS LuMarketer,
       m.ADate, m.ATime, m.WriterName, m.Header, coalesce(m.FileName, '') AS FileName,
       CASE WHEN r.UserCode IS NULL THEN 0 ELSE 1 END AS MessageExcepted, m.Message
FROM MarketerMessages m
LEFT JOIN Marketers k ON k.Code = m.MarketerCode
LEFT JOIN MarketerMessagesRead r
       ON r.UserCode = @Puser AND r.MarketerCode = m.MarketerCode AND r.MarketerSerial = m.MarketerSerial
WHERE (m.UserCode IS NULL OR m.UserCode = @Puser)
  AND m.MarketerCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(
          (SELECT MarketersList FROM Users WHERE UserCode = @Puser)) WHERE trim(Item) <> '')
ORDER BY m.ADate DESC, m.ATime DESC, m.MarketerCode, m.MarketerSerial DESC;

-- procedure WS1200_MarketerMessageMarkAsRead;1
-- Only a message the user is shown; marking it again keeps the day it was first read.
SELECT CASE WHEN session_lang() = 2 THEN 'The message was not found' ELSE 'ההודעה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (
    SELECT 1 FROM MarketerMessages
    WHERE MarketerCode = @PMarketerCode AND MarketerSerial = @PMarketerSerial
      AND (UserCode IS NULL OR UserCode = @PUser)
      AND MarketerCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(
              (SELECT MarketersList FROM Users WHERE UserCode = @PUser)) WHERE trim(Item) <> ''));
INSERT OR IGNORE INTO MarketerMessagesRead (UserCode, MarketerCode, MarketerSerial, ReadDate)
VALUES (@PUser, @PMarketerCode, @PMarketerSerial, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'));

-- Price lists ---------------------------------------------------------------------------------------

-- procedure X230s_GrowersPrices;1
-- The marketer's lists, the newest first.
SELECT Serial, MarketerCode, BeginDate, EndDate, Name FROM GrowersPrices
WHERE MarketerCode = @PMarketer
ORDER BY BeginDate DESC, Serial DESC;

-- procedure X231s_GrowersPricesD;1
SELECT Serial, MasterSerial, ProductName, Price, ProductCode, TypeCode, CoinCode, UnitsCode FROM GrowersPricesD
WHERE MasterSerial = @PSerial
ORDER BY ProductName, Serial;

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoMarketers;1
-- Products through Dunvar (103) and Tarpol (116) beside KVR's, the catalogues to pick them
-- from, two messages (one with an attached file, one read already) and two of Dunvar's price
-- lists. Runs after the demo data.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has Dunvar products already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM MarketersProducts WHERE UserCode = @PUser AND MarketerCode = 103);
INSERT OR IGNORE INTO Marketers (Code, Name, EngName) VALUES (103, 'דונבר', 'Dunvar'), (116, 'טרפול הדרים', 'Tarpol Citrus');
INSERT OR IGNORE INTO ExtMarketerProducts (MarketerCode, Code, Name, EngName, FullWeight, BoxesInPallet)
VALUES (103, 3101, 'פלפל אדום - ארגז 5 ק"ג', 'Red pepper - 5 kg box', 5, 160),
       (103, 3102, 'מלפפון חממה - ארגז 7 ק"ג', 'Greenhouse cucumber - 7 kg box', 7, 120),
       (103, 3103, 'עגבניות תמר - ארגז 6 ק"ג', 'Plum tomatoes - 6 kg box', 6, 130),
       (103, 3104, 'חציל - ארגז 8 ק"ג', 'Eggplant - 8 kg box', 8, 100),
       (116, 1611, 'תפוזי ולנסיה - ארגז 15 ק"ג', 'Valencia oranges - 15 kg box', 15, 64),
       (116, 1612, 'קלמנטינה אור - ארגז 10 ק"ג', 'Or mandarins - 10 kg box', 10, 90);
WITH p (K, Name, Marketer, Code, Family, Weight, Export, Active) AS (VALUES
    (1, 'פלפל אדום - ארגז 5 ק"ג', 103, 3101, 3, 5.0, 1, 1),
    (2, 'מלפפון חממה - ארגז 7 ק"ג', 103, 3102, 2, 7.0, 0, 1),
    (3, 'תפוזי ולנסיה - ארגז 15 ק"ג', 116, 1611, 23, 15.0, 1, 1),
    (4, 'קלמנטינה אור - ארגז 10 ק"ג', 116, 1612, 24, 10.0, 1, 0))
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, NameToPrint, MarketerCode, MarketerProductCode,
    FamilyCode, CalcWeightType, Export, ForSorting, Weight, UnitsPerBox, SortOrder, Active, Vat)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) FROM MarketersProducts WHERE UserCode = @PUser) + p.K,
       p.Name, p.Name, p.Marketer, p.Code, p.Family, 1, p.Export, 0, p.Weight, 0, 30 + p.K, p.Active, 0
FROM p;
INSERT OR IGNORE INTO MarketerMessages (MarketerCode, MarketerSerial, UserCode, ADate, ATime, WriterName, Header,
    FileName, Message)
VALUES (103, 5001, NULL, date('now', 'localtime', '-2 days') || ' 00:00:00', '1899-12-30 08:15:00', 'מחלקת מגדלים',
        'מחירון פלפל לשבוע הבא', 'pepper-prices.pdf',
        'שלום רב,' || char(10) || 'מצורף מחירון הפלפל לשבוע הבא. המחירים לארגז 5 ק"ג, סוג א''.'),
       (104, 7001, @PUser, date('now', 'localtime', '-5 days') || ' 00:00:00', '1899-12-30 13:40:00', 'אורית מזרחי',
        'עדכון שעות קבלת סחורה', NULL,
        'בשבוע הבא קבלת הסחורה במחסן אשדוד בין 06:00 ל־14:00. נא לתאם משלוחים מראש.');
INSERT OR IGNORE INTO MarketerMessagesRead (UserCode, MarketerCode, MarketerSerial, ReadDate)
VALUES (@PUser, 104, 7001, date('now', 'localtime', '-4 days') || ' 09:00:00');
INSERT OR IGNORE INTO GrowersPrices (Serial, MarketerCode, Name, BeginDate, EndDate)
VALUES (10301, 103, 'מחירון ירקות - שבוע קודם', date('now', 'localtime', '-13 days') || ' 00:00:00',
        date('now', 'localtime', '-7 days') || ' 00:00:00'),
       (10302, 103, 'מחירון ירקות - השבוע', date('now', 'localtime', '-6 days') || ' 00:00:00',
        date('now', 'localtime') || ' 00:00:00');
INSERT OR IGNORE INTO GrowersPricesD (Serial, MasterSerial, ProductName, Price, ProductCode, TypeCode, CoinCode,
    UnitsCode)
VALUES (1030101, 10301, 'פלפל אדום - ארגז 5 ק"ג', 21.5, 3101, 0, 1, 6),
       (1030102, 10301, 'מלפפון חממה - ארגז 7 ק"ג', 16, 3102, 0, 1, 6),
       (1030201, 10302, 'פלפל אדום - ארגז 5 ק"ג', 23, 3101, 0, 1, 6),
       (1030202, 10302, 'מלפפון חממה - ארגז 7 ק"ג', 15.5, 3102, 0, 1, 6),
       (1030203, 10302, 'עגבניות תמר - ארגז 6 ק"ג', 4.2, 3103, 0, 1, 1);
