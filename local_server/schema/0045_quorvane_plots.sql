-- The plots of a marketer's Quorvane packhouse system, as the online services copy them for the
-- grower after the daily-pallets call; PLAT is the packhouse's own plot number.
CREATE TABLE QuorvaneFieldsBuffer (
    UserCode INTEGER NOT NULL,
    COMPANY INTEGER NOT NULL,
    PLAT BIGINT NOT NULL,
    Name NVARCHAR(254) NOT NULL DEFAULT '',
    PRIMARY KEY (UserCode, COMPANY, PLAT)
);

-- Each of the grower's plots mapped to the marketer's Quorvane plot; a row always holds one.
CREATE TABLE QuorvaneFieldsSync (
    UserCode INTEGER NOT NULL,
    Marketer INTEGER NOT NULL,
    FieldCode INTEGER NOT NULL REFERENCES Fields (Code),
    Plat INTEGER NOT NULL,
    PRIMARY KEY (UserCode, Marketer, FieldCode)
);
CREATE INDEX QuorvaneFieldsSyncByPlot ON QuorvaneFieldsSync (FieldCode);
