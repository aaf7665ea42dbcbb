-- A marketer's own barcode number of a product (an EAN-13 number, or GS1 data with its
-- identifiers in parentheses), printed on its labels in place of the number made from the grower
-- and the product.
ALTER TABLE ExtMarketerProducts ADD COLUMN EanNo NVARCHAR(48);
