#pragma once

// A server on 127.0.0.1 that takes connections and never says a word, as a
// mail server that hangs. It lives in the test's thread and takes a
// connection only while that thread's event loop runs, so a connection taken
// shows that the loop was not held up.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class StallingServer {
public:
    StallingServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        // The sockets stay open, as children of the server, until it goes.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (m_server.nextPendingConnection() != nullptr)
                ++m_taken;
        });
    }
    StallingServer(const StallingServer &) = delete;
    StallingServer &operator=(const StallingServer &) = delete;

    // 0 when the server could not listen.
    int port() const { return m_server.serverPort(); }
    int taken() const { return m_taken; }

private:
    QTcpServer m_server;
    int m_taken = 0;
};
