/*
 * Keeps the application object on the stack, so it outlives everything RunProgramBody creates and
 * deletes.
 */
#include "vortelin/program/ProgramBody.h"

#include "foundation/messagedialog/RHandleException.h"

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    return RunProgramBody();
}
