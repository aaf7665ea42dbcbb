-- Pick forecasts and what the packhouse systems of the marketers send back: purchase orders of a
-- pick date; and the grape marketer's own pallet lines.

-- The grower's own forecast of a pick date by variety, for the marketers that keep no packhouse
-- system of their own.
CREATE TABLE GrowersOrders (
    UserCode INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    TypeCode INTEGER NOT NULL,
    Pallets REAL NOT NULL DEFAULT 0,
    Remarks NVARCHAR(100),
    PRIMARY KEY (UserCode, ADate, TypeCode)
);

-- A Quorvane marketer's purchase orders of a pick date, as the online services copy them.
CREATE TABLE QuorvanePurchaseOrders (
    UserCode INTEGER NOT NULL,
    COMPANY INTEGER NOT NULL,
    PODATE DATETIME NOT NULL,
    PARTNAME NVARCHAR(50) NOT NULL,
    PARTDES NVARCHAR(100),
    SUPNAME NVARCHAR(50),
    PALLETQUANT REAL NOT NULL DEFAULT 0,
    REMARKS NVARCHAR(100),
    PRIMARY KEY (UserCode, COMPANY, PODATE, PARTNAME)
);

-- The grape marketer's products: a variety in a size and a pack.
CREATE TABLE ZjProducts (
    MarketerCode INTEGER NOT NULL,
    TypeCode INTEGER NOT NULL,
    SizeCode INTEGER NOT NULL,
    PackCode INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    EngName NVARCHAR(100),
    PRIMARY KEY (MarketerCode, TypeCode, SizeCode, PackCode)
);

-- The grape marketer's pallet lines by grower number, as its packhouse weighed and graded them;
-- the grower ties each to the plot it was picked from.
CREATE TABLE ZjPallets (
    Serial INTEGER PRIMARY KEY,
    PalletNo INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    MarketerCode INTEGER NOT NULL,
    GrowerCode INTEGER NOT NULL,
    TypeCode INTEGER NOT NULL,
    SizeCode INTEGER NOT NULL DEFAULT 0,
    PackCode INTEGER NOT NULL DEFAULT 0,
    Amount INTEGER NOT NULL DEFAULT 0,
    Weight REAL NOT NULL DEFAULT 0,
    Grade REAL,
    Price REAL,
    FieldCode INTEGER
);
CREATE INDEX ZjPalletsByDay ON ZjPallets (GrowerCode, ADate);
CREATE INDEX ZjPalletsByPlot ON ZjPallets (FieldCode);
