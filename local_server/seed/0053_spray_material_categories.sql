-- The catalogue's materials by what they act against.
INSERT INTO SprayMetirialsCategories (Code, Name, EngName) VALUES
    (1, 'קוטלי חרקים', 'Insecticides'),
    (2, 'קוטלי אקריות', 'Acaricides'),
    (3, 'קוטלי פטריות', 'Fungicides'),
    (4, 'קוטלי חיידקים', 'Bactericides'),
    (5, 'קוטלי עשבים', 'Herbicides'),
    (6, 'קוטלי נמטודות', 'Nematicides'),
    (7, 'קוטלי חלזונות', 'Molluscicides'),
    (8, 'קוטלי מכרסמים', 'Rodenticides'),
    (9, 'מווסתי צמיחה', 'Growth regulators');
UPDATE SprayMetirials SET CategoryCode = CASE
    WHEN Code IN (1, 9, 30, 31, 32) THEN 2
    WHEN Code IN (16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 44) THEN 3
    WHEN Code = 17 THEN 4
    WHEN Code IN (33, 34, 35, 36, 37, 38) THEN 5
    WHEN Code IN (39, 40) THEN 6
    WHEN Code = 41 THEN 7
    WHEN Code = 42 THEN 8
    WHEN Code = 43 THEN 9
    ELSE 1 END
WHERE Code BETWEEN 1 AND 44;
