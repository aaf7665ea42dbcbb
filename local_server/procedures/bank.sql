-- The banks, the account's bank accounts and the bank diary. These procedures take no language:
-- they refuse in the language of the login.

-- procedure SP38s_Banks;1
SELECT Code, CASE WHEN session_lang() = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM Banks ORDER BY Name;

-- Bank accounts --------------------------------------------------------------------------------

-- fragment bank_account_valid
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The account name is missing' ELSE 'חסר שם החשבון' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The account number is missing' ELSE 'חסר מספר החשבון' END)
WHERE trim(coalesce(@PAccountNo, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The branch number is missing' ELSE 'חסר מספר הסניף' END)
WHERE trim(coalesce(@BranchNo, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank was not found' ELSE 'הבנק לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Banks WHERE Code = @PBankCode);

-- procedure SP39iA_BankAccounts;1
-- use bank_account_valid
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The user was not found' ELSE 'המשתמש לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
INSERT INTO BankAccounts (UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name, Remarks, MainAccount)
VALUES (@PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM BankAccounts WHERE UserCode = @PUser), @PBankCode,
    trim(@BranchNo), trim(@PAccountNo), @PName, @PRemarks, coalesce(@PMainAccount, 0))
RETURNING UserSerial AS "@PSerial";

-- procedure SP39u_BankAccounts;1
-- use bank_account_valid
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank account was not found' ELSE 'חשבון הבנק לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM BankAccounts WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE BankAccounts SET BankCode = @PBankCode, BranchNo = trim(@BranchNo), AccountNo = trim(@PAccountNo),
    Name = @PName, Remarks = @PRemarks, MainAccount = coalesce(@PMainAccount, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP39d_BankAccounts;1
-- Records that name the account keep it: each table of them adds its refusal here.
SELECT CASE WHEN session_lang() = 2 THEN 'The bank account was not found' ELSE 'חשבון הבנק לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM BankAccounts WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT CASE WHEN session_lang() = 2
            THEN 'The bank account cannot be deleted, it still has: bank diary lines (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את חשבון הבנק, עדיין רשומות בו: תנועות ביומן הבנק (' || count(*) || ')' END
       AS "@PError"
FROM BankDiary WHERE UserCode = @PUser AND AccountCode = @PSerial
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The bank account cannot be deleted, it still has: invoices (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את חשבון הבנק, עדיין רשומות בו: חשבוניות (' || count(*) || ')' END
       AS "@PError"
FROM InvoiceH WHERE UserCode = @PUser AND AccountSerial = @PSerial
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The bank account cannot be deleted, it still has: supplier invoices (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את חשבון הבנק, עדיין רשומות בו: חשבוניות ספק (' || count(*) || ')' END
       AS "@PError"
FROM ProductsInvoiceH WHERE UserCode = @PUser AND AccountSerial = @PSerial
HAVING count(*) > 0;
DELETE FROM BankAccounts WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The bank diary -------------------------------------------------------------------------------

-- procedure SP42s_BankDiary;1
-- The account's lines from a value date on.
SELECT UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode, PaymentSubjectCode,
       PaymentSubject, InvoiceNo, InvoiceSerial, ProductsOrderSerial, PaymentMethodCode, Certificate, CardNo,
       ADate, ValueDate, Remarks, Payed, Receipt
FROM BankDiary
WHERE UserCode = @PUser AND AccountCode = @PAccount AND (@PValueDate IS NULL OR ValueDate >= @PValueDate)
ORDER BY ValueDate, ADate, UserSerial;

-- fragment bank_line_valid
-- What every writer of a line names is the account's own; the amount keeps the sign it is sent
-- with (a payment below zero, a receipt above).
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank account was not found' ELSE 'חשבון הבנק לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM BankAccounts WHERE UserCode = @PUser AND UserSerial = @PAccountCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The amount is missing' ELSE 'חסר סכום' END)
WHERE @PTotMoney IS NULL;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The date or the value date is missing'
                        ELSE 'חסר תאריך ביצוע או תאריך פרעון' END)
WHERE @PADate IS NULL OR @PValueDate IS NULL;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The supplier or client was not found'
                        ELSE 'הספק או הלקוח לא נמצא' END)
WHERE NOT (@PPaymentSourceCode = 1 AND EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSupplierCode))
  AND NOT (@PPaymentSourceCode = 2 AND EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND UserSerial = @PSupplierCode));
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The payment method was not found' ELSE 'צורת התשלום לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM PaymentMethods WHERE Code = @PPaymentMethodCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The subject was not found' ELSE 'הנושא לא נמצא' END)
WHERE coalesce(@PPaymentSubjectCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PPaymentSubjectCode);

-- procedure SP42i_BankDiary;1
-- The key comes from the count SP110_GetTableKey keeps for "BankDiary", so the lines the
-- invoice payments write with a drawn key never meet these.
-- use bank_line_valid
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'BankDiary', (SELECT coalesce(max(UserSerial), 0) + 1 FROM BankDiary WHERE UserCode = @PUser))
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@PSerial";
INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
    PaymentSubjectCode, PaymentSubject, InvoiceNo, InvoiceSerial, ProductsOrderSerial, PaymentMethodCode,
    Certificate, CardNo, ADate, ValueDate, Remarks, Payed, Receipt)
VALUES (@PUser, @PSerial, @PAccountCode, @PTotMoney, @PPaymentSourceCode, @PSupplierCode,
    coalesce(@PPaymentSubjectCode, 0), @PPaymentSubject, @PInvoiceNo, @PInvoiceSerial, @PProductsOrderSerial,
    @PPaymentMethodCode, @PCertificate, @PCardNo, @PADate, @PValueDate, @PRemarks, coalesce(@PPayed, 0), @PReceipt);

-- procedure SP42u_BankDiary;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank diary line was not found'
                        ELSE 'התנועה לא נמצאה ביומן הבנק' END)
WHERE NOT EXISTS (SELECT 1 FROM BankDiary WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use bank_line_valid
UPDATE BankDiary SET AccountCode = @PAccountCode, TotMoney = @PTotMoney, PaymentSourceCode = @PPaymentSourceCode,
    SupplierCode = @PSupplierCode, PaymentSubjectCode = coalesce(@PPaymentSubjectCode, 0),
    PaymentSubject = @PPaymentSubject, InvoiceNo = @PInvoiceNo, InvoiceSerial = @PInvoiceSerial,
    ProductsOrderSerial = @PProductsOrderSerial, PaymentMethodCode = @PPaymentMethodCode,
    Certificate = @PCertificate, CardNo = @PCardNo, ADate = @PADate, ValueDate = @PValueDate,
    Remarks = @PRemarks, Payed = coalesce(@PPayed, 0), Receipt = @PReceipt
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP42d_BankDiary;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank diary line was not found'
                        ELSE 'התנועה לא נמצאה ביומן הבנק' END)
WHERE NOT EXISTS (SELECT 1 FROM BankDiary WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM BankDiary WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The demo account -----------------------------------------------------------------------------

-- fragment demo_bank
-- Two accounts and a quarter of movements around this month: payments to the plant-protection
-- supplier, receipts from the market stall and the village shop.
INSERT INTO BankAccounts (UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name, Remarks, MainAccount)
SELECT @PUser, a.Serial, a.Bank, a.Branch, a.No, a.Name, a.Remarks, a.Main
FROM (SELECT 1 AS Serial, 10 AS Bank, '012' AS Branch, '12-345678' AS No, 'חשבון המשק' AS Name,
             'חשבון עסקי ראשי' AS Remarks, 1 AS Main
      UNION ALL SELECT 2, 12, '645', '98765-4', 'חשבון ספקים', NULL, 0) a
WHERE NOT EXISTS (SELECT 1 FROM BankAccounts WHERE UserCode = @PUser);
WITH l (Account, Day, Source, Payer, Money, Subject, InvoiceNo, Method, Certificate, Payed) AS (VALUES
    (1, 2, 2, 2, 4250.0, 'מכירת עגבניות', '1041', 2, '80012', 1),
    (1, 5, 1, 2, -3180.5, 'חומרי הדברה', '7720', 3, '55102', 1),
    (1, 9, 2, 3, 1860.0, 'מכירת פלפלים', '1042', 3, '80015', 1),
    (1, 14, 1, 2, -2400.0, 'קוטל עשבים', '7722', 3, '55108', 1),
    (1, 20, 2, 2, 5120.0, 'מכירת עגבניות', '1045', 2, '80021', 1),
    (1, 26, 1, 2, -1275.0, 'דשן עלים', '7731', 4, '55113', 1),
    (1, 33, 2, 3, 2340.0, 'מכירת תותים', '1048', 3, '80024', 1),
    (1, 38, 1, 2, -960.0, 'שמן קיצי', '7741', 3, '55119', 0),
    (1, 44, 2, 2, 6010.0, 'מכירת עגבניות', '1052', 2, '80030', 0),
    (1, 49, 1, 2, -2890.0, 'חומרי הדברה', '7745', 3, '55124', 0),
    (1, 55, 2, 3, 1480.0, 'מכירת פלפלים', '1055', 3, '80033', 0),
    (1, 61, 1, 2, -3150.0, 'קוטל עשבים', '7752', 2, '55130', 0),
    (1, 68, 2, 2, 4790.0, 'מכירת עגבניות', '1059', 2, '80037', 0),
    (1, 75, 1, 2, -1640.0, 'חומרי הדברה', '7758', 3, '55136', 0),
    (1, 82, 2, 3, 2075.0, 'מכירת תותים', '1063', 3, '80041', 0),
    (1, 88, 1, 2, -1220.0, 'שמן קיצי', '7766', 5, '55141', 0),
    (2, 7, 1, 2, -850.0, 'מלכודות ניטור', '7724', 5, '61002', 1),
    (2, 21, 1, 2, -1320.0, 'רשתות נגד חרקים', '7729', 5, '61007', 1),
    (2, 37, 2, 2, 1200.0, 'החזר פיקדון', '1049', 1, '61011', 0),
    (2, 52, 1, 2, -850.0, 'מלכודות ניטור', '7750', 5, '61016', 0),
    (2, 67, 1, 2, -1410.0, 'רשתות נגד חרקים', '7756', 5, '61020', 0),
    (2, 83, 1, 2, -850.0, 'מלכודות ניטור', '7761', 5, '61025', 0))
INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
    PaymentSubjectCode, PaymentSubject, InvoiceNo, PaymentMethodCode, Certificate, ADate, ValueDate, Payed)
SELECT @PUser, row_number() OVER (ORDER BY l.Account, l.Day), l.Account, l.Money, l.Source, l.Payer, 0,
       l.Subject, l.InvoiceNo, l.Method, l.Certificate,
       date('now', 'localtime', 'start of month', '-1 month', printf('%+d days', l.Day - 3)) || ' 00:00:00',
       date('now', 'localtime', 'start of month', '-1 month', printf('%+d days', l.Day)) || ' 00:00:00', l.Payed
FROM l
WHERE NOT EXISTS (SELECT 1 FROM BankDiary WHERE UserCode = @PUser);
