#include "reports/cprint.h"
#include "reports/reportlayout.h"

#include "files/appsettings.h"
#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/ctable.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString English(int index)
{
    switch (index) {
    case 4:
        return QStringLiteral("Serial #");
    case 132:
        return QStringLiteral("Product Code");
    case 127:
        return QStringLiteral("Number of Records");
    case 140:
        return QStringLiteral("Consecutive alarm delay");
    }
    return QStringLiteral("Text %1").arg(index);
}

// pdftotext and pdfinfo of poppler-utils read the file as any viewer would.
QString Poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text of one page as laid out, with the ligatures of the fonts ("fi")
// written out.
QString PageText(const QString &path, int page)
{
    return Poppler(QStringLiteral("pdftotext"),
                   {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"})
        .replace(QChar(0xFB01), QLatin1String("fi"))
        .replace(QChar(0xFB02), QLatin1String("fl"));
}

QRegularExpression Footer(int page, int pages)
{
    return QRegularExpression(QStringLiteral("\\(\\s*Page\\s+%1 / %2\\s*\\)").arg(page).arg(pages));
}

// A line of the page as laid out: the words of the texts in order, apart
// by blanks (the layout widens the gaps).
QRegularExpression Line(const QStringList &texts)
{
    QStringList escaped;
    for (const QString &word : texts.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        escaped << QRegularExpression::escape(word);
    return QRegularExpression(QStringLiteral("^ *") + escaped.join(QStringLiteral(" +")) + QStringLiteral(" *$"),
                              QRegularExpression::MultilineOption);
}

int PdfPages(const QString &path)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Poppler(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A report of one record with the data table's cell formatter and the
// summary's report rows of the record, as the window hands them over.
struct Report {
    explicit Report(std::unique_ptr<LoggerRecord> made) : record(std::move(made))
    {
        host.loggers.append(*record);
        table.SetTextLookup(English);
        table.StoreStatistics({0});
        ReportSources sources;
        sources.settings = settings;
        sources.table = &table;
        sources.summary = table.SummaryRows({0}, true);
        print.SetSources(sources);
    }
    FakeLinkHost host;
    AppSettings settings;
    CTable table{host, settings};
    std::unique_ptr<LoggerRecord> record;
    CPrint print{nullptr};
};

std::unique_ptr<LoggerRecord> Readings(int count, int channels = 1)
{
    RecordBuilder::Shape shape;
    shape.serial = QStringLiteral("T0042");
    shape.humidity = channels >= 2;
    shape.external = channels >= 3;
    QVector<double> values;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            values.append((i % 500) / 10.0 + 10 * c);
    auto record = RecordBuilder::Make(shape, values);
    record->comment = QStringLiteral("Cold chain");
    return record;
}

} // namespace

class TestCPrint : public QObject {
    Q_OBJECT

private slots:
    void pageCount_data();
    void pageCount();
    void readingBlocks_data();
    void readingBlocks();
    void viewOfACutRecord();
    void pdfHoldsEveryReading();
    void summaryBoxesShowTheReportRows();
    void cutRecordListsItsView();
    void complianceBandForANamedProgrammer();
    void pdfFailures_data();
    void pdfFailures();
    void previewUsesTheOutputPaper();
    void cancelledPrintPaintsNothing();
};

void TestCPrint::pageCount_data()
{
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 2;
    QTest::newRow("one") << 1 << 3;
    QTest::newRow("one page full") << 100 << 3;
    QTest::newRow("one over") << 101 << 4;
    QTest::newRow("1,000") << 1000 << 12;
    QTest::newRow("full logger") << 131072 << 1313;
}

void TestCPrint::pageCount()
{
    QFETCH(int, readings);
    QFETCH(int, pages);
    QCOMPARE(ReportLayout::PageCount(readings), pages);
}

void TestCPrint::readingBlocks_data()
{
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("full page") << 100 << 50 << 50;
    QTest::newRow("51") << 51 << 26 << 25;
    QTest::newRow("1") << 1 << 1 << 0;
    QTest::newRow("more than a page") << 140 << 50 << 50;
}

void TestCPrint::readingBlocks()
{
    QFETCH(int, readings);
    QFETCH(int, left);
    QFETCH(int, right);
    const ReportLayout::Blocks blocks = ReportLayout::ReadingBlocks(readings);
    QCOMPARE(blocks.left, left);
    QCOMPARE(blocks.right, right);
}

void TestCPrint::viewOfACutRecord()
{
    auto record = Readings(300, 3);
    record->viewStored = true;
    record->cursor1 = 10;
    record->cursor2 = 60;
    record->sampleCount = 50 * 3 + 1;
    ReportLayout::View view = ReportLayout::ReportView(*record);
    QCOMPARE(view.firstWord, 30);
    QCOMPARE(view.readings, 50);
    // A cut window past the words held is held to them.
    record->cursor1 = 290;
    view = ReportLayout::ReportView(*record);
    QCOMPARE(view.firstWord, 870);
    QCOMPARE(view.readings, 10);
    // No channels: nothing to list.
    record->channelCount = 0;
    QCOMPARE(ReportLayout::ReportView(*record).readings, 0);
}

void TestCPrint::pdfHoldsEveryReading()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/r.pdf";
    Report report(Readings(250));
    QVERIFY(report.print.SavePdf(path, report.record.get()));

    QCOMPARE(PdfPages(path), 5);
    QVERIFY(Poppler("pdfinfo", {path}).contains("(A4)"));
    const QString first = PageText(path, 1);
    for (const char *text : {"T0042", "Device Specification", "Serial", "Product Code", "TL-1", "Number of Records",
                             "250", "Cold chain", "Configured / Downloaded by"})
        QVERIFY2(first.contains(QLatin1String(text)), qPrintable(QString(text) + " in\n" + first));
    QVERIFY(first.contains(Footer(1, 5)));
    QVERIFY(PageText(path, 2).contains("Alarms"));

    const QString readings = PageText(path, 3);
    QVERIFY2(readings.contains(QRegularExpression(QStringLiteral("#\\s+Date\\s+Time\\s+T°C\\s+H%\\s+eT°C"))),
             qPrintable(readings));
    QVERIFY(readings.contains(QRegularExpression("\\b1\\s+14/03/16 13:05:00\\s+0\\.0")));
    QVERIFY(readings.contains(QRegularExpression("\\b100\\s+14/03/16 14:44:00\\s+9\\.9")));
    const QString last = PageText(path, 5);
    QVERIFY2(last.contains(QRegularExpression("\\b201\\s+14/03/16 16:25:00\\s+20\\.0")), qPrintable(last));
    QVERIFY(last.contains(QRegularExpression("\\b250\\s+14/03/16 17:14:00\\s+24\\.9")));
    QVERIFY(!last.contains(QRegularExpression("\\b251 ")));
    QVERIFY(last.contains(Footer(5, 5)));
    QVERIFY(!last.contains("21 CFR"));

    // Every page's header holds the logo picture.
    const QStringList images = Poppler("pdfimages", {"-list", path}).split(QLatin1Char('\n'));
    for (int page = 1; page <= 5; ++page) {
        const QRegularExpression logo(QStringLiteral("\\s*%1\\s+\\d+\\s+image\\s+640\\s+175\\b.*").arg(page));
        QVERIFY2(images.indexOf(logo) >= 0, qPrintable(images.join('\n')));
    }
}

void TestCPrint::summaryBoxesShowTheReportRows()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/summary.pdf";
    auto record = Readings(250, 3);
    // Alarms on every channel, so the alarm rows hold levels and times
    // out of range rather than "-".
    record->flags |= 0xF | 0xF0000 | 0xF00000;
    record->intHH = record->extHH = 40;
    record->intH = record->extH = 30;
    record->intL = record->extL = 5;
    record->intLL = record->extLL = 0;
    record->humHH = 90;
    record->humH = 60;
    record->humL = 20;
    record->humLL = 10;
    record->description = QStringLiteral("Pharma box");
    Report report(std::move(record));
    const QVector<SummaryRow> rows = report.table.SummaryRows({0}, true);
    QCOMPARE(rows.size(), ReportLayout::kSpecificationRows + ReportLayout::kAlarmChannels * ReportLayout::kChannelRows);
    QVERIFY(report.print.SavePdf(path, report.record.get()));

    const QString first = PageText(path, 1);
    for (int i = 0; i < ReportLayout::kSpecificationRows; ++i)
        QVERIFY2(first.contains(Line({rows[i].label, rows[i].values.at(0)})),
                 qPrintable(rows[i].label + " | " + rows[i].values.at(0) + " in\n" + first));
    // Each alarm row: the internal channel's label, then the three
    // channels' values side by side.
    const QString second = PageText(path, 2);
    for (int i = 0; i < ReportLayout::kChannelRows; ++i) {
        const int at = ReportLayout::kSpecificationRows + i;
        const QStringList texts{rows[at].label, rows[at].values.at(0),
                                rows[at + ReportLayout::kChannelRows].values.at(0),
                                rows[at + 2 * ReportLayout::kChannelRows].values.at(0)};
        QVERIFY2(second.contains(Line(texts)), qPrintable(texts.join(" | ") + " in\n" + second));
    }
    QVERIFY(second.contains("MKT ("));
    QVERIFY(second.contains(QRegularExpression("Alarm HH\\s+40\\.0 \\(°C\\)\\s+90\\.0 \\(%\\)\\s+40\\.0 \\(°C\\)")));
}

void TestCPrint::cutRecordListsItsView()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/cut.pdf";
    auto record = Readings(300);
    record->viewStored = true;
    record->cursor1 = 10;
    record->cursor2 = 160;
    record->sampleCount = 150 + 1;
    record->startTime = record->startTime.addSecs(10 * 60);
    Report report(std::move(record));
    QVERIFY(report.print.SavePdf(path, report.record.get()));
    QCOMPARE(PdfPages(path), 4);
    // Numbered from the view's start, with its time and its words.
    QVERIFY(PageText(path, 3).contains(QRegularExpression("\\b1\\s+14/03/16 13:15:00\\s+1\\.0")));
    QVERIFY(PageText(path, 4).contains(QRegularExpression("\\b150\\s+14/03/16 15:44:00\\s+15\\.9")));
}

void TestCPrint::complianceBandForANamedProgrammer()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/named.pdf";
    auto record = Readings(0);
    record->userNameConfigured = QStringLiteral("Ada");
    Report report(std::move(record));
    QVERIFY(report.print.SavePdf(path, report.record.get()));
    QCOMPARE(PdfPages(path), 2);
    const QString last = PageText(path, 2);
    QVERIFY(last.contains("This data is compliant to 21 CFR Part 11 Requirements."));
    QVERIFY(last.contains(Footer(2, 2)));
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
    Report report(Readings(10));
    QVERIFY(!report.print.SavePdf(path, withRecord ? report.record.get() : nullptr));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestCPrint::previewUsesTheOutputPaper()
{
    Report report(Readings(150));
    QString title;
    QPageSize::PageSizeId paper = QPageSize::Custom;
    int pages = 0;
    CPrint print(nullptr, [&](QDialog &dialog) {
        title = dialog.windowTitle();
        auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (preview) {
            paper = preview->printer()->pageLayout().pageSize().id();
            auto *widget = preview->findChild<QPrintPreviewWidget *>();
            widget->updatePreview();
            pages = widget->pageCount();
        }
        return int(QDialog::Rejected);
    });
    ReportSources sources;
    sources.table = &report.table;
    print.SetSources(sources);
    print.ShowPreview(report.record.get());
    QCOMPARE(title, QStringLiteral("T0042"));
    QCOMPARE(paper, QPageSize::A4);
    QCOMPARE(pages, 4);
}

void TestCPrint::cancelledPrintPaintsNothing()
{
    Report report(Readings(10));
    int runs = 0;
    QPageSize::PageSizeId paper = QPageSize::Custom;
    CPrint print(nullptr, [&](QDialog &dialog) {
        ++runs;
        if (auto *printDialog = qobject_cast<QPrintDialog *>(&dialog))
            paper = printDialog->printer()->pageLayout().pageSize().id();
        return int(QDialog::Rejected);
    });
    print.Print(report.record.get());
    QCOMPARE(runs, 1);
    QCOMPARE(paper, QPageSize::A4);
}

QTEST_MAIN(TestCPrint)
#include "tst_cprint.moc"
