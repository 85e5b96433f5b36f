// The command frames of the logger protocol, as the link writes them.

#include "link/ccomm.h"

namespace {

const QString kFrameEnd = QStringLiteral("\r\n");
// A 32-bit value (the clock setting's time) takes eight hexadecimal digits.
constexpr int kLongDigits = 8;
// Where the queued clock setting's time goes, filled in as it leaves: no
// hexadecimal digit, so the queued form never passes for a value.
constexpr char kClockNowMark = 'T';
// The wake command is preceded by a line of sixteen full stops, which
// brings a sleeping logger's receiver into step.
constexpr int kWakeDots = 16;

QString Hex(quint32 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'), true);
}

QString Code(int code)
{
    return QLatin1Char('.') + Hex(quint32(code) & 0xFF, 2);
}

} // namespace

QString CComm::CommandFrame(int code)
{
    return Code(code) + kFrameEnd;
}

QString CComm::WakeLine()
{
    return QString(kWakeDots, QLatin1Char('.')) + kFrameEnd;
}

QString CComm::ByteFrame(int code, int value)
{
    return Code(code) + Hex(quint32(value) & 0xFF, 2) + kFrameEnd;
}

QString CComm::LongFrame(int code, quint32 value)
{
    return Code(code) + Hex(value, kLongDigits) + kFrameEnd;
}

QString CComm::ClockSettingFrame()
{
    return Code(kCmdClock) + QString(kLongDigits, QLatin1Char(kClockNowMark)) + kFrameEnd;
}

QString CComm::ReadFrame(int address, int length)
{
    return Code(kCmdReadMemory) + Hex(quint32(address) & 0xFFFF, 4) + Hex(quint32(length) & 0xFF, 2)
        + kFrameEnd;
}

QStringList CComm::WriteFrames(int address, const unsigned char *data, int length)
{
    QStringList frames;
    for (int offset = 0; offset < length; offset += kMaxWriteBytes) {
        const int count = qMin(kMaxWriteBytes, length - offset);
        QString frame = Code(kCmdWriteMemory) + Hex(quint32(address + offset) & 0xFFFF, 4)
            + Hex(quint32(count), 2);
        for (int i = 0; i < count; ++i)
            frame += Hex(data[offset + i], 2);
        frames << frame + kFrameEnd;
    }
    return frames;
}
