#include "platform/pdfviewer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace {
const QString kXdgMime = QStringLiteral("xdg-mime");
const QStringList kQueryPdfDefault{QStringLiteral("query"), QStringLiteral("default"),
                                   QStringLiteral("application/pdf")};
} // namespace

QString PdfViewer::FindAcrobatReader()
{
    return QString();
}

bool PdfViewer::HasPdfAssociation(int timeoutMs)
{
    QProcess process;
    process.setProgram(kXdgMime);
    process.setArguments(kQueryPdfDefault);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // One bound for the whole question, start included.
    const QDeadlineTimer deadline(timeoutMs);
    process.start();
    if (!process.waitForStarted(int(deadline.remainingTime())))
        return false;
    if (!process.waitForFinished(int(deadline.remainingTime()))) {
        process.kill();
        process.waitForFinished(kKillWaitMs);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

bool PdfViewer::Available(int timeoutMs)
{
    return !FindAcrobatReader().isEmpty() || HasPdfAssociation(timeoutMs);
}

bool PdfViewer::OpenFileInViewer(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The desktop services belong to the GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
