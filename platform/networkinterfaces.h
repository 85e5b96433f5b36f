#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The host's network interfaces as far as the audit trail needs them, read
// through QNetworkInterface. Kept as plain entries so that tests can hand
// over interfaces no machine has.
class NetworkInterfaces {
public:
    struct Entry {
        bool running = false;
        // As QNetworkInterface gives it: "00:1A:2B:3C:4D:5E", or empty for
        // an interface without one (the loopback).
        QString hardwareAddress;
        // The interface's IP addresses as text, in the host's order.
        QStringList addresses;
    };

    // Every interface in the host's order.
    static QList<Entry> List();

    // The hardware address of the first running interface that has an IPv4
    // address and a hardware address other than all zeros; none when no
    // interface qualifies. An empty hardware address is not refused: only
    // the all-zero one marks an interface without a real address.
    static std::optional<QString> ChooseHardwareAddress(const QList<Entry> &interfaces);
};
