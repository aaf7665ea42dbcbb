-- An input's budget clause and its magnesium content, which the product writes carry. A spray
-- material becomes a product of department 1 with FK holding the material's code.
ALTER TABLE Products ADD COLUMN BudgetClauseCode INTEGER;
ALTER TABLE Products ADD COLUMN Mg REAL;
CREATE INDEX ProductsByLink ON Products (UserCode, FK);
