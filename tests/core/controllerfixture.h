#pragma once

// Shared by the controller tests: a main window that records what the
// controller asks of it, a secret store in memory, and a controller whose
// settings files and user folder lie in a temporary folder.

#include "core/cmainapp.h"
#include "core/controllerwindow.h"
#include "files/secretstore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class FakeControllerWindow : public ControllerWindow {
public:
    // Every call in order, with its arguments.
    QStringList calls;
    // Answer of the password dialog, and what happens while it is open.
    PasswordAnswer passwordAnswer;
    std::function<void()> whilePasswordDialogOpen;
    QList<quint32> passwordWordsAsked;
    // The loggers the dialogs named, in order.
    QStringList passwordLoggersAsked;
    QStringList informations;
    QStringList warnings;
    // A box of the window is open, as the test says.
    bool boxOpen = false;

    int Count(const QString &call) const { return calls.count(call); }

    void ShowLogger() override { calls << QStringLiteral("ShowLogger"); }
    void ShowLoggerHeader() override { calls << QStringLiteral("ShowLoggerHeader"); }
    void UpdateActions() override { calls << QStringLiteral("UpdateActions"); }
    void UpdateProgramPanel() override { calls << QStringLiteral("UpdateProgramPanel"); }
    void UpdateSensorWidgets() override { calls << QStringLiteral("UpdateSensorWidgets"); }
    void RefreshLoggerList(bool force) override
    {
        calls << QStringLiteral("RefreshLoggerList(%1)").arg(force);
    }
    void RefreshListAndSelect(int row) override
    {
        calls << QStringLiteral("RefreshListAndSelect(%1)").arg(row);
    }
    void SelectLoggerRow(int row) override { calls << QStringLiteral("SelectLoggerRow(%1)").arg(row); }
    void SelectLogger(int row) override { calls << QStringLiteral("SelectLogger(%1)").arg(row); }
    void SetWriteProgress(int maximum, int value) override
    {
        calls << QStringLiteral("SetWriteProgress(%1,%2)").arg(maximum).arg(value);
    }
    void StartWriteProgress(int maximum) override { calls << QStringLiteral("StartWriteProgress(%1)").arg(maximum); }
    void SetGraphProgress(bool visible, int value) override
    {
        calls << QStringLiteral("SetGraphProgress(%1,%2)").arg(visible).arg(value);
    }
    PasswordAnswer AskLoggerPassword(const HeldRecord &logger, quint32 passwordWord) override
    {
        calls << QStringLiteral("AskLoggerPassword");
        passwordWordsAsked << passwordWord;
        passwordLoggersAsked << logger.logger.Logger();
        // The dialog is a box of the window while it is open, as the
        // window's own counts it.
        const QScopedValueRollback<bool> open(boxOpen, true);
        if (whilePasswordDialogOpen)
            whilePasswordDialogOpen();
        return passwordAnswer;
    }
    bool BoxOpen() const override { return boxOpen; }
    void ShowInformation(const QString &text) override
    {
        calls << QStringLiteral("ShowInformation");
        informations << text;
    }
    void Warn(const QString &text) override
    {
        calls << QStringLiteral("Warn");
        warnings << text;
    }
    // Writes a small file of the type into the folder.
    QString WriteAttachment(int row, const QString &type, const QString &folder) override
    {
        calls << QStringLiteral("WriteAttachment(%1,%2)").arg(row).arg(type);
        QFile file(folder + QStringLiteral("/attachment.") + type);
        if (!file.open(QIODevice::WriteOnly) || file.write(type.toLatin1()) != type.size())
            return QString();
        return file.fileName();
    }
};

class MemorySecretStore : public SecretStore {
public:
    QHash<QString, QString> secrets;
    SecretResult Read(const QString &key) override
    {
        SecretResult result;
        result.status = secrets.contains(key) ? SecretResult::Status::Ok : SecretResult::Status::NotFound;
        result.secret = secrets.value(key);
        return result;
    }
    SecretResult Write(const QString &key, const QString &secret) override
    {
        secrets[key] = secret;
        SecretResult result;
        result.status = SecretResult::Status::Ok;
        return result;
    }
    SecretResult Remove(const QString &key) override
    {
        secrets.remove(key);
        SecretResult result;
        result.status = SecretResult::Status::Ok;
        return result;
    }
};

// A folder for the settings files and the user folder of one test.
struct ControllerFolder {
    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();

    ~ControllerFolder() { qunsetenv(kVolumesVariable); }

    QString Path(const QString &name) const { return dir.filePath(name); }

    // A folder that stands in for the USB logger's drive, with its command
    // file; the watcher finds it by its label.
    static constexpr const char *kVolumesVariable = "VENTRAPLUS_EXTRA_VOLUMES";
    QString DrivePath(const QString &name = QString()) const
    {
        return dir.filePath(QStringLiteral("drive/") + name);
    }
    void MakeDrive() const
    {
        QDir().mkpath(DrivePath());
        WriteFile(QStringLiteral("drive/CMD.TXT"), QByteArray());
        qputenv(kVolumesVariable, "TalloUSB=" + QFile::encodeName(DrivePath()));
    }
    QString WriteDriveFile(const QString &name, const QByteArray &bytes) const
    {
        MakeDrive();
        WriteFile(QStringLiteral("drive/") + name, bytes);
        return DrivePath(name);
    }

    void WriteFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QByteArray ReadFile(const QString &name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Options that keep the controller inside the folder: no serial port
    // is scanned unless `ports` lists it, and no PDF viewer is asked.
    CMainApp::Options Options(bool pdfViewer = false,
                              std::function<QStringList()> ports = [] { return QStringList(); }) const
    {
        CMainApp::Options options;
        options.appDir = dir.path();
        options.configDir = dir.path();
        options.userHome = dir.path();
        options.secretStore = secrets;
        options.pdfViewerAvailable = [pdfViewer] { return pdfViewer; };
        options.portLister = std::move(ports);
        return options;
    }
};

// A raw memory image of the USB logger as its drive holds it: the 256-byte
// configuration little-endian, the table, then big-endian sample words.
inline QByteArray UsbDriveImage(const QByteArray &serial, const QList<quint16> &words)
{
    QByteArray image(512, '\0');
    image[0] = char(0xA5); // raw image mark in the firmware word's high byte
    image[1] = char(0x02); // device type of the USB model
    image[14] = char(60);  // interval 60 s, little-endian
    image[16] = char(0x40);
    const int pointer = words.size() * 2; // write pointer in bytes
    image[32] = char(pointer & 0xFF);
    image[33] = char(pointer >> 8);
    for (int i = 0; i < serial.size(); ++i)
        image[64 + i] = serial[i];
    for (quint16 word : words) {
        image.append(char(word >> 8));
        image.append(char(word & 0xFF));
    }
    return image;
}
