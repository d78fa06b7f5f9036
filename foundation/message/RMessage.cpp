/*
 * Shows a message and returns the number of its answer. ShowMessageBox describes the box in a
 * TShownMessage and offers it to the installed dialog; if there is none, or it returns nothing,
 * the innermost live TMessageScript answers and records the box, and without a script the text
 * goes to stderr. The title, the current script and the dialog are process-wide, held in
 * function-local statics so that they exist on first use, even from another file's static
 * initialiser.
 */
#include "RMessage.h"

#include <cstdio>

namespace {
QString& applicationTitle()
{
    static QString title = QStringLiteral("Vortelin 2.2");
    return title;
}

TMessageScript*& currentScript()
{
    static TMessageScript* script = nullptr;
    return script;
}

TMessageDialog& messageDialog()
{
    static TMessageDialog dialog;
    return dialog;
}

TShownMessage describe(const QString& text, int kind, TMessageButtons buttons)
{
    TShownMessage box;
    box.kind = kind;
    box.caption = MessageCaption(kind);
    box.text = text;
    SplitMessageText(text, box.mainText, box.detailText);
    box.buttons = MessageButtonCaptions(buttons);
    box.buttonSet = buttons;
    // Judged from the kind alone; a dialog that is really built overwrites it with whether it
    // found an icon.
    box.hasIcon = kind >= 0 && kind <= 3;
    return box;
}
} // namespace

const QList<TMessageButtonKind>& MessageButtonOrder()
{
    static const QList<TMessageButtonKind> order = {
        {mbYes, "Да", mrYes},
        {mbYesToAll, "Да для всех", mrYesToAll},
        {mbNo, "Нет", mrNo},
        {mbNoToAll, "Нет для всех", mrNoToAll},
        {mbOK, "ОК", mrOk},
        {mbCancel, "Отмена", mrCancel},
    };
    return order;
}

QString MessageCaption(int kind)
{
    static const char* const suffixes[] = {": предупреждение", ": ошибка", ": информация", ": подтверждение"};
    // Keeps the index inside the four suffixes; other kinds get a fixed caption.
    if (kind < 0 || kind > 3)
        return QStringLiteral("Vortelin:");
    return MessageApplicationTitle() + QString::fromUtf8(suffixes[kind]);
}

// Walks the fixed order, not the bits: 779 (bits 0, 1, 3, 8 and 9) gives Да, Да для всех, Нет, Нет
// для всех, Отмена. A bit with no entry there adds no caption.
QStringList MessageButtonCaptions(TMessageButtons buttons)
{
    QStringList out;
    for (const TMessageButtonKind& b : MessageButtonOrder())
        if (buttons & (1u << b.bit))
            out << QString::fromUtf8(b.caption);
    return out;
}

// Only the first separator counts: "a$$b$$c" gives "a" and "b$$c". The text must not be the same
// object as mainText, which is assigned before the text is read again.
void SplitMessageText(const QString& text, QString& mainText, QString& detailText)
{
    const qsizetype at = text.indexOf(MsgDetailSeparator);
    mainText = at < 0 ? text : text.left(at);
    detailText = at < 0 ? QString() : text.mid(at + MsgDetailSeparator.size());
}

void SetMessageDialog(TMessageDialog dialog) { messageDialog() = std::move(dialog); }

QString MessageApplicationTitle() { return applicationTitle(); }

void SetMessageApplicationTitle(const QString& title) { applicationTitle() = title; }

int ShowMessageBox(const QString& text, int kind, TMessageButtons buttons)
{
    TShownMessage box = describe(text, kind, buttons);
    TMessageScript* script = TMessageScript::current();
    // An installed dialog records a scripted box itself, so returning its result here keeps the
    // box from being recorded twice.
    if (const TMessageDialog& dialog = messageDialog())
        if (const std::optional<int> result = dialog(box, script))
            return *result;

    // No dialog can be shown: a script answers, else the text goes to the error stream.
    if (!script) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(box.caption), qPrintable(box.text));
        return mrEsc;
    }
    bool scripted = false;
    box.result = script->nextAnswer(box, &scripted);
    box.unanswered = !scripted;
    script->record(box);
    return box.result;
}

int ShowMessageEx(const QString& mainText, const QString& detail, int kind, TMessageButtons buttons)
{
    // An empty detail adds no separator, so the recorded text stays the bare main text. A "$$"
    // already inside mainText is where the split falls.
    return ShowMessageBox(detail.isEmpty() ? mainText : mainText + MsgDetailSeparator + detail, kind, buttons);
}

// Scripts form a stack through m_previous, so they must be destroyed in the reverse order of
// construction.
TMessageScript::TMessageScript() : m_previous(currentScript()) { currentScript() = this; }

TMessageScript::~TMessageScript()
{
    if (currentScript() == this)
        currentScript() = m_previous;
}

TMessageScript* TMessageScript::current() { return currentScript(); }

void TMessageScript::answer(int result) { m_queue << result; }

void TMessageScript::answer(std::initializer_list<int> results)
{
    for (int r : results)
        m_queue << r;
}

void TMessageScript::setDefaultAnswer(int result) { m_default = result; }

void TMessageScript::setHandler(std::function<int(const TShownMessage&)> handler) { m_handler = std::move(handler); }

int TMessageScript::pending() const { return int(m_queue.size()); }

int TMessageScript::count() const { return int(m_shown.size()); }

// The reference points into the list: recording another box or calling clear() can invalidate it.
const TShownMessage& TMessageScript::shown(int index) const { return m_shown.at(index); }

// Needs at least one recorded box.
const TShownMessage& TMessageScript::last() const { return m_shown.constLast(); }

QList<TShownMessage> TMessageScript::all() const { return m_shown; }

// The default answer, the handler and the place in the script stack are kept.
void TMessageScript::clear()
{
    m_shown.clear();
    m_queue.clear();
}

// Asks the handler, then the queue, then the default. While a handler is set the queue is not used
// up. Only the default leaves scripted false, even when setDefaultAnswer chose it.
int TMessageScript::nextAnswer(const TShownMessage& box, bool* scripted)
{
    *scripted = true;
    if (m_handler)
        return m_handler(box);
    if (!m_queue.isEmpty())
        return m_queue.takeFirst();
    *scripted = false;
    return m_default;
}

void TMessageScript::record(const TShownMessage& box) { m_shown << box; }
