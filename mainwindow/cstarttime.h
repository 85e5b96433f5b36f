#pragma once

#include <QDateTime>
#include <QDialog>

#include <memory>

namespace Ui {
class CStartTime;
}

// Shows a record's start date and time for editing. After exec() the caller
// reads m_applied and, when it is set, m_newStartTime.
class CStartTime : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kMonthFirstFormat = "MM/dd/yyyy hh:mm:ss";
    static constexpr const char *kDayFirstFormat = "dd/MM/yyyy hh:mm:ss";

    // dateFormat is the settings' date format: 0 day first, else month
    // first. The parent is not used.
    CStartTime(QWidget *parent, const QDateTime &startTime, int dateFormat);
    ~CStartTime() override;

    QDateTime m_startTime;
    QDateTime m_newStartTime;
    bool m_applied = false;

    // What the edit shows.
    QString EditText() const;
    void SetEditDateTime(const QDateTime &dateTime);

public slots:
    void on_m_pushButtonApply_clicked();

private:
    std::unique_ptr<Ui::CStartTime> m_ui;
};
