-- The rows every account starts with: invoice subject 0 (an invoice or payment described in free
-- text) and the system budget clauses, keys 1 to 100; the account's own rows take keys after
-- them. The system rows cannot be changed or deleted.

CREATE TABLE SystemBudgetClauses (
    Code INTEGER PRIMARY KEY CHECK (Code BETWEEN 1 AND 100),
    Name NVARCHAR(50) NOT NULL
);
INSERT INTO SystemBudgetClauses (Code, Name) VALUES
    (1, 'שכר עבודה'),
    (2, 'קבלני עבודה'),
    (3, 'דשנים'),
    (4, 'חומרי הדברה'),
    (5, 'זרעים ושתילים'),
    (6, 'מים'),
    (7, 'חשמל'),
    (8, 'דלק ושמנים'),
    (9, 'חומרי אריזה'),
    (10, 'הובלה'),
    (11, 'אחזקת ציוד ומכונות'),
    (12, 'אחזקת מבנים וחממות'),
    (13, 'מערכות השקיה'),
    (14, 'ביטוח'),
    (15, 'שכירות קרקע'),
    (16, 'ייעוץ והדרכה'),
    (17, 'בדיקות מעבדה'),
    (18, 'הסמכות ותקנים'),
    (19, 'עמלות שיווק'),
    (20, 'מיסים ואגרות'),
    (21, 'הנהלת חשבונות'),
    (22, 'משרד ותקשורת'),
    (23, 'עמלות וריבית בנק'),
    (24, 'פחת'),
    (25, 'שונות');

ALTER TABLE InvoiceSubjects ADD COLUMN EngName NVARCHAR(100);
ALTER TABLE InvoiceSubjects ADD COLUMN Flag INTEGER NOT NULL DEFAULT 0;

-- The accounts made before these rows existed get them now.
INSERT OR IGNORE INTO InvoiceSubjects (UserCode, UserSerial, Name, EngName)
SELECT UserCode, 0, 'אחר', 'Other' FROM Users;
INSERT OR IGNORE INTO BudgetClauses (UserCode, UserSerial, Name)
SELECT u.UserCode, c.Code, c.Name FROM Users u CROSS JOIN SystemBudgetClauses c;
