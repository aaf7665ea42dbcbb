-- Pack trees and their items, and the packing items of delivery-note lines: one row format for
-- both, told apart by TreeSource (1 a pack tree's row, 2 a note line's). The trees' list itself,
-- SP53s_PackTreeH, is the data module's.

-- Trees ------------------------------------------------------------------------------------------

-- procedure SP53i_PackTreeH;1
-- The tree's key is the account's next.
SELECT raise_error('אין חשבון למשתמש ' || coalesce(@PUser, '') || ' - No account has the user code '
                   || coalesce(@PUser, ''))
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT CASE WHEN session_lang() = 2 THEN 'The pack tree has no name' ELSE 'חסר שם עץ האריזה' END AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';
INSERT INTO PackTreeH (UserCode, UserSerial, Name, Remarks)
VALUES (@PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM PackTreeH WHERE UserCode = @PUser), trim(@PName),
        @PRemarks)
RETURNING UserSerial AS "@PSerial";

-- procedure SP53u_PackTreeH;1
SELECT CASE WHEN session_lang() = 2 THEN 'The pack tree was not found' ELSE 'עץ האריזה לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The pack tree has no name' ELSE 'חסר שם עץ האריזה' END AS "@PError"
WHERE trim(coalesce(@PName, '')) = '';
UPDATE PackTreeH SET Name = trim(@PName), Remarks = @PRemarks WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP53d_PackTreeH;1
-- A tree that marketed products are packed by stays, and the refusal says how many. The tree's
-- own rows (source 1) are its parts and go with it; a delivery-note line's rows are not its.
SELECT CASE WHEN coalesce(@PLang, session_lang()) = 2 THEN 'The pack tree was not found'
            ELSE 'עץ האריזה לא נמצא' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT CASE WHEN coalesce(@PLang, session_lang()) = 2
            THEN 'The pack tree ' || (SELECT Name FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = @PSerial)
                 || ' cannot be deleted, it is still in: marketed products (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את עץ האריזה '
                 || (SELECT Name FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = @PSerial)
                 || ', הוא עדיין רשום ב: מוצרים משווקים (' || count(*) || ')' END AS "@PError"
FROM MarketersProducts WHERE UserCode = @PUser AND PackTreeCode = @PSerial
HAVING count(*) > 0;
DELETE FROM PackTree WHERE UserCode = @PUser AND TreeSource = 1 AND MasterSerial = @PSerial;
DELETE FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Rows -------------------------------------------------------------------------------------------

-- procedure SP53s_PackTree;1
-- The rows of one tree (@PSource 1) or one note line (2), in the order they were written; each
-- with its input's item type.
SELECT t.UserCode, t.UserSerial, t.MasterSerial, t.TreeSource, t.BoxCode, t.AmountPerBox, t.AmountPerPallet,
       p.ItemTypeCode AS LuItemType
FROM PackTree t
LEFT JOIN Products p ON p.UserCode = t.UserCode AND p.UserSerial = t.BoxCode
WHERE t.UserCode = @PUser AND t.TreeSource = @PSource AND t.MasterSerial = @PSerial
ORDER BY t.UserSerial;

-- fragment pack_tree_row_checks
-- The item is one of the account's packing inputs, and a row holds one quantity at most.
SELECT CASE WHEN session_lang() = 2 THEN 'The packing item is not one of the packing inputs'
            ELSE 'פריט האריזה אינו אחד מחומרי האריזה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Products WHERE UserCode = @PUser AND UserSerial = @PBoxCode AND DepartmentCode = 2);
SELECT CASE WHEN session_lang() = 2
            THEN 'Only one of the columns can hold a value - amount per pallet or amount per box'
            ELSE 'ניתן להכניס נתון רק באחת העמודות - כמות למשטח או כמות לארגז' END AS "@PError"
WHERE coalesce(@PAmountPerBox, 0) <> 0 AND coalesce(@PAmountPerPallet, 0) <> 0;

-- procedure SP53i_PackTree;1
-- @PSerial is a key from SP110_GetTableKey, table "PackTree"; the row's owner is a tree of the
-- account (source 1) or a line of one of its delivery notes (source 2). @PItemTypeCode is not
-- kept: the item's type is its input's.
SELECT CASE WHEN session_lang() = 2
            THEN 'The row''s source must be 1 (a pack tree) or 2 (a delivery-note line)'
            ELSE 'מקור השורה חייב להיות 1 (עץ אריזה) או 2 (שורת תעודת משלוח)' END AS "@PError"
WHERE coalesce(@PTreeSource, 0) NOT IN (1, 2);
SELECT CASE WHEN session_lang() = 2 THEN 'The pack tree was not found' ELSE 'עץ האריזה לא נמצא' END AS "@PError"
WHERE @PTreeSource = 1
  AND NOT EXISTS (SELECT 1 FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
SELECT CASE WHEN session_lang() = 2 THEN 'The delivery-note line was not found'
            ELSE 'שורת תעודת המשלוח לא נמצאה' END AS "@PError"
WHERE @PTreeSource = 2
  AND NOT EXISTS (SELECT 1 FROM SendHD WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
-- use pack_tree_row_checks
SELECT CASE WHEN session_lang() = 2 THEN 'The row key ' || coalesce(@PSerial, '') || ' is already in use'
            ELSE 'מפתח השורה ' || coalesce(@PSerial, '') || ' כבר בשימוש' END AS "@PError"
WHERE @PSerial IS NULL OR EXISTS (SELECT 1 FROM PackTree WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO PackTree (UserCode, UserSerial, MasterSerial, TreeSource, BoxCode, AmountPerBox, AmountPerPallet)
VALUES (@PUser, @PSerial, @PMasterSerial, @PTreeSource, @PBoxCode, coalesce(@PAmountPerBox, 0),
        coalesce(@PAmountPerPallet, 0));

-- procedure SP53u_PackTree;1
-- The row's owner and source never change.
SELECT CASE WHEN session_lang() = 2 THEN 'The packing row was not found' ELSE 'שורת האריזה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM PackTree WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use pack_tree_row_checks
UPDATE PackTree SET BoxCode = @PBoxCode, AmountPerBox = coalesce(@PAmountPerBox, 0),
    AmountPerPallet = coalesce(@PAmountPerPallet, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP53d_PackTree;1
SELECT CASE WHEN session_lang() = 2 THEN 'The packing row was not found' ELSE 'שורת האריזה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM PackTree WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM PackTree WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- The demo account ---------------------------------------------------------------------------------

-- fragment demo_pack_trees
-- Once per account: a pack tree for each of the demo's marketed products, which are packed by
-- it: a pallet, a crate and how many make a full pallet, punnets in the tomatoes' crate, the
-- pallet hat and corners. Runs after the demo's inputs and marketed products.
WITH t (Serial, Product, Remarks) AS (VALUES
    (1, 1, 'סלסלות 250 גרם בארגז'), (2, 2, NULL), (3, 3, 'ליצוא'), (4, 4, NULL))
INSERT INTO PackTreeH (UserCode, UserSerial, Name, Remarks)
SELECT @PUser, t.Serial, m.Name, t.Remarks
FROM t JOIN MarketersProducts m ON m.UserCode = @PUser AND m.UserSerial = t.Product
WHERE NOT EXISTS (SELECT 1 FROM PackTreeH WHERE UserCode = @PUser);
WITH r (Serial, Tree, Item, PerBox, PerPallet) AS (VALUES
    (1, 1, 18, 0, 1), (2, 1, 17, 0, 48), (3, 1, 19, 20, 0), (4, 1, 24, 0, 1), (5, 1, 25, 0, 4),
    (6, 2, 18, 0, 1), (7, 2, 17, 0, 80), (8, 2, 24, 0, 1), (9, 2, 25, 0, 4),
    (10, 3, 18, 0, 1), (11, 3, 17, 0, 120), (12, 3, 25, 0, 4),
    (13, 4, 18, 0, 1), (14, 4, 17, 0, 100), (15, 4, 24, 0, 1))
INSERT INTO PackTree (UserCode, UserSerial, MasterSerial, TreeSource, BoxCode, AmountPerBox, AmountPerPallet)
SELECT @PUser, r.Serial, r.Tree, 1, r.Item, r.PerBox, r.PerPallet
FROM r
WHERE EXISTS (SELECT 1 FROM PackTreeH WHERE UserCode = @PUser AND UserSerial = r.Tree)
  AND EXISTS (SELECT 1 FROM Products WHERE UserCode = @PUser AND UserSerial = r.Item AND DepartmentCode = 2)
  AND NOT EXISTS (SELECT 1 FROM PackTree WHERE UserCode = @PUser);
UPDATE MarketersProducts SET PackTreeCode = UserSerial
WHERE UserCode = @PUser AND UserSerial IN (SELECT UserSerial FROM PackTreeH WHERE UserCode = @PUser)
  AND PackTreeCode = 0;
