#pragma once
// The control tree's image list of 42 icons, chosen by index in the tree settings.
#include <QIcon>

constexpr int ControlTreeImageCount = 42;
// The icon of an index; an index outside the list gives an empty icon.
QIcon ControlTreeImage(int index);
