-- Pallet transmissions of delivery notes: the lines a note sends to the marketer's packhouse
-- system, what came of each pallet, and the pallets in stock that a note takes in.
-- A line's pallet is its pallet number; on a warehouse transfer (card type 11), where the note
-- shows the original number as the pallet's, the original number when it has one.

-- procedure QuorvaneSendIn;1
-- One row per line to send, the rows of a pallet together, pallets in the order of their first
-- line: every line with a pallet for "All" ("ALL" for a transfer), else the lines of that pallet.
-- The warehouses are the note's branch (a transfer's sending one) and its receiving warehouse.
SELECT CASE WHEN @LangCode = 2 THEN 'The delivery note was not found' ELSE 'התעודה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial);
WITH Lines AS (
    SELECT l.UserSerial, l.LineNumber, l.ExtPalletNo, l.ExtPalletCode, l.ExtProductCode, l.Amount, l.Weight,
           l.BruttoWeight, l.VornNo, l.FieldCode, l.FieldNo,
           CASE WHEN h.CardType = 11 THEN coalesce(nullif(l.ExtPalletNo, ''), l.PalletNo) ELSE l.PalletNo END AS Pallet
    FROM SendHD l JOIN SendH h ON h.UserCode = l.UserCode AND h.UserSerial = l.MasterSerial
    WHERE l.UserCode = @PUser AND l.MasterSerial = @PSerial),
Chosen AS (
    SELECT Lines.*, min(LineNumber) OVER (PARTITION BY Pallet) AS FirstLine FROM Lines
    WHERE coalesce(Pallet, '') <> '' AND (upper(@PalletNo) = 'ALL' OR Pallet = @PalletNo))
SELECT b.WHName AS WarehouseName, b.LocName, h.ADate, h.SendNo, c.ExtPalletNo, c.Pallet AS PalletNo,
       c.ExtPalletCode, c.ExtProductCode AS ProductCode,
       CASE WHEN coalesce(c.VornNo, 0) = 0 THEN u.GrowerCode ELSE c.VornNo END AS GrowerNo,
       c.Amount, c.Weight, coalesce(c.BruttoWeight, 0) AS BruttoWeight,
       CASE WHEN coalesce(c.VornNo, 0) IN (0, u.GrowerCode) THEN coalesce(f.FieldNo, c.FieldNo) ELSE c.FieldNo END
           AS FieldNo,
       c.ExtProductCode AS ExtProductSerial,
       t.WHName AS ToWarehouseName, t.LocName AS ToLocName, h.ContainerNum, h.ClosureNum, h.TruckNo,
       (SELECT NullText FROM TypedValues) AS TransportCompany, h.DriverName,
       (SELECT NullText FROM TypedValues) AS DriverID
FROM Chosen c
JOIN SendH h ON h.UserCode = @PUser AND h.UserSerial = @PSerial
JOIN Users u ON u.UserCode = @PUser
LEFT JOIN ClientsD b ON b.UserCode = @PUser AND b.Code = h.BranchCode
LEFT JOIN ClientsD t ON t.UserCode = @PUser AND t.Code = h.ToBranchCode
LEFT JOIN Fields f ON f.UserCode = @PUser AND f.Code = c.FieldCode
ORDER BY c.FirstLine, c.Pallet, c.LineNumber, c.UserSerial;

-- procedure QuorvaneSendIn_Update;1
-- What the marketer's service made of a pallet, on its lines (of one product when one is given):
-- 0 refused, with the service's message; 1 sent, with a transfer's document number; 2 deleted
-- from the service, so the lines are unsent again.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The delivery note was not found' ELSE 'התעודה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT raise_error(CASE WHEN session_lang() = 2
    THEN 'Pallet number ' || @PalletNo || ' is longer than 20 characters'
    ELSE 'מספר המשטח ' || @PalletNo || ' ארוך מ-20 תווים' END)
WHERE length(@PalletNo) > 20;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'Unknown transmission outcome ' || coalesce(@Op, '')
                        ELSE 'תוצאת שידור לא מוכרת ' || coalesce(@Op, '') END)
WHERE coalesce(@Op, -1) NOT IN (0, 1, 2);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'Pallet ' || coalesce(@PalletNo, '') || ' is not on the note'
                        ELSE 'המשטח ' || coalesce(@PalletNo, '') || ' אינו בתעודה' END)
WHERE NOT EXISTS (
    SELECT 1 FROM SendHD l JOIN SendH h ON h.UserCode = l.UserCode AND h.UserSerial = l.MasterSerial
    WHERE l.UserCode = @PUser AND l.MasterSerial = @PSerial
      AND CASE WHEN h.CardType = 11 THEN coalesce(nullif(l.ExtPalletNo, ''), l.PalletNo) ELSE l.PalletNo END = @PalletNo
      AND (coalesce(@PExtProductCode, 0) = 0 OR l.ExtProductCode = @PExtProductCode));
UPDATE SendHD SET
    Transmited = CASE @Op WHEN 1 THEN datetime('now', 'localtime') WHEN 2 THEN NULL ELSE Transmited END,
    InternalRemarks = CASE WHEN @Op = 0 THEN substr(@InternalRemarls, 1, 200) END,
    VaneDocNo = CASE WHEN @Op = 1 AND coalesce(@VaneDocNo, '') <> '' THEN substr(@VaneDocNo, 1, 200)
                     WHEN @Op = 2 THEN NULL ELSE VaneDocNo END
WHERE UserCode = @PUser AND MasterSerial = @PSerial
  AND CASE WHEN (SELECT CardType FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial) = 11
           THEN coalesce(nullif(ExtPalletNo, ''), PalletNo) ELSE PalletNo END = @PalletNo
  AND (coalesce(@PExtProductCode, 0) = 0 OR ExtProductCode = @PExtProductCode);

-- Pallets in stock --------------------------------------------------------------------------------

-- procedure Send_QuorvaneInventory;1
-- A warehouse's stock at the marketer, one row per product of a pallet, to be ticked.
SELECT ACTNAME AS Code, ACTNAME AS Name, ACTNAME, PART, PARTDES, QUANT,
       (SELECT FalseBit FROM TypedValues) AS "Select"
FROM QuorvaneInventory
WHERE UserCode = @UserCode AND MarketerCode = @MarketerCode AND WARHS = @WARHS
ORDER BY ACTNAME, PART;

-- procedure Send_ShowPalletsInStock;1
-- The grower's own stock: pallets that notes to the marketer's stock (card type 10) took and no
-- note to the marketer (card type 3) has taken since.
SELECT l.PalletNo AS Code, l.PalletNo AS Name, l.PalletNo, (SELECT FalseBit FROM TypedValues) AS "Select"
FROM SendHD l
JOIN SendH h ON h.UserCode = l.UserCode AND h.UserSerial = l.MasterSerial AND h.CardType = 10
JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode AND c.MarketerCode = @MarketerCode
WHERE l.UserCode = @UserCode AND coalesce(l.PalletNo, '') <> ''
  AND NOT EXISTS (SELECT 1 FROM SendHD o
                  JOIN SendH oh ON oh.UserCode = o.UserCode AND oh.UserSerial = o.MasterSerial AND oh.CardType = 3
                  WHERE o.UserCode = @UserCode AND o.PalletNo = l.PalletNo)
GROUP BY l.PalletNo
ORDER BY l.PalletNo;

-- procedure Send_AddPalletFromStock
-- A pallet in stock joins a note: with a part, that product of the pallet in the marketer's
-- warehouse (weighed by the product's box weight); with part 0, the pallet's lines as the
-- grower's latest note to the stock had them. A pallet (or its product) already on the note stays
-- once. A pallet's first line counts the pallet.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The delivery note was not found' ELSE 'התעודה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @UserCode AND UserSerial = @SendSerial);
SELECT raise_error(CASE WHEN session_lang() = 2
    THEN 'Pallet ' || coalesce(@PalletNo, '') || ' (product ' || coalesce(@PART, '') || ') is not in the warehouse stock'
    ELSE 'המשטח ' || coalesce(@PalletNo, '') || ' (מוצר ' || coalesce(@PART, '') || ') אינו במלאי המחסן' END)
WHERE CAST(@PART AS INTEGER) <> 0
  AND NOT EXISTS (SELECT 1 FROM QuorvaneInventory WHERE UserCode = @UserCode AND MarketerCode = @MarketerCode
                  AND ACTNAME = @PalletNo AND PART = CAST(@PART AS INTEGER));
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'Pallet ' || coalesce(@PalletNo, '') || ' is not in stock'
                        ELSE 'המשטח ' || coalesce(@PalletNo, '') || ' אינו במלאי' END)
WHERE CAST(@PART AS INTEGER) = 0
  AND NOT EXISTS (SELECT 1 FROM SendHD l
                  JOIN SendH h ON h.UserCode = l.UserCode AND h.UserSerial = l.MasterSerial AND h.CardType = 10
                  JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
                  WHERE l.UserCode = @UserCode AND l.PalletNo = @PalletNo AND c.MarketerCode = @MarketerCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'Pallet ' || @PalletNo || ' is on the note already'
                        ELSE 'המשטח ' || @PalletNo || ' כבר נמצא בתעודה' END)
WHERE EXISTS (SELECT 1 FROM SendHD WHERE UserCode = @UserCode AND MasterSerial = @SendSerial
              AND (PalletNo = @PalletNo OR ExtPalletNo = @PalletNo)
              AND (CAST(@PART AS INTEGER) = 0 OR ExtProductCode = CAST(@PART AS INTEGER)));
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight, VornNo,
    PalletsNo, HatsNo, Sent, FullPallet, ExtProductCode, ExtPalletCode, GrowerSidurSerial, DiscountPercent,
    DiscountValue, BrutoPrice, Total, ExtPalletNo, PalletNo)
SELECT @UserCode, (SELECT coalesce(max(UserSerial), 0) + 1 FROM SendHD WHERE UserCode = @UserCode), @SendSerial,
       (SELECT coalesce(max(LineNumber), 0) + 1 FROM SendHD WHERE UserCode = @UserCode AND MasterSerial = @SendSerial),
       0, s.QUANT, s.QUANT * coalesce(p.FullWeight, 0), u.GrowerCode,
       CASE WHEN EXISTS (SELECT 1 FROM SendHD WHERE UserCode = @UserCode AND MasterSerial = @SendSerial
                         AND (PalletNo = @PalletNo OR ExtPalletNo = @PalletNo)) THEN 0 ELSE 1 END,
       CASE WHEN p.BoxesInPallet > 0 AND s.QUANT >= p.BoxesInPallet THEN 2 ELSE 0 END, 1,
       coalesce(p.BoxesInPallet > 0 AND s.QUANT >= p.BoxesInPallet, 0), s.PART,
       (SELECT min(Code) FROM ExtPallets WHERE MarketerCode = @MarketerCode), 0, 0, 0, 0, 0, @PalletNo, @PalletNo
FROM QuorvaneInventory s
JOIN Users u ON u.UserCode = @UserCode
LEFT JOIN ExtMarketerProducts p ON p.MarketerCode = @MarketerCode AND p.Code = s.PART
WHERE CAST(@PART AS INTEGER) <> 0 AND s.UserCode = @UserCode AND s.MarketerCode = @MarketerCode
  AND s.ACTNAME = @PalletNo AND s.PART = CAST(@PART AS INTEGER)
LIMIT 1;
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight, FieldCode,
    VornNo, PalletsNo, HatsNo, Sent, FieldNo, FullPallet, ExtProductCode, ExtPalletCode, GrowerSidurSerial,
    DiscountPercent, DiscountValue, BrutoPrice, Total, ExtPalletNo, BruttoWeight, PalletNo)
SELECT @UserCode,
       (SELECT coalesce(max(UserSerial), 0) FROM SendHD WHERE UserCode = @UserCode)
           + row_number() OVER (ORDER BY l.LineNumber, l.UserSerial),
       @SendSerial,
       (SELECT coalesce(max(LineNumber), 0) FROM SendHD WHERE UserCode = @UserCode AND MasterSerial = @SendSerial)
           + row_number() OVER (ORDER BY l.LineNumber, l.UserSerial),
       l.MarketerProductCode, l.Amount, l.Weight, l.FieldCode, l.VornNo, l.PalletsNo, l.HatsNo, 1, l.FieldNo,
       l.FullPallet, l.ExtProductCode, l.ExtPalletCode, 0, 0, 0, 0, 0, l.ExtPalletNo, l.BruttoWeight, l.PalletNo
FROM SendHD l
WHERE CAST(@PART AS INTEGER) = 0 AND l.UserCode = @UserCode AND l.PalletNo = @PalletNo
  AND l.MasterSerial = (SELECT max(h.UserSerial) FROM SendHD o
                        JOIN SendH h ON h.UserCode = o.UserCode AND h.UserSerial = o.MasterSerial AND h.CardType = 10
                        JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
                        WHERE o.UserCode = @UserCode AND o.PalletNo = @PalletNo AND c.MarketerCode = @MarketerCode);

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoPalletTransmissions;1
-- KVR's stock of the account's pallets in its two warehouses, and today's note to KVR sent: its
-- first pallet taken, its second refused with the packhouse's message. Runs after the demo
-- delivery notes.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has no demo delivery notes' AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = 9 AND CardType = 3);
INSERT OR IGNORE INTO QuorvaneInventory (UserCode, MarketerCode, WARHS, ACTNAME, PART, PARTDES, QUANT)
VALUES (@PUser, 104, 1, '1061', 7002, 'אבוקדו האס - ארגז 10 ק"ג', 80),
       (@PUser, 104, 1, '1062', 7003, 'מנגו קית - ארגז 4 ק"ג', 100),
       (@PUser, 104, 1, '1063', 7002, 'אבוקדו האס - ארגז 10 ק"ג', 40),
       (@PUser, 104, 1, '1063', 7004, 'ענבים ללא חרצנים - ארגז 4.5 ק"ג', 60),
       (@PUser, 104, 2, '1080', 7001, 'עגבניות שרי - ארגז 5 ק"ג', 120),
       (@PUser, 104, 2, '1081', 7004, 'ענבים ללא חרצנים - ארגז 4.5 ק"ג', 150);
UPDATE SendHD SET Transmited = date('now', 'localtime') || ' 07:40:00', InternalRemarks = NULL
WHERE UserCode = @PUser AND MasterSerial = 9 AND PalletNo = '1050';
UPDATE SendHD SET InternalRemarks = 'סוג המשטח אינו תואם למוצר'
WHERE UserCode = @PUser AND MasterSerial = 9 AND PalletNo = '1051';
