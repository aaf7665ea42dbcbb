-- A grower's activity type has a price a dunam beside its price an hour.
ALTER TABLE FieldsOpD ADD COLUMN DunamCost REAL NOT NULL DEFAULT 0;
