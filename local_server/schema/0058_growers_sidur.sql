-- The marketers' daily orders to the grower: one line per product a marketer orders for a
-- marketing day, written by the marketer's side, with the packs the grower approves and the plot
-- that supplies them; and the marketers' transits the lines name.

CREATE TABLE ExtTransits (
    MarketerCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    PRIMARY KEY (MarketerCode, Code)
);

CREATE TABLE GrowersSidur (
    Serial INTEGER PRIMARY KEY,
    MarketerCode INTEGER NOT NULL,
    UserCode INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    ExtProductCode INTEGER NOT NULL,
    AmountOrdered INTEGER NOT NULL DEFAULT 0,
    BoxesInPallet INTEGER NOT NULL DEFAULT 0,
    PalletsOrdered REAL NOT NULL DEFAULT 0,
    AmountGrower INTEGER NOT NULL DEFAULT 0,
    AmountSupplied INTEGER,
    MarketerTime DATETIME,
    GrowerTime DATETIME,
    Remarks NVARCHAR(50),
    FieldCode INTEGER,
    ExtTransitCode INTEGER NOT NULL DEFAULT 0,
    ExtSidurID INTEGER NOT NULL DEFAULT 0,
    ExtSidurLineID INTEGER NOT NULL DEFAULT 0,
    ExtOrderID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX GrowersSidurByDay ON GrowersSidur (UserCode, MarketerCode, ADate);
CREATE INDEX GrowersSidurByField ON GrowersSidur (FieldCode);
