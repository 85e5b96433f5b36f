#include "link/linkhost.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// A Fahrenheit value computed from a Celsius value in tenths lands on a
// whole number of hundredths; binary doubles put some of them a hair below
// it (-44.5 °C gives -480.99999... tenths), which truncation would turn into
// the wrong tenth. Products this close to a whole number are that number.
constexpr double kWholeTenthTolerance = 1e-6;

// The logger's integer rule for Fahrenheit tenths from Celsius tenths.
constexpr int kFahrenheitScale = 36;
constexpr int kFahrenheitBias = 18009;
constexpr int kFahrenheitDivisor = 20;
constexpr int kFahrenheitOffset = 580;
// Levels beyond a million degrees mean nothing to a logger; holding them
// there keeps the integer rule within an int.
constexpr double kMaxQuantizedCelsius = 1e6;
}

LinkHost::LinkHost() : window(&m_ownWindowFlags), clock([] { return QDateTime::currentDateTime(); })
{
}

LinkHost::~LinkHost() = default;

qint32 LinkHost::EnteredPasswordFor(quint64 listId) const
{
    const auto locked = loggers.Lock();
    return m_enteredPasswords.value(listId, 0);
}

void LinkHost::SetEnteredPassword(quint64 listId, qint32 password)
{
    if (listId == 0)
        return;
    const auto locked = loggers.Lock();
    m_enteredPasswords.insert(listId, password);
}

qint32 LinkHost::OpeningPassword(const LoggerRecord &record) const
{
    const quint32 held = record.held.passwordWord;
    const qint32 entered = EnteredPasswordFor(record.listId);
    const auto drafted = qint32(record.passwordWord & PasswordBits::kPasswordMask);
    return !PasswordMatches(held, entered) && PasswordMatches(held, drafted) ? drafted : entered;
}

bool LinkHost::PasswordKnown(const LoggerRecord &record) const
{
    return PasswordMatches(record.held.passwordWord, OpeningPassword(record)) || record.passwordAccepted;
}

void LinkHost::KeepPasswordKnown(const LoggerRecord &record)
{
    if (PasswordKnown(record))
        SetEnteredPassword(record.listId, OpeningPassword(record));
}

bool LinkHost::PasswordHolds(const LoggerRecord &record) const
{
    return PasswordKnown(record) || record.readWithoutPassword || record.writeWithoutPassword;
}

void LinkHost::AskPasswordFor(quint64 listId)
{
    if (listId == 0)
        return;
    const auto locked = loggers.Lock();
    if (listId != m_passwordDialogRecord && !m_passwordQueue.contains(listId))
        m_passwordQueue.append(listId);
}

quint64 LinkHost::PasswordRecord() const
{
    const auto locked = loggers.Lock();
    return m_passwordQueue.value(0, 0);
}

quint64 LinkHost::TakePasswordRecord()
{
    const auto locked = loggers.Lock();
    return m_passwordQueue.isEmpty() ? 0 : m_passwordQueue.takeFirst();
}

quint64 LinkHost::PasswordDialogRecord() const
{
    const auto locked = loggers.Lock();
    return m_passwordDialogRecord;
}

void LinkHost::SetPasswordDialogRecord(quint64 listId)
{
    const auto locked = loggers.Lock();
    m_passwordDialogRecord = listId;
}

void LinkHost::ForgetEnteredPassword(quint64 listId)
{
    const auto locked = loggers.Lock();
    m_enteredPasswords.remove(listId);
    m_passwordQueue.removeAll(listId);
}

void LinkHost::ForgetPasswordsOfGoneRecords()
{
    const auto locked = loggers.Lock();
    const auto gone = [&locked](quint64 listId) { return locked.RowOfRecord(listId, -1) < 0; };
    for (auto it = m_enteredPasswords.begin(); it != m_enteredPasswords.end();)
        it = gone(it.key()) ? m_enteredPasswords.erase(it) : std::next(it);
    m_passwordQueue.erase(std::remove_if(m_passwordQueue.begin(), m_passwordQueue.end(), gone),
                          m_passwordQueue.end());
}

UserStamp LinkHost::CurrentUserStamp() const
{
    UserStamp stamp;
    stamp.loggedIn = LoggedIn();
    stamp.employeeNumber = CurrentEmployeeNumber();
    stamp.shortName = CurrentUserShortName();
    return stamp;
}

LinkSettings LinkHost::CurrentLinkSettings() const
{
    QMutexLocker locker(&m_settingsLock);
    return m_linkSettings;
}

void LinkHost::SetLinkSettings(const LinkSettings &settings)
{
    QMutexLocker locker(&m_settingsLock);
    m_linkSettings = settings;
}

void LinkHost::PostProgress(int kind, int maximum, int value)
{
    // The value fields are written before the bit that announces them.
    switch (kind) {
    case Progress::kStart:
        progressMaximum.store(maximum);
        progressValue.store(value);
        progressRequest.fetch_or(Progress::kStart);
        break;
    case Progress::kValue:
        if (progressRequest.load() != 0) {
            progressValue.store(value);
            progressRequest.fetch_or(Progress::kValue);
        }
        break;
    case Progress::kFinish:
    case Progress::kCancel:
        if (progressRequest.load() != 0)
            progressRequest.fetch_or(kind);
        break;
    default:
        break;
    }
}

double LinkHost::CelsiusToFahrenheit(double celsius)
{
    double tenths = (celsius * 9 / 5 + 32) * 10;
    const double whole = std::round(tenths);
    if (std::fabs(tenths - whole) < kWholeTenthTolerance)
        tenths = whole;
    return std::trunc(tenths) / 10;
}

double LinkHost::FahrenheitToCelsius(double fahrenheit)
{
    return (fahrenheit - 32) * 5 / 9;
}

double LinkHost::QuantizeToFahrenheitTenths(double celsius)
{
    if (std::isnan(celsius))
        return celsius;
    const double held = std::fmin(std::fmax(celsius, -kMaxQuantizedCelsius), kMaxQuantizedCelsius);
    // Celsius tenths rounded half up, negative values included.
    const int celsiusTenths = static_cast<int>(std::floor(held * 10 + 0.5));
    return (FahrenheitTenthsOf(celsiusTenths) / 10.0 - 32) * 5 / 9;
}

int LinkHost::FahrenheitTenthsOf(int celsiusTenths)
{
    // The bias makes the division round to the nearest tenth while the
    // numerator is positive, from -50.0 °C up. Below, a division truncating
    // toward zero would round up instead, a tenth above the exact value
    // (-60.0 °C would show -75.9 °F) and two Celsius tenths apart on one
    // Fahrenheit tenth; rounded down, it stays the nearest tenth there too.
    const int numerator = kFahrenheitScale * celsiusTenths + kFahrenheitBias;
    const int quotient = numerator / kFahrenheitDivisor - (numerator % kFahrenheitDivisor < 0 ? 1 : 0);
    return quotient - kFahrenheitOffset;
}

bool LinkHost::PasswordMatches(quint32 stored, qint32 entered)
{
    const quint32 password = stored & PasswordBits::kPasswordMask;
    if (password == 0)
        return true; // the logger has no password
    return password == (static_cast<quint32>(entered) & PasswordBits::kPasswordMask);
}
