#include "platform/volumes.h"

#include <QtTest>

// Emulated drives from the environment variable's text.
class TestVolumes : public QObject {
    Q_OBJECT

private slots:
    void parseExtra_data();
    void parseExtra();
    void listEndsWithEmulated();
};

void TestVolumes::parseExtra_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // "label|folder index"

    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one") << "TalloUSB=%0" << QStringList{"TalloUSB|0"};
    QTest::newRow("two in order") << "B=%1:A=%0" << QStringList{"B|1", "A|0"};
    QTest::newRow("empty entries skipped") << "::TalloUSB=%0:" << QStringList{"TalloUSB|0"};
    QTest::newRow("no label") << "=%0:X=%1" << QStringList{"X|1"};
    QTest::newRow("no separator") << "%0" << QStringList{};
    QTest::newRow("no folder") << "TalloUSB=" << QStringList{};
    QTest::newRow("missing folder") << "TalloUSB=%0/none" << QStringList{};
    QTest::newRow("label split at the first '='") << "A=B=%0" << QStringList{};
    QTest::newRow("label case kept") << "talloUSB=%0" << QStringList{"talloUSB|0"};
}

void TestVolumes::parseExtra()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QTemporaryDir first;
    QTemporaryDir second;
    const QStringList folders{first.path(), second.path()};

    const QList<Volumes::Volume> volumes = Volumes::ParseExtra(text.arg(folders[0], folders[1]));

    QStringList got;
    for (const Volumes::Volume &volume : volumes) {
        QVERIFY(volume.emulated);
        got << volume.label + "|" + QString::number(folders.indexOf(volume.rootPath));
    }
    QCOMPARE(got, expected);
}

void TestVolumes::listEndsWithEmulated()
{
    QTemporaryDir folder;
    qputenv(Volumes::kExtraVolumesVariable, "TalloUSB=" + QFile::encodeName(folder.path()));
    const QList<Volumes::Volume> volumes = Volumes::List();
    qunsetenv(Volumes::kExtraVolumesVariable);

    QVERIFY(!volumes.isEmpty());
    QCOMPARE(volumes.last().label, QStringLiteral("TalloUSB"));
    QCOMPARE(volumes.last().rootPath, folder.path());
    QVERIFY(volumes.last().emulated);
    for (int i = 0; i + 1 < volumes.size(); ++i)
        QVERIFY(!volumes.at(i).emulated);
}

QTEST_GUILESS_MAIN(TestVolumes)
#include "tst_volumes.moc"
