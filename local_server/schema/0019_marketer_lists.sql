-- What the delivery notes read of the marketers: which work with the Quorvane packhouse
-- service, the grower's products through them in full, and the marketers' own catalogues.

ALTER TABLE Marketers ADD COLUMN Quorvane BIT NOT NULL DEFAULT 0;

-- The product's row as the marketer products screen keeps it: the traceability text is text,
-- the weight rule a flag, with its pack tree, display order, VAT and whether it is in use.
CREATE TABLE MarketersProductsNew (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    NameToPrint NVARCHAR(100),
    MarketerCode INTEGER,
    MarketerProductCode INTEGER,
    FamilyCode INTEGER,
    CalcWeightType BIT NOT NULL DEFAULT 0,
    Export BIT NOT NULL DEFAULT 0,
    ForSorting BIT NOT NULL DEFAULT 0,
    Weight REAL,
    Akivut NVARCHAR(100),
    PalletCode INTEGER,
    BoxCode INTEGER,
    BoxesInPallet INTEGER,
    HatsPerPallet INTEGER,
    UnitsPerBox INTEGER,
    PackTreeCode INTEGER NOT NULL DEFAULT 0,
    SortOrder INTEGER NOT NULL DEFAULT 0,
    Active BIT NOT NULL DEFAULT 1,
    Vat BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);
INSERT INTO MarketersProductsNew (UserCode, UserSerial, Name, NameToPrint, MarketerCode, MarketerProductCode,
    FamilyCode, CalcWeightType, Export, ForSorting, Weight, Akivut, PalletCode, BoxCode, BoxesInPallet,
    HatsPerPallet, UnitsPerBox)
SELECT UserCode, UserSerial, Name, NameToPrint, MarketerCode, MarketerProductCode, FamilyCode,
       coalesce(CalcWeightType, 0) <> 0, Export, ForSorting, Weight, CAST(Akivut AS TEXT), PalletCode, BoxCode,
       BoxesInPallet, HatsPerPallet, UnitsPerBox
FROM MarketersProducts;
DROP TABLE MarketersProducts;
ALTER TABLE MarketersProductsNew RENAME TO MarketersProducts;
CREATE INDEX MarketersProductsByMarketer ON MarketersProducts (UserCode, MarketerCode);

-- A catalogue row: its box weight, boxes to a pallet, size, label layout (0: none), export
-- destination and variety.
ALTER TABLE ExtMarketerProducts ADD COLUMN EngName NVARCHAR(100);
ALTER TABLE ExtMarketerProducts ADD COLUMN FullWeight REAL NOT NULL DEFAULT 0;
ALTER TABLE ExtMarketerProducts ADD COLUMN BoxesInPallet INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ExtMarketerProducts ADD COLUMN LuSize NVARCHAR(30);
ALTER TABLE ExtMarketerProducts ADD COLUMN StickerCode INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ExtMarketerProducts ADD COLUMN ExportDestCode NVARCHAR(20);
ALTER TABLE ExtMarketerProducts ADD COLUMN TypeCode INTEGER NOT NULL DEFAULT 0;
