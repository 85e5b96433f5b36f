#include "files/cfilestore.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr int kChecksumBytes = 2;
constexpr int kChecksumModulo = 0x10000;

// A line of an older file may be Latin-1 (the old local code page); newer
// files are UTF-8. Deciding per line keeps a log readable that older and
// newer versions appended to in turn.
QString DecodeLine(const QByteArray &bytes)
{
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QString::fromLatin1(bytes);
}

} // namespace

CFileStore::CFileStore(LinkHost *host) : m_host(host) {}

QByteArray CFileStore::EncodeText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace("\n", "\r\n");
    return bytes;
}

QStringList CFileStore::DecodeTextLines(const QByteArray &bytes)
{
    QStringList lines;
    QByteArray line;
    auto finishLine = [&lines, &line]() {
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        lines.append(DecodeLine(line));
        line.clear();
    };
    for (const char byte : bytes) {
        if (byte == kCarriageReturn)
            continue;
        if (byte == kLineFeed)
            finishLine();
        else
            line.append(byte);
    }
    if (!line.isEmpty())
        finishLine();
    return lines;
}

std::optional<QByteArray> CFileStore::ReadWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

namespace {

bool SaveWhole(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set on the temporary file, before any byte is in it.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool CFileStore::WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    return SaveWhole(path, bytes, false);
}

bool CFileStore::WritePrivateFile(const QString &path, const QByteArray &bytes)
{
    return SaveWhole(path, bytes, true);
}

std::optional<QStringList> CFileStore::ReadTextLines(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return DecodeTextLines(*bytes);
}

bool CFileStore::WriteTextFile(const QString &path, const QString &text)
{
    return WriteWholeFile(path, EncodeText(text));
}

namespace {

// The old contents are carried into the replacement, so an interrupted
// append never leaves a log cut short.
bool AppendWhole(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QByteArray whole;
    if (QFile::exists(path)) {
        const std::optional<QByteArray> old = CFileStore::ReadWholeFile(path);
        if (!old)
            return false;
        whole = *old;
    }
    whole.append(bytes);
    return SaveWhole(path, whole, ownerOnly);
}

} // namespace

bool CFileStore::AppendText(const QString &path, const QString &text) const
{
    return AppendWhole(path, EncodeText(text), false);
}

bool CFileStore::AppendPrivateText(const QString &path, const QString &text) const
{
    return AppendWhole(path, EncodeText(text), true);
}

quint16 CFileStore::Checksum(const QByteArray &bytes)
{
    quint32 sum = 0;
    for (const char byte : bytes)
        sum = (sum + static_cast<quint8>(byte)) % kChecksumModulo;
    return static_cast<quint16>(sum);
}

bool CFileStore::ChecksumValid(const QByteArray &bytes)
{
    if (bytes.size() < kChecksumBytes)
        return false;
    const int bodySize = bytes.size() - kChecksumBytes;
    const quint16 stored = static_cast<quint16>(
        (static_cast<quint8>(bytes.at(bodySize)) << 8) | static_cast<quint8>(bytes.at(bodySize + 1)));
    return Checksum(bytes.left(bodySize)) == stored;
}

quint16 CFileStore::AppendChecksum(const QString &path) const
{
    std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return 0;
    const quint16 sum = Checksum(*bytes);
    bytes->append(static_cast<char>(sum >> 8));
    bytes->append(static_cast<char>(sum & 0xFF));
    if (!WriteWholeFile(path, *bytes))
        return 0;
    return sum;
}

bool CFileStore::VerifyChecksum(const QString &path) const
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    return bytes && ChecksumValid(*bytes);
}
