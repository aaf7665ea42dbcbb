-- Procedures of the settings form (the user's own details) and of the reminder-app
-- registration. A language parameter of 2 gives English texts; any other value gives Hebrew.

-- procedure SP12u_UserInfo;1
-- The details the user may change, of the session's account only (by password or a super
-- user's switch): the call names it by its code alone. @PWorkersAmount and
-- @PCloseSprayActivity are constants of the client and change nothing here, so the account's
-- by-amount mode stays as it was.
SELECT CASE WHEN session_lang() = 2 THEN 'The account is not logged in' ELSE 'החשבון אינו מחובר' END AS "@PError"
WHERE session_account() IS NOT @User OR NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @User AND Blocked = 0);
SELECT raise_error('מספר סוגי הדשן בהשקייה הוא 1 עד 3 - The fertiliser kinds in irrigation are 1 to 3')
WHERE coalesce(@PFertsAmount, 1) NOT BETWEEN 1 AND 3;
UPDATE Users SET EngName = @EngName, Email = @Email, Address = @Address, EngAddress = @EngAddress,
    VatNo = @VAT, Tel1 = @PTel1, ClockFileLocation = @PClockFileLocation,
    ClockType = coalesce(@PClockType, 0), IdNumber = @Pid, FertsAmount = coalesce(@PFertsAmount, 1),
    UpdateOrdersPricesInProducts = coalesce(@PUpdateOrdersPricesInProducts, 0),
    GrowerGGCertified = @GrowerGGCertified, GrowerGGN = @GrowerGGN
WHERE UserCode = @User;

-- Reminder app ------------------------------------------------------------------------------------

-- procedure VornParlendoRegisteration;1
-- Stands in for the reminder service: keeps the phone and a fresh six-digit code for the app,
-- good for 15 minutes. The phone is written with the country prefix and without the 0 of the
-- area prefix: digits only, 9 to 15 of them. The first refusal in @PMsg ends the work.
SELECT CASE WHEN @LangCode = 2 THEN 'The access code of the reminder service is not valid'
            ELSE 'קוד הגישה לשירות התזכורות אינו תקין' END AS "@PMsg"
WHERE length(coalesce(@PID, '')) <> 40;
SELECT CASE WHEN @LangCode = 2 THEN 'The account was not found' ELSE 'החשבון לא נמצא' END AS "@PMsg"
WHERE coalesce(@PMsg, '') = '' AND NOT EXISTS (SELECT 1 FROM Users WHERE UserCode = @UserCode AND Blocked = 0);
SELECT CASE WHEN @LangCode = 2
            THEN 'Write the phone number with the country prefix and without the 0 of the area prefix'
            ELSE 'יש לרשום את מספר הטלפון עם הקידומת הבינלאומית וללא ה-0 של קידומת האזור' END AS "@PMsg"
WHERE coalesce(@PMsg, '') = ''
  AND NOT (ltrim(coalesce(@PhoneNo, ''), '+') <> '' AND ltrim(coalesce(@PhoneNo, ''), '+') NOT GLOB '*[^0-9]*'
           AND ltrim(@PhoneNo, '+') NOT GLOB '0*' AND length(ltrim(@PhoneNo, '+')) BETWEEN 9 AND 15);
INSERT INTO ParlendoRegistrations (UserCode, PhoneNo, Code, CodeExpires, Attempts, Verified, RegisteredAt)
SELECT @UserCode, ltrim(@PhoneNo, '+'), printf('%06d', abs(random() % 1000000)),
       datetime('now', '+15 minutes'), 0, 0, datetime('now', 'localtime')
WHERE coalesce(@PMsg, '') = ''
ON CONFLICT (UserCode) DO UPDATE SET PhoneNo = excluded.PhoneNo, Code = excluded.Code,
    CodeExpires = excluded.CodeExpires, Attempts = 0, Verified = 0, RegisteredAt = excluded.RegisteredAt;

-- procedure VornParlendoVerifyCode;1
-- Five wrong codes void the code: the user registers again. The first refusal in @PMsg ends
-- the work; a wrong code still counts.
SELECT CASE WHEN @LangCode = 2 THEN 'The access code of the reminder service is not valid'
            ELSE 'קוד הגישה לשירות התזכורות אינו תקין' END AS "@PMsg"
WHERE length(coalesce(@PID, '')) <> 40;
SELECT CASE WHEN @LangCode = 2 THEN 'The code has expired, register the phone again'
            ELSE 'תוקף הקוד פג, יש לרשום את הטלפון מחדש' END AS "@PMsg"
WHERE coalesce(@PMsg, '') = ''
  AND NOT EXISTS (SELECT 1 FROM ParlendoRegistrations
                  WHERE UserCode = @UserCode AND PhoneNo = ltrim(coalesce(@PhoneNo, ''), '+')
                    AND Code IS NOT NULL AND CodeExpires > datetime('now') AND Attempts < 5);
UPDATE ParlendoRegistrations SET Attempts = Attempts + 1
WHERE coalesce(@PMsg, '') = '' AND UserCode = @UserCode AND Code <> trim(coalesce(@Code, ''));
SELECT CASE WHEN @LangCode = 2 THEN 'The code is not correct' ELSE 'הקוד שגוי' END AS "@PMsg"
WHERE coalesce(@PMsg, '') = ''
  AND EXISTS (SELECT 1 FROM ParlendoRegistrations WHERE UserCode = @UserCode AND Code <> trim(coalesce(@Code, '')));
UPDATE ParlendoRegistrations SET Verified = 1, Code = NULL, CodeExpires = NULL
WHERE coalesce(@PMsg, '') = '' AND UserCode = @UserCode;
