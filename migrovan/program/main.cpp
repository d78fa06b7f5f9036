#include "migrovan/window/MainWindow.h"

#include "foundation/message/RMessage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Migrovan"));
    const QString title = QStringLiteral("Migrovan 2.2 - Перенос данных из программы Zandor");
    QApplication::setApplicationDisplayName(title);
    SetMessageApplicationTitle(title);
    TfMain window;
    window.show();
    return app.exec();
}
