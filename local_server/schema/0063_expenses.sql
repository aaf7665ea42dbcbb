-- Costs spread over plots, or over a season with an optional family and variety: each row is one
-- share of a source document. ExpenseType names the source (6 a maintenance-diary line, 7 a
-- supplier invoice, 8 a manual expense), ExpenseSerial the document's key and ExpenseSource its
-- owner (the diary's header, the invoice's supplier). FieldCode -1: no plot. Sum is the share,
-- APercent the share in percent of the document's total. The procedures that write these rows
-- refuse parents' deletes for them.
CREATE TABLE Expenses (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    SeasonCode INTEGER NOT NULL DEFAULT 0,
    FamilyTypeCode INTEGER NOT NULL DEFAULT 0,
    TypeCode INTEGER NOT NULL DEFAULT 0,
    GroupField INTEGER NOT NULL DEFAULT 0,
    FieldCode INTEGER NOT NULL DEFAULT -1,
    "Date" DATETIME,
    ExpenseType INTEGER NOT NULL,
    Item INTEGER NOT NULL DEFAULT 0,
    ExpenseSource INTEGER NOT NULL DEFAULT 0,
    ExpenseSerial INTEGER NOT NULL,
    Amount REAL NOT NULL DEFAULT 0,
    UnitCode INTEGER NOT NULL DEFAULT -1,
    Price REAL NOT NULL DEFAULT 0,
    "Sum" REAL NOT NULL DEFAULT 0,
    FK INTEGER NOT NULL DEFAULT 0,
    BudgetClauseCode INTEGER NOT NULL DEFAULT 0,
    "Select" BIT NOT NULL DEFAULT 1,
    APercent REAL NOT NULL DEFAULT 0,
    Description NVARCHAR(100),
    DataSource INTEGER NOT NULL DEFAULT 0,
    UpdatedDate DATETIME,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX ExpensesBySource ON Expenses (UserCode, ExpenseType, ExpenseSerial);
CREATE INDEX ExpensesByField ON Expenses (FieldCode) WHERE FieldCode <> -1;
