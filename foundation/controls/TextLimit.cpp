/*
 * Enforces a length limit on a memo by trimming after each text change, with the limit kept as a
 * property of the widget.
 */
#include "TextLimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

constexpr char LimitProperty[] = "vtMaxLength";

// Drops the characters beyond the limit just before the cursor, where they were typed or pasted.
void dropExcess(QPlainTextEdit* memo)
{
    const int limit = MemoMaxLength(memo);
    // The count includes the closing paragraph mark, hence the 1. With limit 10, 13 characters and
    // the cursor at 8, the excess is 3 and positions 5 to 8 go.
    const int excess = limit > 0 ? int(memo->document()->characterCount()) - 1 - limit : 0;
    if (excess <= 0)
        return;
    QTextCursor cursor = memo->textCursor();
    const int end = cursor.position() >= excess ? cursor.position() : int(memo->document()->characterCount()) - 1;
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // This raises textChanged again; the nested call finds no excess and stops.
    cursor.removeSelectedText();
}

} // namespace

void SetMemoMaxLength(QPlainTextEdit* memo, int maxLength)
{
    const bool connected = memo->property(LimitProperty).isValid();
    memo->setProperty(LimitProperty, maxLength);
    if (!connected)
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] { dropExcess(memo); });
    dropExcess(memo);
}

int MemoMaxLength(const QPlainTextEdit* memo) { return memo->property(LimitProperty).toInt(); }
