#pragma once

// A Python server of tests/data on 127.0.0.1, started by the test that
// needs it and stopped by its own process id. The script prints
// "PORT <n>" once it listens and ends by itself when the test is gone.

#include <QProcess>
#include <QString>
#include <QStringList>

class LoopbackServer {
public:
    static constexpr int kProcessWaitMs = 20000;
    static constexpr const char *kPython = "/usr/bin/python3";

    LoopbackServer(const QString &script, const QStringList &arguments)
    {
        m_process.setProgram(QString::fromLatin1(kPython));
        m_process.setArguments(QStringList{script} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        while (m_port == 0 && m_process.waitForReadyRead(kProcessWaitMs)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
        }
    }
    ~LoopbackServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kProcessWaitMs)) {
            m_process.kill();
            m_process.waitForFinished(kProcessWaitMs);
        }
    }
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // 0 when the server did not start.
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};
