-- Pallet transmissions of delivery notes: the document number of the warehouse transfer that
-- took a line's pallet, and the stock of the grower's pallets in a marketer's warehouses as the
-- online services copy it from the packhouse system (the inventory screens read it too).
ALTER TABLE SendHD ADD COLUMN VaneDocNo NVARCHAR(200);

-- A pallet number names its lines on every note of the account: the stock lists look it up.
CREATE INDEX SendHDByPallet ON SendHD (UserCode, PalletNo);

-- One row per product of a pallet in stock; WARHS is the warehouse's branch code.
CREATE TABLE QuorvaneInventory (
    UserCode INTEGER NOT NULL,
    MarketerCode INTEGER NOT NULL,
    WARHS INTEGER NOT NULL,
    ACTNAME NVARCHAR(50) NOT NULL,
    PART INTEGER NOT NULL,
    PARTDES NVARCHAR(100),
    QUANT INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, MarketerCode, WARHS, ACTNAME, PART)
);
