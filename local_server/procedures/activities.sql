-- The daily activities: general work, sprays and picks, written from the activity editor and
-- read back for revision, with the texts and lists the editor takes.
-- Comma lists are split by a recursive CTE: Items(Pos, Item, Rest), the items trimmed, Pos from 1.

-- Activity texts -----------------------------------------------------------------------------------

-- procedure SP_FieldsAndTimesToString;1
-- "code,begin,end" for each plot of the list in its order, a plot's second window (when it begins
-- after 00:00) right after its first; times "hh:mm:ss". A code that is no plot of the user is
-- refused.
WITH RECURSIVE Items (Pos, Item, Rest) AS (
    SELECT 0, NULL, coalesce(@PFields, '') || ','
    UNION ALL
    SELECT Pos + 1, trim(substr(Rest, 1, instr(Rest, ',') - 1)), substr(Rest, instr(Rest, ',') + 1)
    FROM Items WHERE Rest <> '')
SELECT 'חלקה ' || i.Item || ' לא נמצאה - Plot ' || i.Item || ' was not found' AS "@PError"
FROM Items i
WHERE i.Pos > 0 AND i.Item <> ''
  AND (i.Item GLOB '*[^0-9]*'
       OR NOT EXISTS (SELECT 1 FROM Fields f WHERE f.Code = CAST(i.Item AS INTEGER) AND f.UserCode = @PUserCode))
ORDER BY i.Pos LIMIT 1;
WITH RECURSIVE Items (Pos, Item, Rest) AS (
    SELECT 0, NULL, coalesce(@PFields, '') || ','
    UNION ALL
    SELECT Pos + 1, trim(substr(Rest, 1, instr(Rest, ',') - 1)), substr(Rest, instr(Rest, ',') + 1)
    FROM Items WHERE Rest <> ''),
Times (B1, E1, B2, E2) AS (
    SELECT coalesce(strftime('%H:%M:%S', @PBeginTime1), '00:00:00'), coalesce(strftime('%H:%M:%S', @PendTime1), '00:00:00'),
           coalesce(strftime('%H:%M:%S', @PBeginTime2), '00:00:00'), coalesce(strftime('%H:%M:%S', @PEndTime2), '00:00:00')),
Windows (Pos, Window, Entry) AS (
    SELECT i.Pos, 1, CAST(i.Item AS INTEGER) || ',' || t.B1 || ',' || t.E1 FROM Items i, Times t
    WHERE i.Pos > 0 AND i.Item <> ''
    UNION ALL
    SELECT i.Pos, 2, CAST(i.Item AS INTEGER) || ',' || t.B2 || ',' || t.E2 FROM Items i, Times t
    WHERE i.Pos > 0 AND i.Item <> '' AND t.B2 > '00:00:00')
SELECT coalesce((SELECT group_concat(Entry, ',') FROM (SELECT Entry FROM Windows ORDER BY Pos, Window)), '')
       AS "@PResult";
