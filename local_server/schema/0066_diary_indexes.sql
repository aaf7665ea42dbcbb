-- The season's diary finds the first and last day of its plots' rows from the plots' index alone,
-- and reads the irrigations done in order of their first day.
DROP INDEX ActivityFieldsByField;
CREATE INDEX ActivityFieldsByField ON ActivityFields (FieldCode, UserCode, FK);
CREATE INDEX DiaryWaterDoneByStart ON DiaryWater (UserCode, FromDate) WHERE StatusCode = 2;

-- The pick plan reads the season's plots in their order (by number, then as text) and each plot's
-- sprays done without the plot's other activities.
CREATE INDEX FieldsBySeasonInOrder ON Fields (UserCode, AYear, CAST(FieldNo AS INTEGER), FieldNo);
CREATE INDEX ActivitiesDoneSprays ON Activities (UserCode, FK, ADate, Source, Closed) WHERE Source = 2 AND Closed = 1;
