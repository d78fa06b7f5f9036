#pragma once
// The main program's body: start-up window, main window, data module and progress window in
// this order, the message loop until the main window closes, then the parameters are written.
// Needs the application object (TRApplication) made by the caller.
int RunProgramBody();
