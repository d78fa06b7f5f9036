#pragma once
// Migrovan's program body: the application's name, the title of its message boxes, the window,
// the message loop until the window closes. Needs the application object (TRApplication) made
// by the caller.
int RunMigrovan();
