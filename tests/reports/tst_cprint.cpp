#include "reports/cprint.h"
#include "reports/reportlayout.h"

#include "files/appsettings.h"
#include "support/fakelinkhost.h"
#include "support/poppler.h"
#include "support/recordbuilder.h"
#include "views/contrast.h"
#include "views/ctable.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

#include <qwt_plot.h>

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
    case 197:
        return QStringLiteral("out of specification");
    }
    return QStringLiteral("Text %1").arg(index);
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
        // The readings were recorded under the fields the test set.
        RecordBuilder::Recorded(*record);
        host.loggers.Append(*record);
        table.SetTextLookup(English);
        table.StoreStatistics({0});
        ReportSources sources;
        sources.settings = settings;
        sources.table = &table;
        sources.summary = table.SummaryRows({0}, true);
        print.SetSources(std::move(sources));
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
    record->readings.comment = QStringLiteral("Cold chain");
    return record;
}

// The report of the layout checks: three full readings pages and a half
// one of a three-channel logger programmed by a named user (so the
// compliance band stands above the footer), with a graph and a histogram
// whose axis titles lie at their bottom edge.
constexpr int kLayoutReadings = 350;
constexpr int kLayoutPages = 6;
// Set in the environment of a run of this program that only writes that
// report to the file named, under the fonts and screen it was given.
constexpr const char *kLayoutReportVariable = "VP_LAYOUT_REPORT";

bool WriteLayoutReport(const QString &path)
{
    auto record = Readings(kLayoutReadings, 3);
    record->userNameConfigured = QStringLiteral("Ada");
    Report report(std::move(record));
    auto graph = std::make_unique<QwtPlot>();
    graph->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Graphbottom"));
    auto histogram = std::make_unique<QwtPlot>();
    histogram->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Histogrambottom"));
    for (QwtPlot *plot : {graph.get(), histogram.get()})
        plot->resize(800, 500);
    ReportSources sources;
    sources.table = &report.table;
    sources.summary = report.table.SummaryRows({0}, true);
    sources.graph = std::move(graph);
    sources.histogram = std::move(histogram);
    report.print.SetSources(std::move(sources));
    return report.print.SavePdf(path, &report.record->readings);
}

// A word of a page as pdftotext -bbox places it, in points from the page's
// top left corner.
struct Word {
    QString text;
    QRectF box;
};
struct Page {
    QSizeF size;
    QVector<Word> words;
};

QVector<Page> PagesWithWords(const QString &path)
{
    const QString html = Poppler(QStringLiteral("pdftotext"), {"-bbox", path, "-"});
    const QRegularExpression pageStart(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                 "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<Page> pages;
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch match = pageStart.match(line);
        if (match.hasMatch()) {
            pages.append({QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()), {}});
            continue;
        }
        match = word.match(line);
        if (match.hasMatch() && !pages.isEmpty())
            pages.last().words.append({match.captured(5), QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                                                QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    return pages;
}

// pdftotext's boxes of the words of one line share their bottom.
bool SameLine(const Word &a, const Word &b)
{
    return std::abs(a.box.bottom() - b.box.bottom()) < 0.5;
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
    void programmedLoggerReportsNoOldTimes();
    void cutRecordListsItsView();
    void markedReadingsRead();
    void complianceBandForANamedProgrammer();
    void pdfFailures_data();
    void pdfFailures();
    void previewUsesTheOutputPaper();
    void cancelledPrintPaintsNothing();
    void dialogsStandOverTheWindow_data();
    void dialogsStandOverTheWindow();
    void layoutHoldsWhateverTheFontsAndScreen_data();
    void layoutHoldsWhateverTheFontsAndScreen();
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
    record->readings.viewStored = true;
    record->readings.cursor1 = 10;
    record->readings.cursor2 = 60;
    record->readings.viewWords = 50 * 3 + 1;
    ReportLayout::View view = ReportLayout::ReportView(record->readings);
    QCOMPARE(view.firstWord, 30);
    QCOMPARE(view.readings, 50);
    // A cut window past the words held is held to them.
    record->readings.cursor1 = 290;
    view = ReportLayout::ReportView(record->readings);
    QCOMPARE(view.firstWord, 870);
    QCOMPARE(view.readings, 10);
    // No channels: nothing to list.
    record->readings.recorded.channelCount = 0;
    QCOMPARE(ReportLayout::ReportView(record->readings).readings, 0);
}

void TestCPrint::pdfHoldsEveryReading()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/r.pdf";
    Report report(Readings(250));
    QVERIFY(report.print.SavePdf(path, &report.record->readings));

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
    QVERIFY(report.print.SavePdf(path, &report.record->readings));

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

void TestCPrint::programmedLoggerReportsNoOldTimes()
{
    // Statistics stored from the readings, then a programming clears them:
    // the report of the programmed logger lists no time out of
    // specification from the readings before.
    QTemporaryDir dir;
    const QString path = dir.path() + "/programmed.pdf";
    auto record = Readings(250, 3);
    record->flags |= 0xF | 0xF0000 | 0xF00000;
    record->intHH = record->extHH = record->humHH = 40;
    record->intH = record->extH = record->humH = 30;
    record->intL = record->extL = record->humL = 5;
    record->intLL = record->extLL = record->humLL = 0;
    Report report(std::move(record));
    const QRegularExpression time(QStringLiteral("\\b\\d+h\\d\\dm\\d\\ds\\b"));
    // The channel rows, whose alarm table holds the times.
    const auto times = [&time](const QVector<SummaryRow> &rows) {
        QStringList found;
        for (int i = ReportLayout::kSpecificationRows; i < rows.size(); ++i) {
            const QString value = rows[i].values.value(0);
            if (time.match(value).hasMatch() && value != QLatin1String("0h00m00s"))
                found << rows[i].label + ": " + value;
        }
        return found;
    };
    QVERIFY(!times(report.table.SummaryRows({0}, true)).isEmpty());

    const auto clear = [](LoggerRecord &programmed) { programmed.readings.viewWords = programmed.readings.words = 0; };
    report.host.loggers.Edit(0, clear);
    clear(*report.record);
    const QVector<SummaryRow> summary = report.table.SummaryRows({0}, true);
    QVERIFY2(times(summary).isEmpty(), qPrintable(times(summary).join('\n')));
    ReportSources sources;
    sources.table = &report.table;
    sources.summary = summary;
    report.print.SetSources(std::move(sources));
    QVERIFY(report.print.SavePdf(path, &report.record->readings));

    QCOMPARE(PdfPages(path), 2);
    QVERIFY(PageText(path, 1).contains(Line({"Number of Records", "0"})));
    const QString alarms = PageText(path, 2);
    QVERIFY(alarms.contains("out of specification"));
    QRegularExpressionMatchIterator found = time.globalMatch(alarms);
    while (found.hasNext()) {
        const QString shown = found.next().captured();
        QVERIFY2(shown == QLatin1String("0h00m00s"), qPrintable(shown + " in\n" + alarms));
    }
}

void TestCPrint::cutRecordListsItsView()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/cut.pdf";
    auto record = Readings(300);
    record->readings.viewStored = true;
    record->readings.cursor1 = 10;
    record->readings.cursor2 = 160;
    record->readings.viewWords = 150 + 1;
    record->readings.viewStart = record->readings.viewStart.addSecs(10 * 60);
    Report report(std::move(record));
    QVERIFY(report.print.SavePdf(path, &report.record->readings));
    QCOMPARE(PdfPages(path), 4);
    // Numbered from the view's start, with its time and its words.
    QVERIFY(PageText(path, 3).contains(QRegularExpression("\\b1\\s+14/03/16 13:15:00\\s+1\\.0")));
    QVERIFY(PageText(path, 4).contains(QRegularExpression("\\b150\\s+14/03/16 15:44:00\\s+15\\.9")));
}

void TestCPrint::markedReadingsRead()
{
    // Marked readings in every zone of the internal channel and between
    // them: on the grey band of its row each value still reads.
    QTemporaryDir dir;
    const QString path = dir.path() + "/marked.pdf";
    const QStringList texts{"45.0", "35.0", "20.0", "7.0", "-5.0"};
    QVector<double> values;
    QVector<int> marks;
    for (const QString &text : texts) {
        marks << values.size();
        values << text.toDouble();
    }
    auto record = RecordBuilder::Make(RecordBuilder::Shape(), values, marks);
    record->flags |= ConfigFlag::kIntHH | ConfigFlag::kIntH | ConfigFlag::kIntL | ConfigFlag::kIntLL;
    record->intHH = 40;
    record->intH = 30;
    record->intL = 10;
    record->intLL = 0;
    Report report(std::move(record));
    QVERIFY(report.print.SavePdf(path, &report.record->readings));

    // The readings page as a viewer shows it; pdftotext places the words
    // in points.
    constexpr int kDotsPerInch = 300;
    constexpr double kPointsPerInch = 72.0;
    Poppler("pdftoppm", {"-f", "3", "-l", "3", "-r", QString::number(kDotsPerInch), "-png", path,
                         dir.path() + "/page"});
    const QImage page = QImage(dir.path() + "/page-3.png").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!page.isNull());
    const QVector<Page> pages = PagesWithWords(path);
    QCOMPARE(pages.size(), 3);
    const double scale = kDotsPerInch / kPointsPerInch;
    int checked = 0;
    for (const Word &word : pages.at(2).words) {
        if (!texts.contains(word.text))
            continue;
        const QRect box = QRectF(word.box.topLeft() * scale, word.box.bottomRight() * scale).toAlignedRect();
        // The commonest colour in the word's box is its background, the one
        // farthest from it the text's.
        QHash<QRgb, int> counts;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[page.pixel(x, y)];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        double best = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, Contrast::Ratio(QColor(it.key()), QColor(background)));
        QVERIFY2(QColor(background) != QColor(Qt::white), qPrintable(word.text + " is not on a band"));
        QVERIFY2(best >= Contrast::kReadableRatio,
                 qPrintable(QStringLiteral("%1: %2 on %3").arg(word.text).arg(best).arg(QColor(background).name())));
        ++checked;
    }
    QCOMPARE(checked, texts.size());
}

void TestCPrint::complianceBandForANamedProgrammer()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/named.pdf";
    auto record = Readings(0);
    record->userNameConfigured = QStringLiteral("Ada");
    Report report(std::move(record));
    QVERIFY(report.print.SavePdf(path, &report.record->readings));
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
    QVERIFY(!report.print.SavePdf(path, withRecord ? &report.record->readings : nullptr));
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
    print.SetSources(std::move(sources));
    print.ShowPreview(&report.record->readings);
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
    print.Print(&report.record->readings);
    QCOMPARE(runs, 1);
    QCOMPARE(paper, QPageSize::A4);
}

void TestCPrint::dialogsStandOverTheWindow_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("print") << false;
    QTest::newRow("preview") << true;
}

// A window manager keeps a dialog in front of the window it belongs to (its
// transient parent); a plain window of its own it may put behind that one.
void TestCPrint::dialogsStandOverTheWindow()
{
    QFETCH(bool, preview);
    Report report(Readings(10));
    QWidget window;
    CPrint print(&window);
    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
    Qt::WindowType type = Qt::Widget;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog && dialog->windowHandle());
        parent = dialog->parentWidget();
        transientParent = dialog->windowHandle()->transientParent();
        type = dialog->windowType();
        dialog->close();
    });
    if (preview)
        print.ShowPreview(&report.record->readings);
    else
        print.Print(&report.record->readings);
    QCOMPARE(parent, &window);
    QVERIFY(window.windowHandle());
    QCOMPARE(transientParent, window.windowHandle());
    QCOMPARE(type, Qt::Dialog);
}

void TestCPrint::layoutHoldsWhateverTheFontsAndScreen_data()
{
    QTest::addColumn<QString>("fonts");
    QTest::addColumn<QString>("screen");
    // The families the report's sans-serif and monospaced texts must end
    // in: the named ones' metric twins where installed.
    QTest::addColumn<QString>("sans");
    QTest::addColumn<QString>("monospace");
    QTest::newRow("Liberation") << "liberation" << "" << "LiberationSans" << "LiberationMono";
    QTest::newRow("Liberation and URW") << "urw" << "" << "LiberationSans" << "LiberationMono";
    QTest::newRow("URW alone") << "urw-only" << "" << "NimbusSans" << "NimbusMonoPS";
    QTest::newRow("DejaVu") << "dejavu" << "" << "DejaVuSans" << "DejaVuSansMono";
    QTest::newRow("URW, 144 dpi") << "urw" << "QT_FONT_DPI=144" << "LiberationSans" << "LiberationMono";
    QTest::newRow("URW alone, 144 dpi") << "urw-only" << "QT_FONT_DPI=144" << "NimbusSans" << "NimbusMonoPS";
    QTest::newRow("DejaVu, scale 1.5") << "dejavu" << "QT_SCALE_FACTOR=1.5" << "DejaVuSans" << "DejaVuSansMono";
}

// The report written by this program in a run of its own under the fonts
// of a fontconfig file and a screen of another resolution: every reading
// of every readings page is on its page, and no text other than the
// footer's reaches the footer's top.
void TestCPrint::layoutHoldsWhateverTheFontsAndScreen()
{
    QFETCH(QString, fonts);
    QFETCH(QString, screen);
    QFETCH(QString, sans);
    QFETCH(QString, monospace);
    const QString configuration = QStringLiteral(VP_TEST_DATA_DIR "/reports/fonts/%1.conf").arg(fonts);
    QFile configurationFile(configuration);
    QVERIFY(configurationFile.open(QIODevice::ReadOnly));
    const QRegularExpression fontDir(QStringLiteral("<dir>([^<]+)</dir>"));
    for (auto match = fontDir.globalMatch(QString::fromUtf8(configurationFile.readAll())); match.hasNext();) {
        const QString folder = match.next().captured(1);
        if (!QDir(folder).exists())
            QSKIP(qPrintable(folder + " missing: install fonts-liberation2, fonts-urw-base35 and fonts-dejavu-core"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.pdf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), configuration);
    environment.insert(QString::fromLatin1(kLayoutReportVariable), path);
    if (!screen.isEmpty())
        environment.insert(screen.section(QLatin1Char('='), 0, 0), screen.section(QLatin1Char('='), 1));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(run.waitForFinished(120000));
    QCOMPARE(run.exitCode(), 0);

    const QString embedded = Poppler(QStringLiteral("pdffonts"), {path});
    for (const QString &family : {sans, monospace}) {
        const QRegularExpression font(QStringLiteral("^%1[-\\s]").arg(family), QRegularExpression::MultilineOption);
        QVERIFY2(embedded.contains(font), qPrintable(family + " not in\n" + embedded));
    }

    const QVector<Page> pages = PagesWithWords(path);
    QCOMPARE(pages.size(), kLayoutPages);
    for (int p = 0; p < pages.size(); ++p) {
        const Page &page = pages[p];
        // The footer: the page number and the compliance text beside it.
        QVector<Word> footer;
        for (const Word &word : page.words)
            if (word.text == QLatin1String("Page") || word.text == QLatin1String("compliant"))
                footer.append(word);
        QCOMPARE(footer.size(), 2);
        const double footerTop = std::min(footer[0].box.top(), footer[1].box.top());
        QVERIFY(footer[0].box.bottom() <= page.size.height() && footer[1].box.bottom() <= page.size.height());
        const auto inFooter = [&](const Word &word) { return SameLine(word, footer[0]) || SameLine(word, footer[1]); };
        for (const Word &word : page.words) {
            if (inFooter(word))
                continue;
            const QString where = QStringLiteral("page %1: \"%2\" at %3, %4 - %5, %6; footer top %7")
                                      .arg(p + 1)
                                      .arg(word.text)
                                      .arg(word.box.left())
                                      .arg(word.box.top())
                                      .arg(word.box.right())
                                      .arg(word.box.bottom())
                                      .arg(footerTop);
            QVERIFY2(word.box.left() >= 0 && word.box.right() <= page.size.width(), qPrintable(where));
            QVERIFY2(word.box.top() >= 0 && word.box.bottom() <= footerTop, qPrintable(where));
        }
        const auto has = [&](const QString &text) {
            return std::any_of(page.words.begin(), page.words.end(), [&](const Word &word) { return word.text == text; });
        };
        if (p == 0) {
            QVERIFY(has(QStringLiteral("Device")) && has(QStringLiteral("Graphbottom")));
            continue;
        }
        if (p == 1) {
            QVERIFY(has(QStringLiteral("Alarms")) && has(QStringLiteral("Histogrambottom")));
            continue;
        }
        // Each reading's row: its number, then the date and time on the
        // same line.
        const int first = (p - ReportLayout::kLeadingPages) * ReportLayout::kReadingsPerPage + 1;
        const int last = std::min(first + ReportLayout::kReadingsPerPage - 1, kLayoutReadings);
        const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        for (int reading = first; reading <= last; ++reading) {
            const auto number = std::find_if(page.words.begin(), page.words.end(), [&](const Word &word) {
                return word.text == QString::number(reading) && !inFooter(word);
            });
            QVERIFY2(number != page.words.end(), qPrintable(QStringLiteral("reading %1 not on page %2").arg(reading).arg(p + 1)));
            int dates = 0;
            int times = 0;
            for (const Word &word : page.words) {
                if (!SameLine(word, *number) || word.box.left() < number->box.right())
                    continue;
                dates += date.match(word.text).hasMatch() ? 1 : 0;
                times += time.match(word.text).hasMatch() ? 1 : 0;
            }
            QVERIFY2(dates >= 1 && times >= 1, qPrintable(QStringLiteral("reading %1 without its time").arg(reading)));
        }
        QVERIFY(!has(QString::number(last + 1)));
    }
}

int main(int argc, char **argv)
{
    // A run that writes the layout report takes the screen as it comes,
    // like the program; the tests measure at 96 dpi.
    if (qEnvironmentVariableIsSet(kLayoutReportVariable)) {
        QApplication app(argc, argv);
        return WriteLayoutReport(qEnvironmentVariable(kLayoutReportVariable)) ? 0 : 1;
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestCPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cprint.moc"
