// Save As and Send Report write the logger the user chose, all of it, when
// the selection moves to another logger while the file dialog or the report
// dialog is open: one unplugged (the list's first row becomes current) or a
// USB logger attached (it makes itself current), and the window's views are
// rebuilt for it. The PDF report, the readings exports (of one logger or of
// several selected together) and the report mail are each wholly of what was
// chosen when the command started; an export of several is written only
// while all of them are still listed.

#include "mainwindow/timerfixture.h"
#include "support/recordbuilder.h"

#include "link/cmsd.h"
#include "mainwindow/reportsend.h"
#include "support/fixturehashcost.h"
#include "support/poppler.h"
#include "support/smtpserver.h"
#include "views/cplot.h"
#include "views/ctable.h"

#include <QtTest>

#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>

#include <array>
#include <functional>

namespace {

using timerfixture::TimerFixture;

struct Logger {
    QString serial;
    QString description;
    QList<qint16> words;
    // One of its readings as the exports and the report write it.
    QString reading;
};
// Listed in this order: the chosen logger is not on the first row, which
// an unplugging makes current.
const std::array<Logger, 4> kLoggers{{
    {QStringLiteral("SN-BBBB"), QStringLiteral("room Bravo"), {345, 346, 347}, QStringLiteral("34.6")},
    {QStringLiteral("SN-AAAA"), QStringLiteral("room Alpha"), {215, 220, 225}, QStringLiteral("22.5")},
    {QStringLiteral("SN-CCCC"), QStringLiteral("room Charlie"), {112, 113}, QStringLiteral("11.3")},
    {QStringLiteral("SN-DDDD"), QStringLiteral("room Delta"), {501, 502}, QStringLiteral("50.2")},
}};
constexpr int kBravo = 0;
constexpr int kAlpha = 1;
constexpr int kCharlie = 2;
constexpr int kDelta = 3;
const Logger kUsb{QStringLiteral("USB-UUUU"), QString(), {0x01C8, 0x01C9}, QStringLiteral("45.7")};

struct Outputs {
    TimerFixture f;

    // Alpha selected and shown; the report account reaches the port.
    void Start(int smtpPort)
    {
        f.folder.WriteFile(QStringLiteral("kVoxAdmin.ini"),
                           reportsend::AdminFile(QStringLiteral("localhost"), smtpPort));
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        for (const Logger &logger : kLoggers) {
            f.AddLogger([&logger](LoggerRecord &r) {
                r.serialNumber = logger.serial;
                r.description = logger.description;
                for (int i = 0; i < logger.words.size(); ++i)
                    r.readings.samples[size_t(i)] = logger.words[i];
                r.readings.words = r.readings.viewWords = r.readings.untrimmedCount = logger.words.size();
                RecordBuilder::Recorded(r);
                r.dataPresent = true;
            });
        }
        f.Select(kAlpha);
        Show();
    }
    // Charlie selected together with Alpha, which stays current.
    void SelectCharlieToo()
    {
        auto *list = f.window->findChild<QTableWidget *>(QStringLiteral("m_tableWidgetLogger"));
        list->selectionModel()->select(list->model()->index(kCharlie, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Show();
    }
    void Show()
    {
        f.window->m_rebuildViews = true;
        f.Tick();
        f.prompts.messages.clear();
    }

    // While the next box or dialog is open, after `first`: Delta is
    // unplugged (the 1 s tick drops it and makes the first row current) or
    // a USB logger is attached; the next 10 ms tick shows the new current
    // logger.
    void IntrudeWhileAsking(bool usbAttached, std::function<void()> first = nullptr)
    {
        f.prompts.whileOpen = [this, usbAttached, first] {
            if (first)
                first();
            CMainApp &app = *f.window->App();
            if (usbAttached) {
                QList<quint16> words;
                for (const qint16 word : kUsb.words)
                    words << quint16(word);
                const QString path =
                    f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage(kUsb.serial.toLatin1(), words));
                QVERIFY(app.msd->FindLoggerDrive());
                QVERIFY(app.AttachLogger(path, CMainApp::AttachKind::UsbFile));
            } else {
                f.Unplug(f.Record(kDelta).portName);
            }
            f.Tick();
        };
    }
    // The logger the window shows after the intrusion.
    static const Logger &Intruder(bool usbAttached) { return usbAttached ? kUsb : kLoggers[kBravo]; }

    QString SaveAs(const QString &name)
    {
        const QString path = QDir(f.DataFolder()).filePath(name);
        f.prompts.saveAnswer = path;
        f.window->on_m_actionSaveAs_triggered();
        return path;
    }
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the text names any logger but the chosen ones: serial numbers,
// descriptions or a reading of theirs.
QString OtherLoggerIn(const QString &text, const QList<int> &chosen)
{
    QList<Logger> others{kUsb};
    for (int i = 0; i < int(kLoggers.size()); ++i)
        if (!chosen.contains(i))
            others << kLoggers[size_t(i)];
    for (const Logger &other : others)
        for (const QString &mark : {other.serial, other.description, other.reading})
            if (!mark.isEmpty() && text.contains(mark))
                return mark;
    return QString();
}

} // namespace

class TestHeldOutputs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void outputsAreWhollyTheChosenLoggers_data();
    void outputsAreWhollyTheChosenLoggers();
    void severalAreWrittenOnlyWhileAllAreListed();

private:
    QTemporaryDir m_dir;
    QStringList m_tls;
};

void TestHeldOutputs::initTestCase()
{
    UseFixtureHashCost();
    QVERIFY(m_dir.isValid());
    m_tls = SmtpServer::TrustedTls(m_dir.path(), reportsend::kUser, reportsend::kPassword);
    QVERIFY(!m_tls.isEmpty());
}

void TestHeldOutputs::outputsAreWhollyTheChosenLoggers_data()
{
    QTest::addColumn<bool>("usbAttached");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("several");
    const struct {
        const char *output;
        bool several;
    } outputs[] = {{"pdf", false}, {"txt", false}, {"csv", false}, {"txt", true}, {"csv", true}, {"send report", false}};
    for (const bool usbAttached : {false, true})
        for (const auto &output : outputs)
            QTest::addRow("%s%s, %s", output.output, output.several ? " of two" : "",
                          usbAttached ? "a USB logger attached" : "another logger unplugged")
                << usbAttached << QString::fromLatin1(output.output) << output.several;
}

void TestHeldOutputs::outputsAreWhollyTheChosenLoggers()
{
    QFETCH(bool, usbAttached);
    QFETCH(QString, output);
    QFETCH(bool, several);
    const bool report = output == QLatin1String("send report");
    std::unique_ptr<SmtpServer> server;
    if (report) {
        server = std::make_unique<SmtpServer>(m_dir.filePath(QStringLiteral("server-%1").arg(usbAttached)), m_tls);
        QVERIFY(server->port() != 0);
    }
    Outputs o;
    o.Start(server ? server->port() : 9);
    if (several)
        o.SelectCharlieToo();
    MainWindow &window = *o.f.window;
    CMainApp &app = *window.App();
    const QList<int> chosen = several ? QList<int>{kAlpha, kCharlie} : QList<int>{kAlpha};
    QCOMPARE(app.selectedLoggers.size(), chosen.size());

    // The mail as it goes when nothing moves: the summary and the data file
    // of the chosen logger, the pictures of the window as it is when the
    // dialog opens.
    const QString expectedBody = CReport::Body(reportsend::kTyped, app.table->SummaryRows({kAlpha}, true));
    QTemporaryDir expected(m_dir.filePath(QStringLiteral("expected-XXXXXX")));
    const QByteArray expectedDataFile =
        ReadAll(window.WriteAttachment(kAlpha, QStringLiteral("wlg"), expected.path()));
    QVERIFY(!expectedDataFile.isEmpty());
    QByteArray expectedGraph;
    QByteArray expectedWindow;
    const auto pictures = [&] {
        const QString graph = expected.filePath(QStringLiteral("graph.jpg"));
        const QString shown = expected.filePath(QStringLiteral("window.jpg"));
        QVERIFY(window.GraphWidget()->grab().save(graph) && window.WindowPicture().save(shown));
        expectedGraph = ReadAll(graph);
        expectedWindow = ReadAll(shown);
    };
    // A readings export as it is written when nothing moves.
    QByteArray expectedExport;
    if (output == QLatin1String("txt") || output == QLatin1String("csv")) {
        expectedExport = ReadAll(o.SaveAs(QStringLiteral("unmoved.") + output));
        QVERIFY(!expectedExport.isEmpty());
    }

    o.IntrudeWhileAsking(usbAttached, report ? std::function<void()>(pictures) : nullptr);
    QString written;
    if (report) {
        o.f.prompts.onDialog = reportsend::TypeAndSend;
        window.on_m_actionSend_Report_triggered();
        o.f.Tick();
    } else {
        written = o.SaveAs(QStringLiteral("chosen.") + output);
    }

    // The window shows the other logger now.
    QVERIFY(!o.f.prompts.whileOpen);
    const Logger &intruder = Outputs::Intruder(usbAttached);
    QCOMPARE(o.f.Record(window.CurrentLoggerRow()).serialNumber, intruder.serial);
    const auto *graph = qobject_cast<CPlot *>(window.GraphWidget());
    QVERIFY(graph && graph->title().text().startsWith(intruder.serial));

    if (report) {
        QCOMPARE(o.f.prompts.Texts(), QStringList{QString::fromLatin1(CReport::kSentText)});
        const QJsonObject mail = server->record(1);
        QStringList names;
        for (const QJsonValue &part : mail.value("parts").toArray())
            names << part.toObject().value("filename").toString();
        QCOMPARE(names, QStringList({"", "plot.jpg", "program.jpg", kLoggers[kAlpha].serial + ".wlg"}));
        QCOMPARE(QString::fromUtf8(server->part(mail, 0)), expectedBody);
        QVERIFY(!expectedGraph.isEmpty() && !expectedWindow.isEmpty());
        QVERIFY2(server->part(mail, 1) == expectedGraph, "the graph picture is not the chosen logger's");
        QVERIFY2(server->part(mail, 2) == expectedWindow, "the window picture is not the one the dialog opened on");
        QCOMPARE(server->part(mail, 3), expectedDataFile);
        return;
    }
    if (output == QLatin1String("pdf")) {
        const QString pdf =
            Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written, QStringLiteral("-")});
        QVERIFY(!pdf.isEmpty());
        // Header, summary boxes, graph, histogram and readings.
        const Logger &alpha = kLoggers[kAlpha];
        for (const QString &mark : {alpha.serial, alpha.description, alpha.reading})
            QVERIFY2(pdf.contains(mark), qPrintable(mark));
        QVERIFY(PageText(written, 1).contains(alpha.serial + QStringLiteral(" KQ-CC-S-8-L")));
        QVERIFY(PageText(written, 2).contains(alpha.serial + QStringLiteral(" Int.Temp")));
        const QString other = OtherLoggerIn(pdf, chosen);
        QVERIFY2(other.isEmpty(), qPrintable(other + QStringLiteral(" in the report")));
        return;
    }
    const QByteArray text = ReadAll(written);
    QCOMPARE(text, expectedExport);
    for (const int row : chosen)
        QVERIFY2(text.contains(kLoggers[size_t(row)].reading.toLatin1()), qPrintable(kLoggers[size_t(row)].reading));
    const QString other = OtherLoggerIn(QString::fromLatin1(text), chosen);
    QVERIFY2(other.isEmpty(), qPrintable(other + QStringLiteral(" in the export")));
}

void TestHeldOutputs::severalAreWrittenOnlyWhileAllAreListed()
{
    Outputs o;
    o.Start(9);
    o.SelectCharlieToo();
    // Charlie, selected with Alpha, goes while the dialog is open.
    o.f.prompts.whileOpen = [&] {
        o.f.Unplug(o.f.Record(kCharlie).portName);
        o.f.Tick();
    };
    const QString path = o.SaveAs(QStringLiteral("both.txt"));

    QVERIFY(!o.f.prompts.whileOpen);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(o.f.Files(), QStringList());
    QCOMPARE(o.f.prompts.messages.size(), 1);
    const QString text = o.f.prompts.messages.first().text;
    QVERIFY2(text.contains(kLoggers[kCharlie].serial) && text.contains(QStringLiteral("no longer in the list")),
             qPrintable(text));
    // Alpha keeps its row and no file of it.
    QCOMPARE(o.f.Record(kAlpha).serialNumber, kLoggers[kAlpha].serial);
    QVERIFY(o.f.Record(kAlpha).filePath.isEmpty());
}

QTEST_MAIN(TestHeldOutputs)
#include "tst_heldoutputs.moc"
