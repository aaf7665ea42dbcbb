-- The items of a pack tree (source 1, MasterSerial the tree's key) and the packing items a
-- delivery-note line used (source 2, MasterSerial the line's key), in one row format: a packing
-- input and its quantity in one box or on one full pallet. Keyed per account by the key
-- generator's "PackTree" numbers. The item's type is the input's own and is not kept here.
CREATE TABLE PackTree (
    UserCode INTEGER NOT NULL REFERENCES Users (UserCode),
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    TreeSource INTEGER NOT NULL CHECK (TreeSource IN (1, 2)),
    BoxCode INTEGER NOT NULL,
    AmountPerBox INTEGER NOT NULL DEFAULT 0,
    AmountPerPallet INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, BoxCode) REFERENCES Products (UserCode, UserSerial)
);
-- A tree's or a line's rows are read together; an input's delete counts the rows naming it.
CREATE INDEX PackTreeByMaster ON PackTree (UserCode, TreeSource, MasterSerial);
CREATE INDEX PackTreeByItem ON PackTree (UserCode, BoxCode);
