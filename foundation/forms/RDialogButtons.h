#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// The row of buttons at the foot of the list, pick and picker windows: "OK" (default, accepts)
// when asked for, then "Закрыть" (rejects), both pushed to the right.
struct TDialogButtons {
    QPushButton* OK = nullptr;
    QPushButton* Close = nullptr;
};

TDialogButtons AddDialogButtons(QDialog& dialog, QBoxLayout& layout, bool withOK);
