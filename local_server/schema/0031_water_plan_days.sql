-- The daily water consumption chart's figures: each day from the first to the last of the
-- chosen plots' irrigation and the water used on it, staged per account by the chart's
-- preparing call and read back by the chart. A new chart replaces its account's rows; they name
-- no plot.
CREATE TABLE WaterPlanDays (
    UserCode INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    TotWater REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, ADate)
);
