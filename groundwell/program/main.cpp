#include "groundwell/window/TfMain.h"

#include "foundation/messagedialog/RHandleException.h"

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv); // errors that reach the event loop become error boxes
    groundwell::TfMain window;
    window.show();
    return app.exec();
}
