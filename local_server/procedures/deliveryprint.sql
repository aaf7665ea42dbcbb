-- The printed delivery note: what its five forms read of a note, its lines and the lists they name.

-- procedure SPR500_SendR;1
-- One row per line in the note's order; a note without lines gives its header alone (LineSerial
-- NULL), so the form still names the client. The heading, the print's status (@PStatus 0 a note
-- not closed, 1 the original, 2 a copy), the certification and the names of products, packs and
-- pallets are in the language asked for (@PLang 2 English, else Hebrew). The marketer whose logo
-- prints is the note's, else its client's. The plot of the grower's own produce is its number in
-- the plots list, that of another holding's the number typed on the line.
SELECT h.UserCode, h.UserSerial, h.SendNo, h.CardType, h.ADate, h.Closed, h.ClientCode, h.ExtNo, h.PrintOriginal,
       h.ServiceBill,
       coalesce(nullif(h.MarketerCode, 0), c.MarketerCode, 0) AS MarketerCode,
       CASE WHEN @PLang = 2
            THEN CASE h.CardType WHEN 2 THEN 'Flowers delivery note' WHEN 3 THEN 'Delivery note to marketing company'
                                 WHEN 4 THEN 'Delivery note to packing house' WHEN 10 THEN 'Pallets to stock'
                                 WHEN 11 THEN 'Warehouse transfer' ELSE 'Delivery note' END
                 || ' No. ' || h.SendNo || ' of ' || strftime('%d/%m/%Y', h.ADate)
            ELSE CASE h.CardType WHEN 2 THEN 'תעודת משלוח פרחים' WHEN 3 THEN 'תעודת משלוח לחברת שיווק'
                                 WHEN 4 THEN 'תעודת משלוח לבית אריזה' WHEN 10 THEN 'יצירת משטחים למלאי'
                                 WHEN 11 THEN 'תעודת העברה בין מחסנים' ELSE 'תעודת משלוח' END
                 || ' מס'' ' || h.SendNo || ' מתאריך ' || strftime('%d/%m/%Y', h.ADate) END AS CardHeader,
       CASE WHEN @PLang = 2 THEN 'Service bill No. ' || h.SendNo || ' of ' || strftime('%d/%m/%Y', h.ADate)
            ELSE 'חשבון עסקה מס'' ' || h.SendNo || ' מתאריך ' || strftime('%d/%m/%Y', h.ADate) END AS CardHeader2,
       CASE coalesce(@PStatus, 0)
            WHEN 1 THEN CASE WHEN @PLang = 2 THEN 'Original' ELSE 'מקור' END
            WHEN 2 THEN CASE WHEN @PLang = 2 THEN 'Copy' ELSE 'העתק' END
            ELSE CASE WHEN @PLang = 2 THEN 'Draft - the note is not closed' ELSE 'טיוטה - התעודה לא נסגרה' END
       END AS LuStatus,
       CASE WHEN u.GrowerGGCertified = 0 THEN ''
            ELSE CASE WHEN @PLang = 2 THEN 'GLOBALG.A.P. certified grower' ELSE 'מגדל מאושר GLOBALG.A.P.' END
                 || CASE WHEN trim(coalesce(u.GrowerGGN, '')) = '' THEN '' ELSE ', GGN ' || trim(u.GrowerGGN) END
       END AS GrowerGGCertified,
       c.Name AS LuClient, c.Address AS LuclientAddress, c.City AS LuClientCity, c.Zip AS LuClientZip,
       h.DriverName, h.TruckNo, h.TruckLeavingTime, h.Remarks, h.ContainerNum, h.ClosureNum,
       (SELECT b.Name FROM ClientsD b
        WHERE b.UserCode = h.UserCode AND b.Code = h.BranchCode AND b.ClientCode IN (h.ClientCode, 0)
        ORDER BY b.ClientCode DESC LIMIT 1) AS LuBranch,
       (SELECT w.Name FROM ClientsD w
        WHERE w.UserCode = h.UserCode AND w.Code = h.ToBranchCode
        ORDER BY w.IsSendToWH DESC, w.ClientCode LIMIT 1) AS LuToBranch,
       l.UserSerial AS LineSerial, l.LineNumber,
       CASE WHEN h.CardType IN (3, 10, 11) THEN CASE WHEN @PLang = 2 THEN coalesce(e.EngName, e.Name) ELSE e.Name END
            ELSE coalesce(nullif(trim(p.NameToPrint), ''), p.Name) END AS LuMarketerProductCode,
       CASE WHEN h.CardType IN (3, 10, 11) THEN l.ExtProductCode ELSE p.MarketerProductCode END
           AS LuMarketerProductCode2,
       l.Amount, l.Weight, l.PalletsNo, l.HatsNo, l.PalletNo,
       CASE WHEN h.CardType IN (3, 10, 11) THEN ep.Name
            WHEN @PLang = 2 THEN coalesce(pallet.EngName, pallet.Name) ELSE pallet.Name END AS LuPallet,
       CASE WHEN @PLang = 2 THEN coalesce(box.EngName, box.Name) ELSE box.Name END AS LuPack,
       l.FullPallet,
       CASE WHEN l.VornNo = u.GrowerCode AND f.FieldNo IS NOT NULL THEN f.FieldNo ELSE l.FieldNo END AS FieldNo,
       l.Price, l.BrutoPrice, l.DiscountPercent, l.DiscountValue, l.VornNo, l.FieldCode
FROM SendH h
JOIN Users u ON u.UserCode = h.UserCode
LEFT JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
LEFT JOIN SendHD l ON l.UserCode = h.UserCode AND l.MasterSerial = h.UserSerial
LEFT JOIN MarketersProducts p ON p.UserCode = h.UserCode AND p.UserSerial = l.MarketerProductCode
LEFT JOIN ExtMarketerProducts e
    ON e.MarketerCode = coalesce(nullif(h.MarketerCode, 0), c.MarketerCode) AND e.Code = l.ExtProductCode
LEFT JOIN ExtPallets ep ON ep.MarketerCode = coalesce(nullif(h.MarketerCode, 0), c.MarketerCode)
    AND ep.Code = l.ExtPalletCode
LEFT JOIN Products pallet ON pallet.UserCode = h.UserCode AND pallet.UserSerial = l.PalletCode
LEFT JOIN Products box ON box.UserCode = h.UserCode AND box.UserSerial = l.BoxCode
LEFT JOIN Fields f ON f.Code = l.FieldCode AND f.UserCode = h.UserCode
WHERE h.UserCode = @PUser AND h.UserSerial = @PSerial
ORDER BY l.LineNumber, l.UserSerial;
