// Every command that asks the user something (a question, a file dialog, a
// modal dialog) between choosing a logger and acting on it, with that
// logger unplugged and dropped while it asks: the rows after it move up,
// and another logger may come on the port it had. The command acts on no
// other logger, not even the newcomer when the chosen one had no serial
// number to tell them apart. It does nothing and says once which logger
// has gone. The print and the preview, which paint after their dialog,
// with another logger dropped and the window's plots made anew while it is
// open.

#include "mainwindow/timerfixture.h"

#include "link/configimage.h"
#include "mainwindow/cstarttime.h"
#include "reports/creport.h"
#include "support/fixturehashcost.h"
#include "support/poppler.h"
#include "views/cplot.h"

#include <QtTest>

#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>

#include <array>
#include <functional>
#include <map>

namespace {

using timerfixture::TimerFixture;

constexpr int kLoggers = 3;
constexpr int kChosen = 1;
const std::array<QString, kLoggers> kSerials{QStringLiteral("SN-A"), QStringLiteral("SN-B"),
                                             QStringLiteral("SN-C")};
// The logger that comes on the chosen one's port, with a link of its own.
const QString kNewcomer = QStringLiteral("SN-Z");
constexpr int kNewcomerLink = kLoggers;

// What a command may change in a record it acts on.
struct Trace {
    QString serial;
    QString description;
    QDateTime startTime;
    QString filePath;
    QString pdfPath;
    bool saved = false;
    int tripCount = 0;
    QStringList frames;
    bool operator==(const Trace &other) const
    {
        return serial == other.serial && description == other.description && startTime == other.startTime && filePath == other.filePath && pdfPath == other.pdfPath
               && saved == other.saved && tripCount == other.tripCount && frames == other.frames;
    }
};

// Fills the report's fields, sends, and waits until the report has ended
// (before any connection when its data file is missing).
int SendReport(QDialog &dialog)
{
    auto *report = qobject_cast<CReport *>(&dialog);
    if (!report)
        return QDialog::Rejected;
    report->findChild<QLineEdit *>(QStringLiteral("m_lineEditName"))->setText(QStringLiteral("Anna Frost"));
    report->findChild<QLineEdit *>(QStringLiteral("m_lineEditCompany"))->setText(QStringLiteral("Frost AG"));
    report->findChild<QLineEdit *>(QStringLiteral("m_lineEditEmail"))->setText(QStringLiteral("anna@frost.test"));
    report->findChild<QTextEdit *>(QStringLiteral("m_textEditComment"))->setPlainText(QStringLiteral("Hi"));
    report->findChild<QPushButton *>(QStringLiteral("m_pushButtonSend"))->click();
    const bool ended = QTest::qWaitFor([report] {
        report->Timer();
        return report->State() == CReport::kStateIdle;
    });
    return ended ? QDialog::Accepted : QDialog::Rejected;
}

struct Commands {
    TimerFixture f;
    // The chosen logger's serial number: empty for one whose identity reads
    // empty.
    QString chosenSerial = kSerials[kChosen];
    QString chosenPort;
    // The newcomer as it came, before anything could act on it.
    Trace arrived;

    void Start()
    {
        // A report account whose server is never reached: the report stops
        // at its data file.
        f.folder.WriteFile(QStringLiteral("kVoxAdmin.ini"),
                           "[SETTINGS]\r\nREPORT_ACCOUNT_HOST=localhost\r\nREPORT_ACCOUNT_PORT=9\r\n"
                           "REPORT_ACCOUNT_USER=reports@vp.test\r\nREPORT_ACCOUNT_PASSWORD=x\r\n"
                           "REPORT_RECIPIENT_NAME=Desk\r\nREPORT_RECIPIENT_EMAIL=desk@vp.test\r\n");
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        for (int i = 0; i < kLoggers; ++i) {
            const QString serial = i == kChosen ? chosenSerial : kSerials[size_t(i)];
            f.AddLogger([i, serial](LoggerRecord &r) {
                Healthy(r, serial);
                r.saved = i != kChosen;
                // The chosen logger's identity fails its checks: the
                // factory reset is offered for it.
                if (i == kChosen)
                    r.serialCheck += QLatin1Char('X');
            });
        }
        chosenPort = f.Record(kChosen).portName;
        f.FinishDownload(kChosen);
        f.Select(kChosen);
        f.Tick();
        f.prompts.messages.clear();
    }

    static void Healthy(LoggerRecord &r, const QString &serial)
    {
        r.serialNumber = r.serialCheck = serial;
        r.description = QStringLiteral("Room of ") + serial;
        r.productCheck = r.productCode;
        r.rangeMin = ConfigImage::New::kExpectedRangeMin;
        r.rangeMax = ConfigImage::New::kExpectedRangeMax;
        r.maxTrips = 9999;
        r.configReads = 1;
        r.dataPresent = true;
    }

    // The logger of a link (in the order they were added) as it stands.
    Trace TraceOf(const QString &serial, int link) const
    {
        const auto locked = f.window->App()->loggers.Lock();
        for (const LoggerRecord &r : *locked) {
            if (r.serialNumber == serial)
                return {r.serialNumber, r.description, r.startTime, r.filePath,
                        r.pdfPath,      r.saved,       r.tripCount, f.Frames(link)};
        }
        return {};
    }

    // The logger goes while the next box or dialog is open: the port
    // scanner marks it and the 1 s tick drops it. Another logger may come
    // on its port then, listed by the tick after.
    void UnplugChosenWhileAsking(bool newcomer)
    {
        f.prompts.whileOpen = [this, newcomer] {
            CMainApp &app = *f.window->App();
            app.MarkPortDisconnected(chosenPort);
            app.ServiceLoggerLinks();
            if (newcomer) {
                f.AddLogger([](LoggerRecord &r) { Healthy(r, kNewcomer); }, chosenPort);
                f.window->RefreshLoggerList(false);
                arrived = TraceOf(kNewcomer, kNewcomerLink);
            }
        };
    }
};

} // namespace

class TestHeldRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFixtureHashCost(); }
    void chosenLoggerDroppedWhileAsking_data();
    void chosenLoggerDroppedWhileAsking();
    void reportPaintedWhileAnotherLoggerGoes_data();
    void reportPaintedWhileAnotherLoggerGoes();
};

void TestHeldRecords::chosenLoggerDroppedWhileAsking_data()
{
    QTest::addColumn<QString>("command");
    // Another logger comes on the chosen one's port, which had no serial
    // number.
    QTest::addColumn<bool>("newcomer");
    for (const char *command : {"program", "factory reset", "save as", "print", "send report",
                                "change start time", "load template", "close"}) {
        QTest::newRow(command) << QString::fromLatin1(command) << false;
        QTest::addRow("%s, another logger on its port", command) << QString::fromLatin1(command) << true;
    }
}

void TestHeldRecords::chosenLoggerDroppedWhileAsking()
{
    QFETCH(QString, command);
    QFETCH(bool, newcomer);
    Commands c;
    if (newcomer)
        c.chosenSerial.clear();
    c.Start();
    MainWindow &window = *c.f.window;
    ScriptedPrompts &prompts = c.f.prompts;
    const QString templatePath = c.f.folder.Path(QStringLiteral("page.xtp"));
    if (command == QLatin1String("load template")) {
        prompts.saveAnswer = templatePath;
        window.on_m_actionSaveProgramTemplate_triggered();
        QVERIFY(QFile::exists(templatePath));
    }
    const Trace before[] = {c.TraceOf(kSerials[0], 0), c.TraceOf(kSerials[2], 2)};
    const QStringList filesBefore = c.f.Files();

    const std::map<QString, std::function<void()>> run{
        {QStringLiteral("program"), [&] { window.on_m_actionProgram_triggered(); }},
        {QStringLiteral("factory reset"),
         [&] {
             window.m_memoryCorrupted = true;
             c.f.Tick();
         }},
        {QStringLiteral("save as"),
         [&] {
             prompts.saveAnswer = QDir(c.f.DataFolder()).filePath(QStringLiteral("chosen.wlg"));
             window.on_m_actionSaveAs_triggered();
         }},
        {QStringLiteral("print"),
         [&] {
             prompts.onDialog = [](QDialog &) { return int(QDialog::Accepted); };
             window.on_m_actionPrintPrint_triggered();
         }},
        {QStringLiteral("send report"),
         [&] {
             prompts.onDialog = SendReport;
             window.on_m_actionSend_Report_triggered();
             c.f.Tick();
         }},
        {QStringLiteral("change start time"),
         [&] {
             prompts.onDialog = [](QDialog &dialog) {
                 auto &startTime = static_cast<CStartTime &>(dialog);
                 startTime.m_newStartTime = QDateTime(QDate(2031, 1, 2), QTime(3, 4), Qt::LocalTime);
                 startTime.m_applied = true;
                 return int(QDialog::Accepted);
             };
             window.on_m_actionChangeStartDateTime_triggered();
         }},
        {QStringLiteral("load template"),
         [&] {
             prompts.openAnswer = QStringList{templatePath};
             window.on_m_actionLoadTemplateProgram_triggered();
         }},
        {QStringLiteral("close"), [&] { window.close(); }},
    };
    c.UnplugChosenWhileAsking(newcomer);
    run.at(command)();

    QVERIFY(!prompts.whileOpen);
    QCOMPARE(window.App()->loggers.Count(), newcomer ? kLoggers : kLoggers - 1);
    // The other loggers are as they were, and nothing was written for any.
    QVERIFY(c.TraceOf(kSerials[0], 0) == before[0]);
    QVERIFY(c.TraceOf(kSerials[2], 2) == before[1]);
    if (newcomer) {
        QCOMPARE(c.arrived.serial, kNewcomer);
        QVERIFY(c.TraceOf(kNewcomer, kNewcomerLink) == c.arrived);
    }
    QCOMPARE(c.f.Files(), filesBefore);
    QVERIFY(!window.m_transferRunning);
    QVERIFY(!window.m_pageLocked);
    // One warning names the logger that went: by its serial number, by its
    // port when it had none.
    const QString name = newcomer ? c.chosenPort : kSerials[kChosen];
    QStringList naming;
    for (const WindowPrompts::Message &message : qAsConst(prompts.messages))
        if (message.icon == QMessageBox::Warning && message.text.contains(name))
            naming << message.text;
    QCOMPARE(naming.size(), 1);
    QVERIFY2(naming.first().contains(QStringLiteral("no longer in the list")), qPrintable(naming.first()));
}

void TestHeldRecords::reportPaintedWhileAnotherLoggerGoes_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("dropped");
    for (const bool preview : {false, true}) {
        // The window shows the chosen logger again, or the first one.
        for (const int dropped : {0, 2})
            QTest::addRow("%s, %s dropped", preview ? "preview" : "print", qPrintable(kSerials[size_t(dropped)]))
                << preview << dropped;
    }
}

void TestHeldRecords::reportPaintedWhileAnotherLoggerGoes()
{
    QFETCH(bool, preview);
    QFETCH(int, dropped);
    Commands c;
    c.Start();
    MainWindow &window = *c.f.window;
    const QPointer<QWidget> shownGraph = window.GraphWidget();
    const QString pdf = c.f.folder.Path(QStringLiteral("report.pdf"));
    // Another logger is unplugged while the dialog is open: the 1 s tick
    // drops it and the next 10 ms tick shows the list's new first row.
    c.f.prompts.whileOpen = [&c, dropped] {
        CMainApp &app = *c.f.window->App();
        app.MarkPortDisconnected(c.f.Record(dropped).portName);
        app.ServiceLoggerLinks();
        c.f.Tick();
    };
    QPrinter pdfPrinter(QPrinter::HighResolution);
    pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
    pdfPrinter.setOutputFileName(pdf);
    c.f.prompts.onDialog = [&pdf, &pdfPrinter](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        // As the preview asks at every page or zoom change.
        if (auto *shown = qobject_cast<QPrintPreviewDialog *>(&dialog))
            emit shown->paintRequested(&pdfPrinter);
        return int(QDialog::Rejected);
    };
    if (preview)
        window.on_m_actionPrintPreview_triggered();
    else
        window.on_m_actionPrintPrint_triggered();

    QVERIFY(!c.f.prompts.whileOpen);
    QCOMPARE(window.App()->loggers.Count(), kLoggers - 1);
    // The window shows its new first row in plots made anew.
    QVERIFY(shownGraph.isNull());
    const auto *graph = qobject_cast<CPlot *>(window.GraphWidget());
    QVERIFY(graph && graph->title().text().startsWith(c.f.Record(0).serialNumber));
    // The chosen logger's report with its own graph (titled with its serial
    // number and product) and histogram.
    const QString graphPage = PageText(pdf, 1);
    QVERIFY2(graphPage.contains(kSerials[kChosen] + QStringLiteral(" KQ-CC-S-8-L")), qPrintable(graphPage));
    const QString histogramPage = PageText(pdf, 2);
    QVERIFY2(histogramPage.contains(kSerials[kChosen] + QStringLiteral(" Int.Temp")), qPrintable(histogramPage));
    for (const QString &page : {graphPage, histogramPage})
        for (const int other : {0, 2})
            QVERIFY2(!page.contains(kSerials[size_t(other)]), qPrintable(kSerials[size_t(other)] + " in " + page));
}

QTEST_MAIN(TestHeldRecords)
#include "tst_heldrecords.moc"
