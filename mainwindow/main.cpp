#include "mainwindow/mainwindow.h"

#include "productversion.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The home page view shares its GL context with the window.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Names the user's configuration folder ("kVox.ini").
    QCoreApplication::setApplicationName(QString::fromLatin1(ProductVersion::kProductName));
    MainWindow window;
    if (window.LoginCancelled())
        return 0;
    window.show();
    if (argc > 1)
        window.OpenCommandLineFile(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
