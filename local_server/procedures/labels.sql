-- Labels: the layouts' instruction rows, the marketers' named layouts and one row of label data.
-- The procedures only read; the demo account's fragment at the end fills the catalogues.

-- procedure SP92s_StickersData;1
-- The rows of one sticker code: the account's own when it has some (@PUserCode), else the
-- catalogue's. Sticker codes are one numbering for all marketers, so @PMarketerCode, which the
-- page printer's caller sends, chooses nothing.
SELECT InstType, X, Y, InstLeft, InstRight, Text
FROM StickersData
WHERE StickerCode = @PStickerCode
  AND UserCode = CASE WHEN EXISTS (SELECT 1 FROM StickersData
                                   WHERE StickerCode = @PStickerCode AND UserCode = @PUserCode)
                      THEN @PUserCode ELSE 0 END
ORDER BY RowNo;

-- procedure SP83s_StickersNames;1
SELECT StickerCode, StickerName FROM StickersNames WHERE MarketerCode = @PMarketer ORDER BY StickerCode;

-- procedure SP83s_GrowersStickers;1
-- One row of label data: the account's grower, a product of the marketer's catalogue (of the
-- account's own marketed products for marketer 0), a plot of the account and the day. Without a
-- product or plot their fields are empty.
--   GrowerNo   the account's grower number, its user code where the marketer gave it none
--   LuCode     the day's code: the year's last digit and the day of the year ("6065")
--   EanNo      the product's own barcode number in the marketer's catalogue, else EAN-13: 729, the
--              grower number (4 digits), the product (5 digits), check digit
--   LuWeight1  the pack's weight, or for the Edeka layout (1199) the EAN number it prints
--   EdekaTrace the day's code and the plot number
-- @PPalletNo and @PClientCode choose nothing here.
WITH u AS (SELECT coalesce(nullif(GrowerCode, 0), UserCode) AS GrowerNo, Name, EngName, IdNumber, GrowerGGN
           FROM Users WHERE UserCode = @PUser),
     p AS (SELECT Name, coalesce(nullif(EngName, ''), Name) AS ShortName, FullWeight AS Weight, LuSize,
                  nullif(EanNo, '') AS EanNo
           FROM ExtMarketerProducts
           WHERE coalesce(@PMarketer, 0) <> 0 AND MarketerCode = @PMarketer AND Code = @PExtProduct
           UNION ALL
           SELECT Name, coalesce(nullif(NameToPrint, ''), Name), Weight, NULL, NULL
           FROM MarketersProducts
           WHERE coalesce(@PMarketer, 0) = 0 AND UserCode = @PUser AND UserSerial = @PExtProduct),
     f AS (SELECT FieldNo FROM Fields WHERE Code = @PFieldCode AND UserCode = @PUser),
     m AS (SELECT * FROM MarketerLabelInfo WHERE MarketerCode = @PMarketer),
     d AS (SELECT substr(strftime('%Y', @PDate), 4, 1) || strftime('%j', @PDate) AS DayCode),
     e AS (SELECT '729' || printf('%04d', u.GrowerNo % 10000) || printf('%05d', abs(coalesce(@PExtProduct, 0)) % 100000)
                  AS Digits
           FROM u),
     ean AS (SELECT Digits || ((10 - (substr(Digits, 1, 1) + substr(Digits, 3, 1) + substr(Digits, 5, 1)
                                      + substr(Digits, 7, 1) + substr(Digits, 9, 1) + substr(Digits, 11, 1)
                                      + 3 * (substr(Digits, 2, 1) + substr(Digits, 4, 1) + substr(Digits, 6, 1)
                                             + substr(Digits, 8, 1) + substr(Digits, 10, 1) + substr(Digits, 12, 1)))
                                     % 10) % 10) AS EanNo
             FROM e)
-- The first, empty part gives the day and the weight their types.
SELECT NULL AS GrowerNo, NULL AS LuGrower, NULL AS LuCode, NULL AS LuProduct, NULL AS LuProductShort,
       NULL AS LuWeight, NULL AS LuWeight1, NULL AS LuSize, NULL AS EanNo, NULL AS PPIS, NULL AS GrowerGGN,
       NULL AS PackHouseGLN, NULL AS PackHouseName, NULL AS PackHouseAddress, NULL AS JQXid, NULL AS MarketerName,
       NULL AS MarketerName1, NULL AS MarketerAddress, NULL AS MarketerGLNid, NULL AS EdekaTrace, NULL AS FieldNo,
       NullDate AS PackDate, NullReal AS NetWeight
FROM TypedValues WHERE 0
UNION ALL
SELECT u.GrowerNo,
       CASE WHEN coalesce(@PMarketer, 0) = 0 THEN u.Name ELSE coalesce(nullif(u.EngName, ''), u.Name) END,
       coalesce(d.DayCode, ''), coalesce(p.Name, ''), coalesce(p.ShortName, ''),
       CASE WHEN p.Weight IS NULL THEN '' ELSE printf('%g KG', p.Weight) END,
       CASE WHEN @PStickerCode = 1199 THEN coalesce(p.EanNo, ean.EanNo)
            WHEN p.Weight IS NULL THEN '' ELSE printf('%.2f kg', p.Weight) END,
       coalesce(p.LuSize, ''), coalesce(p.EanNo, ean.EanNo), 'PPIS ' || coalesce(nullif(u.IdNumber, ''), u.GrowerNo),
       coalesce(u.GrowerGGN, ''), coalesce(m.PackHouseGLN, ''), coalesce(m.PackHouseName, ''),
       coalesce(m.PackHouseAddress, ''), 'JQX' || printf('%05d', u.GrowerNo % 100000), coalesce(m.Name, ''),
       coalesce(m.Name1, ''), coalesce(m.Address, ''), coalesce(m.GLN, ''),
       coalesce(d.DayCode, '') || '-' || coalesce(f.FieldNo, ''), coalesce(f.FieldNo, ''),
       date(@PDate) || ' 00:00:00', p.Weight
FROM u CROSS JOIN ean LEFT JOIN p ON 1 LEFT JOIN f ON 1 LEFT JOIN m ON 1 LEFT JOIN d ON 1;

-- The demo account -------------------------------------------------------------------------------

-- fragment demo_labels
-- The catalogues of the marketers the labels are printed for, KVR's matching the account's
-- marketed products; the grower's GlobalG.A.P. number and identity number where it has none.
WITH c (Marketer, Code, Name, EngName, Weight, Boxes, Size, Sticker, Dest, TypeCode) AS (VALUES
    (104, 5101, 'עגבניות שרי 5 ק"ג', 'Cherry tomatoes', 5.0, 160, '25-30', 1048, '1', 1),
    (104, 5102, 'אבוקדו האס 10 ק"ג', 'Hass avocado', 10.0, 100, '18', 0, '1', 17),
    (104, 5103, 'מנגו קית 4 ק"ג', 'Keitt mango', 4.0, 220, '8', 1050, '1', 18),
    (104, 5104, 'ענבים ללא חרצנים 4.5 ק"ג', 'Seedless grapes', 4.5, 180, 'L', 1050, '3', 19),
    (104, 5105, 'פלפל שלושה צבעים 5 ק"ג', 'Tricolour peppers', 5.0, 160, 'L', 1047, '1', 3),
    (102, 201, 'עגבניות שרי 10x250 גרם', 'Cherry tomatoes 10x250g', 2.5, 240, 'M', 0, '1', 1),
    (102, 202, 'אבוקדו האס 4 ק"ג', 'Hass avocado', 4.0, 220, '20', 0, '1', 17),
    (103, 301, 'תפוזי ולנסיה 15 ק"ג', 'Valencia oranges', 15.0, 64, '72', 0, '1', 6),
    (111, 1101, 'פלפל אדום 5 ק"ג', 'Red pepper', 5.0, 160, 'L', 0, '1', 3),
    (111, 1102, 'פלפל צהוב 5 ק"ג', 'Yellow pepper', 5.0, 160, 'L', 1112, '1', 3),
    (111, 1103, 'עגבניות אשכולות 6 ק"ג', 'Cluster tomatoes', 6.0, 120, 'M', 1199, '1', 1),
    (112, 1201, 'תמר מג''הול 5 ק"ג', 'Medjool dates', 5.0, 150, 'Jumbo', 0, '1', 9),
    (115, 1501, 'תות שדה 8x500 גרם', 'Strawberries 8x500g', 4.0, 200, 'L', 1150, '1', 5),
    (116, 1601, 'מנגו 4 ק"ג', 'Mango', 4.0, 220, '10', 1160, '1', 18),
    (125, 2501, 'ענבי תומפסון 4.5 ק"ג', 'Thompson grapes', 4.5, 180, 'XL', 125, '1', 19))
INSERT OR IGNORE INTO ExtMarketerProducts (MarketerCode, Code, Name, EngName, FullWeight, BoxesInPallet, LuSize,
    StickerCode, ExportDestCode, TypeCode)
SELECT Marketer, Code, Name, EngName, Weight, Boxes, Size, Sticker, Dest, TypeCode FROM c;
-- Products with a barcode number of their marketer's: Edeka's cluster tomatoes and Zelun's
-- red grapes, whose number is GS1 data.
UPDATE ExtMarketerProducts SET EanNo = '4311502112754'
WHERE MarketerCode = 111 AND Code = 1103 AND coalesce(EanNo, '') = '';
INSERT OR IGNORE INTO ExtMarketerProducts (MarketerCode, Code, Name, EngName, FullWeight, BoxesInPallet, LuSize,
    StickerCode, ExportDestCode, TypeCode, EanNo)
VALUES (102, 203, 'ענבים אדומים 4.5 ק"ג', 'Red grapes 4.5kg', 4.5, 180, 'L', 0, '1', 19, '(01)07290005002038');
UPDATE Users SET GrowerGGN = coalesce(nullif(GrowerGGN, ''), '4063061234568'),
    IdNumber = coalesce(nullif(IdNumber, ''), '024681357'),
    EngAddress = coalesce(nullif(EngAddress, ''), 'Moshav Gidona, Israel')
WHERE UserCode = @PUser;
