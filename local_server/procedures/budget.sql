-- Invoice subjects and budget clauses. Subject 0 and clauses 1 to 100 come with the account and
-- stay as they are; the account's own rows take the keys after them. These procedures take no
-- language: they refuse in the language of the login.

-- fragment new_account_subjects_clauses
INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name, EngName) VALUES (@PUser, 0, 'אחר', 'Other');
INSERT INTO BudgetClauses (UserCode, UserSerial, Name)
SELECT @PUser, Code, Name FROM SystemBudgetClauses;

-- Invoice subjects -----------------------------------------------------------------------------

-- procedure SP97i_InvoiceSubjects;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The subject has no description'
                        ELSE 'חסר תאור הנושא' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The user was not found' ELSE 'המשתמש לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name)
VALUES (@PUser, (SELECT max(coalesce(max(UserSerial), 0), 0) + 1 FROM InvoiceSubjects WHERE UserCode = @PUser),
    @PName)
RETURNING UserSerial AS "@PSerial";

-- procedure SP97u_InvoiceSubjects;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'This record is system data and can not be updated'
                        ELSE 'רשומה זו היא נתוני מערכת ולא ניתן לעדכן אותה' END)
WHERE coalesce(@PSerial, 0) = 0;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The subject has no description'
                        ELSE 'חסר תאור הנושא' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The subject was not found' ELSE 'הנושא לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE InvoiceSubjects SET Name = @PName WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP97d_InvoiceSubjects;1
-- Records that name the subject keep it: each table of them adds its refusal here.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'This record is system data and can not be deleted'
                        ELSE 'רשומה זו היא נתוני מערכת ולא ניתן למחוק אותה' END)
WHERE coalesce(@PSerial, 0) = 0;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The subject was not found' ELSE 'הנושא לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The subject cannot be deleted, it still has: bank diary lines (' || count(*) || ')'
                        ELSE 'לא ניתן למחוק את הנושא, עדיין רשומות לו: תנועות ביומן הבנק (' || count(*) || ')' END)
FROM BankDiary WHERE UserCode = @PUser AND PaymentSubjectCode = @PSerial
HAVING count(*) > 0;
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The subject cannot be deleted, it still has: supplier invoices (' || count(*) || ')'
                        ELSE 'לא ניתן למחוק את הנושא, עדיין רשומות לו: חשבוניות ספק (' || count(*) || ')' END)
FROM ProductsInvoiceH WHERE UserCode = @PUser AND InvoiceSubjectCode = @PSerial
HAVING count(*) > 0;
DELETE FROM InvoiceSubjects WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- Budget clauses -------------------------------------------------------------------------------

-- procedure SP80i_BudgetClausesPerUser;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The clause has no name'
                        ELSE 'חסר שם הסעיף' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The user was not found' ELSE 'המשתמש לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @PUser);
INSERT INTO BudgetClauses (UserCode, UserSerial, Name, Remarks)
VALUES (@PUser, (SELECT max(coalesce(max(UserSerial), 0), 100) + 1 FROM BudgetClauses WHERE UserCode = @PUser),
    @PName, @PRemarks)
RETURNING UserSerial AS "@PSerial";

-- procedure SP80u_BudgetClausesPerUser;1
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'System budget clauses can not be changed'
                        ELSE 'לא ניתן לשנות סעיפי מערכת' END)
WHERE coalesce(@PSerial, 0) <= 100;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The clause has no name'
                        ELSE 'חסר שם הסעיף' END)
WHERE trim(coalesce(@PName, '')) = '';
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The clause was not found' ELSE 'הסעיף לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial);
UPDATE BudgetClauses SET Name = @PName, Remarks = @PRemarks WHERE UserCode = @PUser AND UserSerial = @PSerial;

-- procedure SP80d_BudgetClausesPerUser;1
-- Records that name the clause keep it: each table of them adds its refusal here.
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'System budget clauses can not be deleted'
                        ELSE 'לא ניתן למחוק סעיפי מערכת' END)
WHERE coalesce(@PSerial, 0) <= 100;
SELECT raise_error(CASE WHEN session_lang() = 2 THEN 'The clause was not found' ELSE 'הסעיף לא נמצא' END)
WHERE NOT EXISTS (SELECT 1 FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial);
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The clause ' || (SELECT Name FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial)
                             || ' cannot be deleted, it still has: inputs (' || count(*) || ')'
                        ELSE 'לא ניתן למחוק את הסעיף ' || (SELECT Name FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial)
                             || ', עדיין רשומות בו: תשומות (' || count(*) || ')' END)
FROM Products WHERE UserCode = @PUser AND BudgetClauseCode = @PSerial
HAVING count(*) > 0;
SELECT raise_error(CASE WHEN session_lang() = 2
                        THEN 'The clause ' || (SELECT Name FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial)
                             || ' cannot be deleted, it still has: expenses (' || count(*) || ')'
                        ELSE 'לא ניתן למחוק את הסעיף ' || (SELECT Name FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial)
                             || ', עדיין רשומות בו: הוצאות (' || count(*) || ')' END)
FROM ExpenseRows WHERE UserCode = @PUser AND BudgetClauseCode = @PSerial
HAVING count(*) > 0;
DELETE FROM BudgetClauses WHERE UserCode = @PUser AND UserSerial = @PSerial;
