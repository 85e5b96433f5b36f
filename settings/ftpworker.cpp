#include "settings/ftpworker.h"

FtpWorker::FtpWorker(const FtpGet::Request &request, QIODevice &sink, QObject *parent)
    : QThread(parent), m_get(request), m_sink(sink)
{
}

FtpWorker::~FtpWorker()
{
    m_get.Abort();
    wait();
}

void FtpWorker::run()
{
    m_result = m_get.Run(m_sink);
    m_ended.store(true, std::memory_order_release);
}
