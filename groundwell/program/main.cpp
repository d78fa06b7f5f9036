#include "groundwell/window/TfMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(GroundwellTitle);
    TfMain window;
    window.show();
    return app.exec();
}
