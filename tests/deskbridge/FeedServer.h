/*
 * Runs a small HTTP server on the loopback address that handles each request according to the mode
 * fixed at construction. The constructor starts listening and routes every new connection to
 * serve. serve waits for a request's header block, counts it, and then answers, stays quiet or
 * starts the shared trickle timer. Once started, the timer writes one byte every 50 ms to every
 * connection that still exists, so trickling connections never end on their own. url and requests
 * let a test point a client at the server and see how many requests reached it.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A feed served on the loopback interface, answering every request the same way.
class FeedServer : public QObject {
public:
    // Answer sends the body; Silent never answers; Trickle sends a byte now and then, forever; Promise announces the
    // body's length and then trickles as Trickle does, never sending the body.
    enum class Mode { Answer, Silent, Trickle, Promise };

    explicit FeedServer(Mode mode = Mode::Answer, QByteArray body = {}, bool announceLength = true)
        : m_mode(mode), m_body(std::move(body)), m_announceLength(announceLength)
    {
        // No port is given, so the system picks a free one; url reads it back through serverPort.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so all of them
            // are drained.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_trickle.setInterval(50);
        connect(&m_trickle, &QTimer::timeout, this, [this] {
            // A QPointer turns null once its socket is deleted, so closed connections are skipped
            // rather than written to.
            for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets)) {
                if (socket)
                    socket->write("<");
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(m_server.serverPort())); }
    int requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket)
    {
        // Every socket is recorded whatever the mode, so the trickle timer reaches all of them
        // once it starts.
        m_sockets << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Each read is tested on its own, not buffered, so a request counts only when one read
            // holds the blank line that ends the headers.
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            // The request is counted before the mode check, so a Silent server still reports what
            // it received.
            ++m_requests;
            if (m_mode == Mode::Silent)
                return;
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\n";
            // Answer leaves out Content-Length when announceLength is false, and the client must
            // then read until the close; Promise always announces a length whose body never
            // follows.
            if ((m_announceLength && m_mode == Mode::Answer) || m_mode == Mode::Promise)
                head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            socket->write(head);
            // The timer is shared, so a second start is harmless; it keeps writing to this socket
            // for as long as the socket lives.
            if (m_mode == Mode::Trickle || m_mode == Mode::Promise) {
                m_trickle.start();
                return;
            }
            socket->write(m_body);
            socket->disconnectFromHost();
        });
    }

    Mode m_mode;
    QByteArray m_body;
    bool m_announceLength;
    QTcpServer m_server;
    QTimer m_trickle;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_requests = 0;
};
