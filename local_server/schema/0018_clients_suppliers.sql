-- Clients and suppliers in use or not, with their registered numbers; the branches' remarks;
-- discounts by date range, variety family and product.

ALTER TABLE Clients ADD COLUMN Active BIT NOT NULL DEFAULT 1;
ALTER TABLE Clients ADD COLUMN CompanyNo NVARCHAR(50);
CREATE INDEX ClientsByMarketer ON Clients (UserCode, MarketerCode);

ALTER TABLE Suppliers ADD COLUMN Active BIT NOT NULL DEFAULT 1;
ALTER TABLE Suppliers ADD COLUMN CompanyNo NVARCHAR(50);

-- A branch is changed and deleted by its code alone: new codes are counted per account.
ALTER TABLE ClientsD ADD COLUMN Remarks NVARCHAR(100);
CREATE INDEX ClientsDByCode ON ClientsD (UserCode, Code);

-- The discount's Serial is its whole key: its update and delete name no account.
-- FamilyCode and ProductCode 0 stand for every family and every product; a ToDate left empty
-- (NULL) has no end.
CREATE TABLE ClientsDiscountsNew (
    Serial INTEGER PRIMARY KEY,
    UserCode INTEGER NOT NULL,
    ClientCode INTEGER NOT NULL,
    FromDate DATETIME NOT NULL,
    ToDate DATETIME,
    FamilyCode INTEGER NOT NULL DEFAULT 0,
    ProductCode INTEGER NOT NULL DEFAULT 0,
    DiscountA REAL NOT NULL DEFAULT 0,
    DiscountB REAL NOT NULL DEFAULT 0,
    DiscountC REAL NOT NULL DEFAULT 0,
    DiscountD REAL NOT NULL DEFAULT 0,
    Tax1 REAL NOT NULL DEFAULT 0,
    Tax2 REAL NOT NULL DEFAULT 0
);
INSERT INTO ClientsDiscountsNew (UserCode, ClientCode, FromDate, ToDate, ProductCode, DiscountA)
SELECT UserCode, ClientCode, coalesce(FromDate, '1899-12-30 00:00:00'), ToDate, coalesce(ProductCode, 0),
       DiscountPercent
FROM ClientsDiscounts ORDER BY UserCode, Serial;
DROP TABLE ClientsDiscounts;
ALTER TABLE ClientsDiscountsNew RENAME TO ClientsDiscounts;
CREATE INDEX ClientsDiscountsByClient ON ClientsDiscounts (UserCode, ClientCode, FromDate);
