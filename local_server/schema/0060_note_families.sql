-- The families of each delivery note's products, named in the login's language, as the lists of
-- notes to put into an invoice show them.
CREATE VIEW SendHFamilies (UserCode, UserSerial, LuFamily) AS
SELECT h.UserCode, h.UserSerial,
       coalesce((SELECT group_concat(n, ', ') FROM (
                     SELECT DISTINCT CASE WHEN session_lang() = 2 THEN coalesce(f.EngName, f.Name) ELSE f.Name END AS n
                     FROM SendHD l
                     JOIN MarketersProducts p ON p.UserCode = l.UserCode AND p.UserSerial = l.MarketerProductCode
                     JOIN Families f ON f.Code = p.FamilyCode
                     WHERE l.UserCode = h.UserCode AND l.MasterSerial = h.UserSerial ORDER BY 1)), '')
FROM SendH h;
