// The export run of the settings form's open-format tab belongs to the finance subsystem, which
// fills the hook in at start-up; the tab's run button stays off while it is empty.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class TTvADOConnection;

struct OpenFormatRequest {
    int userCode = -1;
    QString mountPoint;   // the volume chosen: the folder tree is made under it
    QDate fromDate;
    QDate toDate;
    QString vatNo;        // the user's, as the form kept it when it was shown
    QString filesDir;     // the export setting, as the form read it when it was made
    QDateTime now;        // when the run starts
};

using OpenFormatRun = std::function<void(TTvADOConnection& connection, const OpenFormatRequest& request)>;

inline OpenFormatRun& openFormatRun()
{
    static OpenFormatRun run;
    return run;
}
