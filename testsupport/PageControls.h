#pragma once
// What a user meets on a page of a form, for tests that hold a form against its layout:
// the controls in the order Tab walks them, and the captions shown.
//
//   QCOMPARE(vttest::TabOrder(w.Page(0), {w.frImport}), QStringList({"edtResource", ..., "frImport"}));
//
// A control inside a compound one (a table frame, a filter column) counts as the compound.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace vttest {

inline QWidget* OwningCompound(QWidget* w, const QList<QWidget*>& compounds)
{
    for (QWidget* c : compounds)
        if (c == w || c->isAncestorOf(w))
            return c;
    return nullptr;
}

// The names of the visible controls of page that take the focus by Tab, in the window's focus
// chain; a control without a name of its own (a combo box's edit) is named by its parent.
inline QStringList TabOrder(QWidget* page, const QList<QWidget*>& compounds = {})
{
    QStringList names;
    QWidget* window = page->window();
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget* named = OwningCompound(w, compounds);
        for (named = named ? named : w; named && (named->objectName().isEmpty()
                 || named->objectName().startsWith(QLatin1String("qt_")));)
            named = named->parentWidget();
        const QString name = named ? named->objectName() : QString();
        if (names.isEmpty() || names.last() != name)
            names << name;
    }
    return names;
}

// The texts of the visible labels, buttons and group boxes of page (outside the compounds),
// sorted: what the page shows, whatever order the widgets were made in.
inline QStringList Captions(QWidget* page, const QList<QWidget*>& compounds = {})
{
    QStringList out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || OwningCompound(w, compounds))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            out << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            out << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            out << box->title();
    }
    out.sort();
    return out;
}

} // namespace vttest
