-- What the marketers post to their growers: messages (one grower's, or every grower's of the
-- marketer when UserCode is empty) with which of them each user has read, and the price lists
-- of the produce they buy, with a price per product.
CREATE TABLE MarketerMessages (
    MarketerCode INTEGER NOT NULL,
    MarketerSerial INTEGER NOT NULL,
    UserCode INTEGER,
    ADate DATETIME NOT NULL,
    ATime DATETIME NOT NULL,
    WriterName NVARCHAR(100),
    Header NVARCHAR(200) NOT NULL,
    FileName NVARCHAR(250),
    Message TEXT,
    PRIMARY KEY (MarketerCode, MarketerSerial)
);

CREATE TABLE MarketerMessagesRead (
    UserCode INTEGER NOT NULL,
    MarketerCode INTEGER NOT NULL,
    MarketerSerial INTEGER NOT NULL,
    ReadDate DATETIME,
    PRIMARY KEY (UserCode, MarketerCode, MarketerSerial)
);

CREATE TABLE GrowersPrices (
    Serial INTEGER PRIMARY KEY,
    MarketerCode INTEGER NOT NULL,
    Name NVARCHAR(100),
    BeginDate DATETIME NOT NULL,
    EndDate DATETIME NOT NULL
);
CREATE INDEX GrowersPricesByMarketer ON GrowersPrices (MarketerCode, BeginDate);

CREATE TABLE GrowersPricesD (
    Serial INTEGER PRIMARY KEY,
    MasterSerial INTEGER NOT NULL REFERENCES GrowersPrices (Serial),
    ProductName NVARCHAR(100) NOT NULL,
    Price REAL NOT NULL,
    ProductCode INTEGER,
    TypeCode INTEGER,
    CoinCode INTEGER,
    UnitsCode INTEGER
);
CREATE INDEX GrowersPricesDByList ON GrowersPricesD (MasterSerial);

-- A marketed product's delete asks what still names it.
CREATE INDEX SendHDByProduct ON SendHD (UserCode, MarketerProductCode);
CREATE INDEX DiaryPickByProduct ON DiaryPick (UserCode, ProductCode);
