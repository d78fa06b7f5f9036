#pragma once
// Helpers that read their settings from the program's parameters.

#include "data/constants/ControlTreeNodes.h"

#include <QString>

// Padded to the setting TabNumLength.
QString FormatTabNum(const QString& tabNum);

// Captions by the tree settings of the parameters.
QString ControlTreeDivisionNodeText(const TControlTreeDivisionNode& node);
QString ControlTreeResourceNodeText(const TControlTreeResourceNode& node);
