#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("VentraPlus 1.16.59"));
    window.setWindowTitle(QStringLiteral("VentraPlus 1.16.59"));
    window.show();
    return app.exec();
}
