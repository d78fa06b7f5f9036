#pragma once
// The message box of all three programs.
//
//   if (ShowMessageBox("Удалить запись?$$Запись будет удалена без возврата", mkConfirmation, mbsYesNo) == mrYes) ...
//   ShowMessageEx("Ошибка", detail, mkError, mbsOK);
//
// Text before the first "$$" is the bold main text, the rest the detail. Results: the pressed
// button's (mrYes 6, mrNo 7, mrOk 1, mrCancel 2, mrNoToAll 9, mrYesToAll 10), 2 for Esc, 0 when
// closed otherwise (title-bar button).
//
// Tests answer boxes by script instead of a user; while a TMessageScript lives, no box waits:
//
//   TMessageScript script;              // every box is recorded and answered from the queue
//   script.answer(mrYes);               // next box: press "Да"
//   script.answer(mrEsc);               // next box: Esc (gives 2)
//   script.answer(mrClosed);            // next box: closed with the title-bar button (gives 0)
//   runCodeThatAsks();
//   QCOMPARE(script.count(), 3);
//   QCOMPARE(script.last().kind, mkConfirmation);
//   QCOMPARE(script.shown(0).mainText, "Удалить запись?");
//   QCOMPARE(script.last().buttons, QStringList({"Да", "Нет"}));
//
// With the queue empty a box is answered with Esc (2) and marked unanswered; setDefaultAnswer
// or setHandler (a function deciding from the box itself) change that. Without a QApplication
// (console tests), or where the message dialog is not linked in, boxes are recorded without
// building the dialog.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Kinds of message (one byte; the icon index).
enum TMessageKind : quint8 {
    mkWarning = 0,
    mkError = 1,
    mkInformation = 2,
    mkConfirmation = 3,
};

// Button kinds: bit n of the button set.
enum TMessageButton : quint8 {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
};

using TMessageButtons = quint16;
constexpr TMessageButtons mbsOK = 1u << mbOK; // 4
constexpr TMessageButtons mbsYesNo = (1u << mbYes) | (1u << mbNo); // 3
constexpr TMessageButtons mbsYesNoCancel = mbsYesNo | (1u << mbCancel); // 11
constexpr TMessageButtons mbsYesAllNoAllCancel = mbsYesNoCancel | (1u << mbYesToAll) | (1u << mbNoToAll); // 779

// Results.
constexpr int mrClosed = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrEsc = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;

// Separator of main and detail text.
inline const QString MsgDetailSeparator = QStringLiteral("$$");

int ShowMessageBox(const QString& text, int kind, TMessageButtons buttons);
int ShowMessageEx(const QString& mainText, const QString& detail, int kind, TMessageButtons buttons);

// The caption of a box by its kind, its button captions in the order they stand, and its main
// text and detail (the text split at its first "$$").
QString MessageCaption(int kind);
QStringList MessageButtonCaptions(TMessageButtons buttons);
void SplitMessageText(const QString& text, QString& mainText, QString& detailText);

// The fixed order in which buttons stand, whatever order the caller thinks of.
struct TMessageButtonKind {
    TMessageButton bit;
    const char* caption;
    int result;
};
const QList<TMessageButtonKind>& MessageButtonOrder();

// The application title that starts every caption ("Vortelin 2.2" in the main program).
QString MessageApplicationTitle();
void SetMessageApplicationTitle(const QString& title);

// What a box showed and how it was answered.
struct TShownMessage {
    int kind = 0;
    QString caption;
    QString text; // as passed to ShowMessageBox
    QString mainText;
    QString detailText;
    QStringList buttons; // captions in the order shown
    TMessageButtons buttonSet = 0;
    bool hasIcon = false;
    QSize clientSize; // empty when no dialog was built
    int result = 0;
    bool unanswered = false;
};

class TMessageScript {
public:
    TMessageScript();
    ~TMessageScript();
    TMessageScript(const TMessageScript&) = delete;
    TMessageScript& operator=(const TMessageScript&) = delete;

    // Queues the answer for the next box: a result of the table above, mrEsc or mrClosed.
    void answer(int result);
    void answer(std::initializer_list<int> results);
    // Answer used when the queue is empty (mrEsc unless set).
    void setDefaultAnswer(int result);
    // Decides each box from what it shows; takes precedence over the queue while set.
    void setHandler(std::function<int(const TShownMessage&)> handler);
    int pending() const;

    int count() const;
    const TShownMessage& shown(int index) const;
    const TShownMessage& last() const;
    QList<TShownMessage> all() const;
    void clear();

    // The script in force, or nullptr. Used by the message box.
    static TMessageScript* current();
    int nextAnswer(const TShownMessage& box, bool* scripted);
    void record(const TShownMessage& box);

private:
    QList<int> m_queue;
    QList<TShownMessage> m_shown;
    int m_default = mrEsc;
    std::function<int(const TShownMessage&)> m_handler;
    TMessageScript* m_previous = nullptr;
};

// Shows a box where widgets can be shown: gets the box as described (kind, texts, buttons), fills in
// what the dialog measured, and answers it from the script when one is given (the user otherwise).
// Returns nothing when no dialog can be shown (no QApplication). The message dialog installs one.
using TMessageDialog = std::function<std::optional<int>(TShownMessage& box, TMessageScript* script)>;
void SetMessageDialog(TMessageDialog dialog);
