-- Workers with every field of their screen, the groups' cost of a work hour, and the workers'
-- trainings and certifications per season. Card and holding numbers are numbers; a date the
-- client sends as day zero (1899-12-30) is kept as no date.

-- SQLite cannot change a column's type: the workers table is built again. The hours of a day
-- are the group's, so the worker keeps none of its own.
CREATE TABLE WorkersNew (
    UserCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    -- The worker's home holding: the grower number of the account that employs the worker.
    VornNo INTEGER,
    BirthDate DATETIME,
    BeginWorkDate DATETIME,
    EndWorkDate DATETIME,
    -- The word for male or female of the language the worker was written in.
    Gender NVARCHAR(10),
    PassportNo NVARCHAR(50),
    WorkersGroupCode INTEGER,
    Bonus REAL NOT NULL DEFAULT 0,
    Active BIT NOT NULL DEFAULT 1,
    -- The attendance-clock card.
    CardNo INTEGER,
    Job NVARCHAR(50),
    Remarks NVARCHAR(100),
    PRIMARY KEY (UserCode, Code)
);
INSERT INTO WorkersNew (UserCode, Code, Name, EngName, VornNo, WorkersGroupCode, Bonus, Active, CardNo)
SELECT UserCode, Code, Name, EngName,
       CASE WHEN trim(VornNo) <> '' AND trim(VornNo) NOT GLOB '*[^0-9]*' THEN CAST(trim(VornNo) AS INTEGER) END,
       WorkersGroupCode, coalesce(Bonus, 0), Active,
       CASE WHEN trim(CardNo) <> '' AND trim(CardNo) NOT GLOB '*[^0-9]*' THEN CAST(trim(CardNo) AS INTEGER) END
FROM Workers;
DROP TABLE Workers;
ALTER TABLE WorkersNew RENAME TO Workers;

ALTER TABLE WorkersGroups ADD COLUMN TrueHourCost REAL;

-- The kinds of action, by language: 1 a training, 2 a certification.
CREATE TABLE WorkersClassTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));

-- Names of trainings to choose from, by language; a grower's own earlier names join them.
CREATE TABLE ReadyListsWorkersClassesName (
    Code INTEGER PRIMARY KEY,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50)
);

-- One worker's training or certification on a day of a season.
CREATE TABLE WorkersClasses (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    WorkerCode INTEGER NOT NULL,
    AYear INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    WorkerClassTypeCode INTEGER NOT NULL REFERENCES WorkersClassTypes (Code),
    Name NVARCHAR(50),
    Description NVARCHAR(100),
    Teacher NVARCHAR(50),
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX WorkersClassesBySeason ON WorkersClasses (UserCode, AYear, ADate);
CREATE INDEX WorkersClassesByWorker ON WorkersClasses (UserCode, WorkerCode);
CREATE INDEX WorkersClassesByName ON WorkersClasses (UserCode, Name);
