#pragma once
// Opens a file with the program the desktop associates with it (the shell's "open" verb).
// Tests put an opener of their own in its place, so that no window is started.
#include <QString>

#include <functional>

// True when the desktop took the file. Where the desktop finds no program for it, `failed` is
// called: at once when the desktop's opener cannot even start, else from the event loop once
// the opener has ended without opening the file.
bool OpenWithDesktop(const QString& fileName, std::function<void()> failed = {});

// The opener OpenWithDesktop calls, false when nothing opened the file; an empty function
// restores the desktop's.
using TDesktopOpener = std::function<bool(const QString& fileName)>;
void SetDesktopOpener(TDesktopOpener opener);
