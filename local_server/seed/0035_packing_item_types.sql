-- The item types are those of packing inputs, which pack trees are made of: a pallet, its hat, a
-- box, a sub-pack in a box and any further packing item. Only packing inputs carry one, so the
-- catalogue's other inputs, and the accounts' inputs still as the catalogue gave them, lose theirs.
UPDATE ItemTypes SET Name = 'משטח', EngName = 'Pallet' WHERE Code = 1;
UPDATE ItemTypes SET Name = 'כובע משטח', EngName = 'Pallet hat' WHERE Code = 2;
UPDATE ItemTypes SET Name = 'ארגז', EngName = 'Box' WHERE Code = 3;
UPDATE ItemTypes SET Name = 'תת אריזה', EngName = 'Sub-pack' WHERE Code = 4;
INSERT INTO ItemTypes (Code, Name, EngName) VALUES (5, 'פריט אריזה נוסף', 'Extra packing item');

UPDATE CatalogueProducts SET ItemTypeCode = CASE Code WHEN 18 THEN 1 WHEN 19 THEN 4 ELSE 3 END
WHERE DepartmentCode = 2;
UPDATE CatalogueProducts SET ItemTypeCode = NULL WHERE DepartmentCode <> 2;

UPDATE Products SET ItemTypeCode = (SELECT c.ItemTypeCode FROM CatalogueProducts c WHERE c.Code = Products.UserSerial)
WHERE EXISTS (SELECT 1 FROM CatalogueProducts c
              WHERE c.Code = Products.UserSerial AND c.DepartmentCode = Products.DepartmentCode
                AND c.Name = Products.Name);
