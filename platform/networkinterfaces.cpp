#include "platform/networkinterfaces.h"

#include <QNetworkAddressEntry>
#include <QNetworkInterface>

namespace {
const QString kZeroHardwareAddress = QStringLiteral("00:00:00:00:00:00");
}

QList<NetworkInterfaces::Entry> NetworkInterfaces::List()
{
    QList<Entry> entries;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        Entry entry;
        entry.running = interface.flags().testFlag(QNetworkInterface::IsRunning);
        entry.hardwareAddress = interface.hardwareAddress();
        for (const QNetworkAddressEntry &address : interface.addressEntries())
            entry.addresses << address.ip().toString();
        entries.append(entry);
    }
    return entries;
}

std::optional<QString> NetworkInterfaces::ChooseHardwareAddress(const QList<Entry> &interfaces)
{
    for (const Entry &entry : interfaces) {
        if (!entry.running || entry.hardwareAddress == kZeroHardwareAddress)
            continue;
        // IPv6 texts hold no dot, except an IPv4-mapped one ("::ffff:1.2.3.4"),
        // which is an IPv4 address all the same.
        for (const QString &address : entry.addresses) {
            if (address.contains(QLatin1Char('.')))
                return entry.hardwareAddress;
        }
    }
    return std::nullopt;
}
