-- The grower's inputs written one by one: a spray material taken into the products list from the
-- activity editor, and the inputs catalogue's rows.

-- procedure SP27i_Products;1
-- @PUser, @PSerial (a key from SP110_GetTableKey, table "products"), @PDepartmentCode, @PName,
-- @PEngName, @PProductId, @PUnits, @PStockAmount, @PPrice, @PRemarks, @PFK, @PUnitsCode,
-- @PItemTypeCode, @PN, @PP, @PK, @PWeight, @PBudgetClauseCode, and from the catalogue also
-- @PActive (none: active) and @PMg (none: 0).
SELECT raise_error('אין חשבון למשתמש ' || coalesce(@PUser, '') || ' - No account has the user code '
                   || coalesce(@PUser, ''))
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
SELECT raise_error('חסר שם התשומה - The input has no name') WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error('מפתח התשומה ' || coalesce(@PSerial, '') || ' כבר בשימוש - The input key '
                   || coalesce(@PSerial, '') || ' is already in use')
WHERE @PSerial IS NULL OR EXISTS (SELECT 1 FROM Products WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, EngName, ProductId, Units, UnitsCode,
    ItemTypeCode, StockAmount, Price, Remarks, FK, N, P, K, Weight, BudgetClauseCode, Active, Mg)
VALUES (@PUser, @PSerial, @PDepartmentCode, trim(@PName), @PEngName, @PProductId, @PUnits, @PUnitsCode,
    @PItemTypeCode, coalesce(@PStockAmount, 0), coalesce(@PPrice, 0), @PRemarks,
    -- A fertiliser is keyed by its FK, its own key, wherever it is chosen.
    CASE WHEN @PDepartmentCode = 4 THEN @PSerial ELSE @PFK END, @PN, @PP, @PK, @PWeight,
    @PBudgetClauseCode, coalesce(@PActive, 1), coalesce(@PMg, 0));

-- procedure SP27u_Products;1
-- The insert's twenty parameters: the input of the caller's account with that key. A
-- fertiliser stays keyed by its own key.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The input has no name' ELSE 'חסר שם התשומה' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The input was not found' ELSE 'התשומה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM Products WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE Products SET DepartmentCode = @PDepartmentCode, Name = trim(@PName), EngName = @PEngName,
    ProductId = @PProductId, Units = @PUnits, StockAmount = coalesce(@PStockAmount, 0),
    Price = coalesce(@PPrice, 0), Remarks = @PRemarks,
    FK = CASE WHEN @PDepartmentCode = 4 THEN UserSerial ELSE @PFK END, UnitsCode = @PUnitsCode,
    ItemTypeCode = @PItemTypeCode, N = @PN, P = @PP, K = @PK, Weight = @PWeight,
    BudgetClauseCode = @PBudgetClauseCode, Active = coalesce(@PActive, 1), Mg = coalesce(@PMg, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP27d_Products;1
-- An input that records still name stays, and the refusal names them: order lines and the
-- products of activities by the input's key, irrigation rows by a fertiliser's own key, plots
-- by their water type, delivery-note lines and marketed products by their pallet and box, the
-- rows of pack trees and the packing items of note lines. Each table that comes to name inputs
-- joins the list.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The input was not found' ELSE 'התשומה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM Products WHERE UserCode = @PUser AND UserSerial = @PSerial);
WITH Input AS (SELECT UserSerial, DepartmentCode, FK, Name, coalesce(nullif(trim(EngName), ''), Name) AS EngName
               FROM Products WHERE UserCode = @PUser AND UserSerial = @PSerial),
Refs (Pos, Hebrew, English, Records) AS (
    SELECT 1, 'שורות הזמנות רכש', 'purchase order lines',
           (SELECT count(*) FROM ProductsOrdersD WHERE UserCode = @PUser AND ProductCode = @PSerial)
    UNION ALL
    SELECT 2, 'פעילויות', 'activities',
           (SELECT count(*) FROM Activities
            WHERE UserCode = @PUser AND @PSerial IN (Product1Code, Product2Code, Product3Code))
    UNION ALL
    SELECT 3, 'רשומות השקייה ודישון', 'irrigation and fertilisation records',
           (SELECT count(*) FROM DiaryWater d JOIN Input i ON i.DepartmentCode = 4
            WHERE d.UserCode = @PUser AND i.FK IN (d.FertTypeCode, d.FertTypeCode2, d.FertTypeCode3))
    UNION ALL
    SELECT 4, 'חלקות', 'plots',
           (SELECT count(*) FROM Fields f JOIN Input i ON i.DepartmentCode = 7
            WHERE f.UserCode = @PUser AND f.WaterTypeCode = i.UserSerial)
    UNION ALL
    SELECT 5, 'שורות תעודות משלוח', 'delivery note lines',
           (SELECT count(*) FROM SendHD s JOIN Input i ON i.DepartmentCode = 2
            WHERE s.UserCode = @PUser AND i.UserSerial IN (s.BoxCode, s.PalletCode))
    UNION ALL
    SELECT 6, 'מוצרים משווקים', 'marketed products',
           (SELECT count(*) FROM MarketersProducts m JOIN Input i ON i.DepartmentCode = 2
            WHERE m.UserCode = @PUser AND i.UserSerial IN (m.BoxCode, m.PalletCode))
    UNION ALL
    SELECT 7, 'פריטי עצי אריזה', 'pack tree items',
           (SELECT count(*) FROM PackTree WHERE UserCode = @PUser AND BoxCode = @PSerial AND TreeSource = 1)
    UNION ALL
    SELECT 8, 'פריטי אריזה של שורות תעודות משלוח', 'packing items of delivery note lines',
           (SELECT count(*) FROM PackTree WHERE UserCode = @PUser AND BoxCode = @PSerial AND TreeSource = 2))
SELECT CASE WHEN session_lang() = 2
            THEN 'The input ' || (SELECT EngName FROM Input) || ' cannot be deleted, it is still in: '
                 || group_concat(English || ' (' || Records || ')', ', ')
            ELSE 'לא ניתן למחוק את התשומה ' || (SELECT Name FROM Input) || ', היא עדיין רשומה ב: '
                 || group_concat(Hebrew || ' (' || Records || ')', ', ') END AS "@PError"
FROM (SELECT * FROM Refs WHERE Records > 0 ORDER BY Pos)
HAVING count(*) > 0;
DELETE FROM Products WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP27s_ProductsBySupplier;1
-- The inputs an order to a supplier offers: every input of the account, those already ordered
-- from the supplier first.
SELECT p.UserCode, p.UserSerial, p.Name, p.EngName, p.ProductId, p.Price, p.DepartmentCode, p.Active,
       CASE WHEN o.ProductCode IS NULL THEN 0 ELSE 1 END AS OrderedBefore
FROM Products p
LEFT JOIN (SELECT DISTINCT d.ProductCode FROM ProductsOrdersD d
           JOIN ProductsOrdersH h ON h.UserCode = d.UserCode AND h.UserSerial = d.MasterSerial
           WHERE h.UserCode = @PUser AND h.SupplierCode = @PSupplier) o ON o.ProductCode = p.UserSerial
WHERE p.UserCode = @PUser
ORDER BY OrderedBefore DESC, p.Name;
