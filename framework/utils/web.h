// Web addresses: opening them in the browser, downloading them, and the product's web service.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QNetworkReply;

// Opens `url` (a web address, or what a user would type for one) through the opener seam;
// false when it cannot be opened.
bool OpenURLInBrowser(const QString& url);
// Downloads `url` into `fileName`; true only when the whole answer was a success and is
// written. A failed download leaves any earlier file of that name as it was. It gives up
// when nothing arrives for downloadTimeout() milliseconds, when the whole takes longer than
// downloadDeadline(), and past the promised length (without one, past maxAnswerBytes()).
bool DownloadURLToFile(const QString& url, const QString& fileName);
int downloadTimeout();
void setDownloadTimeout(int msecs);   // 30 000 by default
int downloadDeadline();
void setDownloadDeadline(int msecs);  // 10 minutes by default

// The most an answer of a web service or the report server may hold: the installation
// setting "Web/MaxAnswerMegabytes", else 64 MB.
inline const char* const kMaxAnswerSetting = "Web/MaxAnswerMegabytes";
qint64 maxAnswerBytes();
void setMaxAnswerBytes(qint64 bytes);   // a test's own limit; 0 returns to the setting
// The limit as the user reads it, in megabytes.
QString megabytesText(qint64 bytes);

// How a reply read by ReadReply ended.
enum class ReplyEnd { Finished, TimedOut, TooLarge, NotTaken };
struct ReplyLimits {
    int deadlineMsecs = 30000;   // for the whole answer
    int idleMsecs = 0;           // nothing arriving for so long also ends it; 0: no such limit
    qint64 maxBytes = 0;
    bool promisedLengthIsLimit = false;   // a Content-Length, when the peer sends one, is the limit
};
// Holds the caller (user input waits) until `reply` finishes, handing its body to `take` as it
// arrives, so that no more than about a read's worth is held here. Aborts the reply when a
// limit is passed or `take` returns false; an answer announced larger than the limit is not
// read at all. `take` may be empty: the body is dropped.
ReplyEnd ReadReply(QNetworkReply& reply, const ReplyLimits& limits,
                   const std::function<bool(const QByteArray&)>& take = {});
// The setting "VornWebService1URL" of the current user, else the installation's. Throws
// TDbError when neither is set.
QString GetVornWebServiceURL();
