// Starts an office, tells its process id and profile folder, then dies without cleaning up.

#include "platform/spreadsheet/CalcApplication.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    vt::CalcApplication app;
    std::printf("%lld %s\n", static_cast<long long>(app.processId()), app.profileDir().toLocal8Bit().constData());
    std::fflush(stdout);
    std::abort();
}
