-- A marketer's entry notes brought into the grower's records: the notes of the pallets buffer
-- that no delivery note stands for yet, and the client that stands for the marketer.

-- procedure X251s_ImportPallets1;1
-- How many of the year's entry notes are new, and the days of the first and the last. A note
-- is imported once a delivery note of the marketer's client carries its number.
SELECT count(*) AS "@PCounter", min(n.Day) AS "@PFromDate", max(n.Day) AS "@PToDate"
FROM (SELECT b.DOCNO, min(b.CURDATE) AS Day
      FROM QuorvanePalletsBuffer b
      WHERE b.UserCode = @PUser AND b.COMPANY = @PMarketer AND b.DOCNO <> ''
        AND b.CURDATE >= @PYear || '-01-01' AND b.CURDATE < (@PYear + 1) || '-01-01'
        AND NOT EXISTS (SELECT 1 FROM SendH h JOIN Clients c ON c.UserCode = h.UserCode AND c.UserSerial = h.ClientCode
                        WHERE h.UserCode = @PUser AND c.MarketerCode = @PMarketer AND h.ExtNo = b.DOCNO)
      GROUP BY b.DOCNO) n;

-- procedure X252s_ClientsPerMarketer;1
SELECT UserSerial, Name FROM Clients
WHERE UserCode = @PUser AND MarketerCode = @PMarketer
ORDER BY Active DESC, Name;

-- procedure X253i_MarketerAsClient;1
-- A client named as the marketer stands for it, unless the account has one already.
INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode, Active)
SELECT @PUser, (SELECT coalesce(max(UserSerial), 0) + 1 FROM Clients WHERE UserCode = @PUser),
       coalesce((SELECT Name FROM Marketers WHERE Code = @PMarketer), 'משווק ' || @PMarketer), @PMarketer, 1
WHERE EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser)
  AND NOT EXISTS (SELECT 1 FROM Clients WHERE UserCode = @PUser AND MarketerCode = @PMarketer);
