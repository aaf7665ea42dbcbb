-- Delivery notes: the commands on a whole note. A note cancelled by a return note keeps its
-- lines; the return note mirrors them with their quantities turned back.

-- procedure SP502iCancelled_SendH;1
-- The return note: the note's header on @PADate, closed, and its lines with quantity, weight,
-- pallets, hats and total negated, at the same prices; the note is marked cancelled. A note
-- cancelled already gets no second return note.
-- use send_note_of_the_account
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'This D.N is already cancelled' ELSE 'תעודה זו כבר בוטלה' END)
WHERE EXISTS (SELECT 1 FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial AND Cancelled = 1);
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, CarierCode, TruckNo, DriverName, Remarks, ADate,
    Closed, AYear, ExtNo, Boxes, CardType, BranchCode, PickDate, TruckLeavingTime, Cancelled, NotForDebit,
    ServiceBill, ToBranchCode, ClosureNum, ContainerNum, MarketerCode, Import)
SELECT @PUser,
    (SELECT coalesce(max(UserSerial), 0) + 1 FROM SendH WHERE UserCode = @PUser),
    (SELECT coalesce(max(SendNo), 0) + 1 FROM SendH WHERE UserCode = @PUser),
    ClientCode, CarierCode, TruckNo, DriverName,
    substr(CASE WHEN session_lang() = 2 THEN 'Return of delivery note ' ELSE 'החזרה של תעודה ' END || SendNo, 1, 100),
    date(@PADate) || ' 00:00:00', 1, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), ExtNo, -Boxes, CardType,
    BranchCode, PickDate, TruckLeavingTime, 0, NotForDebit, ServiceBill, ToBranchCode, ClosureNum, ContainerNum,
    MarketerCode, 0
FROM SendH WHERE UserCode = @PUser AND UserSerial = @PSerial;
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight,
    FieldCode, VornNo, PalletsNo, HatsNo, Sent, FieldNo, PalletCode, BoxCode, FullPallet, Length, Packs,
    AmountInPack, Trols, Cont, AmountInCont, ExtProductCode, ExtPalletCode, Price, GrowerSidurSerial, Amount1,
    DiscountPercent, DiscountValue, BrutoPrice, Total, ExtPalletNo, BruttoWeight, PalletNo)
SELECT @PUser,
    (SELECT coalesce(max(UserSerial), 0) FROM SendHD WHERE UserCode = @PUser)
        + row_number() OVER (ORDER BY l.LineNumber, l.UserSerial),
    (SELECT max(UserSerial) FROM SendH WHERE UserCode = @PUser),
    l.LineNumber, l.MarketerProductCode, -l.Amount, -l.Weight, l.FieldCode, l.VornNo, -l.PalletsNo, -l.HatsNo,
    l.Sent, l.FieldNo, l.PalletCode, l.BoxCode, l.FullPallet, l.Length, -l.Packs, l.AmountInPack, -l.Trols,
    -l.Cont, l.AmountInCont, l.ExtProductCode, l.ExtPalletCode, l.Price, 0, -l.Amount1, l.DiscountPercent,
    l.DiscountValue, l.BrutoPrice, -l.Total, l.ExtPalletNo, -l.BruttoWeight, l.PalletNo
FROM SendHD l WHERE l.UserCode = @PUser AND l.MasterSerial = @PSerial;
UPDATE SendH SET Cancelled = 1 WHERE UserCode = @PUser AND UserSerial = @PSerial;
SELECT SendNo AS "@PSendNo" FROM SendH
WHERE UserCode = @PUser AND UserSerial = (SELECT max(UserSerial) FROM SendH WHERE UserCode = @PUser);

-- procedure SP502sDiaryPick_SendH;1
-- The plots the note's lines name, in the order of the lines, with their numbers and their total
-- area; the pick is the note's own, so its date adds nothing here.
WITH Plots (Code, FieldNo, Dunams, First) AS (
    SELECT f.Code, f.FieldNo, coalesce(f.Dunams, 0), min(l.LineNumber)
    FROM SendHD l JOIN Fields f ON f.Code = l.FieldCode AND f.UserCode = l.UserCode
    WHERE l.UserCode = @PUser AND l.MasterSerial = @PSendSerial
    GROUP BY f.Code)
SELECT coalesce((SELECT group_concat(Code, ',') FROM (SELECT Code FROM Plots ORDER BY First, Code)), '')
           AS "@PFieldsCodeList",
       coalesce((SELECT group_concat(FieldNo, ',') FROM (SELECT FieldNo FROM Plots ORDER BY First, Code)), '')
           AS "@PFieldNoList",
       coalesce((SELECT sum(Dunams) FROM Plots), 0) AS "@PTotDunams";
