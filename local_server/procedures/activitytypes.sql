-- The grower's activity types under each kind of activity, with their prices.

-- procedure SP63s_FieldsOpD;1
-- The types of one kind of activity (@POp), the retired ones too.
SELECT UserCode, UserSerial, MasterSerial, Name, HourCost, Remarks, DunamCost, Active
FROM FieldsOpD WHERE UserCode = @PUser AND MasterSerial = @POp
ORDER BY Name, UserSerial;

-- procedure SP63iA_FieldsOpD;1
-- A new type; its serial is the account's next.
SELECT coalesce(max(UserSerial), 0) + 1 AS "@PSerial" FROM FieldsOpD WHERE UserCode = @PUser;
INSERT INTO FieldsOpD (UserCode, UserSerial, MasterSerial, Name, HourCost, Remarks, DunamCost, Active)
VALUES (@PUser, @PSerial, @PMasterSerial, @PName, coalesce(@PHourCost, 0), @PRemarks, coalesce(@PDunamCost, 0),
        coalesce(@Active, 1));

-- procedure SP63uA_FieldsOpD;1
SELECT CASE WHEN session_lang() = 2 THEN 'The activity type was not found' ELSE 'הפעילות לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM FieldsOpD WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE FieldsOpD
SET MasterSerial = @PMasterSerial, Name = @PName, HourCost = coalesce(@PHourCost, 0), Remarks = @PRemarks,
    DunamCost = coalesce(@PDunamCost, 0), Active = coalesce(@Active, 1)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP63d_FieldsOpD;1
-- A type that saved activities name stays: it retires by Active instead.
SELECT CASE WHEN session_lang() = 2 THEN 'The activity type was not found' ELSE 'הפעילות לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM FieldsOpD WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT CASE WHEN session_lang() = 2
            THEN 'The activity type ' || t.Name || ' cannot be deleted, it is still named by: activities ('
                 || count(a.FK) || '). Clear its Active box to stop offering it.'
            ELSE 'לא ניתן למחוק את הפעילות ' || t.Name || ', עדיין רשומות בה: פעילויות (' || count(a.FK)
                 || '). כדי שלא תוצע עוד יש לבטל את הסימון "פעיל".' END AS "@PError"
FROM FieldsOpD t JOIN Activities a ON a.UserCode = t.UserCode AND a.FieldsubOpCode = t.UserSerial
WHERE t.UserCode = @PUser AND t.UserSerial = @PSerial
GROUP BY t.UserSerial;
DELETE FROM FieldsOpD WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Demo ----------------------------------------------------------------------------------------

-- fragment DemoActivityTypes
-- The demo grower's own activity types with their prices, one retired.
WITH t (Pos, Op, Name, EngName, HourCost, DunamCost, Remarks, Active) AS (VALUES
    (1, 1, 'חריש עמוק', 'Deep ploughing', 180, 95, 'טרקטור 120 כ"ס', 1),
    (2, 1, 'דיסקוס', 'Disking', 150, 60, NULL, 1),
    (3, 1, 'קלטור', 'Cultivating', 140, 45, 'לא בשימוש מאז החלפת הכלי', 0),
    (4, 2, 'גיזום חורף', 'Winter pruning', 45, 120, NULL, 1),
    (5, 2, 'דילול פירות', 'Fruit thinning', 42, 80, 'צוות קבוע', 1),
    (6, 4, 'עישוב ידני', 'Hand weeding', 38, 70, NULL, 1),
    (7, 6, 'קטיף לתעשייה', 'Picking for processing', 40, 0, NULL, 1),
    (8, 10, 'הובלה לבית האריזה', 'Haul to the packhouse', 210, 0, 'משאית 12 טון', 1))
INSERT INTO FieldsOpD (UserCode, UserSerial, MasterSerial, Name, EngName, HourCost, DunamCost, Remarks, Active)
SELECT @PUser, coalesce((SELECT max(UserSerial) FROM FieldsOpD WHERE UserCode = @PUser), 0) + t.Pos, t.Op, t.Name,
       t.EngName, t.HourCost, t.DunamCost, t.Remarks, t.Active
FROM t;
