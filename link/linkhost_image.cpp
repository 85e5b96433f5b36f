#include "link/configimage.h"
#include "link/linkhost.h"

#include <utility>

namespace {

constexpr int kByteBits = 8;

int FieldBytes(int bits)
{
    switch (bits) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 32:
        return 4;
    default:
        return 0;
    }
}

} // namespace

void LinkHost::PutBigEndian(quint8 *buffer, int offset, quint32 value, int bits)
{
    const int bytes = FieldBytes(bits);
    for (int i = bytes - 1; i >= 0; --i) {
        buffer[offset + i] = quint8(value);
        value >>= kByteBits;
    }
}

quint32 LinkHost::GetBigEndian(const quint8 *buffer, int offset, int bits)
{
    const int bytes = FieldBytes(bits);
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << kByteBits) | buffer[offset + i];
    return value;
}

void LinkHost::SwapBytes(quint8 *buffer, int offset, int bits)
{
    if (bits != 16 && bits != 32)
        return;
    const int bytes = FieldBytes(bits);
    for (int i = 0; i < bytes / 2; ++i)
        std::swap(buffer[offset + i], buffer[offset + bytes - 1 - i]);
}

void LinkHost::SwapConfigByteOrder(quint8 *buffer)
{
    using namespace ConfigImage::New;
    for (int offset : kConvertedWordsHead)
        SwapBytes(buffer, offset, 16);
    for (int offset = kFirstConvertedChannelWord; offset <= kLastConvertedChannelWord;
         offset += ConfigImage::kFieldBytes)
        SwapBytes(buffer, offset, 16);
    for (int offset : kConvertedDwords)
        SwapBytes(buffer, offset, 32);
}

QString LinkHost::ImageText(const std::array<quint8, kConfigImageBytes> &buffer, int start, int end)
{
    return ConfigImage::Text(buffer, start, end, false);
}
