-- Irrigation and fertilisation by periods: one row per plot, status (1 the plan, 2 what was
-- done) and period, with the water per dunam per day and up to three fertilisers. The client
-- works out the period totals and sends them; they are kept as sent. Rows that the batch entry
-- writes together share a batch number FK; a row entered on its own has FK 0.
CREATE TABLE DiaryWater (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    AYear INTEGER NOT NULL,
    -- A plot with records is not deleted: no cascade from the plot.
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code),
    StatusCode INTEGER NOT NULL CHECK (StatusCode IN (1, 2)),
    FieldStageCode INTEGER NOT NULL REFERENCES FieldStages (Code),
    StageInfo NVARCHAR(50) NOT NULL DEFAULT '',
    FromDate DATETIME NOT NULL,
    ToDate DATETIME NOT NULL,
    WaterPerDunamPerDay REAL NOT NULL DEFAULT 0,
    -- A fertiliser is the FK of the grower's fertiliser input (its own key); 0 for none.
    FertTypeCode INTEGER NOT NULL DEFAULT 0,
    FertTypeCode2 INTEGER NOT NULL DEFAULT 0,
    FertTypeCode3 INTEGER NOT NULL DEFAULT 0,
    -- How each amount is read: 1 litres per cubic metre of water, 2 per dunam per day, 3 per
    -- dunam for the period, 4 percent of the water, 5 for the plot for the period, 6 for the plot
    -- per day; 0 none.
    FertilizationMethodCode INTEGER NOT NULL DEFAULT 0,
    FertilizationMethodCode2 INTEGER NOT NULL DEFAULT 0,
    FertilizationMethodCode3 INTEGER NOT NULL DEFAULT 0,
    FertPerm3Water REAL NOT NULL DEFAULT 0,
    FertPerm3Water2 REAL NOT NULL DEFAULT 0,
    FertPerm3Water3 REAL NOT NULL DEFAULT 0,
    FertilizationMethod NVARCHAR(50) NOT NULL DEFAULT '',
    FertilizationMethod2 NVARCHAR(50) NOT NULL DEFAULT '',
    FertilizationMethod3 NVARCHAR(50) NOT NULL DEFAULT '',
    TotWaterPerDunamPerStage REAL NOT NULL DEFAULT 0,
    TotFertPerDunamPerStage REAL NOT NULL DEFAULT 0,
    TotFertPerDunamPerStage2 REAL NOT NULL DEFAULT 0,
    TotFertPerDunamPerStage3 REAL NOT NULL DEFAULT 0,
    IrrigationInterval NVARCHAR(50) NOT NULL DEFAULT '',
    -- How the batch entry took the water: 1 per dunam per day, 2 a total for its plots; 0 typed
    -- in the diary itself.
    IrrigationMethodCode INTEGER NOT NULL DEFAULT 0,
    WorkerCode INTEGER NOT NULL DEFAULT 0,
    InstractorCode INTEGER NOT NULL DEFAULT 0,
    FK INTEGER NOT NULL DEFAULT 0 CHECK (FK >= 0),
    FK1 INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial),
    CHECK (ToDate >= FromDate)
);
-- A plot's rows of one status are read at once, in date order.
CREATE INDEX DiaryWaterByField ON DiaryWater (FieldCode, StatusCode, FromDate);
CREATE INDEX DiaryWaterByBatch ON DiaryWater (UserCode, FK, StatusCode) WHERE FK <> 0;

-- The cost of a row that was done (status 2): its water at the price of the plot's water type
-- and its fertilisers at their input prices, over the plot's area. ManualUpdate: the user
-- changed the amount by hand; a revision keeps it unless told to update the expenses.
CREATE TABLE DiaryWaterExpenses (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FK INTEGER NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    ManualUpdate BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, UserSerial) REFERENCES DiaryWater (UserCode, UserSerial)
);
CREATE INDEX DiaryWaterExpensesByBatch ON DiaryWaterExpenses (UserCode, FK) WHERE FK <> 0;

-- What a row costs as it stands: the plot's water price per cubic metre, and the water and
-- fertilisers of the period over the plot's area.
CREATE VIEW DiaryWaterCosts AS
SELECT d.UserCode, d.UserSerial, d.FK,
       coalesce(w.Price, 0) AS WaterM3Cost,
       coalesce(f.Dunams, 0) * (d.TotFertPerDunamPerStage * coalesce(p1.Price, 0)
                                + d.TotFertPerDunamPerStage2 * coalesce(p2.Price, 0)
                                + d.TotFertPerDunamPerStage3 * coalesce(p3.Price, 0)) AS FertCost,
       coalesce(f.Dunams, 0) * d.TotWaterPerDunamPerStage * coalesce(w.Price, 0) AS WaterCost
FROM DiaryWater d
JOIN Fields f ON f.Code = d.FieldCode
LEFT JOIN Products w ON w.UserCode = d.UserCode AND w.UserSerial = f.WaterTypeCode AND w.DepartmentCode = 7
LEFT JOIN Products p1 ON p1.UserCode = d.UserCode AND p1.FK = d.FertTypeCode AND p1.DepartmentCode = 4
LEFT JOIN Products p2 ON p2.UserCode = d.UserCode AND p2.FK = d.FertTypeCode2 AND p2.DepartmentCode = 4
LEFT JOIN Products p3 ON p3.UserCode = d.UserCode AND p3.FK = d.FertTypeCode3 AND p3.DepartmentCode = 4;

-- What was done, as the work diary lists its rows: op code 7 on the plot, for each day of the
-- period from ADate to ToDate.
CREATE VIEW DiaryWaterWorkRows AS
SELECT d.UserCode, d.UserSerial, d.FK, d.FieldCode, 7 AS FieldOpCode, d.FromDate AS ADate, d.ToDate,
       d.FieldStageCode, d.StageInfo, d.IrrigationInterval, d.WaterPerDunamPerDay, d.FertTypeCode AS Product1Code,
       d.TotFertPerDunamPerStage AS Product1Amount, d.WorkerCode AS ManagerWorkerCode, d.InstractorCode
FROM DiaryWater d
WHERE d.StatusCode = 2;

-- The method codes are how an amount is reckoned; their names say so.
UPDATE FertilizationMethods SET Name = 'ליטר לקוב מים', EngName = 'Litres per cubic metre of water' WHERE Code = 1;
UPDATE FertilizationMethods SET Name = 'לדונם ליום', EngName = 'Per dunam per day' WHERE Code = 2;
UPDATE FertilizationMethods SET Name = 'לדונם לתקופה', EngName = 'Per dunam for the period' WHERE Code = 3;
UPDATE FertilizationMethods SET Name = 'אחוז מנפח המים', EngName = 'Percent of the water volume' WHERE Code = 4;
UPDATE FertilizationMethods SET Name = 'לחלקה לתקופה', EngName = 'Per plot for the period' WHERE Code = 5;
UPDATE FertilizationMethods SET Name = 'לחלקה ליום', EngName = 'Per plot per day' WHERE Code = 6;

-- A fertiliser input is keyed by its FK, which for fertilisers is the input's own key.
UPDATE Products SET FK = UserSerial WHERE DepartmentCode = 4 AND FK IS NULL;
