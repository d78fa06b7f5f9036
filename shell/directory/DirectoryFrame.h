#pragma once
// Wiring of one directory frame: the tool bar, a copy of the program's table model, the
// directory's record form on Add, Edit, Copy and Delete, then the grid view (its first load).
#include <QString>

class TRFrameEditTable;

void WireDirectoryFrame(TRFrameEditTable* frame, const QString& directory, const QString& table, const QString& view);
