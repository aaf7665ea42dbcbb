-- The spray assistant shows a protocol with the date its materials last changed and its owner's
-- logo, and each material's category.
ALTER TABLE MenagmentSystems ADD COLUMN LastUpdateDate DATETIME;
-- The address of the logo of the protocol's owner (a marketer's); none for the grower's own.
ALTER TABLE MenagmentSystems ADD COLUMN LogoURL NVARCHAR(255);
UPDATE MenagmentSystems SET LastUpdateDate = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
WHERE EXISTS (SELECT 1 FROM SprayMetirialsByProtocolNew n WHERE n.MasterSerial = MenagmentSystems.Code)
   OR EXISTS (SELECT 1 FROM SprayMetirialsByProtocol o WHERE o.MenagmentSystemCode = MenagmentSystems.Code);

-- Whatever writes a protocol's materials dates the protocol.
CREATE TRIGGER ProtocolNewMaterialAdded AFTER INSERT ON SprayMetirialsByProtocolNew
BEGIN
    UPDATE MenagmentSystems SET LastUpdateDate = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
    WHERE Code = NEW.MasterSerial;
END;
CREATE TRIGGER ProtocolNewMaterialChanged AFTER UPDATE ON SprayMetirialsByProtocolNew
BEGIN
    UPDATE MenagmentSystems SET LastUpdateDate = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
    WHERE Code IN (OLD.MasterSerial, NEW.MasterSerial);
END;
CREATE TRIGGER ProtocolNewMaterialRemoved AFTER DELETE ON SprayMetirialsByProtocolNew
BEGIN
    UPDATE MenagmentSystems SET LastUpdateDate = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
    WHERE Code = OLD.MasterSerial;
END;
CREATE TRIGGER ProtocolMaterialAdded AFTER INSERT ON SprayMetirialsByProtocol
BEGIN
    UPDATE MenagmentSystems SET LastUpdateDate = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
    WHERE Code = NEW.MenagmentSystemCode;
END;
CREATE TRIGGER ProtocolMaterialChanged AFTER UPDATE ON SprayMetirialsByProtocol
BEGIN
    UPDATE MenagmentSystems SET LastUpdateDate = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
    WHERE Code IN (OLD.MenagmentSystemCode, NEW.MenagmentSystemCode);
END;
CREATE TRIGGER ProtocolMaterialRemoved AFTER DELETE ON SprayMetirialsByProtocol
BEGIN
    UPDATE MenagmentSystems SET LastUpdateDate = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
    WHERE Code = OLD.MenagmentSystemCode;
END;

CREATE TABLE SprayMetirialsCategories (
    Code INTEGER PRIMARY KEY,
    Name NVARCHAR(50) NOT NULL,
    EngName NVARCHAR(50)
);
ALTER TABLE SprayMetirials ADD COLUMN CategoryCode INTEGER REFERENCES SprayMetirialsCategories (Code);
