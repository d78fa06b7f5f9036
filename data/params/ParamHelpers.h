#pragma once
// Helpers that read their settings from the program's parameters.

#include "data/constants/ControlTreeNodes.h"

#include <QString>

class QTreeWidget;

// Padded to the setting TabNumLength.
QString FormatTabNum(const QString& tabNum);

// Captions by the tree settings of the parameters.
QString ControlTreeDivisionNodeText(const TControlTreeDivisionNode& node);
QString ControlTreeResourceNodeText(const TControlTreeResourceNode& node);

// Expands the nodes of the tree from the remembered list of the tree's data type
// (ResourceNodes for the resources tree, DivisionNodes otherwise) and replaces that
// list by the nodes of the tree. Items carry their node in ControlTreeIDRole and
// ControlTreeKindRole of column 0.
void ApplyControlTreeState(QTreeWidget* tree);
