-- Daily activities: general work, sprays and picks. An activity (its instruction number FK) is
-- done on a date on one or more plots; each plot is a diary row of its own, with its own serial
-- (UserSerial) and time windows. Times are kept on the date type's day zero, 1899-12-30.

-- The activity types as the editor and the diaries know them: 5 spray, 6 pick, 15 pick with a
-- delivery note, 3 planting or sowing, 14 the last pick of a plot; 7, 8 and 9 are recorded by their
-- own screens; the rest are general work. UserCanEdit: the type has sub-types of the grower's.
DELETE FROM FieldsOp;
INSERT INTO FieldsOp (Code, Name, EngName, UserCanEdit) VALUES
    (0, 'עבודה כללית', 'General work', 1),
    (1, 'עיבוד קרקע', 'Soil cultivation', 1),
    (2, 'גיזום ודילול', 'Pruning and thinning', 1),
    (3, 'שתילה/זריעה', 'Planting/sowing', 1),
    (4, 'עישוב', 'Weeding', 1),
    (5, 'ריסוס', 'Spraying', 1),
    (6, 'קטיף', 'Picking', 1),
    (7, 'השקיה ודישון', 'Irrigation and fertilisation', 0),
    (8, 'ניטור מזיקים', 'Pest monitoring', 0),
    (9, 'בדיקות קרקע, מים ועלים', 'Soil, water and leaf tests', 0),
    (10, 'הובלה', 'Transport', 1),
    (11, 'תחזוקה', 'Maintenance', 1),
    (12, 'האבקה', 'Pollination', 1),
    (13, 'כיסויים ורשתות', 'Covers and nets', 1),
    (14, 'קטיף אחרון', 'Last pick', 0),
    (15, 'קטיף + תעודת משלוח', 'Picking + delivery note', 1),
    (16, 'פיזור דשן', 'Fertiliser spreading', 1),
    (17, 'קשירה והדליה', 'Tying and trellising', 1),
    (18, 'ניקוי שטח', 'Field cleaning', 1),
    (19, 'הכנת שתילים', 'Seedling preparation', 1),
    (20, 'אחר', 'Other', 1),
    (50, 'שונות', 'Miscellaneous', 1);

-- A sub-type's equipment costs this much an hour.
ALTER TABLE FieldsOpD ADD COLUMN HourCost REAL NOT NULL DEFAULT 0;
ALTER TABLE FieldsOpD ADD COLUMN Remarks NVARCHAR(200);

CREATE TABLE Activities (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode) ON DELETE CASCADE,
    FK INTEGER NOT NULL,
    -- 1 general work (also a pick with a delivery note), 2 a spray, 3 a pick.
    Source INTEGER NOT NULL CHECK (Source IN (1, 2, 3)),
    FieldOpCode INTEGER NOT NULL,
    FieldsubOpCode INTEGER NOT NULL DEFAULT -1,
    ADate DATETIME NOT NULL,
    Workers NVARCHAR(4000) NOT NULL DEFAULT '',
    -- A number of workers instead of their names.
    WorkersByAmount NVARCHAR(250) NOT NULL DEFAULT '',
    UseWorkersByAmount BIT NOT NULL DEFAULT 0,
    ManagerWorkerCode INTEGER NOT NULL DEFAULT -1,
    InstractorCode INTEGER NOT NULL DEFAULT -1,
    FK1 INTEGER NOT NULL DEFAULT 0,
    FieldOpDesc NVARCHAR(50) NOT NULL DEFAULT '',
    Remarks NVARCHAR(4000) NOT NULL DEFAULT '',
    Product1Code INTEGER,
    Product2Code INTEGER,
    Product3Code INTEGER,
    Product1Amount REAL NOT NULL DEFAULT 0,
    Product2Amount REAL NOT NULL DEFAULT 0,
    Product3Amount REAL NOT NULL DEFAULT 0,
    Order1Serial INTEGER,
    Order2Serial INTEGER,
    Order3Serial INTEGER,
    ProductsCost REAL NOT NULL DEFAULT 0,
    -- Per hour of work.
    EquipmentCost REAL NOT NULL DEFAULT 0,
    AmountPerM2 REAL NOT NULL DEFAULT 0,
    AmountPerM REAL NOT NULL DEFAULT 0,
    TotDunams REAL NOT NULL DEFAULT 0,
    -- Sprays.
    SprayMethodCode INTEGER,
    TotWater REAL,
    TotSprayers REAL,
    WindSpeedCode INTEGER,
    TempCode INTEGER,
    -- Done; an open spray instruction is not in the spray diary yet.
    Closed BIT NOT NULL DEFAULT 1,
    SprayerCode INTEGER,
    SprayerVolume REAL,
    Gear NVARCHAR(20),
    PTO NVARCHAR(20),
    PSI NVARCHAR(20),
    Kmh REAL,
    PRIMARY KEY (UserCode, FK)
);
CREATE INDEX ActivitiesByDate ON Activities (UserCode, ADate);

-- The diary rows: one per plot of the activity, or per pick row of a pick.
CREATE TABLE ActivityFields (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Pos INTEGER NOT NULL,
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code) ON DELETE CASCADE,
    BeginTime DATETIME NOT NULL,
    EndTime DATETIME NOT NULL,
    BeginTime2 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    EndTime2 DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK) ON DELETE CASCADE
);
CREATE INDEX ActivityFieldsByActivity ON ActivityFields (UserCode, FK, Pos);
CREATE INDEX ActivityFieldsByField ON ActivityFields (FieldCode);

-- A pick row is the diary row of the same serial.
ALTER TABLE DiaryPick ADD COLUMN FK INTEGER;
ALTER TABLE DiaryPick ADD COLUMN Weight REAL;
ALTER TABLE DiaryPick ADD COLUMN Quality NVARCHAR(50);
ALTER TABLE DiaryPick ADD COLUMN FromLineNo INTEGER;
ALTER TABLE DiaryPick ADD COLUMN UntilLineNo INTEGER;
CREATE INDEX DiaryPickByActivity ON DiaryPick (UserCode, FK);

CREATE TABLE ActivityWorkers (
    UserCode INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    WorkerCode INTEGER NOT NULL,
    Amount REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, FK, WorkerCode),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK) ON DELETE CASCADE
);

-- A spray's materials in the order of its grid, with their total amounts.
CREATE TABLE ActivitySprayMetirials (
    UserCode INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Pos INTEGER NOT NULL,
    SprayMetirialCode INTEGER NOT NULL REFERENCES SprayMetirials (Code),
    Amount REAL,
    Aginst NVARCHAR(250) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, FK, Pos),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK) ON DELETE CASCADE
);

-- The pest chosen for each material of a spray.
CREATE TABLE ActivitySprayPests (
    UserCode INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Pos INTEGER NOT NULL,
    SprayMetirialCode INTEGER NOT NULL,
    PestCode INTEGER NOT NULL,
    PRIMARY KEY (UserCode, FK, Pos),
    FOREIGN KEY (UserCode, FK) REFERENCES Activities (UserCode, FK) ON DELETE CASCADE
);

-- Each diary row's share of its activity's cost (inputs, and equipment by the hours of work),
-- by area. ManualUpdate: the user changed the amount by hand; a revision keeps it unless told to
-- update the expenses.
CREATE TABLE ActivityExpenses (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    Amount REAL NOT NULL DEFAULT 0,
    ManualUpdate BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, UserSerial) REFERENCES ActivityFields (UserCode, UserSerial) ON DELETE CASCADE
);
CREATE INDEX ActivityExpensesByActivity ON ActivityExpenses (UserCode, FK);

-- What the expenses of an activity's diary rows come to, from the activity as it stands.
CREATE VIEW ActivityCostShares AS
SELECT f.UserCode, f.UserSerial, f.FK,
       (a.ProductsCost + a.EquipmentCost
            * ((strftime('%s', f.EndTime) - strftime('%s', f.BeginTime))
               + CASE WHEN f.BeginTime2 > '1899-12-30 00:00:00'
                      THEN strftime('%s', f.EndTime2) - strftime('%s', f.BeginTime2) ELSE 0 END) / 3600.0)
       * CASE WHEN t.Area > 0 THEN coalesce(p.Dunams, 0) / t.Area ELSE 1.0 / t.Rows END AS Amount
FROM ActivityFields f
JOIN Activities a ON a.UserCode = f.UserCode AND a.FK = f.FK
JOIN Fields p ON p.Code = f.FieldCode
JOIN (SELECT x.UserCode, x.FK, sum(coalesce(y.Dunams, 0)) AS Area, count(*) AS Rows
      FROM ActivityFields x JOIN Fields y ON y.Code = x.FieldCode
      GROUP BY x.UserCode, x.FK) t ON t.UserCode = f.UserCode AND t.FK = f.FK;

-- The texts the editor reads back: its plots and times ("code,begin,end" per window, a second
-- window right after its plot's first) and the plot numbers.
CREATE VIEW ActivityFieldsTexts AS
SELECT UserCode, FK, group_concat(Entry, ',') AS FieldsAndTimes
FROM (SELECT f.UserCode, f.FK, f.Pos, w.Window,
             f.FieldCode || ',' || CASE w.Window WHEN 1 THEN time(f.BeginTime) || ',' || time(f.EndTime)
                                                 ELSE time(f.BeginTime2) || ',' || time(f.EndTime2) END AS Entry
      FROM ActivityFields f
      JOIN (SELECT 1 AS Window UNION ALL SELECT 2) w
        ON w.Window = 1 OR f.BeginTime2 > '1899-12-30 00:00:00'
      ORDER BY f.UserCode, f.FK, f.Pos, w.Window)
GROUP BY UserCode, FK;

CREATE VIEW ActivityFieldNumbers AS
SELECT UserCode, FK, group_concat(FieldNo, ',') AS FieldsList
FROM (SELECT f.UserCode, f.FK, p.FieldNo
      FROM ActivityFields f JOIN Fields p ON p.Code = f.FieldCode
      WHERE f.Pos = (SELECT min(g.Pos) FROM ActivityFields g
                     WHERE g.UserCode = f.UserCode AND g.FK = f.FK AND g.FieldCode = f.FieldCode)
      ORDER BY f.UserCode, f.FK, f.Pos)
GROUP BY UserCode, FK;

-- Replaced by the activities' own expense rows.
DROP TABLE ExpensesManualUpdates;

-- A spray's materials ("code,total amount,against" each) and its material-pest pairs.
CREATE VIEW ActivitySprayTexts AS
SELECT a.UserCode, a.FK, coalesce(m.Metirials, '') AS Metirials, coalesce(p.Pairs, '') AS MetirialsAndPestsList
FROM Activities a
LEFT JOIN (SELECT UserCode, FK, group_concat(Entry, ',') AS Metirials
           FROM (SELECT UserCode, FK, SprayMetirialCode || ','
                        || CASE WHEN Amount IS NULL THEN '' ELSE printf('%.15g', Amount) END || ',' || Aginst AS Entry
                 FROM ActivitySprayMetirials ORDER BY UserCode, FK, Pos)
           GROUP BY UserCode, FK) m ON m.UserCode = a.UserCode AND m.FK = a.FK
LEFT JOIN (SELECT UserCode, FK, group_concat(Entry, ',') AS Pairs
           FROM (SELECT UserCode, FK, SprayMetirialCode || ',' || PestCode AS Entry
                 FROM ActivitySprayPests ORDER BY UserCode, FK, Pos)
           GROUP BY UserCode, FK) p ON p.UserCode = a.UserCode AND p.FK = a.FK;

-- A pick's rows: "plot,begin,end,amount,weight,quality,from row,until row,remarks" each, a row's
-- second window right after it with amount and weight 0.
CREATE VIEW ActivityPickTexts AS
SELECT UserCode, FK, group_concat(Entry, ',') AS AList
FROM (SELECT f.UserCode, f.FK,
             f.FieldCode || ','
             || CASE w.Window
                    WHEN 1 THEN time(f.BeginTime) || ',' || time(f.EndTime) || ','
                                || CASE WHEN d.Amount IS NULL THEN '' ELSE printf('%.15g', d.Amount) END || ','
                                || CASE WHEN d.Weight IS NULL THEN '' ELSE printf('%.15g', d.Weight) END
                    ELSE time(f.BeginTime2) || ',' || time(f.EndTime2) || ',0,0' END
             || ',' || coalesce(d.Quality, '') || ',' || coalesce(d.FromLineNo, '') || ','
             || coalesce(d.UntilLineNo, '') || ',' || coalesce(d.Remarks, '') AS Entry
      FROM ActivityFields f
      JOIN DiaryPick d ON d.UserCode = f.UserCode AND d.UserSerial = f.UserSerial
      JOIN (SELECT 1 AS Window UNION ALL SELECT 2) w ON w.Window = 1 OR f.BeginTime2 > '1899-12-30 00:00:00'
      ORDER BY f.UserCode, f.FK, f.Pos, w.Window)
GROUP BY UserCode, FK;
