-- Supplier invoices for inputs: one header per invoice with its amounts, VAT and payment terms.
-- The invoice's lines are the purchase-order lines it settles: each line names its invoice. Its
-- payments are bank-diary lines of source 1 naming it (BankDiary.InvoiceSerial). Keys are
-- counted per account in TableKeys ("ProductsInvoiceH"), so a number once given is never given
-- again. AYear and AMonth are the calendar year and month of ADate: the month list reads them.
-- InvoiceSubjectCode 0 leaves Remarks free text.
CREATE TABLE ProductsInvoiceH (
    UserCode INTEGER NOT NULL,
    UserSerial INTEGER NOT NULL,
    InvoiceNo NVARCHAR(50) NOT NULL,
    SupplierCode INTEGER NOT NULL,
    ADate DATETIME NOT NULL,
    ValueDate DATETIME,
    AYear INTEGER NOT NULL,
    AMonth INTEGER NOT NULL,
    NetPayment REAL NOT NULL DEFAULT 0,
    Vat REAL NOT NULL DEFAULT 0,
    TotMoney REAL NOT NULL DEFAULT 0,
    PaymentMethodCode INTEGER,
    CardNo NVARCHAR(20),
    Certificate NVARCHAR(20),
    PaymentsNo INTEGER NOT NULL DEFAULT 1,
    FirstPaymentSum REAL NOT NULL DEFAULT 0,
    NextPaymentSum REAL NOT NULL DEFAULT 0,
    AccountSerial INTEGER,
    Mishki BIT NOT NULL DEFAULT 1,
    VATReport BIT NOT NULL DEFAULT 0,
    PrecentFromVat REAL NOT NULL DEFAULT 100,
    Remarks NVARCHAR(100),
    InvoiceSubjectCode INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UserCode, UserSerial)
);
CREATE INDEX ProductsInvoiceHByMonth ON ProductsInvoiceH (UserCode, AYear, AMonth);
CREATE INDEX ProductsInvoiceHByDate ON ProductsInvoiceH (UserCode, ADate);
-- The duplicate check: a supplier's number within a year.
CREATE INDEX ProductsInvoiceHByNumber ON ProductsInvoiceH (UserCode, SupplierCode, AYear, InvoiceNo);
CREATE INDEX ProductsInvoiceHByAccount ON ProductsInvoiceH (UserCode, AccountSerial);
CREATE INDEX ProductsInvoiceHBySubject ON ProductsInvoiceH (UserCode, InvoiceSubjectCode)
    WHERE InvoiceSubjectCode <> 0;

-- The supplier invoice an order line is settled by (ProductsInvoiceH.UserSerial); none when NULL.
ALTER TABLE ProductsOrdersD ADD COLUMN InvoiceSerial INTEGER;
CREATE INDEX ProductsOrdersDByInvoice ON ProductsOrdersD (UserCode, InvoiceSerial) WHERE InvoiceSerial IS NOT NULL;
