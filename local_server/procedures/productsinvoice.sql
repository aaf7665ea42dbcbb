-- Supplier invoices for inputs: the month and the search, the duplicate check, the headers'
-- writes, and the purchase-order lines an invoice settles. Calls without @PLang refuse in the
-- login's language.

-- procedure SP44s_ProductsInvoiceH;1
-- The invoices of one calendar month. BankDivide and FieldsDivide count the invoice's payments in
-- the bank diary and its shares among plots, "(0)" for none. The search gives the same columns:
-- sharing them through a temp table would make both procedures writes.
SELECT h.UserCode, h.UserSerial, h.InvoiceNo, h.SupplierCode, h.ADate, h.ValueDate, h.AYear, h.AMonth,
       h.NetPayment, h.Vat, h.TotMoney, h.PaymentMethodCode, h.CardNo, h.Certificate, h.PaymentsNo,
       h.FirstPaymentSum, h.NextPaymentSum, h.AccountSerial, h.Mishki, h.VATReport, h.PrecentFromVat, h.Remarks,
       h.InvoiceSubjectCode,
       '(' || (SELECT count(*) FROM Expenses e
               WHERE e.UserCode = h.UserCode AND e.ExpenseType = 7 AND e.ExpenseSerial = h.UserSerial) || ')'
           AS FieldsDivide,
       '(' || (SELECT count(*) FROM BankDiary b
               WHERE b.UserCode = h.UserCode AND b.PaymentSourceCode = 1 AND b.InvoiceSerial = h.UserSerial) || ')'
           AS BankDivide
FROM ProductsInvoiceH h
WHERE h.UserCode = @PUser AND h.AYear = @PYear AND h.AMonth = @PMonth
ORDER BY h.ADate, h.UserSerial;

-- procedure SP44sR_ProductsInvoiceH;1
-- The search: invoices dated in the range, of the suppliers listed (none listed: all), whose
-- number holds the text given (none: any number).
SELECT h.UserCode, h.UserSerial, h.InvoiceNo, h.SupplierCode, h.ADate, h.ValueDate, h.AYear, h.AMonth,
       h.NetPayment, h.Vat, h.TotMoney, h.PaymentMethodCode, h.CardNo, h.Certificate, h.PaymentsNo,
       h.FirstPaymentSum, h.NextPaymentSum, h.AccountSerial, h.Mishki, h.VATReport, h.PrecentFromVat, h.Remarks,
       h.InvoiceSubjectCode,
       '(' || (SELECT count(*) FROM Expenses e
               WHERE e.UserCode = h.UserCode AND e.ExpenseType = 7 AND e.ExpenseSerial = h.UserSerial) || ')'
           AS FieldsDivide,
       '(' || (SELECT count(*) FROM BankDiary b
               WHERE b.UserCode = h.UserCode AND b.PaymentSourceCode = 1 AND b.InvoiceSerial = h.UserSerial) || ')'
           AS BankDivide
FROM ProductsInvoiceH h
WHERE h.UserCode = @PUser
  AND h.ADate >= date(@PFromDate) AND h.ADate < date(@PToDate, '+1 day')
  AND (trim(coalesce(@PSuppliers, '')) = ''
       OR h.SupplierCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PSuppliers)))
  AND (trim(coalesce(@PInvoiceNo, '')) = '' OR instr(h.InvoiceNo, trim(@PInvoiceNo)) > 0)
ORDER BY h.ADate, h.UserSerial;

-- procedure SP44checkA_ProductsInvoiceH;1
-- Another invoice of the supplier with this number in the same year: -1 and its date.
SELECT 0 AS "@PResult", NULL AS "@PResultDate";
SELECT -1 AS "@PResult", ADate AS "@PResultDate"
FROM ProductsInvoiceH
WHERE UserCode = @PUser AND SupplierCode = @PSupplier AND AYear = @PYear AND InvoiceNo = trim(@PInvoiceNo)
  AND UserSerial <> coalesce(@PSerial, -1)
ORDER BY ADate, UserSerial
LIMIT 1;

-- fragment products_invoice_valid
-- What a header names is the account's own; its number and date are there.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice number is missing' ELSE 'חסר מספר החשבונית' END)
WHERE trim(coalesce(@PInvoiceNo, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice has no date' ELSE 'חסר תאריך החשבונית' END)
WHERE @PADate IS NULL;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The supplier was not found' ELSE 'הספק לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSupplierCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank account was not found' ELSE 'חשבון הבנק לא נמצא' END)
WHERE coalesce(@PAccountSerial, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM BankAccounts WHERE UserCode = @PUser AND UserSerial = @PAccountSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The subject was not found' ELSE 'הנושא לא נמצא' END)
WHERE coalesce(@PInvoiceSubjectCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PInvoiceSubjectCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The payment method was not found' ELSE 'צורת התשלום לא נמצאה' END)
WHERE coalesce(@PPaymentMethodCode, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM PaymentMethods WHERE Code = @PPaymentMethodCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The number of payments cannot be negative'
                        ELSE 'מספר התשלומים אינו יכול להיות שלילי' END)
WHERE coalesce(@PPaymentsNo, 0) < 0;

-- procedure SP44iA_ProductsInvoiceH;1
-- The year and month are the date's, whatever the caller computed.
-- use products_invoice_valid
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'ProductsInvoiceH',
        coalesce((SELECT max(UserSerial) FROM ProductsInvoiceH WHERE UserCode = @PUser), 0) + 1)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@PSerial";
INSERT INTO ProductsInvoiceH (UserCode, UserSerial, InvoiceNo, SupplierCode, ADate, ValueDate, AYear, AMonth,
    NetPayment, Vat, TotMoney, PaymentMethodCode, CardNo, Certificate, PaymentsNo, FirstPaymentSum, NextPaymentSum,
    AccountSerial, Mishki, VATReport, PrecentFromVat, Remarks, InvoiceSubjectCode)
VALUES (@PUser, @PSerial, trim(@PInvoiceNo), @PSupplierCode, @PADate, @PValueDate,
    CAST(strftime('%Y', @PADate) AS INTEGER), CAST(strftime('%m', @PADate) AS INTEGER),
    coalesce(@PNetPayment, 0), coalesce(@PVat, 0), coalesce(@PTotMoney, 0), nullif(@PPaymentMethodCode, 0), @PCardNo,
    @PCertificate, coalesce(@PPaymentsNo, 1), coalesce(@PFirstPaymentSum, 0), coalesce(@PNextPaymentSum, 0),
    nullif(@PAccountSerial, 0), coalesce(@PMishki, 1), coalesce(@PVATReport, 0), coalesce(@PPrecentFromVat, 100),
    @PRemarks, coalesce(@PInvoiceSubjectCode, 0));

-- procedure SP44u_ProductsInvoiceH;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ProductsInvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use products_invoice_valid
UPDATE ProductsInvoiceH SET InvoiceNo = trim(@PInvoiceNo), SupplierCode = @PSupplierCode, ADate = @PADate,
    ValueDate = @PValueDate, AYear = CAST(strftime('%Y', @PADate) AS INTEGER),
    AMonth = CAST(strftime('%m', @PADate) AS INTEGER), NetPayment = coalesce(@PNetPayment, 0),
    Vat = coalesce(@PVat, 0), TotMoney = coalesce(@PTotMoney, 0), PaymentMethodCode = nullif(@PPaymentMethodCode, 0),
    CardNo = @PCardNo, Certificate = @PCertificate, PaymentsNo = coalesce(@PPaymentsNo, 1),
    FirstPaymentSum = coalesce(@PFirstPaymentSum, 0), NextPaymentSum = coalesce(@PNextPaymentSum, 0),
    AccountSerial = nullif(@PAccountSerial, 0), Mishki = coalesce(@PMishki, 1), VATReport = coalesce(@PVATReport, 0),
    PrecentFromVat = coalesce(@PPrecentFromVat, 100), Remarks = @PRemarks,
    InvoiceSubjectCode = coalesce(@PInvoiceSubjectCode, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP44d_ProductsInvoiceH;1
-- What refers to the invoice keeps it: its payments, its shares among plots, and its order
-- lines (the client unlinks those first, in the same transaction).
SELECT CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM ProductsInvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial);
WITH r (English, Hebrew, Count) AS (
    SELECT 'bank diary payments', 'תשלומים ביומן הבנק',
           (SELECT count(*) FROM BankDiary WHERE UserCode = @PUser AND PaymentSourceCode = 1
                                             AND InvoiceSerial = @PSerial)
    UNION ALL SELECT 'shares among plots', 'חלוקה לחלקות',
           (SELECT count(*) FROM Expenses WHERE UserCode = @PUser AND ExpenseType = 7 AND ExpenseSerial = @PSerial)
    UNION ALL SELECT 'order lines', 'שורות הזמנה',
           (SELECT count(*) FROM ProductsOrdersD WHERE UserCode = @PUser AND InvoiceSerial = @PSerial))
SELECT CASE WHEN session_lang() = 2
            THEN 'Invoice ' || (SELECT InvoiceNo FROM ProductsInvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial)
                 || ' cannot be deleted, it still has: ' || group_concat(English || ' (' || Count || ')', ', ')
            ELSE 'לא ניתן למחוק את חשבונית ' || (SELECT InvoiceNo FROM ProductsInvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial)
                 || ', עדיין רשומות לה: ' || group_concat(Hebrew || ' (' || Count || ')', ', ') END AS "@PError"
FROM r WHERE Count > 0
HAVING count(*) > 0;
DELETE FROM ProductsInvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The order lines of an invoice -------------------------------------------------------------------

-- procedure SP45s_ProductsInvoiceD;1
-- The order lines the invoice settles; OrderNo is the purchase order's number.
SELECT d.MasterSerial AS OrderNo, p.Name AS LuProduct, d.OrderAmount, d.SupplyAmount, d.SupplyDate, d.UserSerial
FROM ProductsOrdersD d
LEFT JOIN Products p ON p.UserCode = d.UserCode AND p.UserSerial = d.ProductCode
WHERE d.UserCode = @PUser AND d.InvoiceSerial = @PInvoice
ORDER BY d.MasterSerial, d.UserSerial;

-- procedure SP45s_OpenProductsOrdersLines;1
-- The supplier's order lines that no invoice settles yet, order by order.
SELECT d.MasterSerial AS OrderNo, d.OrderAmount, d.SupplyAmount, d.SupplyDate, p.Name AS LuProduct, d.OrderDate,
       d.UserSerial
FROM ProductsOrdersH h
JOIN ProductsOrdersD d ON d.UserCode = h.UserCode AND d.MasterSerial = h.UserSerial
LEFT JOIN Products p ON p.UserCode = d.UserCode AND p.UserSerial = d.ProductCode
WHERE h.UserCode = @PUser AND h.SupplierCode = @PSupplier AND d.InvoiceSerial IS NULL
ORDER BY h.UserSerial, d.UserSerial;

-- procedure SP46u_ProductsOrderLinesForInvoice;1
-- Links the listed order lines to the invoice; an empty list links none. Each line must be an
-- open line of an order of the invoice's supplier, or nothing is linked.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ProductsInvoiceH WHERE UserCode = @PUser AND UserSerial = @PInvoiceSerial);
CREATE TEMP TABLE LinkedLines AS
SELECT DISTINCT CAST(trim(Item) AS INTEGER) AS Serial, trim(Item) AS Written
FROM comma_items(@PLines) WHERE trim(Item) <> '';
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'Order line ' || l.Written || ' is not an open line of the invoice''s supplier'
                        ELSE 'שורת הזמנה ' || l.Written || ' אינה שורה פתוחה של ספק החשבונית' END)
FROM temp.LinkedLines l
WHERE NOT EXISTS (
    SELECT 1 FROM ProductsOrdersD d
    JOIN ProductsOrdersH o ON o.UserCode = d.UserCode AND o.UserSerial = d.MasterSerial
    JOIN ProductsInvoiceH i ON i.UserCode = d.UserCode AND i.UserSerial = @PInvoiceSerial
    WHERE d.UserCode = @PUser AND d.UserSerial = l.Serial AND CAST(d.UserSerial AS TEXT) = l.Written
      AND o.SupplierCode = i.SupplierCode
      AND (d.InvoiceSerial IS NULL OR d.InvoiceSerial = @PInvoiceSerial))
LIMIT 1;
UPDATE ProductsOrdersD SET InvoiceSerial = @PInvoiceSerial
WHERE UserCode = @PUser AND UserSerial IN (SELECT Serial FROM temp.LinkedLines);
DROP TABLE temp.LinkedLines;

-- procedure SP46d_ProductsOrderLinesForInvoice;1
-- The line leaves its invoice and stays in its purchase order.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order line was not found' ELSE 'שורת ההזמנה לא נמצאה' END)
WHERE CAST(CAST(trim(coalesce(@PLines, '')) AS INTEGER) AS TEXT) <> trim(coalesce(@PLines, ''))
   OR NOT EXISTS (SELECT 1 FROM ProductsOrdersD
                  WHERE UserCode = @PUser AND UserSerial = CAST(trim(@PLines) AS INTEGER));
UPDATE ProductsOrdersD SET InvoiceSerial = NULL
WHERE UserCode = @PUser AND UserSerial = CAST(trim(@PLines) AS INTEGER);

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoProductsInvoices;1
-- This month's supplier invoices: the plant-protection supplier's for the pesticides of the first
-- order (its three lines, paid in three monthly payments), the fertiliser supplier's, paid once and
-- still to enter in the bank diary, and the packaging supplier's in two payments, whose order lines
-- are still to link. Runs after the demo purchase orders.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has no demo purchase orders' AS "@PError"
WHERE (SELECT count(*) FROM ProductsOrdersD WHERE UserCode = @PUser AND UserSerial IN (1, 2, 3)) < 3;
SELECT 'The account has supplier invoices already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM ProductsInvoiceH WHERE UserCode = @PUser);
WITH i (Serial, InvoiceNo, Day, Supplier, Net, Payments, First, Next, Method, Certificate, Remarks, Paid) AS (VALUES
    (1, '31870', 1, 2, 3625.0, 3, 1425.82, 1425.84, 3, '55150', 'חומרי הדברה לעונה', 10),
    (2, 'A-2207', 3, 1, 1800.0, 1, 2124.0, 0, 2, '61030', 'דשן שתילה', 15),
    (3, '5512', 5, 3, 2500.0, 2, 1475.0, 1475.0, 3, NULL, 'ארגזים ומשטחים', 30))
INSERT INTO ProductsInvoiceH (UserCode, UserSerial, InvoiceNo, SupplierCode, ADate, ValueDate, AYear, AMonth,
    NetPayment, Vat, TotMoney, PaymentMethodCode, Certificate, PaymentsNo, FirstPaymentSum, NextPaymentSum,
    AccountSerial, Mishki, VATReport, PrecentFromVat, Remarks, InvoiceSubjectCode)
SELECT @PUser, i.Serial, i.InvoiceNo, i.Supplier,
       date('now', 'localtime', 'start of month', printf('+%d days', i.Day - 1)) || ' 00:00:00',
       date('now', 'localtime', 'start of month', printf('+%d days', i.Day - 1 + i.Paid)) || ' 00:00:00',
       CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), CAST(strftime('%m', 'now', 'localtime') AS INTEGER),
       i.Net, round(i.Net * 0.18, 2), i.Net + round(i.Net * 0.18, 2), i.Method, i.Certificate, i.Payments, i.First,
       i.Next, (SELECT max(UserSerial) FROM BankAccounts WHERE UserCode = @PUser), 1, 0, 100, i.Remarks, 0
FROM i
WHERE EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = i.Supplier);
UPDATE ProductsOrdersD SET InvoiceSerial = 1 WHERE UserCode = @PUser AND UserSerial IN (1, 2, 3);
INSERT INTO TableKeys (UserCode, TableName, LastKey) VALUES (@PUser, 'ProductsInvoiceH', 3)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey, 3);
-- The first invoice's payments, a month apart from its value date.
WITH p (Number, Money) AS (VALUES (1, -1425.82), (2, -1425.84), (3, -1425.84))
INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
    PaymentSubjectCode, PaymentSubject, InvoiceNo, InvoiceSerial, PaymentMethodCode, Certificate, ADate, ValueDate,
    Remarks, Payed)
SELECT @PUser, coalesce((SELECT max(UserSerial) FROM BankDiary WHERE UserCode = @PUser), 0) + p.Number,
       h.AccountSerial, p.Money, 1, h.SupplierCode, 0, substr(h.Remarks, 1, 20), h.InvoiceNo, h.UserSerial,
       h.PaymentMethodCode, h.Certificate, h.ADate, date(h.ValueDate, printf('+%d months', p.Number - 1)) || ' 00:00:00',
       'תשלום מס'' ' || p.Number || ' מתוך 3', CASE WHEN p.Number = 1 THEN 1 ELSE 0 END
FROM p JOIN ProductsInvoiceH h ON h.UserCode = @PUser AND h.UserSerial = 1;
