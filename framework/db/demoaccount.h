// The records of the demo account that vorn-admin create-demo makes, for trying the program out:
// each area's demo procedure in the order they build on one another.
#pragma once

class TTvADOConnection;

// Adds the demo records of season `year` to the account `userCode` (made already); a refusal is
// raised as TDbError.
void addDemoRecords(TTvADOConnection& connection, int userCode, int year);
