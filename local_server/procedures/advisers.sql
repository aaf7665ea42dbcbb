-- The grower's professional advisers, whom the diaries' adviser pickers offer.

-- procedure SP1033i_Instractors;1
-- A new adviser; the key is the account's next serial, given back in @PUserSerial.
SELECT coalesce(max(UserSerial), 0) + 1 AS "@PUserSerial" FROM Instractors WHERE UserCode = @PUserCode;
INSERT INTO Instractors (UserCode, UserSerial, Name, EngName, ID, SpecAreaCode, Remarks)
VALUES (@PUserCode, @PUserSerial, @PName, @PEngName, @PID, @PSpecAreaCode, @PRemarks);

-- procedure SP1033u_Instractors;1
SELECT CASE WHEN session_lang() = 2 THEN 'The adviser was not found' ELSE 'הגורם המקצועי לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Instractors WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial);
UPDATE Instractors
SET Name = @PName, EngName = @PEngName, ID = @PID, SpecAreaCode = @PSpecAreaCode, Remarks = @PRemarks
WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial;

-- procedure SP1033d_Instractors;1
-- An adviser whom saved activities or irrigation records name stays. The activity kinds he was
-- last chosen for are his own parts: they go with him.
SELECT CASE WHEN session_lang() = 2 THEN 'The adviser was not found' ELSE 'הגורם המקצועי לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Instractors WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial);
WITH Refs (Pos, Hebrew, English, Records) AS (
    SELECT 1, 'פעילויות', 'activities',
           (SELECT count(*) FROM Activities WHERE UserCode = @PUserCode AND InstractorCode = @PUserSerial)
    UNION ALL
    SELECT 2, 'רשומות השקיה ודישון', 'irrigation records',
           (SELECT count(*) FROM DiaryWater WHERE UserCode = @PUserCode AND InstractorCode = @PUserSerial))
SELECT CASE WHEN session_lang() = 2
            THEN 'The adviser ' || (SELECT Name FROM Instractors WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial)
                 || ' cannot be deleted, these still name the adviser: ' || group_concat(English || ' (' || Records || ')', ', ')
            ELSE 'לא ניתן למחוק את הגורם המקצועי ' || (SELECT Name FROM Instractors WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial)
                 || ', עדיין רשומים בשמו: ' || group_concat(Hebrew || ' (' || Records || ')', ', ') END AS "@PError"
FROM (SELECT * FROM Refs WHERE Records > 0 ORDER BY Pos)
HAVING count(*) > 0;
DELETE FROM InstractorsPerActivityType WHERE UserCode = @PUserCode AND InstractorCode = @PUserSerial;
DELETE FROM Instractors WHERE UserCode = @PUserCode AND UserSerial = @PUserSerial;
