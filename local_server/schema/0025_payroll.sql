-- The payroll of a month: each worker's time sheet, the days off and the advances paid.

-- A worker's day: up to three intervals that carry the day's date, an unset one on day zero
-- (1899-12-30 00:00:00). A second row on the same day stands for the part another holding pays.
-- HoursInDay and the three totals are durations in fractions of a day (9 hours is 0.375).
CREATE TABLE WorkersTimeSheet (
    UserCode INTEGER NOT NULL,
    WorkerCode INTEGER NOT NULL,
    AYear INTEGER NOT NULL,
    AMonth INTEGER NOT NULL CHECK (AMonth BETWEEN 1 AND 12),
    ADay INTEGER NOT NULL CHECK (ADay BETWEEN 1 AND 31),
    ADate DATETIME NOT NULL,
    -- The worker's home holding, and the holding that pays for this row's work.
    VornNo INTEGER,
    VornPayingNo INTEGER,
    s1 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    e1 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    s2 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    e2 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    s3 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    e3 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    -- A Saturday or a holiday.
    Holiday BIT NOT NULL DEFAULT 0,
    HoursInDay REAL NOT NULL DEFAULT 0,
    TotRegular REAL NOT NULL DEFAULT 0,
    TotExtra REAL NOT NULL DEFAULT 0,
    TotExtra2 REAL NOT NULL DEFAULT 0
);
CREATE INDEX WorkersTimeSheetByMonth ON WorkersTimeSheet (UserCode, AYear, AMonth, WorkerCode, ADay);
CREATE INDEX WorkersTimeSheetByWorker ON WorkersTimeSheet (UserCode, WorkerCode);
CREATE INDEX WorkersTimeSheetByDate ON WorkersTimeSheet (UserCode, ADate);

-- A worker's days off from a date: so many days of a type (1 vacation, 2 sick leave, ...).
CREATE TABLE WorkersDaysOff (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    WorkerCode INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    Amount REAL NOT NULL DEFAULT 1,
    DaysOffTypeCode INTEGER NOT NULL REFERENCES WorkersDaysOffTypes (Code),
    Remarks NVARCHAR(50) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX WorkersDaysOffByDate ON WorkersDaysOff (UserCode, ADate);
CREATE INDEX WorkersDaysOffByWorker ON WorkersDaysOff (UserCode, WorkerCode);

-- A payment to a worker on account of a month's salary.
CREATE TABLE WorkersPayments (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    WorkerCode INTEGER NOT NULL,
    AYear INTEGER NOT NULL,
    AMonth INTEGER NOT NULL CHECK (AMonth BETWEEN 1 AND 12),
    ADate DATETIME NOT NULL,
    TotMoney REAL NOT NULL,
    Remarks NVARCHAR(50) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX WorkersPaymentsByMonth ON WorkersPayments (UserCode, AYear, AMonth);
CREATE INDEX WorkersPaymentsByWorker ON WorkersPayments (UserCode, WorkerCode);
