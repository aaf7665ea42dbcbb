// Web addresses: opening them in the browser, downloading them, and the product's web service.
#pragma once

#include <QString>

class QNetworkReply;

// Opens `url` (a web address, or what a user would type for one) through the opener seam;
// false when it cannot be opened.
bool OpenURLInBrowser(const QString& url);
// Downloads `url` into `fileName`; true only when the whole answer was a success and is
// written. A failed download leaves any earlier file of that name as it was. It gives up
// when nothing arrives for downloadTimeout() milliseconds.
bool DownloadURLToFile(const QString& url, const QString& fileName);
int downloadTimeout();
void setDownloadTimeout(int msecs);   // 30 000 by default
// Holds the caller (user input waits) until `reply` finishes, aborting it when it has not
// finished within `timeoutMsecs`; true when it was aborted so.
bool WaitForReply(QNetworkReply& reply, int timeoutMsecs);
// The setting "VornWebService1URL" of the current user, else the installation's. Throws
// TDbError when neither is set.
QString GetVornWebServiceURL();
