#pragma once

// A main window for the timer tests: settings and folders of its own, boxes
// answered by a script, the admin logged in, and every timer stopped so that
// only the test ticks. Loggers are added with links of the test.

#include "mainwindow/mainwindow.h"
#include "support/recordbuilder.h"

#include "core/controllerfixture.h"
#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "link/linkfixture.h"
#include "mainwindow/scriptedprompts.h"

#include "platform/serialports.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace timerfixture {

const QString kSerial = QStringLiteral("SN-77");
// Readings of the emulated download: 21.5, 22.0, 22.5 and -1.0 degrees.
const QList<qint16> kWords{215, 220, 225, qint16(0x7F6)};

struct TimerFixture {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    std::vector<std::unique_ptr<CComm>> links;
    QString previousFolder = QDir::currentPath();

    TimerFixture() { QDir::setCurrent(folder.dir.path()); }
    ~TimerFixture()
    {
        if (window) {
            // The records point at the test's links, whose threads end
            // before the controller they write into.
            const auto locked = window->App()->loggers.Lock();
            locked->clear();
        }
        links.clear();
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    QString DataFolder() const { return folder.Path(QStringLiteral("data")); }

    // The window started, or the one still starting while a dialog of its
    // start is open.
    MainWindow *Window() const
    {
        if (window)
            return window.get();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *starting = qobject_cast<MainWindow *>(widget))
                return starting;
        return nullptr;
    }

    void Start(const QByteArray &settings, const QString &dataFolder)
    {
        QDir().mkpath(DataFolder());
        folder.WriteFile(QStringLiteral("kVox.ini"),
                         "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH="
                             + dataFolder.toUtf8() + "\r\n" + settings);
        prompts.login.AdminFirstLogin();
        MainWindow::Options options;
        options.app = folder.Options();
        options.prompts = &prompts;
        options.showHomePage = [](QWidget *, const QUrl &) {};
        window = std::make_unique<MainWindow>(options);
        for (QTimer *timer : {window->m_timer, window->m_timer100ms, window->App()->timer10ms,
                              window->App()->timer1Sec})
            timer->stop();
        prompts.messages.clear();
    }

    // A serial logger with a link that is never started: what the window
    // queues stays in the queue for the test to read. Its port is named
    // after its row unless one is given.
    int AddLogger(const std::function<void(LoggerRecord &)> &setUp, const QString &portName = QString())
    {
        CMainApp &app = *Window()->App();
        const auto locked = app.loggers.Lock();
        const int row = locked->size();
        const QString port = portName.isEmpty() ? QStringLiteral("ttyTEST%1").arg(row) : portName;
        links.push_back(std::make_unique<CComm>(&app, row, port));
        auto record = std::make_unique<LoggerRecord>();
        record->portName = port;
        record->link = links.back().get();
        record->serialNumber = kSerial;
        record->productCode = QStringLiteral("KQ-CC-S-8-L");
        record->maxTrips = 100;
        record->ready = true;
        record->flags = ConfigFlag::kIntEnabled | ConfigFlag::kCelsius;
        record->channelCount = 1;
        record->sensorPresence = SensorPresence::kInternal;
        record->intervalSeconds = 60;
        record->readings.intervalSeconds = 60;
        record->firmwareVersion = 306;
        record->startTime = QDateTime(QDate(2024, 5, 6), QTime(8, 0), Qt::LocalTime);
        record->readings.startTime = record->readings.viewStart = record->startTime;
        setUp(*record);
        app.loggers.Append(*record);
        return row;
    }
    void Select(int row) { Window()->RefreshListAndSelect(row); }
    // What the port scanner and the 1 s tick do once a logger's terminal has
    // gone: its record is marked and dropped, and every row after it moves
    // up.
    void Unplug(const QString &port)
    {
        CMainApp &app = *Window()->App();
        app.MarkPortDisconnected(port);
        app.ServiceLoggerLinks();
    }

    // A logger on an emulator's terminal with a started link that has read
    // its configuration once; the row, -1 when nothing was read in time.
    int AttachEmulated(const QString &port, quint16 firmware, int waitMs)
    {
        constexpr int kPollMs = 25;
        CMainApp &app = *window->App();
        int row = -1;
        {
            const auto locked = app.loggers.Lock();
            row = locked->size();
            links.push_back(std::make_unique<CComm>(&app, row, port));
            auto record = std::make_unique<LoggerRecord>();
            record->portName = port;
            record->link = links.back().get();
            record->firmwareVersion = firmware;
            app.loggers.Append(*record);
        }
        links.back()->StartLink(port, SerialPorts::kLoggerBaud, 0);
        links.back()->QueueCommand(CComm::kCmdEnd);
        QElapsedTimer waited;
        waited.start();
        while (Record(row).configReads == 0 && waited.elapsed() < waitMs)
            QTest::qWait(kPollMs);
        return Record(row).configReads > 0 ? row : -1;
    }

    // What the link thread does at the end of a download.
    void FinishDownload(int row)
    {
        CMainApp &app = *window->App();
        {
            const auto locked = app.loggers.Lock();
            LoggerRecord &record = (*locked)[row];
            for (int i = 0; i < kWords.size(); ++i)
                record.readings.samples[size_t(i)] = kWords[i];
            record.readings.words = record.readings.viewWords = record.readings.untrimmedCount = kWords.size();
            // Recorded under the configuration the record holds.
            RecordBuilder::Recorded(record);
            record.dataPresent = true;
            record.saved = false;
        }
        window->m_rebuildViews = true;
    }

    LoggerRecord Record(int row) const
    {
        const auto locked = Window()->App()->loggers.Lock();
        return locked->at(row);
    }
    QStringList Frames(int row) const { return links.at(size_t(row))->QueuedFrames(); }
    // The logger on a link (in the order they were added) answers a read of
    // its configuration, through the link's receive side: a consistent
    // newer-layout image with this serial number and no password. Another
    // serial number than its record holds is another logger put on its port
    // in its place.
    void ReadConfiguration(int link, const QByteArray &serial)
    {
        ImageParams params;
        params.serial = serial;
        links.at(size_t(link))->Receiver()->Feed(ConfigReply(NewLayoutImage(params), 0));
    }
    QStringList Files() const { return QDir(DataFolder()).entryList(QDir::Files, QDir::Name); }
    void Tick() { Window()->Timer(); }
    // Every audit trail file of the user folder, oldest first.
    QString AuditTrail() const
    {
        const QDir users(folder.Path(QStringLiteral(".VentraPlusUA")));
        QString text;
        for (const QString &name : users.entryList({QStringLiteral(".VentraPlusAudit*")},
                                                   QDir::Files | QDir::Hidden, QDir::Name))
            text += QString::fromUtf8(folder.ReadFile(QStringLiteral(".VentraPlusUA/") + name));
        return text;
    }
};

} // namespace timerfixture
