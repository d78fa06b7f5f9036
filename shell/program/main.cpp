/*
 * Starts the Qt application, shows one empty main window and runs the event loop until the program
 * exits.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vortelin"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("fMain"));
    window.setWindowTitle(QStringLiteral("Vortelin 2.2"));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
