-- The tax authority's uniform structure, version 1.31: the records of "INI.txt" and
-- "BKMVDATA.txt" built from an account's produce invoices (305), its clients' receipts in the bank
-- diary (400), the products they name, its clients and the suppliers it paid. Every field is
-- written at its published width: numbers zero-filled at the left, texts cut or blank-filled at
-- the right, amounts as a sign and their digits with the decimals implied. A selection numbers its
-- records from the running number it is given and returns the last one used.

-- fragment income_tax_own_account
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The export is of the logged-in account only'
                        ELSE 'ניתן לייצא רק את נתוני החשבון המחובר' END)
WHERE @UserCode IS NOT session_account();

-- procedure SP_IncomeTax_DeleteAll;1
-- use income_tax_own_account
DELETE FROM IncomeTaxIniSums WHERE UserCode = @UserCode;
DELETE FROM IncomeTaxIni WHERE UserCode = @UserCode;
DELETE FROM IncomeTaxB110 WHERE UserCode = @UserCode;
DELETE FROM IncomeTaxM100 WHERE UserCode = @UserCode;
DELETE FROM IncomeTaxD120 WHERE UserCode = @UserCode;
DELETE FROM IncomeTaxD110 WHERE UserCode = @UserCode;
DELETE FROM IncomeTaxC100 WHERE UserCode = @UserCode;
DELETE FROM IncomeTaxA100 WHERE UserCode = @UserCode;

-- procedure SP_IncomeTax_BKMVDATA_New;1
-- use income_tax_own_account
INSERT INTO IncomeTaxA100 (UserCode, RandNo, FromDate, ToDate, VatNo)
SELECT @UserCode, @PRandNo, @PFromDate, @PToDate,
       CASE WHEN v <> '' AND v NOT GLOB '*[^0-9]*' AND length(v) <= 9 THEN printf('%09d', CAST(v AS INTEGER))
            ELSE '000000000' END
FROM (SELECT trim(coalesce(VatNo, '')) AS v FROM Users WHERE UserCode = @UserCode);
SELECT max(Serial) AS "@PSerialA100" FROM IncomeTaxA100 WHERE UserCode = @UserCode;
-- The range's documents, invoices first, each with the number that ties its lines to it.
CREATE TEMP TABLE ItDocs (
    DocLink INTEGER PRIMARY KEY, Kind INTEGER NOT NULL, Source INTEGER NOT NULL, DocType INTEGER NOT NULL,
    DocNo TEXT NOT NULL, ClientCode INTEGER, ADate TEXT, ValueDate TEXT, Total REAL NOT NULL,
    Reduce REAL NOT NULL, VAT REAL NOT NULL, Tax REAL NOT NULL, Method INTEGER, Certificate TEXT);
INSERT INTO ItDocs (DocLink, Kind, Source, DocType, DocNo, ClientCode, ADate, ValueDate, Total, Reduce, VAT, Tax,
                    Method, Certificate)
SELECT row_number() OVER (ORDER BY Kind, ADate, Source), Kind, Source, DocType, DocNo, ClientCode, ADate, ValueDate,
       Total, Reduce, VAT, Tax, Method, Certificate
FROM (SELECT 1 AS Kind, h.UserSerial AS Source, 305 AS DocType,
             CAST(CASE WHEN h.InvoiceNo > 0 THEN h.InvoiceNo ELSE h.UserSerial END AS TEXT) AS DocNo,
             h.ClientCode, h.ADate, h.ValueDate, h.Total, h.Discount + h.TotalPacks AS Reduce, h.VAT, h.Tax,
             NULL AS Method, NULL AS Certificate
      FROM InvoiceH h
      WHERE h.UserCode = @UserCode AND h.ADate >= date(@PFromDate) AND h.ADate < date(@PToDate, '+1 day')
      UNION ALL
      SELECT 2, b.UserSerial, 400, coalesce(nullif(trim(b.Receipt), ''), CAST(b.UserSerial AS TEXT)), b.SupplierCode,
             b.ADate, b.ValueDate, b.TotMoney, 0, 0, 0, b.PaymentMethodCode, trim(coalesce(b.Certificate, ''))
      FROM BankDiary b
      WHERE b.UserCode = @UserCode AND b.PaymentSourceCode = 2 AND b.TotMoney > 0
        AND b.ADate >= date(@PFromDate) AND b.ADate < date(@PToDate, '+1 day'));
-- The clients the documents name and the suppliers the range paid, with their movements.
CREATE TEMP TABLE ItParties (
    AccountKey TEXT PRIMARY KEY, Kind TEXT NOT NULL, Code INTEGER NOT NULL, Name TEXT, Address TEXT, City TEXT,
    Zip TEXT, Phone TEXT, Vat9 TEXT NOT NULL, TrialCode TEXT NOT NULL, TrialDes TEXT NOT NULL,
    Debit REAL NOT NULL, Credit REAL NOT NULL);
WITH Moves AS (
    SELECT ClientCode, sum(CASE WHEN Kind = 1 THEN Total - Reduce + VAT ELSE 0 END) AS Debit,
           sum(CASE WHEN Kind = 2 THEN Total ELSE 0 END) AS Credit
    FROM temp.ItDocs GROUP BY ClientCode)
INSERT INTO ItParties (AccountKey, Kind, Code, Name, Address, City, Zip, Phone, Vat9, TrialCode, TrialDes, Debit,
                       Credit)
SELECT Kind || Code, Kind, Code,
       trim(replace(replace(replace(coalesce(Name, ''), char(13), ' '), char(10), ' '), char(9), ' ')),
       trim(replace(replace(replace(coalesce(Address, ''), char(13), ' '), char(10), ' '), char(9), ' ')),
       trim(replace(replace(replace(coalesce(City, ''), char(13), ' '), char(10), ' '), char(9), ' ')),
       trim(replace(replace(replace(coalesce(Zip, ''), char(13), ' '), char(10), ' '), char(9), ' ')),
       trim(replace(replace(replace(coalesce(Phone, ''), char(13), ' '), char(10), ' '), char(9), ' ')),
       CASE WHEN v <> '' AND v NOT GLOB '*[^0-9]*' AND length(v) <= 9 THEN printf('%09d', CAST(v AS INTEGER))
            ELSE '000000000' END,
       TrialCode, TrialDes, Debit, Credit
FROM (SELECT 'C' AS Kind, c.UserSerial AS Code, c.Name, c.Address, c.City, c.Zip, c.Tel1 AS Phone,
             trim(coalesce(c.CompanyNo, '')) AS v, '100' AS TrialCode, 'לקוחות' AS TrialDes, m.Debit, m.Credit
      FROM Clients c
      JOIN Moves m ON m.ClientCode = c.UserSerial
      WHERE c.UserCode = @UserCode
      UNION ALL
      SELECT 'S', s.UserSerial, s.Name, s.Address, s.City, s.Zip, s.Tel1, trim(coalesce(s.CompanyNo, '')), '200',
             'ספקים', sum(-b.TotMoney), 0
      FROM Suppliers s
      JOIN BankDiary b ON b.UserCode = s.UserCode AND b.PaymentSourceCode = 1 AND b.SupplierCode = s.UserSerial
                      AND b.TotMoney < 0 AND b.ADate >= date(@PFromDate) AND b.ADate < date(@PToDate, '+1 day')
      WHERE s.UserCode = @UserCode
      GROUP BY s.UserSerial);
-- C100: the document's header.
INSERT INTO IncomeTaxC100 (Serial, DocLink, UserCode, DocType, Amount, Body)
SELECT @PSerialA100, d.DocLink, @UserCode, d.DocType, d.Total - d.Reduce + d.VAT,
       a.VatNo || printf('%03d', d.DocType) || printf('%!-20.20s', d.DocNo)
       || coalesce(strftime('%Y%m%d', d.ADate), '00000000') || '0000'
       || printf('%!-50.50s', coalesce(p.Name, '')) || printf('%!-50.50s', coalesce(p.Address, ''))
       || printf('%10s', '') || printf('%!-30.30s', coalesce(p.City, '')) || printf('%!-8.8s', coalesce(p.Zip, ''))
       || printf('%30s', '') || printf('%2s', '') || printf('%!-15.15s', coalesce(p.Phone, ''))
       || coalesce(p.Vat9, '000000000') || coalesce(strftime('%Y%m%d', d.ValueDate), '00000000')
       || printf('%15s', '') || printf('%3s', '')
       || printf('%s%014d', CASE WHEN round(d.Total, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(d.Total) * 100) AS INTEGER))
       || printf('%s%014d', CASE WHEN round(d.Reduce, 2) > 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(d.Reduce) * 100) AS INTEGER))
       || printf('%s%014d', CASE WHEN round(d.Total - d.Reduce, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(d.Total - d.Reduce) * 100) AS INTEGER))
       || printf('%s%014d', CASE WHEN round(d.VAT, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(d.VAT) * 100) AS INTEGER))
       || printf('%s%014d', CASE WHEN round(d.Total - d.Reduce + d.VAT, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(d.Total - d.Reduce + d.VAT) * 100) AS INTEGER))
       || printf('%s%011d', CASE WHEN round(d.Tax, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(d.Tax) * 100) AS INTEGER))
       || printf('%!-15.15s', 'C' || d.ClientCode) || printf('%10s', '') || ' '
       || coalesce(strftime('%Y%m%d', d.ADate), '00000000') || printf('%7s', '') || printf('%9s', '')
       || printf('%07d', d.DocLink) || printf('%13s', '')
FROM ItDocs d
JOIN IncomeTaxA100 a ON a.Serial = @PSerialA100
LEFT JOIN ItParties p ON p.AccountKey = 'C' || d.ClientCode;
-- The invoices' lines, numbered in their document, each with its product's name.
CREATE TEMP TABLE ItLines AS
SELECT d.DocLink, row_number() OVER (PARTITION BY d.DocLink ORDER BY l.UserSerial) AS LineNo, l.SendNo, l.ProductCode,
       l.Weight, l.Total, CASE WHEN l.BrutoPrice > 0 THEN l.BrutoPrice ELSE l.Price END AS UnitPrice,
       trim(replace(replace(replace(coalesce(m.Name, CAST(l.ProductCode AS TEXT)), char(13), ' '), char(10), ' '),
                    char(9), ' ')) AS ProductName
FROM ItDocs d
JOIN InvoiceHD l ON l.UserCode = @UserCode AND l.MasterSerial = d.Source
LEFT JOIN MarketersProducts m ON m.UserCode = @UserCode AND m.UserSerial = l.ProductCode
WHERE d.Kind = 1;
-- D110: an invoice's lines, priced by weight; a line copied from a delivery note names it.
INSERT INTO IncomeTaxD110 (Serial, DocLink, LineNo, UserCode, Body)
SELECT @PSerialA100, DocLink, LineNo, @UserCode,
       VatNo || '305' || printf('%!-20.20s', DocNo) || printf('%04d', LineNo)
       || CASE WHEN SendNo > 0 THEN '200' || printf('%-20d', SendNo) ELSE '000' || printf('%20s', '') END
       || '2' || printf('%-20d', ProductCode) || printf('%!-30.30s', ProductName) || printf('%50s', '')
       || printf('%30s', '') || printf('%!-20.20s', 'ק"ג')
       || printf('%s%016d', CASE WHEN round(Weight, 4) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(Weight) * 10000) AS INTEGER))
       || printf('%s%014d', CASE WHEN round(UnitPrice, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(UnitPrice) * 100) AS INTEGER))
       || CASE WHEN round(Weight * UnitPrice - Total, 2) > 0
               THEN printf('-%014d', CAST(round((Weight * UnitPrice - Total) * 100) AS INTEGER))
               ELSE '+00000000000000' END
       || printf('%s%014d', CASE WHEN round(Total, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(Total) * 100) AS INTEGER))
       || printf('%04d', VatRate) || printf('%7s', '') || coalesce(strftime('%Y%m%d', ADate), '00000000')
       || printf('%07d', DocLink) || printf('%7s', '') || printf('%21s', '')
FROM (SELECT l.*, d.DocNo, d.ADate, a.VatNo,
             CASE WHEN d.VAT <> 0 THEN CAST(round(u.VAT * 100) AS INTEGER) ELSE 0 END AS VatRate
      FROM temp.ItLines l
      JOIN ItDocs d ON d.DocLink = l.DocLink
      JOIN IncomeTaxA100 a ON a.Serial = @PSerialA100
      JOIN Users u ON u.UserCode = @UserCode);
-- D120: a receipt's one payment; a cheque's own bank details are not kept, its number is.
INSERT INTO IncomeTaxD120 (Serial, DocLink, LineNo, UserCode, Body)
SELECT @PSerialA100, d.DocLink, 1, @UserCode,
       a.VatNo || '400' || printf('%!-20.20s', d.DocNo) || '0001'
       || CASE d.Method WHEN 1 THEN '1' WHEN 2 THEN '2' WHEN 3 THEN '4' WHEN 4 THEN '3' WHEN 5 THEN '8' ELSE '9' END
       || '0000000000' || '0000000000' || '000000000000000'
       || CASE WHEN d.Method = 2 AND d.Certificate <> '' AND d.Certificate NOT GLOB '*[^0-9]*'
                    AND length(d.Certificate) <= 10
               THEN printf('%010d', CAST(d.Certificate AS INTEGER)) ELSE '0000000000' END
       || CASE WHEN d.Method IN (2, 4) THEN coalesce(strftime('%Y%m%d', d.ValueDate), '00000000') ELSE '00000000' END
       || printf('%s%014d', CASE WHEN round(d.Total, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(d.Total) * 100) AS INTEGER))
       || '0' || printf('%20s', '') || '0' || printf('%7s', '')
       || coalesce(strftime('%Y%m%d', d.ADate), '00000000') || printf('%07d', d.DocLink) || printf('%60s', '')
FROM ItDocs d
JOIN IncomeTaxA100 a ON a.Serial = @PSerialA100
WHERE d.Kind = 2;
-- M100: each product the invoices name, its weight sold in the range as what left the stock.
INSERT INTO IncomeTaxM100 (Serial, ItemKey, UserCode, Body)
SELECT @PSerialA100, ProductCode, @UserCode,
       VatNo || printf('%20s', '') || printf('%20s', '') || printf('%-20d', ProductCode)
       || printf('%!-50.50s', ProductName) || printf('%10s', '') || printf('%30s', '') || printf('%!-20.20s', 'ק"ג')
       || '+00000000000' || '+00000000000'
       || printf('%s%011d', CASE WHEN round(Weight, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(Weight) * 100) AS INTEGER))
       || '0000000000' || '0000000000' || printf('%50s', '')
FROM (SELECT l.ProductCode, min(a.VatNo) AS VatNo, sum(l.Weight) AS Weight, min(l.ProductName) AS ProductName
      FROM temp.ItLines l
      JOIN IncomeTaxA100 a ON a.Serial = @PSerialA100
      GROUP BY l.ProductCode);
-- B110: an account per client and supplier: invoices are the client's debit, receipts its credit,
-- payments the supplier's debit.
INSERT INTO IncomeTaxB110 (Serial, AccountKey, UserCode, Body)
SELECT @PSerialA100, p.AccountKey, @UserCode,
       a.VatNo || printf('%!-15.15s', p.AccountKey) || printf('%!-50.50s', p.Name) || printf('%!-15.15s', p.TrialCode)
       || printf('%!-30.30s', p.TrialDes) || printf('%!-50.50s', p.Address) || printf('%10s', '')
       || printf('%!-30.30s', p.City) || printf('%!-8.8s', p.Zip) || printf('%30s', '') || printf('%2s', '')
       || printf('%15s', '') || '+00000000000000'
       || printf('%s%014d', CASE WHEN round(p.Debit, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(p.Debit) * 100) AS INTEGER))
       || printf('%s%014d', CASE WHEN round(p.Credit, 2) < 0 THEN '-' ELSE '+' END,
                 CAST(round(abs(p.Credit) * 100) AS INTEGER))
       || '0000' || p.Vat9 || printf('%7s', '') || printf('%15s', '') || printf('%3s', '') || printf('%16s', '')
FROM ItParties p
JOIN IncomeTaxA100 a ON a.Serial = @PSerialA100;
-- The opening and closing records count too.
SELECT 2 + (SELECT coalesce(sum(RecordsNo), 0) FROM IncomeTaxRecordCounts WHERE Serial = @PSerialA100)
           AS "@PRecordsNumber",
       coalesce((SELECT min(DocLink) FROM IncomeTaxC100 WHERE Serial = @PSerialA100), 0) AS "@PSerialC100";
UPDATE IncomeTaxA100 SET RecordsNumber = @PRecordsNumber WHERE Serial = @PSerialA100;
DROP TABLE ItLines;
DROP TABLE ItParties;
DROP TABLE ItDocs;

-- procedure SP_IncomeTax_INI_New;1
-- The summary file's opening record: the business, the program, the range and when the run
-- began (its run number YYMMDDhhmm), its count of the data file's records; then a count record
-- for each kind of record the data file holds. @PPropt goes into the record's free ten places.
-- use income_tax_own_account
INSERT INTO IncomeTaxIni (UserCode, Body)
SELECT @UserCode,
       'A000' || printf('%5s', '') || printf('%015d', @PRecordsNumber)
       || CASE WHEN v <> '' AND v NOT GLOB '*[^0-9]*' AND length(v) <= 9 THEN printf('%09d', CAST(v AS INTEGER))
               ELSE '000000000' END
       || printf('%015d', @PRandNo) || '&OF1.31&'
       || CASE WHEN s.RegTaxCode <> '' AND s.RegTaxCode NOT GLOB '*[^0-9]*' AND length(s.RegTaxCode) <= 8
               THEN printf('%08d', CAST(s.RegTaxCode AS INTEGER)) ELSE '00000000' END
       || printf('%!-20.20s', s.SoftwareName) || printf('%!-20.20s', s.SoftwareVersion)
       || CASE WHEN s.MakerVatNo <> '' AND s.MakerVatNo NOT GLOB '*[^0-9]*' AND length(s.MakerVatNo) <= 9
               THEN printf('%09d', CAST(s.MakerVatNo AS INTEGER)) ELSE '000000000' END
       || printf('%!-20.20s', s.MakerName) || '2'
       || printf('%!-50.50s', 'OPENFRMT\' || substr(v, 1, 8) || '.' || substr(r, 1, 2) || '\' || substr(r, 3, 8))
       || '0' || '0' || '000000000' || '000000000' || printf('%!-10.10s', coalesce(@PPropt, ''))
       || printf('%!-50.50s', n) || printf('%!-50.50s', ad) || printf('%10s', '') || printf('%30s', '')
       || printf('%8s', '') || '0000'
       || coalesce(strftime('%Y%m%d', @PFromDate), '00000000') || coalesce(strftime('%Y%m%d', @PToDate), '00000000')
       || '20' || substr(r, 1, 6) || substr(r, 7, 4) || '0' || '1' || printf('%20s', '') || 'ILS' || '0'
       || printf('%46s', '')
FROM (SELECT trim(coalesce(VatNo, '')) AS v, printf('%010d', @PRandNo) AS r,
             trim(replace(replace(replace(Name, char(13), ' '), char(10), ' '), char(9), ' ')) AS n,
             trim(replace(replace(replace(coalesce(Address, ''), char(13), ' '), char(10), ' '), char(9), ' ')) AS ad
      FROM Users WHERE UserCode = @UserCode)
JOIN IncomeTaxSoftware s ON s.Id = 1;
SELECT max(Serial) AS "@PSerial" FROM IncomeTaxIni WHERE UserCode = @UserCode;
INSERT INTO IncomeTaxIniSums (Serial, Pos, UserCode, RecordCode, RecordsNo)
SELECT @PSerial, Pos, @UserCode, RecordCode, RecordsNo
FROM IncomeTaxRecordCounts
WHERE Serial = (SELECT max(Serial) FROM IncomeTaxA100 WHERE UserCode = @UserCode)
ORDER BY Pos;

-- procedure SP_IncomeTax_INI_Select;1
SELECT Serial, Body FROM IncomeTaxIni WHERE Serial = @PSerial AND UserCode = @UserCode;

-- procedure SP_IncomeTax_INISumRecords_Select;1
SELECT RecordCode, printf('%015d', RecordsNo) AS RecordsNo
FROM IncomeTaxIniSums WHERE Serial = @PSerial AND UserCode = @UserCode ORDER BY Pos;

-- procedure SP_IncomeTax_BKMVDATA_A100_Select;1
SELECT Serial, 'A100' AS RecordCode, '000000001' AS RecordNo, VatNo, printf('%015d', RandNo) AS PrimaryId,
       '&OF1.31&' AS Constant, printf('%50s', '') AS Reserved
FROM IncomeTaxA100 WHERE Serial = @PUserSerial AND UserCode = @UserCode;

-- procedure SP_IncomeTax_BKMVDATA_C100_Select;1
SELECT Serial, DocLink, 'C100' AS RecordCode,
       printf('%09d', @PNum + row_number() OVER (ORDER BY DocLink)) AS RecordNo, Body
FROM IncomeTaxC100 WHERE Serial = @PMasterSerial AND UserCode = @UserCode ORDER BY DocLink;
SELECT @PNum + count(*) AS "@PNum" FROM IncomeTaxC100 WHERE Serial = @PMasterSerial AND UserCode = @UserCode;

-- procedure SP_IncomeTax_BKMVDATA_D110_Select;1
SELECT Serial, DocLink, LineNo, 'D110' AS RecordCode,
       printf('%09d', @PNum + row_number() OVER (ORDER BY DocLink, LineNo)) AS RecordNo, Body
FROM IncomeTaxD110 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode ORDER BY DocLink, LineNo;
SELECT @PNum + count(*) AS "@PNum" FROM IncomeTaxD110 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode;

-- procedure SP_IncomeTax_BKMVDATA_D120_Select;1
SELECT Serial, DocLink, LineNo, 'D120' AS RecordCode,
       printf('%09d', @PNum + row_number() OVER (ORDER BY DocLink, LineNo)) AS RecordNo, Body
FROM IncomeTaxD120 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode ORDER BY DocLink, LineNo;
SELECT @PNum + count(*) AS "@PNum" FROM IncomeTaxD120 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode;

-- procedure SP_IncomeTax_BKMVDATA_M100_Select;1
SELECT Serial, ItemKey, 'M100' AS RecordCode,
       printf('%09d', @PNum + row_number() OVER (ORDER BY ItemKey)) AS RecordNo, Body
FROM IncomeTaxM100 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode ORDER BY ItemKey;
SELECT @PNum + count(*) AS "@PNum" FROM IncomeTaxM100 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode;

-- procedure SP_IncomeTax_BKMVDATA_B110_Select;1
SELECT Serial, AccountKey, 'B110' AS RecordCode,
       printf('%09d', @PNum + row_number() OVER (ORDER BY AccountKey)) AS RecordNo, Body
FROM IncomeTaxB110 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode ORDER BY AccountKey;
SELECT @PNum + count(*) AS "@PNum" FROM IncomeTaxB110 WHERE Serial = @PMasterSerialA100 AND UserCode = @UserCode;

-- procedure SP_IncomeTax_BKMVDATA_Z900_Select;1
SELECT Serial, 'Z900' AS RecordCode, printf('%09d', RecordsNumber) AS RecordNo, VatNo,
       printf('%015d', RandNo) AS PrimaryId, '&OF1.31&' AS Constant, printf('%015d', RecordsNumber) AS Total,
       printf('%50s', '') AS Reserved
FROM IncomeTaxA100 WHERE Serial = @PUserSerial AND UserCode = @UserCode;

-- procedure SP_IncomeTax_RecordsDataR;1
-- use income_tax_own_account
INSERT INTO IncomeTaxRuns (UserCode, CreateDate, CreateTime, CreatePath, FromDate, ToDate)
VALUES (@UserCode, @CreateDate, @CreateTime, @CreatePath, @FromDate, @ToDate);

-- procedure SP_IncomeTax_CreateDataR;1
SELECT r.CreateDate, r.CreateTime, r.FromDate, r.ToDate, r.CreatePath, s.RegTaxCode
FROM IncomeTaxRuns r JOIN IncomeTaxSoftware s ON s.Id = 1
WHERE r.UserCode = @UserCode
ORDER BY r.Serial DESC LIMIT 1;

-- procedure SP_IncomeTax_INISumRecords_Select_View;1
-- The newest build's records by kind, between its opening and closing records.
WITH Names (RecordCode, DocDes) AS (
    VALUES ('A100', 'רשומת פתיחה'), ('B110', 'חשבון בהנהלת חשבונות'), ('C100', 'כותרת מסמך'), ('D110', 'פרטי מסמך'),
           ('D120', 'פרטי קבלות'), ('M100', 'פריטים במלאי'), ('Z900', 'רשומת סיום')),
Build AS (SELECT max(Serial) AS Serial FROM IncomeTaxA100 WHERE UserCode = @UserCode),
Counts AS (
    SELECT 0 AS Pos, 'A100' AS RecordCode, 1 AS RecordsNo FROM Build WHERE Serial IS NOT NULL
    UNION ALL SELECT c.Pos, c.RecordCode, c.RecordsNo FROM IncomeTaxRecordCounts c JOIN Build b ON c.Serial = b.Serial
    UNION ALL SELECT 9, 'Z900', 1 FROM Build WHERE Serial IS NOT NULL)
SELECT c.RecordCode, n.DocDes, c.RecordsNo
FROM Counts c JOIN Names n ON n.RecordCode = c.RecordCode
ORDER BY c.Pos;

-- procedure SP_IncomeTax_RecordsDataR_Select;1
SELECT t.Code AS RecordCode, t.Name AS RecordDes, coalesce(c.n, 0) AS RecNo, coalesce(c.total, 0.0) AS RecSum
FROM IncomeTaxDocTypes t
LEFT JOIN (SELECT DocType, count(*) AS n, sum(Amount) AS total FROM IncomeTaxC100
           WHERE Serial = (SELECT max(Serial) FROM IncomeTaxA100 WHERE UserCode = @UserCode)
           GROUP BY DocType) c ON c.DocType = t.Code
ORDER BY t.Code;

-- procedure VornLocal_SetTaxRegistration;1
-- The registration number the authority gave the program, as vorn-admin sets it.
SELECT 'The registration number is up to 8 digits' AS "@PError"
WHERE coalesce(@PRegTaxCode, '') = '' OR @PRegTaxCode GLOB '*[^0-9]*' OR length(@PRegTaxCode) > 8;
UPDATE IncomeTaxSoftware SET RegTaxCode = @PRegTaxCode WHERE Id = 1;

-- procedure VornLocal_AddDemoTaxExport;1
-- The demo business's VAT number and address, so its books can be exported as they stand.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
UPDATE Users SET VatNo = '512345674' WHERE UserCode = @PUser AND coalesce(VatNo, '') = '';
UPDATE Users SET Address = 'משק 12, מושב עין יהב' WHERE UserCode = @PUser AND coalesce(Address, '') = '';
