-- A client's delivery notes that no invoice charged yet, and its notes of a date range, found
-- without reading the account's years of notes.
CREATE INDEX SendHOpenByClient ON SendH (UserCode, ClientCode, CardType) WHERE LastInvoiceSerial < 1;
CREATE INDEX SendHByClientDate ON SendH (UserCode, ClientCode, CardType, ADate);
