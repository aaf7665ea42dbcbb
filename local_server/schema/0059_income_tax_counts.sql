-- The tax export's records of each build counted by kind in one place, for the data file's
-- closing count, the summary file's count records and the confirmation printed after a run.
CREATE VIEW IncomeTaxRecordCounts (Serial, Pos, RecordCode, RecordsNo) AS
SELECT Serial, 1, 'B110', count(*) FROM IncomeTaxB110 GROUP BY Serial
UNION ALL SELECT Serial, 2, 'C100', count(*) FROM IncomeTaxC100 GROUP BY Serial
UNION ALL SELECT Serial, 3, 'D110', count(*) FROM IncomeTaxD110 GROUP BY Serial
UNION ALL SELECT Serial, 4, 'D120', count(*) FROM IncomeTaxD120 GROUP BY Serial
UNION ALL SELECT Serial, 5, 'M100', count(*) FROM IncomeTaxM100 GROUP BY Serial;
