#pragma once

#include <QObject>
#include <QString>

class LinkHost;
class QTimer;

// The automatic e-mail of a downloaded logger. The job runs on its own
// 10 ms timer from Start until it ends with `state` back at 0 and the
// outcome written into the record's emailSent; the controller watches for
// that end.
//
// Sending is not part of this build yet: a started job ends at its next
// tick with `sent` false, so the failure is reported rather than a mail
// silently dropped.
class CSendEmail : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    // States: idle (and ended), and the one set by Start.
    static constexpr int kStateIdle = 0;
    static constexpr int kStateStarted = 10;

    // The host's logger list holds the record the job sends; it must
    // outlive the job.
    CSendEmail(LinkHost *host, QObject *parent);
    ~CSendEmail() override;

    // Sends the record at the row of the logger list.
    void Start(int row);

    int state = kStateIdle;
    // Reset when the run starts, set once the message was sent.
    bool sent = false;
    // The job's own timer; the controller stops it before deleting an
    // ended job.
    QTimer *timer = nullptr;

public slots:
    void Timer();

private:
    // The record of the run identified again, in case rows moved while the
    // job ran; writes its emailSent.
    void StoreOutcome();

    LinkHost *m_host;
    int m_row = -1;
    QString m_serial;
    QString m_portName;
    QString m_usbFilePath;
    QString m_filePath;
};
