-- The kinds of workers' trainings and the ready names of common trainings.

INSERT INTO WorkersClassTypes (Code, Name, EngName) VALUES
    (1, 'הדרכה', 'Training'),
    (2, 'הסמכה', 'Certification');

INSERT INTO ReadyListsWorkersClassesName (Code, Name, EngName) VALUES
    (1, 'עזרה ראשונה', 'First aid'),
    (2, 'היגיינה אישית', 'Personal hygiene'),
    (3, 'בטיחות בעבודה', 'Safety at work'),
    (4, 'שימוש בטוח בתכשירי הדברה', 'Safe use of plant protection products'),
    (5, 'הפעלת מרסס', 'Operating a sprayer'),
    (6, 'ציוד מגן אישי', 'Personal protective equipment'),
    (7, 'הפעלת טרקטור', 'Operating a tractor'),
    (8, 'קטיף ושינוע תוצרת', 'Picking and handling produce'),
    (9, 'כיבוי אש', 'Fire fighting'),
    (10, 'טיפול בפסולת וחומרים מסוכנים', 'Waste and hazardous materials'),
    (11, 'נוהלי GlobalG.A.P.', 'GlobalG.A.P. procedures'),
    (12, 'עבודה בגובה', 'Working at height');
