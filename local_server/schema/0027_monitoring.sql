-- Pest and disease checks and soil, water and leaf tests per plot, and the four logs an auditor
-- asks for: customer complaints, tools and first-aid supplies handed to workers, and checks of
-- the rodent bait stations. Rows are keyed per account by UserSerial (SP110_GetTableKey); times
-- of day are kept on the date type's day zero, 1899-12-30.

-- How widely a pest was found at a check.
CREATE TABLE PestSpreads (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));

-- OpType: the monitoring group, a pest group of PestsGroups; Name: the pest or disease checked.
CREATE TABLE DiaryPetsMonitor (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    ATime DATETIME,
    FieldOpCode INTEGER NOT NULL DEFAULT 8,
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code),
    FieldUnit NVARCHAR(50) NOT NULL DEFAULT '',
    PreformerName NVARCHAR(100) NOT NULL DEFAULT '',
    OpType INTEGER NOT NULL DEFAULT 0,
    Name NVARCHAR(50) NOT NULL DEFAULT '',
    SpreadCode INTEGER NOT NULL DEFAULT 0,
    Treatment NVARCHAR(50) NOT NULL DEFAULT '',
    TreatmentDate DATETIME,
    Remarks NVARCHAR(100) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX DiaryPetsMonitorByField ON DiaryPetsMonitor (FieldCode, ADate);
-- The names a user has recorded in a group, offered again, without reading the checks.
CREATE INDEX DiaryPetsMonitorNames ON DiaryPetsMonitor (UserCode, OpType, Name);

-- The measured values as typed, with no unit of measure.
CREATE TABLE DiaryGroundCheck (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    ATime DATETIME,
    FieldOpCode INTEGER NOT NULL DEFAULT 9,
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code),
    FieldUnit NVARCHAR(50) NOT NULL DEFAULT '',
    Depth INTEGER NOT NULL DEFAULT 0,
    EC REAL NOT NULL DEFAULT 0,
    No3 REAL NOT NULL DEFAULT 0,
    N REAL NOT NULL DEFAULT 0,
    P REAL NOT NULL DEFAULT 0,
    K REAL NOT NULL DEFAULT 0,
    CL REAL NOT NULL DEFAULT 0,
    Tens REAL NOT NULL DEFAULT 0,
    Remarks NVARCHAR(50) NOT NULL DEFAULT '',
    No2 REAL NOT NULL DEFAULT 0,
    PH REAL NOT NULL DEFAULT 0,
    NinLeafstalk REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX DiaryGroundCheckByField ON DiaryGroundCheck (FieldCode, ADate);

-- The logs keep whatever the user typed: a row may have no date (the client sends day zero,
-- kept as no date) and no worker (0).
CREATE TABLE Complaints (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    ADate DATETIME,
    CompDate DATETIME,
    CompSource NVARCHAR(150) NOT NULL DEFAULT '',
    Product NVARCHAR(150) NOT NULL DEFAULT '',
    CompDesc NVARCHAR(150) NOT NULL DEFAULT '',
    Resp NVARCHAR(150) NOT NULL DEFAULT '',
    CorrAction NVARCHAR(150) NOT NULL DEFAULT '',
    CorrAcctReport NVARCHAR(150) NOT NULL DEFAULT '',
    CloseDate DATETIME,
    MarketerCode INTEGER NOT NULL DEFAULT 0,
    GrowerNo NVARCHAR(50) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX ComplaintsByDate ON Complaints (UserCode, ADate);

CREATE TABLE ToolsDist (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    ADate DATETIME,
    AmountOut INTEGER NOT NULL DEFAULT 0,
    AmountIn INTEGER NOT NULL DEFAULT 0,
    Remarks NVARCHAR(150) NOT NULL DEFAULT '',
    WorkerCode INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX ToolsDistByDate ON ToolsDist (UserCode, ADate);
CREATE INDEX ToolsDistByWorker ON ToolsDist (UserCode, WorkerCode);

CREATE TABLE PlastersDist (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    ADate DATETIME,
    WorkerCode INTEGER NOT NULL DEFAULT 0,
    Checked BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX PlastersDistByDate ON PlastersDist (UserCode, ADate);
CREATE INDEX PlastersDistByWorker ON PlastersDist (UserCode, WorkerCode);

CREATE TABLE RodentControl (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    ADate DATETIME,
    StationNo NVARCHAR(50) NOT NULL DEFAULT '',
    FeedSign BIT NOT NULL DEFAULT 0,
    BaitChanged BIT NOT NULL DEFAULT 0,
    WorkerCode INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX RodentControlByDate ON RodentControl (UserCode, ADate);
CREATE INDEX RodentControlByWorker ON RodentControl (UserCode, WorkerCode);

-- The checks and tests as rows of their plot's diary, op codes 8 and 9, with the columns the
-- diary reads take from the activities' rows (the work diary's DiaryRows joins them with a
-- UNION ALL arm); Source 8 or 9 names the table that holds the row, FK 0 that it belongs to no
-- activity.
CREATE VIEW MonitoringDiaryRows AS
SELECT m.UserCode, m.UserSerial, 0 AS FK, 1 AS Pos, m.FieldCode, 8 AS Source, m.FieldOpCode,
       -1 AS FieldSubOpCode, m.ADate, m.ATime AS BeginTime, m.ATime AS EndTime,
       trim(m.Name || CASE WHEN m.Treatment <> '' THEN ' - ' || m.Treatment ELSE '' END) AS FieldOpDesc,
       m.PreformerName AS Workers, '' AS WorkersByAmount, 0 AS UseWorkersByAmount, -1 AS ManagerWorkerCode,
       -1 AS InstractorCode, m.Remarks, NULL AS Product1Code, NULL AS AmountPerDunam, NULL AS ProductName,
       NULL AS EngProductName
FROM DiaryPetsMonitor m
UNION ALL
SELECT g.UserCode, g.UserSerial, 0, 1, g.FieldCode, 9, g.FieldOpCode, -1, g.ADate, g.ATime, g.ATime,
       g.FieldUnit, '', '', 0, -1, -1, g.Remarks, NULL, NULL, NULL, NULL
FROM DiaryGroundCheck g;
