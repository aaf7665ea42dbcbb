-- Code lists the report criteria choose from that no other table holds yet.

-- A grower's activities within each kind of activity (MasterSerial: FieldsOp.Code).
CREATE TABLE FieldsOpD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50),
    Active BIT NOT NULL DEFAULT 1,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX FieldsOpDByMaster ON FieldsOpD (UserCode, MasterSerial);

-- The kinds of delivery notes.
CREATE TABLE CardTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
INSERT INTO CardTypes (Code, Name, EngName) VALUES
    (1, 'ת.משלוח לשווק', 'D.N to Marketing'),
    (2, 'ת.משלוח פרחים', 'Flowers D.N'),
    (3, 'ת.משלוח', 'D.N'),
    (4, 'ת.משלוח למיון', 'D.N to Packing house'),
    (10, 'יצירת משטחים למלאי', 'Create pallets to stock'),
    (11, 'העברה בין מחסנים', 'Warehouse Transfer');

-- Where an expense comes from.
CREATE TABLE ExpenseTypes (Code INTEGER PRIMARY KEY, Name NVARCHAR(50) NOT NULL, EngName NVARCHAR(50));
INSERT INTO ExpenseTypes (Code, Name, EngName) VALUES
    (6, 'יומן אחזקה', 'Maintenance diary'),
    (7, 'חשבונית ספק', 'Supplier invoice'),
    (8, 'הוצאה ידנית', 'Manual expense');
