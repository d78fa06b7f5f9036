#pragma once
// Groundwell's program body: the window and the message loop until it closes. Needs the
// application object (TRApplication) made by the caller.
int RunGroundwell();
