// Writing the plots list's rows: insert, update and delete through their procedures.
#pragma once

class TTvADOConnection;
class TTvADODataSet;

// The current row of the plots list; the insert writes the new plot's Code back into it.
void InsertFieldRow(TTvADOConnection& connection, TTvADODataSet& plots);
void UpdateFieldRow(TTvADOConnection& connection, TTvADODataSet& plots);
void DeleteFieldRow(TTvADOConnection& connection, TTvADODataSet& plots);
