#pragma once

#include <QObject>
#include <QString>

// A mailbox: address and optional display name.
class EmailAddress : public QObject {
    Q_OBJECT

public:
    explicit EmailAddress(const QString& address = QString(), const QString& name = QString());
    ~EmailAddress() override;

    const QString& getName() const;
    void setName(const QString& name);
    const QString& getAddress() const;
    void setAddress(const QString& address);

private:
    QString name;
    QString address;
};
