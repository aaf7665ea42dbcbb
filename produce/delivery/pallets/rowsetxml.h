// A dataset saved to a file as the rowset XML that record sets persist themselves in (an "xml"
// root, the "s:Schema" of the columns, the rows as "z:row" elements of "rs:data"), so the tools
// that read such files can open it.
#pragma once

#include <QByteArray>
#include <QString>

class TDataSet;

// Every row of `rows` from the first, its data fields only; the cursor stays where it is.
QByteArray RowsetXml(TDataSet& rows);
// The same written to `path`, replacing an earlier file. Throws TDbError when it cannot be written.
void SaveRowsetXml(TDataSet& rows, const QString& path);
