-- The season's diary finds the first and last day of its plots' rows from the plots' index alone,
-- and reads the irrigations done in order of their first day.
DROP INDEX ActivityFieldsByField;
CREATE INDEX ActivityFieldsByField ON ActivityFields (FieldCode, UserCode, FK);
CREATE INDEX DiaryWaterDoneByStart ON DiaryWater (UserCode, FromDate) WHERE StatusCode = 2;
