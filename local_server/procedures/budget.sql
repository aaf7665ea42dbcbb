-- Invoice subjects and budget clauses. Subject 0 and clauses 1 to 100 come with the account and
-- stay as they are; the account's own rows take the keys after them. These procedures take no
-- language: their refusals carry both languages.

-- fragment new_account_subjects_clauses
INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name, EngName) VALUES (@PUser, 0, 'אחר', 'Other');
INSERT INTO BudgetClauses (UserCode, UserSerial, Name)
SELECT @PUser, Code, Name FROM SystemBudgetClauses;

-- Invoice subjects -----------------------------------------------------------------------------

-- procedure SP97i_InvoiceSubjects;1
SELECT raise_error('חסר תאור הנושא - The subject has no description') WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error('המשתמש לא נמצא - The user was not found')
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name)
VALUES (@PUser, (SELECT max(coalesce(max(UserSerial), 0), 0) + 1 FROM InvoiceSubjects WHERE UserCode = @PUser), @PName)
RETURNING UserSerial AS "@PSerial";

-- procedure SP97u_InvoiceSubjects;1
SELECT raise_error('רשומה זו היא נתוני מערכת ולא ניתן לעדכן אותה - This record is system data and can not be updated')
WHERE coalesce(@PSerial, 0) = 0;
SELECT raise_error('חסר תאור הנושא - The subject has no description') WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error('הנושא לא נמצא - The subject was not found')
WHERE NOT EXISTS (SELECT 1 FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE InvoiceSubjects SET Name = @PName WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP97d_InvoiceSubjects;1
-- Records that name the subject keep it: each table of them adds its refusal here.
SELECT raise_error('רשומה זו היא נתוני מערכת ולא ניתן למחוק אותה - This record is system data and can not be deleted')
WHERE coalesce(@PSerial, 0) = 0;
SELECT raise_error('הנושא לא נמצא - The subject was not found')
WHERE NOT EXISTS (SELECT 1 FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Budget clauses -------------------------------------------------------------------------------

-- procedure SP80i_BudgetClausesPerUser;1
SELECT raise_error('חסר שם הסעיף - The clause has no name') WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error('המשתמש לא נמצא - The user was not found')
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
INSERT INTO BudgetClauses (UserCode, UserSerial, Name, Remarks)
VALUES (@PUser, (SELECT max(coalesce(max(UserSerial), 0), 100) + 1 FROM BudgetClauses WHERE UserCode = @PUser),
    @PName, @PRemarks)
RETURNING UserSerial AS "@PSerial";

-- procedure SP80u_BudgetClausesPerUser;1
SELECT raise_error('לא ניתן לשנות סעיפי מערכת - System budget clauses can not be changed')
WHERE coalesce(@PSerial, 0) <= 100;
SELECT raise_error('חסר שם הסעיף - The clause has no name') WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error('הסעיף לא נמצא - The clause was not found')
WHERE NOT EXISTS (SELECT 1 FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE BudgetClauses SET Name = @PName, Remarks = @PRemarks WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP80d_BudgetClausesPerUser;1
-- Records that name the clause keep it: each table of them adds its refusal here.
SELECT raise_error('לא ניתן למחוק סעיפי מערכת - System budget clauses can not be deleted')
WHERE coalesce(@PSerial, 0) <= 100;
SELECT raise_error('הסעיף לא נמצא - The clause was not found')
WHERE NOT EXISTS (SELECT 1 FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial);
DELETE FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial;
