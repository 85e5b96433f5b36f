#include "core/cmainapp.h"

#include "core/heldrecord.h"
#include "core/rowremoval.h"

#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "link/cmsd.h"
#include "platform/serialports.h"
#include "reports/csendemail.h"
#include "useradmin/cuseradmin.h"

#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

// --- 10 ms timer ---------------------------------------------------------------

void CMainApp::Timer()
{
    TakeRequests();
    // Every box and dialog of the window runs an event loop in which this
    // timer ticks again: while one is open, the boxes this timer opens by
    // itself wait, their requests raised and their notices kept, and each
    // opens once it has closed. The password dialog is one of them: a
    // request raised while it is open waits for it. One dialog a tick; a
    // record still waiting raises the request again for the next.
    const bool boxOpen = mainWindow->BoxOpen();
    if (!boxOpen && TakeRequest(passwordRequest)) {
        RunPasswordStep();
        if (PasswordRecord() != 0)
            passwordRequest = true;
    }
    ApplyProgress();
    ServiceUsbDrive();
    if (boxOpen)
        return;
    FinishEmailJob();
    ShowNotices();
}

void CMainApp::ShowNotices()
{
    // Each taken as its box opens: the box before it runs an event loop in
    // which a logout may end the session the next one was for, or its
    // logger leave the list.
    while (noticeRequest.load()) {
        const std::optional<QString> text = TakeNotice();
        if (!text)
            return;
        mainWindow->ShowInformation(*text);
    }
}

void CMainApp::TakeRequests()
{
    if (TakeRequest(loggerPageRequest))
        mainWindow->ShowLogger();
    if (TakeRequest(actionsRequest))
        mainWindow->UpdateActions();
    if (TakeRequest(headerRequest))
        mainWindow->ShowLoggerHeader();
    if (TakeRequest(programTimesRequest)) {
        RecomputeProgramTimes();
        mainWindow->UpdateProgramPanel();
    }
}

namespace {

// Marks the record whose password dialog is open for as long as the step
// that opened it runs: its configuration reads meanwhile do not put it in
// line again. Made under the list's lock together with taking the record
// from the line, and ended after its answer is stored.
class PasswordDialogMark {
public:
    PasswordDialogMark(LinkHost &host, quint64 listId) : m_host(host) { m_host.SetPasswordDialogRecord(listId); }
    ~PasswordDialogMark() { m_host.SetPasswordDialogRecord(0); }
    PasswordDialogMark(const PasswordDialogMark &) = delete;
    PasswordDialogMark &operator=(const PasswordDialogMark &) = delete;

private:
    LinkHost &m_host;
};

} // namespace

void CMainApp::RunPasswordStep()
{
    // The request is for the first record whose configuration asked, that
    // is still listed and whose password does not hold yet; a record that
    // left the list while it waited, or whose password was accepted or
    // whose read or write choice was made meanwhile, is passed over, and
    // with nobody waiting nobody is asked. The record is held by its list
    // number across the dialog, whose event loop may drop it and bring
    // another logger on its port.
    std::optional<HeldRecord> held;
    std::optional<PasswordDialogMark> mark;
    quint32 word = 0;
    {
        const auto locked = loggers.Lock();
        const LoggerRecord *record = nullptr;
        int row = -1;
        while (!record) {
            const quint64 asked = TakePasswordRecord();
            if (asked == 0)
                return;
            row = locked.RowOfRecord(asked, -1);
            record = locked.RecordAtRow(row);
            if (record && PasswordHolds(*record))
                record = nullptr;
        }
        if (record->portName.isEmpty())
            return;
        held = HeldRecord::Hold(loggers, row);
        word = record->held.passwordWord;
        mark.emplace(*this, held->listId);
    }

    const ControllerWindow::PasswordAnswer answer = mainWindow->AskLoggerPassword(*held, word);

    // The answer belongs to this record only. When it has gone meanwhile,
    // nobody gets it, and the user is told.
    const int row = held->FindAgain(loggers, [this](const QString &text) { mainWindow->Warn(text); });
    if (row < 0)
        return;
    bool refused = false;
    {
        const auto locked = loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(locked.RowOfRecord(held->listId, row));
        if (!record)
            return;
        SetEnteredPassword(held->listId, answer.enteredPassword);
        record->readWithoutPassword = record->readWithoutPassword || answer.readWithoutPassword;
        record->writeWithoutPassword = record->writeWithoutPassword || answer.writeWithoutPassword;
        const bool choiceMade = record->readWithoutPassword || record->writeWithoutPassword;

        word = record->held.passwordWord;
        const quint32 stored = word & PasswordBits::kPasswordMask;
        const bool wrong = stored != 0 && stored != (quint32(answer.enteredPassword) & PasswordBits::kPasswordMask);
        refused = wrong && !choiceMade;
        // The page shows the password that opened the logger, and Program
        // writes it, while the draft follows the logger; a password the
        // user typed for the draft stays.
        if (!wrong && record->draft == LoggerRecord::Draft::AsRead) {
            const quint32 typed = quint32(answer.enteredPassword) & ~PasswordBits::kRights;
            record->passwordWord = (record->passwordWord & PasswordBits::kRights) | typed;
        }
        if (!refused) {
            if (!choiceMade)
                record->passwordAccepted = true;
            if (CComm *link = record->link) {
                link->QueueWokenCommand(CComm::kCmdEnd);
                link->QueueReadBytes(kConfigReadAddress, kConfigReadLength);
            }
        }
    }
    if (!refused)
        window->m_rebuildViews = false;
    mainWindow->UpdateActions();
}

void CMainApp::ApplyProgress()
{
    int word = progressRequest.load();
    if (word == 0)
        return;
    if (word & Progress::kStart) {
        mainWindow->StartWriteProgress(progressMaximum.load());
        progressRequest.fetch_and(~Progress::kStart);
        progressRequest.fetch_or(Progress::kRunning);
        word = progressRequest.load();
    }
    if (word & (Progress::kValue | Progress::kRunning)) {
        mainWindow->SetWriteProgress(0, progressValue.load());
        progressRequest.fetch_and(~Progress::kValue);
        word = progressRequest.load();
    }
    if (word & Progress::kCancel) {
        mainWindow->SetWriteProgress(kResetProgressMaximum, 0);
        progressRequest = 0;
    } else if (word & Progress::kFinish) {
        mainWindow->SetWriteProgress(0, progressMaximum.load());
        progressRequest = 0;
    }
}

void CMainApp::ServiceUsbDrive()
{
    if (msd->state.load() == CMsd::kFound) {
        int expected = CMsd::kFound;
        if (msd->state.compare_exchange_strong(expected, CMsd::kAttached))
            AttachLogger(msd->UsbFilePath(), AttachKind::UsbFile);
    }
    if (msd->state.load() == CMsd::kGone) {
        msd->state = CMsd::kIdle;
        msd->ClearUsbFilePath();
        // Every raw image goes, also one the user opened from a disk: they
        // cannot be told apart from the drive's own file.
        const auto locked = loggers.Lock();
        for (LoggerRecord &record : *locked) {
            if (record.rawImageFile)
                record.disconnected = true;
        }
    }
}

// --- E-mail job ------------------------------------------------------------------

void CMainApp::StartEmailJob(int row)
{
    if (emailJob) {
        if (const std::optional<HeldRecord> held = HeldRecord::Hold(loggers, row))
            m_pendingEmails << *held;
        return;
    }
    CSendEmail::Account account;
    account.host = settings.smtpServerAddress;
    account.port = settings.smtpServerPort;
    account.user = settings.smtpUserName;
    account.password = settings.smtpPassword;
    account.senderName = settings.smtpSenderName;
    account.senderEmail = settings.smtpSenderEmail;
    account.recipientName = settings.smtpRecipientName;
    account.recipientEmail = settings.smtpRecipientEmail;
    account.subject = settings.smtpSubject;
    account.attachedFiles = settings.smtpAttachedFiles;
    emailJob = new CSendEmail(
        this, this, account,
        [this](int jobRow, const QString &type, const QString &folder) {
            return mainWindow->WriteAttachment(jobRow, type, folder);
        },
        [this](int value) { mainWindow->SetGraphProgress(true, value); });
    m_emailSession = Session();
    emailJob->Start(row);
}

int CMainApp::PendingEmailJobs() const
{
    const auto locked = loggers.Lock();
    return int(std::count_if(m_pendingEmails.cbegin(), m_pendingEmails.cend(), [&locked](const HeldRecord &held) {
        return locked.RowOfRecord(held.listId, held.row) >= 0;
    }));
}

void CMainApp::StartNextEmailJob()
{
    while (!m_pendingEmails.isEmpty()) {
        const HeldRecord next = m_pendingEmails.takeFirst();
        const int row = loggers.Lock().RowOfRecord(next.listId, next.row);
        if (row >= 0) {
            StartEmailJob(row);
            return;
        }
    }
}

void CMainApp::RecordsRemoved(const QList<int> &removed)
{
    selectedLoggers = RowRemoval::RowsAfter(selectedLoggers, removed);
    // The typed passwords go with their loggers and files.
    ForgetPasswordsOfGoneRecords();
}

void CMainApp::FinishEmailJob()
{
    if (!emailJob || emailJob->state != CSendEmail::kStateIdle)
        return;
    // Taken out first: the message box below runs an event loop in which
    // this timer ticks again.
    std::unique_ptr<CSendEmail> ended(emailJob);
    emailJob = nullptr;
    ended->timer->stop();
    const bool sent = ended->sent;
    const QString failure = ended->failure;
    ended.reset();
    mainWindow->SetGraphProgress(false, 0);
    mainWindow->UpdateActions();
    // A job of a session that has ended mailed the last user's readings:
    // the next user is not told of it.
    const bool toldHere = m_emailSession == Session();
    StartNextEmailJob();
    if (!sent && toldHere)
        mainWindow->ShowInformation(QString::fromLatin1(kEmailFailedText) + failure);
}

// --- 1 s timer -------------------------------------------------------------------

void CMainApp::Timer1Sec()
{
    StartPdfViewerLookup();
    // Ports the last pass found are listed before the next pass starts, so
    // that pass sees them in use.
    AttachFoundPorts();
    if (!portScanner->isRunning())
        portScanner->start();
    ServiceLoggerLinks();
    mainWindow->RefreshLoggerList(false);
    userAdmin->LogoutCountdownTick();
}

void CMainApp::AttachFoundPorts()
{
    // Held across taking and appending, so no scan sees a found port free.
    const auto locked = loggers.Lock();
    for (const QString &port : TakeFoundPorts())
        AttachLogger(port, AttachKind::SerialPort);
}

void CMainApp::ServiceLoggerLinks()
{
    // Drop: a record that moves into the place of a dropped one is looked
    // at a second later.
    for (int i = 0; i < loggers.Count(); ++i)
        DropDisconnected(i);
    // Start.
    for (int i = 0; i < loggers.Count(); ++i)
        StartLinkIfWanted(i);
}

void CMainApp::DropDisconnectedLoggers()
{
    // From the last row, so that no record moves into a row already passed.
    for (int i = loggers.Count() - 1; i >= 0; --i)
        DropDisconnected(i);
}

bool CMainApp::DropDisconnected(int index)
{
    CComm *link = nullptr;
    LoggerName logger;
    QString port;
    {
        const auto locked = loggers.Lock();
        const LoggerRecord &record = locked->at(index);
        if (!record.disconnected)
            return false;
        if (!record.rawImageFile)
            link = record.link;
        logger = LoggerName::Of(record);
        port = record.portName;
    }

    // The receive side writes into the record until its thread has ended;
    // the wait is in the GUI thread and without the records lock, which the
    // thread may need to finish its turn.
    if (link && link->isRunning()) {
        link->RequestStop();
        link->wait();
        link->ClosePort();
        if (progressRequest.load() & Progress::kRunning) {
            PostProgress(Progress::kCancel, 0, 0);
            ApplyProgress();
        }
    }
    // A logger that goes while it sends its readings or takes a new
    // configuration leaves work undone that nobody would see otherwise. A
    // programming is stopped as any stop of the link: one box with what of
    // it reached the logger, and its follow-up ends without a word of its
    // own. The link's thread has ended, so no more of it goes out.
    if (link) {
        if (link->Receiver()->DownloadActive())
            PostNotice(tr("Warning!\n\n%1 was disconnected during the download.\nIts readings were not "
                          "downloaded: put it back in the cradle and press Download.")
                           .arg(LoggerName::Capitalised(logger.LoggerOnPort())));
        else
            StopCommandOnPort(port, link->QueuedFrames(), StoppedCommand::Reason::PortLost);
    }

    std::unique_ptr<CComm> released;
    bool empty = false;
    {
        const auto locked = loggers.Lock();
        LoggerRecord &record = (*locked)[index];
        // However it leaves the list (its port gone, Disconnect Logger), a
        // logger whose draft the user typed, or whose programming is not
        // verified, comes back with its draft as it stands now that its link
        // has ended.
        RememberDraft(record);
        released = ReleaseLink(record.link);
        record.link = nullptr;
        locked->removeAt(index);
        empty = locked->isEmpty();
    }
    released.reset();

    RecordsRemoved({index});

    if (empty) {
        currentLogger = -1;
    } else {
        currentLogger = 0;
        mainWindow->RefreshListAndSelect(0);
    }
    window->m_rebuildViews = true;
    window->m_refreshAdminInfo = true;
    headerRequest = true;
    return true;
}

std::unique_ptr<CComm> CMainApp::ReleaseLink(CComm *link)
{
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        if (it->get() == link) {
            std::unique_ptr<CComm> released = std::move(*it);
            m_links.erase(it);
            return released;
        }
    }
    return nullptr;
}

bool CMainApp::StartLinkIfWanted(int index)
{
    QString port;
    int flow = 0;
    CComm *link = nullptr;
    bool start = false;
    bool swappedIn = false;
    {
        const auto locked = loggers.Lock();
        LoggerRecord &record = (*locked)[index];
        link = record.link;
        swappedIn = std::exchange(record.swappedIn, false) && link;
        start = !record.fromFile && record.usbFilePath.isEmpty() && record.linkWanted && link
                && !link->PortOpen() && !record.portName.isEmpty() && !link->isRunning()
                && !link->StopRequested();
        port = record.portName;
        flow = record.flowControl;
    }
    if (!start && !swappedIn)
        return false;
    if (start)
        link->StartLink(port, SerialPorts::kLoggerBaud, flow);
    // Another logger put on a running link's port is shown as one whose link
    // starts: its row made current, its clock read.
    mainWindow->RefreshListAndSelect(index);
    link->QueueWokenCommand(CComm::kCmdClock);
    // The views no longer show the readings of the logger taken out.
    if (swappedIn)
        window->m_rebuildViews = true;
    return true;
}
