-- Purchase orders of inputs: the orders diary's headers and lines with their receipt, the search,
-- the duplicate and the printed order. Order and line keys are counted per account in TableKeys,
-- so a number once given is never given again. Calls without @PLang refuse in the login's language.

-- procedure SP29s_ProductsOrdersH;1
-- @PClosed 0: the open orders only; 1: all of them.
SELECT UserCode, UserSerial, ADate, SupplierCode, Closed, Remarks
FROM ProductsOrdersH
WHERE UserCode = @PUser AND (coalesce(@PClosed, 0) = 1 OR Closed = 0)
ORDER BY ADate, UserSerial;

-- procedure SP29sRange_ProductsOrdersH;1
-- Empty lists and an empty order number restrict nothing; the dates only with @PDateRange.
SELECT h.UserCode, h.UserSerial, h.ADate, h.SupplierCode, h.Closed, h.Remarks
FROM ProductsOrdersH h
WHERE h.UserCode = @PUser
  AND (coalesce(@PDateRange, 0) = 0
       OR (h.ADate >= date(@PFromDate) AND h.ADate < date(@PToDate, '+1 day')))
  AND (trim(coalesce(@PSuppliers, '')) = ''
       OR h.SupplierCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PSuppliers)))
  AND (trim(coalesce(@PProducts, '')) = ''
       OR EXISTS (SELECT 1 FROM ProductsOrdersD d
                  WHERE d.UserCode = h.UserCode AND d.MasterSerial = h.UserSerial
                    AND d.ProductCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PProducts))))
  AND (trim(coalesce(@PDocNo, '')) = '' OR CAST(h.UserSerial AS TEXT) = trim(@PDocNo))
ORDER BY h.ADate, h.UserSerial;

-- procedure SP29iA_ProductsOrdersH;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The supplier was not found' ELSE 'הספק לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSupplierCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order has no date' ELSE 'חסר תאריך ההזמנה' END)
WHERE @PADate IS NULL;
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'ProductsOrdersH',
        coalesce((SELECT max(UserSerial) FROM ProductsOrdersH WHERE UserCode = @PUser), 0) + 1)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@PSerial";
INSERT INTO ProductsOrdersH (UserCode, UserSerial, ADate, SupplierCode, Closed, Remarks)
VALUES (@PUser, @PSerial, @PADate, @PSupplierCode, coalesce(@PClosed, 0), @PRemarks);

-- procedure SP29u_ProductsOrdersH;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order was not found' ELSE 'ההזמנה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The supplier was not found' ELSE 'הספק לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = @PSupplierCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order has no date' ELSE 'חסר תאריך ההזמנה' END)
WHERE @PADate IS NULL;
UPDATE ProductsOrdersH SET ADate = @PADate, SupplierCode = @PSupplierCode, Closed = coalesce(@PClosed, 0),
    Remarks = @PRemarks
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP29d_ProductsOrdersH;1
-- A closed order stays; so does one whose lines are still there (the client deletes them first,
-- in the same transaction).
SELECT CASE WHEN @PLang = 2 THEN 'The order was not found' ELSE 'ההזמנה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT CASE WHEN @PLang = 2 THEN 'Order ' || @PSerial || ' is closed and cannot be deleted'
            ELSE 'הזמנה ' || @PSerial || ' סגורה ולא ניתן למחוק אותה' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = @PSerial AND Closed = 1);
SELECT CASE WHEN @PLang = 2 THEN 'Order ' || @PSerial || ' cannot be deleted, it still has: lines (' || count(*) || ')'
            ELSE 'לא ניתן למחוק את הזמנה ' || @PSerial || ', עדיין רשומות בה: שורות (' || count(*) || ')' END
       AS "@PError"
FROM ProductsOrdersD WHERE UserCode = @PUser AND MasterSerial = @PSerial
HAVING count(*) > 0;
DELETE FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP29s_ProductsOrdersD;1
SELECT UserCode, UserSerial, MasterSerial, ProductCode, OrderDesc, OrderSize, OrderAmount, OrderDate, Price,
       FieldCode, Remarks, SupplyDate, SupplyAmount, SendNo, OK, PackClean, PackOK, ExamOK, ExamRemarks
FROM ProductsOrdersD
WHERE UserCode = @PUser AND MasterSerial = @PMaster
ORDER BY UserSerial;

-- fragment order_line_checks
-- The order, the input and the plot of a line are the account's own.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order was not found' ELSE 'ההזמנה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = @PMasterSerial);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The input was not found' ELSE 'התשומה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM Products WHERE UserCode = @PUser AND UserSerial = @PProductCode);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The plot was not found' ELSE 'החלקה לא נמצאה' END)
WHERE coalesce(@PField, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM Fields WHERE UserCode = @PUser AND Code = @PField);
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The line has no date' ELSE 'חסר תאריך לשורה' END)
WHERE @POrderDate IS NULL;

-- fragment order_line_price_to_input
-- The profile's choice: the input's catalogue price follows the price ordered at.
UPDATE Products SET Price = @PPrice
WHERE coalesce(@PUpdateOrdersPricesInProducts, 0) = 1 AND @PPrice IS NOT NULL
  AND UserCode = @PUser AND UserSerial = @PProductCode;

-- procedure SP29iD_ProductsOrdersD;1
-- use order_line_checks
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'ProductsOrdersD',
        coalesce((SELECT max(UserSerial) FROM ProductsOrdersD WHERE UserCode = @PUser), 0) + 1)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey)
RETURNING LastKey AS "@PSerial";
INSERT INTO ProductsOrdersD (UserCode, UserSerial, MasterSerial, ProductCode, OrderDesc, OrderSize, OrderAmount,
    OrderDate, Price, FieldCode, Remarks, SupplyDate, SupplyAmount, SendNo, OK, PackClean, PackOK, ExamOK, ExamRemarks)
VALUES (@PUser, @PSerial, @PMasterSerial, @PProductCode, @POrderDesc, @POrderSize, @POrderAmount, @POrderDate,
    @PPrice, nullif(@PField, 0), @PRemarks, @PSupplyDate, @PSupplyAmount, @PSendNo, coalesce(@POK, 0),
    coalesce(@PPackClean, 0), coalesce(@PPackOK, 0), coalesce(@PExamOK, 0), @PExamRemarks);
-- use order_line_price_to_input

-- procedure SP29uC_ProductsOrdersD;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order line was not found' ELSE 'שורת ההזמנה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ProductsOrdersD WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- use order_line_checks
UPDATE ProductsOrdersD SET MasterSerial = @PMasterSerial, ProductCode = @PProductCode, OrderDesc = @POrderDesc,
    OrderSize = @POrderSize, OrderAmount = @POrderAmount, OrderDate = @POrderDate, Price = @PPrice,
    FieldCode = nullif(@PField, 0), Remarks = @PRemarks, SupplyDate = @PSupplyDate, SupplyAmount = @PSupplyAmount,
    SendNo = @PSendNo, OK = coalesce(@POK, 0), PackClean = coalesce(@PPackClean, 0), PackOK = coalesce(@PPackOK, 0),
    ExamOK = coalesce(@PExamOK, 0), ExamRemarks = @PExamRemarks
WHERE UserCode = @PUser AND UserSerial = @PSerial;
-- use order_line_price_to_input

-- procedure SP29d_ProductsOrdersD;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order line was not found' ELSE 'שורת ההזמנה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ProductsOrdersD WHERE UserCode = @PUser AND UserSerial = @PSerial);
-- A line a supplier invoice settles stays until the invoice lets it go.
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The order line cannot be deleted, it is settled by supplier invoice ' || i.InvoiceNo
                        ELSE 'לא ניתן למחוק את שורת ההזמנה, היא רשומה בחשבונית ספק ' || i.InvoiceNo END)
FROM ProductsOrdersD d
JOIN ProductsInvoiceH i ON i.UserCode = d.UserCode AND i.UserSerial = d.InvoiceSerial
WHERE d.UserCode = @PUser AND d.UserSerial = @PSerial;
DELETE FROM ProductsOrdersD WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP66_DuplicateOrder;1
-- A new open order with the same supplier, dates and lines, nothing of the lines' receipt.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The order was not found' ELSE 'ההזמנה לא נמצאה' END)
WHERE NOT EXISTS (SELECT 1 FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'ProductsOrdersH',
        coalesce((SELECT max(UserSerial) FROM ProductsOrdersH WHERE UserCode = @PUser), 0) + 1)
ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = max(LastKey + 1, excluded.LastKey);
INSERT INTO ProductsOrdersH (UserCode, UserSerial, ADate, SupplierCode, Closed, Remarks)
SELECT UserCode, (SELECT LastKey FROM TableKeys WHERE UserCode = @PUser AND TableName = 'ProductsOrdersH'),
       ADate, SupplierCode, 0, Remarks
FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = @PSerial;
CREATE TEMP TABLE CopiedLines AS
SELECT row_number() OVER (ORDER BY UserSerial) AS Pos, ProductCode, OrderDesc, OrderSize, OrderAmount, OrderDate,
       Price, FieldCode, Remarks
FROM ProductsOrdersD WHERE UserCode = @PUser AND MasterSerial = @PSerial;
INSERT INTO TableKeys (UserCode, TableName, LastKey)
VALUES (@PUser, 'ProductsOrdersD',
        coalesce((SELECT max(UserSerial) FROM ProductsOrdersD WHERE UserCode = @PUser), 0)
        + (SELECT count(*) FROM temp.CopiedLines))
ON CONFLICT (UserCode, TableName) DO UPDATE
SET LastKey = max(LastKey + (SELECT count(*) FROM temp.CopiedLines), excluded.LastKey);
INSERT INTO ProductsOrdersD (UserCode, UserSerial, MasterSerial, ProductCode, OrderDesc, OrderSize, OrderAmount,
    OrderDate, Price, FieldCode, Remarks)
SELECT @PUser,
       (SELECT LastKey FROM TableKeys WHERE UserCode = @PUser AND TableName = 'ProductsOrdersD')
           - (SELECT count(*) FROM temp.CopiedLines) + c.Pos,
       (SELECT LastKey FROM TableKeys WHERE UserCode = @PUser AND TableName = 'ProductsOrdersH'),
       c.ProductCode, c.OrderDesc, c.OrderSize, c.OrderAmount, c.OrderDate, c.Price, c.FieldCode, c.Remarks
FROM temp.CopiedLines c;
DROP TABLE temp.CopiedLines;

-- procedure SPR6_ProductOrder;1
-- The printed order: its lines, each with the order, the input and the supplier. The order is
-- printed in Hebrew, so the units are named in Hebrew.
SELECT d.UserCode, d.UserSerial, d.MasterSerial, d.ProductCode, d.OrderDate, d.OrderDesc, d.OrderSize,
       d.OrderAmount, d.SupplyDate, d.SupplyAmount, d.OK, d.Remarks, h.UserSerial AS Serial, h.ADate, h.Closed,
       h.Remarks AS RemarksH, p.Name AS LuProduct, p.EngName, p.ProductId, coalesce(u.Name, p.Units) AS LuUnits,
       s.Name AS LuSupplier, s.Address, s.City, s.Zip, s.Fax
FROM ProductsOrdersH h
JOIN ProductsOrdersD d ON d.UserCode = h.UserCode AND d.MasterSerial = h.UserSerial
LEFT JOIN Products p ON p.UserCode = d.UserCode AND p.UserSerial = d.ProductCode
LEFT JOIN Units u ON u.Code = p.UnitsCode
LEFT JOIN Suppliers s ON s.UserCode = h.UserCode AND s.UserSerial = h.SupplierCode
WHERE h.UserCode = @PUser AND h.UserSerial = @PSerial
ORDER BY d.UserSerial;

-- fragment demo_purchase_orders
-- Once per account: three pesticides and the packing items a pack tree is made of (one of each
-- item type at least), priced, and two orders: pesticides from the crop protection supplier,
-- received and checked, and packing from the packaging supplier, still to come.
WITH i (Serial, Department, Material, Name, EngName, ProductId, UnitsCode, ItemType, Price, Clause) AS (VALUES
    (21, 1, 16, NULL, NULL, NULL, NULL, NULL, 28.5, 8),
    (22, 1, 17, NULL, NULL, NULL, NULL, NULL, 46.0, 8),
    (23, 1, 33, NULL, NULL, NULL, NULL, NULL, 32.0, 8),
    (24, 2, NULL, 'כובע משטח קרטון', 'Carton pallet hat', 'PH-120', 5, 2, 6.5, 9),
    (25, 2, NULL, 'פינות קרטון למשטח', 'Carton pallet corners', 'PC-4', 5, 5, 1.2, 9),
    (26, 2, NULL, 'רצועת קשירה', 'Strapping band', 'ST-16', 5, 5, 0.8, 9))
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, EngName, ProductId, Units, UnitsCode,
    ItemTypeCode, StockAmount, Price, FK, BudgetClauseCode, Active, Mg)
SELECT @PUser, i.Serial, i.Department, coalesce(i.Name, m.Name), coalesce(i.EngName, m.EngName),
       coalesce(i.ProductId, m.GenericName), '', coalesce(i.UnitsCode, m.UnitsCode), i.ItemType, 0, i.Price,
       i.Material, i.Clause, 1, 0
FROM i LEFT JOIN SprayMetirials m ON m.Code = i.Material
WHERE NOT EXISTS (SELECT 1 FROM Products WHERE UserCode = @PUser AND UserSerial = i.Serial);
UPDATE Products SET Price = CASE UserSerial WHEN 16 THEN 3.2 WHEN 17 THEN 11.0 WHEN 18 THEN 24.0
                                            WHEN 19 THEN 0.45 ELSE 1.9 END,
    BudgetClauseCode = coalesce(BudgetClauseCode, 9)
WHERE UserCode = @PUser AND DepartmentCode = 2 AND UserSerial BETWEEN 16 AND 20 AND Price = 0;
INSERT INTO ProductsOrdersH (UserCode, UserSerial, ADate, SupplierCode, Closed, Remarks)
SELECT @PUser, o.Serial, @PYear || o.ADay, o.Supplier, 0, o.Remarks
FROM (SELECT 1 AS Serial, '-03-10 00:00:00' AS ADay, 2 AS Supplier, 'לתשומת לב דנה - אספקה למחסן המשק' AS Remarks
      UNION ALL SELECT 2, '-04-02 00:00:00', 3, NULL) o
WHERE NOT EXISTS (SELECT 1 FROM ProductsOrdersH WHERE UserCode = @PUser)
  AND EXISTS (SELECT 1 FROM Suppliers WHERE UserCode = @PUser AND UserSerial = o.Supplier);
WITH l (Serial, Master, Product, Descr, Size, Amount, ADay, Price, FieldNo, SupplyDay, Supplied, SendNo, Checked)
AS (VALUES
    (1, 1, 21, 'אבקה להרבצה', 'שק 25 ק"ג', 50, '-03-15 00:00:00', 28.5, '7', '-03-14 00:00:00', 50, '44871', 1),
    (2, 1, 22, NULL, 'שק 10 ק"ג', 20, '-03-15 00:00:00', 46.0, '6', '-03-14 00:00:00', 20, '44871', 1),
    (3, 1, 23, 'לשולי החלקות', 'מיכל 20 ליטר', 40, '-03-20 00:00:00', 32.0, NULL, '-03-21 00:00:00', 40, '44902', 1),
    (4, 2, 16, 'הדפסה בצבע אחד', '40 x 30 x 20 ס"מ', 2000, '-04-20 00:00:00', 3.2, NULL, NULL, NULL, NULL, 0),
    (5, 2, 18, NULL, '120 x 100 ס"מ', 40, '-04-20 00:00:00', 24.0, NULL, NULL, NULL, NULL, 0),
    (6, 2, 24, NULL, '120 x 100 ס"מ', 40, '-04-20 00:00:00', 6.5, NULL, NULL, NULL, NULL, 0),
    (7, 2, 25, NULL, NULL, 160, '-04-20 00:00:00', 1.2, NULL, NULL, NULL, NULL, 0))
INSERT INTO ProductsOrdersD (UserCode, UserSerial, MasterSerial, ProductCode, OrderDesc, OrderSize, OrderAmount,
    OrderDate, Price, FieldCode, SupplyDate, SupplyAmount, SendNo, OK, PackClean, PackOK, ExamOK, ExamRemarks)
SELECT @PUser, l.Serial, l.Master, l.Product, l.Descr, l.Size, l.Amount, @PYear || l.ADay, l.Price,
       (SELECT Code FROM Fields WHERE UserCode = @PUser AND AYear = @PYear AND FieldNo = l.FieldNo),
       CASE WHEN l.SupplyDay IS NULL THEN NULL ELSE @PYear || l.SupplyDay END, l.Supplied, l.SendNo,
       l.Checked, l.Checked, l.Checked, l.Checked, CASE WHEN l.Serial = 3 THEN 'תעודת אנליזה צורפה' END
FROM l
WHERE EXISTS (SELECT 1 FROM ProductsOrdersH WHERE UserCode = @PUser AND UserSerial = l.Master)
  AND NOT EXISTS (SELECT 1 FROM ProductsOrdersD WHERE UserCode = @PUser);
