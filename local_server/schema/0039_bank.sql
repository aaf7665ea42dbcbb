-- The banks, the accounts' branch and account numbers as texts (a branch "012" keeps its zero),
-- and the bank diary: one movement of an account a line.
PRAGMA legacy_alter_table = ON;

CREATE TABLE Banks (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
INSERT INTO Banks (Code, Name, EngName) VALUES
    (4, 'בנק יהב', 'Bank Yahav'),
    (9, 'בנק הדואר', 'Postal Bank'),
    (10, 'בנק לאומי', 'Bank Leumi'),
    (11, 'בנק דיסקונט', 'Discount Bank'),
    (12, 'בנק הפועלים', 'Bank Hapoalim'),
    (13, 'בנק איגוד', 'Union Bank'),
    (14, 'בנק אוצר החייל', 'Bank Otsar Ha-Hayal'),
    (17, 'בנק מרכנתיל דיסקונט', 'Mercantile Discount Bank'),
    (20, 'בנק מזרחי טפחות', 'Mizrahi Tefahot Bank'),
    (26, 'יובנק', 'U-Bank'),
    (31, 'הבנק הבינלאומי', 'First International Bank'),
    (34, 'בנק ערבי ישראלי', 'Arab Israel Bank'),
    (46, 'בנק מסד', 'Bank Massad'),
    (52, 'בנק פועלי אגודת ישראל', 'Poaley Agudat Israel Bank'),
    (54, 'בנק ירושלים', 'Bank of Jerusalem');

CREATE TABLE BankAccounts_new (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    BankCode INTEGER,
    BranchNo NVARCHAR(20),
    AccountNo NVARCHAR(50),
    Name NVARCHAR(50),
    Remarks NVARCHAR(50),
    MainAccount BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);
INSERT INTO BankAccounts_new (UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name, Remarks, MainAccount)
SELECT UserCode, UserSerial, BankCode, CAST(BranchNo AS TEXT), AccountNo, Name, Remarks, MainAccount
FROM BankAccounts;
DROP TABLE BankAccounts;
ALTER TABLE BankAccounts_new RENAME TO BankAccounts;

-- TotMoney is signed: below zero money leaves the account (a payment), above zero it comes in (a
-- receipt). PaymentSourceCode says whom SupplierCode names: 1 a supplier, 2 a client; an
-- InvoiceSerial is read with it too: a supplier invoice for 1, a produce invoice for 2.
-- PaymentSubjectCode 0 leaves PaymentSubject free text.
CREATE TABLE BankDiary (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    AccountCode INTEGER NOT NULL,
    TotMoney REAL NOT NULL,
    PaymentSourceCode INTEGER NOT NULL CHECK (PaymentSourceCode IN (1, 2)),
    SupplierCode INTEGER NOT NULL,
    PaymentSubjectCode INTEGER NOT NULL DEFAULT 0,
    PaymentSubject NVARCHAR(20),
    InvoiceNo NVARCHAR(20),
    InvoiceSerial INTEGER,
    ProductsOrderSerial INTEGER,
    PaymentMethodCode INTEGER NOT NULL REFERENCES PaymentMethods (Code),
    Certificate NVARCHAR(20),
    CardNo NVARCHAR(20),
    ADate DATETIME NOT NULL,
    ValueDate DATETIME NOT NULL,
    Remarks NVARCHAR(50),
    Payed BIT NOT NULL DEFAULT 0,
    Receipt NVARCHAR(20),
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX BankDiaryByAccount ON BankDiary (UserCode, AccountCode, ValueDate);
CREATE INDEX BankDiaryByPayer ON BankDiary (UserCode, PaymentSourceCode, SupplierCode);
CREATE INDEX BankDiaryByInvoice ON BankDiary (UserCode, PaymentSourceCode, InvoiceSerial);
CREATE INDEX BankDiaryBySubject ON BankDiary (UserCode, PaymentSubjectCode);
