#include "reports/smtp/emailaddress.h"

EmailAddress::EmailAddress(const QString& address, const QString& name)
    : name(name)
    , address(address)
{
}

EmailAddress::~EmailAddress() = default;

const QString& EmailAddress::getName() const { return name; }
void EmailAddress::setName(const QString& value) { name = value; }
const QString& EmailAddress::getAddress() const { return address; }
void EmailAddress::setAddress(const QString& value) { address = value; }
