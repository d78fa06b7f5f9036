#pragma once
// Opens a file with the program the desktop associates with it (the shell's "open" verb).
// Tests put an opener of their own in its place, so that no window is started.
#include <QString>

#include <functional>

// True when the desktop took the file.
bool OpenWithDesktop(const QString& fileName);

// The opener OpenWithDesktop calls; an empty function restores the desktop's.
using TDesktopOpener = std::function<bool(const QString& fileName)>;
void SetDesktopOpener(TDesktopOpener opener);
