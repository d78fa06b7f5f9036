// The employee and account tables of the main window.
#include "shell/main/TfMain.h"

void TfMain::RequeryEmployerTable()
{
    ++m_employerRequeries;
}
