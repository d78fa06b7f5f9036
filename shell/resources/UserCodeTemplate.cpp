/*
 * Equips a line edit with ways to insert template tokens. The buttons and the menu entries are
 * built from constant tables, and a click inserts the caption of the clicked item, so a caption
 * must be exactly the token text. The panel and the menu button own the widgets made here, and the
 * caller has nothing to free. The tokens are only inserted, never interpreted.
 */
#include "shell/resources/UserCodeTemplate.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {
// Both pointers refer to string literals, which live as long as the program. They are read with
// fromUtf8, so the literals must be UTF-8.
struct Token {
    const char* text;
    const char* hint;
};
struct Group {
    const char* title;
    QList<Token> tokens;
};

// The table is built at the first call and shared afterwards, so references into it stay valid.
const QList<Group>& groups()
{
    static const QList<Group> g{
        {"Порядковый номер",
            {{"<ПорНом>", "Порядковый номер"}, {"<ПорНом:00>", "Порядковый номер, 2 цифры, начиная с нуля"},
                {"<ПорНом:100>", "Порядковый номер, 3 цифры, начиная со 100"},
                {"<ПорНом:0100>", "Порядковый номер, 4 цифры, начиная со 100"}}},
        {"Код организации",
            {{"<КодОрг>", "Код организации основной"}, {"<КодОрг:3>", "Код организации основной, 3 символа"},
                {"<КодОргДоп>", "Код организации дополнительный"},
                {"<КодОргДоп:3>", "Код организации дополнительный, 3 символа"}}},
        {"Код подразделения",
            {{"<КодПодр>", "Код подразделения основной"}, {"<КодПодр:3>", "Код подразделения основной, 3 символа"},
                {"<КодПодрДоп>", "Код подразделения дополнительный"},
                {"<КодПодрДоп:3>", "Код подразделения дополнительный, 3 символа"}}},
        {"Код отдела",
            {{"<КодОтд>", "Код отдела основной"}, {"<КодОтд:3>", "Код отдела основной, 3 символа"},
                {"<КодОтдДоп>", "Код отдела дополнительный"},
                {"<КодОтдДоп:3>", "Код отдела дополнительный, 3 символа"}}},
        {"Табельный номер",
            {{"<ТабНом>", "Табельный номер, полностью"}, {"<ТабНом:2>", "Табельный номер, 2 символа"},
                {"<ТабНом:3>", "Табельный номер, 3 символа"}}},
        {"Ф.И.О.",
            {{"<ФИО>", "Первые буквы Ф.И.О. в верхнем регистре на кириллице"},
                {"<фио>", "Первые буквы Ф.И.О. в нижнем регистре на кириллице"},
                {"<Фам_ИО>", "Фамилия полностью и первые буквы И.О. в верхнем регистре на кириллице"},
                {"<фам_ио>", "Фамилия полностью и первые буквы И.О. в нижнем регистре на кириллице"},
                {"<FIO>", "Первые буквы Ф.И.О. в верхнем регистре с транслитерацией на латиницу"},
                {"<fio>", "Первые буквы Ф.И.О. в нижнем регистре с транслитерацией на латиницу"},
                {"<Fam_IO>", "Фамилия полностью и первые буквы И.О. в верхнем регистре с транслитерацией на латиницу"},
                {"<fam_io>", "Фамилия полностью и первые буквы И.О. в нижнем регистре с транслитерацией на латиницу"}}},
    };
    return g;
}

// The order here is the order on the panel. These tokens are spelled out again in groups(), so a
// renamed token has to be changed in both places.
const Token kButtons[] = {{"<КодПодр>", "Код подразделения основной"}, {"<КодОтд>", "Код отдела основной"},
    {"<ПорНом>", "Порядковый номер"}, {"<КодОрг>", "Код организации основной"}, {"<ТабНом>", "Табельный номер"}};

void insertAtCaret(QLineEdit* edit, const QString& text)
{
    // insert() replaces a selection if there is one and respects the validator and the maximum
    // length of the edit. The focus then goes back, so typing can continue after the token.
    edit->insert(text);
    edit->setFocus();
}
} // namespace

// Meant to be called once for a panel: a second call would add the buttons again.
void SetupUserCodeTemplateEditor(QLineEdit* edit, QWidget* panel, QToolButton* menuButton)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QColor(0xBE, 0xBE, 0xDC)); // Windows colour 0xDCBEBE
    panel->setPalette(p);
    // Without this a child widget does not paint the background colour of its palette.
    panel->setAutoFillBackground(true);
    // The panel should have a horizontal layout or none. The cast also gives null for another kind
    // of layout, and Qt does not replace a layout that is already set.
    auto* layout = qobject_cast<QHBoxLayout*>(panel->layout());
    if (!layout)
        layout = new QHBoxLayout(panel);
    for (const Token& t : kButtons) {
        auto* b = new QToolButton(panel);
        b->setText(QString::fromUtf8(t.text));
        b->setToolTip(QString::fromUtf8(t.hint));
        // Numbered by what the layout holds so far: on an empty layout the names run from
        // sbtnTemplate0 to sbtnTemplate4, and items already there shift them up.
        b->setObjectName(QStringLiteral("sbtnTemplate") + QString::number(layout->count()));
        QObject::connect(b, &QToolButton::clicked, edit, [edit, b] { insertAtCaret(edit, b->text()); });
        layout->addWidget(b);
    }
    auto* menu = new QMenu(menuButton);
    menu->setObjectName(QStringLiteral("pmTemplates"));
    menu->setTitle(QStringLiteral("_Шаблоны"));
    for (const Group& g : groups()) {
        QMenu* sub = menu->addMenu(QString::fromUtf8(g.title));
        // QMenu does not show the tooltips of its actions unless told to.
        sub->setToolTipsVisible(true);
        for (const Token& t : g.tokens) {
            QAction* a = sub->addAction(QString::fromUtf8(t.text));
            a->setToolTip(QString::fromUtf8(t.hint));
            QObject::connect(a, &QAction::triggered, edit, [edit, a] { insertAtCaret(edit, a->text()); });
        }
    }
    menuButton->setToolTip(QStringLiteral("Меню шаблонов данных"));
    // setMenu does not take ownership; the menu is freed because menuButton is its parent.
    menuButton->setMenu(menu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
}
