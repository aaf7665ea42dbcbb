-- Holdings: the grower numbers an account handles, its own and the external ones whose fruit its
-- packhouse takes in. A holding's number is its key within the account, so what names the number
-- keeps the holding from being deleted or renumbered; nothing follows a number to a new one.

-- fragment holding_in_use
-- The records that name the holding: @OldGrowerNo when renumbering, else @GrowerNo when deleting.
-- The refusal counts them in the call's language (the login's when the call has none).
WITH h (No, Renumbering) AS (
    SELECT coalesce(@OldGrowerNo, @GrowerNo), @OldGrowerNo IS NOT NULL
    WHERE @OldGrowerNo IS NULL OR @GrowerNo IS NOT @OldGrowerNo),
r (Pos, Hebrew, English, Count) AS (
    SELECT 1, 'שורות תעודות משלוח', 'delivery note lines',
           (SELECT count(*) FROM SendHD, h WHERE UserCode = @UserCode AND VornNo = h.No)
    UNION ALL SELECT 2, 'רשומות קליטה בבית האריזה', 'packhouse intake records',
           (SELECT count(*) FROM DiaryPick, h WHERE UserCode = @UserCode AND VornNo = h.No)
    UNION ALL SELECT 3, 'עובדים', 'workers',
           (SELECT count(*) FROM Workers, h WHERE UserCode = @UserCode AND VornNo = h.No)
    UNION ALL SELECT 4, 'ימי עבודה בדיווחי השעות', 'time-sheet days',
           (SELECT count(*) FROM WorkersTimeSheet, h
            WHERE UserCode = @UserCode AND (VornNo = h.No OR VornPayingNo = h.No))
    UNION ALL SELECT 5, 'משקים שהוא משק האב שלהם', 'holdings under it',
           (SELECT count(*) FROM Growers, h WHERE UserCode = @UserCode AND GrowerHNo = h.No AND GrowerNo <> h.No))
SELECT CASE WHEN coalesce(@Lang, session_lang()) = 2
            THEN 'Holding ' || h.No || CASE WHEN h.Renumbering THEN ' cannot be renumbered' ELSE ' cannot be deleted' END
                 || ', it still has: ' || group_concat(r.English || ' (' || r.Count || ')', ', ')
            ELSE CASE WHEN h.Renumbering THEN 'לא ניתן לשנות את מספר משק ' ELSE 'לא ניתן למחוק את משק ' END
                 || h.No || ', עדיין רשומים לו: ' || group_concat(r.Hebrew || ' (' || r.Count || ')', ', ') END
       AS "@PError"
FROM h, (SELECT * FROM r WHERE Count > 0 ORDER BY Pos) r
GROUP BY h.No HAVING count(*) > 0;

-- procedure SP1042i_Growers;1
-- A new holding; with no parent it stands under none (0).
SELECT CASE WHEN coalesce(@PLang, session_lang()) = 2 THEN 'The holding number is missing'
            ELSE 'חסר מספר המשק' END AS "@PError"
WHERE @GrowerNo IS NULL;
SELECT CASE WHEN coalesce(@PLang, session_lang()) = 2 THEN 'Holding ' || @GrowerNo || ' is in the list already'
            ELSE 'משק ' || @GrowerNo || ' כבר קיים ברשימה' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM Growers WHERE UserCode = @UserCode AND GrowerNo = @GrowerNo);
INSERT INTO Growers (UserCode, GrowerNo, Name, Remarks, ExtGrower, GrowerHNo)
VALUES (@UserCode, @GrowerNo, coalesce(@Name, ''), @Remarks, coalesce(@ExtGrower, 0), coalesce(@GrowerHNo, 0));

-- procedure SP1042u_Growers;1
-- The holding named by @OldGrowerNo takes the new values; a new number only while nothing names
-- the old one. A holding that was its own parent stays its own parent under the new number.
-- The call takes no language and no @PError: a refusal is raised in the login's language.
SELECT CASE WHEN session_lang() = 2 THEN 'Holding ' || coalesce(@OldGrowerNo, '') || ' was not found'
            ELSE 'משק ' || coalesce(@OldGrowerNo, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Growers WHERE UserCode = @UserCode AND GrowerNo = @OldGrowerNo);
SELECT CASE WHEN session_lang() = 2 THEN 'The holding number is missing' ELSE 'חסר מספר המשק' END AS "@PError"
WHERE @GrowerNo IS NULL;
SELECT CASE WHEN session_lang() = 2 THEN 'Holding ' || @GrowerNo || ' is in the list already'
            ELSE 'משק ' || @GrowerNo || ' כבר קיים ברשימה' END AS "@PError"
WHERE @GrowerNo <> @OldGrowerNo AND EXISTS (SELECT 1 FROM Growers WHERE UserCode = @UserCode AND GrowerNo = @GrowerNo);
-- use holding_in_use
UPDATE Growers
SET GrowerNo = @GrowerNo, Name = coalesce(@Name, ''), Remarks = @Remarks, ExtGrower = coalesce(@ExtGrower, 0),
    GrowerHNo = CASE WHEN coalesce(@GrowerHNo, 0) = @OldGrowerNo THEN @GrowerNo ELSE coalesce(@GrowerHNo, 0) END
WHERE UserCode = @UserCode AND GrowerNo = @OldGrowerNo;

-- procedure SP1042d_Growers;1
SELECT CASE WHEN coalesce(@Lang, session_lang()) = 2 THEN 'Holding ' || coalesce(@GrowerNo, '') || ' was not found'
            ELSE 'משק ' || coalesce(@GrowerNo, '') || ' לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Growers WHERE UserCode = @UserCode AND GrowerNo = @GrowerNo);
-- use holding_in_use
DELETE FROM Growers WHERE UserCode = @UserCode AND GrowerNo = @GrowerNo;
