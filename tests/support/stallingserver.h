#pragma once

// A server on 127.0.0.1 that takes connections and never says a word, as a
// mail server that hangs. It lives in the test's thread and takes a
// connection only while that thread's event loop runs, so a connection taken
// shows that the loop was not held up.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A listener on 127.0.0.1 whose queue holds one connection and is full: the
// system drops every further attempt to connect, which then goes unanswered,
// as with a mail server behind a firewall that drops packets.
class UnansweredListener {
public:
    static constexpr int kFillWaitMs = 20000;

    UnansweredListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_fd, 0) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        // The one connection the queue holds, never taken.
        m_filler.connectToHost(QHostAddress::LocalHost, ntohs(address.sin_port));
        if (m_filler.waitForConnected(kFillWaitMs))
            m_port = ntohs(address.sin_port);
    }
    ~UnansweredListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UnansweredListener(const UnansweredListener &) = delete;
    UnansweredListener &operator=(const UnansweredListener &) = delete;

    // 0 when the listener could not be set up.
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    QTcpSocket m_filler;
};
