#include "reports/csendemail.h"

#include "link/linkhost.h"

#include <QMutexLocker>
#include <QTimer>

namespace {

bool SameRecord(const LoggerRecord &record, const QString &serial, const QString &portName,
                const QString &usbFilePath, const QString &filePath)
{
    return record.serialNumber == serial && record.portName == portName
           && record.usbFilePath == usbFilePath && record.filePath == filePath;
}

} // namespace

CSendEmail::CSendEmail(LinkHost *host, QObject *parent) : QObject(parent), m_host(host)
{
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CSendEmail::Timer);
    timer->start(kTickMs);
}

CSendEmail::~CSendEmail() = default;

void CSendEmail::Start(int row)
{
    m_row = row;
    m_serial.clear();
    m_portName.clear();
    m_usbFilePath.clear();
    m_filePath.clear();
    if (m_host) {
        QMutexLocker lock(&m_host->loggersLock);
        if (const LoggerRecord *record = m_host->RecordAtRow(row)) {
            m_serial = record->serialNumber;
            m_portName = record->portName;
            m_usbFilePath = record->usbFilePath;
            m_filePath = record->filePath;
        } else {
            m_row = -1;
        }
    }
    state = kStateStarted;
}

void CSendEmail::Timer()
{
    if (state != kStateStarted)
        return;
    sent = false;
    StoreOutcome();
    state = kStateIdle;
}

void CSendEmail::StoreOutcome()
{
    if (!m_host || m_row < 0)
        return;
    QMutexLocker lock(&m_host->loggersLock);
    LoggerRecord *record = m_host->RecordAtRow(m_row);
    if (!record || !SameRecord(*record, m_serial, m_portName, m_usbFilePath, m_filePath)) {
        record = nullptr;
        for (LoggerRecord &candidate : m_host->loggers) {
            if (SameRecord(candidate, m_serial, m_portName, m_usbFilePath, m_filePath)) {
                record = &candidate;
                break;
            }
        }
    }
    if (record)
        record->emailSent = sent;
}
