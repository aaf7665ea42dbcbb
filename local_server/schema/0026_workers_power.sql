-- Workers' output by card reader: each reading of a picker's card records crates at a date and
-- time. A reading whose card no worker held when it came in keeps no worker until the late link
-- gives it the worker that holds the card now.
CREATE TABLE WorkersPower (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    WorkerCardNo NVARCHAR(10) NOT NULL,
    WorkerCode INTEGER,
    ADate DATETIME NOT NULL,
    ADateTime DATETIME NOT NULL,
    ACount INTEGER NOT NULL DEFAULT 0,
    Info NVARCHAR(50),
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX WorkersPowerByDate ON WorkersPower (UserCode, ADate);
CREATE INDEX WorkersPowerByWorker ON WorkersPower (UserCode, WorkerCode, ADate);
-- The late link reads only the readings still waiting for their worker.
CREATE INDEX WorkersPowerUnbound ON WorkersPower (UserCode, WorkerCardNo) WHERE WorkerCode IS NULL;
-- Whose card a reading is: the late link asks it of every waiting reading.
CREATE INDEX WorkersByCard ON Workers (UserCode, CardNo);
