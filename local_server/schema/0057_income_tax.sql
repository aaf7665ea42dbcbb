-- The tax authority's uniform structure (open format): each run rebuilds an account's records of
-- the two files from its invoices, receipts, products, clients and suppliers; the records hold
-- their fields in their final fixed-width text, so the client writes them as they stand. A run's
-- rows are the account's until its next run empties them; the runs' record stays.

-- The program's own details as the authority registered it; the installer sets the number.
CREATE TABLE IncomeTaxSoftware (
    Id INTEGER PRIMARY KEY CHECK (Id = 1),
    RegTaxCode NVARCHAR(8) NOT NULL DEFAULT '',
    SoftwareName NVARCHAR(20) NOT NULL,
    SoftwareVersion NVARCHAR(20) NOT NULL,
    MakerVatNo NVARCHAR(9) NOT NULL DEFAULT '',
    MakerName NVARCHAR(20) NOT NULL
);
INSERT INTO IncomeTaxSoftware (Id, RegTaxCode, SoftwareName, SoftwareVersion, MakerVatNo, MakerName)
VALUES (1, '', 'Vorn-online', '5.1.5', '', 'Tavrenil');

-- The authority's document types, as its summary by type lists them.
CREATE TABLE IncomeTaxDocTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL);
INSERT INTO IncomeTaxDocTypes (Code, Name) VALUES
    (100, 'הזמנה'), (200, 'תעודת משלוח'), (205, 'תעודת משלוח סוכן'), (210, 'תעודת החזרה'),
    (300, 'חשבונית/חשבונית עסקה'), (305, 'חשבונית מס'), (310, 'חשבונית ריכוז'), (320, 'חשבונית מס/קבלה'),
    (330, 'חשבונית מס זיכוי'), (340, 'חשבונית שריון'), (345, 'חשבונית סוכן'), (400, 'קבלה'),
    (405, 'קבלה על תרומות'), (410, 'יציאה מקופה'), (420, 'הפקדת בנק'), (500, 'הזמנת רכש'),
    (600, 'תעודת משלוח רכש'), (610, 'החזרת רכש'), (700, 'חשבונית מס רכש'), (710, 'זיכוי רכש'),
    (800, 'יתרת פתיחה'), (810, 'כניסה כללית למלאי'), (820, 'יציאה כללית מהמלאי'), (830, 'העברה בין מחסנים'),
    (840, 'עדכון בעקבות ספירה'), (900, 'דוח ייצור-כניסה'), (910, 'דוח ייצור-יציאה');

-- A build of the data file: its opening record's values; Serial is the data serial.
CREATE TABLE IncomeTaxA100 (
    Serial INTEGER PRIMARY KEY,
    UserCode INTEGER NOT NULL,
    RandNo BIGINT NOT NULL,
    FromDate DATETIME NOT NULL,
    ToDate DATETIME NOT NULL,
    VatNo NVARCHAR(9) NOT NULL,
    RecordsNumber INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IncomeTaxA100ByUser ON IncomeTaxA100 (UserCode);

-- The records of a build, each after its record number: Body is the rest of the record. A
-- document's DocLink ties its header to its lines; DocType and Amount feed the summary by type.
CREATE TABLE IncomeTaxC100 (
    Serial INTEGER NOT NULL,
    DocLink INTEGER NOT NULL,
    UserCode INTEGER NOT NULL,
    DocType INTEGER NOT NULL,
    Amount REAL NOT NULL DEFAULT 0,
    Body TEXT NOT NULL,
    PRIMARY KEY (Serial, DocLink)
);
CREATE INDEX IncomeTaxC100ByUser ON IncomeTaxC100 (UserCode);
CREATE TABLE IncomeTaxD110 (
    Serial INTEGER NOT NULL,
    DocLink INTEGER NOT NULL,
    LineNo INTEGER NOT NULL,
    UserCode INTEGER NOT NULL,
    Body TEXT NOT NULL,
    PRIMARY KEY (Serial, DocLink, LineNo)
);
CREATE INDEX IncomeTaxD110ByUser ON IncomeTaxD110 (UserCode);
CREATE TABLE IncomeTaxD120 (
    Serial INTEGER NOT NULL,
    DocLink INTEGER NOT NULL,
    LineNo INTEGER NOT NULL,
    UserCode INTEGER NOT NULL,
    Body TEXT NOT NULL,
    PRIMARY KEY (Serial, DocLink, LineNo)
);
CREATE INDEX IncomeTaxD120ByUser ON IncomeTaxD120 (UserCode);
CREATE TABLE IncomeTaxM100 (
    Serial INTEGER NOT NULL,
    ItemKey INTEGER NOT NULL,
    UserCode INTEGER NOT NULL,
    Body TEXT NOT NULL,
    PRIMARY KEY (Serial, ItemKey)
);
CREATE INDEX IncomeTaxM100ByUser ON IncomeTaxM100 (UserCode);
CREATE TABLE IncomeTaxB110 (
    Serial INTEGER NOT NULL,
    AccountKey NVARCHAR(15) NOT NULL,
    UserCode INTEGER NOT NULL,
    Body TEXT NOT NULL,
    PRIMARY KEY (Serial, AccountKey)
);
CREATE INDEX IncomeTaxB110ByUser ON IncomeTaxB110 (UserCode);

-- The summary file's opening record and its count record per record type.
CREATE TABLE IncomeTaxIni (
    Serial INTEGER PRIMARY KEY,
    UserCode INTEGER NOT NULL,
    Body TEXT NOT NULL
);
CREATE INDEX IncomeTaxIniByUser ON IncomeTaxIni (UserCode);
CREATE TABLE IncomeTaxIniSums (
    Serial INTEGER NOT NULL,
    Pos INTEGER NOT NULL,
    UserCode INTEGER NOT NULL,
    RecordCode NVARCHAR(4) NOT NULL,
    RecordsNo INTEGER NOT NULL,
    PRIMARY KEY (Serial, Pos)
);
CREATE INDEX IncomeTaxIniSumsByUser ON IncomeTaxIniSums (UserCode);

-- The finished runs, for the confirmation printed after them.
CREATE TABLE IncomeTaxRuns (
    Serial INTEGER PRIMARY KEY,
    UserCode INTEGER NOT NULL,
    CreateDate NVARCHAR(50) NOT NULL,
    CreateTime NVARCHAR(50) NOT NULL,
    CreatePath NVARCHAR(100) NOT NULL,
    FromDate DATETIME,
    ToDate DATETIME
);
CREATE INDEX IncomeTaxRunsByUser ON IncomeTaxRuns (UserCode, Serial);
