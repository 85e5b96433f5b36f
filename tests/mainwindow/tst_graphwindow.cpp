// The graph and the histogram of a downloaded logger: an emulated logger on
// a pseudo-terminal is downloaded by the window's own timers, the Graph tab
// shows its readings with the bands at its thresholds, zooms in and out,
// and a double click copies the graph to the clipboard. A colour chosen on
// the settings dialog's View tab is drawn after OK and not after Cancel.

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "link/linkfixture.h"
#include "mainwindow/portwindow.h"
#include "mainwindow/scriptedprompts.h"
#include "platform/serialports.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "views/chistogram.h"
#include "views/cplot.h"
#include "views/histogram.h"
#include "views/rectitem.h"
#include "views/zoomer.h"

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

namespace {

constexpr int kWaitMs = 60000;

// Alarm levels HH, H, L, LL in hundredths of a degree, as the newer
// firmware keeps them at the head of its internal channel block.
constexpr int kLevelsOffset = 64;
constexpr qint16 kLevels[] = {3000, 2500, 200, -500};
constexpr int kReadingCount = 240;
// The top of the HH band: the HH level.
constexpr double kHighHighLevel = 30.0;

// An emulated logger with the internal channel, its four alarms at the
// levels above and readings of 10.0 to 14.9 degrees, and the window on its
// port with automatic download on: its graph appears without a click.
struct GraphedLogger {
    LoggerEmulator emulator{EmulatorScript()};
    ControllerFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    bool Start()
    {
        QByteArray readings;
        for (int i = 0; i < kReadingCount; ++i) {
            const quint16 word = quint16(100 + (i % 50));
            readings.append(char(word >> 8));
            readings.append(char(word & 0xFF));
        }
        ImageParams params;
        params.serial = "GRAPH-1";
        params.flags = 0x1000000 | 0x40 | 0xF; // internal channel, all four alarms
        params.writePointerBytes = quint32(readings.size());
        QByteArray image = NewLayoutImage(params);
        for (int i = 0; i < 4; ++i)
            PutLittle(image, kLevelsOffset + 2 * i, quint16(kLevels[i]), 2);
        const QString imageFile = emulator.WriteFile(QStringLiteral("image.bin"), image);
        const QString samples = emulator.WriteFile(QStringLiteral("readings.bin"), readings);
        const int start = int(LinkHost::DateTimeToSeconds(QDateTime::currentDateTime().addDays(-1)));
        const QString port = emulator.Start({"--firmware", "306", "--image", imageFile, "--readings", samples,
                                             "--start-seconds", QString::number(start), "--end-seconds",
                                             QString::number(start + (kReadingCount - 1) * 60)});
        if (port.isEmpty())
            return false;
        qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));
        folder.WriteFile(QStringLiteral("kVox.ini"),
                         "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_AUTO_DOWNLOAD_LOGGER=1\r\n"
                         "GENERAL_AUTO_SAVE_LOGGER=0\r\nGRAPH_SHOW_FULL_RANGE=1\r\n");
        window = OpenWindowOnPort(folder, prompts, port);
        return true;
    }

    // The graph once it shows every downloaded reading; null before.
    CPlot *Plot() const
    {
        auto *plot = qobject_cast<CPlot *>(window->GraphWidget());
        if (!plot || plot->Curves().empty() || plot->Curves()[0].curve->dataSize() != size_t(kReadingCount))
            return nullptr;
        return plot;
    }
};

// The colours a graph draws its reading curve and its HH band with.
struct GraphColours {
    QColor curve;
    QColor highHighBand;
    bool operator==(const GraphColours &other) const
    {
        return curve == other.curve && highHighBand == other.highHighBand;
    }
};

GraphColours ColoursOf(const CPlot &plot)
{
    GraphColours colours;
    colours.curve = plot.Curves()[0].curve->pen().color();
    for (QwtPlotItem *item : plot.itemList())
        if (const auto *band = dynamic_cast<RectItem *>(item))
            if (band->boundingRect().top() == kHighHighLevel)
                colours.highHighBand = band->brush().color();
    return colours;
}

char *toString(const GraphColours &colours)
{
    return QTest::toString(QStringLiteral("curve %1, HH band %2")
                               .arg(colours.curve.name(), colours.highHighBand.name()));
}

} // namespace

class TestGraphWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void cleanup() { qunsetenv(SerialPorts::kExtraPortsVariable); }
    void downloadedLoggerIsGraphed();
    void settingsColourReachesTheGraph_data();
    void settingsColourReachesTheGraph();
};

void TestGraphWindow::downloadedLoggerIsGraphed()
{
    GraphedLogger logger;
    QVERIFY(logger.Start());
    MainWindow *window = logger.window.get();
    window->resize(1200, 900);
    window->show();

    CPlot *plot = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((plot = logger.Plot()) != nullptr, kWaitMs);
    QCOMPARE(int(plot->Curves().size()), 1);
    QCOMPARE(plot->Curves()[0].curve->sample(0).y(), 10.0);
    QCOMPARE(plot->Curves()[0].curve->sample(kReadingCount - 1).y(), 13.9);

    // Bands at the record's thresholds, over the sensor range.
    QVector<QPair<double, double>> bands;
    for (QwtPlotItem *item : plot->itemList())
        if (const auto *band = dynamic_cast<RectItem *>(item))
            bands.append({band->boundingRect().top(), band->boundingRect().bottom()});
    const QVector<QPair<double, double>> expected{{30, 80}, {25, 30}, {2, 25}, {-5, 2}, {-40, -5}};
    QVERIFY2(bands == expected, qPrintable([&bands] { QStringList t; for (const auto &b : bands) t << QString("%1..%2").arg(b.first).arg(b.second); return t.join(" "); }()));

    auto *histogram = qobject_cast<CHistogram *>(window->HistogramWidget());
    QVERIFY(histogram);
    QCOMPARE(histogram->Series().size(), 1);
    QCOMPARE(histogram->Series()[0]->dataSize(), size_t(5));

    // Zoom in and out.
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
    tabs->setCurrentWidget(window->findChild<QWidget *>(QStringLiteral("m_tabGraph")));
    Zoomer *zoomer = plot->canvas()->findChild<Zoomer *>();
    QVERIFY(zoomer);
    const QRectF base = zoomer->zoomBase();
    zoomer->zoom(QRectF(50, base.top(), 100, base.height()));
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 50.0);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 150.0);
    zoomer->zoom(0);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), double(kReadingCount - 1));

    // A double click on the graph copies the graph itself.
    QApplication::clipboard()->clear();
    QTest::mouseDClick(plot->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QImage copied = QApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    QCOMPARE(copied.size(), plot->grab().size());
}

void TestGraphWindow::settingsColourReachesTheGraph_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The View tab's colours are previewed in the graph while the settings
// dialog is open; OK keeps them for the next rebuild, Cancel brings the
// graph back to the colours from before the dialog.
void TestGraphWindow::settingsColourReachesTheGraph()
{
    QFETCH(bool, accepted);
    GraphedLogger logger;
    QVERIFY(logger.Start());
    QTRY_VERIFY_WITH_TIMEOUT(logger.Plot() != nullptr, kWaitMs);
    const GraphColours before = ColoursOf(*logger.Plot());
    QCOMPARE(before.curve, logger.window->App()->settings.graphLineColor);
    QCOMPARE(before.highHighBand, logger.window->App()->settings.graphThresholdHH);

    const GraphColours chosen{QColor(200, 100, 0), QColor(10, 120, 30)};
    logger.prompts.colorAnswers << chosen.highHighBand << chosen.curve;
    QPointer<CPlot> preview;
    logger.prompts.onDialog = [&](QDialog &dialog) {
        for (const char *button : {"m_pushButtonViewGraphHighHigh", "m_pushButtonViewGraphLineColor"})
            dialog.findChild<QPushButton *>(QLatin1String(button))->click();
        // The window's timers go on while the dialog is open.
        if (QTest::qWaitFor([&] { return logger.Plot() && ColoursOf(*logger.Plot()) == chosen; }, kWaitMs))
            preview = logger.Plot();
        if (accepted)
            dialog.accept();
        else
            dialog.reject();
        return dialog.result();
    };
    logger.prompts.dialogs.clear();
    logger.window->findChild<QAction *>(QStringLiteral("m_actionOptions"))->trigger();
    QCOMPARE(logger.prompts.dialogs, QStringList{QStringLiteral("COption")});
    QVERIFY2(preview, "the graph previews the chosen colours");

    // The rebuild the dialog asked for at its end replaces the preview.
    QTRY_VERIFY_WITH_TIMEOUT(preview.isNull() && logger.Plot() != nullptr, kWaitMs);
    QCOMPARE(ColoursOf(*logger.Plot()), accepted ? chosen : before);
}

QTEST_MAIN(TestGraphWindow)
#include "tst_graphwindow.moc"
