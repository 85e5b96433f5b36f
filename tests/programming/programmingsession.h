#pragma once

// A logger emulated on a pseudo-terminal, attached to a timer-test window
// and selected, for the tests that program it from the window and follow
// the programming until its configuration reads back.

#include "mainwindow/mainwindow.h"
#include "mainwindow/timerfixture.h"

#include "link/cgestionserie.h"
#include "link/configimage.h"
#include "link/linkfixture.h"

#include "support/progresswait.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <tuple>

namespace programmingsession {

using timerfixture::TimerFixture;
using Image = std::array<quint8, kConfigImageBytes>;

constexpr int kWaitMs = 60000;
constexpr int kTickMs = 25;

// An emulator's memory decoded as the program decodes a read.
inline std::unique_ptr<LoggerRecord> DecodedImage(const QByteArray &image, int firmware)
{
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = quint16(firmware);
    record->imageWork = ToImage(image);
    FakeLinkHost host;
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware) {
        LinkHost::SwapConfigByteOrder(record->imageWork.data());
        CGestionSerie::DecodeConfigNew(*record, true, host);
    } else {
        CGestionSerie::DecodeConfigOld(*record, false, host);
    }
    return record;
}

// The lines of the one production log in `folder`; none when there is not
// exactly one.
inline QList<QByteArray> ProductionLogLines(const QString &folder)
{
    const QStringList logs = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files);
    QFile log(QDir(folder).filePath(logs.value(0)));
    if (logs.size() != 1 || !log.open(QIODevice::ReadOnly))
        return {};
    return log.readAll().split('\n');
}

// Both timers of the window once; true when no request of the link or the
// window is left for them, so the page shows what the record holds.
inline bool PageSettled(TimerFixture &f)
{
    CMainApp &app = *f.window->App();
    app.Timer();
    f.Tick();
    return !app.loggerPageRequest && !app.headerRequest && !app.programTimesRequest && !f.window->m_refreshSensors
           && !f.window->m_rebuildViews;
}

// The links of the loggers listed have sent all they were given (data
// files have none).
inline bool LinksIdle(const TimerFixture &f)
{
    const auto locked = f.Window()->App()->loggers.Lock();
    for (const LoggerRecord &record : *locked)
        if (record.link && (record.link->QueueLength() != 0 || record.link->WritePending()))
            return false;
    return true;
}

struct Programming {
    TimerFixture f;
    LoggerEmulator emulator{EmulatorScript()};
    QByteArray startImage;
    int firmware = 306;
    int row = -1;

    bool Start(int firmwareVersion, const QByteArray &image, const QStringList &options = {})
    {
        firmware = firmwareVersion;
        startImage = image;
        const QString path = emulator.WriteFile(QStringLiteral("start.bin"), image);
        const QString port = emulator.Start(QStringList{"--firmware", QString::number(firmware), "--image", path}
                                            + options);
        if (port.isEmpty())
            return false;
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        row = f.AttachEmulated(port, quint16(firmware), kWaitMs);
        if (row < 0)
            return false;
        // Selecting a logger that was never downloaded reads its
        // configuration again. What is typed on the page goes into the
        // record, which that read overwrites: the page is the user's only
        // once the read has landed.
        const auto reads = f.Record(row).configReads;
        f.Select(row);
        return QTest::qWaitFor([&] { return f.Record(row).configReads > reads; }, kWaitMs);
    }

    bool PageSettled() { return programmingsession::PageSettled(f); }

    template <typename T>
    T *Widget(const char *name) const
    {
        return f.window->findChild<T *>(QLatin1String(name));
    }

    // Both timers of the window and the controller's 10 ms timer, until
    // the follow-up has ended, as long as the emulated logger takes frames
    // or the write bar moves.
    bool FollowToTheEnd()
    {
        auto *bar = Widget<QProgressBar>("m_progressBarWrite");
        return progresswait::WaitWhileMoving(
            [this] {
                f.window->App()->Timer();
                f.window->Timer100ms();
                return !f.window->m_transferRunning;
            },
            [this, bar] { return std::make_tuple(emulator.LogSize(), bar->value(), bar->format()); });
    }

    // The timers of the window and the controller, as long as the logger
    // takes frames or its link sends, until done() holds.
    bool Follow(const std::function<bool()> &done)
    {
        CComm &link = *f.links.at(size_t(row));
        return progresswait::WaitWhileMoving(
            [this, &done] {
                if (done())
                    return true;
                f.window->App()->Timer();
                f.window->Timer();
                f.window->Timer100ms();
                return false;
            },
            [this, &link] { return std::make_tuple(emulator.LogSize(), link.QueueLength(), link.WritePending()); });
    }

    QStringList Commands() const { return emulator.Commands(); }
    bool Received(const QString &code) const
    {
        for (const QString &frame : Commands())
            if (frame.startsWith(code))
                return true;
        return false;
    }

    std::unique_ptr<LoggerRecord> EmulatorRecord() const { return DecodedImage(emulator.Image(), firmware); }
};

} // namespace programmingsession
