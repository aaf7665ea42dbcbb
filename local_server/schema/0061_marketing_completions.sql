-- What invoices charge for a marketed line counts the price completions of its note too: each
-- completion of a note's product is shared among the note's lines of the product by their weight
-- (evenly when they weigh nothing), as the prices per product spread a sum on lines.
DROP VIEW MarketingLines;
CREATE VIEW MarketingLines AS
SELECT UserCode, AYear, NoteSerial, SendNo, CardType, MarketerCode, FieldCode, FieldNo, TypeCode, Dunams, LineSerial,
       MarketerProductCode, ExtProductCode, Weight, NoteRevenue, Invoiced,
       CASE WHEN Completed IS NULL THEN Copied ELSE coalesce(Copied, NoteRevenue) + Completed END AS InvoiceRevenue
FROM (
    SELECT f.UserCode, f.AYear, h.UserSerial AS NoteSerial, h.SendNo, h.CardType,
           coalesce(nullif(h.MarketerCode, 0), c.MarketerCode) AS MarketerCode,
           f.Code AS FieldCode, f.FieldNo, f.TypeCode, coalesce(f.Dunams, 0) AS Dunams,
           l.UserSerial AS LineSerial, l.MarketerProductCode, l.ExtProductCode, l.Weight,
           l.Weight * coalesce(l.Price, 0) AS NoteRevenue,
           h.LastInvoiceSerial >= 1 AS Invoiced,
           (SELECT sum(i.Total) FROM InvoiceHD i WHERE i.UserCode = l.UserCode AND i.SendHDSerial = l.UserSerial)
               AS Copied,
           (SELECT CASE WHEN sum(i.Total) IS NOT NULL
                        THEN sum(i.Total) * (SELECT CASE WHEN sum(s.Weight) <> 0 THEN l.Weight / sum(s.Weight)
                                                         ELSE 1.0 / count(*) END
                                             -- the note's few lines, not the product's years of them
                                             FROM SendHD s INDEXED BY SendHDByNote
                                             WHERE s.UserCode = l.UserCode AND s.MasterSerial = l.MasterSerial
                                               AND s.MarketerProductCode = l.MarketerProductCode) END
            FROM InvoiceHD i
            WHERE i.UserCode = l.UserCode AND i.SendSerial = l.MasterSerial AND i.SendSerial <> 0
              AND i.ProductCode = l.MarketerProductCode AND i.completion = 1) AS Completed
    -- The season's plots first, then their lines: a season is a small part of the account's years.
    FROM Fields f
    CROSS JOIN SendHD l ON l.UserCode = f.UserCode AND l.FieldCode = f.Code
    JOIN SendH h ON h.UserCode = l.UserCode AND h.UserSerial = l.MasterSerial
    LEFT JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
    WHERE h.Cancelled = 0 AND h.CardType NOT IN (10, 11));
