#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/filecommands.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace {
const char *const kCopiedNotice = "Copied to clipboard...";
constexpr int kCopiedNoticeSeconds = 1;

bool IsUnderMouse(const QWidget *widget, const QWidget *window, const QPoint &position)
{
    return widget->isVisible() && widget->rect().contains(widget->mapFrom(window, position));
}
} // namespace

void MainWindow::on_m_actionZoom_triggered()
{
    FileCommands::RunGraphCommand(FileCommands::GraphCommand::Zoom, *m_app, m_app->settings);
    UpdateActions();
}

void MainWindow::on_m_actionTrim_triggered()
{
    FileCommands::RunGraphCommand(FileCommands::GraphCommand::Trim, *m_app, m_app->settings);
    UpdateActions();
}

void MainWindow::on_m_actionTrimApply_triggered()
{
    FileCommands::RunGraphCommand(FileCommands::GraphCommand::TrimApply, *m_app, m_app->settings);
    UpdateActions();
}

void MainWindow::on_m_actionTrimReset_triggered()
{
    FileCommands::RunGraphCommand(FileCommands::GraphCommand::TrimReset, *m_app, m_app->settings);
    UpdateActions();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // The default double-click handler passes a double click here as a
    // press; only a left double click copies.
    if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton) {
        if (IsUnderMouse(m_ui->m_widgetGraph, this, event->pos())) {
            CopyToClipboard(GraphWidget());
            ShowNotice(QString::fromLatin1(kCopiedNotice), kCopiedNoticeSeconds);
        }
        if (IsUnderMouse(m_ui->m_widgetHistogram, this, event->pos()))
            CopyToClipboard(HistogramWidget());
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::CopyToClipboard(QWidget *widget)
{
    // Straight to the clipboard: no picture file in the working folder,
    // where it could meet a file of the user's.
    QApplication::clipboard()->setImage(widget->grab().toImage());
}

bool MainWindow::SaveWidgetImage(QWidget *widget, const QString &path)
{
    return widget != nullptr && widget->grab().save(path);
}

QPixmap MainWindow::WindowPicture()
{
    // The window as the screen shows it; where the platform cannot read
    // the screen back, the window draws itself instead.
    QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(winId()) : QPixmap();
    return picture.isNull() ? grab() : picture;
}
