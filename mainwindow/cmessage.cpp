#include "mainwindow/cmessage.h"

#include "ui_cmessage.h"

#include "mainwindow/producttitle.h"

#include <QTimer>

CMessage::CMessage(QWidget *, const QString &text, int seconds)
    : QDialog(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_timer(new QTimer(this)),
      m_ticksLeft(qMax(0, seconds) * kTicksPerSecond),
      m_ui(std::make_unique<Ui::CMessage>())
{
    m_ui->setupUi(this);
    // setupUi keeps the flags; they are set again as the dialog's own.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(ProductTitle::WindowTitle());
    m_ui->m_labelMessage->setText(text);
    connect(m_timer, &QTimer::timeout, this, &CMessage::Timer);
    m_timer->start(kTickMs);
}

CMessage::~CMessage() = default;

QString CMessage::Text() const
{
    return m_ui->m_labelMessage->text();
}

void CMessage::Timer()
{
    if (m_ticksLeft == 0)
        return;
    --m_ticksLeft;
    if (m_ticksLeft == 0)
        close();
}
