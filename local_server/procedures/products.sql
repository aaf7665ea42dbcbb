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
