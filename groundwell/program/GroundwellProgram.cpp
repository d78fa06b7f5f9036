/*
 * Shows the main window and returns the event loop's exit code.
 */
#include "groundwell/program/GroundwellProgram.h"

#include "groundwell/window/TfMain.h"

#include <QApplication>

int RunGroundwell()
{
    groundwell::TfMain window;
    window.show();
    return QApplication::exec();
}
