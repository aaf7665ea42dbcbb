-- How widely a pest or disease was found at a check.

INSERT INTO PestSpreads (Code, Name, EngName) VALUES
    (1, 'לא נמצא', 'Not found'),
    (2, 'בודדים', 'Single findings'),
    (3, 'נמוכה', 'Low'),
    (4, 'בינונית', 'Moderate'),
    (5, 'גבוהה', 'High'),
    (6, 'במוקדים', 'In hot spots');
