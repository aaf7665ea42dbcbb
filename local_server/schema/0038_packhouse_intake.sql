-- Packhouse intake: the fruit a packhouse takes in from other holdings is kept in the pick
-- diary's table beside the account's own picks. Such a row names no plot of the account
-- (FieldCode NULL, shown to the screens as -1) but the holding it came from, the plot number
-- there, the product and the checks made at the intake. The pick diary's own rows carry the
-- account's grower number. The table is rebuilt as SQLite prescribes; the views keep naming it.
PRAGMA legacy_alter_table = ON;
CREATE TABLE DiaryPick_new (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FieldCode INTEGER REFERENCES Fields (Code),
    ADate DATETIME NOT NULL,
    Amount REAL,
    Remarks NVARCHAR(200),
    FK INTEGER,
    Weight REAL,
    Quality NVARCHAR(50),
    FromLineNo INTEGER,
    UntilLineNo INTEGER,
    VornNo INTEGER,
    FieldNo NVARCHAR(20),
    ProductCode INTEGER,
    Product NVARCHAR(50),
    Color NVARCHAR(50),
    Checking NVARCHAR(50),
    PRIMARY KEY (UserCode, UserSerial)
);
INSERT INTO DiaryPick_new (UserCode, UserSerial, FieldCode, ADate, Amount, Remarks, FK, Weight, Quality, FromLineNo,
                           UntilLineNo, VornNo, FieldNo)
SELECT d.UserCode, d.UserSerial, d.FieldCode, d.ADate, d.Amount, d.Remarks, d.FK, d.Weight, d.Quality, d.FromLineNo,
       d.UntilLineNo, (SELECT u.GrowerCode FROM Users u WHERE u.UserCode = d.UserCode),
       (SELECT f.FieldNo FROM Fields f WHERE f.Code = d.FieldCode)
FROM DiaryPick d;
DROP TABLE DiaryPick;
ALTER TABLE DiaryPick_new RENAME TO DiaryPick;
CREATE INDEX DiaryPickByField ON DiaryPick (FieldCode, ADate);
CREATE INDEX DiaryPickByActivity ON DiaryPick (UserCode, FK);
CREATE INDEX DiaryPickByDay ON DiaryPick (UserCode, ADate);
CREATE INDEX DiaryPickByHolding ON DiaryPick (UserCode, VornNo);
PRAGMA legacy_alter_table = OFF;

-- A holding is deleted or renumbered only while nothing names it: the lines that name it are
-- counted without reading the account's every line.
CREATE INDEX SendHDByHolding ON SendHD (UserCode, VornNo);
