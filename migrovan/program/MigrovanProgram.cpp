#include "migrovan/program/MigrovanProgram.h"

#include "migrovan/window/MainWindow.h"

#include "foundation/message/RMessage.h"

#include <QApplication>

int RunMigrovan()
{
    QApplication::setApplicationName(QStringLiteral("Migrovan"));
    // The title goes to the window and the boxes only: an application display name would be
    // added to every window title a second time.
    SetMessageApplicationTitle(QStringLiteral("Migrovan 2.2 - Перенос данных из программы Zandor"));
    migrovan::TfMain window;
    window.show();
    return QApplication::exec();
}
