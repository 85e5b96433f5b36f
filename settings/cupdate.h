#pragma once

#include <QDialog>

// The update checker in its least form: it keeps what it was asked to check
// and the state of the check. Nothing is fetched yet; the check over the
// network comes with the update dialog itself.
class CUpdate : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStateIdle = 0;
    static constexpr int kStateCheck = 100;

    explicit CUpdate(QWidget *parent);
    ~CUpdate() override;

    // Stores the three texts and starts the check without showing the dialog.
    void StartCheck(const QString &productName, const QString &version, const QString &buildDate);

    QString ProductName() const { return m_productName; }
    QString Version() const { return m_version; }
    QString BuildDate() const { return m_buildDate; }
    int State() const { return m_state; }

private:
    QString m_productName;
    QString m_version;
    QString m_buildDate;
    int m_state = kStateIdle;
};
