-- A month's salary: one row per worker and pair of holdings, the one where the hours were worked
-- (VornNo) and the one that pays for them (VornPayingNo). Hours are hours here, not fractions of
-- a day; the money is the client's arithmetic, stored as it was posted.
CREATE TABLE WorkersSelerys (
    UserCode INTEGER NOT NULL,
    WorkerCode INTEGER NOT NULL,
    Ayear INTEGER NOT NULL,
    AMonth INTEGER NOT NULL CHECK (AMonth BETWEEN 1 AND 12),
    VornNo INTEGER,
    VornPayingNo INTEGER NOT NULL,
    RegularHours REAL NOT NULL DEFAULT 0,
    RegularHoursForCalc REAL,
    ExtraHours REAL NOT NULL DEFAULT 0,
    ExtraHours2 REAL,
    PricePerRegularHour REAL NOT NULL DEFAULT 0,
    PricePerExtraHours REAL NOT NULL DEFAULT 0,
    PricePerExtraHours2 REAL,
    Bonuses REAL NOT NULL DEFAULT 0,
    ExtraBonus REAL NOT NULL DEFAULT 0,
    TotalPayment REAL,
    InAdvancePayments REAL NOT NULL DEFAULT 0,
    DaysOff REAL,
    SicknessDays REAL,
    OtherDays REAL,
    Remarks NVARCHAR(50) NOT NULL DEFAULT ''
);
-- A row without a work holding is one key too, so it cannot be entered twice.
CREATE UNIQUE INDEX WorkersSelerysKey
    ON WorkersSelerys (UserCode, Ayear, AMonth, WorkerCode, coalesce(VornNo, -1), VornPayingNo);
CREATE INDEX WorkersSelerysByWorker ON WorkersSelerys (UserCode, WorkerCode);
