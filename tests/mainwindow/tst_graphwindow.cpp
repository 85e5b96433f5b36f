// The graph and the histogram of a downloaded logger: an emulated logger on
// a pseudo-terminal is downloaded by the window's own timers, the Graph tab
// shows its readings with the bands at its thresholds, zooms in and out,
// and a double click copies the graph to the clipboard.

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "link/linkfixture.h"
#include "mainwindow/portwindow.h"
#include "mainwindow/scriptedprompts.h"
#include "platform/serialports.h"
#include "support/fastlinktimings.h"
#include "views/chistogram.h"
#include "views/cplot.h"
#include "views/histogram.h"
#include "views/rectitem.h"
#include "views/zoomer.h"

#include <QApplication>
#include <QClipboard>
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

} // namespace

class TestGraphWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFastLinkTimings(); }
    void cleanup() { qunsetenv(SerialPorts::kExtraPortsVariable); }
    void downloadedLoggerIsGraphed();
};

void TestGraphWindow::downloadedLoggerIsGraphed()
{
    const int readingCount = 240;
    QByteArray readings;
    for (int i = 0; i < readingCount; ++i) {
        const quint16 word = quint16(100 + (i % 50)); // 10.0 to 14.9 degrees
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
    LoggerEmulator emulator(EmulatorScript());
    const QString imageFile = emulator.WriteFile(QStringLiteral("image.bin"), image);
    const QString samples = emulator.WriteFile(QStringLiteral("readings.bin"), readings);
    const int start = int(LinkHost::DateTimeToSeconds(QDateTime::currentDateTime().addDays(-1)));
    const QString port = emulator.Start({"--firmware", "306", "--image", imageFile, "--readings", samples,
                                         "--start-seconds", QString::number(start), "--end-seconds",
                                         QString::number(start + (readingCount - 1) * 60)});
    QVERIFY(!port.isEmpty());
    qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));

    ControllerFolder folder;
    folder.WriteFile(QStringLiteral("kVox.ini"),
                     "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_AUTO_DOWNLOAD_LOGGER=1\r\n"
                     "GENERAL_AUTO_SAVE_LOGGER=0\r\nGRAPH_SHOW_FULL_RANGE=1\r\n");
    ScriptedPrompts prompts;
    auto window = OpenWindowOnPort(folder, prompts, port);
    window->resize(1200, 900);
    window->show();

    CPlot *plot = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((plot = qobject_cast<CPlot *>(window->GraphWidget())) != nullptr
                                 && !plot->Curves().empty() && plot->Curves()[0].curve->dataSize() == readingCount,
                             kWaitMs);
    QCOMPARE(int(plot->Curves().size()), 1);
    QCOMPARE(plot->Curves()[0].curve->sample(0).y(), 10.0);
    QCOMPARE(plot->Curves()[0].curve->sample(readingCount - 1).y(), 13.9);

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
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), double(readingCount - 1));

    // A double click on the graph copies the graph itself.
    QApplication::clipboard()->clear();
    QTest::mouseDClick(plot->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QImage copied = QApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    QCOMPARE(copied.size(), plot->grab().size());
    window.reset();
}

QTEST_MAIN(TestGraphWindow)
#include "tst_graphwindow.moc"
