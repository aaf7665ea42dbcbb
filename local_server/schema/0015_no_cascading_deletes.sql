-- No delete reaches past the row it names: the tables that refer to an account, a season, a
-- plot, a protocol or an activity keep their references but lose ON DELETE CASCADE, so a parent
-- that others still refer to can only be refused (the procedures say what refers to it).
-- Each table is rebuilt as SQLite prescribes (the migrations run with the foreign keys off and
-- checked before they commit); the views keep naming the tables as they were.
PRAGMA legacy_alter_table = ON;

CREATE TABLE SuperUserGrowers_new (
    SuperUserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    PRIMARY KEY (SuperUserCode, UserCode)
);
INSERT INTO SuperUserGrowers_new (SuperUserCode, UserCode) SELECT SuperUserCode, UserCode FROM SuperUserGrowers;
DROP TABLE SuperUserGrowers;
ALTER TABLE SuperUserGrowers_new RENAME TO SuperUserGrowers;

CREATE TABLE UserVersions_new (
    UserCode INTEGER PRIMARY KEY REFERENCES Users (UserCode),
    Version NVARCHAR(50),
    ReportedAt DATETIME NOT NULL
);
INSERT INTO UserVersions_new (UserCode, Version, ReportedAt) SELECT UserCode, Version, ReportedAt FROM UserVersions;
DROP TABLE UserVersions;
ALTER TABLE UserVersions_new RENAME TO UserVersions;

CREATE TABLE Seasons_new (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    Code INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    BeginDate DATETIME,
    EndDate DATETIME,
    LocationFile NVARCHAR(250),
    PRIMARY KEY (UserCode, Code)
);
INSERT INTO Seasons_new (UserCode, Code, Name, BeginDate, EndDate, LocationFile)
SELECT UserCode, Code, Name, BeginDate, EndDate, LocationFile FROM Seasons;
DROP TABLE Seasons;
ALTER TABLE Seasons_new RENAME TO Seasons;

CREATE TABLE DiaryPick_new (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code),
    ADate DATETIME NOT NULL,
    Amount REAL,
    Remarks NVARCHAR(200),
    FK INTEGER,
    Weight REAL,
    Quality NVARCHAR(50),
    FromLineNo INTEGER,
    UntilLineNo INTEGER,
    PRIMARY KEY (UserCode, UserSerial)
);
INSERT INTO DiaryPick_new (UserCode, UserSerial, FieldCode, ADate, Amount, Remarks, FK, Weight, Quality, FromLineNo,
                           UntilLineNo)
SELECT UserCode, UserSerial, FieldCode, ADate, Amount, Remarks, FK, Weight, Quality, FromLineNo, UntilLineNo
FROM DiaryPick;
DROP TABLE DiaryPick;
ALTER TABLE DiaryPick_new RENAME TO DiaryPick;
CREATE INDEX DiaryPickByField ON DiaryPick (FieldCode, ADate);
CREATE INDEX DiaryPickByActivity ON DiaryPick (UserCode, FK);

CREATE TABLE SprayMetirialsByProtocol_new (
    MenagmentSystemCode INTEGER NOT NULL REFERENCES MenagmentSystems (Code),
    SprayMetirialCode INTEGER NOT NULL REFERENCES SprayMetirials (Code),
    Pest NVARCHAR(50) NOT NULL DEFAULT '',
    MinAmountPerDunam REAL NOT NULL DEFAULT 0,
    MaxAmountPerDunam REAL NOT NULL DEFAULT 0,
    WaterPerDunam REAL,
    WaitingDays REAL NOT NULL DEFAULT 0,
    Remarks NVARCHAR(50),
    InPrecent REAL,
    PRIMARY KEY (MenagmentSystemCode, SprayMetirialCode)
);
INSERT INTO SprayMetirialsByProtocol_new (MenagmentSystemCode, SprayMetirialCode, Pest, MinAmountPerDunam,
    MaxAmountPerDunam, WaterPerDunam, WaitingDays, Remarks, InPrecent)
SELECT MenagmentSystemCode, SprayMetirialCode, Pest, MinAmountPerDunam, MaxAmountPerDunam, WaterPerDunam,
       WaitingDays, Remarks, InPrecent
FROM SprayMetirialsByProtocol;
DROP TABLE SprayMetirialsByProtocol;
ALTER TABLE SprayMetirialsByProtocol_new RENAME TO SprayMetirialsByProtocol;

CREATE TABLE SprayMetirialsByProtocolNew_new (
    MasterSerial INTEGER NOT NULL REFERENCES MenagmentSystems (Code),
    SprayMetirialCode INTEGER NOT NULL REFERENCES SprayMetirials (Code),
    PestCode INTEGER NOT NULL,
    MinAmountPerDunam REAL NOT NULL DEFAULT 0,
    MaxAmountPerDunam REAL NOT NULL DEFAULT 0,
    InPercentForHighValue REAL NOT NULL DEFAULT 0,
    WaterPerDunamForHighValue REAL NOT NULL DEFAULT 0,
    WaterPerDunam REAL,
    WaitingDays REAL NOT NULL DEFAULT 0,
    WaitingDaysLocal REAL,
    UnitCode INTEGER,
    ValidationDate DATETIME,
    ExpirationDate DATETIME,
    Remarks NVARCHAR(1000),
    EngRemarks NVARCHAR(1000),
    Active BIT NOT NULL DEFAULT 1,
    DoNotDeleteOnRefresh BIT NOT NULL DEFAULT 0,
    CropStage NVARCHAR(100),
    WeedStage NVARCHAR(100),
    PRIMARY KEY (MasterSerial, SprayMetirialCode, PestCode)
);
INSERT INTO SprayMetirialsByProtocolNew_new (MasterSerial, SprayMetirialCode, PestCode, MinAmountPerDunam,
    MaxAmountPerDunam, InPercentForHighValue, WaterPerDunamForHighValue, WaterPerDunam, WaitingDays,
    WaitingDaysLocal, UnitCode, ValidationDate, ExpirationDate, Remarks, EngRemarks, Active, DoNotDeleteOnRefresh,
    CropStage, WeedStage)
SELECT MasterSerial, SprayMetirialCode, PestCode, MinAmountPerDunam, MaxAmountPerDunam, InPercentForHighValue,
       WaterPerDunamForHighValue, WaterPerDunam, WaitingDays, WaitingDaysLocal, UnitCode, ValidationDate,
       ExpirationDate, Remarks, EngRemarks, Active, DoNotDeleteOnRefresh, CropStage, WeedStage
FROM SprayMetirialsByProtocolNew;
DROP TABLE SprayMetirialsByProtocolNew;
ALTER TABLE SprayMetirialsByProtocolNew_new RENAME TO SprayMetirialsByProtocolNew;

CREATE TABLE ParlendoRegistrations_new (
    UserCode INTEGER PRIMARY KEY REFERENCES Users (UserCode),
    PhoneNo NVARCHAR(20) NOT NULL,
    Code NVARCHAR(10),
    CodeExpires DATETIME,
    Attempts INTEGER NOT NULL DEFAULT 0,
    Verified BIT NOT NULL DEFAULT 0,
    RegisteredAt DATETIME NOT NULL
);
INSERT INTO ParlendoRegistrations_new (UserCode, PhoneNo, Code, CodeExpires, Attempts, Verified, RegisteredAt)
SELECT UserCode, PhoneNo, Code, CodeExpires, Attempts, Verified, RegisteredAt FROM ParlendoRegistrations;
DROP TABLE ParlendoRegistrations;
ALTER TABLE ParlendoRegistrations_new RENAME TO ParlendoRegistrations;

CREATE TABLE NewFields_new (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    AYear INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    Fields NVARCHAR(100) NOT NULL,
    AreaDesc NVARCHAR(100),
    WaterCheckResult NVARCHAR(100),
    SoilCheckResult NVARCHAR(100),
    Climet NVARCHAR(100),
    OldUsageDesc NVARCHAR(100),
    AdvisorName NVARCHAR(50),
    SprayRisks NVARCHAR(100),
    DumpRisks NVARCHAR(100),
    PestsRisks NVARCHAR(100),
    Remarks NVARCHAR(100),
    PRIMARY KEY (UserCode, UserSerial)
);
INSERT INTO NewFields_new (UserCode, UserSerial, AYear, Name, Fields, AreaDesc, WaterCheckResult, SoilCheckResult,
    Climet, OldUsageDesc, AdvisorName, SprayRisks, DumpRisks, PestsRisks, Remarks)
SELECT UserCode, UserSerial, AYear, Name, Fields, AreaDesc, WaterCheckResult, SoilCheckResult, Climet, OldUsageDesc,
       AdvisorName, SprayRisks, DumpRisks, PestsRisks, Remarks
FROM NewFields;
DROP TABLE NewFields;
ALTER TABLE NewFields_new RENAME TO NewFields;
CREATE INDEX NewFieldsBySeason ON NewFields (UserCode, AYear);

CREATE TABLE Activities_new (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    FK INTEGER NOT NULL,
    Source INTEGER NOT NULL CHECK (Source IN (1, 2, 3)),
    FieldOpCode INTEGER NOT NULL,
    FieldsubOpCode INTEGER NOT NULL DEFAULT -1,
    ADate DATETIME NOT NULL,
    Workers NVARCHAR(4000) NOT NULL DEFAULT '',
    WorkersByAmount NVARCHAR(250) NOT NULL DEFAULT '',
    UseWorkersByAmount BIT NOT NULL DEFAULT 0,
    ManagerWorkerCode INTEGER NOT NULL DEFAULT -1,
    InstractorCode INTEGER NOT NULL DEFAULT -1,
    FK1 INTEGER NOT NULL DEFAULT 0,
    FieldOpDesc NVARCHAR(50) NOT NULL DEFAULT '',
    Remarks NVARCHAR(4000) NOT NULL DEFAULT '',
    Product1Code INTEGER,
    Product2Code INTEGER,
    Product3Code INTEGER,
    Product1Amount REAL NOT NULL DEFAULT 0,
    Product2Amount REAL NOT NULL DEFAULT 0,
    Product3Amount REAL NOT NULL DEFAULT 0,
    Order1Serial INTEGER,
    Order2Serial INTEGER,
    Order3Serial INTEGER,
    ProductsCost REAL NOT NULL DEFAULT 0,
    EquipmentCost REAL NOT NULL DEFAULT 0,
    AmountPerM2 REAL NOT NULL DEFAULT 0,
    AmountPerM REAL NOT NULL DEFAULT 0,
    TotDunams REAL NOT NULL DEFAULT 0,
    SprayMethodCode INTEGER,
    TotWater REAL,
    TotSprayers REAL,
    WindSpeedCode INTEGER,
    TempCode INTEGER,
    Closed BIT NOT NULL DEFAULT 1,
    SprayerCode INTEGER,
    SprayerVolume REAL,
    Gear NVARCHAR(20),
    PTO NVARCHAR(20),
    PSI NVARCHAR(20),
    Kmh REAL,
    PRIMARY KEY (UserCode, FK)
);
INSERT INTO Activities_new (UserCode, FK, Source, FieldOpCode, FieldsubOpCode, ADate, Workers, WorkersByAmount,
    UseWorkersByAmount, ManagerWorkerCode, InstractorCode, FK1, FieldOpDesc, Remarks, Product1Code, Product2Code,
    Product3Code, Product1Amount, Product2Amount, Product3Amount, Order1Serial, Order2Serial, Order3Serial,
    ProductsCost, EquipmentCost, AmountPerM2, AmountPerM, TotDunams, SprayMethodCode, TotWater, TotSprayers,
    WindSpeedCode, TempCode, Closed, SprayerCode, SprayerVolume, Gear, PTO, PSI, Kmh)
SELECT UserCode, FK, Source, FieldOpCode, FieldsubOpCode, ADate, Workers, WorkersByAmount, UseWorkersByAmount,
       ManagerWorkerCode, InstractorCode, FK1, FieldOpDesc, Remarks, Product1Code, Product2Code, Product3Code,
       Product1Amount, Product2Amount, Product3Amount, Order1Serial, Order2Serial, Order3Serial, ProductsCost,
       EquipmentCost, AmountPerM2, AmountPerM, TotDunams, SprayMethodCode, TotWater, TotSprayers, WindSpeedCode,
       TempCode, Closed, SprayerCode, SprayerVolume, Gear, PTO, PSI, Kmh
FROM Activities;
DROP TABLE Activities;
ALTER TABLE Activities_new RENAME TO Activities;
CREATE INDEX ActivitiesByDate ON Activities (UserCode, ADate);

CREATE TABLE ActivityFields_new (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Pos INTEGER NOT NULL,
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code),
    BeginTime DATETIME NOT NULL,
    EndTime DATETIME NOT NULL,
    BeginTime2 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    EndTime2 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK)
);
INSERT INTO ActivityFields_new (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime, BeginTime2, EndTime2)
SELECT UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime, BeginTime2, EndTime2 FROM ActivityFields;
DROP TABLE ActivityFields;
ALTER TABLE ActivityFields_new RENAME TO ActivityFields;
CREATE INDEX ActivityFieldsByActivity ON ActivityFields (UserCode, FK, Pos);
CREATE INDEX ActivityFieldsByField ON ActivityFields (FieldCode);

CREATE TABLE ActivityWorkers_new (
    UserCode INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    WorkerCode INTEGER NOT NULL,
    Amount REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, FK, WorkerCode),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK)
);
INSERT INTO ActivityWorkers_new (UserCode, FK, WorkerCode, Amount)
SELECT UserCode, FK, WorkerCode, Amount FROM ActivityWorkers;
DROP TABLE ActivityWorkers;
ALTER TABLE ActivityWorkers_new RENAME TO ActivityWorkers;

CREATE TABLE ActivitySprayMetirials_new (
    UserCode INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Pos INTEGER NOT NULL,
    SprayMetirialCode INTEGER NOT NULL REFERENCES SprayMetirials (Code),
    Amount REAL,
    Aginst NVARCHAR(250) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, FK, Pos),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK)
);
INSERT INTO ActivitySprayMetirials_new (UserCode, FK, Pos, SprayMetirialCode, Amount, Aginst)
SELECT UserCode, FK, Pos, SprayMetirialCode, Amount, Aginst FROM ActivitySprayMetirials;
DROP TABLE ActivitySprayMetirials;
ALTER TABLE ActivitySprayMetirials_new RENAME TO ActivitySprayMetirials;

CREATE TABLE ActivitySprayPests_new (
    UserCode INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Pos INTEGER NOT NULL,
    SprayMetirialCode INTEGER NOT NULL,
    PestCode INTEGER NOT NULL,
    PRIMARY KEY (UserCode, FK, Pos),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK)
);
INSERT INTO ActivitySprayPests_new (UserCode, FK, Pos, SprayMetirialCode, PestCode)
SELECT UserCode, FK, Pos, SprayMetirialCode, PestCode FROM ActivitySprayPests;
DROP TABLE ActivitySprayPests;
ALTER TABLE ActivitySprayPests_new RENAME TO ActivitySprayPests;

CREATE TABLE ActivityExpenses_new (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Amount REAL NOT NULL DEFAULT 0,
    ManualUpdate BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, UserSerial) REFERENCES ActivityFields (UserCode, UserSerial)
);
INSERT INTO ActivityExpenses_new (UserCode, UserSerial, FK, Amount, ManualUpdate)
SELECT UserCode, UserSerial, FK, Amount, ManualUpdate FROM ActivityExpenses;
DROP TABLE ActivityExpenses;
ALTER TABLE ActivityExpenses_new RENAME TO ActivityExpenses;
CREATE INDEX ActivityExpensesByActivity ON ActivityExpenses (UserCode, FK);

PRAGMA legacy_alter_table = OFF;
