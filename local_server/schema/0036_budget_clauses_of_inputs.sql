-- A new input takes its department's budget clause: pesticides 8, packing materials 9, seeds and
-- seedlings 14, fertilisers 4, water 3, services 10. The system clauses of those codes are named
-- for them, in the system list and in every account's copy (clauses 1 to 100 are the system's).
WITH n (Code, Name) AS (VALUES
    (3, 'מים'), (4, 'דשנים'), (5, 'ביטוח'), (6, 'דלק ושמנים'), (8, 'חומרי הדברה'),
    (10, 'שירותים והובלה'), (14, 'זרעים ושתילים'))
UPDATE SystemBudgetClauses SET Name = (SELECT n.Name FROM n WHERE n.Code = SystemBudgetClauses.Code)
WHERE Code IN (SELECT Code FROM n);
UPDATE BudgetClauses SET Name = (SELECT s.Name FROM SystemBudgetClauses s WHERE s.Code = BudgetClauses.UserSerial)
WHERE UserSerial IN (3, 4, 5, 6, 8, 10, 14);
