-- The materials of a protocol for this pest are given by the crop's stage: the materials list
-- shows their stage column.
INSERT INTO Pests (Code, PestGroupCode, Name, EngName) VALUES
    (38, 10, 'ויסות צמיחה לפי שלב גידול', 'Growth regulation by crop stage');
