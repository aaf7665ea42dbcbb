// A real HTTP server on 127.0.0.1 for tests: records every request and answers with a canned
// status and body, optionally after a delay.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct CannedAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/xml; charset=utf-8";
    int delayMs = 0;
    // A hostile peer: after `body`, this many more bytes as fast as the client takes them
    // (-1: without end), made as they go out so the server itself holds little.
    qint64 streamBytes = 0;
    bool announceLength = true;   // a Content-Length for a stream that has an end
    int trickleMs = 0;            // a stream sent one byte each so many milliseconds
};

class LoopbackHttpServer : public QObject {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;
    QString url(const QString& path = QStringLiteral("/")) const;
    // Every later request gets this answer.
    void setAnswer(CannedAnswer answer) { m_answer = std::move(answer); }
    // The next requests get these answers in turn, before the one set above.
    void queueAnswers(QList<CannedAnswer> answers) { m_queue += std::move(answers); }
    // A peer of several operations: each request answered by what it asks, once the queue is
    // empty, in place of the answer set above.
    void setResponder(std::function<CannedAnswer(const RecordedRequest&)> responder)
    {
        m_responder = std::move(responder);
    }

    QList<RecordedRequest> requests;
    qint64 streamedBytes = 0;   // of every stream so far

private:
    void read(QTcpSocket* socket);
    void stream(QTcpSocket* socket, const CannedAnswer& answer);

    QTcpServer m_server;
    CannedAnswer m_answer;
    QList<CannedAnswer> m_queue;
    std::function<CannedAnswer(const RecordedRequest&)> m_responder;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
