-- The variety picker's three steps: family types, families (in data_module.sql), varieties.

-- procedure SP93sl_FamiliesTypes;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM FamilyTypes
ORDER BY Code;

-- procedure SP102sl_Types;1
-- The varieties of one family, with the family's protocol. Varieties are the catalogue's, the
-- same for every user.
SELECT t.Code, CASE WHEN @PLang = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END AS Name,
       t.FamilyCode, f.ProtocolCode
FROM Types t JOIN Families f ON f.Code = t.FamilyCode
WHERE t.FamilyCode = @PFamily
ORDER BY Name;

-- procedure SP_GetTYpeFamilyInfo;1
-- The family and family type of a variety; an unknown variety leaves both as they came.
SELECT t.FamilyCode AS "@PFamily", f.FamilyTypeCode AS "@PFamilyType"
FROM Types t JOIN Families f ON f.Code = t.FamilyCode
WHERE t.Code = @PType;
