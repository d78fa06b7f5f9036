#include "migrovan/window/MainWindow.h"

#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv); // errors that reach the event loop become error boxes
    QApplication::setApplicationName(QStringLiteral("Migrovan"));
    const QString title = QStringLiteral("Migrovan 2.2 - Перенос данных из программы Zandor");
    QApplication::setApplicationDisplayName(title);
    SetMessageApplicationTitle(title);
    migrovan::TfMain window;
    window.show();
    return app.exec();
}
