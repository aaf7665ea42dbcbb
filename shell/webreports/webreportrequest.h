// The request that every server-side web report posts: a few XML lines under a fresh GUID,
// posted to the report server's request page, then the report page opened in the browser.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;

// A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case.
QString NewReportGuid();
// A value written as XML text: "&", "<" and ">" escaped, characters XML cannot carry dropped.
QString XmlText(const QString& value);

class TReportRequest {
public:
    explicit TReportRequest(QString guid = NewReportGuid());

    const QString& guid() const { return m_guid; }
    // One line "<element>value</element>"; the value is escaped.
    void add(const QString& element, const QString& value);
    // An element spread over lines: the opening tag starts the first, the closing tag ends the
    // last; an empty first or last line leaves its tag on a line of its own.
    void addLines(const QString& element, const QStringList& lines);
    // A fixed element, written exactly as given.
    void addFixed(const QString& line);
    // The lines between "<Report>" and "</Report>", joined by CR LF, with a closing CR LF.
    QString text() const;

private:
    QString m_guid;
    QStringList m_lines;
};

// The request object of the reports: the main window's, made when it has none yet.
QNetworkAccessManager& reportHttp();
// Posts `body` to `url` and waits for the answer, which is read and dropped. Throws TDbError
// when the address is not usable, the server does not answer within reportPostTimeout()
// milliseconds, or it answers with an error status.
void PostReportRequest(QNetworkAccessManager& http, const QString& url, const QByteArray& body);
int reportPostTimeout();
void setReportPostTimeout(int msecs);   // 30 000 by default

// Posts the request to ReportRequestURL and opens folder + page + ".asp?id=" + the GUID.
// `http` null posts through reportHttp(). A failed post throws and opens nothing.
void SendReportRequest(const TReportRequest& request, const QString& folder, const QString& page,
                       QNetworkAccessManager* http = nullptr);
// The address of a report page for a request's GUID.
QString ReportPageAddress(const QString& folder, const QString& page, const QString& guid);
