#pragma once

#include "settings/ftpget.h"
#include "settings/updatesignature.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class FtpWorker;
class QSaveFile;
class QTimer;
namespace Ui {
class CUpdate;
}

// The update check: asks the update server (FTP) for "install.ini", offers a
// newer release, fetches the updater's signed manifest and then the updater
// into a private temporary folder, starts it only when the manifest is signed
// for the release on offer and names the updater's bytes, and closes the main
// window once it runs. Without a public key to verify with, nothing is asked
// or fetched. Every file has a size bound: a transfer is cut as soon as it
// passes it, or not begun when the server tells a larger size, and fails like
// any other. What arrives goes straight to the file, which is kept only once
// complete (the updater only when it is the one the manifest names). A
// 100 ms timer steps the states; each transfer runs on a thread of its own
// (FtpWorker), whose end the next tick takes up, and stops when the check
// goes. The dialog shows the steps; the silent check at start never shows
// it. The folder goes with the check, unless the updater started from it.
class CUpdate : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStateIdle = 0;
    static constexpr int kStateCheck = 100;
    static constexpr int kStateGetInfo = 109;
    static constexpr int kStateCompare = 110;
    static constexpr int kStateGetUpdater = 120;
    static constexpr int kStateWaitUpdater = 129;
    static constexpr int kStateStartUpdater = 130;
    static constexpr int kStateClose = 140;
    static constexpr int kStateDone = 10000;

    static constexpr int kTickMs = 100;
    static constexpr const char *kInfoFile = "install.ini";
    static constexpr const char *kUpdaterFile = "Upgrade.exe";
    // Beside the updater on the server (see UpdateSignature).
    static constexpr const char *kManifestSuffix = ".manifest";
    static constexpr const char *kSignatureSuffix = ".manifest.sig";
    // "install.ini", the manifest and its signature hold a few lines; much
    // more is no file of a release.
    static constexpr qint64 kMaxInfoBytes = 16 * 1024;
    // Far above any updater of ours.
    static constexpr qint64 kMaxUpdaterBytes = 64 * 1024 * 1024;

    // Where the update is published; from the admin settings file.
    struct Server {
        QString host;
        int port = 21;
        QString user;
        QString password;
        QString publicKeyHex;
    };

    // `mainWindow` owns the check and is closed once the updater runs; the
    // dialog is a window of its own.
    CUpdate(QWidget *mainWindow, const Server &server);
    ~CUpdate() override;

    // What the check asks the user and of the user; the main window routes
    // them through its prompts. By default message boxes without a parent.
    // The update question; true for OK.
    std::function<bool()> askUpgrade;
    // A message about an update that was not started.
    std::function<void(const QString &)> showMessage;
    // Whether the logged-in user may install an update.
    std::function<bool()> isAdministrator;
    // How long a transfer may stand still; tests change it.
    int transferIdleTimeoutMs = FtpGet::kIdleTimeoutMs;
    // The largest updater fetched; tests lower it.
    qint64 updaterByteLimit = kMaxUpdaterBytes;

    // Stores the three texts; the next tick begins the check.
    void StartCheck(const QString &productName, const QString &version, const QString &buildDate);

    // Whether the check has run to its end: up to date, refused, failed,
    // or the updater started. Its dialog may still be open; the boxes of
    // its last tick (its failure's, the main window's closing) are closed.
    bool HasEnded() const;

    QString ProductName() const { return m_productName; }
    QString Version() const { return m_version; }
    QString BuildDate() const { return m_buildDate; }
    int State() const { return m_state; }
    QStringList Lines() const;
    // The private folder the downloads go to.
    QString DownloadFolder() const { return m_folder.path(); }

    // --- Pure rules ----------------------------------------------------------
    // Compares dotted version numbers part by part as numbers ("1.16.59" <
    // "1.16.100"; a missing part counts 0): negative, 0 or positive. A text
    // that is no version compares as not newer than any.
    static int CompareVersions(const QString &a, const QString &b);
    // Whether "install.ini" announces a release of `productName` newer than
    // `version`: its [MAIN] section's NAME and VERSION lines, in file order.
    static bool IsNewVersion(const QByteArray &installIni, const QString &productName, const QString &version);
    // The version of that newer release; empty when there is none.
    static QString OfferedVersion(const QByteArray &installIni, const QString &productName, const QString &version);

signals:
    // Once, at the end of the tick in which the check ended.
    void CheckEnded();

public slots:
    void on_pushButton_clicked();
    void Timer100ms();

private:
    void List(const QString &line);
    // Asks for a file of the server's product folder; the transfer's end
    // moves the state on.
    void GetFile(const QString &name);
    // At a tick of a state that waits for a transfer: takes up its end.
    void WatchTransfer();
    void ShowProgress(qint64 received, qint64 total);
    void FileFinished(const FtpGet::Result &result);
    // What a failed download tells the user: only the updater's is told.
    QString DownloadFailedText() const;
    // The largest size of the file.
    qint64 ByteLimit(const QString &name) const;
    // After a file was stored: false (and the check ended) when it is the
    // manifest's signature and the manifest does not hold.
    bool ManifestHolds(const QString &name);
    // The updater is in, the one the manifest names: start it.
    void StartUpgrade();
    void Fail(const QString &line, const QString &message);
    QString LocalPath(const QString &name) const;
    static QString NotVerifiedText();

    QWidget *m_mainWindow;
    Server m_server;
    std::unique_ptr<Ui::CUpdate> m_ui;
    QTimer *m_timer = nullptr;
    // The file of the transfer under way, and the transfer.
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<FtpWorker> m_transfer;
    QTemporaryDir m_folder;
    QString m_productName;
    QString m_version;
    QString m_buildDate;
    // The release "install.ini" offers.
    QString m_offeredVersion;
    UpdateSignature m_signature;
    // Files still to fetch before the state moves on.
    QStringList m_pending;
    int m_state = kStateIdle;
    bool m_started = false;
    bool m_endReported = false;
    bool m_stepping = false;
};
