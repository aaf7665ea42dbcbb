-- Produce invoices of clients and marketers and of flowers taken in: the headers of a month or of
-- a search, their lines and the printout's rows. Keys are drawn by SP110_GetTableKey before the
-- inserts; these procedures take no language: they refuse in the language of the login.

-- Headers ------------------------------------------------------------------------------------------

-- procedure SP504sA_InvoiceH;1
-- The invoices of a card type dated from the first day to the last, both whole days.
SELECT UserCode, UserSerial, InvoiceNo, ClientCode, ADate, ValueDate, Ayear, Total, TotalPacks, Discount, VAT,
       Tax, NetPayment, DiscountPrecent, Remarks, Closed, PaymentMethodCode, PaymentsNo, Certificate,
       AccountSerial, CardType, CoinCode, Rate
FROM InvoiceH
WHERE UserCode = @PUser AND CardType = @PCardType
  AND ADate >= date(@PFromDate) AND ADate < date(@PToDate, '+1 day')
ORDER BY ADate, InvoiceNo, UserSerial;

-- procedure SP504sARange_InvoiceH;1
-- A search: the dates only when @PDateRange is set; an empty client or product list and an empty
-- number restrict nothing. A product finds the invoices that have a line of it; the number is the
-- invoice's, matched whole.
SELECT h.UserCode, h.UserSerial, h.InvoiceNo, h.ClientCode, h.ADate, h.ValueDate, h.Ayear, h.Total, h.TotalPacks,
       h.Discount, h.VAT, h.Tax, h.NetPayment, h.DiscountPrecent, h.Remarks, h.Closed, h.PaymentMethodCode,
       h.PaymentsNo, h.Certificate, h.AccountSerial, h.CardType, h.CoinCode, h.Rate
FROM InvoiceH h
WHERE h.UserCode = @PUser AND h.CardType = @PCardType
  AND h.ADate >= CASE WHEN coalesce(@PDateRange, 0) <> 0 THEN date(@PFromDate) ELSE '0000-01-01' END
  AND h.ADate < CASE WHEN coalesce(@PDateRange, 0) <> 0 THEN date(@PToDate, '+1 day') ELSE '9999-12-31' END
  AND (trim(coalesce(@PClients, '')) = ''
       OR h.ClientCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PClients) WHERE trim(Item) <> ''))
  AND (trim(coalesce(@PProducts, '')) = ''
       OR h.UserSerial IN (SELECT d.MasterSerial FROM InvoiceHD d
                           WHERE d.UserCode = @PUser
                             AND d.ProductCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PProducts)
                                                   WHERE trim(Item) <> '')))
  AND (trim(coalesce(@PDocNo, '')) = '' OR CAST(h.InvoiceNo AS TEXT) = trim(@PDocNo))
ORDER BY h.ADate, h.InvoiceNo, h.UserSerial;

-- fragment invoice_header_valid
-- What a header names is the account's own or the catalogue's; the dates are whole days.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The client was not found' ELSE 'הלקוח לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND UserSerial = @PClientCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice has no date' ELSE 'חסר תאריך החשבונית' END)
WHERE @PADate IS NULL OR date(@PADate) = '1899-12-30';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The payment method was not found' ELSE 'שיטת התשלום לא נמצאה' END)
WHERE coalesce(@PPaymentMethodCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM PaymentMethods WHERE Code = @PPaymentMethodCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The bank account was not found' ELSE 'חשבון הבנק לא נמצא' END)
WHERE coalesce(@PAccountSerial, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM BankAccounts WHERE UserCode = @PUser AND UserSerial = @PAccountSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The currency was not found' ELSE 'המטבע לא נמצא' END)
WHERE coalesce(@PCoin, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM Coins WHERE Code = @PCoin);

-- procedure SP504iB_InvoiceH;1
-- use invoice_header_valid
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice has no key' ELSE 'לחשבונית אין מפתח' END)
WHERE coalesce(@PSerial, 0) <= 0;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice''s key is taken' ELSE 'מפתח החשבונית תפוס' END)
WHERE EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The card type is not an invoice''s' ELSE 'סוג הכרטיס אינו של חשבונית' END)
WHERE coalesce(@PCardType, 0) NOT IN (1, 2);
INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, ValueDate, Ayear, Total, Discount,
    DiscountPrecent, TotalPacks, VAT, NetPayment, Remarks, Closed, PaymentMethodCode, Certificate, PaymentsNo,
    AccountSerial, Tax, CardType, CoinCode, Rate)
VALUES (@PUser, @PSerial, coalesce(@PInvoiceNo, 0), @PClientCode, date(@PADate) || ' 00:00:00',
    CASE WHEN date(@PValueDate) > '1899-12-30' THEN date(@PValueDate) || ' 00:00:00' END,
    coalesce(@PAYear, CAST(strftime('%Y', @PADate) AS INTEGER)), coalesce(@PTotal, 0), coalesce(@PDiscount, 0),
    coalesce(@PDiscountPrecent, 0), coalesce(@PTotalPacks, 0), coalesce(@PVAT, 0), coalesce(@PNetPayment, 0),
    @PRemarks, coalesce(@PClosed, 0), @PPaymentMethodCode, @PCertificate, @PPaymentsNo,
    coalesce(@PAccountSerial, 0), coalesce(@PTax, 0), @PCardType, @PCoin, @PRate);

-- procedure SP504uB_InvoiceH;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use invoice_header_valid
UPDATE InvoiceH SET InvoiceNo = coalesce(@PInvoiceNo, 0), ClientCode = @PClientCode,
    ADate = date(@PADate) || ' 00:00:00',
    ValueDate = CASE WHEN date(@PValueDate) > '1899-12-30' THEN date(@PValueDate) || ' 00:00:00' END,
    Ayear = coalesce(@PAYear, Ayear), Total = coalesce(@PTotal, 0), Discount = coalesce(@PDiscount, 0),
    DiscountPrecent = coalesce(@PDiscountPrecent, 0), TotalPacks = coalesce(@PTotalPacks, 0),
    VAT = coalesce(@PVAT, 0), NetPayment = coalesce(@PNetPayment, 0), Remarks = @PRemarks,
    Closed = coalesce(@PClosed, 0), PaymentMethodCode = @PPaymentMethodCode, Certificate = @PCertificate,
    PaymentsNo = @PPaymentsNo, AccountSerial = coalesce(@PAccountSerial, 0), Tax = coalesce(@PTax, 0),
    CoinCode = @PCoin, Rate = @PRate
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP504d_InvoiceH;1
-- An invoice whose payments the bank diary holds stays, and so does one that still has lines:
-- nothing goes with an invoice. The refusal names the payments by value date and amount.
SELECT CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial);
WITH p (Seq, Payment) AS (
    SELECT row_number() OVER (ORDER BY ValueDate, UserSerial),
           strftime('%d/%m/%Y', ValueDate) || ' ' || printf('%.2f', TotMoney)
    FROM BankDiary WHERE UserCode = @PUser AND PaymentSourceCode = 2 AND InvoiceSerial = @PSerial)
SELECT CASE WHEN session_lang() = 2
            THEN 'Invoice ' || h.InvoiceNo || ' cannot be deleted, its payments are in the bank diary ('
                 || count(*) || '): ' || group_concat(p.Payment, ', ')
            ELSE 'לא ניתן למחוק את חשבונית ' || h.InvoiceNo || ', תשלומיה רשומים ביומן הבנק ('
                 || count(*) || '): ' || group_concat(p.Payment, ', ') END AS "@PError"
FROM (SELECT Payment FROM p ORDER BY Seq) p
JOIN InvoiceH h ON h.UserCode = @PUser AND h.UserSerial = @PSerial
HAVING count(*) > 0;
SELECT CASE WHEN session_lang() = 2
            THEN 'The invoice cannot be deleted, it still has: lines (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את החשבונית, עדיין רשומות בה: שורות (' || count(*) || ')' END AS "@PError"
FROM InvoiceHD WHERE UserCode = @PUser AND MasterSerial = @PSerial
HAVING count(*) > 0;
DELETE FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Lines ----------------------------------------------------------------------------------------------

-- procedure SP505s_InvoiceHD;1
SELECT UserCode, UserSerial, MasterSerial, SendSerial, SendNo, SendDate, ADate, ExtNo, ProductCode, Amount, Weight,
       BrutoPrice, DiscountPercent, DiscountValue, Price, Total, Net, Length, Packs, AmountInPack, Trols, Cont,
       AmountInCont, FullPallet, completion, SendHDSerial
FROM InvoiceHD
WHERE UserCode = @PUser AND MasterSerial = @PMaster
ORDER BY SendDate, SendNo, UserSerial;

-- fragment invoice_line_valid
-- The invoice, the product and a delivery note the line names are the account's own.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The invoice was not found' ELSE 'החשבונית לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The product was not found' ELSE 'המוצר לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM MarketersProducts WHERE UserCode = @PUser AND UserSerial = @PProductCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The delivery note was not found' ELSE 'תעודת המשלוח לא נמצאה' END)
WHERE coalesce(@PSendSerial, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSendSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The delivery note number is missing' ELSE 'חסר מספר תעודת המשלוח' END)
WHERE @PSendNo IS NULL;

-- procedure SP505i_InvoiceHD;1
-- A typed line's second delivery date is its delivery date; one of a delivery note takes the
-- note's external number.
-- use invoice_line_valid
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line has no key' ELSE 'לשורה אין מפתח' END)
WHERE coalesce(@PSerial, 0) <= 0;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line''s key is taken' ELSE 'מפתח השורה תפוס' END)
WHERE EXISTS (SELECT 1 FROM InvoiceHD WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, ProductCode, Amount, Weight, Price,
    Total, Net, SendDate, ADate, ExtNo, FullPallet, Length, Packs, AmountInPack, Trols, Cont, AmountInCont, completion,
    BrutoPrice, DiscountPercent, DiscountValue)
VALUES (@PUser, @PSerial, @PMasterSerial, coalesce(@PSendSerial, 0), @PSendNo, @PProductCode,
    coalesce(@PAmount, 0), coalesce(@PWeight, 0), coalesce(@PPrice, 0), coalesce(@PTotal, 0), coalesce(@PNet, 0),
    CASE WHEN date(@PSendDate) > '1899-12-30' THEN date(@PSendDate) || ' 00:00:00' END,
    CASE WHEN date(@PSendDate) > '1899-12-30' THEN date(@PSendDate) || ' 00:00:00' END,
    (SELECT ExtNo FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSendSerial AND @PSendSerial <> 0),
    coalesce(@PFullPallet, 0), @PLength, @PPacks, @PAmountInPack, @PTrols, @PCont, @PAmountInCont,
    coalesce(@PCompletion, 0), coalesce(@BrutoPrice, 0), coalesce(@DiscountPercent, 0), coalesce(@DiscountValue, 0));

-- procedure SP505u_InvoiceHD;1
-- A line stays on its invoice.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line was not found' ELSE 'השורה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM InvoiceHD WHERE UserCode = @PUser AND UserSerial = @PSerial
                  AND MasterSerial = @PMasterSerial);
-- use invoice_line_valid
UPDATE InvoiceHD SET SendSerial = coalesce(@PSendSerial, 0), SendNo = @PSendNo, ProductCode = @PProductCode,
    Amount = coalesce(@PAmount, 0), Weight = coalesce(@PWeight, 0), Price = coalesce(@PPrice, 0),
    Total = coalesce(@PTotal, 0), Net = coalesce(@PNet, 0),
    SendDate = CASE WHEN date(@PSendDate) > '1899-12-30' THEN date(@PSendDate) || ' 00:00:00' END,
    FullPallet = coalesce(@PFullPallet, 0), Length = @PLength, Packs = @PPacks, AmountInPack = @PAmountInPack,
    Trols = @PTrols, Cont = @PCont, AmountInCont = @PAmountInCont, completion = coalesce(@PCompletion, 0),
    BrutoPrice = coalesce(@BrutoPrice, 0), DiscountPercent = coalesce(@DiscountPercent, 0),
    DiscountValue = coalesce(@DiscountValue, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP505D_InvoiceHD;1
-- The delivery note the line came from is no longer charged by this invoice once none of the
-- invoice's lines names it: it is charged by the last invoice that still has a line of it, or
-- open again. A price completion only adds to a note's prices: it charges no note.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line was not found' ELSE 'השורה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM InvoiceHD WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE SendH SET LastInvoiceSerial = coalesce((
        SELECT max(d.MasterSerial) FROM InvoiceHD d
        WHERE d.UserCode = @PUser AND d.SendSerial = SendH.UserSerial AND d.UserSerial <> @PSerial
          AND d.completion = 0), 0)
WHERE UserCode = @PUser
  AND UserSerial = (SELECT SendSerial FROM InvoiceHD WHERE UserCode = @PUser AND UserSerial = @PSerial)
  AND LastInvoiceSerial = (SELECT MasterSerial FROM InvoiceHD WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM InvoiceHD WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The printout ----------------------------------------------------------------------------------------

-- procedure SPR18_InvoiceR;1
-- A row per line with the invoice's values, in the lines' order; an invoice without lines gives
-- one row of its own values, so its printout still names it.
SELECT h.ClientCode, h.InvoiceNo, h.ADate, h.CoinCode, h.Rate, d.UserCode, d.UserSerial, d.MasterSerial,
       d.SendSerial, d.SendNo, d.ProductCode, d.Amount, d.Weight, d.Price, d.Total, d.Net, d.SendHDSerial, d.SendDate,
       d.Length, d.Packs, d.AmountInPack, d.Trols, d.Cont, d.AmountInCont, d.FullPallet, d.completion, d.BrutoPrice,
       d.DiscountPercent, d.DiscountValue, d.ADate AS ADate_1, d.ExtNo, h.Remarks AS RemarksH
FROM InvoiceH h
LEFT JOIN InvoiceHD d ON d.UserCode = h.UserCode AND d.MasterSerial = h.UserSerial
WHERE h.UserCode = @PUser AND h.UserSerial = @PMaster
ORDER BY d.SendDate, d.SendNo, d.UserSerial;

-- The demo account ------------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoInvoices;1
-- Invoices of last month and this one: last month's of KVR and the market stall typed line by
-- line, this month's charging their closed delivery notes, and the village shop's flowers. Runs
-- after the demo delivery notes.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT 'The account has no demo delivery notes' AS "@PError"
WHERE (SELECT count(*) FROM SendH WHERE UserCode = @PUser AND UserSerial IN (1, 2, 6) AND Closed = 1) < 3;
SELECT 'The account has invoices already' AS "@PError"
WHERE EXISTS (SELECT 1 FROM InvoiceH WHERE UserCode = @PUser);
WITH i (Serial, InvoiceNo, ADate, Client, CardType, Packs, Discount, VAT, Tax, Remarks, Certificate) AS (VALUES
    (1, 2041, date('now', 'localtime', 'start of month', '-1 month', '+7 days'), 1, 1, 380, 0, 0, 105.5,
        'עמלת שיווק ואריזה לפי ההסכם', '70412'),
    (2, 2042, date('now', 'localtime', 'start of month', '-1 month', '+19 days'), 2, 1, 0, 60, 0, 0, NULL, '70418'),
    (3, 2051, date('now', 'localtime'), 1, 1, 240, 0, 0, 66.8, 'עמלת שיווק ואריזה לפי ההסכם', NULL),
    (4, 2052, date('now', 'localtime'), 2, 1, 0, 25, 0, 0, 'הנחת כמות', NULL),
    (5, 3001, date('now', 'localtime'), 3, 2, 0, 0, 0, 0, 'ורדים לאירוע', NULL))
INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, ValueDate, Ayear, TotalPacks, Discount, VAT,
    Tax, Remarks, Closed, PaymentMethodCode, PaymentsNo, Certificate, AccountSerial, CardType, CoinCode, Rate)
SELECT @PUser, i.Serial, i.InvoiceNo, i.Client, i.ADate || ' 00:00:00', date(i.ADate, '+30 days') || ' 00:00:00',
       CAST(strftime('%Y', i.ADate) AS INTEGER), i.Packs, i.Discount, i.VAT, i.Tax, i.Remarks, 0, 3, 1, i.Certificate,
       coalesce((SELECT min(UserSerial) FROM BankAccounts WHERE UserCode = @PUser AND MainAccount = 1), 0),
       i.CardType, 1, 1
FROM i;
-- Last month's lines typed from the notes of then; this month's copied from the closed notes.
WITH l (Invoice, SendNo, Day, Product, Amount, Weight, Bruto, Percent) AS (VALUES
    (1, 81, 2, 1, 120, 600, 6.5, 5),
    (1, 81, 2, 2, 80, 800, 9, 7.5),
    (1, 86, 5, 3, 150, 600, 8, 2),
    (2, 84, 12, 1, 40, 200, 7, 3),
    (2, 88, 17, 4, 30, 135, 9.5, 3))
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, SendDate, ADate, ProductCode, Amount,
    Weight, BrutoPrice, DiscountPercent, DiscountValue, Price, Total, Net)
SELECT @PUser, row_number() OVER (ORDER BY l.Invoice, l.SendNo, l.Product), l.Invoice, 0, l.SendNo,
       date('now', 'localtime', 'start of month', '-1 month', '+' || (l.Day - 1) || ' days') || ' 00:00:00',
       date('now', 'localtime', 'start of month', '-1 month', '+' || (l.Day - 1) || ' days') || ' 00:00:00',
       l.Product, l.Amount, l.Weight, l.Bruto, l.Percent, round(l.Bruto * l.Percent / 100.0, 3),
       round(l.Bruto - l.Bruto * l.Percent / 100.0, 3), round(l.Weight * round(l.Bruto - l.Bruto * l.Percent / 100.0, 3), 3), 0
FROM l;
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, SendDate, ADate, ExtNo, ProductCode,
    Amount, Weight, BrutoPrice, DiscountPercent, DiscountValue, Price, Total, Net, Length, Packs, AmountInPack, Trols,
    Cont, AmountInCont, FullPallet, SendHDSerial)
SELECT @PUser, (SELECT max(UserSerial) FROM InvoiceHD WHERE UserCode = @PUser)
                   + row_number() OVER (ORDER BY h.UserSerial, d.LineNumber),
       CASE h.UserSerial WHEN 1 THEN 3 WHEN 2 THEN 4 ELSE 5 END, h.UserSerial, h.SendNo, h.ADate, h.ADate, h.ExtNo,
       d.MarketerProductCode, d.Amount, d.Weight, coalesce(d.BrutoPrice, 0), d.DiscountPercent, d.DiscountValue,
       coalesce(d.Price, 0), round(d.Weight * coalesce(d.Price, 0), 3), 0, d.Length, d.Packs, d.AmountInPack, d.Trols,
       CASE WHEN h.CardType = 2 THEN 2 END, CASE WHEN h.CardType = 2 THEN d.Amount / 2 END, d.FullPallet, d.UserSerial
FROM SendH h JOIN SendHD d ON d.UserCode = h.UserCode AND d.MasterSerial = h.UserSerial
WHERE h.UserCode = @PUser AND h.UserSerial IN (1, 2, 6);
UPDATE SendH SET LastInvoiceSerial = CASE UserSerial WHEN 1 THEN 3 WHEN 2 THEN 4 ELSE 5 END
WHERE UserCode = @PUser AND UserSerial IN (1, 2, 6);
UPDATE InvoiceH
SET Total = coalesce((SELECT round(sum(d.Total), 3) FROM InvoiceHD d
                      WHERE d.UserCode = InvoiceH.UserCode AND d.MasterSerial = InvoiceH.UserSerial), 0)
WHERE UserCode = @PUser;
UPDATE InvoiceH SET NetPayment = Total - TotalPacks - VAT - Discount - Tax WHERE UserCode = @PUser;
