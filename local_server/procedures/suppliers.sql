-- Suppliers. A new supplier comes with its key, drawn from SP110_GetTableKey ("Suppliers").
-- The insert and update take no language: they refuse in the language of the login.

-- procedure SP25i_Suppliers;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The supplier name is missing' ELSE 'חסר שם הספק' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The user was not found' ELSE 'המשתמש לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The supplier number ' || coalesce(@PSerial, '') || ' is taken'
                        ELSE 'מספר הספק ' || coalesce(@PSerial, '') || ' כבר קיים' END)
WHERE @PSerial IS NULL OR EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO Suppliers (UserCode, UserSerial, Name, Address, City, Zip, Fax, Tel1, Tel2, Email, ContactPerson,
    Remarks, Active, CompanyNo)
VALUES (@PUser, @PSerial, @PName, @PAddress, @PCity, @PZip, @PFax, @PTel1, @PTel2, @PEmail, @PContactPerson,
    @PRemarks, coalesce(@PActive, 1), @PCompanyNo);

-- procedure SP25u_Suppliers;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The supplier name is missing' ELSE 'חסר שם הספק' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The supplier was not found' ELSE 'הספק לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE Suppliers SET Name = @PName, Address = @PAddress, City = @PCity, Zip = @PZip, Fax = @PFax,
    Tel1 = @PTel1, Tel2 = @PTel2, Email = @PEmail, ContactPerson = @PContactPerson, Remarks = @PRemarks,
    Active = coalesce(@PActive, 1), CompanyNo = @PCompanyNo
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP25d_Suppliers;1
-- Records that name the supplier keep it: each table of them adds its refusal here.
SELECT CASE WHEN @PLang = 2 THEN 'The supplier was not found' ELSE 'הספק לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSerial);
WITH r (English, Hebrew, Count) AS (
    SELECT 'purchase orders', 'הזמנות רכש',
           (SELECT count(*) FROM ProductsOrdersH WHERE UserCode = @PUser AND SupplierCode = @PSerial)
    UNION ALL SELECT 'bank diary lines', 'תנועות ביומן הבנק',
           (SELECT count(*) FROM BankDiary WHERE UserCode = @PUser AND PaymentSourceCode = 1
                                             AND SupplierCode = @PSerial)
    UNION ALL SELECT 'supplier invoices', 'חשבוניות ספק',
           (SELECT count(*) FROM ProductsInvoiceH WHERE UserCode = @PUser AND SupplierCode = @PSerial))
SELECT CASE WHEN @PLang = 2
            THEN 'The supplier ' || (SELECT Name FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSerial)
                 || ' cannot be deleted, it still has: ' || group_concat(English || ' (' || Count || ')', ', ')
            ELSE 'לא ניתן למחוק את הספק ' || (SELECT Name FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSerial)
                 || ', עדיין רשומות לו: ' || group_concat(Hebrew || ' (' || Count || ')', ', ') END AS "@PError"
FROM r WHERE Count > 0
HAVING count(*) > 0;
DELETE FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSerial;
