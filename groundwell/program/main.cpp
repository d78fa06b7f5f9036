#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Groundwell 1.1 - Инициализация БД Vortelin"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
