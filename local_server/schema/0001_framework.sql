-- Tables the framework itself keeps in the local database: name/value facts about the file.
CREATE TABLE IF NOT EXISTS LocalInfo (Name TEXT PRIMARY KEY, Value TEXT);
