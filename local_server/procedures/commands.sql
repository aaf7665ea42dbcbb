-- The marketers' information files.

-- procedure SP1012s_FilesMessagesTypes;1
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name
FROM FilesMessagesTypes WHERE MarketerCode = @PMarketerCode ORDER BY SortOrder, Code;

-- procedure SP1012s_Files;1
-- Flag 0: the user has not read the file yet.
SELECT f.Code, f.Name, f.ADate, f.WriterName,
       CASE WHEN r.FileCode IS NULL THEN 0 ELSE 1 END AS Flag, f.FileName
FROM MarketerFiles f
LEFT JOIN MarketerFilesRead r
    ON r.UserCode = @PUserCode AND r.MarketerCode = f.MarketerCode AND r.FileCode = f.Code
WHERE f.MarketerCode = @PMarketerCode AND f.MasterSerial = @PMasterSerial
ORDER BY f.ADate DESC, f.Code;
