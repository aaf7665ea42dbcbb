-- The catalogue's risk levels and survey chapters with their risks: a new survey of a chapter
-- starts with a line for each of them, at its basic level. Category n holds risk n.

INSERT INTO RiskLevels (Code, Name, EngName) VALUES
    (1, 'נמוכה', 'Low'),
    (2, 'בינונית', 'Medium'),
    (3, 'גבוהה', 'High');

INSERT INTO RisksChapters (Code, UserCode, Name, EngName, SortNo) VALUES
    (1, NULL, 'היגיינה בקטיף ובאריזה', 'Hygiene at harvest and packing', 1),
    (2, NULL, 'בטיחות ובריאות העובדים', 'Workers'' health and safety', 2),
    (3, NULL, 'סיכונים סביבתיים', 'Environmental risks', 3);

INSERT INTO RiskCategories (Code, ChapterCode, UserCode, Name, EngName, SortNo) VALUES
    (1, 1, NULL, 'מים', 'Water', 1),
    (2, 1, NULL, 'מים', 'Water', 2),
    (3, 1, NULL, 'עובדים', 'Workers', 3),
    (4, 1, NULL, 'ציוד קטיף', 'Harvest equipment', 4),
    (5, 1, NULL, 'בעלי חיים', 'Animals', 5),
    (6, 2, NULL, 'חומרי הדברה', 'Plant protection products', 6),
    (7, 2, NULL, 'חומרי הדברה', 'Plant protection products', 7),
    (8, 2, NULL, 'מכונות', 'Machinery', 8),
    (9, 2, NULL, 'עבודה בחום', 'Work in the heat', 9),
    (10, 2, NULL, 'עזרה ראשונה', 'First aid', 10),
    (11, 3, NULL, 'אחסון חומרים', 'Storage', 11),
    (12, 3, NULL, 'דשנים', 'Fertilisers', 12),
    (13, 3, NULL, 'פסולת', 'Waste', 13),
    (14, 3, NULL, 'פסולת', 'Waste', 14),
    (15, 3, NULL, 'קרקע', 'Soil', 15);

INSERT INTO Risks (Code, CategoryCode, Name, EngName, BasicRiskLevelCode, PreventActions, EngPreventActions) VALUES
    (1, 1, 'זיהום מי שטיפה והשקיה הבאים במגע עם הפרי', 'Contaminated washing or irrigation water touching the produce', 3,
     'בדיקה מיקרוביאלית של המים פעמיים בעונה', 'A microbial test of the water twice a season'),
    (2, 2, 'מי שתייה לעובדים שאינם ראויים לשתייה', 'Drinking water for workers unfit to drink', 2,
     'בדיקת מי שתייה שנתית, מכלים סגורים ונקיים', 'A yearly drinking water test, closed and clean containers'),
    (3, 3, 'העברת מזהמים מידי העובדים לפרי', 'Workers'' hands carrying contamination to the produce', 3,
     'שירותים ועמדת רחצת ידיים קרובים לשטח, הדרכת היגיינה לכל עובד', 'Toilets and hand washing near the field, hygiene training for every worker'),
    (4, 4, 'ארגזים מלוכלכים או שבורים', 'Dirty or broken crates', 2,
     'ניקוי הארגזים לפני כל שימוש, אחסון על משטחים במקום מקורה', 'Crates cleaned before each use and stored on pallets under a roof'),
    (5, 5, 'כניסת בעלי חיים ומזיקים לשטח האריזה', 'Animals and pests in the packing area', 2,
     'רשתות בפתחים, ניטור תחנות פיתיון למכרסמים', 'Nets on the openings, rodent bait stations checked'),
    (6, 6, 'חשיפה לחומר בזמן הכנת התרסיס', 'Exposure while mixing the spray', 3,
     'ציוד מגן אישי, הדרכה שנתית, מקלחת וערכת עזרה ראשונה ליד המחסן', 'Protective equipment, yearly training, a shower and first aid kit by the store'),
    (7, 7, 'כניסה לחלקה לפני תום זמן הכניסה המותר', 'Entering a sprayed plot before the re-entry interval', 2,
     'שילוט בחלקה המרוססת ורישום ביומן הריסוס', 'Signs at the sprayed plot, recorded in the spray diary'),
    (8, 8, 'פגיעה מחלקים נעים של טרקטור ומרסס', 'Injury by moving parts of tractors and sprayers', 2,
     'מגני כרדן תקינים, הפעלה בידי עובד מוסמך בלבד', 'Shaft guards in order, operated by trained workers only'),
    (9, 9, 'מכת חום בעבודה בחממה', 'Heat stroke in greenhouse work', 2,
     'מים זמינים, הפסקות בצל, עבודה בשעות הבוקר', 'Water at hand, breaks in the shade, work in the morning hours'),
    (10, 10, 'אין מענה לפציעה בשטח', 'No help at hand for an injury in the field', 1,
     'ערכת עזרה ראשונה בכל חלקה ועובד שהוכשר בכל צוות', 'A first aid kit at each plot and a trained worker in each team'),
    (11, 11, 'דליפת חומרי הדברה מהמחסן', 'Plant protection products leaking from the store', 3,
     'מחסן נעול ומאוורר, מאצרה וערכת ספיגה', 'A locked and ventilated store, a spill tray and absorbent kit'),
    (12, 12, 'חלחול דשנים למי התהום', 'Fertilisers leaching into the groundwater', 2,
     'דישון לפי בדיקות קרקע ועלים ותיעוד הכמויות', 'Fertilising by soil and leaf tests, with the amounts recorded'),
    (13, 13, 'אריזות ריקות של חומרי הדברה', 'Empty containers of plant protection products', 2,
     'שטיפה משולשת, ניקוב ומסירה לאיסוף מורשה', 'Triple rinsed, punctured and handed to licensed collection'),
    (14, 14, 'פסולת פלסטיק חקלאית בשטח', 'Agricultural plastic waste in the field', 1,
     'איסוף למכולה ייעודית ופינוי למחזור', 'Collected in its own container and taken for recycling'),
    (15, 15, 'סחף קרקע במדרונות', 'Soil erosion on slopes', 1,
     'כיסוי צמחי בין השורות ותעלות ניקוז', 'Cover crops between the rows and drainage channels');
