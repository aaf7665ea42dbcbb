-- The season's marketing results and the grape grades: the lines of delivery notes that
-- marketed a plot's crop, and quick reads of them by plot and of the grape pallets by variety.

-- A season's plots reach their lines by plot.
CREATE INDEX SendHDByPlot ON SendHD (UserCode, FieldCode);
-- All growers' grapes of a variety over some days.
CREATE INDEX ZjPalletsByVariety ON ZjPallets (TypeCode, ADate);

-- Every line of a delivery note to a buyer that names a plot of the account (not the pallets put
-- in stock or moved between warehouses, nor a cancelled note), with the plot's season, variety
-- and area, what the note asks for it, whether an invoice charged the note, and what the
-- invoice lines copied from it charge.
CREATE VIEW MarketingLines AS
SELECT f.UserCode, f.AYear, h.UserSerial AS NoteSerial, h.SendNo, h.CardType,
       coalesce(nullif(h.MarketerCode, 0), c.MarketerCode) AS MarketerCode,
       f.Code AS FieldCode, f.FieldNo, f.TypeCode, coalesce(f.Dunams, 0) AS Dunams,
       l.UserSerial AS LineSerial, l.MarketerProductCode, l.ExtProductCode, l.Weight,
       l.Weight * coalesce(l.Price, 0) AS NoteRevenue,
       h.LastInvoiceSerial >= 1 AS Invoiced,
       (SELECT sum(i.Total) FROM InvoiceHD i WHERE i.UserCode = l.UserCode AND i.SendHDSerial = l.UserSerial)
           AS InvoiceRevenue
-- The season's plots first, then their lines: a season is a small part of the account's years.
FROM Fields f
CROSS JOIN SendHD l ON l.UserCode = f.UserCode AND l.FieldCode = f.Code
JOIN SendH h ON h.UserCode = l.UserCode AND h.UserSerial = l.MasterSerial
LEFT JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
WHERE h.Cancelled = 0 AND h.CardType NOT IN (10, 11);
