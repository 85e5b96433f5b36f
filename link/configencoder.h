#pragma once

#include "link/configimage.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What a programming writes beyond the record's other fields: identity,
// description, the choices and boxes of the Logger tab, its times, and the
// rights of the password.
struct ProgramPage {
    QString serial;
    QString product;
    QString description;
    // The page's check boxes and radio buttons that are on, as the
    // LoggerRecord::flags bits they stand for: the alarm boxes of the three
    // channels, the channel boxes, the start and stop choices, the two
    // display boxes and the hardware test.
    quint32 checked = 0;
    QDateTime startAt;
    QDateTime stopAt;
    // Two-digit year = whole days of the start delay, time of day = its
    // hours and minutes.
    QDateTime startWait;
    bool allowRead = false;
    bool allowWrite = false;

    // What the draft `draft` holds of it.
    static ProgramPage Of(const LoggerConfiguration &draft);
};

// The settings a programming writes into the logger.
struct EncoderSettings {
    double timeZoneHours = 0;
    int timeZoneDaylight = 0;
    bool celsius = true;
};

// A new configuration and the record fields that go with it.
struct EncodedConfig {
    ConfigImage::Bytes image{}; // host order
    quint32 flags = 0;
    quint32 startAtSeconds = 0;
    quint32 stopAtSeconds = 0;
    quint16 startDelayMinutes = 0;
    quint8 zoneHours = 0;
    quint8 daylight = 0;
    // Newer layout only: the password word as the logger's decoder reads it
    // back, and the identity check texts when they were rewritten.
    std::optional<quint32> passwordWord;
    std::optional<QString> serialCheck;
    std::optional<QString> productCheck;
    // Newer layout only: the logger's own statistics start afresh.
    bool statisticsCleared = false;

    // Stores the image (imageToProgram) and the fields into the record.
    void ApplyTo(LoggerRecord &record) const;
};

// Builds the configuration image a programming writes, for the three
// layouts: the newer serial layout (little-endian head on the logger), the
// older serial layout with its 277-281 extension, and the USB model's first
// 256 bytes. It starts from the configuration as read and writes only the
// fields a programming sets.
class ConfigEncoder {
public:
    enum class Layout { Older, Newer, Usb };

    struct Input {
        const LoggerRecord &record;
        const ProgramPage &page;
        EncoderSettings settings;
        // Typed password in the low 16 bits (the draft's password word).
        quint32 enteredPassword = 0;
        UserStamp user;
    };

    // Bits written from the page for every layout.
    static constexpr quint32 kIntAlarms = ConfigFlag::kIntHH | ConfigFlag::kIntH | ConfigFlag::kIntL
                                          | ConfigFlag::kIntLL;
    static constexpr quint32 kChannels =
        ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled | ConfigFlag::kHumEnabled;

    // The newest loggers store intervals above this halved, with
    // ConfigFlag::kHalfInterval; every other logger is held to it.
    static constexpr qint32 kMaxWholeInterval = 0xFFFF;
    // The USB model's clock runs on standard time.
    static constexpr quint32 kDaylightShiftSeconds = 3600;
    // Serial and product texts are copied to the check fields only for the
    // factory's own identities.
    static constexpr const char *kCheckedIdentityPrefix = "KQ";

    static Layout LayoutOf(const LoggerRecord &record);
    static EncodedConfig Encode(const Input &in);

    // A temperature level in hundredths of a degree as loggers store it:
    // |x| * 100 truncated (formed exactly, as a 64-bit mantissa holds it),
    // then a last digit above 5 carried to the next tenth.
    static int LevelToHundredths(double level);
    // A humidity level in hundredths of a percent, truncated toward zero
    // once the product is taken to the nearest ten-thousandth, so that a
    // one-decimal level whose double lies just below it is not stored a
    // hundredth low.
    static int HumidityToHundredths(double level);
    // The USB model keeps its levels in tenths.
    static int LevelToTenths(double level);
    // The start wait a serial logger can store: 16 bits of minutes, 45 days
    // 12:15.
    static constexpr int kMaxStartWaitMinutes = 0xFFFF;
    // Minutes of the start-wait date-time: days from its two-digit year,
    // plus its hour and minute; 0 for an invalid date-time.
    static int StartWaitTotalMinutes(const QDateTime &startWait);
    // The same, at most kMaxStartWaitMinutes.
    static quint16 StartWaitMinutes(const QDateTime &startWait);
};
