-- Clients, their discounts and their branches. These procedures take no language: they refuse in
-- the language of the login.

-- Clients --------------------------------------------------------------------------------------

-- procedure SP500iA_Clients;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client name is missing' ELSE 'חסר שם הלקוח' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The user was not found' ELSE 'המשתמש לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
INSERT INTO Clients (UserCode, UserSerial, Name, Address, City, Zip, Fax, Tel1, Tel2, Email, ContactPerson,
    Remarks, AkivutFormula, MarketerCode, Active, CompanyNo)
VALUES (@PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM Clients WHERE UserCode = @PUser), @PName,
    @PAddress, @PCity, @PZip, @PFax, @PTel1, @PTel2, @PEmail, @PContactPerson, @PRemarks, @PAkivutFormula,
    coalesce(@PMarketerCode, 0), coalesce(@PActive, 1), @PCompanyNo)
RETURNING UserSerial AS "@PSerial";

-- fragment client_of_the_account
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client was not found' ELSE 'הלקוח לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP500u_Clients;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client name is missing' ELSE 'חסר שם הלקוח' END)
WHERE trim(coalesce(@PName, '')) = '';
-- use client_of_the_account
UPDATE Clients SET Name = @PName, Address = @PAddress, City = @PCity, Zip = @PZip, Fax = @PFax,
    Tel1 = @PTel1, Tel2 = @PTel2, Email = @PEmail, ContactPerson = @PContactPerson, Remarks = @PRemarks,
    AkivutFormula = @PAkivutFormula, MarketerCode = coalesce(@PMarketerCode, 0),
    Active = coalesce(@PActive, 1), CompanyNo = @PCompanyNo
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP500d_Clients;1
-- A client that delivery notes, branches, discounts, bank diary lines or invoices name stays; the
-- refusal counts them.
-- use client_of_the_account
WITH r (English, Hebrew, Count) AS (
    SELECT 'delivery notes', 'תעודות משלוח',
           (SELECT count(*) FROM SendH WHERE UserCode = @PUser AND ClientCode = @PSerial)
    UNION ALL SELECT 'branches', 'סניפים',
           (SELECT count(*) FROM ClientsD WHERE UserCode = @PUser AND ClientCode = @PSerial)
    UNION ALL SELECT 'discounts', 'הנחות',
           (SELECT count(*) FROM ClientsDiscounts WHERE UserCode = @PUser AND ClientCode = @PSerial)
    UNION ALL SELECT 'bank diary lines', 'תנועות ביומן הבנק',
           (SELECT count(*) FROM BankDiary WHERE UserCode = @PUser AND PaymentSourceCode = 2
                                             AND SupplierCode = @PSerial)
    UNION ALL SELECT 'invoices', 'חשבוניות',
           (SELECT count(*) FROM InvoiceH WHERE UserCode = @PUser AND ClientCode = @PSerial))
SELECT raise_error(CASE WHEN session_lang() = 2
    THEN 'The client cannot be deleted, it still has: '
         || group_concat(English || ' (' || Count || ')', ', ')
    ELSE 'לא ניתן למחוק את הלקוח, עדיין רשומים לו: ' || group_concat(Hebrew || ' (' || Count || ')', ', ') END)
FROM r WHERE Count > 0 HAVING count(*) > 0;
DELETE FROM Clients WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Discounts ------------------------------------------------------------------------------------
-- An empty date arrives as the zero date (30 December 1899) and is kept as no date. The update
-- and the delete name the row by its Serial alone: they reach only the logged-in account's rows.

-- procedure SP_ClientsDiscounts_Select;1
SELECT Serial, UserCode, ClientCode, FromDate, ToDate, FamilyCode, ProductCode, DiscountA, DiscountB,
       DiscountC, DiscountD, Tax1, Tax2
FROM ClientsDiscounts WHERE UserCode = @UserCode AND ClientCode = @ClientCode
ORDER BY FromDate, Serial;

-- fragment discount_checks
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The discount has no start date'
                        ELSE 'חסר תאריך התחלה להנחה' END)
WHERE @FromDate IS NULL OR date(@FromDate) = '1899-12-30';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The discount ends before it starts'
                        ELSE 'תאריך הסיום של ההנחה לפני תאריך ההתחלה' END)
WHERE @ToDate IS NOT NULL AND date(@ToDate) <> '1899-12-30' AND date(@ToDate) < date(@FromDate);

-- procedure SP_ClientsDiscounts_Insert;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client was not found' ELSE 'הלקוח לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @UserCode AND UserSerial = @ClientCode);
-- use discount_checks
INSERT INTO ClientsDiscounts (UserCode, ClientCode, FromDate, ToDate, FamilyCode, ProductCode, DiscountA,
    DiscountB, DiscountC, DiscountD, Tax1, Tax2)
VALUES (@UserCode, @ClientCode, @FromDate, CASE WHEN date(@ToDate) = '1899-12-30' THEN NULL ELSE @ToDate END,
    coalesce(@FamilyCode, 0), coalesce(@ProductCode, 0), coalesce(@DiscountA, 0), coalesce(@DiscountB, 0),
    coalesce(@DiscountC, 0), coalesce(@DiscountD, 0), coalesce(@Tax1, 0), coalesce(@Tax2, 0))
RETURNING Serial AS "@Serial";

-- fragment discount_of_the_session
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The discount was not found' ELSE 'ההנחה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ClientsDiscounts WHERE Serial = @Serial AND UserCode = session_account());

-- procedure SP_ClientsDiscounts_Update;1
-- use discount_of_the_session
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client was not found' ELSE 'הלקוח לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = session_account() AND UserSerial = @ClientCode);
-- use discount_checks
UPDATE ClientsDiscounts SET ClientCode = @ClientCode, FromDate = @FromDate,
    ToDate = CASE WHEN date(@ToDate) = '1899-12-30' THEN NULL ELSE @ToDate END,
    FamilyCode = coalesce(@FamilyCode, 0), ProductCode = coalesce(@ProductCode, 0),
    DiscountA = coalesce(@DiscountA, 0), DiscountB = coalesce(@DiscountB, 0),
    DiscountC = coalesce(@DiscountC, 0), DiscountD = coalesce(@DiscountD, 0),
    Tax1 = coalesce(@Tax1, 0), Tax2 = coalesce(@Tax2, 0)
WHERE Serial = @Serial AND UserCode = session_account();

-- procedure SP_ClientsDiscounts_Delete;1
-- use discount_of_the_session
DELETE FROM ClientsDiscounts WHERE Serial = @Serial AND UserCode = session_account();

-- Branches -------------------------------------------------------------------------------------
-- A branch's UserSerial is its Code in the shared branches list.

-- procedure SP76s_ClientsD;1
SELECT UserCode, Code AS UserSerial, ClientCode, Name, Remarks FROM ClientsD
WHERE UserCode = @PUser AND ClientCode = @PClient
ORDER BY Name;

-- procedure SP76i_ClientsD;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client was not found' ELSE 'הלקוח לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND UserSerial = @PClient);
INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, Remarks)
VALUES (@PUser, @PClient, (SELECT coalesce(max(Code), 0) + 1 FROM ClientsD WHERE UserCode = @PUser),
    coalesce(@PName, ''), @PRemarks)
RETURNING Code AS "@PSerial";

-- fragment branch_of_the_account
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The branch was not found' ELSE 'הסניף לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM ClientsD WHERE UserCode = @PUser AND Code = @PSerial);

-- procedure SP76u_ClientsD;1
-- use branch_of_the_account
UPDATE ClientsD SET Name = coalesce(@PName, ''), Remarks = @PRemarks
WHERE UserCode = @PUser AND Code = @PSerial;

-- procedure SP76d_ClientsD;1
-- A branch that delivery notes name stays.
-- use branch_of_the_account
SELECT raise_error(CASE WHEN session_lang() = 2
    THEN 'The branch cannot be deleted, it still has: delivery notes (' || count(*) || ')'
    ELSE 'לא ניתן למחוק את הסניף, עדיין רשומים לו: תעודות משלוח (' || count(*) || ')' END)
FROM SendH WHERE UserCode = @PUser AND (BranchCode = @PSerial OR ToBranchCode = @PSerial)
HAVING count(*) > 0;
DELETE FROM ClientsD WHERE UserCode = @PUser AND Code = @PSerial;

-- The demo account ------------------------------------------------------------------------------

-- fragment demo_clients_suppliers
-- Once per account: the marketer KVR (104) with its two receiving warehouses, two buyers and a
-- client no longer in use; discounts of every kind; three suppliers. The account markets through
-- KVR, so its products and client show the marketer.
INSERT OR IGNORE INTO Marketers (Code, Name, EngName, Quorvane) VALUES (104, 'KVR', 'KVR', 1);
UPDATE Users SET MarketersList = '104' WHERE UserCode = @PUser AND trim(MarketersList) = '';
WITH p (Serial, Name, Code, Family, Weight, Export) AS (VALUES
    (1, 'עגבניות שרי - ארגז 5 ק"ג', 5101, 1, 5.0, 0),
    (2, 'אבוקדו האס - ארגז 10 ק"ג', 5102, 17, 10.0, 1),
    (3, 'מנגו קית - ארגז 4 ק"ג', 5103, 18, 4.0, 1),
    (4, 'ענבים ללא חרצנים - ארגז 4.5 ק"ג', 5104, 19, 4.5, 1))
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, NameToPrint, MarketerCode, MarketerProductCode,
    FamilyCode, CalcWeightType, Export, ForSorting, Weight, UnitsPerBox, SortOrder, Active)
SELECT @PUser, p.Serial, p.Name, p.Name, 104, p.Code, p.Family, 1, p.Export, 0, p.Weight, 0, p.Serial, 1
FROM p
WHERE NOT EXISTS (SELECT 1 FROM MarketersProducts WHERE UserCode = @PUser);
WITH c (Serial, Name, Address, City, Zip, Fax, Tel1, Tel2, Email, Contact, Remarks, Marketer, Active,
       CompanyNo) AS (VALUES
    (1, 'KVR שיווק תוצרת חקלאית', 'רחוב המסילה 4', 'אשדוד', '7761204', '08-8561201', '08-8561200',
        NULL, 'orders@kvr.example', 'אורית מזרחי', 'משווק ליצוא', 104, 1, '514402871'),
    (2, 'דוכן האחים כהן - השוק הסיטונאי', 'השוק הסיטונאי, דוכן 12', 'צריפין', '7030000', NULL,
        '03-9604412', '052-4418820', NULL, 'יוסי כהן', 'תשלום שוטף + 30', 0, 1, '032514478'),
    (3, 'מרכול הכפר', 'רחוב הראשונים 7', 'כפר יהושע', '3006500', NULL, '04-9832201', NULL,
        'shop@kfar.example', 'מיכל לוי', NULL, 0, 1, '025581190'),
    (4, 'ירקות השרון', 'אזור התעשייה', 'כפר סבא', '4464301', NULL, '09-7651180', NULL, NULL,
        'שמעון דהן', 'הפסיק לקנות', 0, 0, '511298350'))
INSERT INTO Clients (UserCode, UserSerial, Name, Address, City, Zip, Fax, Tel1, Tel2, Email, ContactPerson,
    Remarks, MarketerCode, Active, CompanyNo)
SELECT @PUser, c.Serial, c.Name, c.Address, c.City, c.Zip, c.Fax, c.Tel1, c.Tel2, c.Email, c.Contact, c.Remarks,
       c.Marketer, c.Active, c.CompanyNo
FROM c
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser);
WITH b (Client, Code, Name, WHName, LocName, ToWH, Remarks) AS (VALUES
    (1, 1, 'מחסן KVR אשדוד', 'ASHDOD', '0', 1, 'קבלה 06:00-14:00'),
    (1, 2, 'מחסן KVR עמק חפר', 'HEFER', '0', 1, NULL),
    (2, 3, 'דוכן 12', NULL, NULL, 0, 'פריקה בכניסה הצפונית'))
INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, WHName, LocName, IsSendToWH, Remarks)
SELECT @PUser, b.Client, b.Code, b.Name, b.WHName, b.LocName, b.ToWH, b.Remarks
FROM b
WHERE NOT EXISTS (SELECT 1 FROM ClientsD WHERE UserCode = @PUser);
-- Every product of KVR, tomatoes in the first half of the season, and Hass avocado; the market
-- stall's discount on every product.
WITH d (Client, FromDay, ToDay, Family, Product, Percent) AS (VALUES
    (1, '-01-01 00:00:00', NULL, 0, 0, 2.0),
    (1, '-01-01 00:00:00', '-06-30 00:00:00', 1, 0, 5.0),
    (1, '-03-01 00:00:00', NULL, 17, 2, 7.5),
    (2, '-01-01 00:00:00', '-12-31 00:00:00', 0, 0, 3.0))
INSERT INTO ClientsDiscounts (UserCode, ClientCode, FromDate, ToDate, FamilyCode, ProductCode, DiscountA)
SELECT @PUser, d.Client, @PYear || d.FromDay, CASE WHEN d.ToDay IS NULL THEN NULL ELSE @PYear || d.ToDay END,
       d.Family, d.Product, d.Percent
FROM d
WHERE NOT EXISTS (SELECT 1 FROM ClientsDiscounts WHERE UserCode = @PUser);
WITH s (Serial, Name, Address, City, Zip, Fax, Tel1, Tel2, Email, Contact, Remarks, CompanyNo) AS (VALUES
    (1, 'דשני העמק', 'אזור התעשייה צפון', 'עפולה', '1810101', '04-6591101', '04-6591100',
        '050-6591100', 'sales@dshanim.example', 'רונן אברהם', 'דשנים ומצעים', '513377420'),
    (2, 'הגנת הצומח בע"מ', 'רחוב הכימאים 3', 'חיפה', '3303300', NULL, '04-8412233', NULL,
        'info@haganat.example', 'דנה שלום', 'חומרי הדברה', '512233845'),
    (3, 'אריזות הגליל', 'פארק תעשיות בר-לב', 'כרמיאל', '2014000', '04-9987711', '04-9987700', NULL,
        NULL, 'עמית נחום', 'ארגזים ומשטחים', '516620017'))
INSERT INTO Suppliers (UserCode, UserSerial, Name, Address, City, Zip, Fax, Tel1, Tel2, Email, ContactPerson,
    Remarks, Active, CompanyNo)
SELECT @PUser, s.Serial, s.Name, s.Address, s.City, s.Zip, s.Fax, s.Tel1, s.Tel2, s.Email, s.Contact, s.Remarks,
       1, s.CompanyNo
FROM s
WHERE NOT EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser);
