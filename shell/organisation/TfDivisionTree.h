#pragma once
// The tree picker of divisions: the division tree (no departments) with the employee counts the
// display setting filters.
#include "shell/directory/TfTreePicker.h"

class TfDivisionTree : public TfTreePicker {
    Q_OBJECT
public:
    explicit TfDivisionTree(QWidget* parent = nullptr);
};

TfDivisionTree* EnsureDivisionTreeForm();
