-- Delivery notes, the packhouse's daily pallets, and the grower's accounts at the marketers'
-- services.

-- Delivery notes: the header, one row per note.
CREATE TABLE SendH (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    SendNo INTEGER NOT NULL,
    ClientCode INTEGER NOT NULL,
    CarierCode INTEGER NOT NULL DEFAULT 0,
    TruckNo NVARCHAR(10),
    DriverName NVARCHAR(20),
    Remarks NVARCHAR(100),
    ADate DATETIME NOT NULL,
    Closed BIT NOT NULL DEFAULT 0,
    AYear INTEGER,
    ExtNo NVARCHAR(50),
    Boxes INTEGER NOT NULL DEFAULT 0,
    CardType INTEGER NOT NULL DEFAULT 1,
    BranchCode INTEGER NOT NULL DEFAULT 0,
    Transmited DATETIME,
    PickDate DATETIME,
    TruckLeavingTime NVARCHAR(10),
    PrintOriginal BIT NOT NULL DEFAULT 0,
    Cancelled BIT NOT NULL DEFAULT 0,
    NotForDebit BIT NOT NULL DEFAULT 0,
    LastInvoiceSerial INTEGER NOT NULL DEFAULT 0,
    ServiceBill BIT NOT NULL DEFAULT 0,
    ToBranchCode INTEGER NOT NULL DEFAULT 0,
    ClosureNum NVARCHAR(50),
    ContainerNum NVARCHAR(50),
    MarketerCode INTEGER NOT NULL DEFAULT 0,
    Import INTEGER NOT NULL DEFAULT 0,           -- 1: made from a marketer's entry note
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX SendHByDate ON SendH (UserCode, ADate);
CREATE INDEX SendHByExtNo ON SendH (UserCode, ClientCode, ExtNo);

-- Delivery notes: the lines.
CREATE TABLE SendHD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    LineNumber INTEGER NOT NULL DEFAULT 0,
    MarketerProductCode INTEGER NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    Weight REAL NOT NULL DEFAULT 0,
    FieldCode INTEGER,
    VornNo INTEGER,
    PalletsNo REAL,
    HatsNo REAL,
    Sent BIT NOT NULL DEFAULT 1,
    FieldNo NVARCHAR(10),
    PalletCode INTEGER,
    BoxCode INTEGER,
    FullPallet BIT NOT NULL DEFAULT 0,
    Length INTEGER,
    Packs INTEGER,
    AmountInPack INTEGER,
    Trols INTEGER,
    Cont INTEGER,
    AmountInCont INTEGER,
    ExtProductCode INTEGER,
    ExtPalletCode INTEGER,
    Transmited DATETIME,
    Recieved DATETIME,
    Price REAL,
    GrowerSidurSerial INTEGER NOT NULL DEFAULT 0,
    Amount1 REAL,
    DiscountPercent REAL NOT NULL DEFAULT 0,
    DiscountValue REAL NOT NULL DEFAULT 0,
    BrutoPrice REAL DEFAULT 0,
    InternalRemarks NVARCHAR(200),
    Total REAL,
    ExtPalletNo NVARCHAR(50),
    BruttoWeight REAL,
    PalletNo NVARCHAR(20),
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX SendHDByNote ON SendHD (UserCode, MasterSerial, LineNumber);

-- The packhouse system's pallets of a day, as the online services copy them for the import
-- and the daily pallets screen; DOCNO is the marketer's entry note that holds the pallet.
CREATE TABLE QuorvanePalletsBuffer (
    UserCode INTEGER NOT NULL,
    COMPANY INTEGER NOT NULL,
    CURDATE DATETIME NOT NULL,
    DOCNO NVARCHAR(50) NOT NULL DEFAULT '',
    SUPNAME NVARCHAR(50),
    ACTNAME NVARCHAR(50) NOT NULL,
    SERIAL NVARCHAR(50) NOT NULL,
    QUANT REAL NOT NULL DEFAULT 0,
    TQUANT REAL NOT NULL DEFAULT 0,
    GRADE REAL,
    PLAT INTEGER,
    PLATNUM NVARCHAR(20),
    PART BIGINT NOT NULL,
    PARTNAME NVARCHAR(50) NOT NULL,
    PARTDES NVARCHAR(100) NOT NULL
);
CREATE INDEX QuorvanePalletsBufferByDay ON QuorvanePalletsBuffer (UserCode, COMPANY, CURDATE);

-- The grower's account at a marketer's Quorvane extension service. The service takes the
-- password itself, so it is kept as the service needs it; the program never shows or logs it.
CREATE TABLE QuorvaneAccounts (
    UserCode INTEGER NOT NULL,
    MarketerCode INTEGER NOT NULL,
    ServiceURL NVARCHAR(250) NOT NULL DEFAULT '',
    UserName NVARCHAR(50) NOT NULL DEFAULT '',
    Password NVARCHAR(50) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, MarketerCode)
);

-- The grower's accounts at the exporter's transit service, per client branch (0: any branch).
CREATE TABLE TransitsPerUser (
    UserCode INTEGER NOT NULL,
    MarketerCode INTEGER NOT NULL,
    BranchCode INTEGER NOT NULL DEFAULT 0,
    UserName NVARCHAR(50) NOT NULL,
    Password NVARCHAR(50) NOT NULL,
    SubTransitCode INTEGER NOT NULL DEFAULT 0,
    GrowerNo NVARCHAR(50) NOT NULL,
    CanTransmitToTransit BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, MarketerCode, BranchCode)
);
