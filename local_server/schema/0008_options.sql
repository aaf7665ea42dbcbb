-- The settings form's side of the account: the grower's identity number, the free text printed
-- on delivery notes to marketers, and the phone registered with the reminder app.

-- The identity number is the grower's own, apart from the login id.
ALTER TABLE Users ADD COLUMN IdNumber NVARCHAR(50);
-- Free text, not a flag: the delivery notes print it as it stands.
ALTER TABLE Users DROP COLUMN GrowerGGCertified;
ALTER TABLE Users ADD COLUMN GrowerGGCertified NVARCHAR(200);

-- One registration per account. The code waits for the app until it is confirmed or expires;
-- a new registration replaces the old one.
CREATE TABLE ParlendoRegistrations (
    UserCode INTEGER PRIMARY KEY REFERENCES Users (UserCode) ON DELETE CASCADE,
    PhoneNo NVARCHAR(20) NOT NULL,
    Code NVARCHAR(10),
    CodeExpires DATETIME,
    Attempts INTEGER NOT NULL DEFAULT 0,
    Verified BIT NOT NULL DEFAULT 0,
    RegisteredAt DATETIME NOT NULL
);
