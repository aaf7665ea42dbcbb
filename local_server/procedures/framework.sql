-- Procedures of the framework itself.

-- procedure SP_LocalInfo_Get;1
SELECT Value FROM LocalInfo WHERE Name = @PName;
