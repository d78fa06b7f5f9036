/*
 * Builds the message box as a dialog of fixed size and gets its answer from a user or a script.
 * The constructor measures the texts and buttons first, derives the window size from them and then
 * places every child by hand, with no layouts. Each way of closing ends in done() with a result
 * number, which exec() or play() returns. showInDialog joins this to ShowMessageBox and is
 * installed by a static object before main().
 */
#include "TfMessage.h"

#include "foundation/controls/RClipboard.h"
#include "foundation/controls/RWindowPlace.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <numeric>

namespace {

// Pixel measures shared by the size calculation and the placing of the children; a change here
// moves both together.
constexpr int kWrapWidth = 450;
constexpr int kButtonWidth = 80;
constexpr int kButtonGap = 8;
constexpr int kControlHeight = 38;
constexpr int kImageWidth = 64;
// Room beside the measured text: a few pixels for glyphs drawn wider than measured (scaled
// screens) and a right margin as wide as the icon's left one.
constexpr int kTextSlack = 4;
constexpr int kTextRightMargin = 12;
// 64 + 4 + 12 = 80 px are added to the widest text line to get the window width.
constexpr int kTextExtraWidth = kImageWidth + kTextSlack + kTextRightMargin;

QFont messageFont(bool bold)
{
    // Tahoma 8 pt on a 96-dpi screen.
    QFont f(QStringLiteral("Tahoma"));
    // 8 pt at 96 dpi is 8 * 96 / 72 = 10.67, rounded to 11. A pixel size keeps the font from
    // growing with the screen's dpi setting.
    f.setPixelSize(11);
    f.setBold(bold);
    return f;
}

QString displayText(const QString& text)
{
    QString out = text;
    // The pair must go first; otherwise its carriage return would become a line feed of its own
    // and every such line end would count twice.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace('\r', '\n');
    return out;
}

// Wraps at 450 px, with a height so large that it never limits the result. It measures the same
// converted text that the labels show, so the line counts agree.
QSize measure(const QString& text, const QFont& font)
{
    const QFontMetrics fm(font);
    const QRect r = fm.boundingRect(
        QRect(0, 0, kWrapWidth, 1000000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, displayText(text));
    return r.size();
}

// A button is as wide as its caption needs in the font it is drawn with, 80 px at least.
int buttonWidth(const char* caption)
{
    // Builds a throwaway button to ask the style, so a QApplication must already exist.
    return qMax(kButtonWidth, QPushButton(QString::fromUtf8(caption)).sizeHint().width());
}

QIcon kindIcon(int kind, QStyle* style)
{
    switch (kind) {
    case mkWarning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case mkError:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case mkInformation:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case mkConfirmation:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default:
        // The null icon tells the constructor that there is no picture, and hasIcon() then returns
        // false.
        return {};
    }
}

// The bold main text sits at the bottom of its label and the detail at the top of its own, so
// spare height falls outside the pair, not between them.
QLabel* textLabel(QWidget* parent, const char* name, const QString& text, bool bold)
{
    auto* l = new QLabel(displayText(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(messageFont(bold));
    l->setWordWrap(true);
    // Message text can hold anything, such as a "<"; plain format shows it as written instead of
    // as markup.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setAlignment(Qt::AlignLeft | (bold ? Qt::AlignBottom : Qt::AlignTop));
    return l;
}

} // namespace

QString TfMessage::captionFor(int kind) { return MessageCaption(kind); }

QStringList TfMessage::buttonCaptions(TMessageButtons buttons) { return MessageButtonCaptions(buttons); }

void TfMessage::splitText(const QString& text, QString& mainText, QString& detailText)
{
    SplitMessageText(text, mainText, detailText);
}

TfMessage::TfMessage(const QString& text, int kind, TMessageButtons buttons, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fMessage"));
    setWindowTitle(captionFor(kind));
    splitText(text, MainText, DetailText);

    // The room each shown button takes, its gap to the next one included.
    QList<int> buttonRoom;
    for (const TMessageButtonKind& b : MessageButtonOrder())
        if (buttons & (1u << b.bit))
            buttonRoom << buttonWidth(b.caption) + kButtonGap;
    // Includes a gap after the last button too, which becomes the margin at the right edge.
    const int buttonRow = std::accumulate(buttonRoom.cbegin(), buttonRoom.cend(), 0);

    const QSize mainSize = measure(MainText, messageFont(true));
    const int mainHeight = mainSize.height() + 4;
    const bool hasDetail = !DetailText.isEmpty();
    const QSize detailSize = hasDetail ? measure(DetailText, messageFont(false)) : QSize();
    const int detailHeight = hasDetail ? detailSize.height() + 4 : 0;

    // The extra 66 px keep the buttons clear of the copy button, which ends at x = 32. Two 80 px
    // buttons need 2 * 88 = 176, and 176 + 66 = 242, so with short texts the minimum of 260 below
    // decides.
    int width = qMax(buttonRow + 66, mainSize.width() + kTextExtraWidth);
    if (hasDetail)
        width = qMax(width, detailSize.width() + kTextExtraWidth);
    width = qMax(width, 260);
    // The parts are the top margin, main text, gap, detail, button strip and bottom margin.
    // Without a detail its height is 0, but the 13 px gap stays.
    const int height = qMax(8 + mainHeight + 13 + detailHeight + kControlHeight + 13, 100);
    setFixedSize(width, height);

    auto* plData = new QFrame(this);
    plData->setObjectName(QStringLiteral("plData"));
    plData->setFrameShape(QFrame::Box);
    plData->setAutoFillBackground(true);
    QPalette pal = plData->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    plData->setPalette(pal);
    plData->setGeometry(0, 0, width, height - kControlHeight);

    auto* plImage = new QWidget(plData);
    plImage->setObjectName(QStringLiteral("plImage"));
    plImage->setGeometry(0, 0, kImageWidth, plData->height());
    auto* imgMessageType = new QLabel(plImage);
    imgMessageType->setObjectName(QStringLiteral("imgMessageType"));
    imgMessageType->setGeometry(12, 8, 40, 40);
    const QIcon icon = kindIcon(kind, style());
    m_hasIcon = !icon.isNull();
    if (m_hasIcon)
        imgMessageType->setPixmap(icon.pixmap(40, 40));

    auto* plMessage = new QWidget(plData);
    plMessage->setObjectName(QStringLiteral("plMessage"));
    plMessage->setGeometry(kImageWidth, 0, width - kImageWidth, plData->height());
    // The window width was made at least 80 px more than the widest text, so after the icon and
    // the right margin 4 px of slack remain and no line wraps earlier than measured.
    const int labelWidth = plMessage->width() - kTextRightMargin;
    auto* lbMessageMain = textLabel(plMessage, "lbMessageMain", MainText, true);
    lbMessageMain->setGeometry(0, 8, labelWidth, mainHeight);
    auto* lbMessageDetail = textLabel(plMessage, "lbMessageDetail", DetailText, false);
    lbMessageDetail->setGeometry(0, 8 + mainHeight + 13, labelWidth, detailHeight);
    lbMessageDetail->setVisible(hasDetail);

    auto* plControl = new QWidget(this);
    plControl->setObjectName(QStringLiteral("plControl"));
    plControl->setGeometry(0, height - kControlHeight, width, kControlHeight);

    auto* copy = new QToolButton(plControl);
    copy->setObjectName(QStringLiteral("sbtnCopyToClipboard"));
    copy->setGeometry(6, 6, 26, 26);
    copy->setAutoRaise(true);
    copy->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    copy->setToolTip(QStringLiteral("Скопировать текст сообщения в буфер обмена"));
    // Clicking copy must not take the focus from an answer button, because Enter acts on the
    // focused one.
    copy->setFocusPolicy(Qt::NoFocus);
    connect(copy, &QToolButton::clicked, this, &TfMessage::copyToClipboard);

    int i = 0;
    // With a width of 260 and a row of 176 the first button starts at 84, the second at 172, and
    // it ends at 252, 8 px from the edge.
    int left = width - buttonRow;
    // Must walk and filter exactly as the loop that filled buttonRoom, since i pairs each button
    // with its measured room.
    for (const TMessageButtonKind& b : MessageButtonOrder()) {
        if (!(buttons & (1u << b.bit)))
            continue;
        auto* button = new QPushButton(QString::fromUtf8(b.caption), plControl);
        button->setObjectName(QStringLiteral("btnResult%1").arg(b.result));
        // buttonWithResult finds a button by this property, so it must match the number passed to
        // done().
        button->setProperty("result", b.result);
        // In a dialog, push buttons are auto-default unless told otherwise; with both flags off
        // none is drawn or acts as the default.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setGeometry(left, 6, buttonRoom[i] - kButtonGap, 26);
        left += buttonRoom[i];
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        Buttons << button;
        ++i;
    }

    CentreOnScreen(this);
}

// Returns nullptr if no button gives that result. Cancel and Esc share the number 2, so a scripted
// Esc presses Отмена when the box has it.
QPushButton* TfMessage::buttonWithResult(int result) const
{
    for (QPushButton* b : Buttons)
        if (b->property("result").toInt() == result)
            return b;
    return nullptr;
}

void TfMessage::keyPressEvent(QKeyEvent* event)
{
    // Esc closes with 2 even without a Cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(mrEsc);
        return;
    }
    // Enter answers with the focused button, as Space does; with none focused it answers nothing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The keypad's Enter carries KeypadModifier, which the test above masks out. The key is
        // swallowed even if no answer button has the focus, so QDialog never gets to handle it.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && Buttons.contains(focused))
            focused->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfMessage::copyToClipboard()
{
    // The lines as shown: a carriage return alone is no line end for this platform's programs.
    SetClipboardUnicode(displayText(DetailText.isEmpty() ? MainText : MainText + QLatin1Char('\n') + DetailText));
}

namespace {
// Gives the dialog the scripted answer as a user would: the button, Esc or the title-bar close.
int play(TfMessage& dialog, int answer)
{
    // -1 matches none of the result constants, so a leftover value cannot pass for an answer.
    dialog.setResult(-1);
    // The dialog has to be visible: QDialog turns close() into a rejection only while it is shown.
    dialog.show();
    if (QPushButton* b = dialog.buttonWithResult(answer)) {
        b->click();
    } else if (answer == mrEsc) {
        // Sent through the event system, so it takes the same path through keyPressEvent as a real
        // key.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &esc);
    } else if (answer == mrClosed) {
        // Closing rejects the dialog, which gives 0, the value of mrClosed.
        dialog.close();
    } else {
        qWarning("Scripted answer %d matches no button of the message box", answer);
        // Still returns the number asked for, so the calling code goes on with the scripted value
        // after the warning.
        dialog.done(answer);
    }
    // Whatever happened above, the dialog must not stay open after its answer.
    if (dialog.isVisible())
        dialog.done(mrClosed);
    return dialog.result();
}

std::optional<int> showInDialog(TShownMessage& box, TMessageScript* script)
{
    // A missing application or a plain QCoreApplication gives null here. Returning before box is
    // touched leaves the description intact for ShowMessageBox's fallback.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    TfMessage dialog(box.text, box.kind, box.buttonSet, QApplication::activeWindow());
    // Filled in before the script is asked, so that a handler can decide by the measured size and
    // the icon as well.
    box.clientSize = dialog.size();
    box.hasIcon = dialog.hasIcon();
    // For a real user exec() blocks until done() is called, and nothing is recorded.
    if (!script)
        return dialog.exec();

    bool scripted = false;
    const int answer = script->nextAnswer(box, &scripted);
    box.unanswered = !scripted;
    // Stores what the dialog really returned, not what the script asked for.
    box.result = play(dialog, answer);
    script->record(box);
    return box.result;
}

// Installed before main() in every program and test that links this library; the library's
// target tells the linker to keep this symbol, so the object is never left out.
struct InstallDialog {
    // Runs during static initialisation, which works because SetMessageDialog reaches its
    // std::function through a function-local static built on demand.
    InstallDialog() { SetMessageDialog(showInDialog); }
} installDialog;
} // namespace

// C linkage gives the symbol a plain name that a linker option can refer to. Calling it again just
// installs the same function once more.
extern "C" void VtInstallMessageDialog() { SetMessageDialog(showInDialog); }
