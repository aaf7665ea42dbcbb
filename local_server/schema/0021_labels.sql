-- Label layouts kept as instruction rows, the marketers' named layouts, and what a marketer's
-- labels print of the marketer and its packhouse.

-- One layout per sticker code: the catalogue's rows (UserCode 0), or an account's own rows,
-- which stand in for the catalogue's of the same code. Rows come in RowNo order.
--   InstType 1 fixed text, 2 data field, 3 line or box, 4 barcode, 5 header line,
--            6 data field with text after it, 7 trailer line.
--   Text: the literal (1, 5, 7) or the name of a label-data field (2, 4, 6).
--   InstLeft: the printer-language parameters after the position, or for a page-printed
--            layout its Name=value; list.
CREATE TABLE StickersData (
    UserCode INTEGER NOT NULL DEFAULT 0,
    StickerCode INTEGER NOT NULL,
    RowNo INTEGER NOT NULL,
    InstType INTEGER NOT NULL CHECK (InstType BETWEEN 1 AND 7),
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    InstLeft NVARCHAR(250),
    InstRight NVARCHAR(250),
    Text NVARCHAR(250),
    PRIMARY KEY (UserCode, StickerCode, RowNo)
);

CREATE TABLE StickersNames (
    MarketerCode INTEGER NOT NULL,
    StickerCode INTEGER NOT NULL,
    StickerName NVARCHAR(100) NOT NULL,
    PRIMARY KEY (MarketerCode, StickerCode)
);

-- Kept apart from Marketers: a marketer's label details exist whether or not an account lists
-- the marketer.
CREATE TABLE MarketerLabelInfo (
    MarketerCode INTEGER PRIMARY KEY,
    Name NVARCHAR(100) NOT NULL,
    Name1 NVARCHAR(100),
    Address NVARCHAR(200),
    GLN NVARCHAR(20),
    PackHouseGLN NVARCHAR(20),
    PackHouseName NVARCHAR(100),
    PackHouseAddress NVARCHAR(200)
);
