-- What the main window's web reports ask of the database before they post a request.

-- procedure SP79r_Graph002MarketingResult;1
-- Query type 990: the total area (dunams) of the user's plots in the season, of the listed
-- plot codes or of every plot when the list is empty. One row, 0 when no plot matches.
-- The marketing-result graphs add their own query types to this block.
WITH RECURSIVE Items (Item, Rest) AS (
    SELECT NULL, coalesce(@PFields, '') || ','
    UNION ALL
    SELECT trim(substr(Rest, 1, instr(Rest, ',') - 1)), substr(Rest, instr(Rest, ',') + 1)
    FROM Items WHERE Rest <> '')
SELECT CAST(coalesce(sum(f.Dunams), 0) AS REAL) AS TotDunams
FROM Fields f
WHERE @PQryType = 990 AND f.UserCode = @PUser AND f.AYear = @PYear
  AND (trim(coalesce(@PFields, '')) = ''
       OR f.Code IN (SELECT CAST(Item AS INTEGER) FROM Items
                     WHERE Item IS NOT NULL AND Item <> '' AND Item NOT GLOB '*[^0-9]*'))
HAVING @PQryType = 990;
