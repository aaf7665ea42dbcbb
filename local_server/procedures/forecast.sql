-- The pick forecast and the packhouse purchase orders, the daily pallets and their plots, the
-- marketers' warehouse stock, and the grape marketer's pallet lines. The packhouse systems' side
-- (purchase orders, pallets, plots, stock) is what the online services copy into these tables.

-- Pick forecast ------------------------------------------------------------------------------------

-- procedure SP70sA_GrowersOrders;1
-- The forecast lines of a pick date for a marketer: a Quorvane marketer's purchase orders as the
-- last refresh stored them; for any other marketer the grower's own forecast, one line for each
-- variety of the season's plots and for each variety forecast already.
SELECT o.UserCode, o.PODATE AS ADate, 0 AS TypeCode, o.PALLETQUANT AS Pallets, NULL AS LuType,
       o.REMARKS AS Remarks, o.PARTNAME, o.PARTDES, o.SUPNAME
FROM QuorvanePurchaseOrders o
WHERE o.UserCode = @PUser AND o.COMPANY = @PMarketer AND o.PODATE = date(@PDate) || ' 00:00:00'
  AND EXISTS (SELECT 1 FROM Marketers WHERE Code = @PMarketer AND Quorvane = 1)
UNION ALL
SELECT @PUser, date(@PDate) || ' 00:00:00', t.Code, coalesce(g.Pallets, 0),
       CASE WHEN session_lang() = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, g.Remarks, NULL, NULL, NULL
FROM Types t
LEFT JOIN GrowersOrders g ON g.UserCode = @PUser AND g.ADate = date(@PDate) || ' 00:00:00' AND g.TypeCode = t.Code
WHERE NOT EXISTS (SELECT 1 FROM Marketers WHERE Code = @PMarketer AND Quorvane = 1)
  AND (t.Code IN (SELECT TypeCode FROM Fields WHERE UserCode = @PUser AND AYear = @PYear)
       OR g.TypeCode IS NOT NULL)
ORDER BY 7, 5;

-- procedure SP70u_GrowersOrders;1
-- The grower's forecast of a variety for a pick date. Not accepted (-1, nothing written): a
-- negative count, a variety that is not in the catalogue, or a forecast that changed since the
-- screen read it (@POldValue).
SELECT -1 AS "@RETURN_VALUE"
WHERE coalesce(@PNewValue, 0) < 0
   OR NOT EXISTS (SELECT 1 FROM Types WHERE Code = @PType)
   OR abs(coalesce((SELECT Pallets FROM GrowersOrders
                    WHERE UserCode = @PUser AND ADate = date(@PDate) || ' 00:00:00' AND TypeCode = @PType), 0)
          - coalesce(@POldValue, 0)) > 0.0001;
INSERT INTO GrowersOrders (UserCode, ADate, TypeCode, Pallets, Remarks)
SELECT @PUser, date(@PDate) || ' 00:00:00', @PType, coalesce(@PNewValue, 0), substr(@PRemarks, 1, 100)
WHERE coalesce(@RETURN_VALUE, 0) >= 0
ON CONFLICT (UserCode, ADate, TypeCode) DO UPDATE SET Pallets = excluded.Pallets, Remarks = excluded.Remarks;

-- Daily pallets ------------------------------------------------------------------------------------

-- procedure QuorvanePalletsBuffer_SELECT_SP;1
-- The day's pallets of the marketer's packhouse system, as the last refresh copied them.
SELECT CURDATE, SUPNAME, ACTNAME, SERIAL, QUANT, TQUANT, GRADE, PLAT, PLATNUM, PART, PARTNAME, PARTDES
FROM QuorvanePalletsBuffer
WHERE UserCode = @UserCode AND COMPANY = @COMPANY
  AND CURDATE >= date(@CURDATE) AND CURDATE < date(@CURDATE, '+1 day')
ORDER BY rowid;

-- procedure SPzj_1001s_ZjPallets;1
-- The grape marketer's pallet lines of a day for the session account's grower number.
SELECT p.Serial, p.PalletNo, p.ADate, p.MarketerCode, p.TypeCode, p.SizeCode, p.PackCode, p.GrowerCode,
       CASE WHEN session_lang() = 2 THEN coalesce(m.EngName, m.Name) ELSE m.Name END AS LuMarketer,
       coalesce(CASE WHEN session_lang() = 2 THEN coalesce(z.EngName, z.Name) ELSE z.Name END,
                CASE WHEN session_lang() = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END) AS LuProduct,
       p.Weight, p.FieldCode, p.Grade, p.Price, p.Amount
FROM ZjPallets p
JOIN Users u ON u.UserCode = session_account() AND u.GrowerCode = p.GrowerCode
LEFT JOIN Marketers m ON m.Code = p.MarketerCode
LEFT JOIN ZjProducts z ON z.MarketerCode = p.MarketerCode AND z.TypeCode = p.TypeCode AND z.SizeCode = p.SizeCode
    AND z.PackCode = p.PackCode
LEFT JOIN Types t ON t.Code = p.TypeCode
WHERE p.GrowerCode = @PGrower AND p.GrowerCode <> 0
  AND p.ADate >= date(@PDate) AND p.ADate < date(@PDate, '+1 day')
ORDER BY p.PalletNo, p.Serial;

-- procedure SPzj_1001u_ZjPallets;1
-- The plot a grape pallet was picked from. The call names the pallet alone: only a pallet of the
-- session account's grower number, and only a plot of that account (none clears it).
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The pallet was not found' ELSE 'המשטח לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM ZjPallets p JOIN Users u ON u.UserCode = session_account()
                  WHERE p.Serial = @PSerial AND p.GrowerCode = u.GrowerCode AND u.GrowerCode <> 0);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END)
WHERE coalesce(@PField, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PField AND UserCode = session_account());
UPDATE ZjPallets SET FieldCode = nullif(@PField, 0) WHERE Serial = @PSerial;

-- Warehouse stock ----------------------------------------------------------------------------------

-- procedure Send_QuorvaneInventoryView;1
-- A warehouse's stock at the marketer, as the last refresh copied it.
SELECT MarketerCode, WARHS, ACTNAME, PART, PARTDES, QUANT
FROM QuorvaneInventory
WHERE UserCode = session_account() AND MarketerCode = @MarketerCode AND WARHS = @WARHS
ORDER BY ACTNAME, PART;

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoForecast;1
-- What the packhouse systems of the account's marketers hold for trying the program out: the
-- purchase orders of the week ahead, today's and yesterday's pallets with the marketers' plots,
-- Ivoleno's two warehouses with their stock, a grower number with the grape pallets of the last
-- days, and an own forecast of tomorrow. Runs after the demo delivery notes.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has purchase orders of the packhouse already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM QuorvanePurchaseOrders WHERE UserCode = @PUser);
-- The marketers are the catalogue's; a database that has them already keeps its own rows.
INSERT OR IGNORE INTO Marketers (Code, Name, EngName, Quorvane)
VALUES (1, 'ענבי פלקו', 'Pelko Grapes', 1), (114, 'איבולנו', 'Ivoleno', 1);
UPDATE Users SET MarketersList = MarketersList || ',114'
WHERE UserCode = @PUser AND trim(MarketersList) <> ''
  AND ',' || replace(MarketersList, ' ', '') || ',' NOT LIKE '%,114,%';
UPDATE Users SET GrowerCode = 3127 WHERE UserCode = @PUser AND GrowerCode = 0;
CREATE TEMP TABLE DemoDays (Days INTEGER);
INSERT INTO DemoDays VALUES (0), (1), (2), (3), (4), (5), (6), (7);
WITH o (Company, Supplier, Part, Name, Pallets, Remarks) AS (VALUES
    (104, '31270', '7001', 'עגבניות שרי - ארגז 5 ק"ג', 2, NULL),
    (104, '31270', '7002', 'אבוקדו האס - ארגז 10 ק"ג', 4, 'קטיף בוקר'),
    (104, '31270', '7003', 'מנגו קית - ארגז 4 ק"ג', 3, NULL),
    (103, '5521', 'D-220', 'עגבניות אשכולות - ארגז 6 ק"ג', 2, NULL),
    (103, '5521', 'D-310', 'פלפל אדום - ארגז 5 ק"ג', 1, 'משטח חצי'),
    (116, '8804', 'T-11', 'תפוזי ולנסיה - ארגז 15 ק"ג', 5, NULL),
    (116, '8804', 'T-12', 'שמוטי - ארגז 15 ק"ג', 2, NULL))
INSERT INTO QuorvanePurchaseOrders (UserCode, COMPANY, PODATE, PARTNAME, PARTDES, SUPNAME, PALLETQUANT, REMARKS)
SELECT @PUser, o.Company, date('now', 'localtime', d.Days || ' days') || ' 00:00:00', o.Part, o.Name, o.Supplier,
       o.Pallets + d.Days % 3, CASE WHEN d.Days % 2 = 0 THEN o.Remarks END
FROM o CROSS JOIN DemoDays d;
DROP TABLE DemoDays;
-- Ivoleno's plots (the other marketers' are the demo plot mapping's), and the pallets each
-- marketer's system received today and yesterday; the first of each day tied to a plot already.
INSERT OR IGNORE INTO QuorvaneFieldsBuffer (UserCode, COMPANY, PLAT, Name)
VALUES (@PUser, 114, 140401, 'חלקה 2 - מטע אבוקדו'), (@PUser, 114, 140402, 'חלקה 7 - כרם');
WITH p (Company, Days, Doc, Supplier, Pallet, Serial, Quant, Weight, Grade, Plat, PlatNo, Part, PartName, PartDes) AS (VALUES
    (104, 0, 'K-5501', '31270', '1090', '4410001', 80, 812.5, 1, 4201, '2', 7002, '7002', 'אבוקדו האס - ארגז 10 ק"ג'),
    (104, 0, 'K-5501', '31270', '1091', '4410002', 80, 806, 1, NULL, NULL, 7002, '7002', 'אבוקדו האס - ארגז 10 ק"ג'),
    (104, 0, 'K-5501', '31270', '1092', '4410003', 120, 604, 2, NULL, NULL, 7001, '7001', 'עגבניות שרי - ארגז 5 ק"ג'),
    (104, 0, 'K-5502', '31270', '1093', '4410004', 200, 798.4, 1, NULL, NULL, 7003, '7003', 'מנגו קית - ארגז 4 ק"ג'),
    (104, -1, 'K-5490', '31270', '1085', '4409901', 80, 809, 1, 4201, '2', 7002, '7002', 'אבוקדו האס - ארגז 10 ק"ג'),
    (104, -1, 'K-5490', '31270', '1086', '4409902', 200, 801, 2, NULL, NULL, 7003, '7003', 'מנגו קית - ארגז 4 ק"ג'),
    (103, 0, 'D-8801', '5521', '2201', '7700101', 100, 603, 1, 31001, '1', 220, 'D-220', 'עגבניות אשכולות - ארגז 6 ק"ג'),
    (103, 0, 'D-8801', '5521', '2202', '7700102', 60, 301.5, 2, NULL, NULL, 310, 'D-310', 'פלפל אדום - ארגז 5 ק"ג'),
    (103, -1, 'D-8790', '5521', '2195', '7700051', 100, 598, 1, 31001, '1', 220, 'D-220', 'עגבניות אשכולות - ארגז 6 ק"ג'),
    (116, 0, 'T-3301', '8804', '6601', '9100011', 64, 962, 1, 7310, '3', 11, 'T-11', 'תפוזי ולנסיה - ארגז 15 ק"ג'),
    (116, 0, 'T-3301', '8804', '6602', '9100012', 64, 955.5, 1, NULL, NULL, 12, 'T-12', 'שמוטי - ארגז 15 ק"ג'),
    (116, -1, 'T-3290', '8804', '6590', '9100001', 64, 958, 2, 7311, '11', 12, 'T-12', 'שמוטי - ארגז 15 ק"ג'),
    (114, 0, 'I-120', '4417', '3020', '6200021', 80, 811, 1, 140401, '2', 7002, '7002', 'אבוקדו האס - ארגז 10 ק"ג'),
    (114, 0, 'I-120', '4417', '3021', '6200022', 150, 679.5, 1, NULL, NULL, 7004, '7004', 'ענבים ללא חרצנים - ארגז 4.5 ק"ג'))
INSERT INTO QuorvanePalletsBuffer (UserCode, COMPANY, CURDATE, DOCNO, SUPNAME, ACTNAME, SERIAL, QUANT, TQUANT, GRADE,
    PLAT, PLATNUM, PART, PARTNAME, PARTDES)
SELECT @PUser, p.Company, date('now', 'localtime', p.Days || ' days') || ' 00:00:00', p.Doc, p.Supplier, p.Pallet,
       p.Serial, p.Quant, p.Weight, p.Grade, p.Plat, p.PlatNo, p.Part, p.PartName, p.PartDes
FROM p;
-- Ivoleno keeps the grower's pallets in two warehouses.
INSERT INTO Clients (UserCode, UserSerial, Name, City, MarketerCode, Active)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM Clients WHERE UserCode = @PUser),
       'איבולנו שיווק ואחסון', 'קריית גת', 114, 1
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND MarketerCode = 114);
WITH b (Step, Name, WHName) AS (VALUES (1, 'מחסן איבולנו קריית גת', 'KG-1'), (2, 'מחסן איבולנו נתיבות', 'NT-2'))
INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, WHName, LocName, IsSendToWH)
SELECT @PUser, (SELECT min(UserSerial) FROM Clients WHERE UserCode = @PUser AND MarketerCode = 114),
       (SELECT coalesce(max(Code), 0) FROM ClientsD WHERE UserCode = @PUser) + b.Step, b.Name, b.WHName, '0', 1
FROM b
WHERE NOT EXISTS (SELECT 1 FROM ClientsD d JOIN Clients c ON c.UserCode = d.UserCode AND c.UserSerial = d.ClientCode
                  WHERE d.UserCode = @PUser AND c.MarketerCode = 114);
WITH s (Step, Pallet, Part, Name, Quant) AS (VALUES
    (1, '3001', 7002, 'אבוקדו האס - ארגז 10 ק"ג', 80), (1, '3002', 7003, 'מנגו קית - ארגז 4 ק"ג', 200),
    (1, '3003', 7002, 'אבוקדו האס - ארגז 10 ק"ג', 40), (1, '3003', 7004, 'ענבים ללא חרצנים - ארגז 4.5 ק"ג', 60),
    (2, '3010', 7001, 'עגבניות שרי - ארגז 5 ק"ג', 120), (2, '3011', 7004, 'ענבים ללא חרצנים - ארגז 4.5 ק"ג', 150))
INSERT OR IGNORE INTO QuorvaneInventory (UserCode, MarketerCode, WARHS, ACTNAME, PART, PARTDES, QUANT)
SELECT @PUser, 114, w.Code, s.Pallet, s.Part, s.Name, s.Quant
FROM s
JOIN (SELECT d.Code, row_number() OVER (ORDER BY d.Code) AS Step
      FROM ClientsD d JOIN Clients c ON c.UserCode = d.UserCode AND c.UserSerial = d.ClientCode
      WHERE d.UserCode = @PUser AND c.MarketerCode = 114) w ON w.Step = s.Step;
-- The grape marketer's pallets of the account's vineyard over the last three days; the oldest
-- tied to the plot already.
INSERT OR IGNORE INTO ZjProducts (MarketerCode, TypeCode, SizeCode, PackCode, Name, EngName)
SELECT 1, t.Code, z.Size, 1, z.Name, z.EngName
FROM Types t
JOIN (SELECT 18 AS Size, 'ללא חרצנים - גודל 18, ארגז 4.5 ק"ג' AS Name, 'Seedless - size 18, 4.5 kg box' AS EngName
      UNION ALL SELECT 20, 'ללא חרצנים - גודל 20, ארגז 4.5 ק"ג', 'Seedless - size 20, 4.5 kg box') z
WHERE t.EngName = 'Thompson Seedless';
WITH p (PalletNo, Days, Size, Amount, Weight, Grade, Price, Plot) AS (VALUES
    (51201, -2, 18, 150, 682, 1, 7.2, 1), (51202, -2, 20, 150, 676.5, 2, 6.4, 1),
    (51230, -1, 18, 150, 679, 1, 7.2, 0), (51231, -1, 18, 120, 541, 1, 7.2, 0),
    (51260, 0, 20, 150, 674, 2, 6.4, 0), (51261, 0, 18, 150, 681.5, 1, 7.2, 0))
INSERT INTO ZjPallets (PalletNo, ADate, MarketerCode, GrowerCode, TypeCode, SizeCode, PackCode, Amount, Weight,
    Grade, Price, FieldCode)
SELECT p.PalletNo, date('now', 'localtime', p.Days || ' days') || ' 00:00:00', 1, u.GrowerCode, f.TypeCode, p.Size, 1,
       p.Amount, p.Weight, p.Grade, p.Price, CASE WHEN p.Plot = 1 THEN f.Code END
FROM p
JOIN Users u ON u.UserCode = @PUser
JOIN Fields f ON f.UserCode = @PUser AND f.AYear = @PYear AND f.FieldNo = '7';
-- The forecast the grower keeps for the marketers that have no packhouse system of their own.
INSERT INTO GrowersOrders (UserCode, ADate, TypeCode, Pallets, Remarks)
SELECT @PUser, date('now', 'localtime', '+1 day') || ' 00:00:00', f.TypeCode, f.Pallets, f.Remarks
FROM (SELECT TypeCode, 3 AS Pallets, 'קטיף ראשון' AS Remarks FROM Fields
      WHERE UserCode = @PUser AND AYear = @PYear AND FieldNo = '7'
      UNION ALL SELECT TypeCode, 2, NULL FROM Fields WHERE UserCode = @PUser AND AYear = @PYear AND FieldNo = '5') f;
