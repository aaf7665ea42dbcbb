-- The report criteria dialog's own lists: bank accounts, protocols and departments.

-- procedure SP39s_BankAccounts;1
SELECT UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name, Remarks, MainAccount
FROM BankAccounts WHERE UserCode = @PUser ORDER BY AccountNo, UserSerial;

-- procedure SP106_GetUserMenagmentSystems;1
-- The user's protocols and the general ones.
SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END AS Name,
       UseNewSpraySystem, MarketerCode
FROM MenagmentSystems
WHERE UserCode = @PUser OR UserCode = 0
ORDER BY UserCode = 0, Name;

-- procedure SP26s_Departments_All;1
-- The departments after a first row 0 that stands for all of them.
SELECT Code, Name FROM (
    SELECT 0 AS Code, CASE WHEN @PLang = 2 THEN 'All departments' ELSE 'כל המחלקות' END AS Name, 0 AS SortNo
    UNION ALL
    SELECT Code, CASE WHEN @PLang = 2 THEN coalesce(EngName, Name) ELSE Name END, 1 FROM Departments)
ORDER BY SortNo, Code;
