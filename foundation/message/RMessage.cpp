#include "RMessage.h"

#include "TfMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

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

TShownMessage describe(const QString& text, int kind, TMessageButtons buttons)
{
    TShownMessage box;
    box.kind = kind;
    box.caption = TfMessage::captionFor(kind);
    box.text = text;
    TfMessage::splitText(text, box.mainText, box.detailText);
    box.buttons = TfMessage::buttonCaptions(buttons);
    box.buttonSet = buttons;
    box.hasIcon = kind >= 0 && kind <= 3;
    return box;
}

// Gives the dialog the scripted answer as a user would: the button, Esc or the title-bar close.
int play(TfMessage& dialog, int answer)
{
    dialog.setResult(-1);
    dialog.show();
    if (QPushButton* b = dialog.buttonWithResult(answer)) {
        b->click();
    } else if (answer == mrEsc) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &esc);
    } else if (answer == mrClosed) {
        dialog.close();
    } else {
        qWarning("Scripted answer %d matches no button of the message box", answer);
        dialog.done(answer);
    }
    if (dialog.isVisible())
        dialog.done(mrClosed);
    return dialog.result();
}
} // namespace

QString MessageApplicationTitle() { return applicationTitle(); }

void SetMessageApplicationTitle(const QString& title) { applicationTitle() = title; }

int ShowMessageBox(const QString& text, int kind, TMessageButtons buttons)
{
    TShownMessage box = describe(text, kind, buttons);
    TMessageScript* script = TMessageScript::current();
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;

    if (!widgets) {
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

    TfMessage dialog(text, kind, buttons, QApplication::activeWindow());
    box.clientSize = dialog.size();
    box.hasIcon = dialog.hasIcon();
    if (!script)
        return dialog.exec();

    bool scripted = false;
    const int answer = script->nextAnswer(box, &scripted);
    box.unanswered = !scripted;
    box.result = play(dialog, answer);
    script->record(box);
    return box.result;
}

int ShowMessageEx(const QString& mainText, const QString& detail, int kind, TMessageButtons buttons)
{
    return ShowMessageBox(detail.isEmpty() ? mainText : mainText + MsgDetailSeparator + detail, kind, buttons);
}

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

const TShownMessage& TMessageScript::shown(int index) const { return m_shown.at(index); }

const TShownMessage& TMessageScript::last() const { return m_shown.constLast(); }

QList<TShownMessage> TMessageScript::all() const { return m_shown; }

void TMessageScript::clear()
{
    m_shown.clear();
    m_queue.clear();
}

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
