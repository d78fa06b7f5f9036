#pragma once
// The tree picker of resources (without access levels), preselected by SelectedID.
#include "shell/directory/TfTreePicker.h"

class TfResourceTree : public TfTreePicker {
    Q_OBJECT
public:
    explicit TfResourceTree(QWidget* parent = nullptr);
};

TfResourceTree* EnsureResourceTreeForm();
