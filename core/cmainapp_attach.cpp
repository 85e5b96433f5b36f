#include "core/cmainapp.h"

#include "files/cfilestore.h"
#include "link/ccomm.h"
#include "link/cmsd.h"
#include "link/loggername.h"

#include <QDir>

bool CMainApp::AttachLogger(const QString &name, AttachKind kind, int flowControl)
{
    if (name.isEmpty())
        return false;
    return kind == AttachKind::SerialPort ? AttachSerialPort(name, flowControl)
                                          : AttachUsbFile(name);
}

bool CMainApp::AttachSerialPort(const QString &portName, int flowControl)
{
    const auto locked = loggers.Lock();
    // A port is one logger: a second record would start a second link on it.
    if (locked.RowOfPort(portName) != -1)
        return false;
    // The link finds its record by the port, which stays when rows move.
    m_links.push_back(std::make_unique<CComm>(this, locked->size(), portName));
    // A logger plugged in again, or another on the port a dropped one had,
    // is a record of its own: nothing held for the one before reaches it.
    loggers.Append(*LoggerRecord::OnPort(portName, m_links.back().get(), flowControl));
    return true;
}

bool CMainApp::AttachUsbFile(const QString &path)
{
    // Only a regular file inside the drive the watcher found, and no longer
    // than a logger's memory, is read.
    const std::optional<QByteArray> bytes = msd->ReadDataFile(path);
    auto record = std::make_unique<LoggerRecord>();
    // The cursors of a new record are unset, so the view is not narrowed.
    const CFileStore::OpenOutcome opened =
        bytes ? fileStore->OpenDataBytes(*bytes, *record, CMsd::ConfigToHostOrder, CFileStore::OpenAs::LiveLogger)
              : CFileStore::OpenOutcome();
    if (!opened) {
        // Attached once per plugging, so told once.
        PostNotice(tr("Warning!\n\nThe data file %1 of the USB logger drive holds no logger memory "
                      "that could be read (%2 bytes).")
                       .arg(QDir::toNativeSeparators(path), QString::number(bytes ? bytes->size() : 0)));
        return false;
    }
    if (opened.CutShort())
        PostNotice(tr("Warning!\n\nThe data file of %1 on the USB drive holds fewer readings "
                      "than its settings say (%2 of %3 values): the file was cut short.\n"
                      "Only the readings it holds are shown.")
                       .arg(LoggerName::Recorded(record->readings.recorded).Logger(),
                            QString::number(opened.takenWords), QString::number(opened.announcedWords)));
    record->dataPresent = true;
    record->rawImageFile = true;
    record->usbFilePath = path;
    record->ready = true;
    record->autoDownloadBlocked = false;
    record->readings.viewStored = false;
    record->readings.cursor1 = 0;
    record->readings.cursor2 = 0;

    const int row = loggers.Append(*record);
    mainWindow->RefreshLoggerList(false);
    mainWindow->SelectLoggerRow(row);
    programTimesRequest = true;
    {
        // The page's edit slots store nothing while it shows the new record.
        const ScopedFlag filling(window->m_fillingPage);
        mainWindow->UpdateSensorWidgets();
        mainWindow->UpdateActions();
        mainWindow->ShowLoggerHeader();
    }
    window->m_refreshSensors = true;
    mainWindow->SelectLogger(row);
    return true;
}
