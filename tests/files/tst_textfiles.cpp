#include "files/cfilestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Text files, logs and the data file checksum.
class TestTextFiles : public QObject {
    Q_OBJECT

private slots:
    void appendStoresLineEnds_data();
    void appendStoresLineEnds();
    void appendCreatesAndExtends();
    void appendIntoMissingFolderWritesNothing();
    void readLines_data();
    void readLines();
    void readMissingFile();
    void checksum_data();
    void checksum();
    void verifyChecksum_data();
    void verifyChecksum();
    void appendThenVerify();
    void appendChecksumToMissingFile();

private:
    static QByteArray ReadBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void WriteBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
};

void TestTextFiles::appendStoresLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("CR LF becomes CR CR LF") << QString("a\r\nb\n") << QByteArray("a\r\r\nb\r\n");
    QTest::newRow("no line end") << QString("abc") << QByteArray("abc");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("non-Latin-1 as UTF-8") << QString::fromUtf8("Ж\n") << QByteArray("\xd0\x96\r\n");
}

void TestTextFiles::appendStoresLineEnds()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    CFileStore store(nullptr);
    QVERIFY(store.AppendText(path, text));
    QCOMPARE(ReadBytes(path), stored);
}

void TestTextFiles::appendCreatesAndExtends()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("audit.txt");
    CFileStore store(nullptr);
    QVERIFY(!QFile::exists(path));
    QVERIFY(store.AppendText(path, "Login\r\n"));
    QVERIFY(store.AppendText(path, "Logout\r\n"));
    QCOMPARE(ReadBytes(path), QByteArray("Login\r\r\nLogout\r\r\n"));
}

void TestTextFiles::appendIntoMissingFolderWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/log.txt");
    CFileStore store(nullptr);
    QVERIFY(!store.AppendText(path, "x"));
    QVERIFY(!QFile::exists(path));
}

void TestTextFiles::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR CR LF") << QByteArray("a=1\r\r\nb=2\r\r\n") << QStringList{"a=1", "b=2"};
    QTest::newRow("CR LF") << QByteArray("a=1\r\nb=2\r\n") << QStringList{"a=1", "b=2"};
    QTest::newRow("LF, last line open") << QByteArray("a=1\nb=2") << QStringList{"a=1", "b=2"};
    QTest::newRow("CR inside a line dropped") << QByteArray("a\r=1\n") << QStringList{"a=1"};
    QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    QTest::newRow("cut at NUL") << QByteArray("ab\0cd\nef\n", 9) << QStringList{"ab", "ef"};
    QTest::newRow("UTF-8") << QByteArray("Temp\xc3\xa9rature\n") << QStringList{QString::fromUtf8("Température")};
    QTest::newRow("Latin-1 of an older file")
        << QByteArray("Temp\xe9rature\n") << QStringList{QString::fromLatin1("Temp\xe9rature")};
    QTest::newRow("mixed lines") << QByteArray("\xe9\n\xc3\xa9\n")
                                 << QStringList{QString::fromLatin1("\xe9"), QString::fromUtf8("é")};
}

void TestTextFiles::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    WriteBytes(path, bytes);
    const std::optional<QStringList> read = CFileStore::ReadTextLines(path);
    QVERIFY(read);
    QCOMPARE(*read, lines);
}

void TestTextFiles::readMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(!CFileStore::ReadTextLines(dir.filePath("none.ini")));
}

void TestTextFiles::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sum");
    QTest::newRow("abc") << QByteArray("abc") << 0x0126;
    QTest::newRow("300 x FF wraps") << QByteArray(300, '\xff') << 0x2AD4;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("bytes are unsigned") << QByteArray("\x80\x01", 2) << 0x81;
}

void TestTextFiles::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sum);
    QCOMPARE(int(CFileStore::Checksum(bytes)), sum);

    QTemporaryDir dir;
    const QString path = dir.filePath("d.wlg");
    WriteBytes(path, bytes);
    CFileStore store(nullptr);
    QCOMPARE(int(store.AppendChecksum(path)), sum);
    QByteArray trailer;
    trailer.append(char(sum >> 8)).append(char(sum & 0xFF));
    QCOMPARE(ReadBytes(path), bytes + trailer);
}

void TestTextFiles::verifyChecksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("00 00") << QByteArray("\0\0", 2) << true;
    QTest::newRow("00 01") << QByteArray("\0\1", 2) << false;
    QTest::newRow("abc 01 26") << QByteArray("abc\x01\x26") << true;
    QTest::newRow("abc 26 01 byte order") << QByteArray("abc\x26\x01") << false;
    QTest::newRow("one byte") << QByteArray("\0", 1) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestTextFiles::verifyChecksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    const QString path = dir.filePath("d.wlg");
    WriteBytes(path, bytes);
    CFileStore store(nullptr);
    QCOMPARE(store.VerifyChecksum(path), valid);
}

void TestTextFiles::appendThenVerify()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.wlg");
    QByteArray body;
    for (int i = 0; i < 1000; ++i)
        body.append(char(i * 7));
    WriteBytes(path, body);
    CFileStore store(nullptr);
    store.AppendChecksum(path);
    QVERIFY(store.VerifyChecksum(path));
    const QByteArray good = ReadBytes(path);
    for (int i : {0, 500, 999}) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x01);
        WriteBytes(path, bad);
        QVERIFY2(!store.VerifyChecksum(path), qPrintable(QString::number(i)));
    }
}

void TestTextFiles::appendChecksumToMissingFile()
{
    QTemporaryDir dir;
    CFileStore store(nullptr);
    const QString path = dir.filePath("none.wlg");
    QCOMPARE(int(store.AppendChecksum(path)), 0);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!store.VerifyChecksum(path));
}

QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
