#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Pins the host's time zone for one test and gives the previous one back:
// a row about a zone's changes of offset runs in that zone wherever the
// test runs.
class PinnedZone {
public:
    explicit PinnedZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~PinnedZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    PinnedZone(const PinnedZone &) = delete;
    PinnedZone &operator=(const PinnedZone &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};
