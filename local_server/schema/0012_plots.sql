-- New-plot data and environmental risk assessments: one per land block and season, naming the
-- plots it covers by their plot numbers.
CREATE TABLE NewFields (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode) ON DELETE CASCADE,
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
CREATE INDEX NewFieldsBySeason ON NewFields (UserCode, AYear);

-- A category value carries remarks of its own.
ALTER TABLE Categories ADD COLUMN Remarks NVARCHAR(50);
