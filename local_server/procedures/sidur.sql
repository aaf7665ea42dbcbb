-- The marketers' daily orders to the grower: the lines of a marketing day and the grower's
-- approval of each. The lines themselves are the marketer's side's to write.

-- procedure SP82s_GrowersSidur;1
-- The labels to print start at the packs approved.
SELECT s.Serial, s.MarketerCode, s.UserCode, s.ADate, s.ExtProductCode, s.AmountOrdered, s.BoxesInPallet,
       s.PalletsOrdered, s.AmountGrower, s.AmountSupplied, s.MarketerTime, s.GrowerTime, s.Remarks, s.FieldCode,
       s.AmountGrower AS AmountToPrint, coalesce(t.Name, '') AS LuExtTransit, s.ExtTransitCode, s.ExtSidurID,
       s.ExtSidurLineID, s.ExtOrderID
FROM GrowersSidur s
LEFT JOIN ExtTransits t ON t.MarketerCode = s.MarketerCode AND t.Code = s.ExtTransitCode
WHERE s.UserCode = @PUser AND s.MarketerCode = @PMarketer
  AND s.ADate >= date(@PDate) AND s.ADate < date(@PDate, '+1 day')
ORDER BY s.Serial;

-- procedure SP82u_GrowersSidur;1
-- The grower's part of the line only: the packs approved, the plot and the remarks, stamped
-- with the time of the approval. What the marketer ordered stays as the marketer wrote it, and
-- the plot is one of the account's.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order line was not found'
                        ELSE 'שורת ההזמנה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM GrowersSidur
                  WHERE Serial = @PSerial AND UserCode = @PUser AND MarketerCode = @PMarketer);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END)
WHERE coalesce(@PFieldCode, 0) > 0
  AND NOT EXISTS (SELECT 1 FROM Fields WHERE Code = @PFieldCode AND UserCode = @PUser);
UPDATE GrowersSidur
SET AmountGrower = coalesce(@PAmountGrower, 0),
    FieldCode = CASE WHEN coalesce(@PFieldCode, 0) > 0 THEN @PFieldCode END,
    Remarks = @PRemarks,
    GrowerTime = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
WHERE Serial = @PSerial AND UserCode = @PUser AND MarketerCode = @PMarketer;

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoGrowersSidur;1
-- Dunvar's (103) orders of today, two of them approved with their plots, and yesterday's, all
-- supplied; Tarpol's (116) of today; their transits and pallet types; the two marketers'
-- clients with the warehouses that receive the grower's notes, one of Dunvar's and two of Tarpol's.
-- Runs after the demo marketers.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has daily orders already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM GrowersSidur WHERE UserCode = @PUser);
INSERT OR IGNORE INTO ExtTransits (MarketerCode, Code, Name)
VALUES (103, 1, 'טרנזיט צפון'), (103, 2, 'טרנזיט מרכז'), (116, 1, 'טרנזיט דרום');
INSERT OR IGNORE INTO ExtPallets (MarketerCode, Code, Name)
VALUES (103, 1, 'משטח עץ 100x120'), (103, 2, 'משטח יורו 80x120'), (116, 1, 'משטח הדרים 100x120');
WITH plots (N, Code) AS (
    SELECT row_number() OVER (ORDER BY CAST(FieldNo AS INTEGER), Code), Code FROM Fields
    WHERE UserCode = @PUser AND Active = 1
      AND AYear = (SELECT max(AYear) FROM Fields WHERE UserCode = @PUser)),
o (K, Marketer, Days, Product, Ordered, Boxes, Pallets, Approved, Supplied, Plot, Transit, Remarks, OrderedAt)
AS (VALUES
    (1, 103, -1, 3101, 320, 160, 2.0, 320, 320, 1, 1, NULL, '07:40'),
    (2, 103, -1, 3102, 120, 120, 1.0, 120, 110, 2, 1, 'חסרו 10 ארגזים', '07:45'),
    (3, 103, 0, 3101, 480, 160, 3.0, 480, NULL, 1, 1, NULL, '06:55'),
    (4, 103, 0, 3102, 240, 120, 2.0, 180, NULL, 2, 2, 'המשטח השני בצהריים', '07:05'),
    (5, 103, 0, 3103, 130, 130, 1.0, 0, NULL, NULL, 2, NULL, '07:10'),
    (6, 103, 0, 3104, 50, 100, 0.5, 0, NULL, NULL, 1, NULL, '07:30'),
    (7, 116, 0, 1611, 128, 64, 2.0, 64, NULL, 3, 1, NULL, '08:10'),
    (8, 116, 0, 1612, 90, 90, 1.0, 0, NULL, NULL, 1, NULL, '08:15'))
INSERT INTO GrowersSidur (MarketerCode, UserCode, ADate, ExtProductCode, AmountOrdered, BoxesInPallet,
    PalletsOrdered, AmountGrower, AmountSupplied, MarketerTime, GrowerTime, Remarks, FieldCode, ExtTransitCode,
    ExtSidurID, ExtSidurLineID, ExtOrderID)
SELECT o.Marketer, @PUser, date('now', 'localtime', o.Days || ' days') || ' 00:00:00', o.Product, o.Ordered, o.Boxes,
       o.Pallets, o.Approved, o.Supplied,
       date('now', 'localtime', (o.Days - 1) || ' days') || ' ' || o.OrderedAt || ':00',
       CASE WHEN o.Approved > 0 THEN date('now', 'localtime', (o.Days - 1) || ' days') || ' 16:20:00' END,
       o.Remarks, (SELECT Code FROM plots WHERE N = o.Plot), o.Transit,
       5000 + o.Days, o.K, 90000 + o.K
FROM o ORDER BY o.K;
WITH m (Marketer, Name) AS (VALUES (103, 'דונבר'), (116, 'טרפול הדרים'))
INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode, Active)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) FROM Clients WHERE UserCode = @PUser)
                   + row_number() OVER (ORDER BY m.Marketer), m.Name, m.Marketer, 1
FROM m
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND MarketerCode = m.Marketer);
WITH w (Step, Marketer, Name, WHName) AS (VALUES
    (1, 103, 'מחסן דונבר באר טוביה', 'BT-1'), (2, 116, 'בית אריזה טרפול רחובות', 'RH-1'),
    (3, 116, 'מחסן טרפול עמק חפר', 'EH-2'))
INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, WHName, LocName, IsSendToWH)
SELECT @PUser, (SELECT min(UserSerial) FROM Clients WHERE UserCode = @PUser AND MarketerCode = w.Marketer),
       (SELECT coalesce(max(Code), 0) FROM ClientsD WHERE UserCode = @PUser) + w.Step, w.Name, w.WHName, '0', 1
FROM w
WHERE NOT EXISTS (SELECT 1 FROM ClientsD d JOIN Clients c ON c.UserCode = d.UserCode AND c.UserSerial = d.ClientCode
                  WHERE d.UserCode = @PUser AND c.MarketerCode IN (103, 116));
