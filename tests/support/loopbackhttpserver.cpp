/*
 * Serves HTTP/1.1 over loopback, one answer per connection, entirely from Qt signals, so a test
 * must keep the event loop running while it waits. Bytes from each socket gather in m_pending
 * until the head and the announced body are in. The finished request is then recorded, an answer
 * is picked for it, and that answer goes out whole or as a stream. Either way the server ends the
 * connection, save for a stream without end.
 */
#include "support/loopbackhttpserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

LoopbackHttpServer::LoopbackHttpServer()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
    // With no port given the system picks a free one, which url() reads back.
    m_server.listen(QHostAddress::LocalHost);
}

// The sockets die with m_server, after m_pending: one still connected would say so to a
// handler that uses it.
LoopbackHttpServer::~LoopbackHttpServer()
{
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
}

// Runs on each readyRead, so a request may arrive in pieces: an early return keeps what has come
// in m_pending for the next call.
void LoopbackHttpServer::read(QTcpSocket* socket)
{
    QByteArray& data = m_pending[socket];
    data += socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    RecordedRequest request;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length reads as 0, so such a request is complete at its blank line. With
    // headerEnd 120 and length 30, the request waits for 154 bytes.
    const qsizetype length = request.header("content-length").toLongLong();
    if (data.size() < headerEnd + 4 + length)
        return;   // the body is still coming
    // The body is copied out first, as `data` refers into the entry that the next line removes.
    request.body = data.mid(headerEnd + 4, length);
    m_pending.remove(socket);
    requests.append(request);

    const CannedAnswer answer = !m_queue.isEmpty() ? m_queue.takeFirst() : m_responder ? m_responder(request) : m_answer;
    // A streamed answer starts at once; delayMs counts only for the others.
    if (answer.streamBytes != 0) {
        stream(socket, answer);
        return;
    }
    // The client may hang up during the delay, and then nothing is written.
    QPointer<QTcpSocket> guarded(socket);
    auto reply = [guarded, answer] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray reason = answer.status == 200 ? "OK" : answer.status == 500 ? "Internal Server Error" : "Status";
        guarded->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason + "\r\nContent-Type: "
                       + answer.contentType + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                       + "\r\nConnection: close\r\n\r\n" + answer.body);
        guarded->disconnectFromHost();
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, reply);
    else
        reply();
}

void LoopbackHttpServer::stream(QTcpSocket* socket, const CannedAnswer& answer)
{
    const bool endless = answer.streamBytes < 0;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " OK\r\nContent-Type: " + answer.contentType
        + "\r\nConnection: close\r\n";
    // The length covers both parts: a body of 10 with 100000 streamed bytes announces 100010.
    // Otherwise only the close marks the end.
    if (!endless && answer.announceLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size() + answer.streamBytes) + "\r\n";
    socket->write(head + "\r\n" + answer.body);
    // Shared, since copies of `send` must count down the same number; -1 never reaches the 0 that
    // closes.
    auto left = std::make_shared<qint64>(endless ? -1 : answer.streamBytes);
    QPointer<QTcpSocket> guarded(socket);
    const auto send = [this, guarded, left](qint64 most) {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return false;
        // With 100000 left and chunks of 65536, the first call sends 65536 and the second the last
        // 34464, then closes.
        const qint64 n = *left < 0 ? most : std::min(most, *left);
        if (n > 0) {
            guarded->write(QByteArray(n, 'x'));
            streamedBytes += n;
            if (*left > 0)
                *left -= n;
        }
        if (*left == 0) {
            guarded->disconnectFromHost();
            return false;
        }
        return true;
    };
    if (answer.trickleMs > 0) {
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [send, timer] {
            if (!send(1))
                timer->stop();
        });
        timer->start(answer.trickleMs);
        return;
    }
    // Topped up as the client drains it: a client that stops reading stops the stream.
    constexpr qint64 kChunk = 64 * 1024;
    // Pauses once 262144 bytes or more wait unsent; bytesWritten resumes it.
    const auto topUp = [guarded, send] {
        while (guarded && guarded->bytesToWrite() < 4 * kChunk)
            if (!send(kChunk))
                return;
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
