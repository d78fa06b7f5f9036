#pragma once
// The popup menu of the program. Captions carry their own layout: a caption that starts with
// "_" is a title item (disabled, drawn with the title settings, without the "_"); otherwise the
// text after the last "[" up to the next "]" is the shortcut text shown right-aligned.
//
//   TRPopupMenu menu;
//   menu.AddItem("_Действия");
//   menu.AddItem("Добавить ...[Insert]", [] { add(); });
#include "foundation/core/RTypes.h"

#include <QFont>
#include <QMenu>

#include <functional>

struct TMenuCaption {
    bool Title = false;
    QString Text;
    QString ShortcutText;
};
TMenuCaption ParseMenuCaption(const QString& caption);

struct TMenuTitle {
    QString Caption;
    int Alignment = 2; // 0 left, 1 right, 2 centre
    TColor Color = 0xFFFFFF;
    int Height = 0; // 0: from the text
    QFont Font;
    TColor FontColor = 0;
};

class TRPopupMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int TextInset = 5;
    static constexpr int ShortcutGap = 24;
    static constexpr int ArrowWidth = 18;

    explicit TRPopupMenu(QWidget* parent = nullptr);

    TColor MenuColor = 0xFFFFFF;
    TColor ImageMarginColor = 13160660;
    TColor DisabledColor = 0xFFFFFF;
    TColor DisabledFontColor = 8421504;
    TColor DisabledBorderColor = 8421504;
    TColor SelectedColor = 15717318;
    TColor SelectedFontColor = 0;
    TColor SelectedBorderColor = 13003057;
    int DefaultItemHeight = 24;
    int DefaultLineHeight = 5;
    int ImageMargin = 0;
    TMenuTitle Title;
    QFont Font;
    std::function<void()> OnPopup;

    // Adds an item from a caption (see above); a title item is disabled and has no action.
    QAction* AddItem(const QString& caption, std::function<void()> onClick = {});
    QAction* AddSeparator() { return addSeparator(); }
    // The caption an item was made from; its parts for measuring.
    static QString ItemCaption(const QAction* item);
    static bool IsTitle(const QAction* item);

    int ItemHeight(const QAction* item) const;
    int ItemWidth(const QAction* item) const;
    // Width of the image strip on the left.
    int EffectiveImageMargin() const;

    // Fires OnPopup, then shows the menu at the screen point.
    void Popup(int x, int y);
    // Applies the colours and fonts to the menu's look; run after changing them.
    void ApplyLook();

private:
    bool HasSubmenus() const;
};

// What a command whose window is not part of the program yet says of itself.
extern const QString NotAvailableText;
// Disables the action and lets its tooltip and status tip say that its window is not there yet.
void MarkNotAvailable(QAction* action);
