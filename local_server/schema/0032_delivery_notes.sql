-- Delivery notes: a day's notes of one card type, a search over years by type and dates, the
-- notes of a pick date and a note by its number stay quick on an account of many years.
CREATE INDEX SendHByTypeAndDate ON SendH (UserCode, CardType, ADate);
CREATE INDEX SendHByPickDate ON SendH (UserCode, PickDate);
CREATE INDEX SendHByNumber ON SendH (UserCode, SendNo);
