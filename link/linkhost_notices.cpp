#include "link/linkhost.h"

#include <algorithm>

void LinkHost::PostNotice(const QString &text, quint64 whileListed)
{
    Post(WaitingNotice{text, false, whileListed});
}

void LinkHost::PostNoticeForAnyUser(const QString &text)
{
    Post(WaitingNotice{text, true, 0});
}

void LinkHost::Post(const WaitingNotice &notice)
{
    const auto locked = loggers.Lock();
    m_notices << notice;
    noticeRequest = true;
}

std::optional<QString> LinkHost::TakeNotice()
{
    const auto locked = loggers.Lock();
    std::optional<QString> next;
    while (!next && !m_notices.isEmpty()) {
        const WaitingNotice notice = m_notices.takeFirst();
        if (notice.whileListed == 0 || locked.RowOfRecord(notice.whileListed, -1) >= 0)
            next = notice.text;
    }
    noticeRequest = !m_notices.isEmpty();
    return next;
}

void LinkHost::EndSession()
{
    const auto locked = loggers.Lock();
    m_notices.erase(std::remove_if(m_notices.begin(), m_notices.end(),
                                   [](const WaitingNotice &notice) { return !notice.forAnyUser; }),
                    m_notices.end());
    noticeRequest = !m_notices.isEmpty();
    ++m_session;
}
