-- The season's marketing-result graphs and the grape-size report.

-- Each graph reads the season's lines of the chosen plots and varieties (an empty list: all of
-- them) that its data source counts: by invoice only the notes an invoice charged, each line at
-- what the invoice lines copied from it charge (at the note's own price where none was copied)
-- and its share of the note's price completions; by delivery note every note at its own prices.

-- procedure SP78r_Graph001MarketingResult;1
-- What each plot of the season marketed per dunam of its area, by invoice (1) or by delivery
-- note (2), and the same broken down into the plot's delivery notes (3 by invoice, 4 by note):
-- tons and shekels per dunam, and the average price per kilogram.
WITH Lines AS (
    SELECT m.FieldCode, m.FieldNo, m.TypeCode, m.Dunams, m.NoteSerial, m.SendNo, m.Weight,
           CASE WHEN @PQryType IN (1, 3) THEN coalesce(m.InvoiceRevenue, m.NoteRevenue) ELSE m.NoteRevenue END
               AS Revenue
    FROM MarketingLines m
    WHERE m.UserCode = @PUser AND m.AYear = @PYear AND @PQryType IN (1, 2, 3, 4)
      AND (m.Invoiced OR @PQryType IN (2, 4))
      AND (trim(coalesce(@PFields, '')) = ''
           OR m.FieldCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PFields)
                              WHERE trim(Item) <> '' AND trim(Item) NOT GLOB '*[^0-9]*'))
      AND (trim(coalesce(@PTypes, '')) = ''
           OR m.TypeCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PTypes)
                             WHERE trim(Item) <> '' AND trim(Item) NOT GLOB '*[^0-9]*')))
SELECT g.FieldNo, g.FieldCode,
       coalesce(CASE WHEN session_lang() = 2 THEN coalesce(t.EngName, t.Name) ELSE t.Name END, '') AS LuType,
       CASE WHEN g.Dunams > 0 THEN sum(g.Weight) / 1000.0 / g.Dunams ELSE 0.0 END AS TonPerDunam,
       CASE WHEN g.Dunams > 0 THEN sum(g.Revenue) / g.Dunams ELSE 0.0 END AS NISperDunam,
       CASE WHEN sum(g.Weight) > 0 THEN sum(g.Revenue) / sum(g.Weight) ELSE 0.0 END AS AvgPrice,
       CASE WHEN @PQryType IN (3, 4) THEN g.SendNo END AS SendNo
FROM Lines g
LEFT JOIN Types t ON t.Code = g.TypeCode
GROUP BY g.FieldCode, CASE WHEN @PQryType IN (3, 4) THEN g.NoteSerial END
ORDER BY CAST(g.FieldNo AS INTEGER), g.FieldNo, SendNo;

-- procedure SP88r_Graph003MarketingResult;1
-- How the season's crop of the chosen plots and varieties split among the products its delivery
-- notes (1) marketed: kilograms of each product per dunam of the plots that delivered them, the
-- most first. Notes to a marketer carry the marketer's own products.
WITH Lines AS (
    SELECT m.FieldCode, m.Dunams, m.CardType, m.MarketerCode, m.MarketerProductCode, m.ExtProductCode, m.Weight
    FROM MarketingLines m
    WHERE m.UserCode = @PUser AND m.AYear = @PYear AND @PQryType = 1
      AND (trim(coalesce(@PFields, '')) = ''
           OR m.FieldCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PFields)
                              WHERE trim(Item) <> '' AND trim(Item) NOT GLOB '*[^0-9]*'))
      AND (trim(coalesce(@PTypes, '')) = ''
           OR m.TypeCode IN (SELECT CAST(trim(Item) AS INTEGER) FROM comma_items(@PTypes)
                             WHERE trim(Item) <> '' AND trim(Item) NOT GLOB '*[^0-9]*'))),
Area (Dunams) AS (SELECT sum(Dunams) FROM (SELECT DISTINCT FieldCode, Dunams FROM Lines))
SELECT coalesce(CASE WHEN g.CardType = 3 THEN CASE WHEN session_lang() = 2 THEN coalesce(e.EngName, e.Name)
                                                   ELSE e.Name END
                     ELSE p.Name END, '') AS LuProduct,
       CASE WHEN a.Dunams > 0 THEN sum(g.Weight) / a.Dunams ELSE 0.0 END AS WeightPerDunam
FROM Lines g
CROSS JOIN Area a
LEFT JOIN MarketersProducts p ON g.CardType <> 3 AND p.UserCode = @PUser AND p.UserSerial = g.MarketerProductCode
LEFT JOIN ExtMarketerProducts e ON g.CardType = 3 AND e.MarketerCode = g.MarketerCode AND e.Code = g.ExtProductCode
GROUP BY g.CardType = 3, CASE WHEN g.CardType = 3 THEN g.MarketerCode END,
         CASE WHEN g.CardType = 3 THEN g.ExtProductCode ELSE g.MarketerProductCode END
ORDER BY WeightPerDunam DESC, LuProduct;

-- procedure SPR5_ZjGrapeSize;1
-- The weight per grade of a variety's grape pallets over the days, of the session account's grower
-- number alone, with the grades' average price and the grower's total of the days.
SELECT sum(p.Weight) AS TotWeight,
       CASE WHEN sum(p.Weight) > 0 THEN sum(p.Weight * coalesce(p.Price, 0)) / sum(p.Weight) END AS Price,
       sum(sum(p.Weight)) OVER () AS TotPerGrower,
       p.Grade
FROM ZjPallets p
JOIN Users u ON u.UserCode = session_account() AND u.GrowerCode = p.GrowerCode
WHERE p.GrowerCode = @PGrower AND p.GrowerCode <> 0 AND p.TypeCode = @PType AND p.Grade IS NOT NULL
  AND p.ADate >= date(@PFromDate) AND p.ADate < date(@PToDate, '+1 day')
GROUP BY p.Grade
ORDER BY p.Grade;

-- procedure SPR4_ZjGrapeSizeAllGrowers;1
-- The weight per grade of a variety's grape pallets over the days, of every grower together.
SELECT p.Grade, sum(p.Weight) AS TotWeight
FROM ZjPallets p
WHERE session_account() IS NOT NULL AND p.TypeCode = @PType AND p.Grade IS NOT NULL
  AND p.ADate >= date(@PFromDate) AND p.ADate < date(@PToDate, '+1 day')
GROUP BY p.Grade
ORDER BY p.Grade;

-- The demo account ---------------------------------------------------------------------------------

-- procedure VornLocal_AddDemoGrapeGrades;1
-- The grape marketer's pallets of three other growers over the days of the account's own, so
-- that the grape-size report has all growers to compare with. Runs after the demo forecast; a
-- database that has them for these days already keeps its own.
SELECT 'No account has the user code ' || coalesce(@PUser, '') AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
WITH p (PalletNo, Days, Grower, Size, Weight, Grade, Price) AS (VALUES
    (61101, -2, 3101, 18, 2040, 1, 7.2), (61102, -2, 3101, 20, 1380, 2, 6.4), (61103, -2, 3115, 18, 690, 1, 7.2),
    (61104, -2, 3115, 20, 1350, 2, 6.4), (61105, -2, 3142, 20, 2010, 3, 5.1), (61106, -2, 3142, 20, 660, 4, 3.8),
    (61201, -1, 3101, 18, 1365, 1, 7.2), (61202, -1, 3115, 20, 2025, 2, 6.4), (61203, -1, 3115, 20, 1340, 3, 5.1),
    (61204, -1, 3142, 20, 1320, 3, 5.1), (61205, -1, 3142, 20, 655, 4, 3.8),
    (61301, 0, 3101, 18, 2050, 1, 7.2), (61302, 0, 3101, 20, 670, 2, 6.4), (61303, 0, 3115, 20, 1345, 2, 6.4),
    (61304, 0, 3142, 20, 1335, 3, 5.1), (61305, 0, 3142, 20, 1310, 4, 3.8))
INSERT INTO ZjPallets (PalletNo, ADate, MarketerCode, GrowerCode, TypeCode, SizeCode, PackCode, Amount, Weight,
    Grade, Price)
SELECT p.PalletNo, date('now', 'localtime', p.Days || ' days') || ' 00:00:00', 1, p.Grower, t.Code, p.Size, 1,
       round(p.Weight / 4.5), p.Weight, p.Grade, p.Price
FROM p
JOIN Types t ON t.EngName = 'Thompson Seedless'
WHERE NOT EXISTS (SELECT 1 FROM ZjPallets z WHERE z.GrowerCode IN (3101, 3115, 3142)
                  AND z.ADate >= date('now', 'localtime', '-2 days'));
