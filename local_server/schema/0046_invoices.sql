-- Produce invoices: a header per invoice of a client or marketer (card type 1) or of flowers
-- taken in (card type 2), and its lines, each one product of one delivery note or typed by the
-- user (SendSerial 0). Both are keyed per account by keys the account's key count draws; a line
-- keeps its invoice, so an invoice is deleted only once its lines are gone.
CREATE TABLE InvoiceH (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    InvoiceNo INTEGER NOT NULL DEFAULT 0,
    ClientCode INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    ValueDate DATETIME,
    Ayear INTEGER NOT NULL,
    Total REAL NOT NULL DEFAULT 0,
    TotalPacks REAL NOT NULL DEFAULT 0,
    Discount REAL NOT NULL DEFAULT 0,
    VAT REAL NOT NULL DEFAULT 0,
    Tax REAL NOT NULL DEFAULT 0,
    NetPayment REAL NOT NULL DEFAULT 0,
    DiscountPrecent REAL NOT NULL DEFAULT 0,
    Remarks NVARCHAR(100),
    Closed BIT NOT NULL DEFAULT 0,
    PaymentMethodCode INTEGER,
    PaymentsNo INTEGER,
    Certificate NVARCHAR(20),
    -- The bank account (BankAccounts.UserSerial) the payment goes to; none when 0.
    AccountSerial INTEGER NOT NULL DEFAULT 0,
    CardType INTEGER NOT NULL DEFAULT 1 CHECK (CardType IN (1, 2)),
    CoinCode INTEGER,
    Rate REAL,
    PRIMARY KEY (UserCode, UserSerial)
);
-- A month of a card type, and the search by dates and clients.
CREATE INDEX InvoiceHByDate ON InvoiceH (UserCode, CardType, ADate);
CREATE INDEX InvoiceHByClient ON InvoiceH (UserCode, ClientCode);
CREATE INDEX InvoiceHByAccount ON InvoiceH (UserCode, AccountSerial);

-- Net and ADate are carried as the client reads them; ExtNo and SendHDSerial come from the
-- delivery note a line was copied from.
CREATE TABLE InvoiceHD (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    MasterSerial INTEGER NOT NULL,
    SendSerial INTEGER NOT NULL DEFAULT 0,
    SendNo INTEGER NOT NULL,
    SendDate DATETIME,
    ADate DATETIME,
    ExtNo NVARCHAR(50),
    ProductCode INTEGER NOT NULL,
    Amount REAL NOT NULL DEFAULT 0,
    Weight REAL NOT NULL DEFAULT 0,
    BrutoPrice REAL NOT NULL DEFAULT 0,
    DiscountPercent REAL NOT NULL DEFAULT 0,
    DiscountValue REAL NOT NULL DEFAULT 0,
    Price REAL NOT NULL DEFAULT 0,
    Total REAL NOT NULL DEFAULT 0,
    Net REAL NOT NULL DEFAULT 0,
    Length INTEGER,
    Packs INTEGER,
    AmountInPack INTEGER,
    Trols INTEGER,
    Cont INTEGER,
    AmountInCont INTEGER,
    FullPallet BIT NOT NULL DEFAULT 0,
    completion BIT NOT NULL DEFAULT 0,
    SendHDSerial INTEGER,
    PRIMARY KEY (UserCode, UserSerial),
    FOREIGN KEY (UserCode, MasterSerial) REFERENCES InvoiceH (UserCode, UserSerial)
);
CREATE INDEX InvoiceHDByMaster ON InvoiceHD (UserCode, MasterSerial);
CREATE INDEX InvoiceHDByProduct ON InvoiceHD (UserCode, ProductCode);
CREATE INDEX InvoiceHDBySend ON InvoiceHD (UserCode, SendSerial) WHERE SendSerial <> 0;
CREATE INDEX InvoiceHDBySendLine ON InvoiceHD (UserCode, SendHDSerial) WHERE SendHDSerial IS NOT NULL;
