-- The maintenance diary: the actions done on each tool of DiaryMaintH, the check items of an
-- action done by a list, the kinds of action per tool group with their ready-made lists, and
-- the post-harvest treatments given on a packing-house machine.
-- A time of day is kept on day zero of the date-time scale (1899-12-30 hh:mm:ss).

-- Kinds of maintenance action; a group of none serves every group. From 1000 up an action is
-- done by a list of check items.
CREATE TABLE MaintTypes (
    Code INTEGER PRIMARY KEY,
    MaintGroupCode INTEGER REFERENCES MaintGroups (Code),
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    -- Days from an action to the next one of its kind; 0 when it has no interval.
    DaysToNextMaint INTEGER NOT NULL DEFAULT 0
);

-- The check items a new action of a list type starts with, for one group or (none) for all.
CREATE TABLE MaintReadyLists (
    Code INTEGER PRIMARY KEY,
    MaintTypeCode INTEGER NOT NULL REFERENCES MaintTypes (Code),
    MaintGroupCode INTEGER REFERENCES MaintGroups (Code),
    SortNo INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    DefaultValue NVARCHAR(50),
    EngDefaultValue NVARCHAR(50)
);
CREATE INDEX MaintReadyListsByType ON MaintReadyLists (MaintTypeCode, SortNo);

-- One maintenance action on a tool.
CREATE TABLE DiaryMaintD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    MaintTypeCode INTEGER NOT NULL REFERENCES MaintTypes (Code),
    Description NVARCHAR(100) NOT NULL,
    ATime DATETIME,
    km INTEGER,
    NextMaint DATETIME,
    Remarks NVARCHAR(100),
    Cost REAL NOT NULL DEFAULT 0,
    BudgetClauseCode INTEGER,
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, MasterSerial) REFERENCES DiaryMaintH (UserCode, UserSerial)
);
CREATE INDEX DiaryMaintDByTool ON DiaryMaintD (UserCode, MasterSerial, ADate);

-- The check items of one action.
CREATE TABLE DiaryMaintDD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    Done BIT NOT NULL DEFAULT 0,
    DefaultValue NVARCHAR(50),
    CurrentValue NVARCHAR(50),
    Remarks NVARCHAR(50),
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, MasterSerial) REFERENCES DiaryMaintD (UserCode, UserSerial)
);
CREATE INDEX DiaryMaintDDByAction ON DiaryMaintDD (UserCode, MasterSerial);

-- Treatments of picked produce on a machine (a tool of DiaryMaintH), or on none (0).
CREATE TABLE PostHarvestTreatments (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL DEFAULT 0,
    FromDate DATETIME NOT NULL,
    ToDate DATETIME NOT NULL,
    SprayMetirialCode INTEGER NOT NULL REFERENCES SprayMetirials (Code),
    FamilyCode INTEGER,
    ApplicationMethod NVARCHAR(50),
    Target NVARCHAR(50),
    Cleaning BIT NOT NULL DEFAULT 0,
    QuantityTreated INTEGER,
    AvgTime INTEGER,
    Amount REAL,
    WorkerCode INTEGER NOT NULL,
    Remarks NVARCHAR(50),
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, WorkerCode) REFERENCES Workers (UserCode, Code)
);
CREATE INDEX PostHarvestByMachine ON PostHarvestTreatments (UserCode, MasterSerial, FromDate);
CREATE INDEX PostHarvestByWorker ON PostHarvestTreatments (UserCode, WorkerCode);
