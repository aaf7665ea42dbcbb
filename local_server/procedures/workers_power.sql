-- Workers' output by card reader: the readings in six cuts, and the late link of readings whose
-- card reached its worker only after they came in. The readings themselves arrive from outside
-- the program.

-- procedure SP_WorkersPower_Select;1
-- Cuts 1 to 3 take every reading, 4 to 6 only the readings bound to a worker: 1 and 4 each
-- reading, 2 and 5 sums per day and worker, 3 and 6 sums per worker. A reading still without a
-- worker is summed with the other readings of its card. A sum shows its last reading's serial,
-- card, day and time. APercent is each row's share of the cut's crates. @PWorkers limits the cut
-- to the listed workers; empty is every one.
-- Each use of the chosen readings reads them again: a copy of a season's readings would cost more.
WITH Chosen AS NOT MATERIALIZED (
    SELECT p.UserSerial, p.WorkerCardNo, p.WorkerCode, p.ADate, p.ADateTime, p.ACount, p.Info
    FROM WorkersPower p
    WHERE p.UserCode = @PUser
      AND p.ADate >= date(@PFromDate) AND p.ADate < date(@PToDate, '+1 day')
      AND (@PQryType NOT IN (4, 5, 6) OR p.WorkerCode IN (SELECT Code FROM Workers WHERE UserCode = @PUser))
      AND (trim(coalesce(@PWorkers, '')) = ''
           OR p.WorkerCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PWorkers)
                               WHERE trim(Item) <> '' AND trim(Item) NOT GLOB '*[^0-9]*'))),
Cut AS (
    SELECT UserSerial, WorkerCardNo, WorkerCode, ADate, ADateTime, ACount, Info
    FROM Chosen WHERE @PQryType IN (1, 4)
    UNION ALL
    -- One max() per group: the bare columns are those of the group's last reading.
    SELECT UserSerial, WorkerCardNo, WorkerCode, ADate, max(ADateTime), sum(ACount), NULL
    FROM Chosen WHERE @PQryType IN (2, 5)
    GROUP BY date(ADate), WorkerCode, CASE WHEN WorkerCode IS NULL THEN WorkerCardNo END
    UNION ALL
    SELECT UserSerial, WorkerCardNo, WorkerCode, ADate, max(ADateTime), sum(ACount), NULL
    FROM Chosen WHERE @PQryType IN (3, 6)
    GROUP BY WorkerCode, CASE WHEN WorkerCode IS NULL THEN WorkerCardNo END)
-- The names join the rows after the sums, once a group.
SELECT c.UserSerial, c.WorkerCardNo, c.WorkerCode, w.Name, w.EngName, c.ADate, c.ADateTime, c.ACount,
       coalesce(c.ACount * 100.0 / nullif((SELECT sum(ACount) FROM Chosen), 0), 0.0) AS APercent, c.Info
FROM Cut c
LEFT JOIN Workers w ON w.UserCode = @PUser AND w.Code = c.WorkerCode
ORDER BY CASE WHEN @PQryType IN (1, 4) THEN c.ADateTime END, CASE WHEN @PQryType IN (2, 5) THEN date(c.ADate) END,
         w.Name IS NULL, w.Name, c.WorkerCardNo, c.UserSerial;

-- procedure SP_WorkersPower_UpdateWorkerCode_Later;1
-- Each reading still without a worker takes the worker that holds its card now: an active one
-- before one who left, then the lowest code. A card that no worker holds stays waiting.
-- The waiting readings are few beside the rest: each finds its card's holder by the card index.
UPDATE WorkersPower
SET WorkerCode = (SELECT w.Code FROM Workers w
                  WHERE w.UserCode = @PUser AND w.CardNo = CAST(trim(WorkersPower.WorkerCardNo) AS INTEGER)
                  ORDER BY w.Active DESC, w.Code LIMIT 1)
WHERE UserCode = @PUser AND WorkerCode IS NULL
  AND trim(WorkerCardNo) <> '' AND trim(WorkerCardNo) NOT GLOB '*[^0-9]*'
  AND EXISTS (SELECT 1 FROM Workers w
              WHERE w.UserCode = @PUser AND w.CardNo = CAST(trim(WorkersPower.WorkerCardNo) AS INTEGER));

-- Demo account ---------------------------------------------------------------------------------

-- fragment DemoWorkersPower
-- Four weeks of readings up to today, Saturdays off, of a dozen cards: eleven workers' own, card
-- 109 that reached worker 9 only after its readings came in (they wait for the late link), and
-- card 113 that no worker holds.
WITH RECURSIVE Days (n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM Days WHERE n < 27),
Cards (Card, Worker) AS (VALUES
    ('101', 1), ('102', 2), ('103', 3), ('105', 5), ('106', 6), ('107', 7), ('108', 8), ('109', NULL),
    ('110', 10), ('111', 11), ('112', 12), ('113', NULL)),
Reads (k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM Reads WHERE k < 9),
Picks AS (
    SELECT c.Card, c.Worker, CAST(c.Card AS INTEGER) AS CardNo, d.n, date('now', 'localtime', '-' || d.n || ' days') AS Day,
           r.k
    FROM Days d, Cards c, Reads r
    WHERE strftime('%w', 'now', 'localtime', '-' || d.n || ' days') <> '6'
      AND r.k <= 4 + (CAST(c.Card AS INTEGER) * 7 + d.n * 3) % 6)
INSERT INTO WorkersPower (UserCode, UserSerial, WorkerCardNo, WorkerCode, ADate, ADateTime, ACount, Info)
SELECT @PUser, row_number() OVER (ORDER BY Day, k, Card), Card, Worker, Day || ' 00:00:00',
       Day || ' ' || time('06:00:00', '+' || (k * 50 + CardNo % 13) || ' minutes'),
       1 + (CardNo + k + n) % 3, 'קורא ' || (1 + CardNo % 3)
FROM Picks;
