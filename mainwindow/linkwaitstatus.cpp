#include "mainwindow/linkwaitstatus.h"

#include "link/ccomm.h"
#include "link/loggername.h"
#include "link/loggerstore.h"

#include <QStatusBar>

LinkWaitStatus::LinkWaitStatus(const LoggerStore &loggers, QStatusBar &bar) : m_loggers(loggers), m_bar(bar) {}

void LinkWaitStatus::Show(int currentRow)
{
    const QString text = TextNow(currentRow);
    if (text.isEmpty()) {
        if (!m_shown.isEmpty() && m_bar.currentMessage() == m_shown)
            m_bar.clearMessage();
    } else if (m_bar.currentMessage() != text) {
        m_bar.showMessage(text);
    }
    m_shown = text;
}

QString LinkWaitStatus::TextNow(int currentRow) const
{
    const auto locked = m_loggers.Lock();
    const auto waitAt = [&locked](int row) {
        const LoggerRecord *record = locked.RecordAtRow(row);
        if (!record || !record->link)
            return QString();
        return record->link->Waiting().Text(LoggerName::Of(*record));
    };
    QString text = waitAt(currentRow);
    for (int row = 0; text.isEmpty() && row < locked->size(); ++row)
        text = waitAt(row);
    return text;
}
