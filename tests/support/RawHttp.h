#pragma once

// A raw client for the preview server's tests: the bytes of a request go out exactly as written (no
// library tidies a target or adds a header), and the reply is split into its status, head and body.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

struct RawReply
{
    int status = 0; // 0: the connection ended or timed out before a status line came
    QByteArray head;
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return QByteArray();
    }
};

// Splits what a server sent into its parts; the body is cut to Content-Length when there is one.
inline RawReply parseReply(const QByteArray& bytes)
{
    RawReply reply;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0 || !bytes.startsWith("HTTP/1.")) {
        return reply;
    }
    reply.head = bytes.first(end);
    reply.status = bytes.mid(9, 3).toInt();
    reply.body = bytes.mid(end + 4);
    bool counted = false;
    const qsizetype length = reply.header("Content-Length").toLongLong(&counted);
    if (counted && length < reply.body.size()) {
        reply.body.truncate(length);
    }
    return reply;
}

// Connects to 127.0.0.1:port, sends the bytes and reads until the server closes the connection or the
// time is up.
inline RawReply rawExchange(quint16 port, const QByteArray& request, int timeoutMs = 10000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs)) {
        return RawReply();
    }
    socket.write(request);
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed())));
        received += socket.readAll();
    }
    received += socket.readAll();
    return parseReply(received);
}

// A GET of the path with the given Host, closing the connection after the reply.
inline QByteArray rawGet(const QByteArray& target, const QByteArray& host, const QByteArray& method = "GET")
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}
