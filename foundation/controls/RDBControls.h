#pragma once
class QWidget;

// Record-form actions 1 to 4 and 7 (current, add, edit, multi-edit, copy) leave a control
// editable in the window-text colour; any other action makes it read-only in grey (0x808080).
// Controls with a read-only flag (text edits, memos, masked edits, lookup combos) get the flag
// and the colour; any other control is enabled or disabled instead.
void SetControlReadOnly(QWidget* control, int action);
