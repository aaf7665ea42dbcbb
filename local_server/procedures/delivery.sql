-- Delivery notes: the note window's headers and lines, and the warehouses a transfer goes to.
-- Keys and note numbers are counted per account. Dates arrive with their time of day and are kept
-- as whole days; the zero date (30 December 1899) stands for no date. The header delete takes the
-- language of its call (@LangCode); the other refusals take the login's.

-- Listing ------------------------------------------------------------------------------------------

-- procedure SP502sA_SendH;1
-- The notes of one day and card type.
SELECT UserCode, UserSerial, SendNo, ClientCode, CarierCode, TruckNo, DriverName, Remarks, ADate, Closed, AYear,
       ExtNo, Boxes, CardType, BranchCode, Transmited, PickDate, TruckLeavingTime, PrintOriginal, Cancelled,
       NotForDebit, LastInvoiceSerial, ServiceBill, ToBranchCode, ClosureNum, ContainerNum
FROM SendH
WHERE UserCode = @PUser AND CardType = @PCardType
  AND ADate >= date(@PADate) AND ADate < date(@PADate, '+1 day')
ORDER BY SendNo, UserSerial;

-- procedure SP502sPickDate_SendH;1
-- The notes to the packhouse (card type 4) that a pick date's activities make.
SELECT UserCode, UserSerial, SendNo, ClientCode, CarierCode, TruckNo, DriverName, Remarks, ADate, Closed, AYear,
       ExtNo, Boxes, CardType, BranchCode, Transmited, PickDate, TruckLeavingTime, PrintOriginal, Cancelled,
       NotForDebit, LastInvoiceSerial, ServiceBill, ToBranchCode, ClosureNum, ContainerNum
FROM SendH
WHERE UserCode = @PUser AND CardType = 4
  AND PickDate >= date(@PPickDate) AND PickDate < date(@PPickDate, '+1 day')
ORDER BY SendNo, UserSerial;

-- procedure SP502sRange_SendH;1
-- A search: the dates only when @PDateRange is set; an empty client list or number means all. The
-- number is the note's own or its reference number.
SELECT UserCode, UserSerial, SendNo, ClientCode, CarierCode, TruckNo, DriverName, Remarks, ADate, Closed, AYear,
       ExtNo, Boxes, CardType, BranchCode, Transmited, PickDate, TruckLeavingTime, PrintOriginal, Cancelled,
       NotForDebit, LastInvoiceSerial, ServiceBill, ToBranchCode, ClosureNum, ContainerNum
FROM SendH
WHERE UserCode = @PUser AND CardType = @PCardType
  AND ADate >= CASE WHEN coalesce(@PDateRange, 0) <> 0 THEN date(@PFromDate) ELSE '0000-01-01' END
  AND ADate < CASE WHEN coalesce(@PDateRange, 0) <> 0 THEN date(@PToDate, '+1 day') ELSE '9999-12-31' END
  AND (trim(coalesce(@PClients, '')) = ''
       OR ClientCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PClients) WHERE trim(Item) <> ''))
  AND (trim(coalesce(@PDocNo, '')) = '' OR CAST(SendNo AS TEXT) = trim(@PDocNo) OR ExtNo = trim(@PDocNo))
  AND (coalesce(@PMarketer, 0) = 0
       OR ClientCode IN (SELECT UserSerial FROM Clients WHERE UserCode = @PUser AND MarketerCode = @PMarketer))
ORDER BY ADate, SendNo, UserSerial;

-- procedure SP503s_SendHD;1
SELECT UserSerial, UserCode, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight, FieldCode, VornNo,
       PalletsNo, HatsNo, Sent, FieldNo, PalletCode, BoxCode, FullPallet, Length, Packs, AmountInPack, Trols, Cont,
       AmountInCont, ExtProductCode, ExtPalletCode, Transmited, Recieved, Price, GrowerSidurSerial, Amount1,
       DiscountPercent, DiscountValue, BrutoPrice, InternalRemarks, Total, ExtPalletNo, BruttoWeight, PalletNo
FROM SendHD
WHERE UserCode = @PUser AND MasterSerial = @PMaster
ORDER BY LineNumber, UserSerial;

-- procedure SP_WareHousesPerGrower_Select;1
-- The client branches that are warehouses (@IsSendToWH 1), where a transfer can go; with
-- @MarketerCode, only the branches of that marketer's clients.
SELECT Code, Name FROM ClientsD
WHERE UserCode = @UserCode AND (coalesce(@IsSendToWH, 0) = 0 OR IsSendToWH = 1)
  AND (coalesce(@MarketerCode, 0) = 0
       OR ClientCode IN (SELECT UserSerial FROM Clients WHERE UserCode = @UserCode AND MarketerCode = @MarketerCode))
ORDER BY Name;

-- Headers ------------------------------------------------------------------------------------------

-- fragment send_header_parents
-- The client is the account's own, and so are the branch and the receiving warehouse when named.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client was not found' ELSE 'הלקוח לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND UserSerial = @PClientCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The branch was not found' ELSE 'הסניף לא נמצא' END)
WHERE coalesce(@PBranchCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM ClientsD WHERE UserCode = @PUser AND Code = @PBranchCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The receiving warehouse was not found'
                        ELSE 'המחסן המקבל לא נמצא' END)
WHERE coalesce(@PToBranchCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM ClientsD WHERE UserCode = @PUser AND Code = @PToBranchCode);

-- procedure SP502iB_SendH;1
-- use send_header_parents
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, CarierCode, TruckNo, DriverName, Remarks, ADate,
    Closed, AYear, ExtNo, Boxes, CardType, BranchCode, PickDate, TruckLeavingTime, Cancelled, NotForDebit,
    ServiceBill, ToBranchCode, ClosureNum, ContainerNum, MarketerCode, Import)
VALUES (@PUser,
    (SELECT coalesce(max(UserSerial), 0) + 1 FROM SendH WHERE UserCode = @PUser),
    (SELECT coalesce(max(SendNo), 0) + 1 FROM SendH WHERE UserCode = @PUser),
    @PClientCode, coalesce(@PCarierCode, 0), @PTruckNo, @PDriverName, @PRemarks, date(@PADate) || ' 00:00:00',
    coalesce(@PClosed, 0), @PAYear, @PExtNo, coalesce(@PBoxes, 0), @PCardType, coalesce(@PBranchCode, 0),
    CASE WHEN date(@PPickDate) > '1899-12-30' THEN date(@PPickDate) || ' 00:00:00' END, @PTruckLeavingTime,
    coalesce(@PCancelled, 0), coalesce(@PNotForDebit, 0), coalesce(@PServiceBill, 0),
    coalesce(@PToBranchCode, 0), @PClosureNum, @PContainerNum, coalesce(@PMarketerCode, 0), coalesce(@PImport, 0))
RETURNING UserSerial AS "@PSerial", SendNo AS "@PNewSendNo";

-- fragment send_note_of_the_account
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The delivery note was not found' ELSE 'התעודה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP502uC_SendH;1
-- use send_note_of_the_account
-- use send_header_parents
UPDATE SendH SET ClientCode = @PClientCode, CarierCode = coalesce(@PCarierCode, 0), TruckNo = @PTruckNo,
    DriverName = @PDriverName, Remarks = @PRemarks, ADate = date(@PADate) || ' 00:00:00',
    Closed = coalesce(@PClosed, 0), AYear = @PAYear, ExtNo = @PExtNo, Boxes = coalesce(@PBoxes, 0),
    CardType = @PCardType, BranchCode = coalesce(@PBranchCode, 0),
    Transmited = CASE WHEN date(@PTransmited) > '1899-12-30' THEN @PTransmited END,
    PickDate = CASE WHEN date(@PPickDate) > '1899-12-30' THEN date(@PPickDate) || ' 00:00:00' END,
    TruckLeavingTime = @PTruckLeavingTime, PrintOriginal = coalesce(@PPrintOriginal, 0),
    Cancelled = coalesce(@PCancelled, 0), NotForDebit = coalesce(@PNotForDebit, 0),
    ServiceBill = coalesce(@PServiceBill, 0), ToBranchCode = coalesce(@PToBranchCode, 0),
    ClosureNum = @PClosureNum, ContainerNum = @PContainerNum
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP502d_SendH;1
-- A note an invoice charged stays, as does one that still has lines: nothing goes with a note.
SELECT CASE WHEN @LangCode = 2 THEN 'The delivery note was not found' ELSE 'התעודה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT CASE WHEN @LangCode = 2
            THEN 'Delivery note ' || SendNo || ' cannot be deleted, an invoice has charged it'
            ELSE 'לא ניתן למחוק את תעודה ' || SendNo || ', היא חויבה בחשבונית' END AS "@PError"
FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial AND LastInvoiceSerial >= 1;
SELECT CASE WHEN @LangCode = 2
            THEN 'The delivery note cannot be deleted, it still has: invoice lines (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את התעודה, עדיין רשומות עליה: שורות חשבונית (' || count(*) || ')' END AS "@PError"
FROM InvoiceHD WHERE UserCode = @PUser AND SendSerial = @PSerial
HAVING count(*) > 0;
SELECT CASE WHEN @LangCode = 2
            THEN 'The delivery note cannot be deleted, it still has: lines (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את התעודה, עדיין רשומות בה: שורות (' || count(*) || ')' END AS "@PError"
FROM SendHD WHERE UserCode = @PUser AND MasterSerial = @PSerial
HAVING count(*) > 0;
DELETE FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Lines --------------------------------------------------------------------------------------------

-- fragment send_line_parents
-- The note is the account's, and so is the plot when one is named.
SELECT CASE WHEN session_lang() = 2 THEN 'The delivery note was not found' ELSE 'התעודה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END AS "@PError"
WHERE coalesce(@PFieldCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PFieldCode AND UserCode = @PUser);

-- procedure SP503i_SendHD;1
-- use send_line_parents
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight,
    FieldCode, VornNo, PalletsNo, HatsNo, Sent, FieldNo, PalletCode, BoxCode, FullPallet, Length, Packs,
    AmountInPack, Trols, Cont, AmountInCont, ExtProductCode, ExtPalletCode, Transmited, Price, GrowerSidurSerial,
    Amount1, DiscountPercent, DiscountValue, BrutoPrice, Total, ExtPalletNo, BruttoWeight, PalletNo)
VALUES (@PUser,
    (SELECT coalesce(max(UserSerial), 0) + 1 FROM SendHD WHERE UserCode = @PUser),
    @PMasterSerial,
    (SELECT coalesce(max(LineNumber), 0) + 1 FROM SendHD WHERE UserCode = @PUser AND MasterSerial = @PMasterSerial),
    coalesce(@PMarketerProductCode, 0), coalesce(@PAmount, 0), coalesce(@PWeight, 0), nullif(@PFieldCode, 0),
    @PVornNo, @PPalletsNo, @PHatsNo, coalesce(@PSent, 1), @PFieldNo, @PPalletCode, @PBoxCode,
    coalesce(@PFullPallet, 0), @PLength, @PPacks, @PAmountInPack, @PTrols, @PCont, @PAmountInCont,
    @PExtProductCode, @PExtPalletCode, CASE WHEN date(@PTransmited) > '1899-12-30' THEN @PTransmited END,
    @PPrice, coalesce(@PGrowerSidurSerial, 0), @PAmount1, coalesce(@DiscountPercent, 0),
    coalesce(@DiscountValue, 0), coalesce(@BrutoPrice, 0), coalesce(@PWeight, 0) * coalesce(@PPrice, 0),
    @ExtPalletNo, @BruttoWeight, @PPalletNo)
RETURNING UserSerial AS "@PSerial";

-- procedure SP503u_SendHD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The line was not found' ELSE 'השורה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM SendHD WHERE UserCode = @PUser AND UserSerial = @PSerial
                  AND MasterSerial = @PMasterSerial);
-- use send_line_parents
UPDATE SendHD SET LineNumber = coalesce(@PLineNumber, LineNumber),
    MarketerProductCode = coalesce(@PMarketerProductCode, 0), Amount = coalesce(@PAmount, 0),
    Weight = coalesce(@PWeight, 0), FieldCode = nullif(@PFieldCode, 0), VornNo = @PVornNo,
    PalletsNo = @PPalletsNo, HatsNo = @PHatsNo, Sent = coalesce(@PSent, 1), FieldNo = @PFieldNo,
    PalletCode = @PPalletCode, BoxCode = @PBoxCode, FullPallet = coalesce(@PFullPallet, 0), Length = @PLength,
    Packs = @PPacks, AmountInPack = @PAmountInPack, Trols = @PTrols, Cont = @PCont,
    AmountInCont = @PAmountInCont, ExtProductCode = @PExtProductCode, ExtPalletCode = @PExtPalletCode,
    Transmited = CASE WHEN date(@PTransmited) > '1899-12-30' THEN @PTransmited END, Price = @PPrice,
    Amount1 = @PAmount1, DiscountPercent = coalesce(@DiscountPercent, 0),
    DiscountValue = coalesce(@DiscountValue, 0), BrutoPrice = coalesce(@BrutoPrice, 0),
    Total = coalesce(@PWeight, 0) * coalesce(@PPrice, 0), ExtPalletNo = @ExtPalletNo,
    BruttoWeight = @BruttoWeight, PalletNo = @PPalletNo
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP503D_SendHD;1
-- A line whose packing items are recorded stays until they are removed, as does one an invoice's
-- line came from.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line was not found' ELSE 'השורה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM SendHD WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The line cannot be deleted, it still has: packing items (' || count(*) || ')'
                        ELSE 'לא ניתן למחוק את השורה, עדיין רשומים בה: פריטי אריזה (' || count(*) || ')' END)
FROM PackTree WHERE UserCode = @PUser AND TreeSource = 2 AND MasterSerial = @PSerial
HAVING count(*) > 0;
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The line cannot be deleted, it still has: invoice lines (' || count(*) || ')'
                        ELSE 'לא ניתן למחוק את השורה, עדיין רשומות עליה: שורות חשבונית (' || count(*) || ')' END)
FROM InvoiceHD WHERE UserCode = @PUser AND SendHDSerial = @PSerial
HAVING count(*) > 0;
DELETE FROM SendHD WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoDeliveryNotes;1
-- A week of delivery notes of every card type, ending today: marketing notes to the marketer and
-- the buyers, flowers, notes and pallets to KVR with its own products and pallet types, notes to
-- the packhouse by pick date and a transfer between KVR's warehouses. Runs after the demo data.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has no demo clients' AS "@PError"
WHERE (SELECT count(*) FROM Clients WHERE UserCode = @PUser AND UserSerial IN (1, 2, 3)) < 3;
SELECT 'The account has delivery notes already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser);
INSERT OR IGNORE INTO ExtMarketerProducts (MarketerCode, Code, Name, EngName, FullWeight, BoxesInPallet, LuSize)
VALUES (104, 7001, 'עגבניות שרי - ארגז 5 ק"ג', 'Cherry tomatoes - 5 kg box', 5, 120, 'M'),
       (104, 7002, 'אבוקדו האס - ארגז 10 ק"ג', 'Hass avocado - 10 kg box', 10, 80, '18'),
       (104, 7003, 'מנגו קית - ארגז 4 ק"ג', 'Keitt mango - 4 kg box', 4, 200, '10'),
       (104, 7004, 'ענבים ללא חרצנים - ארגז 4.5 ק"ג', 'Seedless grapes - 4.5 kg box', 4.5, 150, 'L');
INSERT OR IGNORE INTO ExtPallets (MarketerCode, Code, Name)
VALUES (104, 1, 'משטח עץ 100x120'), (104, 2, 'משטח יורו 80x120');
-- Flowers sold to the village shop, which markets through no marketer.
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, NameToPrint, MarketerCode, MarketerProductCode,
    CalcWeightType, Export, ForSorting, Weight, SortOrder, Active)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) FROM MarketersProducts WHERE UserCode = @PUser) + f.n,
       f.Name, f.Name, 0, f.Code, 0, 0, 0, 0, 10 + f.n, 1
FROM (SELECT 1 AS n, 'ורד אדום - אגד 10' AS Name, 6101 AS Code
      UNION ALL SELECT 2, 'גיבסנית - אגד', 6102) f;
CREATE TEMP TABLE DemoNotes (K INTEGER, Days INTEGER, CardType INTEGER, Client INTEGER, Branch INTEGER,
    ToBranch INTEGER, Closed INTEGER, Remarks TEXT, Driver TEXT, Truck TEXT, Leaving TEXT, ExtNo TEXT,
    Transmited INTEGER);
INSERT INTO DemoNotes VALUES
    (1, -6, 1, 1, 1, 0, 1, 'משלוח בוקר', 'משה לוי', '12-345-67', '06:30', '1180', 0),
    (2, -5, 1, 2, 3, 0, 1, NULL, 'משה לוי', '12-345-67', '07:00', NULL, 0),
    (3, -3, 1, 3, 0, 0, 0, 'לתאם פריקה מראש', 'אבי כהן', '45-678-90', '05:45', NULL, 0),
    (4, 0, 1, 1, 1, 0, 0, NULL, 'משה לוי', '12-345-67', '06:15', '1186', 0),
    (5, 0, 1, 2, 3, 0, 0, 'קירור עד הפריקה', 'אבי כהן', '45-678-90', '08:00', NULL, 0),
    (6, -4, 2, 3, 0, 0, 1, NULL, 'אבי כהן', '45-678-90', '06:00', NULL, 0),
    (7, 0, 2, 3, 0, 0, 0, 'ורדים לאירוע', NULL, NULL, NULL, NULL, 0),
    (8, -2, 3, 1, 1, 0, 1, NULL, 'משה לוי', '12-345-67', '06:00', '2231', 1),
    (9, 0, 3, 1, 2, 0, 0, NULL, 'משה לוי', '12-345-67', '06:10', NULL, 0),
    (10, -1, 4, 1, 0, 0, 0, 'לבית האריזה', 'אבי כהן', '45-678-90', '14:00', NULL, 0),
    (11, 0, 4, 1, 0, 0, 0, NULL, 'אבי כהן', '45-678-90', '13:30', NULL, 0),
    (12, -1, 10, 1, 1, 0, 0, 'משטחים למלאי', NULL, NULL, NULL, NULL, 0),
    (13, 0, 11, 1, 1, 2, 0, 'העברה לעמק חפר', 'משה לוי', '12-345-67', '09:00', NULL, 0);
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, Closed, AYear, ExtNo, CardType, BranchCode,
    ToBranchCode, PickDate, TruckNo, DriverName, TruckLeavingTime, Remarks, Transmited, ContainerNum, ClosureNum)
SELECT @PUser, n.K, 100 + n.K, n.Client, date('now', 'localtime', n.Days || ' days') || ' 00:00:00', n.Closed,
       CAST(strftime('%Y', 'now', 'localtime', n.Days || ' days') AS INTEGER), n.ExtNo, n.CardType, n.Branch,
       n.ToBranch,
       CASE WHEN n.CardType IN (1, 4) THEN date('now', 'localtime', n.Days || ' days') || ' 00:00:00' END,
       n.Truck, n.Driver, n.Leaving, n.Remarks,
       CASE WHEN n.Transmited = 1 THEN date('now', 'localtime', n.Days || ' days') || ' 10:20:00' END,
       CASE WHEN n.CardType = 11 THEN 'MSCU 481220-3' END, CASE WHEN n.CardType = 11 THEN '0078812' END
FROM DemoNotes n;
-- Product: the marketing products 1 to 4, the flowers after them, or KVR's own (70xx).
CREATE TEMP TABLE DemoLines (K INTEGER, Line INTEGER, Product INTEGER, ExtProduct INTEGER, Amount REAL,
    Weight REAL, Plot TEXT, Pallets REAL, Hats REAL, Full INTEGER, PalletNo TEXT, ExtPallet INTEGER,
    Price REAL, Discount REAL, Length INTEGER, InPack INTEGER, Trols INTEGER, Received INTEGER);
INSERT INTO DemoLines VALUES
    (1, 1, 1, NULL, 96, 480, '5', 2, 2, 1, NULL, NULL, 6.5, 2, NULL, NULL, NULL, 0),
    (1, 2, 2, NULL, 40, 400, '3', 1, 1, 0, NULL, NULL, 8.2, 2, NULL, NULL, NULL, 0),
    (2, 1, 1, NULL, 30, 150, '5', 0, 0, 0, NULL, NULL, 7, 3, NULL, NULL, NULL, 0),
    (2, 2, 4, NULL, 25, 112.5, '7', 0, 0, 0, NULL, NULL, 9.5, 3, NULL, NULL, NULL, 0),
    (3, 1, 3, NULL, 60, 240, '6', 1, 1, 0, NULL, NULL, 11, 0, NULL, NULL, NULL, 0),
    (4, 1, 1, NULL, 48, 240, '5', 1, 1, 1, NULL, NULL, 6.8, 2, NULL, NULL, NULL, 0),
    (4, 2, 2, NULL, 80, 800, '9', 2, 2, 1, NULL, NULL, 8.4, 2, NULL, NULL, NULL, 0),
    (4, 3, 4, NULL, 36, 162, '7', 1, 1, 0, NULL, NULL, 10.25, 2, NULL, NULL, NULL, 0),
    (5, 1, 3, NULL, 20, 80, '6', 0, 0, 0, NULL, NULL, 12.5, 3, NULL, NULL, NULL, 0),
    (6, 1, 5, NULL, 12, 120, '8', 0, 0, 0, NULL, NULL, 2.2, 0, 60, 10, 1, 0),
    (7, 1, 5, NULL, 20, 200, '8', 0, 0, 0, NULL, NULL, 2.4, 0, 70, 10, 2, 0),
    (7, 2, 6, NULL, 15, 150, '8', 0, 0, 0, NULL, NULL, 1.8, 0, 50, 10, 1, 0),
    (8, 1, NULL, 7002, 80, 800, '3', 1, 2, 1, '1042', 1, NULL, 0, NULL, NULL, NULL, 1),
    (8, 2, NULL, 7003, 200, 800, '6', 1, 2, 1, '1043', 1, NULL, 0, NULL, NULL, NULL, 1),
    (9, 1, NULL, 7004, 150, 675, '7', 1, 2, 1, '1050', 2, NULL, 0, NULL, NULL, NULL, 0),
    (9, 2, NULL, 7001, 60, 300, '5', 0, 0, 0, '1051', 2, NULL, 0, NULL, NULL, NULL, 0),
    (10, 1, 1, NULL, 40, 210, '4', 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, NULL, 0),
    (10, 2, 2, NULL, 35, 357, '9', 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, NULL, 0),
    (11, 1, 1, NULL, 50, 262.5, '5', 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, NULL, 0),
    (12, 1, NULL, 7002, 80, 800, '3', 1, 2, 1, '1061', 1, NULL, 0, NULL, NULL, NULL, 0),
    (12, 2, NULL, 7003, 100, 400, '6', 1, 1, 0, '1062', 2, NULL, 0, NULL, NULL, NULL, 0),
    (13, 1, NULL, 7002, 80, 800, NULL, 1, 0, 1, '1070', 1, NULL, 0, NULL, NULL, NULL, 0),
    (13, 2, NULL, 7004, 150, 675, NULL, 1, 0, 1, '1071', 2, NULL, 0, NULL, NULL, NULL, 0);
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Amount1, Weight,
    FieldCode, VornNo, PalletsNo, HatsNo, Sent, FieldNo, PalletCode, BoxCode, FullPallet, Length, Packs, AmountInPack, Trols,
    ExtProductCode, ExtPalletCode, Transmited, Recieved, Price, GrowerSidurSerial, DiscountPercent, DiscountValue,
    BrutoPrice, Total, ExtPalletNo, PalletNo)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) FROM SendHD WHERE UserCode = @PUser)
                   + row_number() OVER (ORDER BY l.K, l.Line),
       l.K, l.Line,
       CASE WHEN l.Product IS NULL THEN 0
            WHEN l.Product <= 4 THEN l.Product
            ELSE (SELECT max(UserSerial) FROM MarketersProducts WHERE UserCode = @PUser) - 6 + l.Product END,
       l.Amount, CASE WHEN h.CardType = 4 THEN l.Amount - 0.3 END, l.Weight, f.Code, u.GrowerCode, l.Pallets,
       l.Hats, 1, f.FieldNo,
       CASE WHEN l.Product IS NOT NULL AND l.Product <= 4 THEN 18 END,
       CASE WHEN l.Product IS NOT NULL AND l.Product <= 4 THEN 16 END, l.Full, l.Length, CASE WHEN l.InPack IS NOT NULL THEN l.Amount END,
       l.InPack, l.Trols, l.ExtProduct, l.ExtPallet,
       CASE WHEN l.Received = 1 THEN h.Transmited END, CASE WHEN l.Received = 1 THEN h.Transmited END,
       round(l.Price * (100 - l.Discount) / 100, 3), 0, l.Discount,
       round(coalesce(l.Price, 0) * l.Discount / 100, 3), l.Price,
       l.Weight * round(l.Price * (100 - l.Discount) / 100, 3),
       CASE WHEN l.PalletNo IS NOT NULL THEN 'Q' || l.PalletNo END, l.PalletNo
FROM DemoLines l
JOIN SendH h ON h.UserCode = @PUser AND h.UserSerial = l.K
JOIN Users u ON u.UserCode = @PUser
LEFT JOIN Fields f ON f.UserCode = @PUser AND f.FieldNo = l.Plot
    AND f.AYear = (SELECT max(AYear) FROM Fields WHERE UserCode = @PUser);
DROP TABLE DemoLines;
DROP TABLE DemoNotes;
