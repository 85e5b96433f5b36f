#include "reports/cprint.h"

#include "link/loggerrecord.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

std::unique_ptr<LoggerRecord> Record()
{
    auto record = std::make_unique<LoggerRecord>();
    record->serialNumber = QStringLiteral("T0042");
    record->description = QStringLiteral("Cold chain");
    record->channelCount = 1;
    record->sampleCount = 120;
    record->intervalSeconds = 60;
    return record;
}

// pdftotext and pdfinfo of poppler-utils read the file as any viewer would.
QString Poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestCPrint : public QObject {
    Q_OBJECT

private slots:
    void pdfHoldsTheReportOnA4();
    void pdfFailures_data();
    void pdfFailures();
    void previewIsTitledAndPaintedOnLetter();
    void cancelledPrintPaintsNothing();
};

void TestCPrint::pdfHoldsTheReportOnA4()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/r.pdf";
    const auto record = Record();
    CPrint print(nullptr);
    QVERIFY(print.SavePdf(path, record.get()));

    const QString text = Poppler("pdftotext", {path, "-"});
    QVERIFY2(text.contains("T0042"), qPrintable(text));
    QVERIFY(text.contains("Cold chain"));
    QVERIFY(text.contains("Readings: 120"));
    const QString info = Poppler("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("(A4)"), qPrintable(info));
}

void TestCPrint::pdfFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withRecord");
    QTest::newRow("missing folder") << "missing/r.pdf" << true;
    QTest::newRow("empty name") << "" << true;
    QTest::newRow("no record") << "r.pdf" << false;
}

void TestCPrint::pdfFailures()
{
    QFETCH(QString, name);
    QFETCH(bool, withRecord);
    QTemporaryDir dir;
    const QString path = name.isEmpty() ? QString() : dir.path() + "/" + name;
    const auto record = Record();
    CPrint print(nullptr);
    QVERIFY(!print.SavePdf(path, withRecord ? record.get() : nullptr));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestCPrint::previewIsTitledAndPaintedOnLetter()
{
    const auto record = Record();
    QString title;
    QPageSize::PageSizeId paper = QPageSize::Custom;
    CPrint print(nullptr, [&](QDialog &dialog) {
        title = dialog.windowTitle();
        auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (preview)
            paper = preview->printer()->pageLayout().pageSize().id();
        return int(QDialog::Rejected);
    });
    print.ShowPreview(record.get());
    QCOMPARE(title, QStringLiteral("T0042"));
    QCOMPARE(paper, QPageSize::Letter);
}

void TestCPrint::cancelledPrintPaintsNothing()
{
    const auto record = Record();
    int runs = 0;
    QPageSize::PageSizeId paper = QPageSize::Custom;
    CPrint print(nullptr, [&](QDialog &dialog) {
        ++runs;
        if (auto *printDialog = qobject_cast<QPrintDialog *>(&dialog))
            paper = printDialog->printer()->pageLayout().pageSize().id();
        return int(QDialog::Rejected);
    });
    print.Print(record.get());
    QCOMPARE(runs, 1);
    QCOMPARE(paper, QPageSize::A4);
}

QTEST_MAIN(TestCPrint)
#include "tst_cprint.moc"
