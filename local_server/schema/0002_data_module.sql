-- Tables behind the data module's procedures: accounts and login, seasons, plots, the shared
-- code lists (filled by the catalogue seed) and each grower's own lists.
-- A grower's rows are keyed by UserCode and a serial of that user; catalogue rows by Code.
-- Names are Hebrew, EngName English; a procedure picks one by its language parameter.

-- SQLite reports a declared type only for a column read straight from a table: these typed
-- constants give expression columns theirs (a Boolean "Select", an empty picture).
CREATE TABLE TypedValues (
    FalseBit BIT NOT NULL,
    NullText NVARCHAR(50),
    NullBlob BLOB,
    NullReal REAL,
    NullDate DATETIME
);
INSERT INTO TypedValues (FalseBit) VALUES (0);

-- Accounts ------------------------------------------------------------------------------------

CREATE TABLE Users (
    UserCode INTEGER PRIMARY KEY,
    UserId NVARCHAR(50) NOT NULL COLLATE NOCASE UNIQUE,
    -- "pbkdf2$<iterations>$<salt hex>$<hash hex>": never a password itself.
    PasswordHash TEXT NOT NULL CHECK (PasswordHash LIKE 'pbkdf2$%'),
    -- A super user's switch to this account: accepted once by the login, then cleared.
    LoginToken TEXT CHECK (LoginToken IS NULL OR LoginToken LIKE 'pbkdf2$%'),
    LoginTokenExpires DATETIME,
    -- The token of the last switch, after the login took it: lets the same connect read the
    -- profile, and nothing else.
    SessionToken TEXT CHECK (SessionToken IS NULL OR SessionToken LIKE 'pbkdf2$%'),
    SessionTokenExpires DATETIME,
    LastPasswordLogin DATETIME,
    Blocked BIT NOT NULL DEFAULT 0,
    Name NVARCHAR(100) NOT NULL DEFAULT '',
    EngName NVARCHAR(100),
    Email NVARCHAR(100),
    VatNo NVARCHAR(20),
    Address NVARCHAR(200),
    EngAddress NVARCHAR(200),
    Tel1 NVARCHAR(30),
    Tel2 NVARCHAR(30),
    HelpLocation NVARCHAR(250),
    VAT REAL NOT NULL DEFAULT 18,
    ClockFileLocation NVARCHAR(250),
    ClockType INTEGER NOT NULL DEFAULT 0,
    MarketersList NVARCHAR(200) NOT NULL DEFAULT '',
    europgap BIT NOT NULL DEFAULT 0,
    ReadFromManyClocks BIT NOT NULL DEFAULT 0,
    UseWorkersAmountInstedOfNames BIT NOT NULL DEFAULT 0,
    MessageCount INTEGER NOT NULL DEFAULT 0,
    StatusCode INTEGER NOT NULL DEFAULT 0,
    ShowFieldCloseAndRecreate BIT NOT NULL DEFAULT 0,
    SuperUser BIT NOT NULL DEFAULT 0,
    PPISOrganic BIT NOT NULL DEFAULT 0,
    FertsAmount INTEGER NOT NULL DEFAULT 1 CHECK (FertsAmount BETWEEN 1 AND 3),
    ReadOnly BIT NOT NULL DEFAULT 0,
    VornGrowersUserCode INTEGER NOT NULL DEFAULT 0,
    UpdateOrdersPricesInProducts BIT NOT NULL DEFAULT 0,
    GrowerGGCertified BIT NOT NULL DEFAULT 0,
    GrowerGGN NVARCHAR(20),
    GrowerCode INTEGER NOT NULL DEFAULT 0,
    MarketerCode INTEGER NOT NULL DEFAULT 0,
    CreatedAt DATETIME
);

-- The accounts a super user may switch to.
CREATE TABLE SuperUserGrowers (
    SuperUserCode INTEGER NOT NULL REFERENCES Users (UserCode) ON DELETE CASCADE,
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode) ON DELETE CASCADE,
    PRIMARY KEY (SuperUserCode, UserCode)
);

-- The client version the server asks for: a marketer's row wins over the general one (NULL).
CREATE TABLE Versions (
    MarketerCode INTEGER UNIQUE,
    SystemVersion NVARCHAR(20) NOT NULL,
    UsersMustUpdateVersion BIT NOT NULL DEFAULT 0,
    UpdateLocation NVARCHAR(250) NOT NULL DEFAULT ''
);
INSERT INTO Versions (MarketerCode, SystemVersion, UsersMustUpdateVersion, UpdateLocation)
VALUES (NULL, '5.1.5', 0, '');

-- The notice board's address: a user's own row wins over the general one (NULL).
CREATE TABLE NewsURLs (
    UserCode INTEGER UNIQUE,
    NewsURL NVARCHAR(250) NOT NULL
);

CREATE TABLE UserVersions (
    UserCode INTEGER PRIMARY KEY REFERENCES Users (UserCode) ON DELETE CASCADE,
    Version NVARCHAR(50),
    ReportedAt DATETIME NOT NULL
);

CREATE TABLE UserActivity (
    Serial INTEGER PRIMARY KEY,
    UserCode INTEGER NOT NULL,
    ADate DATETIME NOT NULL
);
CREATE INDEX UserActivityByUser ON UserActivity (UserCode, ADate);

-- The next key of a table for a user (SP110_GetTableKey).
CREATE TABLE TableKeys (
    UserCode INTEGER NOT NULL,
    TableName NVARCHAR(50) NOT NULL COLLATE NOCASE,
    LastKey INTEGER NOT NULL,
    PRIMARY KEY (UserCode, TableName)
);

-- Seasons and plots ---------------------------------------------------------------------------

CREATE TABLE Seasons (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode) ON DELETE CASCADE,
    Code INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    BeginDate DATETIME,
    EndDate DATETIME,
    LocationFile NVARCHAR(250),
    PRIMARY KEY (UserCode, Code)
);

-- Plot codes are one sequence for all users: other procedures name a plot by its code alone.
CREATE TABLE Fields (
    Code INTEGER PRIMARY KEY AUTOINCREMENT,
    UserCode INTEGER NOT NULL,
    AYear INTEGER NOT NULL,
    FieldNo NVARCHAR(20) NOT NULL,
    FromLineNo INTEGER,
    UntilLineNo INTEGER,
    FieldDesc NVARCHAR(50),
    FieldLocation NVARCHAR(50),
    LocationCode INTEGER,
    TypeCode INTEGER,
    TypeInfo NVARCHAR(50),
    Dunams REAL,
    PlantDate DATETIME,
    FirstPickDate DATETIME,
    LastPickDate DATETIME,
    PickIntervalIndays REAL,
    MenagmentSystemCode INTEGER,
    NewField BIT NOT NULL DEFAULT 0,
    FieldTypeCode INTEGER,
    Density INTEGER,
    PlantingInfo NVARCHAR(50),
    Organic BIT NOT NULL DEFAULT 0,
    Active BIT NOT NULL DEFAULT 1,
    WorkerCode INTEGER,
    Remarks NVARCHAR(200),
    SoilTypeCode INTEGER,
    LineLength REAL,
    LineWidth REAL,
    Category1Code INTEGER,
    Category2Code INTEGER,
    Category3Code INTEGER,
    WaterTypeCode INTEGER,
    GIS NVARCHAR(50),
    Cordinates NVARCHAR(100),
    FOREIGN KEY (UserCode, AYear) REFERENCES Seasons (UserCode, Code)
);
CREATE INDEX FieldsByUserSeason ON Fields (UserCode, AYear, FieldNo);

-- Picks recorded on plots (first-pick check).
CREATE TABLE DiaryPick (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code) ON DELETE CASCADE,
    ADate DATETIME NOT NULL,
    Amount REAL,
    Remarks NVARCHAR(200),
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX DiaryPickByField ON DiaryPick (FieldCode, ADate);

-- Catalogue code lists (seeded) ----------------------------------------------------------------

CREATE TABLE Departments (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE Units (
    Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50),
    UseInSprayDiary BIT NOT NULL DEFAULT 0
);
CREATE TABLE ItemTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE SprayMethods (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE WindSpeeds (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE Temperatures (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE SoilTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE FieldsTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE FertilizationMethods (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE IrrigationMethods (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE FieldStages (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE WorkersDaysOffTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE SpecializationsAreas (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE PaymentMethods (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE MaintGroups (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE Coins (
    Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50), Sign NVARCHAR(5),
    IsoCode NVARCHAR(3)
);
CREATE TABLE PestsGroups (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
CREATE TABLE Pests (
    Code INTEGER PRIMARY KEY,
    PestGroupCode INTEGER NOT NULL REFERENCES PestsGroups (Code),
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50)
);
CREATE INDEX PestsByGroup ON Pests (PestGroupCode);
CREATE TABLE SprayMetirials (
    Code INTEGER PRIMARY KEY AUTOINCREMENT,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    GenericName NVARCHAR(100),
    UnitsCode INTEGER REFERENCES Units (Code)
);
-- The kinds of activities (the diaries' departments of work).
CREATE TABLE FieldsOp (
    Code INTEGER PRIMARY KEY,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    UserCanEdit BIT NOT NULL DEFAULT 1
);
CREATE TABLE FamilyTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
-- Spray protocols: UserCode 0 for the catalogue's general ones, else the grower's own.
-- MarketerCode -999 marks the newer spray system's protocols.
CREATE TABLE MenagmentSystems (
    Code INTEGER PRIMARY KEY,
    UserCode INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    MarketerCode INTEGER NOT NULL DEFAULT 0,
    UseNewSpraySystem BIT NOT NULL DEFAULT 0
);
CREATE INDEX MenagmentSystemsByUser ON MenagmentSystems (UserCode, MarketerCode);
CREATE TABLE Families (
    Code INTEGER PRIMARY KEY AUTOINCREMENT,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    FamilyTypeCode INTEGER NOT NULL REFERENCES FamilyTypes (Code),
    ProtocolCode INTEGER REFERENCES MenagmentSystems (Code),
    FamilyImage BLOB
);
-- Varieties.
CREATE TABLE Types (
    Code INTEGER PRIMARY KEY AUTOINCREMENT,
    FamilyCode INTEGER NOT NULL REFERENCES Families (Code),
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    Pic BLOB
);
CREATE INDEX TypesByFamily ON Types (FamilyCode);
-- Inputs every new account starts with (copied into its Products).
CREATE TABLE CatalogueProducts (
    Code INTEGER PRIMARY KEY,
    DepartmentCode INTEGER NOT NULL REFERENCES Departments (Code),
    Name NVARCHAR(100) NOT NULL,
    EngName NVARCHAR(100),
    Units NVARCHAR(20),
    UnitsCode INTEGER REFERENCES Units (Code),
    ItemTypeCode INTEGER REFERENCES ItemTypes (Code),
    N REAL, P REAL, K REAL
);

-- Spray materials per protocol: the older rows (pest as text) and the newer ones (per pest).
CREATE TABLE SprayMetirialsByProtocol (
    MenagmentSystemCode INTEGER NOT NULL REFERENCES MenagmentSystems (Code) ON DELETE CASCADE,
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
CREATE TABLE SprayMetirialsByProtocolNew (
    MasterSerial INTEGER NOT NULL REFERENCES MenagmentSystems (Code) ON DELETE CASCADE,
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

-- A grower's own lists --------------------------------------------------------------------------

CREATE TABLE Products (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    DepartmentCode INTEGER REFERENCES Departments (Code),
    Name NVARCHAR(100) NOT NULL,
    EngName NVARCHAR(100),
    ProductId NVARCHAR(30),
    Units NVARCHAR(20),
    UnitsCode INTEGER,
    ItemTypeCode INTEGER,
    StockAmount REAL NOT NULL DEFAULT 0,
    Price REAL NOT NULL DEFAULT 0,
    Remarks NVARCHAR(200),
    FK INTEGER,
    N REAL, K REAL, P REAL,
    Weight REAL,
    Active BIT NOT NULL DEFAULT 1,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX ProductsByDepartment ON Products (UserCode, DepartmentCode);

CREATE TABLE WorkersGroups (
    UserCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    HoursInWorkingDay REAL,
    HourPrice REAL,
    ExtraHourPrice REAL,
    ExtraHourPrice2 REAL,
    GroupBonus REAL,
    HoursInSpecialDay REAL,
    PRIMARY KEY (UserCode, Code)
);

CREATE TABLE Workers (
    UserCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    HoursInWorkingDay REAL,
    HoursInSpecialDay REAL,
    WorkersGroupCode INTEGER,
    Bonus REAL,
    CardNo NVARCHAR(20),
    VornNo NVARCHAR(20),
    Active BIT NOT NULL DEFAULT 1,
    PRIMARY KEY (UserCode, Code)
);

CREATE TABLE Suppliers (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    Address NVARCHAR(200), City NVARCHAR(50), Zip NVARCHAR(10), Fax NVARCHAR(30),
    Email NVARCHAR(100), Tel1 NVARCHAR(30), Tel2 NVARCHAR(30), ContactPerson NVARCHAR(50),
    Remarks NVARCHAR(200),
    PRIMARY KEY (UserCode, UserSerial)
);

CREATE TABLE Clients (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    Address NVARCHAR(200), City NVARCHAR(50), Zip NVARCHAR(10), Fax NVARCHAR(30),
    Email NVARCHAR(100), Tel1 NVARCHAR(30), Tel2 NVARCHAR(30), ContactPerson NVARCHAR(50),
    Remarks NVARCHAR(200),
    AkivutFormula NVARCHAR(100),
    MarketerCode INTEGER,
    PRIMARY KEY (UserCode, UserSerial)
);

-- A client's delivery destinations.
CREATE TABLE ClientsD (
    UserCode INTEGER NOT NULL,
    ClientCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    WHName NVARCHAR(100),
    LocName NVARCHAR(100),
    IsSendToWH BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, ClientCode, Code)
);

CREATE TABLE ClientsDiscounts (
    UserCode INTEGER NOT NULL,
    Serial INTEGER NOT NULL,
    ClientCode INTEGER NOT NULL,
    ProductCode INTEGER,          -- NULL or 0: every product
    FromDate DATETIME,
    ToDate DATETIME,
    DiscountPercent REAL NOT NULL,
    PRIMARY KEY (UserCode, Serial)
);
CREATE INDEX ClientsDiscountsByClient ON ClientsDiscounts (UserCode, ClientCode);

CREATE TABLE BankAccounts (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    BankCode INTEGER,
    BranchNo INTEGER,
    AccountNo NVARCHAR(30),
    Name NVARCHAR(50),
    Remarks NVARCHAR(200),
    MainAccount BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);

CREATE TABLE BudgetClauses (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    Remarks NVARCHAR(200),
    PRIMARY KEY (UserCode, UserSerial)
);

CREATE TABLE InvoiceSubjects (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    Remarks NVARCHAR(200),
    PRIMARY KEY (UserCode, UserSerial)
);

-- Marketers known to this database, and the products a grower sells through them.
CREATE TABLE Marketers (Code INTEGER PRIMARY KEY, Name NVARCHAR(100) NOT NULL, EngName NVARCHAR(100));

CREATE TABLE MarketersProducts (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    NameToPrint NVARCHAR(100),
    MarketerCode INTEGER,
    MarketerProductCode INTEGER,
    FamilyCode INTEGER,
    CalcWeightType INTEGER,
    Export BIT NOT NULL DEFAULT 0,
    ForSorting BIT NOT NULL DEFAULT 0,
    Weight REAL,
    Akivut REAL,
    PalletCode INTEGER,
    BoxCode INTEGER,
    BoxesInPallet INTEGER,
    HatsPerPallet INTEGER,
    UnitsPerBox INTEGER,
    PRIMARY KEY (UserCode, UserSerial)
);

-- Products and pallets as the marketers' own systems name them.
CREATE TABLE ExtMarketerProducts (
    MarketerCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    PRIMARY KEY (MarketerCode, Code)
);
CREATE TABLE ExtPallets (
    MarketerCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    PRIMARY KEY (MarketerCode, Code)
);

-- Growers listed by a packhouse account (UserCode: the account that keeps the list).
CREATE TABLE Growers (
    UserCode INTEGER NOT NULL,
    GrowerNo INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    Remarks NVARCHAR(200),
    ExtGrower BIT NOT NULL DEFAULT 0,
    GrowerHNo INTEGER,
    PRIMARY KEY (UserCode, GrowerNo)
);

CREATE TABLE PackTreeH (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    Source INTEGER NOT NULL DEFAULT 0,
    Remarks NVARCHAR(200),
    PRIMARY KEY (UserCode, UserSerial)
);

CREATE TABLE Instractors (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    ID NVARCHAR(20),
    SpecAreaCode INTEGER,
    Remarks NVARCHAR(200),
    PRIMARY KEY (UserCode, UserSerial)
);

-- The adviser last chosen for each activity type.
CREATE TABLE InstractorsPerActivityType (
    UserCode INTEGER NOT NULL,
    ActivityType INTEGER NOT NULL,
    InstractorCode INTEGER,
    LastUsed DATETIME,
    PRIMARY KEY (UserCode, ActivityType)
);

-- Expenses of an activity that the user changed by hand (not to be recomputed).
CREATE TABLE ExpensesManualUpdates (
    UserCode INTEGER NOT NULL,
    OpCode INTEGER NOT NULL,
    ExpenseSerial INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    IsManualUpdate BIT NOT NULL DEFAULT 1,
    PRIMARY KEY (UserCode, OpCode, ExpenseSerial, FK)
);

-- Plot categories: the three category names of a user and their values.
CREATE TABLE CategoriesNames (
    UserCode INTEGER NOT NULL,
    CategoryCode INTEGER NOT NULL CHECK (CategoryCode BETWEEN 1 AND 3),
    LocalName NVARCHAR(50),
    EngName NVARCHAR(50),
    PRIMARY KEY (UserCode, CategoryCode)
);
CREATE TABLE Categories (
    UserCode INTEGER NOT NULL,
    CategoryCode INTEGER NOT NULL CHECK (CategoryCode BETWEEN 1 AND 3),
    Code INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    PRIMARY KEY (UserCode, CategoryCode, Code)
);

-- Maintained tools and systems; group 6 holds the sprayers.
CREATE TABLE DiaryMaintH (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    MaintGroupCode INTEGER NOT NULL,
    PlateNo NVARCHAR(30),
    ADate DATETIME,
    AYear INTEGER,
    Volume REAL,
    Remarks NVARCHAR(200),
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX DiaryMaintHByGroup ON DiaryMaintH (UserCode, MaintGroupCode);

-- Screen and grid layouts per user.
CREATE TABLE Screens (
    UserCode INTEGER NOT NULL,
    ScreenName NVARCHAR(50) NOT NULL,
    FieldName NVARCHAR(50) NOT NULL,
    Width INTEGER NOT NULL DEFAULT 0,
    Position INTEGER NOT NULL DEFAULT 0,
    Visible BIT NOT NULL DEFAULT 1,
    ReadOnly BIT NOT NULL DEFAULT 0,
    ScrTop INTEGER NOT NULL DEFAULT 0,
    ScrLeft INTEGER NOT NULL DEFAULT 0,
    ScrWidth INTEGER NOT NULL DEFAULT 0,
    ScrHeight INTEGER NOT NULL DEFAULT 0,
    ScrType INTEGER NOT NULL DEFAULT 0,
    ScrFontSize INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, ScreenName, FieldName)
);
