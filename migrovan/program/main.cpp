#include "migrovan/program/MigrovanProgram.h"

#include "foundation/messagedialog/RHandleException.h"

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv); // errors that reach the event loop become error boxes
    return RunMigrovan();
}
