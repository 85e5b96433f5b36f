#include "files/cfilestore.h"
#include "files/tablerow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QDateTime kStart(QDate(2017, 3, 21), QTime(10, 15, 0));

TableRow Row(qint64 elapsed, const QStringList &cells, bool mark = false)
{
    TableRow row;
    row.time = kStart.addSecs(elapsed);
    row.elapsedSeconds = elapsed;
    row.cells = cells;
    row.colors = QVector<QColor>(cells.size(), Qt::black);
    row.mark = mark;
    return row;
}

const QStringList kOneFileTitles{"#", "Elapsed", "Time (dd/mm/yyyy)", "T1"};
} // namespace

Q_DECLARE_METATYPE(TableRow)

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void exampleByName_data();
    void exampleByName();
    void rows_data();
    void rows();
    void replacesExistingFile();
    void unwritablePath_data();
    void unwritablePath();
};

void TestExport::exampleByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray csv = "#,Elapsed,Date,Time,T1,\r\n"
                           "1,00:00:00,21/03/2017,10:15:00,23.5,\r\n";
    const QByteArray txt = "#\tElapsed\t\tDate\tTime\tT1\t\r\n"
                           "1\t00:00:00\t21/03/2017\t10:15:00\t23.5\t\r\n";
    const QByteArray tab = "#\tElapsed\tDate\tTime\tT1\t\r\n"
                           "1\t00:00:00\t21/03/2017\t10:15:00\t23.5\t\r\n";
    QTest::newRow("csv") << "a.csv" << "a.csv" << csv;
    QTest::newRow("txt") << "a.txt" << "a.txt" << txt;
    QTest::newRow("capital CSV") << "a.CSV" << "a.CSV" << csv;
    QTest::newRow("csv in a folder name") << "b.csv/a.txt" << "b.csv/a.txt" << txt;
    QTest::newRow("csv inside the name") << "a.csv.bak" << "a.csv.bak" << tab;
    QTest::newRow("txt then csv") << "a.txt.csv" << "a.txt.csv" << csv;
    QTest::newRow("zlq becomes txt") << "a.zlq" << "a.txt" << txt;
    QTest::newRow("zlq in a folder name kept") << "zlq.zlqdir/zlq.csv" << "zlq.zlqdir/zlq.csv" << csv;
}

void TestExport::exampleByName()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const std::optional<QString> result =
        CFileStore::ExportTable(path, {Row(0, {"23.5"})}, kOneFileTitles, true, 1, 0);
    QVERIFY(result.has_value());
    QCOMPARE(*result, dir.filePath(written));
    QFile file(*result);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    if (written != name)
        QVERIFY(!QFile::exists(path));
}

void TestExport::rows_data()
{
    QTest::addColumn<QVector<TableRow>>("rows");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("syncDateTime");
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no rows") << QVector<TableRow>{} << kOneFileTitles << true << 1 << 0
                             << QByteArray("#,Elapsed,Date,Time,T1,\r\n");
    QTest::newRow("month first, marked, two rows")
        << QVector<TableRow>{Row(0, {" 23.5"}), Row(60, {"-0.1"}, true)} << kOneFileTitles << true << 1 << 1
        << QByteArray("#,Elapsed,Date,Time,T1,\r\n"
                      "1,00:00:00,03/21/2017,10:15:00, 23.5,\r\n"
                      "2,00:01:00,03/21/2017,10:16:00,-0.1,M\r\n");
    QTest::newRow("several by date-time")
        << QVector<TableRow>{Row(30, {"-", "1.0"})} << QStringList{"#", "Time (dd/mm/yyyy)", "A", "B"} << true
        << 2 << 0
        << QByteArray("#,Date,Time,A,B,\r\n"
                      "1,21/03/2017,10:15:30,-,1.0,\r\n");
    QTest::newRow("several by elapsed")
        << QVector<TableRow>{Row(30, {"-", "1.0"})} << QStringList{"#", "Elapsed", "A", "B"} << false << 2 << 0
        << QByteArray("#,Elapsed,A,B,\r\n"
                      "1,00:00:30,-,1.0,\r\n");
    // Cells beyond the value columns are cut; a short row writes what it has.
    QTest::newRow("cut and short cells")
        << QVector<TableRow>{Row(0, {"1", "2", "3"}), Row(60, {})} << kOneFileTitles << true << 1 << 0
        << QByteArray("#,Elapsed,Date,Time,T1,\r\n"
                      "1,00:00:00,21/03/2017,10:15:00,1,\r\n"
                      "2,00:01:00,21/03/2017,10:16:00,\r\n");
    // Elapsed time is not wrapped at a day.
    QTest::newRow("25 hours")
        << QVector<TableRow>{Row(25 * 3600, {"5.0"})} << kOneFileTitles << true << 1 << 0
        << QByteArray("#,Elapsed,Date,Time,T1,\r\n"
                      "1,1d 01:00:00,22/03/2017,11:15:00,5.0,\r\n");
    // Titles in another language are placed by position, not by their words.
    QTest::newRow("translated titles")
        << QVector<TableRow>{Row(0, {"7.0"})} << QStringList{"#", QString::fromUtf8("Écoulé"), "Heure (jj/mm/aaaa)", QString::fromUtf8("Int.T°C")}
        << true << 1 << 0
        << QByteArray("#,\xC9" "coul\xE9" ",Date,Time,Int.T\xB0" "C,\r\n"
                      "1,00:00:00,21/03/2017,10:15:00,7.0,\r\n");
    QTest::newRow("outside Latin-1")
        << QVector<TableRow>{Row(0, {"1.0"})} << QStringList{"#", "Elapsed", "Time", QString::fromUtf8("Т1")}
        << true << 1 << 0
        << QByteArray("#,Elapsed,Date,Time,?1,\r\n"
                      "1,00:00:00,21/03/2017,10:15:00,1.0,\r\n");
}

void TestExport::rows()
{
    QFETCH(QVector<TableRow>, rows);
    QFETCH(QStringList, titles);
    QFETCH(bool, syncDateTime);
    QFETCH(int, fileCount);
    QFETCH(int, dateFormat);
    QFETCH(QByteArray, bytes);

    QCOMPARE(CFileStore::EncodeTable(rows, titles, syncDateTime, fileCount, dateFormat, ',', false), bytes);
}

void TestExport::replacesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.csv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(500, 'x'));
    }
    QVERIFY(CFileStore::ExportTable(path, {}, {"#", "Elapsed", "Time", "T"}, true, 1, 0).has_value());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("#,Elapsed,Date,Time,T,\r\n"));
}

void TestExport::unwritablePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << "missing/a.csv";
    QTest::newRow("a folder") << "folder.txt";
}

void TestExport::unwritablePath()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.txt"));
    const QString path = dir.filePath(name);
    QVERIFY(!CFileStore::ExportTable(path, {Row(0, {"1.0"})}, kOneFileTitles, true, 1, 0).has_value());
    QVERIFY(!QFileInfo(path).isFile());
}

QTEST_APPLESS_MAIN(TestExport)
#include "tst_export.moc"
