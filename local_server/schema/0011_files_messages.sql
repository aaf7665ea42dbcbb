-- Documents that the marketers publish for their growers, grouped by message type, and which
-- of them each user has read.
CREATE TABLE FilesMessagesTypes (
    MarketerCode INTEGER NOT NULL,
    Code INTEGER NOT NULL,
    Name NVARCHAR(100) NOT NULL,
    EngName NVARCHAR(100),
    SortOrder INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (MarketerCode, Code)
);

CREATE TABLE MarketerFiles (
    MarketerCode INTEGER NOT NULL,
    Code NVARCHAR(20) NOT NULL,
    MasterSerial INTEGER NOT NULL,
    Name NVARCHAR(200) NOT NULL,
    ADate DATETIME,
    WriterName NVARCHAR(100),
    FileName NVARCHAR(250),
    PRIMARY KEY (MarketerCode, Code)
);
CREATE INDEX MarketerFilesByType ON MarketerFiles (MarketerCode, MasterSerial);

CREATE TABLE MarketerFilesRead (
    UserCode INTEGER NOT NULL,
    MarketerCode INTEGER NOT NULL,
    FileCode NVARCHAR(20) NOT NULL,
    ReadDate DATETIME,
    PRIMARY KEY (UserCode, MarketerCode, FileCode)
);
