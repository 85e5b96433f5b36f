#include "files/cfilestore.h"
#include "link/loggerrecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Readings recorded by a logger of this serial number and trips.
std::unique_ptr<LoggerRecord::Readings> Record(const QString &serial, int maxTrips, int tripCount)
{
    auto record = std::make_unique<LoggerRecord::Readings>();
    record->recorded.serialNumber = serial;
    record->recorded.maxTrips = maxTrips;
    record->recorded.tripCount = tripCount;
    return record;
}

void Touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

class TestFileNaming : public QObject {
    Q_OBJECT
private slots:
    void nextName_data();
    void nextName();
    void allNumbersTaken();
    void emptyFolder();
    void hostileSerialStaysInFolder_data();
    void hostileSerialStaysInFolder();
};

void TestFileNaming::nextName_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("maxTrips");
    QTest::addColumn<int>("tripCount");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "A12" << 100 << 3 << "wlg" << QStringList{} << "A12.wlg";
    QTest::newRow("plain taken") << "A12" << 100 << 3 << "wlg" << QStringList{"A12.wlg"} << "A12_001.wlg";
    QTest::newRow("first numbers taken")
        << "A12" << 100 << 3 << "wlg" << QStringList{"A12.wlg", "A12_001.wlg", "A12_002.wlg"} << "A12_003.wlg";
    QTest::newRow("other extension does not count") << "A12" << 100 << 3 << "wlg" << QStringList{"A12.pdf"} << "A12.wlg";
    QTest::newRow("no trip limit") << "A12" << 9999 << 7 << "wlg" << QStringList{} << "A12_0007.wlg";
    QTest::newRow("no trip limit taken")
        << "A12" << 9999 << 7 << "wlg" << QStringList{"A12_0007.wlg"} << "A12_0007_001.wlg";
    QTest::newRow("pdf") << "A12" << 9999 << 7 << "pdf" << QStringList{"A12_0007.wlg"} << "A12_0007.pdf";
    QTest::newRow("pdf taken") << "A12" << 9999 << 7 << "pdf" << QStringList{"A12_0007.pdf"} << "A12_0007_001.pdf";
    QTest::newRow("five-digit trip") << "A12" << 9999 << 12345 << "wlg" << QStringList{} << "A12_12345.wlg";
    // TXT and CSV get the next free name of their own extension.
    QTest::newRow("csv beside a pdf") << "A12" << 100 << 1 << "csv" << QStringList{"A12.pdf"} << "A12.csv";
    QTest::newRow("txt taken") << "A12" << 100 << 1 << "txt" << QStringList{"A12.pdf", "A12.txt"} << "A12_001.txt";
    QTest::newRow("non-ASCII serial") << QString::fromUtf8("Ü12é") << 100 << 1 << "wlg"
                                      << QStringList{QString::fromUtf8("Ü12é.wlg")} << QString::fromUtf8("Ü12é_001.wlg");
}

void TestFileNaming::nextName()
{
    QFETCH(QString, serial);
    QFETCH(int, maxTrips);
    QFETCH(int, tripCount);
    QFETCH(QString, extension);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    for (const QString &name : existing)
        Touch(dir.filePath(name));
    const auto record = Record(serial, maxTrips, tripCount);
    QCOMPARE(CFileStore::NextFreeFileName(dir.path(), *record, extension), dir.path() + "/" + expected);
    if (extension == "wlg")
        QCOMPARE(CFileStore::NextDataFileName(dir.path(), *record), dir.path() + "/" + expected);
    if (extension == "pdf")
        QCOMPARE(CFileStore::NextPdfFileName(dir.path(), *record), dir.path() + "/" + expected);
}

void TestFileNaming::allNumbersTaken()
{
    QTemporaryDir dir;
    Touch(dir.filePath("A12.wlg"));
    for (int n = 1; n <= 998; ++n)
        Touch(dir.filePath(QString::asprintf("A12_%03d.wlg", n)));
    const auto record = Record("A12", 100, 0);
    QCOMPARE(CFileStore::NextDataFileName(dir.path(), *record), dir.filePath("A12_999.wlg"));
    Touch(dir.filePath("A12_999.wlg"));
    QCOMPARE(CFileStore::NextDataFileName(dir.path(), *record), QString());
    // The PDF names are still free.
    QCOMPARE(CFileStore::NextPdfFileName(dir.path(), *record), dir.filePath("A12.pdf"));
}

void TestFileNaming::emptyFolder()
{
    const auto record = Record("A12", 100, 0);
    QCOMPARE(CFileStore::NextDataFileName(QString(), *record), QString());
    QCOMPARE(CFileStore::NextPdfFileName(QString(), *record), QString());
}

void TestFileNaming::hostileSerialStaysInFolder_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("namePart");

    QTest::newRow("parent folder") << "../x" << "_._x";
    QTest::newRow("absolute") << "/etc/passwd" << "_etc_passwd";
    QTest::newRow("backslash") << "..\\..\\win" << "_._.._win";
    QTest::newRow("dot dot") << ".." << "_.";
    QTest::newRow("leading dot") << ".hidden" << "_hidden";
    QTest::newRow("control characters") << QString("A\x01" "B\nC\x7F") << "A_B_C_";
    QTest::newRow("NUL") << QString::fromLatin1("A\0B", 3) << "A_B";
    QTest::newRow("ordinary") << "TL-0042.a" << "TL-0042.a";
    // Never a name of the extension alone, a hidden file.
    QTest::newRow("empty") << "" << "Logger";
    QTest::newRow("only replaced characters") << "/\\\n" << "Logger";
    QTest::newRow("a dot") << "." << "Logger";
}

void TestFileNaming::hostileSerialStaysInFolder()
{
    QFETCH(QString, serial);
    QFETCH(QString, namePart);

    QCOMPARE(CFileStore::SafeFileNamePart(serial), namePart);
    QTemporaryDir dir;
    const auto record = Record(serial, 9999, 1);
    const QString name = CFileStore::NextPdfFileName(dir.path(), *record);
    QCOMPARE(name, dir.path() + "/" + namePart + "_0001.pdf");
    QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

QTEST_APPLESS_MAIN(TestFileNaming)
#include "tst_filenaming.moc"
