-- Risk surveys and instructors' visits.
-- A survey belongs to a chapter, the kind of survey the grower sees as its name; its lines are the
-- chapter's risks as assessed on the day. Chapters, categories and risks are the catalogue's
-- (UserCode NULL, for every account) or an account's own, added from the survey screen; an
-- account's own rows take codes from 1000 up, leaving the numbers below to the catalogue.
-- A visit of an instructor or adviser is dated per account, with the activities advised as its
-- lines; the plots it surveyed are kept as plot numbers, as the grower knows them.

CREATE TABLE RiskLevels (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));

CREATE TABLE RisksChapters (
    Code INTEGER PRIMARY KEY,
    UserCode INTEGER REFERENCES Users (UserCode),
    Name NVARCHAR(1000) NOT NULL,
    EngName NVARCHAR(1000),
    SortNo INTEGER NOT NULL DEFAULT 0
);

-- The heading a risk is filed under in its chapter. Each category holds one risk, so a survey's
-- line is named by its category alone (the line's update names no risk).
CREATE TABLE RiskCategories (
    Code INTEGER PRIMARY KEY,
    ChapterCode INTEGER NOT NULL REFERENCES RisksChapters (Code),
    UserCode INTEGER REFERENCES Users (UserCode),
    Name NVARCHAR(1000) NOT NULL,
    EngName NVARCHAR(1000),
    SortNo INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX RiskCategoriesByChapter ON RiskCategories (ChapterCode, SortNo);

-- BasicRiskLevelCode: the level a new survey's line starts with.
CREATE TABLE Risks (
    Code INTEGER PRIMARY KEY,
    CategoryCode INTEGER NOT NULL UNIQUE REFERENCES RiskCategories (Code),
    Name NVARCHAR(1000) NOT NULL,
    EngName NVARCHAR(1000),
    BasicRiskLevelCode INTEGER REFERENCES RiskLevels (Code),
    PreventActions NVARCHAR(1000) NOT NULL DEFAULT '',
    EngPreventActions NVARCHAR(1000),
    Remarks NVARCHAR(1000) NOT NULL DEFAULT ''
);

CREATE TABLE RisksH (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    ChapterCode INTEGER NOT NULL REFERENCES RisksChapters (Code),
    ADate DATETIME NOT NULL,
    Name NVARCHAR(50) NOT NULL DEFAULT '',
    ManagerName NVARCHAR(50) NOT NULL DEFAULT '',
    Remarks NVARCHAR(1000) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX RisksHByChapter ON RisksH (UserCode, ChapterCode, ADate);

-- RiskLevelCode: the level found in the field; none until the survey is made.
CREATE TABLE RisksHD (
    UserCode INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    CategoryCode INTEGER NOT NULL REFERENCES RiskCategories (Code),
    RiskCode INTEGER NOT NULL REFERENCES Risks (Code),
    BasicRiskLevelCode INTEGER REFERENCES RiskLevels (Code),
    RiskLevelCode INTEGER REFERENCES RiskLevels (Code),
    TakenActions NVARCHAR(1000) NOT NULL DEFAULT '',
    Remarks NVARCHAR(1000) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, MasterSerial, CategoryCode),
    FOREIGN KEY (UserCode, MasterSerial) REFERENCES RisksH (UserCode, UserSerial)
);

-- MarketerCode 0: a visit to the grower recorded by the grower himself.
CREATE TABLE InstructorVisitsH (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    MarketerCode INTEGER NOT NULL DEFAULT 0,
    ADate DATETIME NOT NULL,
    InstructorName NVARCHAR(50) NOT NULL,
    Fields NVARCHAR(100) NOT NULL DEFAULT '',
    AYear INTEGER NOT NULL,
    Remarks NVARCHAR(500) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX InstructorVisitsByDate ON InstructorVisitsH (UserCode, ADate);

CREATE TABLE InstructorVisitsHD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    FieldOpCode INTEGER NOT NULL REFERENCES FieldsOp (Code),
    Remarks NVARCHAR(200) NOT NULL,
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, MasterSerial) REFERENCES InstructorVisitsH (UserCode, UserSerial)
);
CREATE INDEX InstructorVisitsHDByVisit ON InstructorVisitsHD (UserCode, MasterSerial);
