-- The dated logs: customer complaints, tools and first-aid plasters handed to workers, and the
-- checks of the rodent bait stations. Each list holds the account's rows from the day of @PADate
-- on, with the rows that have no date first, so a row saved without one is never out of sight.
-- Dates the client sends as day zero (1899-12-30) are kept as no date; worker 0 is no worker.

-- fragment LogWorkerKnown
SELECT CASE WHEN session_lang() = 2 THEN 'Worker ' || @PWorkerCode || ' was not found'
            ELSE 'עובד ' || @PWorkerCode || ' לא נמצא' END AS "@PError"
WHERE coalesce(@PWorkerCode, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM Workers WHERE UserCode = @PUser AND Code = @PWorkerCode);

-- Complaints ---------------------------------------------------------------------------------

-- procedure SP508s_Complaints;1
SELECT UserCode, UserSerial, ADate, CompDate, CompSource, Product, CompDesc, Resp, CorrAction, CorrAcctReport,
       CloseDate, MarketerCode, GrowerNo
FROM Complaints
WHERE UserCode = @PUser AND (ADate IS NULL OR ADate >= date(@PADate))
ORDER BY ADate, UserSerial;

-- fragment ComplaintKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The complaint was not found' ELSE 'התלונה לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM Complaints WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP508i_Complaints;1
SELECT CASE WHEN session_lang() = 2 THEN 'The key of the complaint is already in use'
            ELSE 'מספר התלונה כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM Complaints WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO Complaints (UserCode, UserSerial, ADate, CompDate, CompSource, Product, CompDesc, Resp, CorrAction,
    CorrAcctReport, CloseDate, MarketerCode, GrowerNo)
VALUES (@PUser, @PSerial, CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END,
        CASE WHEN date(@PCompDate) = '1899-12-30' THEN NULL ELSE @PCompDate END, coalesce(@PCompSource, ''),
        coalesce(@PProduct, ''), coalesce(@PCompDesc, ''), coalesce(@PResp, ''), coalesce(@PCorrAction, ''),
        coalesce(@PCorrAcctReport, ''), CASE WHEN date(@PCloseDate) = '1899-12-30' THEN NULL ELSE @PCloseDate END,
        coalesce(@PMarketer, 0), coalesce(@PGrowerNo, ''));

-- procedure SP508u_Complaints;1
-- use ComplaintKnown
UPDATE Complaints
SET ADate = CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END,
    CompDate = CASE WHEN date(@PCompDate) = '1899-12-30' THEN NULL ELSE @PCompDate END,
    CompSource = coalesce(@PCompSource, ''), Product = coalesce(@PProduct, ''), CompDesc = coalesce(@PCompDesc, ''),
    Resp = coalesce(@PResp, ''), CorrAction = coalesce(@PCorrAction, ''), CorrAcctReport = coalesce(@PCorrAcctReport, ''),
    CloseDate = CASE WHEN date(@PCloseDate) = '1899-12-30' THEN NULL ELSE @PCloseDate END,
    MarketerCode = coalesce(@PMarketer, 0), GrowerNo = coalesce(@PGrowerNo, '')
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP508D_Complaints;1
-- use ComplaintKnown
DELETE FROM Complaints WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Tools --------------------------------------------------------------------------------------

-- procedure SP507s_ToolsDist;1
SELECT UserCode, UserSerial, ADate, AmountOut, AmountIn, Remarks, WorkerCode
FROM ToolsDist
WHERE UserCode = @PUser AND (ADate IS NULL OR ADate >= date(@PADate))
ORDER BY ADate, UserSerial;

-- fragment ToolsDistKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The tools row was not found' ELSE 'שורת חלוקת הכלים לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM ToolsDist WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP507i_ToolsDist;1
-- use LogWorkerKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The key of the tools row is already in use'
            ELSE 'מספר שורת חלוקת הכלים כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM ToolsDist WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO ToolsDist (UserCode, UserSerial, ADate, AmountOut, AmountIn, Remarks, WorkerCode)
VALUES (@PUser, @PSerial, CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END, coalesce(@PAmountOut, 0),
        coalesce(@PAmountIn, 0), coalesce(@PRemarks, ''), coalesce(@PWorkerCode, 0));

-- procedure SP507u_ToolsDist;1
-- use ToolsDistKnown
-- use LogWorkerKnown
UPDATE ToolsDist
SET ADate = CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END, AmountOut = coalesce(@PAmountOut, 0),
    AmountIn = coalesce(@PAmountIn, 0), Remarks = coalesce(@PRemarks, ''), WorkerCode = coalesce(@PWorkerCode, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP507D_ToolsDist;1
-- use ToolsDistKnown
DELETE FROM ToolsDist WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- First-aid plasters ---------------------------------------------------------------------------

-- procedure SP506s_PlastersDist;1
SELECT UserCode, UserSerial, ADate, WorkerCode, Checked
FROM PlastersDist
WHERE UserCode = @PUser AND (ADate IS NULL OR ADate >= date(@PADate))
ORDER BY ADate, UserSerial;

-- fragment PlastersDistKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The plasters row was not found' ELSE 'שורת חלוקת הפלסטרים לא נמצאה' END
       AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM PlastersDist WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP506i_PlastersDist;1
-- use LogWorkerKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The key of the plasters row is already in use'
            ELSE 'מספר שורת חלוקת הפלסטרים כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM PlastersDist WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO PlastersDist (UserCode, UserSerial, ADate, WorkerCode, Checked)
VALUES (@PUser, @PSerial, CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END,
        coalesce(@PWorkerCode, 0), coalesce(@PChecked, 0));

-- procedure SP506u_PlastersDist;1
-- use PlastersDistKnown
-- use LogWorkerKnown
UPDATE PlastersDist
SET ADate = CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END, WorkerCode = coalesce(@PWorkerCode, 0),
    Checked = coalesce(@PChecked, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP506D_PlastersDist;1
-- use PlastersDistKnown
DELETE FROM PlastersDist WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Rodent control -------------------------------------------------------------------------------

-- procedure SP509s_RodentControl;1
SELECT UserCode, UserSerial, ADate, StationNo, FeedSign, BaitChanged, WorkerCode
FROM RodentControl
WHERE UserCode = @PUser AND (ADate IS NULL OR ADate >= date(@PADate))
ORDER BY ADate, UserSerial;

-- fragment RodentCheckKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The bait station check was not found'
            ELSE 'בדיקת תחנת הפיתיון לא נמצאה' END AS "@PError"
WHERE NOT EXISTS (SELECT 1 FROM RodentControl WHERE UserCode = @PUser AND UserSerial = @PSerial);

-- procedure SP509i_RodentControl;1
-- use LogWorkerKnown
SELECT CASE WHEN session_lang() = 2 THEN 'The key of the bait station check is already in use'
            ELSE 'מספר בדיקת תחנת הפיתיון כבר קיים' END AS "@PError"
WHERE EXISTS (SELECT 1 FROM RodentControl WHERE UserCode = @PUser AND UserSerial = @PSerial);
INSERT INTO RodentControl (UserCode, UserSerial, ADate, StationNo, FeedSign, BaitChanged, WorkerCode)
VALUES (@PUser, @PSerial, CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END,
        coalesce(@PStationNo, ''), coalesce(@PFeedSign, 0), coalesce(@PBaitChanged, 0), coalesce(@PWorkerCode, 0));

-- procedure SP509u_RodentControl;1
-- use RodentCheckKnown
-- use LogWorkerKnown
UPDATE RodentControl
SET ADate = CASE WHEN date(@PADate) = '1899-12-30' THEN NULL ELSE @PADate END, StationNo = coalesce(@PStationNo, ''),
    FeedSign = coalesce(@PFeedSign, 0), BaitChanged = coalesce(@PBaitChanged, 0), WorkerCode = coalesce(@PWorkerCode, 0)
WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP509D_RodentControl;1
-- use RodentCheckKnown
DELETE FROM RodentControl WHERE UserCode = @PUser AND UserSerial = @PSerial;
