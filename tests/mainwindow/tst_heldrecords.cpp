// Every command that takes a logger and then asks the user something (a
// question, a file dialog, a modal dialog) before acting on it, against
// everything the timers and the link threads may do while it asks: the
// chosen logger unplugged (another logger may come on its port), its link
// reading another serial number in its place, another logger unplugged
// (the rows move up, another may come on that port), the selection moved.
// While the chosen logger stays, the command acts on it alone with what it
// took at the press: its files, mail, frames, records, production log and
// audit trail name no other. Once it has gone, the command writes nothing
// and says once which logger has gone. The print and the preview, which
// paint after their dialog, with another logger dropped and the window's
// plots made anew while it is open.

#include "mainwindow/heldcommandsfixture.h"
#include "mainwindow/reportsend.h"

#include "mainwindow/cstarttime.h"
#include "programming/cpass.h"
#include "reports/creport.h"
#include "support/fixturehashcost.h"
#include "support/poppler.h"
#include "support/smtpserver.h"
#include "support/testparts.h"
#include "views/cplot.h"

#include <QtTest>

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using namespace heldcommands;

namespace {

const QString kTypedDescription = QStringLiteral("Series of the day");
const QDateTime kNewStart(QDate(2031, 1, 2), QTime(3, 4), Qt::LocalTime);
// What the download gave the chosen logger, as the exports write it.
const QStringList kReadings{QStringLiteral("21.5"), QStringLiteral("22.5"), QStringLiteral("-1.0")};

// One test's window and what its command writes to.
struct Run {
    Rig rig;
    QString dataFolder;
    std::unique_ptr<SmtpServer> server;
    QPrinter pdfPrinter{QPrinter::HighResolution};
    QString pdf;

    MainWindow &Window() { return *rig.f.window; }
    ScriptedPrompts &Prompts() { return rig.f.prompts; }
    QString Data(const QString &name) const { return QDir(dataFolder).filePath(name); }
    QString ProductionLog() const
    {
        QString text;
        const QDir folder(rig.f.folder.Path(QStringLiteral("prod")));
        for (const QString &name : folder.entryList(QDir::Files))
            text += QString::fromUtf8(ReadFile(folder.filePath(name)));
        return text;
    }
    QString NewAudit() const { return rig.NewAudit(); }
    // The data folder's files the command added.
    QStringList NewFiles() const
    {
        QStringList added = rig.f.Files();
        for (const QString &name : rig.filesBefore)
            added.removeAll(name);
        return added;
    }
};

// A command of the window as the user gives it. `acted` checks what it
// wrote while the chosen logger stayed; `asksLast` commands ask only once
// everything is written, so their output is the chosen logger's whatever
// happens while they ask, and they have nothing to say about it.
struct Command {
    using Step = std::function<void(Run &)>;
    Command(QString commandName, Step prepareStep, Step runStep, Step actedCheck, bool sendsMail = false,
            bool asksAfterWriting = false, QByteArray settingsLines = QByteArray())
        : name(std::move(commandName)), prepare(std::move(prepareStep)), run(std::move(runStep)),
          acted(std::move(actedCheck)), mail(sendsMail), asksLast(asksAfterWriting), settings(std::move(settingsLines))
    {
    }
    QString name;
    Step prepare;
    Step run;
    Step acted;
    bool mail = false;
    bool asksLast = false;
    QByteArray settings;
    // Whether the command says that the chosen logger has gone: a step of
    // the timers that only reads a logger again after its box needs
    // nothing once the logger has gone, and says nothing.
    bool tellsGone = true;
};

Command Quiet(Command command)
{
    command.tellsGone = false;
    return command;
}

// The report's pages show the logger of the serial number alone.
void CheckPdf(const QString &path, const QString &serial, const char *what)
{
    const QString first = PageText(path, 1);
    QVERIFY2(first.contains(serial), qPrintable(QString::fromLatin1(what) + QStringLiteral(": ") + first));
    CheckNamesNone(first.toLatin1() + PageText(path, 2).toLatin1(), OthersThan(serial), what);
}

// The data folder gained the one file, holding the chosen logger's
// readings or its data file.
void CheckSavedFile(Run &r, const QString &name)
{
    QCOMPARE(r.NewFiles(), QStringList{name});
    const QString path = r.Data(name);
    const QString &serial = r.rig.chosenSerial;
    if (name.endsWith(QLatin1String(".pdf"))) {
        CheckPdf(path, serial, "saved PDF");
        return;
    }
    const QByteArray written = ReadFile(path);
    if (name.endsWith(QLatin1String(".txt")) || name.endsWith(QLatin1String(".csv"))) {
        for (const QString &reading : kReadings)
            QVERIFY2(written.contains(reading.toLatin1()), written.constData());
    } else {
        // A data file holds the sample words as the logger sent them; only
        // the chosen logger has any.
        QByteArray words;
        for (const qint16 word : timerfixture::kWords) {
            words.append(char(quint16(word) >> 8));
            words.append(char(word & 0xFF));
        }
        QVERIFY2(written.contains(words), qPrintable(name));
    }
    CheckNamesNone(written, OthersThan(serial), "the saved file");
}

Command SaveAs(const QString &extension)
{
    const QString name = QStringLiteral("chosen.") + extension;
    return {QStringLiteral("save as ") + extension, nullptr,
            [name](Run &r) {
                r.Prompts().saveAnswer = r.Data(name);
                r.Window().on_m_actionSaveAs_triggered();
            },
            [name](Run &r) {
                CheckSavedFile(r, name);
                QVERIFY(r.NewAudit().contains(QStringLiteral("Save file: ")));
            }};
}

// The PDF the print dialog's printer writes, and the pages the preview
// paints into the same file.
void PrintToPdf(Run &r)
{
    r.pdf = r.rig.f.folder.Path(QStringLiteral("printed.pdf"));
    r.pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
    r.pdfPrinter.setOutputFileName(r.pdf);
    r.Prompts().onDialog = [&r](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(r.pdf);
            return int(QDialog::Accepted);
        }
        if (auto *shown = qobject_cast<QPrintPreviewDialog *>(&dialog))
            emit shown->paintRequested(&r.pdfPrinter);
        return int(QDialog::Rejected);
    };
}

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        {QStringLiteral("program"), nullptr, [](Run &r) { r.Window().on_m_actionProgram_triggered(); },
         [](Run &r) {
             QVERIFY(!r.rig.Held().frames.isEmpty());
             QVERIFY2(r.NewAudit().contains(QStringLiteral("Configure: ") + kSerials[kChosen]), qPrintable(r.NewAudit()));
         }},
        {QStringLiteral("program, page locked"),
         [](Run &r) {
             r.Window().on_m_actionLock_triggered();
             QVERIFY(r.Window().m_pageLocked);
             // Typed on the locked page for the series; the press stores it.
             r.Window().findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerDescription"))->setText(kTypedDescription);
         },
         [](Run &r) { r.Window().on_m_actionProgram_triggered(); },
         [](Run &r) {
             const Trace held = r.rig.Held();
             QVERIFY(!held.frames.isEmpty());
             QCOMPARE(held.description, kTypedDescription);
             const QString log = r.ProductionLog();
             QVERIFY2(log.contains(kSerials[kChosen]), qPrintable(log));
         }},
        {QStringLiteral("factory reset"), nullptr,
         [](Run &r) {
             r.Window().m_memoryCorrupted = true;
             r.rig.f.Tick();
         },
         [](Run &r) {
             const Trace held = r.rig.Held();
             QCOMPARE(held.tripCount, 0);
             QVERIFY(!held.frames.isEmpty());
         }},
        SaveAs(QStringLiteral("wlg")),
        SaveAs(QStringLiteral("txt")),
        SaveAs(QStringLiteral("csv")),
        SaveAs(QStringLiteral("pdf")),
        {QStringLiteral("save without a file name"), nullptr,
         [](Run &r) {
             r.Prompts().saveAnswer = r.Data(QStringLiteral("chosen.wlg"));
             r.Window().on_m_actionSave_triggered();
         },
         [](Run &r) { CheckSavedFile(r, QStringLiteral("chosen.wlg")); }},
        {QStringLiteral("generate PDF"), nullptr, [](Run &r) { r.Window().on_m_actionGeneratPdf_triggered(); },
         [](Run &r) {
             const QStringList added = r.NewFiles();
             QCOMPARE(added.size(), 1);
             CheckPdf(r.Data(added.first()), r.rig.chosenSerial, "generated PDF");
         },
         false, true},
        {QStringLiteral("print"), PrintToPdf, [](Run &r) { r.Window().on_m_actionPrintPrint_triggered(); },
         [](Run &r) { CheckPdf(r.pdf, r.rig.chosenSerial, "printed PDF"); }},
        {QStringLiteral("print preview"), PrintToPdf,
         [](Run &r) { r.Window().on_m_actionPrintPreview_triggered(); },
         [](Run &r) { CheckPdf(r.pdf, r.rig.chosenSerial, "previewed pages"); }, false, true},
        {QStringLiteral("send report"), nullptr,
         [](Run &r) {
             r.Prompts().onDialog = reportsend::TypeAndSend;
             r.Window().on_m_actionSend_Report_triggered();
             r.rig.f.Tick();
         },
         [](Run &r) {
             const QJsonObject mail = r.server->record(1);
             QStringList names;
             for (const QJsonValue &part : mail.value("parts").toArray())
                 names << part.toObject().value("filename").toString();
             // Named with the trip count of a logger without a trip limit.
             QVERIFY2(names.contains(QStringLiteral("%1_%2.wlg").arg(kSerials[kChosen]).arg(kChosenTrips, 4, 10, QLatin1Char('0'))),
                      qPrintable(names.join(' ')));
             const QByteArray body = r.server->part(mail, 0);
             QVERIFY2(body.contains(kSerials[kChosen].toLatin1()), body.constData());
             CheckNamesNone(body, OthersThan(kSerials[kChosen]), "the report's text");
             QVERIFY(!r.server->exists(QStringLiteral("2.json")));
         },
         true},
        {QStringLiteral("change start time"), nullptr,
         [](Run &r) {
             r.Prompts().onDialog = [](QDialog &dialog) {
                 auto &startTime = static_cast<CStartTime &>(dialog);
                 startTime.m_newStartTime = kNewStart;
                 startTime.m_applied = true;
                 return int(QDialog::Accepted);
             };
             r.Window().on_m_actionChangeStartDateTime_triggered();
         },
         [](Run &r) { QCOMPARE(r.rig.Held().startTime, kNewStart); }},
        {QStringLiteral("load template"),
         [](Run &r) {
             // The page of the chosen logger as a template; then its record
             // differs from it.
             r.Prompts().saveAnswer = r.rig.f.folder.Path(QStringLiteral("page.xtp"));
             r.Window().on_m_actionSaveProgramTemplate_triggered();
             QVERIFY(QFile::exists(r.Prompts().saveAnswer));
             r.Window().App()->loggers.Edit(kChosen, [](LoggerRecord &record) {
                 record.description = QStringLiteral("Edited");
                 record.intervalSeconds = 120;
             });
         },
         [](Run &r) {
             r.Prompts().openAnswer = QStringList{r.rig.f.folder.Path(QStringLiteral("page.xtp"))};
             r.Window().on_m_actionLoadTemplateProgram_triggered();
         },
         [](Run &r) {
             const Trace held = r.rig.Held();
             QCOMPARE(held.description, QStringLiteral("Room of ") + kSerials[kChosen]);
             QCOMPARE(held.intervalSeconds, 60);
             QVERIFY(r.Window().m_pageLocked);
         }},
        {QStringLiteral("logger password"),
         [](Run &r) {
             r.Window().App()->loggers.Edit(kChosen,
                                             [](LoggerRecord &record) { record.held.passwordWord = 0xC0000111; });
         },
         [](Run &r) {
             CMainApp &app = *r.Window().App();
             app.AskPasswordFor(r.rig.f.Record(kChosen).listId);
             app.passwordRequest = true;
             r.Prompts().onDialog = [](QDialog &dialog) {
                 if (auto *pass = qobject_cast<CPass *>(&dialog))
                     pass->findChild<QPushButton *>(QStringLiteral("m_pushButtonRead"))->click();
                 return dialog.result();
             };
             app.Timer();
         },
         [](Run &r) {
             const Trace held = r.rig.Held();
             QVERIFY(held.readWithoutPassword);
             QVERIFY(!held.frames.isEmpty());
         }},
        {QStringLiteral("automatic steps"),
         [](Run &r) {
             // The data folder has gone: the automatic save fails and says
             // so once the steps are done.
             QVERIFY(QDir(r.dataFolder).removeRecursively());
             r.Window().App()->loggers.Edit(kChosen, [](LoggerRecord &record) {
                 record.autoPhase = LoggerRecord::AutoPhase::ViewsBuilt;
                 record.viewCountdown = 0;
             });
         },
         [](Run &r) { r.rig.f.Tick(); },
         [](Run &r) {
             QVERIFY(r.rig.f.Files().isEmpty());
             const QString told = r.Prompts().Texts().join(QLatin1Char('|'));
             // Readings of a logger that held no serial number name no
             // serial number either.
             const QString logger = r.rig.chosenSerial.isEmpty()
                                        ? QStringLiteral("the logger")
                                        : QStringLiteral("logger %1").arg(r.rig.chosenSerial);
             QVERIFY2(told.contains(QStringLiteral("Not written for ") + logger), qPrintable(told));
         },
         false, true, "GENERAL_AUTO_SAVE_LOGGER=1\r\n"},
        Quiet({QStringLiteral("template compatibility check"),
               [](Run &r) {
                   // The page is locked for the chosen logger's product, and
                   // then its configuration names another.
                   r.Window().on_m_actionLock_triggered();
                   r.Window().App()->loggers.Edit(kChosen, [](LoggerRecord &record) {
                       record.productCode = QStringLiteral("KQ-HH-S-8-L");
                   });
               },
               [](Run &r) {
                   r.Window().m_checkTemplate = true;
                   r.rig.f.Tick();
               },
               [](Run &r) {
                   // The chosen logger is read again, to show its own
                   // configuration.
                   QCOMPARE(r.rig.Held().frames, QStringList({QStringLiteral("................\r\n"),
                                                               QStringLiteral(".00\r\n"), QStringLiteral(".0C\r\n")}));
               }}),
        {QStringLiteral("close"), nullptr, [](Run &r) { r.Window().close(); },
         [](Run &r) {
             QVERIFY(r.rig.Held().saved);
             const QStringList added = r.NewFiles();
             QCOMPARE(added.size(), 1);
             CheckSavedFile(r, added.first());
         }},
    };
    return commands;
}


} // namespace

class TestHeldRecords : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase();
    void commandWhileAsking_data();
    void commandWhileAsking();
    void reportPaintedWhileAnotherLoggerGoes_data();
    void reportPaintedWhileAnotherLoggerGoes();

private:
    QTemporaryDir m_dir;
    QStringList m_tls;
};

void TestHeldRecords::initTestCase()
{
    UseFixtureHashCost();
    QVERIFY(m_dir.isValid());
    m_tls = SmtpServer::TrustedTls(m_dir.path(), reportsend::kUser, reportsend::kPassword);
    QVERIFY(!m_tls.isEmpty());
}

void TestHeldRecords::commandWhileAsking_data()
{
    AddRows(Commands());
}

void TestHeldRecords::commandWhileAsking()
{
    QFETCH(QString, command);
    QFETCH(int, disruption);
    const Command &c = Named(Commands(), command);
    const auto what = Disruption(disruption);
    static int runs = 0;
    Run r;
    r.dataFolder = r.rig.f.DataFolder();
    QByteArray adminFile;
    if (c.mail) {
        r.server = std::make_unique<SmtpServer>(m_dir.filePath(QStringLiteral("server%1").arg(++runs)), m_tls);
        QVERIFY(r.server->port() != 0);
        adminFile = reportsend::AdminFile(QStringLiteral("localhost"), r.server->port());
    } else {
        adminFile = "[SETTINGS]\r\nADMIN_PROD_PATH=" + r.rig.f.folder.Path(QStringLiteral("prod")).toUtf8()
                    + "\r\nREPORT_ACCOUNT_HOST=localhost\r\nREPORT_ACCOUNT_PORT=9\r\n";
    }
    if (what == Disruption::HeldSwapped)
        r.rig.chosenSerial.clear();
    r.rig.Start(adminFile, c.settings);
    if (c.prepare)
        c.prepare(r);
    QDir().mkpath(r.rig.f.folder.Path(QStringLiteral("prod")));
    const QString logBefore = r.ProductionLog();
    r.rig.TakeBefore();
    r.rig.DisruptWhileAsking(what);

    c.run(r);

    QVERIFY2(!r.Prompts().whileOpen, "the command asked nothing");
    const bool acts = HeldStays(what) || c.asksLast;
    CheckBystanders(r.rig, acts ? QList<int>{kChosen} : QList<int>{});
    const QString held = what == Disruption::HeldSwapped ? QString() : kSerials[kChosen];
    CheckNamesNone(r.NewAudit().toLatin1(), OthersThan(held), "the audit trail");
    CheckNamesNone(r.ProductionLog().mid(logBefore.size()).toLatin1(), OthersThan(held), "the production log");
    if (acts) {
        c.acted(r);
        QVERIFY(r.rig.GoneWarnings(kSerials[kChosen]).isEmpty());
        return;
    }
    // Nothing was written for the chosen logger, and nothing else for
    // anyone.
    QCOMPARE(r.rig.f.Frames(kChosen), r.rig.before[kChosen].frames);
    QCOMPARE(r.rig.f.Files(), r.rig.filesBefore);
    QCOMPARE(r.ProductionLog(), logBefore);
    if (r.server)
        QVERIFY(!r.server->exists(QStringLiteral("1.json")));
    if (!r.pdf.isEmpty())
        QVERIFY(!QFile::exists(r.pdf));
    QVERIFY(!r.Window().m_transferRunning);
    if (!command.contains(QLatin1String("locked")) && !command.contains(QLatin1String("template compatibility")))
        QVERIFY(!r.Window().m_pageLocked);
    // One warning names the logger that went: by its serial number, by its
    // port when it had none.
    const QStringList naming = r.rig.GoneWarnings(r.rig.GoneName(what));
    QVERIFY2(naming.size() == (c.tellsGone ? 1 : 0), qPrintable(r.Prompts().Texts().join(QStringLiteral(" | "))));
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
    Run r;
    r.rig.Start();
    MainWindow &window = r.Window();
    const QPointer<QWidget> shownGraph = window.GraphWidget();
    // Another logger is unplugged while the dialog is open: the 1 s tick
    // drops it and the next 10 ms tick shows the list's new first row.
    r.Prompts().whileOpen = [&r, dropped] {
        r.rig.Unplug(dropped);
        r.rig.f.Tick();
    };
    PrintToPdf(r);
    if (preview)
        window.on_m_actionPrintPreview_triggered();
    else
        window.on_m_actionPrintPrint_triggered();

    QVERIFY(!r.Prompts().whileOpen);
    QCOMPARE(window.App()->loggers.Count(), kLoggers - 1);
    // The window shows its new first row in plots made anew.
    QVERIFY(shownGraph.isNull());
    const auto *graph = qobject_cast<CPlot *>(window.GraphWidget());
    QVERIFY(graph && graph->title().text().startsWith(r.rig.f.Record(0).serialNumber));
    // The chosen logger's report with its own graph (titled with its serial
    // number and product) and histogram.
    const QString graphPage = PageText(r.pdf, 1);
    QVERIFY2(graphPage.contains(kSerials[kChosen] + QStringLiteral(" KQ-CC-S-8-L")), qPrintable(graphPage));
    const QString histogramPage = PageText(r.pdf, 2);
    QVERIFY2(histogramPage.contains(kSerials[kChosen] + QStringLiteral(" Int.Temp")), qPrintable(histogramPage));
    for (const QString &page : {graphPage, histogramPage})
        for (const int other : {0, 2})
            QVERIFY2(!page.contains(kSerials[size_t(other)]), qPrintable(kSerials[size_t(other)] + " in " + page));
}

QTEST_MAIN(TestHeldRecords)
#include "tst_heldrecords.moc"
