-- The label layouts of the catalogue: every sticker code the label dialog prints, each a whole
-- label of texts, label-data fields, a frame and the label's EAN number as a barcode.
--   ZPL (203 dpi): 999 the grower's own box label, 102 and 103 Zelun's, 255 a further line of a
--     delivery note, 1 and 2 marketer 112's two label types, and the named layouts of marketers
--     104, 111, 115, 116 and 125.
--   EPL: 11 and 12 marketer 112's, 21 marketer 111's.  DataMax line programs: 30 and 31.
--   Printed on the page printer: 50, the grower's user-defined label (positions in printer
--     dots at 203 dpi, parameters as Name=value;).

CREATE TEMP TABLE LabelTitles (StickerCode INTEGER PRIMARY KEY, Template TEXT NOT NULL, Headers BIT NOT NULL,
                               Title TEXT NOT NULL);
INSERT INTO LabelTitles (StickerCode, Template, Headers, Title) VALUES
    (999, 'zpl100', 0, 'Grower box label'),
    (102, 'zpl100', 1, 'Zelun Growers'),
    (103, 'zpl100', 1, 'Zelun Growers - single box'),
    (255, 'zpl100', 1, 'Delivery note line'),
    (1, 'zpl75', 1, 'Traceability 7.5 x 3.5'),
    (2, 'zpl100', 1, 'Traceability 10 x 5'),
    (1040, 'zpl100', 1, 'KVR'),
    (1041, 'zpl100', 1, 'KVR - red pepper'),
    (1042, 'zpl100', 1, 'KVR - yellow pepper'),
    (1043, 'zpl100', 1, 'KVR - orange pepper'),
    (1044, 'zpl100', 1, 'KVR - bicolour pepper'),
    (1045, 'zpl100', 1, 'KVR - Ramiro pepper'),
    (1046, 'zpl100', 1, 'KVR - radish'),
    (1047, 'zpl100', 1, 'KVR - tricolour pepper'),
    (1048, 'zpl100', 1, 'KVR - tomato'),
    (1049, 'zpl100', 1, 'KVR - melon'),
    (1050, 'zpl100', 1, 'KVR'),
    (1110, 'zpl100', 1, 'Borec'),
    (1111, 'zpl100', 1, 'Borec - red pepper'),
    (1112, 'zpl100', 1, 'Borec - yellow pepper'),
    (1113, 'zpl100', 1, 'Borec - orange pepper'),
    (1114, 'zpl100', 1, 'Borec - bicolour pepper'),
    (1115, 'zpl100', 1, 'Borec - Ramiro pepper'),
    (1116, 'zpl100', 1, 'Borec - radish'),
    (1117, 'zpl100', 1, 'Borec - tricolour pepper'),
    (1118, 'zpl100', 1, 'Borec - tomato'),
    (1119, 'zpl100', 1, 'Borec - melon'),
    (1199, 'zpl100', 1, 'Edeka'),
    (1150, 'zpl100', 1, 'Galil Fresh 10 x 5'),
    (1151, 'zpl75', 1, 'Galil Fresh 7.5 x 3.5'),
    (1160, 'zpl100', 1, 'Negev Growers 10 x 5'),
    (1161, 'zpl75', 1, 'Negev Growers 7.5 x 3.5'),
    (125, 'zpl100', 1, 'Vinsk'),
    (11, 'epl', 0, 'Tavor Export 7.5 x 3.5'),
    (12, 'epl', 0, 'Tavor Export 10 x 5'),
    (21, 'epl', 0, 'Borec');

CREATE TEMP TABLE LabelTemplates (Template TEXT NOT NULL, RowNo INTEGER NOT NULL, InstType INTEGER NOT NULL,
                                  X INTEGER NOT NULL, Y INTEGER NOT NULL, InstLeft TEXT, InstRight TEXT, Text TEXT);
-- '{title}' stands for the layout's title.
INSERT INTO LabelTemplates (Template, RowNo, InstType, X, Y, InstLeft, InstRight, Text) VALUES
    -- 100 x 50 mm: 800 x 400 dots.
    ('zpl100', 1, 5, 0, 0, NULL, NULL, '^XA'),
    ('zpl100', 2, 5, 0, 0, NULL, NULL, '^PW800'),
    ('zpl100', 3, 5, 0, 0, NULL, NULL, '^LH0,0'),
    ('zpl100', 10, 3, 10, 10, '780,380,3', NULL, NULL),
    ('zpl100', 11, 3, 10, 75, '780,0,2', NULL, NULL),
    ('zpl100', 12, 1, 30, 25, '^A0N,40,40', NULL, '{title}'),
    ('zpl100', 13, 1, 30, 95, '^A0N,24,24', NULL, 'Grower'),
    ('zpl100', 14, 2, 170, 90, 'N,36,20', NULL, 'GrowerNo'),
    ('zpl100', 15, 2, 30, 130, 'N,36,20', NULL, 'LuGrower'),
    ('zpl100', 16, 1, 30, 175, '^A0N,24,24', NULL, 'Product'),
    ('zpl100', 17, 2, 170, 170, 'N,36,20', NULL, 'LuProductShort'),
    ('zpl100', 18, 1, 30, 215, '^A0N,24,24', NULL, 'Field'),
    ('zpl100', 19, 2, 170, 210, 'N,36,20', NULL, 'FieldNo'),
    ('zpl100', 20, 1, 520, 95, '^A0N,24,24', NULL, 'Code'),
    ('zpl100', 21, 6, 600, 90, '^A0N,36,36', '^FO600,128^GB170,0,2^FS', 'LuCode'),
    ('zpl100', 22, 2, 520, 140, 'N,36,20', NULL, 'LuWeight'),
    ('zpl100', 23, 1, 520, 215, '^A0N,24,24', NULL, 'Produce of Israel'),
    ('zpl100', 24, 4, 30, 255, '^BY2^BCN,80,Y,N,N', NULL, 'EanNo'),
    ('zpl100', 30, 7, 0, 0, NULL, NULL, '^PR3'),
    -- 75 x 35 mm: 600 x 280 dots.
    ('zpl75', 1, 5, 0, 0, NULL, NULL, '^XA'),
    ('zpl75', 2, 5, 0, 0, NULL, NULL, '^PW600'),
    ('zpl75', 3, 5, 0, 0, NULL, NULL, '^LH0,0'),
    ('zpl75', 10, 3, 8, 8, '584,264,3', NULL, NULL),
    ('zpl75', 11, 1, 20, 18, '^A0N,30,30', NULL, '{title}'),
    ('zpl75', 12, 2, 20, 60, 'N,18,10', NULL, 'LuGrower'),
    ('zpl75', 13, 2, 20, 90, 'N,18,10', NULL, 'LuProductShort'),
    ('zpl75', 14, 1, 380, 60, '^A0N,22,22', NULL, 'Code'),
    ('zpl75', 15, 6, 450, 55, '^A0N,30,30', '^FO450,88^GB120,0,2^FS', 'LuCode'),
    ('zpl75', 16, 2, 380, 100, 'N,18,10', NULL, 'LuWeight'),
    ('zpl75', 17, 4, 20, 130, '^BY2^BCN,70,Y,N,N', NULL, 'EanNo'),
    ('zpl75', 30, 7, 0, 0, NULL, NULL, '^PR3'),
    -- EPL, 75 x 35 mm: a frame of four lines, texts, fields and a Code 128 barcode.
    ('epl', 10, 3, 10, 10, '580,3', NULL, NULL),
    ('epl', 11, 3, 10, 260, '580,3', NULL, NULL),
    ('epl', 12, 3, 10, 10, '3,253', NULL, NULL),
    ('epl', 13, 3, 587, 10, '3,253', NULL, NULL),
    ('epl', 14, 1, 25, 25, '0,4,1,1,N', NULL, '{title}'),
    ('epl', 15, 1, 25, 70, '0,2,1,1,N', NULL, 'Grower'),
    ('epl', 16, 2, 130, 70, '0,3,1,1,N', NULL, 'GrowerNo'),
    ('epl', 17, 2, 25, 100, '0,3,1,1,N', NULL, 'LuProductShort'),
    ('epl', 18, 2, 25, 130, '0,3,1,1,N', NULL, 'LuWeight'),
    ('epl', 19, 1, 350, 70, '0,2,1,1,N', NULL, 'Code'),
    ('epl', 20, 2, 420, 70, '0,4,1,1,N', NULL, 'LuCode'),
    ('epl', 21, 4, 25, 165, '0,1,2,4,60,B', NULL, 'EanNo');

INSERT INTO StickersData (UserCode, StickerCode, RowNo, InstType, X, Y, InstLeft, InstRight, Text)
SELECT 0, t.StickerCode, r.RowNo, r.InstType, r.X, r.Y, r.InstLeft, r.InstRight,
       CASE WHEN r.Text = '{title}' THEN t.Title ELSE r.Text END
FROM temp.LabelTitles t JOIN temp.LabelTemplates r ON r.Template = t.Template
WHERE r.InstType <> 5 OR t.Headers = 1;
DROP TABLE temp.LabelTitles;
DROP TABLE temp.LabelTemplates;

-- DataMax line programs (DPL): STX L, then one record per line, the quantity and E added by the
-- program. 30 carries two labels across, 31 one.
INSERT INTO StickersData (UserCode, StickerCode, RowNo, InstType, X, Y, InstLeft, InstRight, Text) VALUES
    (0, 30, 1, 5, 0, 0, NULL, NULL, char(2) || 'L'),
    (0, 30, 2, 5, 0, 0, NULL, NULL, 'D11'),
    (0, 30, 3, 5, 0, 0, NULL, NULL, 'H14'),
    (0, 30, 10, 1, 0, 0, NULL, NULL, '1X1100000100010B380180003003'),
    (0, 30, 11, 1, 0, 0, '1911A1401500020', NULL, 'Packhouse - 2 up'),
    (0, 30, 12, 2, 0, 0, '1911A1001200020', NULL, 'LuGrower'),
    (0, 30, 13, 2, 0, 0, '1911A1000950020', NULL, 'LuProductShort'),
    (0, 30, 14, 2, 0, 0, '1911A1000700020', ' kg', 'NetWeight'),
    (0, 30, 15, 2, 0, 0, '1911A1000700250', NULL, 'LuCode'),
    (0, 30, 16, 2, 0, 0, '1e4206000200020', NULL, 'EanNo');
-- 31 is the left label alone; 30 has the same label again 4 inches to the right (the records'
-- column is their last four digits, the box's the four after its row).
INSERT INTO StickersData (UserCode, StickerCode, RowNo, InstType, X, Y, InstLeft, InstRight, Text)
SELECT 0, 31, RowNo, InstType, X, Y, InstLeft, InstRight, CASE WHEN RowNo = 11 THEN 'Packhouse' ELSE Text END
FROM StickersData WHERE UserCode = 0 AND StickerCode = 30;
INSERT INTO StickersData (UserCode, StickerCode, RowNo, InstType, X, Y, InstLeft, InstRight, Text)
SELECT 0, 30, RowNo + 10, InstType, X, Y,
       CASE WHEN InstLeft IS NULL THEN NULL ELSE substr(InstLeft, 1, 11) || printf('%04d', substr(InstLeft, 12, 4) + 400) END,
       InstRight,
       CASE WHEN RowNo = 10 THEN substr(Text, 1, 11) || printf('%04d', substr(Text, 12, 4) + 400) || substr(Text, 16)
            ELSE Text END
FROM StickersData WHERE UserCode = 0 AND StickerCode = 30 AND RowNo >= 10;

-- The grower's user-defined label, 100 x 50 mm: boxes first, then texts, then the barcode.
INSERT INTO StickersData (UserCode, StickerCode, RowNo, InstType, X, Y, InstLeft, InstRight, Text) VALUES
    (0, 50, 10, 3, 0, 0, 'FromX=12;FromY=12;ToX=788;ToY=388;LineWidth=4;', NULL, NULL),
    (0, 50, 11, 3, 0, 0, 'FromX=12;FromY=84;ToX=788;ToY=86;LineWidth=2;', NULL, NULL),
    (0, 50, 20, 1, 770, 28, 'Align=Right;FontSize=16;Style=bold;FontColor=Blue;', NULL, 'מדבקת ארגז'),
    (0, 50, 21, 2, 30, 34, 'FontSize=12;Style=bold;FontColor=Black;Format=dd/mm/yyyy;', NULL, 'PackDate'),
    (0, 50, 22, 1, 770, 100, 'Align=Right;FontSize=10;Style=normal;', NULL, 'מגדל:'),
    (0, 50, 23, 2, 640, 100, 'Align=Right;FontSize=12;', NULL, 'LuGrower'),
    (0, 50, 24, 1, 770, 150, 'Align=Right;FontSize=10;', NULL, 'מוצר:'),
    (0, 50, 25, 2, 640, 150, 'Align=Right;FontSize=12;', NULL, 'LuProductShort'),
    (0, 50, 26, 1, 770, 200, 'Align=Right;FontSize=10;', NULL, 'חלקה:'),
    (0, 50, 27, 2, 640, 200, 'Align=Right;FontSize=12;', NULL, 'FieldNo'),
    (0, 50, 28, 1, 30, 100, 'FontSize=10;', NULL, 'Net weight'),
    (0, 50, 29, 2, 30, 130, 'FontSize=14;Style=bold;Format=%.2f kg;', NULL, 'NetWeight'),
    (0, 50, 30, 1, 30, 185, 'FontSize=10;Style=normal;', NULL, 'Daily code'),
    (0, 50, 31, 2, 30, 215, 'FontSize=14;Style=bold;FontColor=Red;', NULL, 'LuCode'),
    (0, 50, 40, 4, 430, 250, 'Width=330;Height=120;BarCodeType=1;ShowLabels=True;Angle=0;', NULL, 'EanNo');

INSERT INTO StickersNames (MarketerCode, StickerCode, StickerName) VALUES
    (104, 1040, 'KVR box label'),
    (104, 1041, 'JQX - red pepper'),
    (104, 1042, 'JQX - yellow pepper'),
    (104, 1043, 'JQX - orange pepper'),
    (104, 1044, 'JQX - bicolour pepper'),
    (104, 1045, 'JQX - Ramiro pepper'),
    (104, 1046, 'JQX - radish'),
    (104, 1047, 'JQX - tricolour pepper'),
    (104, 1048, 'JQX - tomato'),
    (104, 1049, 'JQX - melon'),
    (104, 1050, 'JQX - no picture'),
    (111, 1110, 'Borec box label'),
    (111, 1111, 'JQX - red pepper'),
    (111, 1112, 'JQX - yellow pepper'),
    (111, 1113, 'JQX - orange pepper'),
    (111, 1114, 'JQX - bicolour pepper'),
    (111, 1115, 'JQX - Ramiro pepper'),
    (111, 1116, 'JQX - radish'),
    (111, 1117, 'JQX - tricolour pepper'),
    (111, 1118, 'JQX - tomato'),
    (111, 1119, 'JQX - melon'),
    (111, 1199, 'Edeka'),
    (115, 1150, 'Box label 10 x 5'),
    (115, 1151, 'Box label 7.5 x 3.5'),
    (116, 1160, 'Box label 10 x 5'),
    (116, 1161, 'Box label 7.5 x 3.5'),
    (125, 125, 'Vinsk box label');

INSERT INTO MarketerLabelInfo (MarketerCode, Name, Name1, Address, GLN, PackHouseGLN, PackHouseName,
    PackHouseAddress) VALUES
    (102, 'Zelun', 'Zelun Growers Ltd', '4 Hamasger St, Rehovot', '7290000102009', '7290001102008',
        'Zelun packhouse', 'Industrial zone, Rehovot'),
    (103, 'Emek Packhouse', 'Emek Packhouse Ltd', 'Afula industrial park', '7290000103006', '7290001103005',
        'Emek packhouse', 'Afula industrial park'),
    (104, 'KVR', 'KVR Agricultural Marketing Ltd', '4 Hamesila St, Ashdod', '7290000104003', '7290001104002',
        'KVR Ashdod', '4 Hamesila St, Ashdod'),
    (111, 'Borec', 'Borec Fresh Produce Ltd', 'Ben Gurion Airport cargo', '7290000111001', '7290001111000',
        'Borec Emek Hefer', 'Emek Hefer industrial park'),
    (112, 'Tavor Export', 'Tavor Export Ltd', 'Kfar Tavor', '7290000112008', '7290001112007',
        'Tavor packhouse', 'Kfar Tavor'),
    (115, 'Galil Fresh', 'Galil Fresh Ltd', 'Karmiel', '7290000115009', '7290001115008',
        'Galil packhouse', 'Bar-Lev park, Karmiel'),
    (116, 'Negev Growers', 'Negev Growers Ltd', 'Beer Sheva', '7290000116006', '7290001116005',
        'Negev packhouse', 'Emek Sara, Beer Sheva'),
    (125, 'Vinsk', 'Vinsk Produce Ltd', 'Ashkelon', '7290000125008', '7290001125007',
        'Vinsk packhouse', 'Ashkelon north');
