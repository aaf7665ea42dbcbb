-- The packhouse and the marketers' services: the daily pallets import, and the accounts and
-- certificate rows the transit service calls are made with.

-- procedure SP2000_ImportPalletsFromQuorvane;1
-- The day's pallets in the buffer become delivery notes to the marketer's client, one note per
-- entry note. Products missing from the products for marketing are added first; an entry note
-- that already has a closed note, or one an invoice charged, stays as it is; a draft is deleted
-- and entered again.
CREATE TEMP TABLE ImportPallets AS
SELECT rowid AS Seq, DOCNO, SUPNAME, ACTNAME, SERIAL, QUANT, TQUANT, PLATNUM, PART, PARTNAME, PARTDES
FROM QuorvanePalletsBuffer
WHERE UserCode = @User AND COMPANY = @MarketerCode AND date(CURDATE) = date(@ADate);
SELECT raise_error('לא נמצא לקוח המשויך למשווק - No client is linked to the marketer')
WHERE EXISTS (SELECT 1 FROM ImportPallets)
  AND NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @User AND MarketerCode = @MarketerCode);
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, MarketerProductCode, Export, ForSorting,
                               CalcWeightType, Weight)
SELECT @User,
       (SELECT coalesce(max(UserSerial), 0) FROM MarketersProducts WHERE UserCode = @User)
           + row_number() OVER (ORDER BY p.PART),
       p.Name, @MarketerCode, p.PART, 1, 0, 1, 0
FROM (SELECT PART, coalesce(nullif(min(PARTDES), ''), min(PARTNAME)) AS Name FROM ImportPallets GROUP BY PART) p
WHERE NOT EXISTS (SELECT 1 FROM MarketersProducts m
                  WHERE m.UserCode = @User AND m.MarketerCode = @MarketerCode AND m.MarketerProductCode = p.PART);
CREATE TEMP TABLE ImportNotes (DocNo TEXT PRIMARY KEY, Serial INTEGER, SendNo INTEGER);
INSERT INTO ImportNotes (DocNo) SELECT DISTINCT DOCNO FROM ImportPallets;
DELETE FROM ImportNotes
WHERE EXISTS (SELECT 1 FROM SendH h JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
              WHERE h.UserCode = @User AND c.MarketerCode = @MarketerCode AND h.ExtNo = ImportNotes.DocNo
                AND (h.Closed = 1 OR h.LastInvoiceSerial >= 1));
CREATE TEMP TABLE ImportDrafts AS
SELECT h.UserSerial FROM SendH h JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
WHERE h.UserCode = @User AND c.MarketerCode = @MarketerCode AND h.Closed = 0
  AND h.ExtNo IN (SELECT DocNo FROM ImportNotes);
DELETE FROM SendHD WHERE UserCode = @User AND MasterSerial IN (SELECT UserSerial FROM ImportDrafts);
DELETE FROM SendH WHERE UserCode = @User AND UserSerial IN (SELECT UserSerial FROM ImportDrafts);
UPDATE ImportNotes
SET Serial = (SELECT coalesce(max(UserSerial), 0) FROM SendH WHERE UserCode = @User)
             + (SELECT count(*) FROM ImportNotes n WHERE n.DocNo <= ImportNotes.DocNo),
    SendNo = (SELECT coalesce(max(SendNo), 0) FROM SendH WHERE UserCode = @User)
             + (SELECT count(*) FROM ImportNotes n WHERE n.DocNo <= ImportNotes.DocNo);
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, Closed, AYear, ExtNo, CardType, MarketerCode, Import)
SELECT @User, n.Serial, n.SendNo,
       (SELECT min(UserSerial) FROM Clients WHERE UserCode = @User AND MarketerCode = @MarketerCode),
       date(@ADate) || ' 00:00:00', 0, CAST(strftime('%Y', @ADate) AS INTEGER), n.DocNo, 1, @MarketerCode, 1
FROM ImportNotes n;
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight, VornNo,
                    Sent, FieldNo, PalletNo, ExtPalletNo, GrowerSidurSerial)
SELECT @User,
       (SELECT coalesce(max(UserSerial), 0) FROM SendHD WHERE UserCode = @User)
           + row_number() OVER (ORDER BY n.Serial, p.Seq),
       n.Serial, row_number() OVER (PARTITION BY n.Serial ORDER BY p.Seq),
       (SELECT min(m.UserSerial) FROM MarketersProducts m
        WHERE m.UserCode = @User AND m.MarketerCode = @MarketerCode AND m.MarketerProductCode = p.PART),
       p.QUANT, p.TQUANT, (SELECT GrowerCode FROM Users WHERE UserCode = @User), 1, p.PLATNUM, p.ACTNAME, p.SERIAL, 0
FROM ImportPallets p JOIN ImportNotes n ON n.DocNo = p.DOCNO;
DROP TABLE ImportDrafts;
DROP TABLE ImportNotes;
DROP TABLE ImportPallets;

-- procedure WS2000_MarketerTransitInfo;1
-- The account at the exporter for a client branch: the branch's own, else the one for every branch.
SELECT 'לא הוגדר חשבון טרנזיט עבור הסניף - No transit account is defined for the branch' AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM TransitsPerUser
                  WHERE UserCode = @PUser AND MarketerCode = @PMarketer AND BranchCode IN (coalesce(@PBranchCode, 0), 0));
SELECT UserName AS "@PUserName", Password AS "@PPassword", SubTransitCode AS "@PSubTransit",
       GrowerNo AS "@PGrowerNo"
FROM TransitsPerUser
WHERE UserCode = @PUser AND MarketerCode = @PMarketer AND BranchCode IN (coalesce(@PBranchCode, 0), 0)
ORDER BY BranchCode DESC LIMIT 1;

-- procedure WS2000_GetGrowerCert;1
-- A note's products at the exporter, with their amounts, in the order of the note's lines.
SELECT CASE WHEN d.MarketerProductCode > 0 THEN m.MarketerProductCode ELSE d.ExtProductCode END AS ProductCode,
       sum(d.Amount) AS Amount
FROM SendHD d
LEFT JOIN MarketersProducts m ON m.UserCode = d.UserCode AND m.UserSerial = d.MarketerProductCode
WHERE d.UserCode = @PUser AND d.MasterSerial = @PSerial
GROUP BY 1
ORDER BY min(d.LineNumber), min(d.UserSerial);

-- procedure WS1202_TransitsPerUser;1
SELECT UserName, Password, SubTransitCode, GrowerNo, CanTransmitToTransit FROM TransitsPerUser
WHERE UserCode = @PUser AND MarketerCode = @PMarketer
ORDER BY BranchCode;
