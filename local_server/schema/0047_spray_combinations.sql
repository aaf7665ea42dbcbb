-- Spray material combinations: a named set of materials a grower sprays together, per fruit
-- family, marked when it is a faulty one. The diary scan gathers the sets sprayed; the sets it
-- has gathered are kept, so a combination the grower corrects or deletes is not brought back.
CREATE TABLE SprayMaterialsCombinationH (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    Name NVARCHAR(200) NOT NULL DEFAULT '',
    IsOK BIT NOT NULL DEFAULT 0,
    FamilyCode INTEGER NOT NULL REFERENCES Families (Code),
    Remarks NVARCHAR(200) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial)
);

CREATE TABLE SprayMaterialsCombinationD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    SprayMaterialCode INTEGER NOT NULL REFERENCES SprayMetirials (Code),
    Remarks NVARCHAR(200) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, MasterSerial) REFERENCES SprayMaterialsCombinationH (UserCode, UserSerial)
);
CREATE INDEX SprayMaterialsCombinationDByHeader ON SprayMaterialsCombinationD (UserCode, MasterSerial);

-- Materials: the set's material codes in ascending order, joined by commas.
CREATE TABLE SprayMaterialsCombinationScanned (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    FamilyCode INTEGER NOT NULL,
    Materials NVARCHAR(4000) NOT NULL,
    PRIMARY KEY (UserCode, FamilyCode, Materials)
);

-- The sprays saved since the diary scan last read them: a spray's save writes its materials
-- anew, so the scan reads only these, not years of sprays at every opening.
CREATE TABLE SprayMaterialsCombinationPending (
    UserCode INTEGER NOT NULL,
    FK INTEGER NOT NULL,
    PRIMARY KEY (UserCode, FK)
) WITHOUT ROWID;
CREATE TRIGGER SprayMaterialsCombinationPendingOnSave AFTER INSERT ON ActivitySprayMetirials
BEGIN
    INSERT OR IGNORE INTO SprayMaterialsCombinationPending (UserCode, FK) VALUES (new.UserCode, new.FK);
END;
INSERT OR IGNORE INTO SprayMaterialsCombinationPending (UserCode, FK)
SELECT DISTINCT UserCode, FK FROM ActivitySprayMetirials;
