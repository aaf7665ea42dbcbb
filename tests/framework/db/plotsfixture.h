// A small plots table with its select and insert procedures, for the data-layer tests.
#pragma once

#include "support/testdatabase.h"

using namespace Qt::StringLiterals;

// Gives a derived test the plots table, its procedures and a way to open one user's rows. Each
// procedure's text starts at its "-- procedure name;number" line, and that whole name;number is
// what CommandText carries.
class PlotsDatabaseTest : public DatabaseTest {
protected:
    QString extraSchema() const override
    {
        // Rows 1 to 3 belong to user 5 and row 4 to user 6, so a select that ignored the user
        // would return four rows in place of three.
        return uR"sql(
CREATE TABLE TestPlots (Code INTEGER PRIMARY KEY, UserCode INTEGER NOT NULL, Name NVARCHAR(50),
    Dunams REAL, PlantDate DATETIME, Active BOOLEAN, Protocol INTEGER);
INSERT INTO TestPlots VALUES (1, 5, 'צפון', 3.5, '2026-02-01 00:00:00', 1, 10),
    (2, 5, 'darom', 1.0, NULL, 0, 20), (3, 5, 'Maarav', 2.5, '2026-03-15 08:30:00', 1, 10),
    (4, 6, 'other user', 9.0, NULL, 1, 10);
)sql"_s;
    }
    QString extraProcedures() const override
    {
        // SPT_Fail writes its row before raise_error, so the failure comes with a change already
        // made.
        return uR"sql(
-- procedure SPT_Plots_s;1
SELECT Code, UserCode, Name, Dunams, PlantDate, Active, Protocol FROM TestPlots
WHERE UserCode = @PUser ORDER BY Code;

-- procedure SPT_Plots_i;1
SELECT 'Plot name exists' AS "@PError" WHERE EXISTS (SELECT 1 FROM TestPlots WHERE Name = @PName);
INSERT INTO TestPlots (UserCode, Name, Dunams, Active) VALUES (@PUser, @PName, @PDunams, 1);
SELECT last_insert_rowid() AS "@PSerial";

-- procedure SPT_Fail;1
INSERT INTO TestPlots (UserCode, Name) VALUES (@PUser, 'half');
SELECT raise_error('Refused by the server');
)sql"_s;
    }

    // The user's plots, opened and detached as the shared lists are.
    void openPlots(TTvADODataSet& ds, int user = 5)
    {
        ds.setObjectName(u"PlotsQry"_s);
        ds.CommandText = u"SPT_Plots_s;1"_s;
        ds.setLockType(ltBatchOptimistic);
        // Opening the same dataset again reuses the parameter and changes only its value.
        if (!ds.FindParam(u"@PUser"_s))
            ds.addParam(u"@PUser"_s, ftInteger, pdInput);
        ds.ParamByName(u"@PUser"_s).setValue(user);
        ds.setConnection(&conn());
        ds.Open();
        ds.setConnection(nullptr);
    }
};
