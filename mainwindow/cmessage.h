#pragma once

#include <QDialog>

#include <memory>

class QTimer;
namespace Ui {
class CMessage;
}

// One line of text that closes itself after a number of seconds; for short
// confirmations that need no button. Zero seconds never close by themselves.
class CMessage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    static constexpr int kTicksPerSecond = 1000 / kTickMs;

    // The parent is not used: the box is a window of its own, so it shows
    // even while the main window is hidden.
    CMessage(QWidget *parent, const QString &text, int seconds);
    ~CMessage() override;

    int TicksLeft() const { return m_ticksLeft; }
    QString Text() const;

public slots:
    void Timer();

private:
    QTimer *m_timer;
    int m_ticksLeft;
    std::unique_ptr<Ui::CMessage> m_ui;
};
