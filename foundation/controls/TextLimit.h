#pragma once
class QPlainTextEdit;

// A memo that takes no more characters than its column holds, as a line edit's maxLength does:
// what is typed or pasted beyond the limit is dropped at once, where the user sees it, instead of
// being cut without a word on saving. 0 lifts the limit; calling it again only changes it.
void SetMemoMaxLength(QPlainTextEdit* memo, int maxLength);
int MemoMaxLength(const QPlainTextEdit* memo);
