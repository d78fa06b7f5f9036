#pragma once
// The clipboard and inserting text into edit boxes.
#include <QString>

class QLineEdit;

// Puts the text on the clipboard; an empty text changes nothing.
void SetClipboardUnicode(const QString& text);
// Replaces the selection; with the focus the caret follows the inserted text, without it the
// edit box takes the focus with the caret at the end.
void InsertEditText(QLineEdit* edit, const QString& text);
