-- Purchase orders of inputs: a header per order, addressed to a supplier, and its lines, each
-- with the record of its receipt. Both are keyed per account; a line keeps its order, so an
-- order is deleted only once its lines are gone.
CREATE TABLE ProductsOrdersH (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    SupplierCode INTEGER NOT NULL,
    Closed BIT NOT NULL DEFAULT 0,
    Remarks NVARCHAR(100),
    PRIMARY KEY (UserCode, UserSerial)
);
-- The diary lists the open orders, or all of them, by date; the search goes by supplier too.
CREATE INDEX ProductsOrdersHByDate ON ProductsOrdersH (UserCode, Closed, ADate);
CREATE INDEX ProductsOrdersHBySupplier ON ProductsOrdersH (UserCode, SupplierCode);

CREATE TABLE ProductsOrdersD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    ProductCode INTEGER NOT NULL,
    OrderDesc NVARCHAR(50),
    OrderSize NVARCHAR(50),
    OrderAmount REAL,
    OrderDate DATETIME NOT NULL,
    Price REAL,
    -- The plot the input is ordered for (Fields.Code); none when NULL.
    FieldCode INTEGER,
    Remarks NVARCHAR(100),
    SupplyDate DATETIME,
    SupplyAmount REAL,
    SendNo NVARCHAR(50),
    OK BIT NOT NULL DEFAULT 0,
    PackClean BIT NOT NULL DEFAULT 0,
    PackOK BIT NOT NULL DEFAULT 0,
    ExamOK BIT NOT NULL DEFAULT 0,
    ExamRemarks NVARCHAR(50),
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, MasterSerial) REFERENCES ProductsOrdersH (UserCode, UserSerial)
);
CREATE INDEX ProductsOrdersDByMaster ON ProductsOrdersD (UserCode, MasterSerial);
CREATE INDEX ProductsOrdersDByProduct ON ProductsOrdersD (UserCode, ProductCode);
CREATE INDEX ProductsOrdersDByField ON ProductsOrdersD (FieldCode) WHERE FieldCode IS NOT NULL;
