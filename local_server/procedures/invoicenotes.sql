-- Delivery notes into produce invoices, prices per product of an invoice or of a note, and an
-- invoice's payments in the bank diary. These procedures take no language: they refuse in the
-- language of the login.

-- Open notes and completions ----------------------------------------------------------------------

-- procedure SPL_GetOpenSendA;1
-- The client's notes of the card type that no invoice charges yet and that have lines; a
-- cancelled note and one marked not for debit are charged by nobody. LuFamily names the
-- families of the note's products in the login's language.
SELECT h.UserSerial, h.SendNo, h.ADate, h.ExtNo, n.LuFamily
FROM SendH h
JOIN SendHFamilies n ON n.UserCode = h.UserCode AND n.UserSerial = h.UserSerial
WHERE h.UserCode = @PUser AND h.ClientCode = @PClientCode AND h.CardType = @PCardType AND h.LastInvoiceSerial < 1
  AND h.Cancelled = 0 AND h.NotForDebit = 0
  AND EXISTS (SELECT 1 FROM SendHD l WHERE l.UserCode = h.UserCode AND l.MasterSerial = h.UserSerial)
ORDER BY h.ADate, h.SendNo, h.UserSerial;

-- procedure SPL_GetOpenSendCompletion;1
-- The client's notes of the card type dated in the range (whole days) that an invoice charged:
-- their prices are what a completion adds to.
SELECT h.UserSerial, h.SendNo, h.ADate, h.ExtNo, n.LuFamily
FROM SendH h
JOIN SendHFamilies n ON n.UserCode = h.UserCode AND n.UserSerial = h.UserSerial
WHERE h.UserCode = @PUser AND h.ClientCode = @PClientCode AND h.CardType = @PCardType
  AND h.ADate >= date(@PFromDate) AND h.ADate < date(@PToDate, '+1 day')
  AND h.LastInvoiceSerial >= 1 AND h.Cancelled = 0
ORDER BY h.ADate, h.SendNo, h.UserSerial;

-- fragment invoice_of_notes
-- The invoice the notes go into, and the notes the list names: the account's own, of the
-- invoice's client and card type.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PInvoiceSerial);
CREATE TEMP TABLE NotesIn (Serial INTEGER PRIMARY KEY);
INSERT OR IGNORE INTO NotesIn (Serial)
SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PSendList)
WHERE trim(Item) <> '' AND trim(Item) <> '-1' AND trim(Item) NOT GLOB '*[^0-9]*';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The list of delivery notes is not valid'
                        ELSE 'רשימת תעודות המשלוח אינה תקינה' END)
FROM comma_items(@PSendList)
WHERE trim(Item) <> '' AND trim(Item) GLOB '*[^0-9]*' AND NOT (trim(Item) = '-1' AND trim(@PSendList) = '-1')
LIMIT 1;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The delivery note was not found' ELSE 'תעודת המשלוח לא נמצאה' END)
FROM NotesIn n
WHERE NOT EXISTS (SELECT 1 FROM SendH h WHERE h.UserCode = @PUser AND h.UserSerial = n.Serial)
LIMIT 1;
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'Delivery note ' || h.SendNo || ' is not of the invoice''s client and card type'
                        ELSE 'תעודה ' || h.SendNo || ' אינה של הלקוח וסוג הכרטיס של החשבונית' END)
FROM NotesIn n
JOIN SendH h ON h.UserCode = @PUser AND h.UserSerial = n.Serial
JOIN InvoiceH i ON i.UserCode = @PUser AND i.UserSerial = @PInvoiceSerial
WHERE h.ClientCode <> i.ClientCode OR h.CardType <> i.CardType
LIMIT 1;

-- fragment invoice_line_keys
-- The account's key count for "InvoiceHD" stands at its highest line at least: before new lines
-- take the keys after it, and after them.
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'InvoiceHD', coalesce((SELECT max(UserSerial) FROM InvoiceHD WHERE UserCode = @PUser), 0))
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey, excluded.LastKey);

-- procedure SPL_AddSendToInvoice;1
-- Each line of the listed notes becomes a line of the invoice at the note's prices, and the
-- notes are charged by it. The lines take keys after the account's key count for "InvoiceHD".
-- use invoice_of_notes
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'Delivery note ' || h.SendNo || ' is charged by an invoice already'
                        ELSE 'תעודה ' || h.SendNo || ' חויבה כבר בחשבונית' END)
FROM NotesIn n JOIN SendH h ON h.UserCode = @PUser AND h.UserSerial = n.Serial
WHERE h.LastInvoiceSerial >= 1 OR h.Cancelled = 1 OR h.NotForDebit = 1
LIMIT 1;
-- use invoice_line_keys
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, SendDate, ADate, ExtNo, ProductCode,
    Amount, Weight, BrutoPrice, DiscountPercent, DiscountValue, Price, Total, Net, Length, Packs, AmountInPack,
    Trols, Cont, AmountInCont, FullPallet, completion, SendHDSerial)
SELECT @PUser,
       (SELECT LastKey FROM TableKeys WHERE UserCode = @PUser AND TableName = 'InvoiceHD')
           + row_number() OVER (ORDER BY h.ADate, h.SendNo, h.UserSerial, l.LineNumber, l.UserSerial),
       @PInvoiceSerial, h.UserSerial, h.SendNo, date(h.ADate) || ' 00:00:00', date(h.ADate) || ' 00:00:00', h.ExtNo,
       l.MarketerProductCode, l.Amount, l.Weight, coalesce(l.BrutoPrice, 0), l.DiscountPercent, l.DiscountValue,
       coalesce(l.Price, 0), round(l.Weight * coalesce(l.Price, 0), 3), 0, l.Length, l.Packs, l.AmountInPack, l.Trols,
       l.Cont, l.AmountInCont, l.FullPallet, 0, l.UserSerial
FROM NotesIn n
JOIN SendH h ON h.UserCode = @PUser AND h.UserSerial = n.Serial
JOIN SendHD l ON l.UserCode = h.UserCode AND l.MasterSerial = h.UserSerial;
-- use invoice_line_keys
UPDATE SendH SET LastInvoiceSerial = @PInvoiceSerial
WHERE UserCode = @PUser AND UserSerial IN (SELECT Serial FROM NotesIn);
DROP TABLE NotesIn;

-- procedure SPL_AddSendToInvoiceCompletion;1
-- A completion line per note and product of the listed notes ("-1": of every note of the range
-- that an invoice charged), with the note's quantity and weight of the product and no price
-- yet: the prices per product give it. A note and product this invoice completes already gets
-- no second line; the notes stay charged by the invoices that charged them.
-- use invoice_of_notes
INSERT OR IGNORE INTO NotesIn (Serial)
SELECT h.UserSerial FROM SendH h JOIN InvoiceH i ON i.UserCode = @PUser AND i.UserSerial = @PInvoiceSerial
WHERE trim(@PSendList) = '-1' AND h.UserCode = @PUser AND h.ClientCode = i.ClientCode AND h.CardType = i.CardType
  AND h.ADate >= date(@PFromDate) AND h.ADate < date(@PToDate, '+1 day') AND h.LastInvoiceSerial >= 1
  AND h.Cancelled = 0;
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'Delivery note ' || h.SendNo || ' is not charged by an invoice in the date range'
                        ELSE 'תעודה ' || h.SendNo || ' אינה תעודה שחויבה בחשבונית בטווח התאריכים' END)
FROM NotesIn n JOIN SendH h ON h.UserCode = @PUser AND h.UserSerial = n.Serial
WHERE h.LastInvoiceSerial < 1 OR h.Cancelled = 1
   OR h.ADate < date(@PFromDate) OR h.ADate >= date(@PToDate, '+1 day')
LIMIT 1;
-- use invoice_line_keys
WITH g AS (
    SELECT h.UserSerial AS Note, h.SendNo, h.ADate, h.ExtNo, l.MarketerProductCode AS Product, sum(l.Amount) AS Amount,
           sum(l.Weight) AS Weight
    FROM NotesIn n
    JOIN SendH h ON h.UserCode = @PUser AND h.UserSerial = n.Serial
    JOIN SendHD l ON l.UserCode = h.UserCode AND l.MasterSerial = h.UserSerial
    WHERE NOT EXISTS (SELECT 1 FROM InvoiceHD d
                      WHERE d.UserCode = @PUser AND d.MasterSerial = @PInvoiceSerial AND d.completion = 1
                        AND d.SendSerial = h.UserSerial AND d.ProductCode = l.MarketerProductCode)
    GROUP BY h.UserSerial, l.MarketerProductCode)
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, SendDate, ADate, ExtNo, ProductCode,
    Amount, Weight, BrutoPrice, DiscountPercent, DiscountValue, Price, Total, Net, FullPallet, completion)
SELECT @PUser,
       (SELECT LastKey FROM TableKeys WHERE UserCode = @PUser AND TableName = 'InvoiceHD')
           + row_number() OVER (ORDER BY g.ADate, g.SendNo, g.Note, g.Product),
       @PInvoiceSerial, g.Note, g.SendNo, date(g.ADate) || ' 00:00:00', date(g.ADate) || ' 00:00:00', g.ExtNo,
       g.Product, g.Amount, g.Weight, 0, 0, 0, 0, 0, 0, 0, 1
FROM g;
-- use invoice_line_keys
DROP TABLE NotesIn;

-- Prices per product ------------------------------------------------------------------------------

-- procedure SP65sA_ProductsPerInvoice;1
-- The weights of a document in groups: an invoice's lines (card type 1) by product, or by note
-- and product (query type 2), completions apart; a delivery note's lines (card type 2) by
-- product. A group's price is its sum over its weight.
SELECT CASE WHEN @PQryType = 2 THEN d.SendNo ELSE 0 END AS SendNo,
       CASE WHEN @PQryType = 2 THEN d.SendSerial ELSE 0 END AS SendSerial,
       CASE WHEN @PQryType = 2 THEN coalesce(max(d.ExtNo), '') ELSE '' END AS ExtNo,
       d.ProductCode, max(p.Name) AS Name, sum(d.Weight) AS Weight, d.completion AS Completion,
       CASE WHEN sum(d.Weight) <> 0 THEN round(sum(d.Total) / sum(d.Weight), 4) ELSE 0.0 END AS Price,
       round(sum(d.Total), 4) AS Total
FROM InvoiceHD d
LEFT JOIN MarketersProducts p ON p.UserCode = d.UserCode AND p.UserSerial = d.ProductCode
WHERE coalesce(@PCardType, 1) = 1 AND d.UserCode = @PUser AND d.MasterSerial = @PInvoiceSerial
GROUP BY CASE WHEN @PQryType = 2 THEN d.SendSerial ELSE 0 END, CASE WHEN @PQryType = 2 THEN d.SendNo ELSE 0 END,
         d.ProductCode, d.completion
UNION ALL
SELECT h.SendNo, h.UserSerial, coalesce(h.ExtNo, ''), l.MarketerProductCode, max(p.Name), sum(l.Weight), 0,
       CASE WHEN sum(l.Weight) <> 0 THEN round(sum(coalesce(l.Total, l.Weight * coalesce(l.Price, 0))) / sum(l.Weight), 4)
            ELSE 0.0 END,
       round(sum(coalesce(l.Total, l.Weight * coalesce(l.Price, 0))), 4)
FROM SendH h
JOIN SendHD l ON l.UserCode = h.UserCode AND l.MasterSerial = h.UserSerial
LEFT JOIN MarketersProducts p ON p.UserCode = l.UserCode AND p.UserSerial = l.MarketerProductCode
WHERE @PCardType = 2 AND h.UserCode = @PUser AND h.UserSerial = @PInvoiceSerial
GROUP BY l.MarketerProductCode
ORDER BY 1, 5, 7;

-- procedure SP65uB_ProductsPricesPerInvoice;1
-- @PData: seven values a priced group (note key, note number, external number, product,
-- weight, sum, "True" for a completion). The group's sum is spread on its lines by their
-- weight, rounded to three decimals, the heaviest line taking what rounding leaves, so the
-- lines add up to the sum; each line's price is its share over its weight, with no discount,
-- as when a line's total is typed. A group of no weight shares its sum evenly and keeps a
-- price of 0. A note an invoice charged is priced on the invoice.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The document type is not valid' ELSE 'סוג המסמך אינו תקין' END)
WHERE coalesce(@PCardType, 1) NOT IN (1, 2);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE coalesce(@PCardType, 1) = 1
  AND NOT EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PInvoiceSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The delivery note was not found' ELSE 'תעודת המשלוח לא נמצאה' END)
WHERE @PCardType = 2 AND NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PInvoiceSerial);
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'Delivery note ' || SendNo || ' is charged by an invoice: its prices are entered on the invoice'
                        ELSE 'תעודה ' || SendNo || ' חויבה בחשבונית: מחיריה מוזנים בחשבונית' END)
FROM SendH WHERE @PCardType = 2 AND UserCode = @PUser AND UserSerial = @PInvoiceSerial AND LastInvoiceSerial >= 1;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The prices sent are not whole' ELSE 'המחירים שנשלחו אינם שלמים' END)
WHERE trim(coalesce(@PData, '')) <> '' AND (SELECT count(*) FROM comma_items(@PData)) % 7 <> 0;
CREATE TEMP TABLE PricesIn (R INTEGER PRIMARY KEY, SendSerial TEXT, SendNo TEXT, ProductCode TEXT, Weight TEXT,
    Total TEXT, Completion TEXT);
WITH i AS (SELECT Pos, trim(Item) AS v FROM comma_items(@PData) WHERE trim(coalesce(@PData, '')) <> '')
INSERT INTO PricesIn (R, SendSerial, SendNo, ProductCode, Weight, Total, Completion)
SELECT (Pos - 1) / 7, max(CASE (Pos - 1) % 7 WHEN 0 THEN v END), max(CASE (Pos - 1) % 7 WHEN 1 THEN v END),
       max(CASE (Pos - 1) % 7 WHEN 3 THEN v END), max(CASE (Pos - 1) % 7 WHEN 4 THEN v END),
       max(CASE (Pos - 1) % 7 WHEN 5 THEN v END), max(CASE (Pos - 1) % 7 WHEN 6 THEN v END)
FROM i GROUP BY (Pos - 1) / 7;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'A price sent is not a number' ELSE 'מחיר שנשלח אינו מספר' END)
FROM PricesIn
WHERE SendSerial NOT GLOB '[0-9]*' OR SendSerial GLOB '*[^0-9]*' OR SendNo GLOB '*[^0-9-]*'
   OR ProductCode NOT GLOB '[0-9]*' OR ProductCode GLOB '*[^0-9]*'
   OR Total NOT GLOB '*[0-9]*' OR Total GLOB '*[^0-9.-]*' OR Completion NOT IN ('True', 'False')
LIMIT 1;
CREATE TEMP TABLE PricesShare (LineSerial INTEGER PRIMARY KEY, R INTEGER NOT NULL, Total REAL NOT NULL);
WITH m AS (
    SELECT d.UserSerial AS Line, d.Weight, p.R, CAST(p.Total AS REAL) AS GroupTotal
    FROM PricesIn p
    JOIN InvoiceHD d ON d.UserCode = @PUser AND d.MasterSerial = @PInvoiceSerial
        AND d.ProductCode = CAST(p.ProductCode AS INTEGER) AND d.completion = (p.Completion = 'True')
        AND (coalesce(@PQryType, 1) <> 2
             OR (d.SendSerial = CAST(p.SendSerial AS INTEGER) AND d.SendNo = CAST(p.SendNo AS INTEGER)))
    WHERE coalesce(@PCardType, 1) = 1
    UNION ALL
    SELECT l.UserSerial, l.Weight, p.R, CAST(p.Total AS REAL)
    FROM PricesIn p
    JOIN SendHD l ON l.UserCode = @PUser AND l.MasterSerial = @PInvoiceSerial
        AND l.MarketerProductCode = CAST(p.ProductCode AS INTEGER)
    WHERE @PCardType = 2),
s AS (
    SELECT Line, R, GroupTotal,
           CASE WHEN sum(Weight) OVER g <> 0 THEN round(GroupTotal * Weight / sum(Weight) OVER g, 3)
                ELSE round(GroupTotal / count(*) OVER g, 3) END AS Share,
           row_number() OVER (PARTITION BY R ORDER BY Weight, Line) AS K, count(*) OVER g AS N
    FROM m WINDOW g AS (PARTITION BY R))
INSERT OR REPLACE INTO PricesShare (LineSerial, R, Total)
SELECT Line, R,
       CASE WHEN K = N THEN round(GroupTotal - coalesce(sum(Share) OVER (PARTITION BY R ORDER BY K
                                                                  ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0), 4)
            ELSE Share END
FROM s;
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The lines of a product priced changed since the prices were read: read them again'
                        ELSE 'שורות של מוצר שתומחר השתנו מאז שהמחירים נקראו: יש לקרוא אותם שוב' END)
FROM PricesIn p WHERE NOT EXISTS (SELECT 1 FROM PricesShare s WHERE s.R = p.R)
LIMIT 1;
UPDATE InvoiceHD SET Total = s.Total,
    Price = CASE WHEN InvoiceHD.Weight <> 0 THEN round(s.Total / InvoiceHD.Weight, 3) ELSE 0 END,
    BrutoPrice = CASE WHEN InvoiceHD.Weight <> 0 THEN round(s.Total / InvoiceHD.Weight, 3) ELSE 0 END,
    DiscountPercent = 0, DiscountValue = 0
FROM PricesShare s
WHERE coalesce(@PCardType, 1) = 1 AND InvoiceHD.UserCode = @PUser AND InvoiceHD.MasterSerial = @PInvoiceSerial
  AND InvoiceHD.UserSerial = s.LineSerial;
UPDATE SendHD SET Total = s.Total,
    Price = CASE WHEN SendHD.Weight <> 0 THEN round(s.Total / SendHD.Weight, 3) ELSE 0 END,
    BrutoPrice = CASE WHEN SendHD.Weight <> 0 THEN round(s.Total / SendHD.Weight, 3) ELSE 0 END,
    DiscountPercent = 0, DiscountValue = 0
FROM PricesShare s
WHERE @PCardType = 2 AND SendHD.UserCode = @PUser AND SendHD.MasterSerial = @PInvoiceSerial
  AND SendHD.UserSerial = s.LineSerial;
DROP TABLE PricesShare;
DROP TABLE PricesIn;

-- Payments ----------------------------------------------------------------------------------------

-- procedure SP42sA_BankDiaryFromInvoice;1
-- The bank-diary lines of an invoice: a supplier's (source 1) or a client's (source 2).
SELECT UserCode, UserSerial, AccountCode, TotMoney, SupplierCode, PaymentSubject, InvoiceNo, ProductsOrderSerial,
       PaymentMethodCode, Certificate, CardNo, ADate, ValueDate, Remarks, Payed, InvoiceSerial, PaymentSourceCode,
       PaymentSubjectCode
FROM BankDiary
WHERE UserCode = @PUser AND PaymentSourceCode = @PSource AND InvoiceSerial = @PInvoiceSerial
ORDER BY ValueDate, UserSerial;

-- fragment invoice_payment_valid
-- A client's payment names a produce invoice of the account.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE @PPaymentSourceCode = 2 AND coalesce(@PInvoiceSerial, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PInvoiceSerial);
-- A supplier's payment names a supplier invoice of the account.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE @PPaymentSourceCode = 1 AND coalesce(@PInvoiceSerial, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM ProductsInvoiceH WHERE UserCode = @PUser AND UserSerial = @PInvoiceSerial);

-- procedure SP42iA_BankDiary;1
-- The key is drawn from the account's "BankDiary" count before the call.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line has no key' ELSE 'לשורה אין מפתח' END)
WHERE coalesce(@PSerial, 0) <= 0;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line''s key is taken' ELSE 'מפתח השורה תפוס' END)
WHERE EXISTS (SELECT 1 FROM BankDiary WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use bank_line_valid
-- use invoice_payment_valid
INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
    PaymentSubjectCode, PaymentSubject, InvoiceNo, InvoiceSerial, ProductsOrderSerial, PaymentMethodCode,
    Certificate, CardNo, ADate, ValueDate, Remarks, Payed)
VALUES (@PUser, @PSerial, @PAccountCode, @PTotMoney, @PPaymentSourceCode, @PSupplierCode,
    coalesce(@PPaymentSubjectCode, 0), @PPaymentSubject, @PInvoiceNo, @PInvoiceSerial, @PProductsOrderSerial,
    @PPaymentMethodCode, @PCertificate, @PCardNo, @PADate, @PValueDate, @PRemarks, coalesce(@PPayed, 0));

-- procedure SP42uA_BankDiary;1
-- The receipt number, which these lines do not show, stays as it is.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank diary line was not found'
                        ELSE 'התנועה לא נמצאה ביומן הבנק' END)
WHERE NOT EXISTS (SELECT 1 FROM BankDiary WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use bank_line_valid
-- use invoice_payment_valid
UPDATE BankDiary SET AccountCode = @PAccountCode, TotMoney = @PTotMoney, PaymentSourceCode = @PPaymentSourceCode,
    SupplierCode = @PSupplierCode, PaymentSubjectCode = coalesce(@PPaymentSubjectCode, 0),
    PaymentSubject = @PPaymentSubject, InvoiceNo = @PInvoiceNo, InvoiceSerial = @PInvoiceSerial,
    ProductsOrderSerial = @PProductsOrderSerial, PaymentMethodCode = @PPaymentMethodCode,
    Certificate = @PCertificate, CardNo = @PCardNo, ADate = @PADate, ValueDate = @PValueDate,
    Remarks = @PRemarks, Payed = coalesce(@PPayed, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;
